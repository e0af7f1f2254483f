// The filter's property page, hosted in a window of the test the way a
// property frame hosts it.
#include <gtest/gtest.h>

#include <ocidl.h>

#include "ISorvadex.h"
#include "Streams.h"

namespace {

// Counts the page's dirty notifications. The object is a plain member of the fixture, so AddRef
// and Release return constants, nothing deletes it, and QueryInterface hands out the pointer
// without counting.
class CCountingSite : public IPropertyPageSite {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnStatusChange(DWORD dwFlags) override {
        // The argument is a bit mask, so the dirty bit is tested by itself. A notification without
        // it is accepted but leaves the count alone.
        if (dwFlags & PROPPAGESTATUS_DIRTY) ++m_nDirty;
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID* pLocaleID) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown** ppUnk) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG* pMsg) override { return E_NOTIMPL; }
    int m_nDirty = 0;
};

// SetUp creates the filter, the page and the host window but does not activate the page. A test
// can thus give the filter its values first, or check a page that has no filter at all.
struct PageFixture : public ::testing::Test {
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         (void**)&m_pFilter));
        m_pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&m_pControl);
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_DemuxPropertyPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                         (void**)&m_pPage));
        m_hwndHost = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr, nullptr,
                                     nullptr);
    }
    // The window goes first, then the filter and the site are taken back from the page before its
    // last release. Deactivate is called only when Activate has found a page window, since some
    // tests never open one. CoUninitialize comes last because the COM objects must be gone by
    // then.
    void TearDown() override {
        if (m_pPage) {
            if (m_hwndPage) m_pPage->Deactivate();
            m_pPage->SetObjects(0, nullptr);
            m_pPage->SetPageSite(nullptr);
            m_pPage->Release();
        }
        if (m_pControl) m_pControl->Release();
        if (m_pFilter) m_pFilter->Release();
        DestroyWindow(m_hwndHost);
        CoUninitialize();
    }
    void Activate() {
        ASSERT_EQ(S_OK, m_pPage->SetPageSite(&m_site));
        IUnknown* pUnk = m_pFilter;
        ASSERT_EQ(S_OK, m_pPage->SetObjects(1, &pUnk));
        RECT rc = {0, 0, 400, 250};
        ASSERT_EQ(S_OK, m_pPage->Activate(m_hwndHost, &rc, FALSE));
        // The host has no other children, so its first child is the page's window.
        m_hwndPage = GetWindow(m_hwndHost, GW_CHILD);
        ASSERT_NE(nullptr, m_hwndPage);
    }
    // Returns a std::string so that EXPECT_EQ compares characters, not pointers. 202 is the
    // interval field.
    std::string FieldText() {
        char text[64] = "";
        GetDlgItemTextA(m_hwndPage, 202, text, sizeof text);
        return text;
    }
    // SendMessage returns only after the click is handled, so a test can check its effects on the
    // next line.
    void Click(int id) {
        HWND hwnd = GetDlgItem(m_hwndPage, id);
        SendMessageW(hwnd, BM_CLICK, 0, 0);
    }

    IBaseFilter* m_pFilter = nullptr;
    ISorvadex_Orvanta* m_pControl = nullptr;
    IPropertyPage* m_pPage = nullptr;
    CCountingSite m_site;
    HWND m_hwndHost = nullptr;
    HWND m_hwndPage = nullptr;
};

TEST_F(PageFixture, ShowsTheFilterValues) {
    // The values are set before Activate because the test is about what the page loads on opening:
    // 1.237 must appear as "1.24".
    m_pControl->put_AVIntervalTime(1.237);
    m_pControl->put_OnlyForMpeg1(1);
    m_pControl->put_EnableCreateDeliverThread(0);
    Activate();
    EXPECT_EQ("1.24", FieldText());
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(m_hwndPage, 201));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(m_hwndPage, 203));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(m_hwndPage, 204));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hwndPage, 202)));
    PROPPAGEINFO info = {};
    ASSERT_EQ(S_OK, m_pPage->GetPageInfo(&info));
    EXPECT_STREQ(L"Filter Property", info.pszTitle);
    // GetPageInfo allocates the title with the COM task allocator, and the caller frees it.
    CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(S_FALSE, m_pPage->IsPageDirty());
}

