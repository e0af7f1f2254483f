// Xceive XC2028/XC3028 silicon tuners (models 90, 91, 136, 137). The chip runs
// firmware that depends on the video standard: setting a standard resets it
// and streams a base and a standard image into it; tuning writes a 16-bit
// frequency word (15.625-kHz steps).
#pragma once

#include <vector>

#include "TunerBase.h"

// Firmware streams: records headed by a big-endian word W: 0xFFFF end,
// 0x0000 reset, 0x8000.. wait (W & 0x7FFF) ms, otherwise W data bytes whose
// first is the register byte of every I2C write of the record.
enum XcFirmwareId {
    XcFirmwareBase, XcFirmwareBaseM,
    XcStdBG, XcStdDK, XcStdI, XcStdL, XcStdM,
    XcStdBG2, XcStdDK2, XcStdL2, XcStdM2,
};
const std::vector<BYTE>& XcFirmware(XcFirmwareId id);

enum XcLoader {
    kXcLoaderA,  // {0xC2, register, up to 63 bytes}, 10 ms after each chunk
    kXcLoaderB,  // {register, up to 63 bytes}, no address byte, no pause
    kXcLoaderC,  // {0xC2, register, up to 7 bytes}, 20 ms after each chunk
};

class CXCEIVE2028 : public CTunerBase {
public:
    explicit CXCEIVE2028(CBusAccess* pBus);
    ~CXCEIVE2028() override { StopChannelSearch(); }

    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL WaitSignalLock(DWORD* pLocked) override;

    static unsigned short FrequencyWord(float fKHz);

    // Streams one firmware image with a loader; FALSE on a failed write or
    // reset, or for a stream without either.
    BOOL LoadStream(const BYTE* pStream, size_t size, XcLoader loader);

protected:
    long HardwareType();
    BOOL ResetChip(DWORD sleepMs = 200);
    BOOL PrefixedTune(float fKHz, BOOL bGpioPulse);
    BOOL ShortTune(float fKHz);
    BOOL SixByteTune(float fKHz);
    BOOL BridgeStatus(DWORD* pLevel);
    BOOL PrefixedStatus(DWORD* pLevel);
    BOOL ShortStatus(DWORD* pLevel);
    BOOL LoadFirstFamily(long standard, XcLoader loader);
    BOOL LoadSecondFamily(long standard, XcLoader loader, DWORD resetSleepMs);

    DWORD m_dwResetSleepMs;
};

class CXCEIVE3028 : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028(CBusAccess* pBus);
    ~CXCEIVE3028() override { StopChannelSearch(); }
};

class CXCEIVE3028AF : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028AF(CBusAccess* pBus);
    ~CXCEIVE3028AF() override { StopChannelSearch(); }
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL WaitSignalLock(DWORD* pLocked) override;
};

class CXCEIVE3028SIF : public CXCEIVE2028 {
public:
    explicit CXCEIVE3028SIF(CBusAccess* pBus);
    ~CXCEIVE3028SIF() override { StopChannelSearch(); }
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;
    BOOL WaitSignalLock(DWORD* pLocked) override;
};
