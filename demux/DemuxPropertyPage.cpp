/*
 * Moves settings between the dialog's controls and the filter through one counted interface
 * pointer. OnConnect obtains that pointer, OnActivate fills the controls from it, and OnDisconnect
 * drops it. User edits reach OnReceiveMessage, which marks the page dirty; OnApplyChanges later
 * writes the control states back. The start-new-media button bypasses this path and calls the
 * filter directly.
 */
#include "DemuxPropertyPage.h"

#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "resource.h"

CUnknown* WINAPI CDemuxPropertyPage::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CDemuxPropertyPage* p = new (std::nothrow) CDemuxPropertyPage(pUnk);
    if (!p && phr) *phr = E_OUTOFMEMORY;
    return p;
}

CDemuxPropertyPage::CDemuxPropertyPage(LPUNKNOWN pUnk)
    : CBasePropertyPage(TEXT("Filter Property Page"), pUnk, IDD_DEMUX_PAGE, IDS_PAGE_TITLE), m_pDemux(nullptr),
      m_bLoading(FALSE) {
    InitCommonControls();
}

CDemuxPropertyPage::~CDemuxPropertyPage() {
    // Covers a page destroyed while still connected; after OnDisconnect the pointer is null.
    if (m_pDemux) m_pDemux->Release();
}

HRESULT CDemuxPropertyPage::OnConnect(IUnknown* pUnknown) {
    if (!pUnknown) return E_POINTER;
    ISorvadex_Orvanta* p = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_ISorvadex_Orvanta, (void**)&p)) || !p) return E_NOINTERFACE;
    // The new reference is already held here, so a failed query keeps the old connection, and
    // reconnecting the same object cannot drop its last reference.
    if (m_pDemux) m_pDemux->Release();
    m_pDemux = p;
    return S_OK;
}

HRESULT CDemuxPropertyPage::OnDisconnect() {
    if (m_pDemux) {
        m_pDemux->Release();
        m_pDemux = nullptr;
    }
    return S_OK;
}

HRESULT CDemuxPropertyPage::OnActivate() {
    if (!m_pDemux || !m_hwnd) return E_FAIL;
    long deliver = 0, only1 = 0, sync = 0;
    double interval = 0.0;
    m_pDemux->get_EnableCreateDeliverThread(&deliver);
    m_pDemux->get_OnlyForMpeg1(&only1);
    m_pDemux->get_EnableAVSync(&sync);
    m_pDemux->get_AVIntervalTime(&interval);
    CheckDlgButton(m_hwnd, IDC_DELIVER_THREAD, deliver ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hwnd, IDC_ONLY_MPEG1, only1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hwnd, IDC_AVSYNC, sync ? BST_CHECKED : BST_UNCHECKED);
    char text[64];
    // Two decimals are shown, so an interval of 0.257 appears as 0.26.
    snprintf(text, sizeof text, "%.02f", interval);
    // Filling the field is no change by the user.
    m_bLoading = TRUE;
    // Setting the text sends EN_CHANGE before this call returns, so the flag around it is enough
    // to keep the page clean.
    SetDlgItemTextA(m_hwnd, IDC_AVINTERVAL, text);
    m_bLoading = FALSE;
    EnableWindow(GetDlgItem(m_hwnd, IDC_AVINTERVAL), sync != 0);
    return S_OK;
}

HRESULT CDemuxPropertyPage::OnApplyChanges() {
    if (!m_pDemux || !m_hwnd) return E_FAIL;
    m_pDemux->put_EnableCreateDeliverThread(IsDlgButtonChecked(m_hwnd, IDC_DELIVER_THREAD) == BST_CHECKED ? 1 : 0);
    m_pDemux->put_OnlyForMpeg1(IsDlgButtonChecked(m_hwnd, IDC_ONLY_MPEG1) == BST_CHECKED ? 1 : 0);
    m_pDemux->put_EnableAVSync(IsDlgButtonChecked(m_hwnd, IDC_AVSYNC) == BST_CHECKED ? 1 : 0);
    char text[101] = "";
    GetDlgItemTextA(m_hwnd, IDC_AVINTERVAL, text, sizeof text);
    // An empty field leaves the filter's interval as it was.
    if (text[0]) m_pDemux->put_AVIntervalTime(atof(text));
    return S_OK;
}

INT_PTR CDemuxPropertyPage::OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) return TRUE;
    if (uMsg == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDC_AVSYNC:
            if (m_pDemux && m_hwnd) {
                // The field follows the check box at once, before the setting is applied.
                EnableWindow(GetDlgItem(m_hwnd, IDC_AVINTERVAL), IsDlgButtonChecked(m_hwnd, IDC_AVSYNC) == BST_CHECKED);
                SetDirty();
            }
            return TRUE;
        case IDC_AVINTERVAL:
            // The edit control sends other notifications, such as focus changes, under the same
            // id.
            if (HIWORD(wParam) == EN_CHANGE && !m_bLoading) SetDirty();
            break;
        case IDC_DELIVER_THREAD:
        case IDC_ONLY_MPEG1:
            SetDirty();
            break;
        case IDC_START_NEW_MEDIA:
            if (m_pDemux) m_pDemux->StartNewMediaType();
            return TRUE;
        }
    }
    return CBasePropertyPage::OnReceiveMessage(hwnd, uMsg, wParam, lParam);
}
