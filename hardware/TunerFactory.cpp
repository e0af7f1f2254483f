/*
 * Turns a tuner model id into a tuner object and serves the list of model names. Names and
 * creators sit in two separate tables, each filled once on first use. CreateTuner looks up the
 * creator, builds the tuner on the owner's bus, links it to the owner and then lets the owner
 * probe for it. A new model needs a row in both tables to have a name and an object.
 */
#include "TunerFactory.h"

#include <map>
#include <mutex>
#include <new>

#include "TunerModels.h"
#include "TunerTda8275.h"
#include "TunerXceive.h"

namespace {

// A static inside a function is constructed on the first call, so the list also exists for code
// that runs during static initialisation.
std::vector<TunerModelRow>& Rows() {
    static std::vector<TunerModelRow> rows;
    return rows;
}

// Two flags, because a name lookup has no need of the creators and the other way round.
std::once_flag g_rowsOnce;
std::once_flag g_creatorsOnce;

// Gives each tuner class a plain function of the same signature, so that one table can hold them
// all. The result is NULL when memory runs out.
template <class T>
CTunerBase* Make(CBusAccess* pBus) {
    return new (std::nothrow) T(pBus);
}

// Model id -> creator, filled on the first lookup.
std::map<TunerModel, TunerCreator>& TunerCreatorMap() {
    static std::map<TunerModel, TunerCreator> creators;
    return creators;
}

// The order of the rows has no effect, as they end up in a map. Id 0 is listed with a NULL
// creator, so looking it up gives the same result as an id that is not listed.
void FillCreators() {
    static const struct {
        long id;
        TunerCreator creator;
    } kCreators[] = {
        {0, NULL},
        {1, &Make<CTCL2002N_1>},
        {2, &Make<CTCL2002N_1F>},
        {3, &Make<CTCL2002NJ_5>},
        {4, &Make<CTCL2002MI_3>},
        {5, &Make<CTCL2002MB_3>},
        {10, &Make<CTCL2002MB_1F>},
        {11, &Make<CTCL2002MI_1F>},
        {12, &Make<CMODEL_JS_2PC>},
        {13, &Make<CJS_6B2>},
        {32, &Make<CXINFA_TDQ_6B_B>},
        {33, &Make<CXINFA_TDQ_6B_DI>},
        {34, &Make<CXINFA_TDQ_6B_N>},
        {35, &Make<CXINFA_TDQ_6B4_DI>},
        {50, &Make<CTNF8357DIF>},
        {52, &Make<CTNF8532BF>},
        {53, &Make<CTNF8532DF>},
        {54, &Make<CTNF8532MF>},
        {55, &Make<CTNF5831MFF>},
        {56, &Make<CTNF5532JF>},
        {57, &Make<CTNF5532MF>},
        {58, &Make<CTNF9835>},
        {59, &Make<CTNJ3321PF>},
        {134, &Make<CTNF8022>},
        {72, &Make<CLGM200T>},
        {73, &Make<CLGH200T>},
        {74, &Make<CLGH202T>},
        {92, &Make<CPHILIPS1216>},
        {93, &Make<CFQ1216ME>},
        {14, &Make<CTCL2002MB_33F>},
        {15, &Make<CTCL9809N_1F>},
        {17, &Make<CTCL9886P_WM>},
        {60, &Make<CTNF9535BDF>},
        {61, &Make<CTNF7532PRF>},
        {62, &Make<CTNF9835BDFF>},
        {63, &Make<CTNJ3321MF>},
        {94, &Make<CFQ1236F>},
        {96, &Make<CPHILIPSFQ1286>},
        {64, &Make<CTNF5531MF>},
        {65, &Make<CTNF5835MFF>},
        {100, &Make<CPANOSONIC_ENGE4326D>},
        {66, &Make<CTNF5535MF>},
        {97, &Make<CFQ1216ME_5>},
        {98, &Make<CFM1236MK3>},
        {67, &Make<CTNJ3321CF>},
        {68, &Make<CTNJ7752JFF_MK5>},
        {75, &Make<CLGS200T>},
        {69, &Make<CTNF9935BDFF>},
        {110, &Make<CFS5_1A5_BG1>},
        {70, &Make<CTNJ8852CFF>},
        {130, &Make<CTNF9533BDF>},
        {132, &Make<CTNJ8352PF>},
        {71, &Make<CTNJ7357MF>},
        {133, &Make<CTNF9535DIF>},
        {138, &Make<CTNF9835DIFF>},
        {9, &Make<CMFO2GIP_5N_E>},
        {7, &Make<CF07WP_4NR_E>},
        {8, &Make<CF05WT_3BAR>},
        {131, &Make<CModel131>},
        {90, &Make<CXCEIVE3028>},
        {91, &Make<CXCEIVE2028>},
        {95, &Make<CPHILIPSTDA8275A>},
        {136, &Make<CXCEIVE3028AF>},
        {137, &Make<CXCEIVE3028SIF>},
    };
    // Assignment by key: if an id were listed twice, the later row would win.
    for (const auto& c : kCreators) TunerCreatorMap()[c.id] = c.creator;
}

}  // namespace

