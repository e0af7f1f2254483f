/*
 * Gives each tuner model its behaviour on the bus. A constructor loads the model's figures, and a
 * class overrides only the operations in which it departs from CTunerBase. Most overrides are
 * thin: they pick a demodulator address, an AFC map or a table key and hand over to a shared
 * function that takes the tuner by reference. Tuning writes the PLL, status reading turns a status
 * byte into a level, and setting a standard programs three demodulator registers. Several tuning
 * methods read m_nVideoStandard, so the standard must be stored before the frequency is set.
 */
#include "TunerModels.h"

// ---- constructors ----------------------------------------------------------

CTCL2002N_1::CTCL2002N_1(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 1); }
// The number passed here must be the id of this class's own row in kModels; it decides the
// frequencies, addresses, levels and standards the object works with. The same pattern holds for
// the constructors below.
CTCL2002N_1F::CTCL2002N_1F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 2); }
CTCL2002NJ_5::CTCL2002NJ_5(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 3); }
CTCL2002MI_3::CTCL2002MI_3(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 4); }
CTCL2002MB_3::CTCL2002MB_3(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 5); }
CTCL2002MB_1F::CTCL2002MB_1F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 10); }
CTCL2002MI_1F::CTCL2002MI_1F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 11); }
// 33900 kHz replaces the normal 38900 kHz intermediate frequency while SECAM L1 is the current
// standard; SetTvFrequency chooses between the two.
CMODEL_JS_2PC::CMODEL_JS_2PC(CBusAccess* pBus) : CTunerBase(pBus), m_nIfSecamL1(33900) { ApplyTunerModelData(*this, 12); }
// Same role as in CMODEL_JS_2PC, but this model uses 33950 kHz.
CJS_6B2::CJS_6B2(CBusAccess* pBus) : CTunerBase(pBus), m_nIfSecamL1(33950) { ApplyTunerModelData(*this, 13); }
CXINFA_TDQ_6B_B::CXINFA_TDQ_6B_B(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 32); }
CXINFA_TDQ_6B_DI::CXINFA_TDQ_6B_DI(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 33); }
CXINFA_TDQ_6B_N::CXINFA_TDQ_6B_N(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 34); }
CXINFA_TDQ_6B4_DI::CXINFA_TDQ_6B4_DI(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 35); }
CTNF8357DIF::CTNF8357DIF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 50); }
CTNF8532BF::CTNF8532BF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 52); }
CTNF8532DF::CTNF8532DF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 53); }
CTNF8532MF::CTNF8532MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 54); }
CTNF5831MFF::CTNF5831MFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 55); }
CTNF5532JF::CTNF5532JF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 56); }
CTNF5532MF::CTNF5532MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 57); }
CTNF9835::CTNF9835(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 58); }
CTNJ3321PF::CTNJ3321PF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 59); }
CTNF8022::CTNF8022(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 134); }
CLGM200T::CLGM200T(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 72); }
CLGH200T::CLGH200T(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 73); }
CLGH202T::CLGH202T(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 74); }
CPHILIPS1216::CPHILIPS1216(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 92); }
CFQ1216ME::CFQ1216ME(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 93); }
CTCL2002MB_33F::CTCL2002MB_33F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 14); }
CTCL9809N_1F::CTCL9809N_1F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 15); }
CTCL9886P_WM::CTCL9886P_WM(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 17); }
CTNF9535BDF::CTNF9535BDF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 60); }
CTNF7532PRF::CTNF7532PRF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 61); }
CTNF9835BDFF::CTNF9835BDFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 62); }
CTNJ3321MF::CTNJ3321MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 63); }
CFQ1236F::CFQ1236F(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 94); }
CPHILIPSFQ1286::CPHILIPSFQ1286(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 96); }
CTNF5531MF::CTNF5531MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 64); }
CTNF5835MFF::CTNF5835MFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 65); }
// Sound mode 2 is the starting value, so the first SetVideoStandard sends 0x80 to the sound
// processor unless the mode has been changed by then.
CPANOSONIC_ENGE4326D::CPANOSONIC_ENGE4326D(CBusAccess* pBus) : CTunerBase(pBus), m_nSoundMode(2) { ApplyTunerModelData(*this, 100); }
CTNF5535MF::CTNF5535MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 66); }
// This address serves IsTvTuned only; the standard and the AFC status of this model go through
// 0x86.
CFQ1216ME_5::CFQ1216ME_5(CBusAccess* pBus) : CTunerBase(pBus), m_byDemodAddr(0x42) { ApplyTunerModelData(*this, 97); }
CFM1236MK3::CFM1236MK3(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 98); }
CTNJ3321CF::CTNJ3321CF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 67); }
CTNJ7752JFF_MK5::CTNJ7752JFF_MK5(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 68); }
CLGS200T::CLGS200T(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 75); }
CTNF9935BDFF::CTNF9935BDFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 69); }
CFS5_1A5_BG1::CFS5_1A5_BG1(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 110); }
CTNJ8852CFF::CTNJ8852CFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 70); }
CTNF9533BDF::CTNF9533BDF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 130); }
CTNJ8352PF::CTNJ8352PF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 132); }
CTNJ7357MF::CTNJ7357MF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 71); }
CTNF9535DIF::CTNF9535DIF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 133); }
CTNF9835DIFF::CTNF9835DIFF(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 138); }
CMFO2GIP_5N_E::CMFO2GIP_5N_E(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 9); }
CF07WP_4NR_E::CF07WP_4NR_E(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 7); }
CF05WT_3BAR::CF05WT_3BAR(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 8); }
CModel131::CModel131(CBusAccess* pBus) : CTunerBase(pBus) { ApplyTunerModelData(*this, 131); }

