// CLocalPropertyPage: an IPropertyPage whose page is a dialog template of
// this module. Derived pages handle OnConnect, OnDisconnect, OnActivate,
// OnApplyChanges and OnReceiveMessage.
#pragma once

#include <ocidl.h>

#include "Streams.h"

// Derived pages override the protected hooks and call SetDirty when the user changes something.
// The expected order is SetObjects with one object, Activate, any number of Apply calls,
// Deactivate, then SetObjects with none.
class CLocalPropertyPage : public CUnknown, public IPropertyPage {
public:
    CLocalPropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int nDialogId, int nTitleId);
    ~CLocalPropertyPage() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPropertyPage
    STDMETHODIMP SetPageSite(IPropertyPageSite* pPageSite) override;
    STDMETHODIMP Activate(HWND hwndParent, LPCRECT pRect, BOOL fModal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    STDMETHODIMP SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) override;
    STDMETHODIMP Show(UINT nCmdShow) override;
    STDMETHODIMP Move(LPCRECT pRect) override;
    // S_FALSE is also a success code, so callers must compare with S_OK and not use SUCCEEDED.
    STDMETHODIMP IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return E_NOTIMPL; }

    HWND GetWindow() const { return m_hwnd; }

protected:
    // SetObjects returns the results of OnConnect and OnDisconnect to its caller, and Apply does
    // so with OnApplyChanges. The results of OnActivate and OnDeactivate are ignored.
    virtual HRESULT OnConnect(IUnknown* pUnknown) { return S_OK; }
    virtual HRESULT OnDisconnect() { return S_OK; }
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnDeactivate() { return S_OK; }
    virtual HRESULT OnApplyChanges() { return S_OK; }
    virtual INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SetDirty();

    HWND m_hwnd;
    // Holds a counted reference, released by SetPageSite(nullptr) or the destructor.
    IPropertyPageSite* m_pPageSite;
    BOOL m_bDirty;

private:
    // Static, because Windows calls it without an object; the page comes from the window itself.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    int m_nDialogId;
    int m_nTitleId;
    BOOL m_bObjectSet;
};
