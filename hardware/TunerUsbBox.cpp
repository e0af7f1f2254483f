/*
 * Lets one tuner class stand in for many modules by copying a model's data and then switching on
 * the copied m_nModelId. CreateUsbBoxTuner builds the target, fills it from a temporary model
 * object, and only then sets the write address and probes for the demodulator. Tuning, status and
 * standard setup each pick the module's own path, some with fixed addresses and band limits, and
 * fall back to CTunerBase or to a plain success.
 */
#include "TunerUsbBox.h"

#include <algorithm>
#include <memory>
#include <new>

#include "TunerFactory.h"
#include "TunerModels.h"

void CopyTunerModelParameters(CTunerBase& t, const CTunerBase& m) {
    t.m_nVendorLetter = m.m_nVendorLetter;
    t.m_nModelId = m.m_nModelId;
    t.m_byLockMask = m.m_byLockMask;
    t.m_byControl = m.m_byControl;
    t.m_byBandLow = m.m_byBandLow;
    t.m_byBandMid = m.m_byBandMid;
    t.m_byBandHigh = m.m_byBandHigh;
    t.m_nTvMin = m.m_nTvMin;
    t.m_nBandSplitLow = m.m_nBandSplitLow;
    t.m_nBandSplitHigh = m.m_nBandSplitHigh;
    t.m_nTvMax = m.m_nTvMax;
    t.m_nFmMin = m.m_nFmMin;
    t.m_nFmMax = m.m_nFmMax;
    t.m_nIf = m.m_nIf;
    t.m_bHasFm = m.m_bHasFm;
    t.m_nFmStep = m.m_nFmStep;
    t.m_byFmControl = m.m_byFmControl;
    t.m_byFmBand = m.m_byFmBand;
    t.m_nFmIf = m.m_nFmIf;
    t.m_nFmStationLevel = m.m_nFmStationLevel;
    // Only models 72 and 73 bring their own level numbers; with other models the target keeps its
    // levels.
    if (m.m_nModelId == 72 || m.m_nModelId == 73) {
        t.m_nLevelUpLarge = m.m_nLevelUpLarge;
        t.m_nLevelUpSmall = m.m_nLevelUpSmall;
        t.m_nLevelInTune = m.m_nLevelInTune;
        t.m_nLevelDownSmall = m.m_nLevelDownSmall;
        t.m_nLevelDownLarge = m.m_nLevelDownLarge;
    }
    // Appended in order; a standard the target already lists is not listed twice.
    if (&t != &m)
        for (long standard : m.m_vecStandards)
            if (std::find(t.m_vecStandards.begin(), t.m_vecStandards.end(), standard) == t.m_vecStandards.end())
                t.m_vecStandards.push_back(standard);
    // Bus addresses are not copied from the model; model 13 alone changes the read address, to
    // this fixed value.
    if (m.m_nModelId == 13) t.m_byReadAddr = 0x86;
}

CUsbBoxTuner::CUsbBoxTuner(CBusAccess* pBus) : CTunerBase(pBus), m_byDemodAddr(0x42) {
    m_nVendorLetter = 'T';
    m_nModelId = 4;
    m_bHasFm = FALSE;
    m_nTvMin = 48250;
    m_nBandSplitLow = 170000;
    m_nBandSplitHigh = 450000;
    m_nTvMax = 863250;
    m_nIf = 38900;
    m_byBandLow = 0x01;
    m_byBandMid = 0x02;
    m_byBandHigh = 0x08;
    m_byControl = 0xCE;
    m_byLockMask = 0x40;
    m_byReadAddr = 0xC7;
    m_byWriteAddr = 0xC6;
}

void CUsbBoxTuner::CopyModelParameters(const CTunerBase& model) { CopyTunerModelParameters(*this, model); }

BOOL CUsbBoxTuner::SetFmFrequency(float f) {
    if (m_nModelId == 92) return SetFmFrequency50k(*this, f);
    return CTunerBase::SetFmFrequency(f);
}

BOOL CUsbBoxTuner::IsTvTuned() { return DemodReportsTuned(*this, m_byDemodAddr); }

namespace {

// A frequency equal to a limit belongs to the band above it: with low 147250, exactly 147250 gives
// 0x02.
BYTE FixedBand(float f, float low, float high) { return f < low ? 0x01 : f < high ? 0x02 : 0x08; }

}  // namespace

