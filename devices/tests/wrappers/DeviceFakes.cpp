/*
 * Implements in-process filters that take the place of device filters in tests, together with the
 * factories that create them. Tests steer them through g_deviceFakes, which is consulted while the
 * filters run, so an answer can be changed after a filter is built; requests worth checking are
 * appended to g_deviceCalls as text. Nothing here resets these two globals, so a test must put
 * them back before it relies on them. The pins can be found, queried and configured but carry no
 * stream: the capture pin cannot settle a buffer size and the mixing pins refuse every media type.
 */
#include "DeviceFakes.h"

#include <stdio.h>

#include "contracts/DvInterfaces.h"
#include "MediaType.h"

DeviceFakeOptions g_deviceFakes;
std::vector<std::string> g_deviceCalls;

// The registered camera stand-in's class (platform/standins/sysfilters).
// {3C1F7E52-84A6-4D19-B0E3-6A2D9F41C701}
static const GUID CLSID_KavDvCameraStandin = {0x3c1f7e52, 0x84a6, 0x4d19, {0xb0, 0xe3, 0x6a, 0x2d, 0x9f, 0x41, 0xc7, 0x01}};

namespace {

// Has no pins, so the wrapper can do nothing with it except ask for the property set and send
// requests through it.
class CFakeKsEncoder : public CBaseFilter, public IKsPropertySet {
public:
    explicit CFakeKsEncoder(LPUNKNOWN pUnk) : CBaseFilter(TEXT("Fake encoder"), pUnk, &m_lock, CLSID_KavFakeKsEncoder) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        // The option is read on each query: switching it off hides the interface from later
        // queries, while a pointer handed out earlier keeps working.
        if (riid == IID_IKsPropertySet && g_deviceFakes.bOfferInterface) return GetInterface((IKsPropertySet*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }

    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override {
        char sz[128];
        // The last word tells whether the caller passed one buffer as both instance and property
        // data. A 1-byte request with id 4 through a single buffer gives "Set D2185A40 4 1 1
        // same"; of the set's GUID just the first field is logged.
        snprintf(sz, sizeof(sz), "Set %08lX %lu %lu %lu %s", (unsigned long)set.Data1, (unsigned long)id,
                 (unsigned long)cbInstance, (unsigned long)cbData, pInstance == pData ? "same" : "split");
        // Logged before the answer is given, so a refused request appears in the list too.
        g_deviceCalls.push_back(sz);
        return g_deviceFakes.hrSet;
    }
    STDMETHODIMP Get(REFGUID, DWORD, void*, DWORD, void*, DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }

private:
    CCritSec m_lock;
};

// External-device interfaces come from camera stand-in A, or (as told) the
// device interface from camera B.
class CFakeDvCamera : public CBaseFilter {
public:
    explicit CFakeDvCamera(LPUNKNOWN pUnk) : CBaseFilter(TEXT("Fake DV camera"), pUnk, &m_lock, CLSID_KavFakeDvCamera) {
        // Two objects of the same class act as two different cameras. The results are not checked:
        // a failed creation leaves its pointer NULL, and the query below then offers none of the
        // external-device interfaces.
        CoCreateInstance(CLSID_KavDvCameraStandin, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&m_pA);
        CoCreateInstance(CLSID_KavDvCameraStandin, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&m_pB);
    }
    ~CFakeDvCamera() {
        if (m_pA) m_pA->Release();
        if (m_pB) m_pB->Release();
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (m_pA && m_pB && g_deviceFakes.bOfferInterface) {
            if (riid == IID_IAMExtDevice) {
                // Only the device interface disappears; transport and time code still answer from
                // camera A, as when a bound camera stops being reachable.
                if (g_deviceFakes.bNoDevice) return (*ppv = NULL), E_NOINTERFACE;
                // The query goes to the camera object itself, so the interface returned belongs to
                // that object and not to this filter. That is what lets a caller tell A from B.
                return (g_deviceFakes.bOtherDevice ? m_pB : m_pA)->QueryInterface(riid, ppv);
            }
            if (riid == IID_IAMExtTransport || riid == IID_IAMTimecodeReader) return m_pA->QueryInterface(riid, ppv);
        }
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }

private:
    CCritSec m_lock;
    IUnknown* m_pA = NULL;
    IUnknown* m_pB = NULL;
};

// Builds the one format the capture pin starts with and offers: 2 channels of 16 bits make a block
// of 4 bytes, and 44100 * 4 = 176400 bytes per second. Without bWaveFormat the type stays PCM
// audio but is marked as having no format block.
void MakePcmType(CMediaType* pmt) {
    WAVEFORMATEX wfx = {};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 2;
    wfx.nSamplesPerSec = 44100;
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = 4;
    wfx.nAvgBytesPerSec = 44100 * 4;
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetSubtype(&MEDIASUBTYPE_PCM);
    if (g_deviceFakes.bWaveFormat) {
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        pmt->SetFormat((BYTE*)&wfx, sizeof(wfx));
    } else {
        pmt->SetFormatType(&FORMAT_None);
    }
}

// Keeps two formats apart: m_format, which SetFormat and GetFormat work on, and the type
// GetMediaType builds afresh. A rate set through SetFormat therefore does not show in the
// enumerated type.
class CFakeCapturePin : public CBaseOutputPin, public IAMStreamConfig, public IKsPropertySet {
public:
    CFakeCapturePin(CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr)
        : CBaseOutputPin(TEXT("Fake capture pin"), pFilter, pLock, phr, L"Capture") {
        MakePcmType(&m_format);
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IAMStreamConfig) return GetInterface((IAMStreamConfig*)this, ppv);
        if (riid == IID_IKsPropertySet) return GetInterface((IKsPropertySet*)this, ppv);
        return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    // S_FALSE is a refusal to the base class, which takes nothing but S_OK as acceptance. Just the
    // major type is looked at.
    HRESULT CheckMediaType(const CMediaType* pmt) override { return *pmt->Type() == MEDIATYPE_Audio ? S_OK : S_FALSE; }
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override {
        if (iPosition < 0) return E_INVALIDARG;
        if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
        MakePcmType(pmt);
        return S_OK;
    }
    // A connection attempt fails here at the latest, when the allocator is negotiated.
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }

