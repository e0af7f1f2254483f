// The capture filter of the simulated card: pins "Capture" and "Preview"
// (pin categories through IKsPropertySet, IAMStreamConfig), the decoder
// (IAMAnalogVideoDecoder), the picture controls (IAMVideoProcAmp) and the
// driver's property sets, answered by the simhw card's transports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/UsbBridgeFilter.h"
#include "SecondSeriesCards.h"
#include "SimControl.h"
#include "LiveFrameClock.h"
#include "Streams.h"
#include "TestCard.h"

class CSimVideoCapture;

// Frame durations of the line standards; the audio stream follows them.
const REFERENCE_TIME c_rtPal = 400000;   // 25 frames a second
const REFERENCE_TIME c_rtNtsc = 333667;  // 29.97

// One entry of the formats the pins offer.
struct SimVideoFormat {
    const GUID* pSubtype;
    WORD wBitCount;
    DWORD dwCompression;
    LONG lWidth, lHeight;
};

class CSimVideoStream : public CSourceStream, public IAMStreamConfig, public IKsPropertySet {
public:
    CSimVideoStream(HRESULT* phr, CSimVideoCapture* pFilter, LPCWSTR pszName, const GUID& category);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IAMStreamConfig
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** ppmt) override;
    STDMETHODIMP GetNumberOfCapabilities(int* piCount, int* piSize) override;
    STDMETHODIMP GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) override;
    // IKsPropertySet (the pin category)
    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;

    // The formats the family's pin offers.
    const SimVideoFormat* Formats(int* pCount) const;
    // The media type of format `index` with the frame time of the standard.
    bool MakeType(int index, REFERENCE_TIME rtFrame, CMediaType* pmt) const;

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    // Nothing while the card holds its data back.
    BOOL IsReadyToDeliver() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    REFERENCE_TIME FrameTime() const;
    // The format list's entry offered at a position (the family's order).
    int FormatAt(int iPosition) const;
    // The test card's frame (a bottom-up 24-bit DIB) in the pin's format.
    void ConvertPicture(const BYTE* pCard, BYTE* pOut) const;
    CSimVideoCapture* m_pCapture;
    GUID m_category;
    CMediaType m_mtFormat;  // chosen by SetFormat (empty: the first format)
    LONG m_lFrame = -1;  // the last frame sent, -1 before the first
    CLiveFrameClock m_clock;
    CTestCardFrames m_card;
    std::vector<BYTE> m_picture;  // the card's last frame in the pin's format
};

class CSimVideoCapture : public CSource,
                         public CSimControl,
                         public IKsPropertySet,
                         public IAMAnalogVideoDecoder,
                         public IAMVideoProcAmp,
                         public IUsbBridgeProperty {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* pState) override;

    // IKsPropertySet: the driver's property sets
    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;
    // IAMAnalogVideoDecoder
    STDMETHODIMP get_AvailableTVFormats(LONG* plStandards) override;
    STDMETHODIMP put_TVFormat(LONG lStandard) override;
    STDMETHODIMP get_TVFormat(LONG* plStandard) override;
    STDMETHODIMP get_HorizontalLocked(LONG* plLocked) override;
    STDMETHODIMP put_VCRHorizontalLocking(LONG lLocking) override;
    STDMETHODIMP get_VCRHorizontalLocking(LONG* plLocking) override;
    STDMETHODIMP get_NumberOfLines(LONG* plLines) override;
    STDMETHODIMP put_OutputEnable(LONG lEnable) override;
    STDMETHODIMP get_OutputEnable(LONG* plEnable) override;
    // IAMVideoProcAmp
    STDMETHODIMP GetRange(LONG property, LONG* pMin, LONG* pMax, LONG* pStep, LONG* pDefault, LONG* pFlags) override;
    STDMETHODIMP Set(LONG property, LONG value, LONG flags) override;
    STDMETHODIMP Get(LONG property, LONG* pValue, LONG* pFlags) override;

    // USB bridge private interface (USB 28xx boxes only)
    STDMETHODIMP GetBridgeInfo(void* pInfo) override;
    STDMETHODIMP SetValue(ULONG nId, void* pValue) override;
    STDMETHODIMP GetValue(ULONG nId, void* pValue) override;

    // Cards with companions upstream: joining a graph brings them along.
    STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;

    CSimCaptureDevice& Device() { return *m_pDevice; }
    // The video standards the decoder knows.
    static const LONG c_lStandards = 0xFF7;

private:
    explicit CSimVideoCapture(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSimVideoCapture();
    // Makes the companion filters once (FALSE when the card has none).
    BOOL MakeCompanions();
    BOOL MakeTunerCompanion();
    IBaseFilter* m_apCompanions[3] = {};  // tuner, crossbar, TV audio (one reference each)
    LONG m_lVcrLocking = 0;
    LONG m_lOutputEnable = 1;
    std::unique_ptr<CCaptureExtras> m_pExtras;  // interfaces and pins of some families
};
