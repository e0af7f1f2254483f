// The PLL tuner modules: one class per model of the model table. Most differ
// from CTunerBase only in data (set from the model table by the constructor);
// those with an IF demodulator also replace standard setup and status reads.
#pragma once

#include "TunerBase.h"

// Parameters of one model, as its constructor applies them.
struct TunerModelData {
    long id;
    char letter;
    long ifKHz, tvMin, splitLow, splitHigh, tvMax;
    BYTE bandLow, bandMid, bandHigh, control, readAddr, writeAddr;
    long levels[5];  // up large, up small, in tune, down small, down large
    BOOL reapply;
    int standardSet;  // 1..26
};

struct TunerFmData {
    long id, fmMin, fmMax, fmIf;
    BYTE fmControl, fmBand;
    long stationLevel;
};

// Model data by id (null when the id has no PLL model row).
const TunerModelData* FindTunerModelData(long id);
const TunerFmData* FindTunerFmData(long id);
// Standard list n (1..26) of the model table.
std::vector<long> TunerStandardSet(int n);
// Sets every field of the model's row on the tuner.
void ApplyTunerModelData(CTunerBase& tuner, long id);

// Status of an IF demodulator's AFC, mapped to a tuner level.
enum AfcMap { kAfcThreeLevel, kAfcFiveLevel, kAfcWideCentre, kAfcCentreOrEdge };
long MapAfcLevel(AfcMap map, BYTE status);
// One-byte demodulator read at `address` and the AFC map; TRUE when the read succeeded.
BOOL ReadAfcStatus(CTunerBase& tuner, BYTE address, AfcMap map, DWORD* pLevel);
// The demodulator standard tables (B, C, E registers) of the models that have
// one; kBoxDemodTable is the table the USB boxes use for modules 92 and 93.
const long kBoxDemodTable = -1;
BOOL WriteDemodStandard(CTunerBase& tuner, long modelId, long standard);
// Six-byte tuning of the modules with an auxiliary byte (92, 93, 96 and the box).
BOOL WritePllAux(CTunerBase& tuner, BYTE address, long ifKHz, float fKHz, BYTE aux);
// Radio preset and 50-kHz FM divider of model 92.
BOOL SetFmFrequency50k(CTunerBase& tuner, float fKHz);
// Demodulator register 0x1F: bit 0x40 clear means the picture is tuned.
BOOL DemodReportsTuned(CTunerBase& tuner, BYTE demodAddr);

// A search thread calls the tuner's operations: the most-derived destructor
// stops it before the object goes away.
#define KAV_TUNER_BEGIN(name)                         \
    class C##name : public CTunerBase {               \
    public:                                           \
        explicit C##name(CBusAccess* pBus);           \
        ~C##name() override { StopChannelSearch(); }
#define KAV_TUNER_END };

#define KAV_PLAIN_TUNER(name) KAV_TUNER_BEGIN(name) KAV_TUNER_END

KAV_PLAIN_TUNER(TCL2002N_1)
KAV_PLAIN_TUNER(TCL2002N_1F)
KAV_PLAIN_TUNER(TCL2002NJ_5)
KAV_PLAIN_TUNER(TCL2002MI_3)
KAV_PLAIN_TUNER(TCL2002MB_3)
KAV_PLAIN_TUNER(TCL2002MB_1F)
KAV_PLAIN_TUNER(TCL2002MI_1F)
KAV_TUNER_BEGIN(MODEL_JS_2PC)
    long m_nIfSecamL1;
    BOOL SetTvFrequency(float fKHz) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(JS_6B2)
    long m_nIfSecamL1;
    BOOL SetTvFrequency(float fKHz) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(XINFA_TDQ_6B_B)
KAV_PLAIN_TUNER(XINFA_TDQ_6B_DI)
KAV_PLAIN_TUNER(XINFA_TDQ_6B_N)
KAV_PLAIN_TUNER(XINFA_TDQ_6B4_DI)
KAV_PLAIN_TUNER(TNF8357DIF)
KAV_PLAIN_TUNER(TNF8532BF)
KAV_PLAIN_TUNER(TNF8532DF)
KAV_PLAIN_TUNER(TNF8532MF)
KAV_PLAIN_TUNER(TNF5831MFF)
KAV_PLAIN_TUNER(TNF5532JF)
KAV_PLAIN_TUNER(TNF5532MF)
KAV_PLAIN_TUNER(TNF9835)
KAV_TUNER_BEGIN(TNJ3321PF)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF8022)
KAV_TUNER_BEGIN(LGM200T)
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(LGH200T)
KAV_PLAIN_TUNER(LGH202T)
KAV_TUNER_BEGIN(PHILIPS1216)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL SetFmFrequency(float fKHz) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(FQ1216ME)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TCL2002MB_33F)
KAV_PLAIN_TUNER(TCL9809N_1F)
KAV_TUNER_BEGIN(TCL9886P_WM)
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF9535BDF)
KAV_PLAIN_TUNER(TNF7532PRF)
KAV_PLAIN_TUNER(TNF9835BDFF)
KAV_TUNER_BEGIN(TNJ3321MF)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(FQ1236F)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(PHILIPSFQ1286)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF5531MF)
KAV_PLAIN_TUNER(TNF5835MFF)
KAV_TUNER_BEGIN(PANOSONIC_ENGE4326D)
    long m_nSoundMode;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF5535MF)
KAV_TUNER_BEGIN(FQ1216ME_5)
    BYTE m_byDemodAddr;
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL IsTvTuned() override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(FM1236MK3)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL SetFmFrequency(float fKHz) override;
    BOOL ReadFmStatus(DWORD* pLevel) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(TNJ3321CF)
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(TNJ7752JFF_MK5)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL SetFmFrequency(float fKHz) override;
    BOOL ReadFmStatus(DWORD* pLevel) override;
KAV_TUNER_END
KAV_TUNER_BEGIN(LGS200T)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF9935BDFF)
KAV_PLAIN_TUNER(FS5_1A5_BG1)
KAV_TUNER_BEGIN(TNJ8852CFF)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL SetFmFrequency(float fKHz) override;
    BOOL ReadFmStatus(DWORD* pLevel) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNF9533BDF)
KAV_TUNER_BEGIN(TNJ8352PF)
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(TNJ7357MF)
KAV_PLAIN_TUNER(TNF9535DIF)
KAV_TUNER_BEGIN(TNF9835DIFF)
    BOOL SetFmFrequency(float fKHz) override;
KAV_TUNER_END
KAV_PLAIN_TUNER(MFO2GIP_5N_E)
KAV_PLAIN_TUNER(F07WP_4NR_E)
KAV_PLAIN_TUNER(F05WT_3BAR)
KAV_PLAIN_TUNER(Model131)
