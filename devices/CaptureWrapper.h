// CCaptureWrapper: the base of every wrapper of a capture device's video
// capture filter. Besides the filter it owns the card's hardware access (the
// bus), the tuner, the remote-key poller and the driver-event thread, and
// offers typed operations: video standard, proc amp, capture format, tuner,
// audio input, remote key, signal lock and raw device access. Card classes
// set their data in their constructors and override single operations.
#pragma once

#include <string>
#include <vector>

#include "FilterWrapper.h"

#include "BusAccess.h"
#include "RemoteKeyThread.h"
#include "TunerBase.h"
#include "TunerOwner.h"
#include "WorkerThread.h"
#include "VideoPropertyRange.h"

// Format of a capture or preview pin: a format id, then the fields of a
// VIDEOINFOHEADER from the source rectangle on.
struct CaptureFormatInfo {
    int nFormatId;  // 0 RGB555, 1 RGB24, 2 YUY2, 3 YVU9, 4 YV12, 6 UYVY, 7 CXF1, 8 CXF2; -1 other (get only)
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    LONGLONG llAvgTimePerFrame;  // 100 ns units
    BITMAPINFOHEADER bmiHeader;
};

#define KAV_REMOTE_MUTEX_NAME "Mutex_Remote_Control"

// Maker letter of a tuner model id ('N' for ids without a maker).
int TunerVendorOfModel(int nModel);

class CCaptureWrapper : public CFilterWrapper,
                        public CTunerOwner,
                        public CRemoteKeySource,
                        public CNotificationSource {
public:
    ~CCaptureWrapper() override;

    // --- virtual operations (card classes override single ones)
    CPinWrapper* FindPinByName(const char* pszName) override;
    BOOL Init() override;
    virtual HRESULT GetVideoStandards(long* pCurrent, long* pAvailable);
    virtual HRESULT SetVideoStandard(long standard);
    virtual BOOL SetFmFrequency(float fKHz);
    virtual BOOL SetTunerMode(int nMode);
    virtual HRESULT SetAudioInput(int nInput, BOOL bEnable);
    BOOL ReadRemoteKey(BYTE* pKey) override;
    virtual HRESULT WriteDeviceBlock(BYTE* pData, int nCount);
    // Writes every byte; *pCount becomes the number written. S_OK only when
    // all were written, else the first failure's result.
    virtual HRESULT WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs);
    // Reads every byte (a failed one keeps its slot's content); *pCount
    // becomes the number read. S_OK only when all were read, else the first
    // failure's result.
    virtual HRESULT ReadEepromBytes(BYTE* pData, int nOffset, int* pCount);
    virtual HRESULT OpenHardwareAccess();
    virtual void ReleaseHardware();
    virtual BOOL CreateTunerForModel();
    virtual void ApplyEepromDefaults();
    virtual BYTE ReadEepromByte7();
    BOOL ProbeTunerAddress(CTunerBase* pTuner) override;
    virtual BOOL SetTunerModel(int nModel);
    virtual BOOL ProbeI2cAddress(BYTE address);
    virtual HRESULT ReadTunerInfoFromEeprom(int* pVendor, int* pModel);
    virtual CTunerBase* CreateTuner(int nModel);
    virtual BOOL GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs);
    virtual BOOL WaitGpioStrobe(DWORD* pValue);
    // Operations of the IO-board family (FALSE in the base).
    virtual BOOL IoWriteWord(WORD word);
    virtual BOOL IoReadWord(WORD* pWord);
    virtual BOOL IoProbe(BOOL bAlternate);
    virtual BOOL SetNotifyOption(DWORD value);
    virtual BOOL SetEventCallback(NotifyCallback pCallback);
    virtual BOOL StartEventNotify(DWORD value);
    virtual BOOL ReleaseEventThread();
    virtual HRESULT IsSignalLocked(long* pLocked);
    virtual HRESULT SelectAudioGpio(int nInput, BOOL bEnable);
    virtual BOOL ReadDeviceDigits(char* pszText, DWORD* pCount);
    virtual BOOL GetDriverVersion(DWORD* pVersion);

    // --- operations of the engine
    HRESULT SetVideoProcAmp(long property, long value);
    HRESULT GetVideoProcAmp(long property, VIDEOPROPERTYRANGE* pRange);
    // nPin 1: the capture pin; any other value: the preview pin.
    HRESULT GetCaptureFormat(CaptureFormatInfo* pInfo, int nPin);
    HRESULT SetCaptureFormat(CaptureFormatInfo info, int nPin);
    BOOL StartRemoteKeyThread();
    void StopRemoteKeyThread();
    const std::vector<long>* GetTunerStandardList();
    void GetTunerModelName(std::string* pName);
    void SetTunerStandard(long standard);
    BOOL SetTvFrequency(float fKHz);
    HRESULT GetTvTunerInterface(IAMTVTuner** ppTuner);
    BOOL ScanI2cBus(std::vector<BYTE>* pAddresses);
    void FindCaptureAndPreviewPins();
    // The window that receives WM_REMOTE_KEY (and the tuner's notices).
    void SetNotifyWindow(HWND hWnd);

    // --- what subsystem 1 takes from the wrapper
    HRESULT IsSignalLocked(DWORD* pLocked) override;
    long GetHardwareType() override { return m_nHardwareType; }
    CBusAccess* GetBus() override { return m_pBus; }
    BOOL ProbeTuner(CTunerBase* pTuner) override;
    HWND GetNotifyWindow() override;
    long GetRemotePeriod() override { return m_nRemotePeriod; }
    BOOL HasBus() override { return m_pBus != NULL; }
    HANDLE GetNotificationEvent() override { return m_hEvent; }
    NotifyCallback GetNotificationCallback() override { return m_pEventCallback; }

    CTunerBase* GetTuner() const { return m_pTuner; }

    // --- fields
    CRemoteKeyThread* m_pRemoteKeyThread;  // owned
    CBusAccess* m_pBus;                    // owned
    CTunerBase* m_pTuner;                  // owned
    int m_nHardwareType;  // 0 none, 1 KS IOCTL, 2 property bus, card classes their own
    int m_nTunerVendor;   // maker letter ('N' none or unknown)
    int m_nTunerModel;
    CPinWrapper* m_pCapturePin;
    CPinWrapper* m_pPreviewPin;
    IBaseFilter* m_pCompanionFilter;  // one reference
    std::string m_strCompanionName;
    BYTE m_byEepromVendorOffset;
    BYTE m_byEepromModelOffset;
    BYTE m_byEepromAddress;
    int m_nRemotePeriod;  // ms
    NotifyCallback m_pEventCallback;
    CEventWaitThread* m_pEventThread;  // owned
    HANDLE m_hEvent;
    HWND m_hNotifyWnd;

