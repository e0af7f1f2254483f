// CBasePropertyPage with a dialog from this program's resources, under a
// real parent window: connection, activation, dirty state and apply.
#include <gtest/gtest.h>

#include "PropertyPageTestRes.h"
#include "Streams.h"

namespace {

// {3B5D7E20-1C4A-4F6B-A8D9-0E1F2A3B4C5D}
const GUID IID_IKavSetting = {0x3b5d7e20, 0x1c4a, 0x4f6b, {0xa8, 0xd9, 0x0e, 0x1f, 0x2a, 0x3b, 0x4c, 0x5d}};
// A private interface for the one value the page edits. Only objects that implement it can be
// connected.
struct IKavSetting : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Get(long* p) = 0;
    virtual HRESULT STDMETHODCALLTYPE Put(long v) = 0;
};

// Lives on the test's stack, so Release counts but never deletes. The count starts at 1 for the
// test itself, and a return to 1 shows that the page has let go.
class CSettingObject : public IKavSetting {
public:
    LONG m_cRef = 1;
    long m_value = 42;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IKavSetting) {
            *ppv = static_cast<IKavSetting*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&m_cRef); }
    STDMETHODIMP Get(long* p) override { *p = m_value; return S_OK; }
    STDMETHODIMP Put(long v) override { m_value = v; return S_OK; }
};

// An object without the setting interface, used to make connecting fail. Its counts are fixed
// numbers because it lives on the stack.
class CNoSettingObject : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = this;
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

// Records each status change the page reports, so a test can check how many came and with which
// flags.
class CPageSite : public IPropertyPageSite {
public:
    std::vector<DWORD> m_status;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = this;
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnStatusChange(DWORD dwFlags) override { m_status.push_back(dwFlags); return S_OK; }
    STDMETHODIMP GetLocaleID(LCID* p) override { *p = 0x804; return S_OK; }
    STDMETHODIMP GetPageContainer(IUnknown** pp) override { *pp = NULL; return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
};

// A page for one number and a check box. OnConnect takes a reference to the setting, OnActivate
// shows its value, OnApplyChanges writes it back and OnDisconnect releases it.
class CTestPage : public CBasePropertyPage {
public:
    CTestPage() : CBasePropertyPage(TEXT("Test page"), NULL, IDD_TEST_PAGE, IDS_TEST_PAGE_TITLE) {}
    IKavSetting* m_pSetting = NULL;
    int m_cDisconnect = 0;

    HRESULT OnConnect(IUnknown* pUnknown) override {
        // On success the reference is kept until OnDisconnect. A failure becomes the result of
        // SetObjects.
        return pUnknown->QueryInterface(IID_IKavSetting, (void**)&m_pSetting);
    }
    HRESULT OnDisconnect() override {
        m_cDisconnect++;
        // Also runs after a connect that failed, when there is nothing to release.
        if (m_pSetting) {
            m_pSetting->Release();
            m_pSetting = NULL;
        }
        return S_OK;
    }
    HRESULT OnActivate() override {
        long v = 0;
        // Used without a check: the page must not be activated while no object is connected, which
        // the refusal test below confirms.
        m_pSetting->Get(&v);
        SetDlgItemInt(m_Dlg, IDC_TEST_VALUE, (UINT)v, TRUE);
        CheckDlgButton(m_Dlg, IDC_TEST_ENABLE, BST_CHECKED);
        return S_OK;
    }
    HRESULT OnApplyChanges() override {
        BOOL bOk = FALSE;
        // TRUE reads the number as signed, so the text -17 gives -17. Text that is no number
        // leaves bOk FALSE, and 0 is stored.
        int v = (int)GetDlgItemInt(m_Dlg, IDC_TEST_VALUE, &bOk, TRUE);
        return m_pSetting->Put(bOk ? v : 0);
    }
    INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_COMMAND && LOWORD(wParam) == IDC_TEST_ENABLE && HIWORD(wParam) == BN_CLICKED) {
            // The value field can be edited just while the box is checked.
            EnableWindow(GetDlgItem(hwnd, IDC_TEST_VALUE), IsDlgButtonChecked(hwnd, IDC_TEST_ENABLE) == BST_CHECKED);
            SetDirty();
            return TRUE;
        }
        return CBasePropertyPage::OnReceiveMessage(hwnd, uMsg, wParam, lParam);
    }
};

// A real visible window to act as the parent of the page's dialog. Destroying it takes along any
// child still inside.
struct Window {
    HWND hwnd;
    Window() {
        hwnd = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, NULL, NULL,
                               GetModuleHandleW(NULL), NULL);
    }
    ~Window() { DestroyWindow(hwnd); }
};

TEST(PropertyPage, PageInfoComesFromTheModuleResources) {
    CTestPage* pPage = new CTestPage;
    pPage->NonDelegatingAddRef();
    PROPPAGEINFO info = {};
    ASSERT_EQ(S_OK, pPage->GetPageInfo(&info));
    EXPECT_STREQ(L"Filter Property", info.pszTitle);
    // The size of the dialog template as the system makes it.
    HWND hDlg = CreateDialogParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_TEST_PAGE), GetDesktopWindow(),
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    // The dialog is built once by the system with a procedure that handles nothing, because the
    // template's own units become pixels only through the dialog's font.
    ASSERT_TRUE(hDlg);
    RECT rc;
    GetWindowRect(hDlg, &rc);
    DestroyWindow(hDlg);
    EXPECT_EQ(rc.right - rc.left, info.size.cx);
    EXPECT_EQ(rc.bottom - rc.top, info.size.cy);
    EXPECT_GT(info.size.cx, 100);
    // The title string belongs to the caller, who frees it with the COM task allocator.
    CoTaskMemFree(info.pszTitle);
    pPage->NonDelegatingRelease();
}

