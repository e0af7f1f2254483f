/*
 * Tunes the Xceive chips, reads their lock state and loads their firmware, all through m_pBus.
 * CXCEIVE2028 asks HardwareType on these calls and picks among several transfer forms, while
 * CXCEIVE3028AF and CXCEIVE3028SIF override the same four calls with fixed choices. The forms
 * differ in whether the 0xC2 address byte leads the buffer, in length and in the line pulsed
 * between writes. Tuning takes two writes, a prepare and then the frequency word; firmware goes
 * through LoadStream, base image first.
 */
#include "TunerXceive.h"

namespace {

// Each entry has a case in both FirstFamilyStreams and SecondFamilyStreams. A standard added here
// needs one in both: without it LoadFirstFamily fails, while LoadSecondFamily returns TRUE with
// nothing loaded.
const long kXcStandards[] = {kStdPAL_B,   kStdPAL_D,   kStdPAL_H,   kStdPAL_I,   kStdPAL_M,    kStdPAL_N,
                             kStdPAL_60,  kStdSECAM_B, kStdSECAM_D, kStdSECAM_G, kStdSECAM_H,  kStdSECAM_K,
                             kStdSECAM_K1, kStdSECAM_L, kStdSECAM_L1, kStdNTSC_M, kStdNTSC_M_J, kStdNTSC_433};

// Base and std stay unset when this returns false, so the result must be tested before they are
// used.
bool FirstFamilyStreams(long standard, XcFirmwareId& base, XcFirmwareId& std) {
    switch (standard) {
    case kStdNTSC_M: case kStdNTSC_M_J: case kStdNTSC_433: case kStdPAL_H: case kStdPAL_M: case kStdPAL_N: case kStdPAL_60:
        base = XcFirmwareBaseM; std = XcStdM; return true;
    case kStdPAL_B: case kStdPAL_G: base = XcFirmwareBase; std = XcStdBG; return true;
    case kStdPAL_D: base = XcFirmwareBase; std = XcStdDK; return true;
    case kStdPAL_I: base = XcFirmwareBase; std = XcStdI; return true;
    case kStdSECAM_B: case kStdSECAM_G: base = XcFirmwareBase; std = XcStdL; return true;
    case kStdSECAM_D: case kStdSECAM_H: case kStdSECAM_K: case kStdSECAM_K1: base = XcFirmwareBase; std = XcStdDK; return true;
    case kStdSECAM_L: case kStdSECAM_L1: base = XcFirmwareBase; std = XcStdL; return true;
    default: return false;
    }
}

bool SecondFamilyStreams(long standard, XcFirmwareId& base, XcFirmwareId& std) {
    switch (standard) {
    case kStdNTSC_M: case kStdNTSC_M_J: case kStdNTSC_433: case kStdPAL_H: case kStdPAL_M: case kStdPAL_N: case kStdPAL_60:
        base = XcFirmwareBaseM; std = XcStdM2; return true;
    case kStdPAL_B: case kStdPAL_G: case kStdPAL_D: case kStdPAL_I: case kStdSECAM_B: case kStdSECAM_G:
        base = XcFirmwareBase; std = XcStdBG2; return true;
    case kStdSECAM_D: case kStdSECAM_H: case kStdSECAM_K: case kStdSECAM_K1: base = XcFirmwareBase; std = XcStdDK2; return true;
    case kStdSECAM_L: case kStdSECAM_L1: base = XcFirmwareBase; std = XcStdL2; return true;
    default: return false;
    }
}

}  // namespace

CXCEIVE2028::CXCEIVE2028(CBusAccess* pBus) : CTunerBase(pBus), m_dwResetSleepMs(200) {
    m_nModelId = 91;
    m_nVendorLetter = 'E';
    m_nTvMin = 42750;
    m_nBandSplitLow = 147250;
    m_nBandSplitHigh = 425250;
    m_nTvMax = 863250;
    m_bHasFm = FALSE;
    m_nIf = 0;
    m_byBandLow = m_byBandMid = m_byBandHigh = 0;
    m_byControl = 0;
    m_byLockMask = 0;
    m_byReadAddr = 0xC3;
    m_byWriteAddr = 0xC2;
    m_nLevelUpLarge = 4;
    m_nLevelUpSmall = 2;
    m_nLevelInTune = 1;
    m_nLevelDownSmall = 1;
    m_nLevelDownLarge = 0;
    m_bReapplyStandard = FALSE;
    m_vecStandards.assign(kXcStandards, kXcStandards + sizeof(kXcStandards) / sizeof(kXcStandards[0]));
}

