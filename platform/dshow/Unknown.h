// COM object roots of the filter base classes: live-object counting for
// DllCanUnloadNow, the non-delegating IUnknown and CUnknown with aggregation.
#pragma once

#include <windows.h>
#include <objbase.h>

// Counts every live base-class object of the module.
class CBaseObject {
public:
    explicit CBaseObject(LPCTSTR pName);
    virtual ~CBaseObject();
    static LONG ObjectsActive();

protected:
    LPCTSTR m_pName;

private:
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
};

struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};
typedef INonDelegatingUnknown* PNDUNKNOWN;

// The inner IUnknown of an object. With an outer unknown the object is
// aggregated: its interfaces delegate IUnknown to the outer one.
class CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    CUnknown(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr = NULL);
    virtual ~CUnknown();

    // The controlling unknown: the outer object's, or our own.
    LPUNKNOWN GetOwner() const { return m_pUnknown; }

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

protected:
    volatile LONG m_cRef;

private:
    LPUNKNOWN const m_pUnknown;
};

// Gives out one interface of an object, adding a reference through it.
HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv);

// Inside a class derived from CUnknown: IUnknown methods that delegate to
// the controlling unknown.
#define DECLARE_IUNKNOWN                                                 \
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) {                \
        return GetOwner()->QueryInterface(riid, ppv);                    \
    }                                                                    \
    STDMETHODIMP_(ULONG) AddRef() { return GetOwner()->AddRef(); }        \
    STDMETHODIMP_(ULONG) Release() { return GetOwner()->Release(); }

// Module bookkeeping shared by the class factory and DllCanUnloadNow.
extern HINSTANCE g_hInst;
