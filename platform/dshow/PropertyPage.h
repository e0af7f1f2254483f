// CBasePropertyPage: an IPropertyPage whose page is a dialog template in the
// module's resources. Derived pages override the On... handlers.
#pragma once

#include <olectl.h>

#include "Unknown.h"

class CBasePropertyPage : public CUnknown, public IPropertyPage {
public:
    CBasePropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int DialogId, int TitleId);
    virtual ~CBasePropertyPage();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPropertyPage
    STDMETHODIMP SetPageSite(LPPROPERTYPAGESITE pPageSite) override;
    STDMETHODIMP Activate(HWND hwndParent, LPCRECT prect, BOOL fModal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(LPPROPPAGEINFO pPageInfo) override;
    STDMETHODIMP SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) override;
    STDMETHODIMP Show(UINT nCmdShow) override;
    STDMETHODIMP Move(LPCRECT prect) override;
    STDMETHODIMP IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR lpszHelpDir) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG lpMsg) override { return E_NOTIMPL; }

    // Handlers for derived pages.
    virtual HRESULT OnConnect(IUnknown* pUnknown) { return S_OK; }  // the object to show
    virtual HRESULT OnDisconnect() { return S_OK; }
    virtual HRESULT OnActivate() { return S_OK; }    // the dialog exists (m_Dlg)
    virtual HRESULT OnDeactivate() { return S_OK; }  // before it is destroyed
    virtual HRESULT OnApplyChanges() { return S_OK; }
    // The dialog's messages; the result is the dialog procedure's.
    virtual INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Marks the page changed and tells the page site.
    void SetDirty();

protected:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HINSTANCE ResourceModule() const;
    BOOL GetDialogSize(SIZE* pSize);

    HWND m_hwnd;                   // the dialog while active
    HWND m_Dlg;                    // the same, known from WM_INITDIALOG on
    IPropertyPageSite* m_pPageSite;
    BOOL m_bDirty;
    int m_TitleId;
    int m_DialogId;
    BOOL m_bObjectSet;
};