    // IAMStreamConfig
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override {
        if (!pmt) return E_POINTER;
        // The size check must come before the cast: a block shorter than WAVEFORMATEX would be
        // read past its end. Such a type is logged as "other".
        if (pmt->formattype == FORMAT_WaveFormatEx && pmt->cbFormat >= sizeof(WAVEFORMATEX)) {
            const WAVEFORMATEX* p = (const WAVEFORMATEX*)pmt->pbFormat;
            char sz[96];
            snprintf(sz, sizeof(sz), "SetFormat %u %u %lu %u", p->wFormatTag, p->nChannels,
                     (unsigned long)p->nSamplesPerSec, p->wBitsPerSample);
            g_deviceCalls.push_back(sz);
        } else {
            g_deviceCalls.push_back("SetFormat other");
        }
        // With a different answer, even the success code S_FALSE, the old format stays, though the
        // request has been logged.
        if (g_deviceFakes.hrSetFormat == S_OK) m_format = *pmt;
        return g_deviceFakes.hrSetFormat;
    }
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** ppmt) override {
        if (g_deviceFakes.bFormatFails) return E_FAIL;
        // This changes the stored format, not just the answer: after bWaveFormat is switched back
        // on, the pin still reports no format block until SetFormat stores a new one.
        if (!g_deviceFakes.bWaveFormat) m_format.SetFormatType(&FORMAT_None), m_format.ResetFormatBuffer();
        *ppmt = CreateMediaType(&m_format);
        // The caller owns the copy and frees it with DeleteMediaType.
        return *ppmt ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetNumberOfCapabilities(int* piCount, int* piSize) override {
        *piCount = 0;
        *piSize = sizeof(AUDIO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    STDMETHODIMP GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return S_FALSE; }

    // IKsPropertySet: the pin category
    STDMETHODIMP Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
    // The property is checked before the buffer, so an unknown property gives
    // E_PROP_ID_UNSUPPORTED even with a NULL buffer. For the category, a buffer under the 16 bytes
    // of a GUID gives E_UNEXPECTED.
    STDMETHODIMP Get(REFGUID set, DWORD id, void*, DWORD, void* pData, DWORD cbData, DWORD* pcbReturned) override {
        if (set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (!pData || cbData < sizeof(GUID)) return E_UNEXPECTED;
        *(GUID*)pData = PIN_CATEGORY_CAPTURE;
        if (pcbReturned) *pcbReturned = sizeof(GUID);
        return S_OK;
    }
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override {
        if (set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (pSupport) *pSupport = KSPROPERTY_SUPPORT_GET;
        return S_OK;
    }

private:
    CMediaType m_format;
};

class CFakeMixerPin : public CBaseInputPin, public IAMAudioInputMixer {
public:
    CFakeMixerPin(CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pszName, double dLevel)
        : CBaseInputPin(TEXT("Fake mixer pin"), pFilter, pLock, phr, pszName), m_dLevel(dLevel) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IAMAudioInputMixer) return GetInterface((IAMAudioInputMixer*)this, ppv);
        return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
    }
    HRESULT CheckMediaType(const CMediaType*) override { return S_FALSE; }

    STDMETHODIMP put_Enable(BOOL fEnable) override {
        char sz[96];
        // The pin name is a wide string, hence %ls; a non-zero flag is written as 1 so that the
        // logged line does not depend on which TRUE value came in.
        snprintf(sz, sizeof(sz), "put_Enable %ls %d", Name(), fEnable ? 1 : 0);
        g_deviceCalls.push_back(sz);
        return S_OK;
    }
    STDMETHODIMP get_Enable(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Mono(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Mono(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Loudness(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Loudness(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_MixLevel(double) override { return E_NOTIMPL; }
    // The level is the one given at construction; put_MixLevel is not implemented, so nothing
    // changes it.
    STDMETHODIMP get_MixLevel(double* p) override {
        *p = m_dLevel;
        return S_OK;
    }
    STDMETHODIMP put_Pan(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Pan(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Treble(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Treble(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_TrebleRange(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Bass(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Bass(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_BassRange(double*) override { return E_NOTIMPL; }

private:
    double m_dLevel;
};

class CFakeAudioCapture : public CBaseFilter {
public:
    CFakeAudioCapture(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(TEXT("Fake audio capture"), pUnk, &m_lock, CLSID_KavFakeAudioCapture) {
        // The pins keep pointers to this filter and its lock, so both must outlive them. Index 0
        // is the output pin, and GetPin relies on this array being filled completely.
        m_apPins[0] = new CFakeCapturePin(this, &m_lock, phr);
        m_apPins[1] = new CFakeMixerPin(this, &m_lock, phr, L"Line", 0.25);
        m_apPins[2] = new CFakeMixerPin(this, &m_lock, phr, L"Microphone", 0.75);
    }
    ~CFakeAudioCapture() {
        // A pin forwards its reference counting to its filter, so the filter has to delete its
        // pins itself.
        for (CBasePin* p : m_apPins) delete p;
    }
    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int n) override { return n >= 0 && n < 3 ? m_apPins[n] : NULL; }

private:
    CCritSec m_lock;
    CBasePin* m_apPins[3];
};

}  // namespace

// The factories return objects whose reference count is still zero, as the base classes' class
// factory expects; the first reference comes from the query that follows.
CUnknown* WINAPI CreateFakeKsEncoder(LPUNKNOWN pUnk, HRESULT*) { return new CFakeKsEncoder(pUnk); }
CUnknown* WINAPI CreateFakeDvCamera(LPUNKNOWN pUnk, HRESULT*) { return new CFakeDvCamera(pUnk); }
CUnknown* WINAPI CreateFakeAudioCapture(LPUNKNOWN pUnk, HRESULT* phr) { return new CFakeAudioCapture(pUnk, phr); }