CXCEIVE3028::CXCEIVE3028(CBusAccess* pBus) : CXCEIVE2028(pBus) { m_nModelId = 90; }
CXCEIVE3028AF::CXCEIVE3028AF(CBusAccess* pBus) : CXCEIVE2028(pBus) { m_nModelId = 136; }
CXCEIVE3028SIF::CXCEIVE3028SIF(CBusAccess* pBus) : CXCEIVE2028(pBus) {
    m_nModelId = 137;
    // Replaces the 200 ms set by the base constructor. Reset records inside a stream use this
    // field, while SetVideoStandard passes a separate 20 for the first reset, so the two belong
    // together.
    m_dwResetSleepMs = 20;
}

// The fraction is cut off: 100010 kHz gives 6400.64, so 6400 or 0x1900, sent as 0x19, 0x00. Zero
// and negative input give 0. From about 1024000 kHz up the result no longer fits 16 bits and
// wraps.
unsigned short CXCEIVE2028::FrequencyWord(float fKHz) {
    double n = (double)fKHz * 0.064;  // 15.625-kHz steps
    return (unsigned short)(n > 0 ? (unsigned long)n : 0);
}

// Without an owner this is 0, the same as hardware type 0, so the unprefixed transfers and loader
// B are used.
long CXCEIVE2028::HardwareType() { return m_pOwner ? m_pOwner->GetHardwareType() : 0; }

// ---- tuning -------------------------------------------------------------------

// Every transfer counts only when the bus returned S_OK: the transports report
// some failures with positive codes.
BOOL CXCEIVE2028::PrefixedTune(float fKHz, BOOL bGpioPulse) {
    if (!m_pBus) return FALSE;
    BYTE prepare[5] = {0xC2, 0x00, 0x02, 0x00, 0x00};
    if (m_pBus->WriteBytes(prepare, 5) != S_OK) return FALSE;
    if (bGpioPulse) {
        Sleep(10);
        // On CUsbVendorBusA and CUsbVendorBusC the second argument picks the pin, so pin 0 goes
        // high for 10 ms and then low; CUsbBridgeBus writes the first argument as its GPIO byte.
        m_pBus->GpioWrite(1, 0);
        Sleep(10);
        m_pBus->GpioWrite(0, 0);
    }
    Sleep(20);
    unsigned short n = FrequencyWord(fKHz);
    BYTE tune[5] = {0xC2, 0x00, 0x00, BYTE(n >> 8), BYTE(n)};
    HRESULT hr = m_pBus->WriteBytes(tune, 5);
    Sleep(10);
    return hr == S_OK;
}

BOOL CXCEIVE2028::ShortTune(float fKHz) {
    if (!m_pBus) return FALSE;
    BYTE prepare[4] = {0x00, 0x02, 0x00, 0x00};
    if (m_pBus->WriteBytes(prepare, 4) != S_OK) return FALSE;
    Sleep(20);
    unsigned short n = FrequencyWord(fKHz);
    BYTE tune[4] = {0x00, 0x00, BYTE(n >> 8), BYTE(n)};
    HRESULT hr = m_pBus->WriteBytes(tune, 4);
    Sleep(10);
    return hr == S_OK;
}

BOOL CXCEIVE2028::SixByteTune(float fKHz) {
    if (!m_pBus) return FALSE;
    BYTE prepare[6] = {0xC2, 0x00, 0x02, 0x00, 0x00, 0x00};
    if (m_pBus->WriteBytes(prepare, 6) != S_OK) return FALSE;
    Sleep(10);
    m_pBus->SetAuxResetLine(TRUE);
    Sleep(200);
    m_pBus->SetAuxResetLine(FALSE);
    Sleep(10);
    unsigned short n = FrequencyWord(fKHz);
    BYTE tune[6] = {0xC2, 0x00, 0x00, BYTE(n >> 8), BYTE(n), 0x00};
    HRESULT hr = m_pBus->WriteBytes(tune, 6);
    Sleep(10);
    return hr == S_OK;
}

BOOL CXCEIVE2028::SetTvFrequency(float fKHz) {
    long type = HardwareType();
    if (type == 0) return ShortTune(fKHz);
    return PrefixedTune(fKHz, type != 13);
}

