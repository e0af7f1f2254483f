// CTunerBase: an analogue TV/FM tuner module behind a capture chip's I2C bus.
// Holds the model's parameters, programs the PLL, reads its status and owns
// the channel-search threads. Model classes change the fields in their
// constructors and replace some of the virtual operations.
#pragma once

#include <windows.h>

#include <vector>

#include "BusAccess.h"
#include "TunerOwner.h"

#define WM_CHANNEL_SEARCH_STEP 0x3979
#define WM_CHANNEL_SEARCH_DONE 0x3980

// AnalogVideoStandard bits (DirectShow), as the tuners use them.
enum : long {
    kStdNTSC_M = 0x00000001, kStdNTSC_M_J = 0x00000002, kStdNTSC_433 = 0x00000004,
    kStdPAL_B = 0x00000010, kStdPAL_D = 0x00000020, kStdPAL_G = 0x00000040, kStdPAL_H = 0x00000080,
    kStdPAL_I = 0x00000100, kStdPAL_M = 0x00000200, kStdPAL_N = 0x00000400, kStdPAL_60 = 0x00000800,
    kStdSECAM_B = 0x00001000, kStdSECAM_D = 0x00002000, kStdSECAM_G = 0x00004000, kStdSECAM_H = 0x00008000,
    kStdSECAM_K = 0x00010000, kStdSECAM_K1 = 0x00020000, kStdSECAM_L = 0x00040000, kStdSECAM_L1 = 0x00080000,
    kStdPAL_N_COMBO = 0x00100000,
};

class CTvSearchThread;
class CFmSearchThread;

class CTunerBase {
public:
    explicit CTunerBase(CBusAccess* pBus);
    virtual ~CTunerBase();

    virtual BOOL SetFmFrequency(float fKHz);
    virtual BOOL ReadFmStatus(DWORD* pLevel);
    virtual BOOL IsFmStationFound();
    virtual BOOL IsTvTuned();
    virtual BOOL SetTvFrequency(float fKHz);
    virtual BOOL ReadTvStatus(DWORD* pLevel);
    virtual BOOL CreateFmSearchThread();
    virtual BOOL CreateTvSearchThread();
    virtual BOOL SetVideoStandard(long standard);
    virtual BOOL WaitSignalLock(DWORD* pLocked);

    BOOL StartChannelSearch(BOOL bTv, BOOL bFullBand);
    void StopChannelSearch();

    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    void SetNotifyWindow(HWND hWnd) { m_hNotifyWnd = hWnd; }

    long GetLevelUpSmall() const { return m_nLevelUpSmall; }
    long GetLevelInTune() const { return m_nLevelInTune; }
    long GetLevelDownSmall() const { return m_nLevelDownSmall; }
    long GetLevelDownLarge() const { return m_nLevelDownLarge; }

    // Channel table of the TV table search (MHz). The tuner keeps its own copy,
    // so the caller's array may go away at once; a search already running keeps
    // the table it started with. A count of 0 or less is an empty table (the
    // search posts only its end); a null table restores the built-in one.
    // FALSE when the copy could not be made.
    BOOL SetChannelTable(const float* pTableMHz, long nCount);
    // A copy of the current table, taken under the table lock.
    std::vector<float> GetChannelTable() const;
    static const float* BuiltInChannelTable(long* pCount);

    // Fields (public: the capture wrapper and the card graphs read them).
    CBusAccess* m_pBus;
    CTvSearchThread* m_pTvSearchThread;
    CFmSearchThread* m_pFmSearchThread;
    HWND m_hNotifyWnd;
    volatile LONG m_bSearching;
    const float* m_pChannelTable;  // points at the tuner's own copy (read-only view)
    long m_nChannelCount;
    long m_nTvMin;
    long m_nBandSplitLow;
    long m_nBandSplitHigh;
    long m_nTvMax;
    long m_nFmMin;
    long m_nFmMax;
    BOOL m_bHasFm;
    long m_nIf;
    long m_nFmIf;
    long m_nTableHalfWindow;
    long m_nFmStep;
    long m_nFmSkip;
    long m_nStepJump;
    long m_nStepHalfWindow;
    long m_nSettleMs;
    BYTE m_byBandLow, m_byBandMid, m_byBandHigh;
    BYTE m_byControl;
    BYTE m_byLockMask;
    BYTE m_byReadAddr;
    BYTE m_byWriteAddr;
    BYTE m_byFmControl;
    BYTE m_byFmBand;
    long m_nLevelUpLarge;
    long m_nLevelUpSmall;
    long m_nLevelInTune;
    long m_nLevelDownSmall;
    long m_nLevelDownLarge;
    long m_nFmStationLevel;
    long m_nVendorLetter;
    long m_nModelId;
    BOOL m_bReapplyStandard;
    long m_nVideoStandard;
    std::vector<long> m_vecStandards;
    long m_nFullBandFrom, m_nFullBandTo;
    CTunerOwner* m_pOwner;

    // Helpers shared by the model classes.
    BYTE BandFor(float fKHz) const;
    BOOL WritePll(BYTE address, long ifKHz, float fKHz, BYTE control, BYTE band);  // five bytes
    // One-byte raw status read at `address`; S_OK and the byte on success.
    HRESULT ReadStatusByte(BYTE address, BYTE* pStatus);
    float ClampTv(float fKHz) const;

private:
    mutable CRITICAL_SECTION m_csTable;
    std::vector<float> m_vecChannelTable;

    CTunerBase(const CTunerBase&) = delete;
    CTunerBase& operator=(const CTunerBase&) = delete;
};

// Raw writes carry the 8-bit address with bit 0 clear; a few module tables
// give the write address with the read bit set.
inline BYTE WriteAddress(BYTE address) { return BYTE(address & 0xFE); }

// TV divider: one step of 62.5 kHz, the sum formed in single precision as the
// tuners always did.
inline unsigned long TvDivider(long ifKHz, float fKHz) {
    float n = ((float)ifKHz + fKHz) * 0.016f;
    return n > 0 ? (unsigned long)n : 0;
}
