// The GO7007 USB capture device: its capture wrapper (the bus over the
// filter's I2C interface, the device information block and the encoder
// profiles of "video_profiles.txt", the EEPROM behind the chip) and the
// "Fennick A/V Capture" card classes built on it.
#pragma once

#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "CardClassDefinitions.h"
#include "Go7007Bus.h"
#include "VideoProfiles.h"

#define KAV_GO7007_COMPANION_NAME "WIS GO7007SB A/V Capture"

class CGo7007CaptureWrapper : public CCaptureWrapper {
public:
    ~CGo7007CaptureWrapper() override;

    void Configure() override;
    BOOL Init() override;
    // The GO7007 bus on the filter (hardware type 18); FALSE when it cannot
    // be made or attached.
    virtual BOOL CreateGo7007Bus();
    // The tuner's standard first when it asks for it, then the frequency.
    virtual BOOL SetTvFrequency(float fKHz);
    BOOL ReadRemoteKey(BYTE* pKey) override;
    HRESULT ReadTunerInfoFromEeprom(int* pVendor, int* pModel) override;
    BOOL CreateTunerForModel() override;
    // EEPROM at 0xA0, one byte every 50 ms; S_OK only when every byte was
    // read (written), else the first failure's result; *pCount counts the
    // bytes done.
    HRESULT ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) override;
    HRESULT WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) override;
    // The block goes into the EEPROM from sub-address 0, one byte every
    // 50 ms: E_INVALIDARG for null data, E_FAIL unless 2 <= count <= 256.
    HRESULT WriteDeviceBlock(BYTE* pData, int nCount) override;
    HRESULT IsSignalLocked(long* pLocked) override;
    BOOL SetTunerMode(int) override { return 0; }
    HRESULT SetAudioInput(int, BOOL) override { return 0; }
    BOOL IoWriteWord(WORD) override { return 0; }
    BOOL IoReadWord(WORD*) override { return 0; }
    BOOL IoProbe(BOOL) override { return 0; }
    BOOL SetNotifyOption(DWORD) override { return 0; }
    BOOL SetEventCallback(NotifyCallback) override { return 0; }
    BOOL StartEventNotify(DWORD) override { return 0; }

    CGo7007Bus* Go7007Bus() const { return static_cast<CGo7007Bus*>(m_pBus); }
    const BYTE* DeviceInfo() const { return m_pDeviceInfo; }
    const VideoProfileTables* ProfileTables() const { return m_pProfiles; }

    enum : BYTE { kEepromAddress = 0xA0, kVendorOffset = 17, kModelOffset = 16, kRemoteAddress = 0xBB };
    enum { kDefaultModel = 72, kEepromByteDelayMs = 50 };

    IGo7007Info* m_pInfo;               // one reference; null until Init
    BYTE* m_pDeviceInfo;                // KAV_GO7007_INFO_SIZE bytes
    VideoProfileTables* m_pProfiles;    // the profile reader's tables

protected:
    CGo7007CaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CGo7007CaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);

private:
    void ClearGo7007Fields();
    BOOL ReadDeviceAndProfiles();
};

// "Fennick A/V Capture": the GO7007 device as it is sold.
class CFennickAvCaptureWrapper : public CGo7007CaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CFennickAvCaptureWrapper);
    ~CFennickAvCaptureWrapper() override;
};

// "Fennick CrossBar": audio sources 1 and 2 share one input.
class CFennickCrossBarWrapper : public CRoutableCrossbarWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CFennickCrossBarWrapper);
};
