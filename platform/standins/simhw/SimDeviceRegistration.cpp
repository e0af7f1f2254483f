/*
 * Makes an existing COM object reachable as a video-input device. Registration puts a class
 * factory into COM and an entry into the filter category; binding the entry asks the factory for a
 * shim, which supplies IBaseFilter and passes other interfaces to the one inner object. The
 * factory and each shim hold their own reference on that object. COM must be initialized on the
 * thread that creates or destroys the registration.
 */
#include "SimDeviceRegistration.h"

#include <dshow.h>

#include <vector>

namespace simhw {

namespace {

// The IBaseFilter face of a simulated device; every other interface is the
// inner object's.
class CFilterShim : public IBaseFilter {
public:
    CFilterShim(IUnknown* pInner, const CLSID& clsid) : m_pInner(pInner), m_clsid(clsid) { m_pInner->AddRef(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist) {
            *ppv = static_cast<IBaseFilter*>(this);
            AddRef();
            return S_OK;
        }
        // The pointer comes from the inner object's own QueryInterface, so the shim's count does
        // not change here.
        return m_pInner->QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is kept in a local because no member may be read after `delete this`.
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) {
            m_pInner->Release();
            delete this;
        }
        return c;
    }
    STDMETHODIMP GetClassID(CLSID* pClsid) override {
        if (!pClsid) return E_POINTER;
        *pClsid = m_clsid;
        return S_OK;
    }
    STDMETHODIMP Stop() override { m_state = State_Stopped; return S_OK; }
    STDMETHODIMP Pause() override { m_state = State_Paused; return S_OK; }
    STDMETHODIMP Run(REFERENCE_TIME) override { m_state = State_Running; return S_OK; }
    // State changes take effect at once, so the timeout is ignored and no intermediate state is
    // reported.
    STDMETHODIMP GetState(DWORD, FILTER_STATE* pState) override {
        if (!pState) return E_POINTER;
        *pState = m_state;
        return S_OK;
    }
    STDMETHODIMP SetSyncSource(IReferenceClock*) override { return S_OK; }
    STDMETHODIMP GetSyncSource(IReferenceClock** ppClock) override {
        if (!ppClock) return E_POINTER;
        *ppClock = NULL;
        return S_OK;
    }
    STDMETHODIMP EnumPins(IEnumPins**) override { return E_NOTIMPL; }
    STDMETHODIMP FindPin(LPCWSTR, IPin**) override { return VFW_E_NOT_FOUND; }
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override {
        if (!pInfo) return E_POINTER;
        pInfo->achName[0] = 0;
        // JoinFilterGraph stores nothing, so there is no graph to report and no reference for the
        // caller to release.
        pInfo->pGraph = NULL;
        return S_OK;
    }
    STDMETHODIMP JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return S_OK; }
    STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

private:
    virtual ~CFilterShim() = default;
    volatile LONG m_cRef = 1;
    IUnknown* m_pInner;
    CLSID m_clsid;
    FILTER_STATE m_state = State_Stopped;
};

class CShimFactory : public IClassFactory {
public:
    CShimFactory(IUnknown* pInner, const CLSID& clsid) : m_pInner(pInner), m_clsid(clsid) { m_pInner->AddRef(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) {
            m_pInner->Release();
            delete this;
        }
        return c;
    }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (pOuter) return CLASS_E_NOAGGREGATION;
        // The shim starts with one reference. If QueryInterface hands out the shim, the Release
        // below leaves the caller's reference; if it fails or hands out an inner interface, that
        // Release destroys the shim, and an inner pointer lives on by its own reference.
        CFilterShim* pShim = new CFilterShim(m_pInner, m_clsid);
        HRESULT hr = pShim->QueryInterface(riid, ppv);
        pShim->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    virtual ~CShimFactory() = default;
    volatile LONG m_cRef = 1;
    IUnknown* m_pInner;
    CLSID m_clsid;
};

// The first call returns the length with the terminator, since -1 marks a terminated string:
// "Tuner" gives 6. If conversion fails, n is 0 and the single zeroed element yields an empty
// string.
std::wstring Wide(const std::string& s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, NULL, 0);
    std::vector<wchar_t> w(n > 0 ? n : 1);
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w.data(), n);
    return std::wstring(w.data());
}

}  // namespace

CSimVideoInputRegistration::CSimVideoInputRegistration(const std::string& friendlyName, IUnknown* pInner, int nInstance)
    : m_strName(friendlyName) {
    // A class identifier of our own per name and instance.
    m_clsid = {0x5A1C0000, 0x7E11, 0x4B0D, {0x9C, 0x21, 0, 0, 0, 0, 0, BYTE(nInstance)}};
    // Folds the name into Data1 modulo 2^32, so the same name gives the same identifier each time:
    // "A" turns 0x5A1C0000 into 0xE9640041. The instance fills one byte, so 1 and 257 would
    // collide.
    for (size_t i = 0; i < friendlyName.size(); ++i) m_clsid.Data1 = m_clsid.Data1 * 31 + BYTE(friendlyName[i]);
    CShimFactory* pFactory = new CShimFactory(pInner, m_clsid);
    m_pFactory = static_cast<IClassFactory*>(pFactory);
    // On failure the cookie stays 0 and the destructor only releases the factory. If a later step
    // fails, the class object stays registered although Registered() is false.
    if (FAILED(CoRegisterClassObject(m_clsid, m_pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie)))
        return;
    IFilterMapper2* pMapper = NULL;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&pMapper))))
        return;
    REGFILTER2 rf2 = {};
    rf2.dwVersion = 1;
    // This merit keeps the filter out of automatic graph building; it is found by enumerating the
    // category.
    rf2.dwMerit = MERIT_DO_NOT_USE;
    rf2.cPins = 0;
    rf2.rgPins = NULL;
    std::wstring name = Wide(friendlyName);
    m_bRegistered = SUCCEEDED(pMapper->RegisterFilter(m_clsid, name.c_str(), NULL, &CLSID_VideoInputDeviceCategory,
                                                      name.c_str(), &rf2));
    pMapper->Release();
}

CSimVideoInputRegistration::~CSimVideoInputRegistration() {
    // The category entry goes before the class object is revoked, so the enumerator is not left
    // listing a device whose class is gone. The name must match the one used at registration.
    if (m_bRegistered) {
        IFilterMapper2* pMapper = NULL;
        if (SUCCEEDED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                       reinterpret_cast<void**>(&pMapper)))) {
            std::wstring name = Wide(m_strName);
            pMapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, name.c_str(), m_clsid);
            pMapper->Release();
        }
    }
    if (m_dwCookie) CoRevokeClassObject(m_dwCookie);
    if (m_pFactory) m_pFactory->Release();
}

}  // namespace simhw
