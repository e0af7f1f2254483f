/*
 * Keeps a module-wide count of live objects and gives each COM object an inner unknown that
 * deletes it when its reference count falls to zero. The count starts at zero, so a creator must
 * take the first reference before any release.
 */
#include "Unknown.h"

HINSTANCE g_hInst = NULL;

static volatile LONG s_cActiveObjects = 0;

CBaseObject::CBaseObject(LPCTSTR pName) : m_pName(pName) { InterlockedIncrement(&s_cActiveObjects); }

CBaseObject::~CBaseObject() { InterlockedDecrement(&s_cActiveObjects); }

LONG CBaseObject::ObjectsActive() { return s_cActiveObjects; }

CUnknown::CUnknown(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseObject(pName),
      m_cRef(0),
      // Without an outer object we control ourselves through our inner unknown.
      m_pUnknown(pUnk ? pUnk : reinterpret_cast<LPUNKNOWN>(static_cast<PNDUNKNOWN>(this))) {}

CUnknown::~CUnknown() {}

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    // An aggregated object gives out its inner unknown here, not the outer one, so that the outer
    // object can control it.
    if (riid == IID_IUnknown)
        return GetInterface(reinterpret_cast<LPUNKNOWN>(static_cast<PNDUNKNOWN>(this)), ppv);
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease() {
    LONG lRef = InterlockedDecrement(&m_cRef);
    if (lRef == 0) {
        // Guard against re-entry while the destructor releases our own
        // interfaces held by members.
        m_cRef = 1;
        // A member's AddRef and Release pair now goes 1, 2, 1 and cannot delete twice.
        delete this;
        return 0;
    }
    return (ULONG)lRef;
}

HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = pUnk;
    pUnk->AddRef();
    return S_OK;
}
