// The burn progress dialog on its own: the status of every event, the end
// of a run (failure never shown as done), an empty burn, the cancel of a
// burn that waits for a disc, Enter and Escape, the notify window.
#include "DiscWindowsSupport.h"

#include "DiscCallbacks.h"
#include "TestSupport.h"
#include "DiscEvents.h"
#include "contracts/McDvdWrap.h"

namespace {

// Feeds WM_BURNER_EVENT messages straight into a progress dialog on the shared host window and
// reads the outcome back from its controls. MakeDialog has to run first, since the other helpers
// work through m_pDialog. Events are mostly simulated on a job that never starts; only the two
// tests calling StartBurn go through the job itself. There the outcome either stands when the call
// returns or has to be pumped for.
class BurnDialogTest : public DiscWindowsTest {
protected:
    // ASSERT_TRUE is only allowed in functions returning void, so the new dialog is left in
    // m_pDialog instead of being returned.
    void MakeDialog(CDiscJob* pJob) {
        m_pDialog.reset(new CBurnProgressDialog(CWnd::FromHandle(s_pHost->hwnd()), pJob));
        ASSERT_TRUE(m_pDialog->Create(CBurnProgressDialog::IDD, CWnd::FromHandle(s_pHost->hwnd())));
        m_pDialog->ShowWindow(SW_SHOW);
    }
    // The dialog goes before the base fixture is torn down, while its parent window still exists.
    void TearDown() override {
        m_pDialog.reset();
        DiscWindowsTest::TearDown();
    }
    std::string Status() { return DlgItemText(*m_pDialog, IDC_PROGRESS_STATUS); }
    std::string Detail() { return DlgItemText(*m_pDialog, IDC_BURN_DETAIL); }
    std::string Button() { return WindowText(m_pDialog->m_btnAction.m_hWnd); }
    // SendMessage returns only after the dialog has handled the event, so the controls can be
    // checked at once without pumping.
    void Send(int nCode, LPARAM lValue = 0) { m_pDialog->SendMessage(WM_BURNER_EVENT, nCode, lValue); }

