/*
 * Turns a class ID into an object through the module's template table. DllEntryGetClassObject
 * finds the matching entry and wraps it in a factory, whose CreateInstance calls that entry's
 * creation function. The lock count, shared by all factories, and the count of active objects
 * decide whether the module may unload. DllEntryMain has to run first, since it stores g_hInst and
 * calls the entries' init routines.
 */
#include "ClassFactory.h"

#include <new>

volatile LONG CClassFactory::s_cLocked = 0;

CClassFactory::CClassFactory(const CFactoryTemplate* pTemplate)
    : CBaseObject(TEXT("Class factory")), m_pTemplate(pTemplate), m_cRef(0) {}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = NULL;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

STDMETHODIMP_(ULONG) CClassFactory::Release() {
    // The count is kept in a local because m_cRef is gone after the delete.
    LONG lRef = InterlockedDecrement(&m_cRef);
    if (lRef == 0)
        delete this;
    return (ULONG)lRef;
}

STDMETHODIMP CClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv) {
    if (!pv)
        return E_POINTER;
    *pv = NULL;
    // An aggregated object hands out its inner unknown only.
    if (pUnkOuter && riid != IID_IUnknown)
        return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* pObj = m_pTemplate->CreateInstance(pUnkOuter, &hr);
    if (!pObj)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // The creation function can return an object and still report failure through hr; no reference
    // has been taken yet, so it is deleted directly.
    if (FAILED(hr)) {
        delete pObj;
        return hr;
    }
    // This temporary reference keeps the object alive during the query. After the release, only
    // the reference the query gave the caller remains; if the query failed, none does.
    pObj->NonDelegatingAddRef();
    hr = pObj->NonDelegatingQueryInterface(riid, pv);
    pObj->NonDelegatingRelease();
    return hr;
}

STDMETHODIMP CClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        InterlockedIncrement(&s_cLocked);
    else
        InterlockedDecrement(&s_cLocked);
    return S_OK;
}

HRESULT DllEntryGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) {
    if (!pv)
        return E_POINTER;
    *pv = NULL;
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    for (int i = 0; i < g_cTemplates; i++) {
        const CFactoryTemplate* pT = &g_Templates[i];
        // Entries without a creation function are passed over, so CreateInstance can call
        // m_lpfnNew without a check.
        if (!pT->IsClassID(rClsID) || !pT->m_lpfnNew)
            continue;
        CClassFactory* pFactory = new (std::nothrow) CClassFactory(pT);
        if (!pFactory)
            return E_OUTOFMEMORY;
        // The factory starts at count 0, so this makes the caller's reference. The riid was
        // checked above, so no QueryInterface is needed.
        pFactory->AddRef();
        *pv = static_cast<IClassFactory*>(pFactory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllEntryCanUnloadNow() {
    return (CClassFactory::IsLocked() || CBaseObject::ObjectsActive() > 0) ? S_FALSE : S_OK;
}

BOOL DllEntryMain(HINSTANCE hInstance, ULONG ulReason, LPVOID pv) {
    switch (ulReason) {
    case DLL_PROCESS_ATTACH:
        // Stored before the init routines run, so they can already use it.
        g_hInst = hInstance;
        DisableThreadLibraryCalls(hInstance);
        for (int i = 0; i < g_cTemplates; i++)
            if (g_Templates[i].m_lpfnInit)
                g_Templates[i].m_lpfnInit(TRUE, g_Templates[i].m_ClsID);
        break;
    case DLL_PROCESS_DETACH:
        for (int i = 0; i < g_cTemplates; i++)
            if (g_Templates[i].m_lpfnInit)
                g_Templates[i].m_lpfnInit(FALSE, g_Templates[i].m_ClsID);
        break;
    }
    return TRUE;
}

BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, ULONG ulReason, LPVOID pv) {
    return DllEntryMain(hInstance, ulReason, pv);
}
