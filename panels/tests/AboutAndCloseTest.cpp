// The About box from its template and the video window's floating close
// button: it hides once the cursor leaves it and its "X" returns the frame
// to live capture.
#include <gtest/gtest.h>
#include "AboutDialog.h"
#include "FloatingCloseButton.h"
#include "KitTestUtil.h"
#include "TestSupport.h"
#include "resource.h"

using namespace kittest;

namespace {
// Returns a copy of the control's text. As a temporary it lives to the end of the full expression,
// so EXPECT_STREQ can read it in place.
CString ItemText(CWnd& dlg, int nID) {
    CString s;
    dlg.GetDlgItemText(nID, s);
    return s;
}
}  // namespace

TEST(AboutDialog, ShowsTheTemplateTextsAndTheMakerLinks) {
    CAboutDialog about;
    // Created modeless, so the test can read the controls directly without a message loop of its
    // own. Such a dialog stays until DestroyWindow, called at the end.
    ASSERT_TRUE(about.Create(CAboutDialog::IDD, NULL));
    EXPECT_STREQ("Orvanta Kavelio 通用软件 V3.1", ItemText(about, IDC_ABOUT_PRODUCT));
    CString caption;
    about.GetWindowText(caption);
    EXPECT_STREQ("关于 Orvanta Kavelio", caption);
    // Empty strings were filled from the template.
    EXPECT_STREQ("Orvanta Kavelio 通用软件 V3.1", about.m_strProduct);
    EXPECT_STREQ("关于 Orvanta Kavelio", about.m_strCaption);
    EXPECT_FALSE(about.m_strInformation.IsEmpty());
    EXPECT_STREQ("http://www.orvanta.cn", ItemText(about, IDC_ABOUT_WEB));
    EXPECT_STREQ("http://www.orvanta.cn", about.m_lnkWeb.GetLink());
    EXPECT_STREQ("support@orvanta.cn", ItemText(about, IDC_ABOUT_MAIL));
    EXPECT_STREQ("mailto:support@orvanta.cn", about.m_lnkMail.GetLink());
    about.DestroyWindow();
}

// DoModal blocks the test, so a thread timer does the reading and the click from inside the modal
// loop, and the results are checked once the loop has ended.
TEST(AboutDialog, GivenTextsReplaceTheTemplatesAndCloseEndsTheLoop) {
    CAboutDialog about;
    about.m_strProduct = "产品";
    about.m_strInformation = "信息";
    about.m_strCaption = "关于";
    // Inside the modal loop: read the texts, then press "关闭".
    static CString s_product, s_info, s_caption;
    static HWND s_hAbout;
    // Statics outlive a run of the test, so the handle is cleared here. The later null check then
    // speaks for this run, also when the test is repeated in one process.
    s_hAbout = NULL;
    // The lambda captures nothing, because only then does it convert to a TIMERPROC. That is why
    // it hands its results over in statics. With a NULL window the system picks the timer id, and
    // the modal loop dispatches the ticks.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 100, [](HWND, UINT, UINT_PTR nID, DWORD) {
        HWND hAbout = ::FindWindowA(NULL, "关于");
        // The box may not be up at the first tick. The timer keeps running, so the next tick looks
        // again.
        if (hAbout == NULL) return;
        ::KillTimer(NULL, nID);
        s_hAbout = hAbout;
        char text[128];
        ::GetDlgItemTextA(hAbout, IDC_ABOUT_PRODUCT, text, sizeof(text));
        s_product = text;
        ::GetDlgItemTextA(hAbout, IDC_ABOUT_INFO, text, sizeof(text));
        s_info = text;
        ::SendDlgItemMessageA(hAbout, IDOK, BM_CLICK, 0, 0);
    });
    // The click on IDOK in the callback is what ends this loop and supplies the result.
    EXPECT_EQ(IDOK, about.DoModal());
    ::KillTimer(NULL, nTimer);
    ASSERT_NE(nullptr, s_hAbout);
    EXPECT_STREQ("产品", s_product);
    EXPECT_STREQ("信息", s_info);
}