// ---- shared variants -------------------------------------------------------

long MapAfcLevel(AfcMap map, BYTE status) {
    // The AFC value sits in bits 1 to 4 of the status byte; the other bits are dropped, so the map
    // says nothing about lock.
    int a = (status >> 1) & 0x0F;
    // The 16 AFC values fall into six groups: 0, 1-3, 4-7, 8-11, 12-14 and 15. Values 0 and 15 are
    // neighbours, since the scale wraps around the centre, and each map gives both of them level
    // 3.
    int group = a == 0 ? 0 : a <= 3 ? 1 : a <= 7 ? 2 : a <= 11 ? 3 : a <= 14 ? 4 : 5;
    // The map is used directly as the row number, so the rows must stay in the order of the AfcMap
    // values. Example: status 0x0E holds AFC 7, which is group 2; the five-level row gives 4, the
    // other rows give 2. For model 92, 4 is the large-up level.
    static const long levels[4][6] = {
        {3, 2, 2, 2, 1, 3},  // three-level
        {3, 2, 4, 0, 1, 3},  // five-level
        {3, 3, 2, 2, 1, 3},  // wide-centre
        {3, 3, 2, 2, 3, 3},  // centre-or-edge
    };
    return levels[map][group];
}

// Leaves *pLevel untouched when it returns FALSE, so callers must check the result before using
// the level. pLevel must point to a valid DWORD.
BOOL ReadAfcStatus(CTunerBase& t, BYTE address, AfcMap map, DWORD* pLevel) {
    BYTE status = 0;
    // Only S_OK counts as a read; another success code such as S_FALSE is treated as a failure
    // too.
    if (t.ReadStatusByte(address, &status) != S_OK) return FALSE;
    *pLevel = (DWORD)MapAfcLevel(map, status);
    return TRUE;
}

// Sends the usual PLL message plus one auxiliary byte in a single transfer. The band byte follows
// from fKHz alone, while the divider also depends on the intermediate frequency. No range check is
// made here, so callers clamp the frequency first.
BOOL WritePllAux(CTunerBase& t, BYTE address, long ifKHz, float fKHz, BYTE aux) {
    if (!t.m_pBus) return FALSE;
    unsigned long n = TvDivider(ifKHz, fKHz);
    // The divider goes out high byte first, and only its low 16 bits are sent.
    BYTE buffer[6] = {WriteAddress(address), BYTE(n >> 8), BYTE(n), t.m_byControl, t.BandFor(fKHz), aux};
    return t.m_pBus->WriteBytes(buffer, 6) == S_OK;
}