// Further calls do nothing, so callers need not know whether the table is filled. Rows keep the
// order written here, and a repeated id would show up twice in the list.
void FillTunerModelTable() {
    std::call_once(g_rowsOnce, [] {
        static const struct {
            long id;
            const char* name;
        } kRows[] = {
        {0, "MODEL_UNKNOWN"},
        {1, "TCL2002N_1"},
        {2, "TCL2002N_1F"},
        {3, "TCL2002NJ_5"},
        {4, "TCL2002MI_3"},
        {5, "TCL2002MB_3"},
        {10, "TCL2002MB_1F"},
        {11, "TCL2002MI_1F"},
        {12, "MODEL_JS_2PC"},
        {13, "JS_6B2"},
        {32, "XINFA_TDQ_6B_B"},
        {33, "XINFA_TDQ_6B_DI"},
        {34, "XINFA_TDQ_6B_N"},
        {35, "XINFA_TDQ_6B4_DI"},
        {50, "TNF8357DIF"},
        {52, "TNF8532BF"},
        {53, "TNF8532DF"},
        {54, "TNF8532MF"},
        {55, "TNF5831MFF"},
        {56, "TNF5532JF"},
        {57, "TNF5532MF"},
        {58, "TNF9835"},
        {59, "TNJ3321PF"},
        {134, "TNF8022"},
        {72, "LGM200T"},
        {73, "LGH200T"},
        {74, "LGH202T"},
        {92, "PHILIPS1216"},
        {93, "FQ1216ME"},
        {14, "TCL2002MB_33F"},
        {15, "TCL9809N_1F"},
        {17, "TCL9886P_WM"},
        {60, "TNF9535BDF"},
        {61, "TNF7532PRF"},
        {62, "TNF9835BDFF"},
        {63, "TNJ3321MF"},
        {94, "FQ1236F"},
        {95, "PHILIPSTDA8275A"},
        {96, "PHILIPSFQ1286"},
        {64, "TNF5531MF"},
        {65, "TNF5835MFF"},
        {100, "PANOSONIC_ENGE4326D"},
        {66, "TNF5535MF"},
        {97, "FQ1216ME_5"},
        {98, "FM1236MK3"},
        {67, "TNJ3321CF"},
        {68, "TNJ7752JFF_MK5"},
        {75, "LGS200T"},
        {69, "TNF9935BDFF"},
        {110, "FS5_1A5_BG1"},
        {70, "TNJ8852CFF"},
        {130, "TNF9533BDF"},
        {132, "TNJ8352PF"},
        {71, "TNJ7357MF"},
        {133, "TNF9535DIF"},
        {90, "XCEIVE3028"},
        {91, "XCEIVE2028"},
        {135, "TDVBC"},
        {136, "XCEIVE3028AF"},
        {137, "XCEIVE3028SIF"},
        {138, "TNF9835DIFF"},
        {9, "MFO2GIP_5N_E"},
        {7, "F07WP_4NR_E"},
        {8, "F05WT_3BAR"},
        };
        for (const auto& r : kRows) Rows().push_back({r.id, r.name});
    });
}

// The list does not change after the first fill, so the returned reference stays valid and readers
// take no lock.
const std::vector<TunerModelRow>& TunerModelTable() {
    FillTunerModelTable();
    return Rows();
}

// Searches from the front and returns the first match: 17 gives "TCL9886P_WM", 0 gives
// "MODEL_UNKNOWN", and an id without a row, such as 6, gives an empty string.
std::string TunerModelName(TunerModel modelId) {
    for (const TunerModelRow& row : TunerModelTable())
        if (row.id == modelId) return row.name;
    return std::string();
}

TunerCreator FindTunerCreator(TunerModel modelId) {
    std::call_once(g_creatorsOnce, FillCreators);
    // Uses find because operator[] would insert an entry for an unknown id and so change a map
    // that other threads may be reading.
    auto it = TunerCreatorMap().find(modelId);
    return it == TunerCreatorMap().end() ? NULL : it->second;
}

CTunerBase* CreateTuner(CTunerOwner* pOwner, TunerModel modelId) {
    CTunerBase* pTuner = NULL;
    if (TunerCreator creator = FindTunerCreator(modelId)) {
        // Without an owner the tuner is built with a null bus, and the base class's bus operations
        // then fail.
        pTuner = creator(pOwner ? pOwner->GetBus() : NULL);
        // The link is set only after construction, so a model's constructor still sees a null
        // m_pOwner.
        if (pTuner) pTuner->m_pOwner = pOwner;
    }
    // The owner is asked even when no tuner was made, so both probe calls must accept a null
    // pTuner. The address probe runs only if the first one fails, and its result does not change
    // what is returned.
    if (pOwner && !pOwner->ProbeTuner(pTuner)) pOwner->ProbeTunerAddress(pTuner);
    return pTuner;
}
