// Stand-in for the DV camcorder on IEEE 1394, "Microsoft DV Camera and VCR" in
// the video input category: one output pin "DV A/V Out" delivering DV frames
// (MEDIATYPE_Interleaved, dvsd) in real time while the graph runs, and the
// external-device interfaces: IAMExtDevice (device type), IAMExtTransport
// (tape transport modes and rate) and IAMTimecodeReader (tape time code,
// moving with the transport).
//
// Test settings, read when the filter is made:
//   KAV_DVCAM_DEVICE_TYPE  answer to ED_DEVCAP_DEVICE_TYPE (default ED_DEVTYPE_VCR)
//   KAV_DVCAM_TIMECODE     tape position "hh:mm:ss:ff" (default 00:00:00:00)
//   KAV_DVCAM_SYSTEM       "ntsc" for 525-line frames (default 625-line PAL)
//   KAV_DVCAM_FILE         a raw DV file whose frames are looped (default: made-up frames)
//   KAV_DVCAM_UNPLUG_EVENT name of a manual-reset event a test sets while the
//                          camcorder is "unplugged": a running camera then
//                          delivers nothing and tells its graph EC_DEVICE_LOST
//                          (second parameter 0); reset, it tells EC_DEVICE_LOST
//                          with 1 (back) and delivers again. While it is set
//                          no camera is made (the device is gone); the
//                          device-change broadcast is the test's part.
//   KAV_DVCAM_CAMERA_EVENT name of a manual-reset event: while it is set the
//                          camcorder is switched to camera mode (the device
//                          type answers c_lCameraDeviceType), reset it is
//                          back to the type above.
//   KAV_DVCAM_ABORT_EVENT  name of an auto-reset event: once set, a running
//                          camera tells its graph EC_ERRORABORT (E_FAIL) and
//                          ends its stream; the next run delivers again.
#pragma once

#include <vector>

#include "LiveFrameClock.h"
#include "contracts/DvInterfaces.h"
#include "Streams.h"

// {3C1F7E52-84A6-4D19-B0E3-6A2D9F41C701}
static const GUID CLSID_KavDvCamera = {0x3c1f7e52, 0x84a6, 0x4d19, {0xb0, 0xe3, 0x6a, 0x2d, 0x9f, 0x41, 0xc7, 0x01}};

class CDvCamera;

// The device type a camcorder in camera mode answers: any type but the VCR's.
const LONG c_lCameraDeviceType = ED_DEVTYPE_VCR + 0x10;

class CDvCameraStream : public CSourceStream {
public:
    CDvCameraStream(HRESULT* phr, CDvCamera* pFilter);
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    // Nothing while the test holds the tape's data back.
    BOOL IsReadyToDeliver() override;

private:
    // While the camcorder is unplugged: waits until it is back (TRUE) or the
    // thread is asked to change state (FALSE); tells the graph both ways.
    BOOL WaitWhileUnplugged();

    CDvCamera* m_pCamera;
    LONGLONG m_iFrame;  // the next frame's number
    CLiveFrameClock m_clock;
};

class CDvCamera : public CSource, public IAMExtDevice, public IAMExtTransport, public IAMTimecodeReader {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CDvCamera(LPUNKNOWN pUnk, HRESULT* phr);
    ~CDvCamera() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IAMExtDevice
    STDMETHODIMP GetCapability(LONG Capability, LONG* pValue, double* pdblValue) override;
    STDMETHODIMP get_ExternalDeviceID(LPOLESTR* ppszData) override;
    STDMETHODIMP get_ExternalDeviceVersion(LPOLESTR* ppszData) override;
    STDMETHODIMP put_DevicePower(LONG PowerMode) override;
    STDMETHODIMP get_DevicePower(LONG* pPowerMode) override;
    STDMETHODIMP Calibrate(HEVENT hEvent, LONG Mode, LONG* pStatus) override;
    STDMETHODIMP put_DevicePort(LONG DevicePort) override;
    STDMETHODIMP get_DevicePort(LONG* pDevicePort) override;