// Tunes in four writes that must keep their order: two presets with the same divider but different
// band bytes, the demodulator setup, then the wanted frequency. The first failed write ends the
// sequence, leaving the earlier ones in effect. The intermediate frequency is the constant 10700
// below, not m_nFmIf, so a change in the FM table would not reach this function.
BOOL SetFmFrequency50k(CTunerBase& t, float fKHz) {
    if (!t.m_pBus) return FALSE;
    const BYTE address = WriteAddress(t.m_byWriteAddr);
    BYTE preset1[5] = {address, 0x08, 0xFF, 0x8E, 0x01};
    if (t.m_pBus->WriteBytes(preset1, 5) != S_OK) return FALSE;
    BYTE preset2[5] = {address, 0x08, 0xFF, 0x8E, 0x19};
    if (t.m_pBus->WriteBytes(preset2, 5) != S_OK) return FALSE;
    // Gives the PLL 10 ms on the preset before the demodulator is switched.
    Sleep(10);
    BYTE demod[5] = {0x86, 0x00, 0x5A, 0x90, 0x20};
    if (t.m_pBus->WriteBytes(demod, 5) != S_OK) return FALSE;
    long whole = (long)fKHz;
    // Fractions of a kHz and of a step are cut off, not rounded. Example: 100000 kHz gives 110700
    // * 20 / 1000 = 2214, or 0x08A6, sent as 0x08 then 0xA6.
    unsigned long n = (unsigned long)((whole + 10700) * 20 / 1000) & 0xFFFF;  // 50-kHz steps
    BYTE buffer[5] = {address, BYTE(n >> 8), BYTE(n), t.m_byFmControl, t.m_byFmBand};
    return t.m_pBus->WriteBytes(buffer, 5) == S_OK;
}

BOOL DemodReportsTuned(CTunerBase& t, BYTE demodAddr) {
    if (!t.m_pBus) return FALSE;
    // Starts with bit 6 set, so a read that stores nothing counts as not tuned.
    BYTE value = 0xFF;
    HRESULT hr = t.m_pBus->ReadByte(demodAddr, 0x1F, &value);
    // A clear bit 6 in register 0x1F means tuned: 0x00 gives TRUE, 0x40 gives FALSE. A failed read
    // gives FALSE as well.
    return hr == S_OK && !(value & 0x40);
}

namespace {

// How the three register values travel to the demodulator and what happens after a failed write.
enum DemodForm {
    kRegisterWrites,       // WriteByte per register; all three are written
    kRegisterWritesSleep,  // the same, then 100 ms for the demodulator to settle
    kTriplets,             // {address, register, value}; all three are written
    kTripletsStop,         // {address, register, value}; stop at the first failure
};

// Links a video standard to a column of the value arrays in DemodTable. Several standards may
// share one column.
struct StdIndex {
    long standard;
    int index;
};

// Register values of one model: b goes to register 0, c to register 1 and e to register 2, all
// taken at the same index. An index, including defaultIndex, must stay within 0 to 5.
struct DemodTable {
    long model;
    BYTE address;
    DemodForm form;
    int defaultIndex;
    // Room for eight pairs plus the end mark, and the row for model 70 uses all eight. Entries
    // left out of a row are zero, which supplies the end mark.
    StdIndex map[9];  // ends with standard 0
    BYTE b[6], c[6], e[6];
};

const StdIndex kMapBIDLL1[] = {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}, {0, 0}};

