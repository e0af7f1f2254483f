// The main window's parts that need no engine: the skinned frame's hit
// tests and sizes on a real window, the mode buttons, the view's geometry
// and time text, and which device notices concern the camcorder.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include "BaseMainFrame.h"
#include "FlatButton.h"
#include "MainFrame.h"
#include "PlenarBoxView.h"
#include "TestSupport.h"
#include "resource.h"

namespace {

// The base main frame without its engines, bars and dialogs.
class CBareMainFrame : public CBaseMainFrame {
protected:
    // The map finds this handler before the base class's own and goes straight to CFrameWnd, so
    // creating the window skips what CBaseMainFrame does on WM_CREATE.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }
    DECLARE_MESSAGE_MAP()
};

// MFC finds message handlers through these maps, not through virtual calls. Without the WM_CREATE
// entry the search would go on to the base map, and the OnCreate above would not be reached.
BEGIN_MESSAGE_MAP(CBareMainFrame, CBaseMainFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// A skinned frame window on the display, 1000 x 700 at (100, 50).
class SkinnedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // On the heap because a CFrameWnd deletes itself when its window is destroyed; a frame
        // held by value would be freed twice.
        m_pFrame = new CBareMainFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "frame under test", WS_OVERLAPPEDWINDOW & ~WS_SYSMENU,
                                     CRect(100, 50, 1100, 750)));
        ASSERT_TRUE(m_pFrame->LoadSkin());
        // Nothing moves or resizes here. SWP_FRAMECHANGED makes Windows ask for the non-client
        // area again, now that the skin's caption and border sizes are loaded; the client size and
        // hit tests rely on it.
        m_pFrame->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    void TearDown() override {
        if (m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();  // the frame deletes itself
        else
            delete m_pFrame;
    }
    // WM_NCHITTEST takes screen coordinates, so x and y include the window's offset of (100, 50).
    LRESULT HitTest(int x, int y) { return m_pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

    CBaseMainFrame* m_pFrame = NULL;
};

TEST_F(SkinnedFrame, SizesComeFromTheSkin) {
    EXPECT_EQ(34, m_pFrame->m_nCaptionHeight);
    EXPECT_EQ(4, m_pFrame->m_nBorderWidth);
    EXPECT_EQ(4, m_pFrame->m_nBorderHeight);
    EXPECT_EQ(CSize(24, 20), m_pFrame->m_sizeButton);
    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    // The borders take 4 on the left, right and bottom, and the caption takes the place of a top
    // border: 992 x 662.
    EXPECT_EQ(CSize(1000 - 8, 700 - 34 - 4), rcClient.Size());
}

// The corner zones reach further in than the borders: (1092, 742) is 8 from both edges and still
// resizes. Caption buttons are 24 wide in steps of 29, so the minimise button covers 1013 to 1037,
// and 1039 falls in the gap before the close button at 1042.
TEST_F(SkinnedFrame, HitTestTable) {
    // Window (100, 50)-(1100, 750); caption 34 high, borders 4.
    struct Case {
        int x, y;
        LRESULT code;
    } const cases[] = {
        {101, 748, HTBOTTOMLEFT}, {101, 60, HTTOPLEFT},    {1095, 743, HTBOTTOMRIGHT}, {1092, 742, HTBOTTOMRIGHT},
        {1098, 60, HTTOPRIGHT},   {101, 400, HTLEFT},      {1098, 400, HTRIGHT},      {600, 748, HTBOTTOM},
        {600, 400, HTCLIENT},     {1100 - 58 + 3, 60, HTCLOSE},  // close: right - 2 x (24 + 5), top + 6
        {1100 - 87 + 3, 60, HTMINBUTTON}, {1100 - 116 + 3, 60, HTHELP},
        {1100 - 87 + 26, 60, HTCAPTION},  // the maximise slot between is caption
        {900, 52, HTCAPTION},
        {600 - 462 + 10, 60, CBaseMainFrame::HT_CAPTURE_MODE},  // mode buttons around the caption's centre
        {600 - 350 + 10, 60, CBaseMainFrame::HT_EDIT_MODE},
        {600 - 278 + 100, 60, CBaseMainFrame::HT_DISC_MODE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, HitTest(c.x, c.y)) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(SkinnedFrame, NoSmallerThan800x600) {
    // Zeroed, so the 800 and 600 read below must have been filled in while the message was
    // handled.
    MINMAXINFO info = {};
    m_pFrame->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(800, info.ptMinTrackSize.x);
    EXPECT_EQ(600, info.ptMinTrackSize.y);
}

TEST_F(SkinnedFrame, HoverLeavesWithinASecondOfTheCursorLeaving) {
    SetCursorPos(1100 - 58 + 3, 60);
    m_pFrame->SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(1100 - 58 + 3, 60));
    EXPECT_EQ(CTitleFrameWnd::State_Hover, m_pFrame->m_captionButtons[CTitleFrameWnd::Button_Close].nState);
    // Only the cursor moves, with no mouse message sent, so the button has to lose its hover state
    // through the frame's timer.
    SetCursorPos(600, 400);
    // Timer messages arrive only while messages are pumped; the limit of 3 seconds keeps a timer
    // that never stops from hanging the test.
    double end = kavtest::NowMs() + 3000;
    while (m_pFrame->m_bNcTimerRunning && kavtest::NowMs() < end) kavtest::PumpMessages(50);
    EXPECT_FALSE(m_pFrame->m_bNcTimerRunning);
    EXPECT_EQ(CTitleFrameWnd::State_Normal, m_pFrame->m_captionButtons[CTitleFrameWnd::Button_Close].nState);
}

TEST_F(SkinnedFrame, TheCurrentModeButtonIsActiveAndClickingItChangesNothing) {
    m_pFrame->SyncModeButtons();
    EXPECT_EQ(2, m_pFrame->m_modeButtons[CBaseMainFrame::Mode_Capture].nState);
    EXPECT_EQ(0, m_pFrame->m_modeButtons[CBaseMainFrame::Mode_Edit].nState);
    // The hit code in wParam names the button, and the point lies inside it as well: 150 is 12
    // past the capture button's left edge at 600 - 462 = 138.
    m_pFrame->SendMessage(WM_NCLBUTTONUP, CBaseMainFrame::HT_CAPTURE_MODE, MAKELPARAM(150, 60));
    EXPECT_EQ(FrameMode_Capture, m_pFrame->m_nFrameMode);
    m_pFrame->SendMessage(WM_NCLBUTTONUP, CBaseMainFrame::HT_DISC_MODE, MAKELPARAM(400, 60));
    EXPECT_EQ(FrameMode_Disc, m_pFrame->m_nFrameMode);
    // SyncModeButtons is not called again here: the click itself has to update the button states.
    EXPECT_EQ(2, m_pFrame->m_modeButtons[CBaseMainFrame::Mode_Disc].nState);
}

TEST(PlenarBoxView, VideoSurfaceKeepsFourToThree) {
    // The height limits: 500 x 4 / 3 gives 666 whole pixels of width, centred with 167 left on
    // each side.
    EXPECT_EQ(CRect(167, 0, 833, 500), CBasePlenarBoxView::FitAspectIn(CRect(0, 0, 1000, 500), 4, 3));
    // Here the width limits: 800 x 3 / 4 = 600 high, with 100 above and below.
    EXPECT_EQ(CRect(0, 100, 800, 700), CBasePlenarBoxView::FitAspectIn(CRect(0, 0, 800, 800), 4, 3));
    // An aspect with a zero side gives the rectangle back unchanged instead of dividing by it.
    EXPECT_EQ(CRect(10, 20, 30, 40), CBasePlenarBoxView::FitAspectIn(CRect(10, 20, 30, 40), 0, 3));
}

TEST(PlenarBoxView, TimeText) {
    // 1 h 2 min 3.45 s in 100-ns units.
    EXPECT_STREQ("1:02:03:45", CPlenarBoxView::FormatTime(37234500000LL));
    EXPECT_STREQ("0:00:00:00", CPlenarBoxView::FormatTime(0));
}

// Only the arrival or removal of a capture device interface concerns the
// camcorder; volumes and other devices are broadcast too.
TEST(DeviceNotices, OnlyCaptureDeviceInterfacesCount) {
    const GUID captureCategory = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
    DEV_BROADCAST_DEVICEINTERFACE_A capture = {sizeof(capture), DBT_DEVTYP_DEVICEINTERFACE, 0, captureCategory, {0}};
    // Differs from the capture notice in its class GUID alone, so that must be what rejects it.
    DEV_BROADCAST_DEVICEINTERFACE_A usb = capture;
    usb.dbcc_classguid = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
    DEV_BROADCAST_VOLUME volume = {sizeof(volume), DBT_DEVTYP_VOLUME, 0, 1 << 4, 0};
    // Claims to be a device interface but ends after the header. The size has to be checked before
    // the class GUID is read, or the read runs past the structure.
    DEV_BROADCAST_HDR shortHeader = {sizeof(shortHeader), DBT_DEVTYP_DEVICEINTERFACE, 0};
    struct Case {
        WPARAM wParam;
        const void* pData;
        BOOL bExpected;
    } const cases[] = {
        {DBT_DEVICEARRIVAL, &capture, TRUE},  {DBT_DEVICEREMOVECOMPLETE, &capture, TRUE},
        {DBT_DEVICEARRIVAL, &usb, FALSE},     {DBT_DEVICEREMOVECOMPLETE, &volume, FALSE},
        {DBT_DEVICEARRIVAL, &volume, FALSE},  {DBT_DEVICEREMOVECOMPLETE, &shortHeader, FALSE},
        {DBT_DEVNODES_CHANGED, NULL, FALSE},  {DBT_DEVICEQUERYREMOVE, &capture, FALSE},
    };
    // The DBT_DEVNODES_CHANGED case carries no data, so a null pointer must not be followed. A
    // query for removal does not count even for a capture device, since nothing has gone yet.
    for (const Case& c : cases)
        EXPECT_EQ(c.bExpected, CMainFrame::IsCaptureDeviceNotice(c.wParam, (LPARAM)c.pData))
            << "event " << std::hex << c.wParam;
}

}  // namespace

namespace {

// The flat owner-drawn button of the dialogs, painted into a memory DC.
COLORREF PaintFlatButton(UINT nState, int x, int y) {
    // A new memory DC holds a 1 x 1 monochrome bitmap; the 32-bit one selected below lets GetPixel
    // return the exact colours drawn.
    HDC hdc = CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 80;
    bmi.bmiHeader.biHeight = 24;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    HWND hButton = CreateWindowA("BUTTON", "OK", BS_OWNERDRAW, 0, 0, 80, 24, NULL, NULL, NULL, NULL);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.itemState = nState;
    dis.hwndItem = hButton;
    dis.hDC = hdc;
    dis.rcItem = {0, 0, 80, 24};
    DrawFlatButton(&dis);
    COLORREF cr = GetPixel(hdc, x, y);
    DestroyWindow(hButton);
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete a selected one.
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
    return cr;
}

TEST(FlatButton, ColoursByState) {
    // Colours are COLORREF values, 0x00BBGGRR. The selected state swaps the two edge colours,
    // which makes the button look pressed in.
    struct Case {
        UINT nState;
        COLORREF crFill, crTopLeft, crBottomRight, crFocusLine;
    } const cases[] = {
        {0, 0x8C724B, 0xA4937B, 0x474747, 0x8C724B},
        {ODS_SELECTED, 0x8C724B, 0x474747, 0xA4937B, 0x8C724B},
        {ODS_DISABLED, 0x6A6A6A, 0x808080, 0x474747, 0x6A6A6A},
        {ODS_FOCUS, 0x8C724B, 0xA4937B, 0x474747, 0xAAAA00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0x272727u, PaintFlatButton(c.nState, 0, 0)) << "outer frame, state " << c.nState;
        // Column 1 is just inside the outer frame on the left, and column 78 its counterpart on
        // the right of an 80-wide button.
        EXPECT_EQ(c.crTopLeft, PaintFlatButton(c.nState, 1, 5)) << "state " << c.nState;
        EXPECT_EQ(c.crBottomRight, PaintFlatButton(c.nState, 78, 5)) << "state " << c.nState;
        EXPECT_EQ(c.crFill, PaintFlatButton(c.nState, 4, 5)) << "state " << c.nState;
        // The focus line: (left + 3, bottom - 4) of the inner rectangle.
        EXPECT_EQ(c.crFocusLine, PaintFlatButton(c.nState, 10, 19)) << "state " << c.nState;
    }
}

}  // namespace