BOOL CUsbBoxTuner::SetTvFrequency(float f) {
    switch (m_nModelId) {
    case 92: {
        // SECAM_L1 replaces the copied IF for this module; model 93 below keeps m_nIf for every
        // standard.
        long ifKHz = m_nVideoStandard == kStdSECAM_L1 ? 33900 : m_nIf;
        BYTE aux = (m_nVideoStandard == kStdSECAM_L || m_nVideoStandard == kStdSECAM_L1) ? 0x20 : 0xA0;
        return WritePllAux(*this, m_byWriteAddr, ifKHz, f, aux);
    }
    case 93: {
        BYTE aux = (m_nVideoStandard == kStdSECAM_L || m_nVideoStandard == kStdSECAM_L1) ? 0x20 : 0xA0;
        return WritePllAux(*this, m_byWriteAddr, m_nIf, f, aux);
    }
    case 97:
        // Clamping comes first so that the band is chosen for the frequency really sent.
        f = ClampTv(f);
        return WritePll(m_byWriteAddr, m_nIf, f, m_byControl, BandFor(f));
    case 72:
    case 75:
        // Address, IF, control byte and band limits are fixed here and override the copied values,
        // while model 73 uses the copied ones at the same address.
        return WritePll(0xC0, 38900, f, 0x8E, FixedBand(f, 147250.0f, 425250.0f));
    case 73:
        return WritePll(0xC0, m_nIf, f, m_byControl, BandFor(f));
    case 69:
        return WritePll(0xC6, 38900, f, 0xCE, FixedBand(f, 168250.0f, 471250.0f));
    default:
        return CTunerBase::SetTvFrequency(f);
    }
}

BOOL CUsbBoxTuner::ReadTvStatus(DWORD* pLevel) {
    // The demodulator must report a tuned picture before any module status is read; otherwise
    // *pLevel stays unwritten.
    if (!IsTvTuned()) return FALSE;
    BYTE status = 0;
    switch (m_nModelId) {
    case 92: return ReadAfcStatus(*this, 0x87, kAfcFiveLevel, pLevel);
    case 93:
    case 75: return ReadAfcStatus(*this, 0x87, kAfcThreeLevel, pLevel);
    case 97: return ReadAfcStatus(*this, 0x87, kAfcWideCentre, pLevel);
    case 72:
    case 73:
    case 69:
        if (ReadStatusByte(m_nModelId == 69 ? 0xC6 : 0xC0, &status) != S_OK) return FALSE;
        // Without the lock bit there is no level. With mask 0x40, a status of 0x42 passes and
        // gives level 2.
        if (!(status & m_byLockMask)) return FALSE;
        *pLevel = status & 7;
        return TRUE;
    default: return CTunerBase::ReadTvStatus(pLevel);
    }
}

BOOL CUsbBoxTuner::SetVideoStandard(long standard) {
    switch (m_nModelId) {
    case 13:
    case 72:
    case 75:
    case 97: return WriteDemodStandard(*this, m_nModelId, standard);
    case 92:
    case 93: return WriteDemodStandard(*this, kBoxDemodTable, standard);
    // Other models need no demodulator table here, so nothing is written and the call reports
    // success.
    default: return TRUE;
    }
}

CTunerBase* CreateUsbBoxTuner(CBusAccess* pBus, long modelId, CTunerOwner* pOwner) {
    if (modelId == 0) return NULL;
    CTunerBase* pTuner;
    if (modelId == 97)
        pTuner = new (std::nothrow) CFQ1216ME_5(pBus);
    else
        pTuner = new (std::nothrow) CUsbBoxTuner(pBus);
    if (!pTuner) return NULL;
    // The model object serves only as a source of parameters and is destroyed on return.
    std::unique_ptr<CTunerBase> model;
    if (pOwner) {
        model.reset(CreateTuner(pOwner, modelId));
    } else if (TunerCreator creator = FindTunerCreator(modelId)) {
        model.reset(creator(pBus));
    }
    // An id without a class (an EEPROM byte outside the table) leaves the box defaults.
    if (model) {
        if (CUsbBoxTuner* box = dynamic_cast<CUsbBoxTuner*>(pTuner))
            box->CopyModelParameters(*model);
        else
            CopyTunerModelParameters(*pTuner, *model);
    }
    // Set after the copy and for both classes, so the box's address replaces whatever the
    // constructor chose.
    pTuner->m_byWriteAddr = 0xC6;
    if (pBus) {
        BYTE probe42[1] = {0x42}, probe4B[1] = {0x4B};
        // The second probe is sent only when 0x42 fails. If both answer, or neither does, the
        // address set by the constructor stays.
        if (pBus->ReadBytes(probe42, 1) != S_OK && pBus->ReadBytes(probe4B, 1) == S_OK) {
            if (CUsbBoxTuner* box = dynamic_cast<CUsbBoxTuner*>(pTuner)) box->m_byDemodAddr = 0x4B;
            if (CFQ1216ME_5* me5 = dynamic_cast<CFQ1216ME_5*>(pTuner)) me5->m_byDemodAddr = 0x4B;
        }
    }
    return pTuner;
}