// ---- status ---------------------------------------------------------------------

BOOL CXCEIVE2028::BridgeStatus(DWORD* pLevel) {
    if (!m_pBus) return FALSE;
    BYTE value = 0;
    // Bit 0 of this register is active low: 0 is reported as level 1. *pLevel is left alone when
    // the read fails.
    HRESULT hr = m_pBus->ReadBridgeRegister(0x3A, &value);
    if (hr != S_OK) return FALSE;
    *pLevel = (value & 1) ? 0 : 1;
    return TRUE;
}

BOOL CXCEIVE2028::PrefixedStatus(DWORD* pLevel) {
    if (!m_pBus) return FALSE;
    BYTE select[3] = {0xC2, 0x00, 0x02};
    if (m_pBus->WriteBytes(select, 3) != S_OK) return FALSE;
    Sleep(50);
    // buffer[0] carries the address in and is overwritten by the reply, so buffer[1] is the
    // reply's second byte, the low half of the lock word. CUsbVendorBusB returns two bytes for
    // this count of 4, which still covers it.
    BYTE buffer[4] = {0xC2, 0x00, 0x00, 0x00};
    HRESULT hr = m_pBus->ReadBytes(buffer, 4);
    *pLevel = (hr == S_OK && buffer[1] == 1) ? 1 : 0;
    return hr == S_OK;
}

// The lock register is a big-endian word; 1 means locked. Both bytes come
// from the two-byte read.
BOOL CXCEIVE2028::ShortStatus(DWORD* pLevel) {
    // 2 stands for no reading and survives a failed write or read. PrefixedStatus returns TRUE
    // once its read works; this returns TRUE only for a lock, and a word such as 0x0101 counts as
    // unlocked.
    DWORD level = 2;
    if (m_pBus) {
        BYTE select[2] = {0x00, 0x02};
        if (m_pBus->WriteBytes(select, 2) == S_OK) {
            Sleep(50);
            BYTE buffer[2] = {0x00, 0x00};
            if (m_pBus->ReadBytes(buffer, 2) == S_OK) level = (DWORD)((buffer[0] << 8) | buffer[1]);
        }
    }
    *pLevel = level;
    return level == 1;
}

BOOL CXCEIVE2028::ReadTvStatus(DWORD* pLevel) {
    long type = HardwareType();
    if (type == 12 || type == 14) return BridgeStatus(pLevel);
    if (type == 0) return ShortStatus(pLevel);
    return PrefixedStatus(pLevel);
}

// Types 0 and 13 leave the wait to the base class. The others take a single bridge reading, so
// TRUE means the register was read and *pLocked holds the answer.
BOOL CXCEIVE2028::WaitSignalLock(DWORD* pLocked) {
    long type = HardwareType();
    if (type == 0 || type == 13) return CTunerBase::WaitSignalLock(pLocked);
    DWORD level = 0;
    if (!BridgeStatus(&level)) return FALSE;
    *pLocked = level == 1 ? 1 : 0;
    return TRUE;
}

// ---- firmware -------------------------------------------------------------------

BOOL CXCEIVE2028::ResetChip(DWORD sleepMs) {
    if (!m_pBus) return FALSE;
    // The line is held at FALSE for sleepMs and then released; the bus decides which pin and
    // polarity that means, and CUsbVendorBusA inverts it.
    m_pBus->SetResetLine(FALSE);
    Sleep(sleepMs);
    return m_pBus->SetResetLine(TRUE) == S_OK;
}

