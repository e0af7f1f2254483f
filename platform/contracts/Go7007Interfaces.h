// Private interfaces of the GO7007 capture filter ("WIS GO7007SB A/V
// Capture"): I2C transfers to the devices behind the chip (tuner, EEPROM,
// remote-control receiver) and the device information block with the
// encoder capabilities its profiles are checked against.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <stdint.h>

// {6420803D-D8BA-43D2-BD4A-109BA16C2E32}
static const GUID IID_IGo7007I2c = {0x6420803d, 0xd8ba, 0x43d2, {0xbd, 0x4a, 0x10, 0x9b, 0xa1, 0x6c, 0x2e, 0x32}};
// {55F1E004-76CD-412E-9413-68AF75304D73}
static const GUID IID_IGo7007Info = {0x55f1e004, 0x76cd, 0x412e, {0x94, 0x13, 0x68, 0xaf, 0x75, 0x30, 0x4d, 0x73}};

// Flag word the driver expects as the last argument of every I2C call.
#define GO7007_I2C_FLAGS 0x8000

// Method table: the 5th, 6th, 7th and 13th methods after IUnknown's three
// (slots 7, 8, 9 and 15) are the ones the program calls.
struct IGo7007I2c : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    // Slot 7: one register byte; width is the sub-address width in bits (8 or 16).
    virtual HRESULT STDMETHODCALLTYPE WriteRegister(DWORD address, DWORD width, DWORD subAddress, DWORD value,
                                                    DWORD flags) = 0;
    // Slot 8: one register byte into *pValue.
    virtual HRESULT STDMETHODCALLTYPE ReadRegister(DWORD address, DWORD width, DWORD subAddress, BYTE* pValue,
                                                   DWORD flags) = 0;
    // Slot 9: count bytes to the device, without a sub-address.
    virtual HRESULT STDMETHODCALLTYPE WriteBlock(DWORD address, DWORD width, DWORD subAddress, DWORD count,
                                                 const BYTE* pData, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;
    // Slot 15: the header bytes ({device address, sub-address}) then the value bytes.
    virtual HRESULT STDMETHODCALLTYPE WriteAfterHeader(DWORD headerLength, const BYTE* pHeader, DWORD valueLength,
                                                       const BYTE* pValue, DWORD flags) = 0;
};

// Method table: the 4th method after IUnknown's three (slot 6) fills the
// device information block (KAV_GO7007_INFO_SIZE bytes, below).
struct IGo7007Info : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceInfo(BYTE* pInfo) = 0;  // slot 6
};

// The device information block: its size, where its capability tables lie,
// and their records.
#define KAV_GO7007_INFO_SIZE 43948
#define KAV_PROFILE_NAME_SIZE 64
#define KAV_PROFILE_DESC_SIZE 256

// Offsets in the device information block.
enum {
    GO_INFO_STREAM_COUNT = 5764,
    GO_INFO_STREAMS = 5768,
    GO_INFO_RESOLUTION_COUNT = 16448,
    GO_INFO_RESOLUTIONS = 16452,
    GO_INFO_FRAMERATE_COUNT = 27492,
    GO_INFO_FRAMERATES = 27496,
    GO_INFO_REFERENCE_COUNT = 37936,
    GO_INFO_REFERENCES = 37940,
};

// Kinds of settings in reference records.
enum { PROFILE_STREAM = 1, PROFILE_RESOLUTION = 2, PROFILE_BITRATE = 3, PROFILE_FRAMERATE = 4 };

// Standards stored for "NTSC" and "PAL".
#define PROFILE_STANDARD_NTSC 0x807
#define PROFILE_STANDARD_PAL 0x7F0

#pragma pack(push, 1)
struct StreamSetting {  // also the layout of a stream capability
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nCompressMode;
    int32_t nSequence;
    int32_t nGopMode;
    int32_t nGopSize;
    uint8_t byMpeg4Mode, byDvdCompliant, byDeinterlaceMode, bySearchRange, byGopHeadEnable, bySeqHeadEnable,
        byAspectRatio, byReserved;
    uint32_t dwReserved2;
};
struct FrameRateSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nTvStandard;
    int32_t nFrameRate;
    int32_t nDropFrame;
    int32_t nIvtcEnable;
    uint32_t dwReserved2;
};
struct ResolutionSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nTvStandard;
    int32_t nWidth;
    int32_t nHeight;
    uint8_t byHSubWindow, byVSubWindow, byReserved[2];
    int32_t nHSubOffset;
    int32_t nVSubOffset;
    uint8_t byHScaleEnb, byVScaleEnb, bySubSample, byReserved2;
    int32_t nMaxBitrate;
    int32_t nMinBitrate;
    uint32_t dwReserved2;
};
struct BitrateSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    int32_t nTargetBitrate, nPeakBitrate, nVbvBuffer, nConvergeSpeed, nLambda, nQ, nIQ, nPQ, nBQ;
    uint32_t dwQuantiser;  // QMin 0-6, Duplicate 7, QMax 8-14, MBBrc 15, WindowSize from 16
};
struct ProfileReference {
    int32_t nOwnerKind, nOwnerIndex, nTargetKind, nTargetIndex, nEnd;
};
#pragma pack(pop)

static_assert(sizeof(StreamSetting) == 356, "stream capability record");
static_assert(sizeof(FrameRateSetting) == 348, "frame-rate capability record");
static_assert(sizeof(ResolutionSetting) == 368, "resolution capability record");
static_assert(sizeof(ProfileReference) == 20, "reference record");