// The first value is the key passed to WriteDemodStandard. An empty map, as in row 63, sends the
// default column for every standard. Row 72 defaults to column 2, so a standard other than PAL B
// or PAL D gets 0xD6, 0x70, 0x4A.
const DemodTable kDemodTables[] = {
    {12, 0x56, kRegisterWritesSleep, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x56, 0x56, 0x56, 0x46, 0xC6}, {0x70, 0x70, 0x70, 0x70, 0x70}, {0x09, 0x0A, 0x0B, 0x0B, 0x13}},
    {13, 0x86, kRegisterWritesSleep, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x56, 0x56, 0x56, 0x46, 0xC6}, {0x70, 0x70, 0x70, 0x50, 0x50}, {0x09, 0x0A, 0x0B, 0x4B, 0x13}},
    {17, 0x43, kTriplets, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}},
     {0x52, 0x52, 0x52}, {0x70, 0x70, 0x70}, {0x09, 0x0A, 0x0B}},
    {59, 0x86, kTriplets, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}},
     {0xD6, 0xD6, 0xD6}, {0x30, 0x30, 0x30}, {0x49, 0x4A, 0x4A}},
    {132, 0x86, kTriplets, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}},
     {0xD6, 0xD6, 0xD6}, {0x30, 0x30, 0x30}, {0x49, 0x4A, 0x4A}},
    {63, 0x86, kTripletsStop, 0, {}, {0xD6}, {0x30}, {0x00}},
    {94, 0x86, kTripletsStop, 0, {}, {0x56}, {0x30}, {0x44}},
    {98, 0x86, kTripletsStop, 0, {}, {0x56}, {0x30}, {0x44}},
    {96, 0x86, kTripletsStop, 0, {}, {0x56}, {0x30}, {0x40}},
    {72, 0x86, kTripletsStop, 2, {{kStdPAL_B, 0}, {kStdPAL_D, 1}},
     {0xD6, 0xD6, 0xD6}, {0x70, 0x70, 0x70}, {0x49, 0x4B, 0x4A}},
    {92, 0x86, kRegisterWrites, 0,
     {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdPAL_I, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}, {kStdSECAM_D, 5}, {kStdSECAM_K, 5}},
     {0x16, 0x16, 0x16, 0x06, 0x86, 0x16}, {0x70, 0x70, 0x70, 0x50, 0x50, 0x70}, {0x49, 0x4B, 0x4A, 0x4B, 0x53, 0x4B}},
    {93, 0x86, kRegisterWrites, 0, {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdPAL_I, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x16, 0x16, 0x16, 0x06, 0x86}, {0x70, 0x70, 0x70, 0x50, 0x50}, {0x49, 0x4B, 0x4A, 0x4B, 0x53}},
    {97, 0x86, kRegisterWrites, 0, {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdPAL_I, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x16, 0x16, 0x16, 0x06, 0x86}, {0x70, 0x70, 0x70, 0x50, 0x50}, {0x49, 0x4B, 0x4A, 0x4B, 0x53}},
    {67, 0x86, kRegisterWrites, 0, {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdPAL_I, 2}, {kStdSECAM_L, 3}},
     {0x16, 0x16, 0x16, 0x06}, {0x70, 0x70, 0x70, 0x50}, {0x49, 0x4B, 0x4A, 0x4B}},
    {70, 0x86, kRegisterWrites, 0,
     {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdPAL_I, 2}, {kStdSECAM_B, 3}, {kStdSECAM_D, 3}, {kStdSECAM_G, 3}, {kStdSECAM_K, 3}, {kStdSECAM_L, 3}},
     {0x16, 0x16, 0x16, 0x06}, {0x70, 0x70, 0x30, 0x50}, {0x49, 0x4B, 0x4A, 0x4B}},
    {68, 0x86, kRegisterWrites, 0, {{kStdNTSC_M, 0}, {kStdNTSC_M_J, 1}}, {0x16, 0x16}, {0x70, 0x70}, {0x00, 0x00}},
    {75, 0x86, kRegisterWrites, 0, {{kStdPAL_B, 0}, {kStdPAL_I, 1}, {kStdPAL_D, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x16, 0x16, 0xD6, 0x06, 0x86}, {0x70, 0x70, 0x70, 0x70, 0x70}, {0x49, 0x4B, 0x4A, 0x4B, 0x47}},
    {kBoxDemodTable, 0x86, kRegisterWrites, 0,
     {{kStdPAL_B, 0}, {kStdPAL_D, 1}, {kStdSECAM_D, 1}, {kStdSECAM_K, 1}, {kStdPAL_I, 2}, {kStdSECAM_L, 3}, {kStdSECAM_L1, 4}},
     {0x16, 0x16, 0x16, 0x06, 0x86}, {0x70, 0x70, 0x70, 0x50, 0x50}, {0x49, 0x4B, 0x4A, 0x4B, 0x53}},
};

}  // namespace