namespace {
int g_nReturns = 0;
void CountReturn() { ++g_nReturns; }

// One video window serves the suite, while each test gets a fresh button owned by it, already
// shown at (400, 60).
struct CloseButtonFixture : ::testing::Test {
    static ParentWindow* s_pVideo;
    static void SetUpTestSuite() { s_pVideo = new ParentWindow(640, 360); }
    static void TearDownTestSuite() { delete s_pVideo; }
    // Bound when the test object is constructed, which is after SetUpTestSuite has made the
    // window.
    ParentWindow& video = *s_pVideo;
    CFloatingCloseButton button;
    CRect rc;
    void SetUp() override {
        g_nReturns = 0;
        CFloatingCloseButton::s_pfnReturnToCapture = CountReturn;
        ASSERT_TRUE(button.Create(CFloatingCloseButton::IDD, CWnd::FromHandle(video.hwnd())));
        button.ShowAt(400, 60);
        // Screen coordinates, as SetCursorPos takes them.
        button.GetWindowRect(&rc);
    }
    // The callback pointer is static and would otherwise stay set for later tests.
    void TearDown() override { CFloatingCloseButton::s_pfnReturnToCapture = NULL; }
    // Waits up to nMs for the button to hide; TRUE when it did.
    BOOL WaitHidden(double dMs) {
        double dEnd = kavtest::NowMs() + dMs;
        while (kavtest::NowMs() < dEnd) {
            // The hide check runs on the button's window timer, whose messages arrive only while
            // this thread pumps them.
            Pump(20);
            if (!button.IsWindowVisible()) return TRUE;
        }
        return FALSE;
    }
    BOOL TimerRunning() {
        // Killing a timer that is there succeeds: start it again at once.
        if (!::KillTimer(button.m_hWnd, CFloatingCloseButton::kHideTimer)) return FALSE;
        // The restart begins a full new period, so asking puts off the next hide check.
        button.SetTimer(CFloatingCloseButton::kHideTimer, CFloatingCloseButton::kHideCheckMs, NULL);
        return TRUE;
    }
};
ParentWindow* CloseButtonFixture::s_pVideo = nullptr;
}  // namespace

TEST_F(CloseButtonFixture, SizedToItsButtonAndShownWhereAsked) {
    EXPECT_EQ(CRect(400, 60, 420, 80), rc);   // the 20 x 20 bitmaps
    CRect rcButton;
    button.m_btnClose.GetWindowRect(&rcButton);
    EXPECT_EQ(rc, rcButton);
    EXPECT_TRUE(button.IsWindowVisible());
    // The video window is the owner, not the parent, of the popup.
    EXPECT_EQ(video.hwnd(), ::GetWindow(button.m_hWnd, GW_OWNER));
    EXPECT_TRUE(TimerRunning());
}

TEST_F(CloseButtonFixture, StaysWhileTheCursorIsOnItAndHidesOnceItLeaves) {
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    EXPECT_FALSE(WaitHidden(1200));   // two checks with the cursor on it
    ::SetCursorPos(rc.right + 40, rc.bottom + 40);
    double dStart = kavtest::NowMs();
    EXPECT_TRUE(WaitHidden(3000));
    EXPECT_LT(kavtest::NowMs() - dStart, 3000.0);
    EXPECT_FALSE(TimerRunning());
    // Shown again, it watches again.
    button.ShowAt(100, 100);
    EXPECT_TRUE(button.IsWindowVisible());
    EXPECT_TRUE(TimerRunning());
    // The cursor still stands at (460, 120), outside the new rectangle from (100, 100), so the
    // button hides without another cursor move.
    EXPECT_TRUE(WaitHidden(3000));
}

TEST_F(CloseButtonFixture, PressingItReturnsToCaptureAndHides) {
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // SendMessage returns after the click has been handled, so the results can be checked without
    // pumping.
    button.m_btnClose.SendMessage(BM_CLICK);
    EXPECT_EQ(1, g_nReturns);
    EXPECT_FALSE(button.IsWindowVisible());
    EXPECT_FALSE(TimerRunning());
    // Without a frame to return to it only hides.
    CFloatingCloseButton::s_pfnReturnToCapture = NULL;
    button.ShowAt(400, 60);
    button.m_btnClose.SendMessage(BM_CLICK);
    // Still 1 from the first press: the second had no callback to call.
    EXPECT_EQ(1, g_nReturns);
    EXPECT_FALSE(button.IsWindowVisible());
}

TEST_F(CloseButtonFixture, EnterAndEscapeLeaveItAlone) {
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // Enter and Escape reach a dialog as these two commands. CDialog's own handlers would end the
    // dialog and so hide it.
    button.SendMessage(WM_COMMAND, IDOK);
    button.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(::IsWindow(button.m_hWnd));
    EXPECT_TRUE(button.IsWindowVisible());
    EXPECT_EQ(0, g_nReturns);
}