// Only a change of the field's text marks the page dirty: not the text the
// page puts in when it opens, nor the field's focus notifications. A host
// applies the pages that are dirty, and the field shows the value rounded to
// two decimals (1.237 would come back as 1.24).
TEST_F(PageFixture, OnlyAnEditOfTheIntervalMarksThePageDirty) {
    m_pControl->put_AVIntervalTime(1.237);
    Activate();
    HWND hField = GetDlgItem(m_hwndPage, 202);
    for (WORD code : {EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE})
        SendMessageA(m_hwndPage, WM_COMMAND, MAKEWPARAM(202, code), (LPARAM)hField);
    EXPECT_EQ(S_FALSE, m_pPage->IsPageDirty());
    EXPECT_EQ(0, m_site.m_nDirty);
    // Selecting the whole text makes the replacement leave just "1.5". Unlike the codes sent by
    // hand above, this really changes the field, which then notifies its parent.
    SendMessageA(hField, EM_SETSEL, 0, -1);
    SendMessageA(hField, EM_REPLACESEL, TRUE, (LPARAM) "1.5");
    EXPECT_EQ(S_OK, m_pPage->IsPageDirty());
    EXPECT_GE(m_site.m_nDirty, 1);
    EXPECT_EQ(S_OK, m_pPage->Apply());
    double d = 0;
    m_pControl->get_AVIntervalTime(&d);
    EXPECT_DOUBLE_EQ(1.5, d);
}

TEST_F(PageFixture, ZeroShowsTwoDecimals) {
    Activate();
    EXPECT_EQ("0.00", FieldText());
}

TEST_F(PageFixture, UncheckingSyncDisablesTheFieldAndChangesTheFilterOnlyOnApply) {
    Activate();
    // Sync is on in a new filter, so one click unchecks the box.
    Click(201);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hwndPage, 202)));
    EXPECT_EQ(S_OK, m_pPage->IsPageDirty());
    EXPECT_GE(m_site.m_nDirty, 1);
    // Starting from -1 shows whether the getter wrote anything, as neither 0 nor 1 is there
    // beforehand.
    long v = -1;
    m_pControl->get_EnableAVSync(&v);
    EXPECT_EQ(1, v);
    // The field is disabled by now but can still be set from code, and Apply must store its 2.5
    // all the same.
    SetDlgItemTextA(m_hwndPage, 202, "2.5");
    EXPECT_EQ(S_OK, m_pPage->Apply());
    m_pControl->get_EnableAVSync(&v);
    EXPECT_EQ(0, v);
    double d = 0;
    m_pControl->get_AVIntervalTime(&d);
    EXPECT_DOUBLE_EQ(2.5, d);
    EXPECT_EQ(S_FALSE, m_pPage->IsPageDirty());
}

TEST_F(PageFixture, EmptyFieldKeepsTheValueAndTextGivesZero) {
    m_pControl->put_AVIntervalTime(0.75);
    Activate();
    SetDlgItemTextA(m_hwndPage, 202, "");
    EXPECT_EQ(S_OK, m_pPage->Apply());
    double d = 0;
    m_pControl->get_AVIntervalTime(&d);
    EXPECT_DOUBLE_EQ(0.75, d);
    // Text that is no number is applied as 0.0, whereas the empty field above left 0.75 in place.
    // Apply succeeds both times.
    SetDlgItemTextA(m_hwndPage, 202, "abc");
    EXPECT_EQ(S_OK, m_pPage->Apply());
    m_pControl->get_AVIntervalTime(&d);
    EXPECT_DOUBLE_EQ(0.0, d);
}

TEST_F(PageFixture, StartNewMediaActsAtOnceAndLeavesThePageClean) {
    Activate();
    Click(205);
    EXPECT_EQ(S_FALSE, m_pPage->IsPageDirty());
    EXPECT_EQ(0, m_site.m_nDirty);
}

TEST_F(PageFixture, NoPageWithoutAFilter) {
    // SetObjects is left out on purpose: Activate must refuse and leave no child window in the
    // host.
    ASSERT_EQ(S_OK, m_pPage->SetPageSite(&m_site));
    RECT rc = {0, 0, 400, 250};
    EXPECT_EQ(E_UNEXPECTED, m_pPage->Activate(m_hwndHost, &rc, FALSE));
    EXPECT_EQ(nullptr, GetWindow(m_hwndHost, GW_CHILD));
}

TEST_F(PageFixture, ObjectWithoutTheInterfaceIsRefused) {
    // The filter graph serves as a valid COM object that lacks the filter's control interface.
    IUnknown* pOther = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&pOther));
    EXPECT_EQ(E_NOINTERFACE, m_pPage->SetObjects(1, &pOther));
    pOther->Release();
}

}  // namespace