// Every table reports success only when all of its register writes went
// through; a demodulator left half-programmed is a failure.
BOOL WriteDemodStandard(CTunerBase& t, long modelId, long standard) {
    // Keys must be unique: the scan runs to the end, so the last matching row would win.
    const DemodTable* table = NULL;
    for (const DemodTable& d : kDemodTables)
        if (d.model == modelId) table = &d;
    if (!table || !t.m_pBus) return FALSE;
    // A standard that is not in the map is not an error; the table's default column is sent
    // instead.
    int index = table->defaultIndex;
    for (const StdIndex& m : table->map) {
        if (m.standard == 0) break;
        if (m.standard == standard) {
            index = m.index;
            break;
        }
    }
    // Example: model 92 with SECAM K finds index 5 and sends 0x16, 0x70 and 0x4B to registers 0, 1
    // and 2.
    const BYTE values[3] = {table->b[index], table->c[index], table->e[index]};
    BOOL ok = TRUE;
    for (int reg = 0; reg < 3; ++reg) {
        HRESULT hr;
        // Both ways carry the same address, register and value; they differ in the bus call,
        // WriteByte or a three-byte WriteBytes.
        if (table->form == kRegisterWrites || table->form == kRegisterWritesSleep) {
            hr = t.m_pBus->WriteByte(table->address, reg, values[reg]);
        } else {
            BYTE buffer[3] = {table->address, BYTE(reg), values[reg]};
            hr = t.m_pBus->WriteBytes(buffer, 3);
        }
        if (hr != S_OK) {
            ok = FALSE;
            // Only this form gives up at once. The others still write the remaining registers, but
            // ok stays FALSE.
            if (table->form == kTripletsStop) break;
        }
    }
    // The wait also takes place after a failed write, so a call for model 12 or 13 always blocks
    // the thread for at least about 100 ms once a bus is present.
    if (table->form == kRegisterWritesSleep) Sleep(100);
    return ok;
}

// ---- per-model operations --------------------------------------------------

namespace {

// The writes that set a demodulator to FM reception after the PLL was tuned.
BOOL DemodFmSetup(CTunerBase& t, bool triplets, const BYTE values[3]) {
    // Uses t.m_pBus directly, so the tuner must have a bus; callers come here only after the base
    // class has tuned successfully. The values overwrite registers 0 to 2, the same ones
    // WriteDemodStandard fills, so going back to TV needs SetVideoStandard again.
    BOOL ok = TRUE;
    for (int reg = 0; reg < 3; ++reg) {
        HRESULT hr;
        if (triplets) {
            BYTE buffer[3] = {0x86, BYTE(reg), values[reg]};
            hr = t.m_pBus->WriteBytes(buffer, 3);
            // Triplets stop at the first failure, while single register writes carry on and report
            // the failure at the end.
            if (hr != S_OK) return FALSE;
        } else {
            hr = t.m_pBus->WriteByte(0x86, reg, values[reg]);
        }
        if (hr != S_OK) ok = FALSE;
    }
    return ok;
}

// FM status from the demodulator: the AFC value tells whether a station sits
// on the tuned frequency.
BOOL DemodFmStatus(CTunerBase& t, bool eitherFlag, const int* stationAfc, int nStationAfc, DWORD* pLevel) {
    // There are three outcomes: FALSE if the read fails, TRUE with level 0 or 4 if the flags are
    // present, and TRUE with *pLevel unchanged if they are not. Callers should therefore put a
    // sensible value in *pLevel beforehand.
    BYTE status = 0;
    if (t.ReadStatusByte(0x87, &status) != S_OK) return FALSE;
    // The flags are bits 7 and 5. Either one is enough with eitherFlag; otherwise both must be
    // set.
    bool flags = eitherFlag ? (status & 0xA0) != 0 : (status & 0xA0) == 0xA0;
    if (flags) {
        int a = (status >> 1) & 0x0F;
        *pLevel = 0;
        // Example: status 0xBA has both flags and AFC 13. CFM1236MK3 lists 13 and gets level 4;
        // CTNJ7752JFF_MK5 does not and gets 0.
        for (int i = 0; i < nStationAfc; ++i)
            if (stationAfc[i] == a) *pLevel = 4;
    }
    return TRUE;
}

}  // namespace