protected:
    // The root constructor, then the capture defaults; card classes then run
    // their Configure and Init.
    CCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);

    void SetCaptureDefaults();
    // Stops and deletes the remote-key poller and the event-wait thread; a
    // family class calls it from its destructor, while its own overrides
    // are still the ones the threads reach.
    void StopWorkerThreads();
    // Step 1 of Init: no bus, tuner, pins, poller or event members.
    void ClearHardwareMembers();
    // Steps 4 and 5 of Init, run under the remote-control mutex.
    BOOL OpenAndSetUpHardware();
    // The pin's stream configuration (capture or preview pin of the filter).
    HRESULT FindStreamConfig(int nPin, IAMStreamConfig** ppConfig);
    // The pin's current media type (free it with FreeCaptureMediaType).
    HRESULT GetCurrentMediaType(int nPin, AM_MEDIA_TYPE** ppType);
    // Base form of the two-bit GPIO audio switch, written with dwMask.
    HRESULT SwitchAudioGpio(int nInput, BOOL bEnable, DWORD dwMask);
    // Waits (at most 500 ms) until the line dwBit was seen low and then
    // high; *pValue keeps the last value read while it was low.
    BOOL WaitStrobeLine(DWORD dwBit, DWORD* pValue);
};

void FreeCaptureMediaType(AM_MEDIA_TYPE* pType);
// The video decoder's standards (IAMAnalogVideoDecoder of the filter): the
// available set first when asked (its failure is returned at once), then the
// current one. E_FAIL without a filter.
HRESULT GetDecoderStandards(IBaseFilter* pFilter, long* pCurrent, long* pAvailable);
HRESULT SetDecoderStandard(IBaseFilter* pFilter, long standard);
// Resumes a newly made worker thread; deletes it and gives NULL when it
// could not be made or has no thread.
template <class T>
T* ResumeNewThread(T* pThread) {
    if (pThread && !pThread->GetThreadHandle()) {
        delete pThread;
        pThread = NULL;
    }
    if (pThread) pThread->Resume();
    return pThread;
}
// The key shown on GPIO bits 0-8 (bit 8 set: none).
BOOL KeyOfGpioLines(DWORD value, BYTE* pKey);
// Format id of a video subtype (-1 when none), and the subtype of an id
// (YUY2 for ids without one).
int CaptureFormatIdOfSubtype(const GUID& subtype);
GUID CaptureSubtypeOfFormatId(int nFormatId);