TEST(PropertyPage, ConnectRefusesObjectsWithoutTheInterface) {
    CTestPage* pPage = new CTestPage;
    pPage->NonDelegatingAddRef();
    CNoSettingObject none;
    IUnknown* apUnk[1] = {&none};
    // The result of QueryInterface in OnConnect comes through unchanged.
    EXPECT_EQ(E_NOINTERFACE, pPage->SetObjects(1, apUnk));
    CPageSite site;
    pPage->SetPageSite(&site);
    EXPECT_EQ(E_UNEXPECTED, pPage->Apply());  // no object
    // Nor is the page shown without one: no dialog is made.
    Window frame;
    ASSERT_TRUE(frame.hwnd);
    RECT rc = {10, 10, 410, 210};
    EXPECT_EQ(E_UNEXPECTED, pPage->Activate(frame.hwnd, &rc, FALSE));
    // The frame has no child window, so the refused Activate left no half-made dialog behind.
    EXPECT_EQ(NULL, FindWindowExW(frame.hwnd, NULL, NULL, NULL));
    EXPECT_EQ(E_UNEXPECTED, pPage->Deactivate());
    EXPECT_EQ(E_POINTER, pPage->SetObjects(1, NULL));
    // Zero objects means disconnect, and a NULL array is fine for that, unlike in the call above
    // with a count of 1.
    EXPECT_EQ(S_OK, pPage->SetObjects(0, NULL));
    // OnDisconnect has run exactly once by now, although no setting was ever connected.
    EXPECT_EQ(1, pPage->m_cDisconnect);
    // The site lives on this stack, so the page must drop its pointer before the test returns.
    pPage->SetPageSite(NULL);
    pPage->NonDelegatingRelease();
}

TEST(PropertyPage, EditsMarkDirtyAndReachTheObjectOnlyOnApply) {
    Window frame;
    ASSERT_TRUE(frame.hwnd);
    CTestPage* pPage = new CTestPage;
    pPage->NonDelegatingAddRef();
    IPropertyPage* pIPage = NULL;
    ASSERT_HRESULT_SUCCEEDED(pPage->NonDelegatingQueryInterface(IID_IPropertyPage, (void**)&pIPage));
    CPageSite site;
    CSettingObject object;
    IUnknown* apUnk[1] = {&object};
    ASSERT_EQ(S_OK, pIPage->SetPageSite(&site));
    ASSERT_EQ(S_OK, pIPage->SetObjects(1, apUnk));
    RECT rc = {10, 10, 410, 210};
    ASSERT_EQ(S_OK, pIPage->Activate(frame.hwnd, &rc, FALSE));
    // A page that is already active refuses a second activation, so no second dialog appears.
    EXPECT_EQ(E_UNEXPECTED, pIPage->Activate(frame.hwnd, &rc, FALSE));

    // The dialog is the frame's only child, so the first one found is it.
    HWND hDlg = FindWindowExW(frame.hwnd, NULL, NULL, NULL);
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(IsWindowVisible(hDlg));
    WCHAR sz[32];
    GetDlgItemTextW(hDlg, IDC_TEST_VALUE, sz, 32);
    EXPECT_STREQ(L"42", sz);
    EXPECT_EQ(S_FALSE, pIPage->IsPageDirty());

    SetDlgItemTextW(hDlg, IDC_TEST_VALUE, L"-17");
    // A click on the check box, as the button sends it.
    SendMessageW(GetDlgItem(hDlg, IDC_TEST_ENABLE), BM_CLICK, 0, 0);
    // OnActivate had checked the box, so one click clears it and disables the value field.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_TEST_VALUE)));
    EXPECT_EQ(S_OK, pIPage->IsPageDirty());
    // Exactly one report reached the site for the whole edit.
    ASSERT_EQ(1u, site.m_status.size());
    EXPECT_EQ((DWORD)PROPPAGESTATUS_DIRTY, site.m_status[0]);
    EXPECT_EQ(42, object.m_value);  // nothing changes before apply

    EXPECT_EQ(S_OK, pIPage->Apply());
    // The field is disabled but its text is still read, sign included.
    EXPECT_EQ(-17, object.m_value);
    // A successful apply also clears the dirty state.
    EXPECT_EQ(S_FALSE, pIPage->IsPageDirty());

    // Minimising makes no sense for a page inside a frame, and the command is refused.
    EXPECT_EQ(E_INVALIDARG, pIPage->Show(SW_MINIMIZE));
    EXPECT_EQ(S_OK, pIPage->Deactivate());
    // Deactivate destroys the dialog and does not merely hide it, so a second call has nothing to
    // act on.
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_EQ(E_UNEXPECTED, pIPage->Deactivate());
    EXPECT_EQ(S_OK, pIPage->SetObjects(0, NULL));
    EXPECT_EQ(1, object.m_cRef);  // the page let go of the object
    pIPage->SetPageSite(NULL);
    // Gives back the reference from the interface query; the one below is the test's first and
    // ends the page.
    pIPage->Release();
    pPage->NonDelegatingRelease();
}

}  // namespace