BOOL CMODEL_JS_2PC::SetTvFrequency(float f) {
    f = ClampTv(f);
    // The band follows the clamped frequency, so switching to SECAM L1 changes the divider but not
    // the band byte.
    return WritePll(m_byWriteAddr, m_nVideoStandard == kStdSECAM_L1 ? m_nIfSecamL1 : m_nIf, f, m_byControl, BandFor(f));
}
BOOL CMODEL_JS_2PC::SetVideoStandard(long s) { return WriteDemodStandard(*this, 12, s); }

BOOL CJS_6B2::SetTvFrequency(float f) {
    f = ClampTv(f);
    return WritePll(m_byWriteAddr, m_nVideoStandard == kStdSECAM_L1 ? m_nIfSecamL1 : m_nIf, f, m_byControl, BandFor(f));
}
BOOL CJS_6B2::SetVideoStandard(long s) { return WriteDemodStandard(*this, 13, s); }

// Tunes 250 kHz above the request: 48250 is handed to the base class as 48500.
BOOL CTNJ3321PF::SetTvFrequency(float f) { return CTunerBase::SetTvFrequency(f + 250.0f); }
BOOL CTNJ3321PF::SetVideoStandard(long s) { return WriteDemodStandard(*this, 59, s); }

BOOL CLGM200T::SetVideoStandard(long s) { return WriteDemodStandard(*this, 72, s); }

BOOL CPHILIPS1216::SetTvFrequency(float f) {
    f = ClampTv(f);
    // SECAM L1 changes both the intermediate frequency and, on the next line, the auxiliary byte;
    // SECAM L changes only the auxiliary byte.
    long ifKHz = m_nVideoStandard == kStdSECAM_L1 ? 33900 : m_nIf;
    BYTE aux = (m_nVideoStandard == kStdSECAM_L || m_nVideoStandard == kStdSECAM_L1) ? 0x20 : 0xA0;
    return WritePllAux(*this, m_byWriteAddr, ifKHz, f, aux);
}
BOOL CPHILIPS1216::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcFiveLevel, p); }
BOOL CPHILIPS1216::SetVideoStandard(long s) { return WriteDemodStandard(*this, 92, s); }
BOOL CPHILIPS1216::SetFmFrequency(float f) {
    // Replaces the base method, so the limits are applied here: for this model 108000 becomes
    // 107800 and 80000 becomes 87000.
    if (f > (float)m_nFmMax) f = (float)m_nFmMax;
    if (f < (float)m_nFmMin) f = (float)m_nFmMin;
    return SetFmFrequency50k(*this, f);
}

BOOL CFQ1216ME::SetTvFrequency(float f) {
    f = ClampTv(f);
    BYTE aux = (m_nVideoStandard == kStdSECAM_L || m_nVideoStandard == kStdSECAM_L1) ? 0x20 : 0xA0;
    // Unlike CPHILIPS1216, this model keeps m_nIf for SECAM L1 too; only the auxiliary byte
    // depends on the standard.
    return WritePllAux(*this, m_byWriteAddr, m_nIf, f, aux);
}
BOOL CFQ1216ME::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcThreeLevel, p); }
BOOL CFQ1216ME::SetVideoStandard(long s) { return WriteDemodStandard(*this, 93, s); }