    std::unique_ptr<CBurnProgressDialog> m_pDialog;
};

TEST_F(BurnDialogTest, EveryEventShowsItsStatusAndEndEventsFinishTheRun) {
    // The events go to a fresh dialog in order, and only the state after the last one is compared.
    // An authoring or transcoding end (0x83, 0x43) keeps the run going because a burn may follow;
    // 0x23 ends it. The value sent with a failure picks the detail: 0x25 with 1 has a text, 0x25
    // with 42 leaves the detail empty.
    struct Case {
        std::vector<std::pair<int, LPARAM>> events;
        const char* pszStatus;
        BOOL bRunning;  // the button still cancels
        const char* pszDetail;
    } cases[] = {
        {{{0x11, 0}}, "擦除中...", TRUE, ""},
        {{{0x11, 0}, {0x13, 0}}, "擦除完毕！", FALSE, ""},
        {{{0x11, 0}, {0x14, 0}}, "擦除中止！", FALSE, ""},
        {{{0x11, 0}, {0x15, 4}}, "擦除失败！", FALSE, "光碟不可擦写"},
        {{{0x81, 0}}, "创建中...", TRUE, ""},
        {{{0x81, 0}, {0x83, 0}}, "创建完毕！", TRUE, ""},
        {{{0x81, 0}, {0x83, 0}, {0x23, 0}}, "刻录完毕！", FALSE, ""},  // authoring alone
        {{{0x81, 0}, {0x84, 0}}, "创建中止！", FALSE, ""},
        {{{0x81, 0}, {0x85, 9}}, "创建失败！", FALSE, "设定创建码失败"},
        {{{0x21, 0}}, "刻录中...", TRUE, ""},
        {{{0x21, 0}, {0x23, 0}}, "刻录完毕！", FALSE, ""},
        {{{0x21, 0}, {0x24, 0}}, "刻录中止！", FALSE, ""},
        {{{0x21, 0}, {0x25, 1}}, "刻录失败！", FALSE, "没有刻录机。"},
        {{{0x21, 0}, {0x25, 42}}, "刻录失败！", FALSE, ""},
        {{{0x41, 0}}, "转码中...", TRUE, ""},
        {{{0x41, 0}, {0x43, 0}}, "转码完毕！", TRUE, ""},
        {{{0x41, 0}, {0x44, 0}}, "转码中止！", FALSE, ""},
        {{{0x41, 0}, {0x45, 0}}, "转码失败！", FALSE, ""},
        {{{0x21, 0}, {0x90, 0}}, "光碟准备就绪！", TRUE, ""},
    };
    CDiscJob job;
    for (const Case& c : cases) {
        MakeDialog(&job);
        // Creating the dialog is enough to make it the notify window; no burn has to start.
        EXPECT_EQ(m_pDialog->m_hWnd, GetDiscNotifyWindow());
        EXPECT_EQ("取  消", Button());
        for (const auto& e : c.events) Send(e.first, e.second);
        // Names the failing row in the messages. It prints in decimal, so 0x25 appears as 37.
        const int nLast = c.events.back().first;
        EXPECT_EQ(c.pszStatus, Status()) << nLast;
        EXPECT_EQ(c.bRunning ? "取  消" : "确  定", Button()) << nLast;
        EXPECT_EQ(c.bRunning, m_pDialog->IsRunning()) << nLast;
        EXPECT_EQ(c.pszDetail, Detail()) << nLast;
        // The enabled state is checked for ended runs only, because the button is disabled while a
        // disc is being written.
        if (!c.bRunning) {
            EXPECT_TRUE(m_pDialog->m_btnAction.IsWindowEnabled()) << nLast;
        }
        // Destroys this dialog before the next is constructed; reset(new ...) in MakeDialog alone
        // would construct the new object first.
        m_pDialog.reset();
    }
}

TEST_F(BurnDialogTest, ProgressTextsAndUnknownCodesLeaveTheStatus) {
    CDiscJob job;
    MakeDialog(&job);
    Send(0x21);
    // The last code carries 64 instead of 37, so progress left over from the code before cannot
    // pass for its own.
    for (int nCode : {0x12, 0x22, 0x42, 0x82}) {
        Send(nCode, nCode == 0x82 ? 64 : 37);
        EXPECT_EQ(nCode == 0x82 ? 64 : 37, m_pDialog->GetProgress()) << nCode;
    }
    Send(0x92, (LPARAM) "a text line");
    Send(0x99);
    EXPECT_EQ("刻录中...", Status());
    // "Not responding" only while a run goes on.
    Send(0x91);
    EXPECT_EQ("光碟没有响应！", Status());
    // Ends the run, so the second 0x91 must leave the failure text alone.
    Send(0x25, 0);
    Send(0x91);
    EXPECT_EQ("刻录失败！", Status());
}

TEST_F(BurnDialogTest, AnEndEventAfterAFailureDoesNotTurnItIntoSuccess) {
    CDiscJob job;
    struct Case {
        int nStart, nBad, nDone;
        const char* pszStatus;
    } cases[] = {
        {0x21, 0x25, 0x23, "刻录失败！"}, {0x21, 0x24, 0x23, "刻录中止！"}, {0x81, 0x85, 0x23, "创建失败！"},
        {0x81, 0x84, 0x23, "创建中止！"}, {0x11, 0x15, 0x13, "擦除失败！"}, {0x11, 0x14, 0x13, "擦除中止！"},
    };
    for (const Case& c : cases) {
        MakeDialog(&job);
        Send(c.nStart);
        // Gives the run a progress of 50, which the late end event must not move to 100.
        Send(0x22, 50);
        Send(c.nBad, 6);
        Send(c.nDone);
        EXPECT_EQ(c.pszStatus, Status()) << c.nBad;
        EXPECT_EQ(50, m_pDialog->GetProgress()) << c.nBad;
        m_pDialog.reset();
    }
}

TEST_F(BurnDialogTest, ABurnWithoutFilesFailsAtOnce) {
    CDiscJob job;
    job.Init(NULL);
    MakeDialog(&job);
    // Nothing is pumped afterwards: the failure must already show when StartBurn returns.
    m_pDialog->StartBurn();
    EXPECT_EQ("创建失败！", Status());
    EXPECT_EQ("没有添加视频文件", Detail());
    EXPECT_EQ("确  定", Button());
    EXPECT_TRUE(m_pDialog->m_btnAction.IsWindowEnabled());
    EXPECT_FALSE(job.IsRunning());
}

TEST_F(BurnDialogTest, ABurnWaitingForADiscCanBeCancelled) {
    CDiscJob job;
    PrepareJob(job, *m_folders, NULL);
    job.SetDiscType(DISC_TYPE_DVD);
    // The disc has to be gone before StartBurn, or the job would find one and not wait.
    DeviceSettings(1).SetDword("Present", 0);
    MakeDialog(&job);
    CStringArray files;
    files.Add(Fixture("pal-dvd-mp2.mpg").c_str());
    m_pDialog->SetFileList(files);
    m_pDialog->StartBurn();
    ASSERT_TRUE(PumpUntil([&] { return Status() == "光碟没有响应！"; }));
    EXPECT_TRUE(m_pDialog->m_btnAction.IsWindowEnabled());
    EXPECT_EQ("取  消", Button());
    m_pDialog->m_btnAction.SendMessage(BM_CLICK);
    ASSERT_TRUE(PumpUntil([&] { return !job.IsRunning(); }));
    // The job can stop before its last event has reached the dialog, so pump a little longer
    // before reading the status.
    kavtest::PumpMessages(50);
    EXPECT_EQ("刻录中止！", Status());
    EXPECT_EQ("确  定", Button());
}

TEST_F(BurnDialogTest, TheCloseButtonTellsTheOwnerAndTheGoneDialogIsNoLongerNotified) {
    CDiscJob job;
    MakeDialog(&job);
    // Drops earlier notices, so that the count below covers this run alone.
    s_pHost->notices.clear();
    Send(0x21);
    EXPECT_FALSE(m_pDialog->m_btnAction.IsWindowEnabled()) << "a burn cannot be cancelled";
    Send(0x23);
    // Enter and Escape do not close it.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        // A TRUE from PreTranslateMessage means the key is used up, so the dialog manager cannot
        // turn it into IDOK or IDCANCEL.
        MSG msg = {m_pDialog->m_btnAction.m_hWnd, WM_KEYDOWN, key, 0};
        EXPECT_TRUE(m_pDialog->PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    m_pDialog->m_btnAction.SendMessage(BM_CLICK);
    int nClosed = 0;
    for (const kittest::Notice& n : s_pHost->notices) nClosed += n.message == WM_BURN_DIALOG_CLOSED;
    EXPECT_EQ(1, nClosed);
    // Kept because the handle cannot be read from the dialog once it is deleted. The click only
    // notified the owner; the test deletes the dialog in the owner's place.
    HWND hDialog = m_pDialog->m_hWnd;
    m_pDialog.reset();
    EXPECT_FALSE(::IsWindow(hDialog));
    EXPECT_EQ(NULL, GetDiscNotifyWindow());
}

}  // namespace