// With loader A a record of 631 data bytes has the header 632 and goes out as ten writes of 63 and
// one of 1; loader C needs 91 writes and 1820 ms in pauses alone. A failure returns at once and
// leaves the chip partly loaded.
BOOL CXCEIVE2028::LoadStream(const BYTE* pStream, size_t size, XcLoader loader) {
    if (!m_pBus || !pStream) return FALSE;
    const size_t chunkMax = loader == kXcLoaderC ? 7 : 63;
    BOOL result = FALSE;
    size_t pos = 0;
    for (;;) {
        if (pos + 2 > size) return FALSE;  // a stream must end with its end record
        unsigned w = (unsigned)pStream[pos] << 8 | pStream[pos + 1];
        pos += 2;
        // Must come before the bit 15 test, which would take 0xFFFF for a wait of 32767 ms.
        if (w == 0xFFFF) break;
        if (w == 0x0000) {
            result = ResetChip(m_dwResetSleepMs);
            if (!result) return FALSE;
        } else if (w & 0x8000) {
            Sleep(w & 0x7FFF);
        } else {
            if (pos + w > size) return FALSE;  // record runs past the image
            const BYTE reg = pStream[pos];
            const BYTE* data = pStream + pos + 1;
            // w is at least 1 here because 0 was taken as a reset, so this cannot underflow. A
            // record holding just its register byte sends nothing.
            size_t left = w - 1;
            while (left > 0) {
                size_t n = left < chunkMax ? left : chunkMax;
                BYTE buffer[2 + 63];
                int count = 0;
                if (loader != kXcLoaderB) buffer[count++] = 0xC2;
                buffer[count++] = reg;
                for (size_t i = 0; i < n; ++i) buffer[count++] = data[i];
                HRESULT hr = m_pBus->WriteBytes(buffer, count);
                if (hr != S_OK) return FALSE;
                result = TRUE;
                if (loader == kXcLoaderA) Sleep(10);
                else if (loader == kXcLoaderC) Sleep(20);
                data += n;
                left -= n;
            }
            pos += w;
        }
    }
    return result;
}

BOOL CXCEIVE2028::LoadFirstFamily(long standard, XcLoader loader) {
    // The reset comes before the lookup, so an unknown standard returns FALSE with the chip
    // already reset.
    ResetChip(m_dwResetSleepMs);
    XcFirmwareId base, std;
    if (!FirstFamilyStreams(standard, base, std)) return FALSE;
    const std::vector<BYTE>& b = XcFirmware(base);
    BOOL ok = LoadStream(b.data(), b.size(), loader);
    Sleep(100);
    const std::vector<BYTE>& s = XcFirmware(std);
    BOOL ok2 = LoadStream(s.data(), s.size(), loader);
    return ok && ok2;
}

BOOL CXCEIVE2028::LoadSecondFamily(long standard, XcLoader loader, DWORD resetSleepMs) {
    XcFirmwareId base, std;
    // A standard without images is reported as success and leaves the chip untouched, unlike in
    // LoadFirstFamily.
    if (!SecondFamilyStreams(standard, base, std)) return TRUE;
    BOOL ok = ResetChip(resetSleepMs);
    const std::vector<BYTE>& b = XcFirmware(base);
    BOOL ok2 = LoadStream(b.data(), b.size(), loader);
    const std::vector<BYTE>& s = XcFirmware(std);
    BOOL ok3 = LoadStream(s.data(), s.size(), loader);
    return ok && ok2 && ok3;
}

BOOL CXCEIVE2028::SetVideoStandard(long standard) {
    long type = HardwareType();
    if (type == 0) return LoadSecondFamily(standard, kXcLoaderB, m_dwResetSleepMs);
    if (type == 13) return LoadSecondFamily(standard, kXcLoaderA, m_dwResetSleepMs);
    return LoadFirstFamily(standard, kXcLoaderA);
}

// ---- fixed models ---------------------------------------------------------------

BOOL CXCEIVE3028AF::SetTvFrequency(float f) { return PrefixedTune(f, TRUE); }
BOOL CXCEIVE3028AF::ReadTvStatus(DWORD* p) { return BridgeStatus(p); }
BOOL CXCEIVE3028AF::SetVideoStandard(long s) { return LoadFirstFamily(s, kXcLoaderA); }
BOOL CXCEIVE3028AF::WaitSignalLock(DWORD* p) {
    DWORD level = 0;
    if (!BridgeStatus(&level)) return FALSE;
    *p = level == 1 ? 1 : 0;
    return TRUE;
}

BOOL CXCEIVE3028SIF::SetTvFrequency(float f) { return SixByteTune(f); }
BOOL CXCEIVE3028SIF::ReadTvStatus(DWORD* p) { return PrefixedStatus(p); }
// Loader C keeps its writes to at most 9 bytes, within the 3 to 12 that CUsbVendorBusA accepts.
BOOL CXCEIVE3028SIF::SetVideoStandard(long s) { return LoadSecondFamily(s, kXcLoaderC, 20); }
BOOL CXCEIVE3028SIF::WaitSignalLock(DWORD* p) { return CTunerBase::WaitSignalLock(p); }