BOOL CTCL9886P_WM::SetVideoStandard(long s) { return WriteDemodStandard(*this, 17, s); }

BOOL CTNJ3321MF::SetTvFrequency(float f) { return CTunerBase::SetTvFrequency(f + 250.0f); }
BOOL CTNJ3321MF::SetVideoStandard(long s) { return WriteDemodStandard(*this, 63, s); }

BOOL CFQ1236F::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcFiveLevel, p); }
BOOL CFQ1236F::SetVideoStandard(long s) { return WriteDemodStandard(*this, 94, s); }

// The auxiliary byte is 0x50 whatever the standard.
BOOL CPHILIPSFQ1286::SetTvFrequency(float f) { return WritePllAux(*this, m_byWriteAddr, m_nIf, ClampTv(f), 0x50); }
BOOL CPHILIPSFQ1286::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcFiveLevel, p); }
BOOL CPHILIPSFQ1286::SetVideoStandard(long s) { return WriteDemodStandard(*this, 96, s); }

BOOL CPANOSONIC_ENGE4326D::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcThreeLevel, p); }
// The demodulator takes fixed values whatever the standard; the sound
// processor at 0xB6 takes the sound mode. The module counts as set whenever
// it has a bus: what the writes return is not looked at.
BOOL CPANOSONIC_ENGE4326D::SetVideoStandard(long) {
    if (!m_pBus) return FALSE;
    const BYTE demod[3] = {0xD0, 0x0D, 0x80};
    for (int reg = 0; reg < 3; ++reg) m_pBus->WriteByte(0x86, reg, demod[reg]);
    BYTE mode;
    // The mode is taken as it stands at the time of the call. A value other than 2, 4 or 5 sends
    // 0x00.
    switch (m_nSoundMode) {
    case 2: mode = 0x80; break;
    case 4: mode = 0x02; break;
    case 5: mode = 0x01; break;
    default: mode = 0x00; break;
    }
    m_pBus->WriteByte(0xB6, 0, mode);
    m_pBus->WriteByte(0xB6, 1, 0x04);
    return TRUE;
}

BOOL CFQ1216ME_5::SetTvFrequency(float f) {
    f = ClampTv(f);
    // Sends no auxiliary byte, unlike CFQ1216ME, and uses the same intermediate frequency for all
    // standards.
    return WritePll(m_byWriteAddr, m_nIf, f, m_byControl, BandFor(f));
}
BOOL CFQ1216ME_5::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x86, kAfcWideCentre, p); }
BOOL CFQ1216ME_5::IsTvTuned() { return DemodReportsTuned(*this, m_byDemodAddr); }
BOOL CFQ1216ME_5::SetVideoStandard(long s) { return WriteDemodStandard(*this, 97, s); }

BOOL CFM1236MK3::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcFiveLevel, p); }
BOOL CFM1236MK3::SetVideoStandard(long s) { return WriteDemodStandard(*this, 98, s); }
BOOL CFM1236MK3::SetFmFrequency(float f) {
    // The PLL comes first; if tuning fails, the demodulator keeps its present registers.
    if (!CTunerBase::SetFmFrequency(f)) return FALSE;
    static const BYTE fm[3] = {0x0A, 0x90, 0x20};
    return DemodFmSetup(*this, true, fm);
}
BOOL CFM1236MK3::ReadFmStatus(DWORD* p) {
    static const int station[] = {0, 1, 2, 13, 14, 15};
    // Both flags are required here, and the accepted AFC values reach three steps to either side
    // of the wrap between 15 and 0.
    return DemodFmStatus(*this, false, station, 6, p);
}

BOOL CTNJ3321CF::SetTvFrequency(float f) { return CTunerBase::SetTvFrequency(f + 250.0f); }
// The module reports only its lock bit (bit 6) as the level.
BOOL CTNJ3321CF::ReadTvStatus(DWORD* p) {
    BYTE status = 0;
    // This model's row has in tune as 1 and large down as 0, so a set lock bit reads as in tune
    // and a clear one as large down.
    if (ReadStatusByte(m_byReadAddr, &status) != S_OK) return FALSE;
    *p = (status >> 6) & 1;
    return TRUE;
}
BOOL CTNJ3321CF::SetVideoStandard(long s) { return WriteDemodStandard(*this, 67, s); }

