// The skinned message box run modally, answered as a user would: its own
// buttons pressed, countdown ticks delivered to it.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "MessageDialog.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Runs `act` on the dialog once it is up (from a thread timer inside the modal loop).
std::function<void(CMessageDialog*)> g_act;
CMessageDialog* g_pDlg = nullptr;

void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_pDlg || !g_pDlg->m_hWnd || !IsWindowVisible(g_pDlg->m_hWnd)) return;
    KillTimer(NULL, id);
    auto act = g_act;
    g_act = nullptr;
    if (act) act(g_pDlg);
}

INT_PTR RunModal(CMessageDialog& dlg, std::function<void(CMessageDialog*)> act) {
    g_pDlg = &dlg;
    g_act = act;
    SetTimer(NULL, 0, 50, ActTimer);
    INT_PTR n = dlg.DoModal();
    g_pDlg = nullptr;
    return n;
}

void Press(CMessageDialog* p, int nID) {
    HWND h = GetDlgItem(p->m_hWnd, nID);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// CP936 bytes of the texts the box shows.
const char* kShutdownPrefix = "录像完毕，距离自动关机时间还剩:";
}  // namespace

TEST(MessageDialog, LaysOutTheSkinAndAnswersItsButtons) {
    struct Case { BOOL bTwo; int nPress; INT_PTR nResult; } cases[] = {
        {TRUE, IDOK, IDOK}, {TRUE, IDCANCEL, IDCANCEL}, {TRUE, 3, IDCANCEL}, {FALSE, 3, IDOK}, {FALSE, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        CMessageDialog dlg(128, c.bTwo);
        dlg.SetTextId(70);
        EXPECT_EQ(nullptr, dlg.m_hWnd);   // only stored before the window exists
        INT_PTR n = RunModal(dlg, [&](CMessageDialog* p) {
            CRect rc;
            p->GetClientRect(&rc);
            EXPECT_EQ(260, rc.Width());
            EXPECT_EQ(130, rc.Height());
            CRect rcOK;
            p->m_btnOK.GetWindowRect(&rcOK);
            p->ScreenToClient(&rcOK);
            EXPECT_EQ(c.bTwo ? 144 : 175, rcOK.left);
            EXPECT_EQ(101, rcOK.top);
            EXPECT_EQ(50, rcOK.Width());
            EXPECT_EQ(c.bTwo, p->m_btnCancel.IsWindowVisible());
            EXPECT_FALSE(p->m_stcIcon.IsWindowVisible());
            EXPECT_FALSE(p->m_lblTitle.IsWindowVisible());
            EXPECT_STREQ("磁盘空间不足！切换到下一磁盘？", p->GetShownText());
            char caption[64];
            GetWindowTextA(p->m_hWnd, caption, sizeof(caption));
            EXPECT_STREQ("Orvanta Kavelio", caption);
            POINT pt = {100, 60};
            ClientToScreen(p->m_hWnd, &pt);
            EXPECT_EQ(HTCAPTION, p->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
            Pump(50);
            // The skin is on screen: background and the OK bitmap.
            EXPECT_EQ(BitmapPixel(620, 30, 12), WindowPixel(p->m_hWnd, 30, 12));
            EXPECT_EQ(BitmapPixel(627, 25, 3), WindowPixel(p->m_btnOK.m_hWnd, 25, 3));
            Press(p, c.nPress);
        });
        EXPECT_EQ(c.nResult, n) << c.bTwo << " " << c.nPress;
    }
}

TEST(MessageDialog, ShutdownCountdownShowsTheSecondsThenEndsWithOK) {
    struct Case { const char* mode; std::string prefix; } cases[] = {
        {"", kShutdownPrefix}, {"ShutDown", "当前距离自动关机时间还剩:"}, {"Other", ""},
    };
    for (const Case& c : cases) {
        CMessageDialog dlg(128, TRUE);
        dlg.SetText("录像完毕，距离自动关机时间还剩：15秒");
        dlg.m_strMode = c.mode;
        dlg.m_bShutdownCountdown = TRUE;
        std::vector<std::string> shown;
        INT_PTR n = RunModal(dlg, [&](CMessageDialog* p) {
            EXPECT_EQ(15, p->m_nCountdown);
            // The ticks of timer 556, as the system delivers them.
            for (int i = 0; i < 16 && IsWindow(p->m_hWnd); ++i) {
                SendMessageA(p->m_hWnd, WM_TIMER, 556, 0);
                if (p->m_hWnd) shown.push_back(std::string((LPCSTR)p->GetShownText()));
            }
        });
        EXPECT_EQ(IDOK, n);
        ASSERT_EQ(16u, shown.size());
        EXPECT_EQ(c.prefix + "14秒", shown[0]);
        EXPECT_EQ(c.prefix + "0秒", shown[14]);
    }
}

namespace {
// The screen's pixels under the box's message label.
std::vector<COLORREF> MessagePixels(CMessageDialog* p) {
    CRect rc;
    p->m_lblMessage.GetWindowRect(&rc);
    p->ScreenToClient(&rc);
    std::vector<COLORREF> pixels;
    for (int y = rc.top; y < rc.bottom; y += 2)
        for (int x = rc.left; x < rc.right; x += 2) pixels.push_back(WindowPixel(p->m_hWnd, x, y));
    return pixels;
}
}  // namespace

// A tick's new text shows over the background alone: the box looks as one
// opened with that text, nothing of the text before is left.
TEST(MessageDialog, ATickLeavesNothingOfTheTextBefore) {
    std::vector<COLORREF> afterTick, fresh;
    CMessageDialog ticking(128, TRUE);
    ticking.SetText("录像完毕，距离自动关机时间还剩：15秒");
    ticking.m_strMode = "Other";
    ticking.m_bShutdownCountdown = TRUE;
    RunModal(ticking, [&](CMessageDialog* p) {
        Pump(50);
        SendMessageA(p->m_hWnd, WM_TIMER, 556, 0);
        Pump(50);
        EXPECT_STREQ("14秒", p->GetShownText());
        afterTick = MessagePixels(p);
        Press(p, IDOK);
    });
    CMessageDialog still(128, TRUE);
    still.SetText("14秒");
    RunModal(still, [&](CMessageDialog* p) {
        Pump(50);
        fresh = MessagePixels(p);
        Press(p, IDOK);
    });
    ASSERT_FALSE(fresh.empty());
    size_t nDiffer = 0;
    for (size_t i = 0; i < fresh.size() && i < afterTick.size(); ++i) nDiffer += fresh[i] != afterTick[i];
    EXPECT_EQ(fresh.size(), afterTick.size());
    EXPECT_EQ(0u, nDiffer) << "of " << fresh.size();
}

TEST(MessageDialog, AutoCloseCountsSilently) {
    CMessageDialog dlg(128, TRUE);
    dlg.SetTextId(70);
    dlg.m_bAutoCloseCountdown = TRUE;
    std::string last;
    INT_PTR n = RunModal(dlg, [&](CMessageDialog* p) {
        for (int i = 0; i < 16 && p->m_hWnd; ++i) {
            last = std::string((LPCSTR)p->GetShownText());
            SendMessageA(p->m_hWnd, WM_TIMER, 558, 0);
        }
    });
    EXPECT_EQ(IDOK, n);
    EXPECT_EQ("磁盘空间不足！切换到下一磁盘？", last);
}

TEST(MessageDialog, RealTimerEndsTheBoxAfterItsCountdown) {
    CMessageDialog dlg(128, FALSE);
    dlg.SetTextId(70);
    dlg.m_bAutoCloseCountdown = TRUE;
    DWORD t0 = GetTickCount();
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_GE(GetTickCount() - t0, 15000u);   // 16 ticks of one second, the first at 1 s
}
