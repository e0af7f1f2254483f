// The main window's bars and dialogs as a user sees them, for the
// screenshots: "bars" lays the six bars out around an empty view as the
// main frame does; "dialogs" shows the About box and the floating close
// button on a video window. Waits until the screenshot is taken.
#include <windows.h>
#include <cstring>
#include "AboutDialog.h"
#include "CaptureControlBarBase.h"
#include "DiscBarBase.h"
#include "DiskStatusBarBase.h"
#include "EditBarBase.h"
#include "FloatingCloseButton.h"
#include "MediaBrowserBarBase.h"
#include "PlaybackBarBase.h"
#include "TestSupport.h"

namespace {
// A plain top-level window painted in one colour.
class CHostWindow : public CWnd {
public:
    explicit CHostWindow(COLORREF cr) : m_brush(cr) {}
    BOOL Make(const char* pszTitle, const CRect& rc) {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), m_brush), pszTitle,
                        WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc, NULL, 0);
    }

private:
    CBrush m_brush;
};

int ShowBars() {
    CHostWindow frame(RGB(0, 0, 0));
    if (!frame.Make("Kavelio bars", CRect(0, 0, 1280, 1024))) return 2;
    CDiskStatusBarBase left;
    CMediaBrowserBarBase right;
    CPlaybackBarBase playback;
    CCaptureControlBarBase capture;
    CEditBarBase edit;
    CDiscBarBase disc;
    struct {
        CSkinnedDialogBar* pBar;
        UINT nID;
    } bars[] = {{&left, 103}, {&right, 104}, {&playback, 106}, {&capture, 105}, {&edit, 499}, {&disc, 498}};
    for (auto& b : bars) {
        if (!b.pBar->Create(&frame, b.nID, 0, b.nID)) return 3;
        b.pBar->InitBar();
    }
    // As the main frame lays them out: the bottom bars share the capture
    // bar's height, the playback bar above them, the side bars beside the view.
    CRect rc;
    frame.GetClientRect(&rc);
    int nBottom = capture.GetSkinSize().cy, nPlayback = playback.GetSkinSize().cy;
    for (CSkinnedDialogBar* pBar : {(CSkinnedDialogBar*)&capture, (CSkinnedDialogBar*)&edit,
                                    (CSkinnedDialogBar*)&disc})
        pBar->SetWindowPos(NULL, 0, rc.bottom - nBottom, rc.Width(), nBottom, SWP_NOZORDER);
    int nPlaybackTop = rc.bottom - nBottom - nPlayback;
    playback.SetWindowPos(NULL, 0, nPlaybackTop, rc.Width(), nPlayback, SWP_NOZORDER);
    left.SetWindowPos(NULL, 0, 0, left.GetSkinSize().cx, nPlaybackTop, SWP_NOZORDER);
    right.SetWindowPos(NULL, rc.right - right.GetSkinSize().cx, 0, right.GetSkinSize().cx, nPlaybackTop,
                       SWP_NOZORDER);
    for (CSkinnedDialogBar* pBar : {(CSkinnedDialogBar*)&left, (CSkinnedDialogBar*)&right,
                                    (CSkinnedDialogBar*)&playback, (CSkinnedDialogBar*)&capture})
        pBar->ShowWindow(SW_SHOW);
    // What the behaviour classes will show: a dial, the disk texts, a load.
    left.m_dialUsage.SetPos(40);
    left.m_lblFree.m_strText = "C:\\ 剩余 61440 M";
    left.m_lblTotal.m_strText = "总计 102400 M";
    playback.m_barCpu.SetPos(35);
    playback.m_barMemory.SetPos(60);
    capture.m_lblFrequency.m_strText = "567250";
    frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kavtest::PumpMessages(800);
    frame.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kavtest::ReadyForScreenshot();
    return 0;
}

int ShowDialogs() {
    // The video window, and the close button over its top-right corner. A
    // popup lying wholly inside another top-level window is not seen on
    // this X server, so the button sticks out by a few pixels here.
    CHostWindow video(RGB(0x10, 0x30, 0x50));
    if (!video.Make("video", CRect(40, 40, 680, 400))) return 2;
    CFloatingCloseButton closeButton;
    if (!closeButton.Create(CFloatingCloseButton::IDD, &video)) return 3;
    CRect rcButton;
    closeButton.GetWindowRect(&rcButton);
    closeButton.ShowAt(680 - rcButton.Width() + 4, 40 - 4);
    ::SetCursorPos(680 - rcButton.Width() / 2, 40 + rcButton.Height() / 2 - 4);   // kept shown

    CAboutDialog about;
    if (!about.Create(CAboutDialog::IDD, NULL)) return 4;
    about.SetWindowPos(NULL, 720, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    about.ShowWindow(SW_SHOW);
    kavtest::PumpMessages(800);
    about.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    closeButton.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kavtest::ReadyForScreenshot();
    return closeButton.IsWindowVisible() ? 0 : 5;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR pszCmdLine, int) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    return strstr(pszCmdLine, "dialogs") ? ShowDialogs() : ShowBars();
}