    // IAMExtTransport (GetCapability is shared with IAMExtDevice)
    STDMETHODIMP put_MediaState(LONG State) override;
    STDMETHODIMP get_MediaState(LONG* pState) override;
    STDMETHODIMP put_LocalControl(LONG State) override;
    STDMETHODIMP get_LocalControl(LONG* pState) override;
    STDMETHODIMP GetStatus(LONG StatusItem, LONG* pValue) override;
    STDMETHODIMP GetTransportBasicParameters(LONG Param, LONG* pValue, LPOLESTR* ppszData) override;
    STDMETHODIMP SetTransportBasicParameters(LONG Param, LONG Value, LPCOLESTR pszData) override;
    STDMETHODIMP GetTransportVideoParameters(LONG Param, LONG* pValue) override;
    STDMETHODIMP SetTransportVideoParameters(LONG Param, LONG Value) override;
    STDMETHODIMP GetTransportAudioParameters(LONG Param, LONG* pValue) override;
    STDMETHODIMP SetTransportAudioParameters(LONG Param, LONG Value) override;
    STDMETHODIMP put_Mode(LONG Mode) override;
    STDMETHODIMP get_Mode(LONG* pMode) override;
    STDMETHODIMP put_Rate(double dblRate) override;
    STDMETHODIMP get_Rate(double* pdblRate) override;
    STDMETHODIMP GetChase(LONG* pEnabled, LONG* pOffset, HEVENT* phEvent) override;
    STDMETHODIMP SetChase(LONG Enable, LONG Offset, HEVENT hEvent) override;
    STDMETHODIMP GetBump(LONG* pSpeed, LONG* pDuration) override;
    STDMETHODIMP SetBump(LONG Speed, LONG Duration) override;
    STDMETHODIMP get_AntiClogControl(LONG* pEnabled) override;
    STDMETHODIMP put_AntiClogControl(LONG Enable) override;
    STDMETHODIMP GetEditPropertySet(LONG EditID, LONG* pState) override;
    STDMETHODIMP SetEditPropertySet(LONG* pEditID, LONG State) override;
    STDMETHODIMP GetEditProperty(LONG EditID, LONG Param, LONG* pValue) override;
    STDMETHODIMP SetEditProperty(LONG EditID, LONG Param, LONG Value) override;
    STDMETHODIMP get_EditStart(LONG* pValue) override;
    STDMETHODIMP put_EditStart(LONG Value) override;

    // IAMTimecodeReader
    STDMETHODIMP GetTCRMode(LONG Param, LONG* pValue) override;
    STDMETHODIMP SetTCRMode(LONG Param, LONG Value) override;
    STDMETHODIMP put_VITCLine(LONG Line) override;
    STDMETHODIMP get_VITCLine(LONG* pLine) override;
    STDMETHODIMP GetTimecode(PTIMECODE_SAMPLE pTimecodeSample) override;

    BOOL IsPal() const { return m_bPal; }
    long FrameSize() const { return m_bPal ? 144000 : 120000; }
    // Fills one frame of the tape into pb (FrameSize bytes).
    void MakeFrame(LONGLONG iFrame, BYTE* pb);
    // The test asked for an error abort (the request is used up).
    BOOL TakeAbort();
    BOOL IsUnplugged() const { return m_hUnplugged != NULL && WaitForSingleObject(m_hUnplugged, 0) == WAIT_OBJECT_0; }
    BOOL IsHeld() const { return m_hHeld != NULL && WaitForSingleObject(m_hHeld, 0) == WAIT_OBJECT_0; }

private:
    // Tape position in frames now (the transport moves it with time).
    LONGLONG TapeFrames();
    double RateOfMode(LONG lMode) const;

    CCritSec m_csTransport;
    LONG m_lDeviceType;
    BOOL m_bPal;
    LONG m_lMode;
    double m_dRate;
    double m_dPosition;   // frames, at m_dwModeTick
    DWORD m_dwModeTick;
    std::vector<BYTE> m_file;  // frames of KAV_DVCAM_FILE
    HANDLE m_hUnplugged;       // KAV_DVCAM_UNPLUG_EVENT, or NULL
    HANDLE m_hCameraMode;      // KAV_DVCAM_CAMERA_EVENT, or NULL
    HANDLE m_hAbort;           // KAV_DVCAM_ABORT_EVENT, or NULL
    HANDLE m_hHeld;            // KAV_DVCAM_HOLD_EVENT, or NULL
};
