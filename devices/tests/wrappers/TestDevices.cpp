/*
 * Serves test filters through class objects registered in this process, so COM must be initialised
 * for as long as a CTestDevice or CClassOverride lives. CTestDevice adds a filter mapper entry
 * backed by a CMakingFactory, which remembers its last object so that Made can compare identities.
 * CClassOverride puts a CFunctionFactory behind an existing class id, typically to build one of
 * the fakes. The fakes share two globals: they append calls to g_fakeCalls and take their answers
 * from g_fakeOptions. Nothing here resets either, so a test has to start by setting them as it
 * needs.
 */
#include "TestDevices.h"

#include <stdio.h>

#include "FilterGraphWrapper.h"
#include "TestFilters.h"

std::vector<std::string> g_fakeCalls;
FakeOptions g_fakeOptions;

namespace {

// Makes objects of an inner class and keeps the last one.
class CMakingFactory : public IClassFactory {
public:
    explicit CMakingFactory(const GUID& inner) : m_inner(inner) {}
    // The factory holds its own reference to the last object, so that object outlives its other
    // users until the next creation or the end of the factory.
    virtual ~CMakingFactory() { if (m_pLast) m_pLast->Release(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) delete this;
        // The count is returned from the local copy because m_cRef is gone after the delete.
        return c;
    }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        IUnknown* pObject = NULL;
        // Asking for IID_IUnknown yields the identity pointer, the one Made can compare. A failed
        // creation leaves the previous m_pLast in place.
        HRESULT hr = CoCreateInstance(m_inner, pOuter, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pObject);
        if (FAILED(hr)) return hr;
        if (m_pLast) m_pLast->Release();
        // The reference from CoCreateInstance stays with the factory; the caller gets its own from
        // the query below. The object is remembered even if that query fails.
        m_pLast = pObject;
        return pObject->QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    IUnknown* m_pLast = NULL;

private:
    // Starts at one for the creator, which gives that reference up in the CTestDevice destructor.
    LONG m_cRef = 1;
    GUID m_inner;
};

// Makes objects through a base-class creation function.
class CFunctionFactory : public IClassFactory {
public:
    explicit CFunctionFactory(LPFNNewCOMObject pfn) : m_pfn(pfn) {}
    virtual ~CFunctionFactory() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG c = InterlockedDecrement(&m_cRef);
        if (c == 0) delete this;
        return c;
    }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        HRESULT hr = S_OK;
        CUnknown* pObject = m_pfn(pOuter, &hr);
        if (!pObject) return E_OUTOFMEMORY;
        // A base-class object starts with a count of zero, so this reference holds it during the
        // query. On success the count goes 0, 1, 2, 1 and the caller keeps one; on failure it goes
        // 0, 1, 0 and the object deletes itself. The non-delegating calls reach the object itself
        // even when pOuter aggregates it.
        pObject->NonDelegatingAddRef();
        // An error reported by the constructor takes precedence, and the interface is then not
        // queried.
        hr = SUCCEEDED(hr) ? pObject->NonDelegatingQueryInterface(riid, ppv) : hr;
        pObject->NonDelegatingRelease();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    LONG m_cRef = 1;
    LPFNNewCOMObject m_pfn;
};

// Converts from the ANSI code page. The text must fit in 512 wide characters including its
// terminator.
std::wstring Wide(const std::string& s) {
    WCHAR w[512];
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, 512);
    return w;
}

// The format may hold at most one %ld; without one, value is ignored. Record("Reset %ld", 3) logs
// "Reset 3". Entries are cut at 127 characters.
void Record(const char* pszFormat, long value = 0) {
    char sz[128];
    snprintf(sz, sizeof(sz), pszFormat, value);
    g_fakeCalls.push_back(sz);
}

// A filter without pins that answers one control interface.
class CFakeFilterBase : public CBaseFilter {
public:
    CFakeFilterBase(const CLSID& clsid, LPUNKNOWN pUnk) : CBaseFilter(TEXT("Fake"), pUnk, &m_lock, clsid) {}
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }

protected:
    CCritSec m_lock;
};