BOOL CTNJ7752JFF_MK5::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcThreeLevel, p); }
BOOL CTNJ7752JFF_MK5::SetVideoStandard(long s) { return WriteDemodStandard(*this, 68, s); }
BOOL CTNJ7752JFF_MK5::SetFmFrequency(float f) {
    if (!CTunerBase::SetFmFrequency(f)) return FALSE;
    static const BYTE fm[3] = {0x5D, 0x10, 0x00};
    return DemodFmSetup(*this, false, fm);
}
BOOL CTNJ7752JFF_MK5::ReadFmStatus(DWORD* p) {
    // The base result is ignored, but the call matters: a level it stores in *p remains when the
    // demodulator shows neither flag.
    CTunerBase::ReadFmStatus(p);
    static const int station[] = {0, 1, 2, 14, 15};
    return DemodFmStatus(*this, true, station, 5, p);
}

BOOL CLGS200T::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcWideCentre, p); }
BOOL CLGS200T::SetVideoStandard(long s) { return WriteDemodStandard(*this, 75, s); }

// AFC 4 to 11 gives level 2 and the rest gives 3, which this model's row defines as small up and
// in tune.
BOOL CTNJ8852CFF::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcCentreOrEdge, p); }
BOOL CTNJ8852CFF::SetVideoStandard(long s) { return WriteDemodStandard(*this, 70, s); }
BOOL CTNJ8852CFF::SetFmFrequency(float f) {
    if (!CTunerBase::SetFmFrequency(f)) return FALSE;
    static const BYTE fm[3] = {0x5D, 0x10, 0x00};
    return DemodFmSetup(*this, false, fm);
}
BOOL CTNJ8852CFF::ReadFmStatus(DWORD* p) {
    // Runs before the demodulator is read, because DemodFmStatus replaces the level only when a
    // flag is set; in the other order the base value would win.
    CTunerBase::ReadFmStatus(p);
    static const int station[] = {0, 1, 2, 14, 15};
    return DemodFmStatus(*this, true, station, 5, p);
}

BOOL CTNJ8352PF::ReadTvStatus(DWORD* p) { return ReadAfcStatus(*this, 0x87, kAfcWideCentre, p); }
BOOL CTNJ8352PF::SetVideoStandard(long s) { return WriteDemodStandard(*this, 132, s); }

// FM on this module also programs the radio chip at 0x40 with the local
// oscillator (frequency + 10.7 MHz) in 62.5-kHz steps.
// The chip is programmed whatever the PLL answered; the result is TRUE only
// when the PLL and both chip writes went through.
BOOL CTNF9835DIFF::SetFmFrequency(float f) {
    // The result is kept instead of returned at once, so the radio chip is still programmed after
    // a PLL failure.
    BOOL bOk = CTunerBase::SetFmFrequency(f);
    if (!m_pBus) return FALSE;
    // Example: 100000 kHz gives 110700 * 16 / 1000 = 1771.2, cut to 1771 or 0x06EB. The frequency
    // is used as passed in, with no clamping in this method.
    unsigned long d = (unsigned long)(((double)f + 10700.0) * 16.0 / 1000.0) & 0xFFFF;
    BYTE setup[8] = {0x40, 0x09, 0xC0, 0x04, 0, 0, 0, 0};
    if (m_pBus->WriteBytes(setup, 8) != S_OK) bOk = FALSE;
    // The low byte goes first here (0xEB, then 0x06), the opposite of the PLL messages. The setup
    // message precedes this one.
    BYTE tune[8] = {0x40, 0x14, BYTE(d), BYTE(d >> 8), 0x8E, 0x11, 0, 0};
    if (m_pBus->WriteBytes(tune, 8) != S_OK) bOk = FALSE;
    return bOk;
}