class CFakeTimeShift : public CFakeFilterBase, public ITimeShiftFilter {
public:
    explicit CFakeTimeShift(LPUNKNOWN pUnk) : CFakeFilterBase(CLSID_OrvantaTimeShift, pUnk) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        // The option is read at each query, not at creation, so a test can withdraw the interface
        // from an existing filter. The query then falls through to the base class.
        if (riid == IID_ITimeShiftFilter && g_fakeOptions.bOfferInterface) return GetInterface((ITimeShiftFilter*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP SetReadPosition(const LONGLONG* p) override { Record("SetReadPosition %ld", (long)*p); return g_fakeOptions.hrResult; }
    // Three different constants make swapped output arguments visible. They are filled in even
    // when hrResult is a failure.
    STDMETHODIMP GetPositions(LONGLONG* a, LONGLONG* b, LONGLONG* c) override {
        *a = 1; *b = 2; *c = 3;
        Record("GetPositions");
        return g_fakeOptions.hrResult;
    }
    STDMETHODIMP SetBuffer(const LONGLONG* p, BOOL bMode) override {
        // Folds both arguments into one number: kilobytes plus the mode. A buffer of 1048576 bytes
        // logs 1024 with FALSE and 1025 with TRUE.
        Record("SetBuffer %ld", (long)(*p / 1024 + bMode));
        return g_fakeOptions.hrResult;
    }
    // Fails whatever hrResult says, but the call is still logged.
    STDMETHODIMP Reserved6() override { Record("Reserved6"); return E_NOTIMPL; }
    STDMETHODIMP TogglePause() override { Record("TogglePause"); return g_fakeOptions.hrResult; }
    STDMETHODIMP SetFile(const char* pszData, const char* pszIndex) override {
        // Bypasses Record, which takes a single number and would cut long paths. Both strings must
        // be non-null.
        g_fakeCalls.push_back(std::string("SetFile ") + pszData + " " + pszIndex);
        return g_fakeOptions.hrResult;
    }
};

class CFakeHalSwitch : public CFakeFilterBase, public IHalSwitch {
public:
    explicit CFakeHalSwitch(LPUNKNOWN pUnk) : CFakeFilterBase(CLSID_OrvantaHalSwitch, pUnk) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IHalSwitch && g_fakeOptions.bOfferInterface) return GetInterface((IHalSwitch*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
// The #name operator turns the method name into its log entry, so the text a test expects is
// exactly the name given here.
#define KAV_FAKE_SLOT(name) \
    STDMETHODIMP name() override { Record(#name); return g_fakeOptions.hrResult; }
    // The order of these lines is free: the vtable layout comes from the declaration of
    // IHalSwitch.
    KAV_FAKE_SLOT(Reserved3) KAV_FAKE_SLOT(Reserved4) KAV_FAKE_SLOT(Reserved5) KAV_FAKE_SLOT(Reserved6)
    KAV_FAKE_SLOT(Pause) KAV_FAKE_SLOT(Resume) KAV_FAKE_SLOT(Reserved9) KAV_FAKE_SLOT(Reserved10)
    KAV_FAKE_SLOT(Reserved11)
    STDMETHODIMP Reset(LONG n) override { Record("Reset %ld", n); return g_fakeOptions.hrResult; }

};

class CFakeRenderer : public CFakeFilterBase, public IBasicAudio, public IReferenceClock {
public:
    // The initial volume is copied at construction, so lInitialVolume must be set before the
    // filter is created.
    explicit CFakeRenderer(LPUNKNOWN pUnk) : CFakeFilterBase(CLSID_DSoundRender, pUnk), m_lVolume(g_fakeOptions.lInitialVolume) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IBasicAudio && g_fakeOptions.bOfferInterface) return GetInterface((IBasicAudio*)this, ppv);
        // The clock has its own switch, so a renderer can offer audio control without a clock, or
        // the reverse.
        if (riid == IID_IReferenceClock && g_fakeOptions.bOfferClock) return GetInterface((IReferenceClock*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    // IBasicAudio derives from IDispatch, so these four need bodies before the class can be
    // instantiated.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Volume(long l) override {
        Record("put_Volume %ld", l);
        // The DirectShow range runs from -10000 (silence) to 0 (full volume), in hundredths of a
        // decibel. -3000 is stored; 1 and -10001 are refused and leave the old volume, though the
        // attempt is already logged.
        if (l > 0 || l < -10000) return E_INVALIDARG;
        m_lVolume = l;
        return S_OK;
    }
    STDMETHODIMP get_Volume(long* pl) override { *pl = m_lVolume; return S_OK; }
    STDMETHODIMP put_Balance(long) override { return E_NOTIMPL; }
    STDMETHODIMP get_Balance(long*) override { return E_NOTIMPL; }
    // The clock can be found by a query but not run: every method of it fails.
    STDMETHODIMP GetTime(REFERENCE_TIME*) override { return E_NOTIMPL; }
    STDMETHODIMP AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
    STDMETHODIMP AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD_PTR) override { return E_NOTIMPL; }

private:
    long m_lVolume;
};

class CFakeAviMux : public CFakeFilterBase, public IConfigAviMux, public IConfigInterleaving {
public:
    explicit CFakeAviMux(LPUNKNOWN pUnk) : CFakeFilterBase(CLSID_AviDest, pUnk) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IConfigAviMux && g_fakeOptions.bOfferInterface) return GetInterface((IConfigAviMux*)this, ppv);
        // Offered regardless of bOfferInterface, which lets a test remove IConfigAviMux alone.
        if (riid == IID_IConfigInterleaving) return GetInterface((IConfigInterleaving*)this, ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP SetMasterStream(LONG i) override { Record("SetMasterStream %ld", i); return g_fakeOptions.hrResult; }
    STDMETHODIMP GetMasterStream(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP SetOutputCompatibilityIndex(BOOL b) override { Record("SetOutputCompatibilityIndex %ld", b); return S_OK; }
    STDMETHODIMP GetOutputCompatibilityIndex(BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Mode(InterleavingMode m) override { Record("put_Mode %ld", m); return S_OK; }
    STDMETHODIMP get_Mode(InterleavingMode*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Interleaving(const REFERENCE_TIME* a, const REFERENCE_TIME* b) override {
        // Formatted locally because Record carries only one number. The times are in
        // 100-nanosecond units, so one second logs as 10000000.
        char sz[64];
        snprintf(sz, sizeof(sz), "put_Interleaving %ld %ld", (long)*a, (long)*b);
        g_fakeCalls.push_back(sz);
        return S_OK;
    }
    STDMETHODIMP get_Interleaving(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
};

}  // namespace

// The fakes' constructors report no errors, so the result parameter of these creation functions
// stays untouched.
CUnknown* WINAPI CreateFakeTimeShift(LPUNKNOWN pUnk, HRESULT*) { return new CFakeTimeShift(pUnk); }
CUnknown* WINAPI CreateFakeHalSwitch(LPUNKNOWN pUnk, HRESULT*) { return new CFakeHalSwitch(pUnk); }
CUnknown* WINAPI CreateFakeRenderer(LPUNKNOWN pUnk, HRESULT*) { return new CFakeRenderer(pUnk); }
CUnknown* WINAPI CreateFakeAviMux(LPUNKNOWN pUnk, HRESULT*) { return new CFakeAviMux(pUnk); }

// ---------------------------------------------------------------- devices

CTestDevice::CTestDevice(const GUID& category, const std::string& friendlyName, const std::string& instanceKey,
                         const GUID& innerClsid)
    : m_category(category), m_instance(Wide(instanceKey)) {
    // A fresh class id for each object keeps devices apart even when they share the same inner
    // class.
    CoCreateGuid(&m_clsid);
    m_pFactory = new CMakingFactory(innerClsid);
    // The class object comes before the mapper entry, so a listed device can already be bound. If
    // either step fails, m_bRegistered stays false and Registered reports it.
    if (FAILED(CoRegisterClassObject(m_clsid, m_pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie)))
        return;
    IFilterMapper2* pMapper = NULL;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&pMapper)))
        return;
    REGFILTER2 rf2 = {};
    rf2.dwVersion = 1;
    // This merit keeps the graph's automatic connection from choosing the device; it is reached by
    // enumerating its category. No pins are described, as the rest of the structure is zero.
    rf2.dwMerit = MERIT_DO_NOT_USE;
    std::wstring name = Wide(friendlyName);
    m_bRegistered = SUCCEEDED(pMapper->RegisterFilter(m_clsid, name.c_str(), NULL, &m_category, m_instance.c_str(), &rf2));
    pMapper->Release();
}

CTestDevice::~CTestDevice() {
    // The mapper entry is stored in the registry and would outlast the process. It is removed
    // before the class object is revoked, so the device is not listed without its maker.
    if (m_bRegistered) {
        IFilterMapper2* pMapper = NULL;
        if (SUCCEEDED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                       (void**)&pMapper))) {
            pMapper->UnregisterFilter(&m_category, m_instance.c_str(), m_clsid);
            pMapper->Release();
        }
    }
    // A zero cookie means that the class object was not registered.
    if (m_dwCookie) CoRevokeClassObject(m_dwCookie);
    if (m_pFactory) m_pFactory->Release();
}

// The cast holds because the constructor stores nothing but a CMakingFactory here. No reference is
// added: the pointer is good until the device makes another object or is destroyed.
IUnknown* CTestDevice::LastCreated() const { return static_cast<CMakingFactory*>(m_pFactory)->m_pLast; }

bool CTestDevice::Made(IUnknown* pObject) const {
    if (!pObject || !LastCreated()) return false;
    // COM guarantees equal pointers for the same object only through IUnknown, so any other
    // interface pointer is first turned into that one.
    IUnknown* pIdentity = NULL;
    pObject->QueryInterface(IID_IUnknown, (void**)&pIdentity);
    bool bSame = pIdentity == LastCreated();
    if (pIdentity) pIdentity->Release();
    return bSame;
}

CClassOverride::CClassOverride(const CLSID& clsid, LPFNNewCOMObject pfnCreate) {
    m_pFactory = new CFunctionFactory(pfnCreate);
    // The cookie stays zero if registration fails, and the destructor then only releases the
    // factory.
    CoRegisterClassObject(clsid, m_pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie);
}

CClassOverride::~CClassOverride() {
    if (m_dwCookie) CoRevokeClassObject(m_dwCookie);
    if (m_pFactory) m_pFactory->Release();
}

HRESULT OfferVideo(IBaseFilter* pSource, int cx, int cy) {
    IKavPushSource* pScript = NULL;
    HRESULT hr = pSource->QueryInterface(IID_IKavPushSource, (void**)&pScript);
    if (FAILED(hr)) return hr;
    VIDEOINFOHEADER vih = {};
    // In 100-nanosecond units: 10000000 / 400000 = 25 frames a second.
    vih.AvgTimePerFrame = 400000;
    vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih.bmiHeader.biWidth = cx;
    vih.bmiHeader.biHeight = cy;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = 24;
    vih.bmiHeader.biCompression = BI_RGB;
    // Three bytes a pixel, so 320 x 240 gives 230400. Bitmap rows are padded to four bytes and no
    // padding is added here, so cx should be a multiple of four.
    vih.bmiHeader.biSizeImage = cx * cy * 3;
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    mt.bFixedSizeSamples = TRUE;
    mt.lSampleSize = vih.bmiHeader.biSizeImage;
    mt.formattype = FORMAT_VideoInfo;
    mt.cbFormat = sizeof(vih);
    // The format block is borrowed from the stack, so mt must not be passed to a function that
    // frees it.
    mt.pbFormat = (BYTE*)&vih;
    hr = pScript->SetOutputType(&mt);
    pScript->Release();
    return hr;
}

CFilterWrapper* AddPlainFilter(CFilterGraphWrapper* pGraph, const GUID* pClsid, const char* pszName) {
    CFilterWrapper* pWrapper = new CFilterWrapper(pGraph, pClsid);
    pWrapper->SetName(pszName);
    // Linking happens only after both checks pass, so a wrapper deleted here was never on the
    // graph's list.
    if (!pWrapper->m_bBound || !pGraph->AddFilter(pWrapper)) {
        delete pWrapper;
        return NULL;
    }
    // Inserts at the head: a list A, B becomes new, A, B. The old head must be saved in the
    // wrapper before m_pFilters is overwritten, or the rest of the list is lost.
    pWrapper->m_pNextInGraph = pGraph->m_pFilters;
    pGraph->m_pFilters = pWrapper;
    return pWrapper;
}
