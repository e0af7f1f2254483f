// The disc bar in a real window on the stand-in libraries: the disc type of
// ffmpeg's disc streams read by the media library, the add checks and their
// messages, the size question, the disc checks before a burn, a burn and an
// erase run through the progress dialog, the bar's temporary files.
#include "DiscWindowsSupport.h"

#include "DiscFolders.h"
#include "TestSupport.h"
#include "contracts/McDvdWrap.h"

namespace {

using Ids = std::vector<UINT>;

// The type and standard must come out of the opened streams; each fixture is one row, and the last
// two rows must be turned down as fitting no disc type.
TEST_F(DiscWindowsTest, DiscTypeOfClipFollowsTheStreamsOfFfmpegsDiscTargets) {
    struct Case {
        const char* pszFile;
        BOOL bFits;
        int nType, nStandard;
    } cases[] = {
        {"pal-vcd.mpg", TRUE, DISC_TYPE_VCD, DISC_STANDARD_PAL},
        {"ntsc-vcd.mpg", TRUE, DISC_TYPE_VCD, DISC_STANDARD_NTSC},
        {"pal-svcd.mpg", TRUE, DISC_TYPE_SVCD, DISC_STANDARD_PAL},
        {"ntsc-svcd.mpg", TRUE, DISC_TYPE_SVCD, DISC_STANDARD_NTSC},
        {"pal-dvd-mp2.mpg", TRUE, DISC_TYPE_DVD, DISC_STANDARD_PAL},
        {"ntsc-dvd-mp2.mpg", TRUE, DISC_TYPE_DVD, DISC_STANDARD_NTSC},
        {"ntsc-dvd24.mpg", FALSE, 0, 0},
        {"mpeg4.avi", FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        CClipList clip;
        ASSERT_TRUE(clip.Open(Fixture(c.pszFile).c_str(), CClipList::NewClipId())) << c.pszFile;
        // Preset to 0xFF so that matching values must have been written by the call.
        BYTE bType = 0xFF, bStandard = 0xFF;
        EXPECT_EQ(c.bFits, CDiscBar::DiscTypeOfClip(clip, &bType, &bStandard)) << c.pszFile;
        // The zeros in the rows that do not fit are fillers; the outputs are not compared for
        // them.
        if (!c.bFits) continue;
        EXPECT_EQ(c.nType, bType) << c.pszFile;
        EXPECT_EQ(c.nStandard, bStandard) << c.pszFile;
    }
}

// The job stays on automatic in the first half, so it is the file already in the list that later
// files must match. In the second half the list is empty and the job's own settings decide.
TEST_F(DiscWindowsTest, AddRefusesOtherTypesAndStandardsWithTheirMessages) {
    MakeBar();
    CDiscJob& job = *m_bar->GetJob();
    EXPECT_EQ(DISC_TYPE_AUTO, job.GetDiscType());
    EXPECT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    EXPECT_TRUE(m_bar->asked.empty());
    struct Case {
        const char* pszFile;
        UINT nMessage;
    } refused[] = {
        {"ntsc-dvd-mp2.mpg", IDS_DISC_MIXED_TYPES},  // NTSC after PAL
        {"pal-vcd.mpg", IDS_DISC_MIXED_TYPES},       // VCD after DVD
        {"mpeg4.avi", IDS_ADD_FILE_FAILED},
        {"ntsc-dvd24.mpg", IDS_ADD_FILE_FAILED},
    };
    for (const Case& c : refused) {
        // The bar collects its messages, so they are cleared to see those of this file alone.
        m_bar->asked.clear();
        EXPECT_FALSE(m_bar->AddFile(Fixture(c.pszFile).c_str())) << c.pszFile;
        // Braces make a list holding this one ID, so a second message would fail the comparison
        // too. Parentheses would make a vector of that many zeros.
        EXPECT_EQ(Ids{c.nMessage}, m_bar->AskedIds()) << c.pszFile;
    }
    EXPECT_EQ(1, m_bar->m_lstBurn.GetRecordCount());
    // Neither a mismatch with the list nor an unusable file opens the burn settings, unlike the
    // wrong type refusals below.
    EXPECT_EQ(0, m_bar->nSettingsShown);
    EXPECT_EQ("pal-dvd-mp2.mpg", std::string(m_bar->m_lstBurn.GetItemText(0)));

    // The first file must suit the job's type and standard when they are set.
    m_bar->RemoveAll();
    EXPECT_EQ(0, m_bar->m_lstBurn.GetRecordCount());
    // The row that is added must stay last: once the list holds a file, the next one is no longer
    // a first file.
    struct Setting {
        BYTE bType, bStandard;
        const char* pszFile;
        BOOL bAdded;
    } settings[] = {
        {DISC_TYPE_VCD, DISC_STANDARD_AUTO, "pal-dvd-mp2.mpg", FALSE},
        {DISC_TYPE_AUTO, DISC_STANDARD_NTSC, "pal-vcd.mpg", FALSE},
        {DISC_TYPE_SVCD, DISC_STANDARD_PAL, "pal-svcd.mpg", TRUE},
    };
    // The bar's counter is not reset between rows, so the expected count runs along: 1 after the
    // first refusal, 2 after the second, still 2 after the file that is added.
    int nShown = 0;
    for (const Setting& s : settings) {
        m_bar->asked.clear();
        job.SetDiscType(s.bType);
        job.SetTvStandard(s.bStandard);
        EXPECT_EQ(s.bAdded, m_bar->AddFile(Fixture(s.pszFile).c_str())) << s.pszFile;
        EXPECT_EQ(s.bAdded ? Ids{} : Ids{IDS_DISC_WRONG_TYPE}, m_bar->AskedIds()) << s.pszFile;
        if (!s.bAdded) ++nShown;
        EXPECT_EQ(nShown, m_bar->nSettingsShown) << "the burn settings open after a refusal";
    }
}

// The limit is inclusive: 0x2A800000 is 680 * 1048576 = 713031680 bytes, and the question starts
// at 713031681.
TEST_F(DiscWindowsTest, AFileAboveTheDiscTypesLimitIsAddedOnlyWhenTheUserSaysSo) {
    MakeBar();
    // Exactly 0x2A800000 bytes: no question.
    EXPECT_TRUE(m_bar->AddFile(Fixture("vcd-limit.mpg").c_str()));
    EXPECT_TRUE(m_bar->asked.empty());
    // One byte more: OK (the advice) leaves it out, Cancel adds it.
    m_bar->answers = {IDOK};
    // A refused file leaves nothing behind, so the same file can be offered again right away.
    EXPECT_FALSE(m_bar->AddFile(Fixture("vcd-over.mpg").c_str()));
    m_bar->answers = {IDCANCEL};
    EXPECT_TRUE(m_bar->AddFile(Fixture("vcd-over.mpg").c_str()));
    // Both attempts ask, so the first answer is not remembered. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ((Ids{IDS_DISC_FILE_TOO_BIG, IDS_DISC_FILE_TOO_BIG}), m_bar->AskedIds());
    // The file at the limit and the larger one from the second attempt.
    EXPECT_EQ(2, m_bar->m_lstBurn.GetRecordCount());
}

TEST_F(DiscWindowsTest, BurnChecksTheDiscFirstWithTheirMessages) {
    MakeBar();
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    // The rows' lambdas capture this by reference, so it has to outlive the loop.
    CStandinSettings disc = DeviceSettings(1);
    // Each row spoils something on recorder 1 or in the job and lists the messages in the order
    // they must come. In the Cancel row the burn passes the unsuited disc and is stopped by the
    // next check, hence two messages. The argument is compared for the first message only. Only
    // the buffer row opens the settings.
    struct Case {
        const char* pszName;
        std::function<void()> set;
        std::deque<int> answers;
        Ids messages;
        std::string strArg;
        int nSettingsShown;
    } cases[] = {
        {"no disc", [&] { disc.SetDword("Present", 0); }, {}, {IDS_DISC_NONE_IN_RECORDER}, "", 0},
        {"CD for a DVD, OK ejects",
         [&] { disc.SetDword("Dvd", 0), disc.SetDword("MediaType", 1); },
         {IDOK},
         {IDS_DISC_UNSUITED},
         "DVD",
         0},
        {"CD for a DVD, Cancel goes on",
         [&] { disc.SetDword("Dvd", 0), disc.SetDword("MediaType", 1), disc.SetDword("Blank", 0); },
         {IDCANCEL},
         {IDS_DISC_UNSUITED, IDS_DETAIL_NOT_BLANK},
         "DVD",
         0},
        {"not blank", [&] { disc.SetDword("Blank", 0); }, {}, {IDS_DETAIL_NOT_BLANK}, "", 0},
        {"too little room", [&] { disc.SetDword("FreeSectors", 1000); }, {}, {IDS_DISC_NO_ROOM}, "", 0},
        {"buffer drive unknown",
         [&] { m_bar->GetJob()->SetWorkFolder("Q:\\nowhere\\Orvanta_Tmp"); },
         {},
         {IDS_DISC_BUFFER_TOO_SMALL},
         "",
         1},
    };
    for (Case& c : cases) {
        // Puts the simulated recorder back to its defaults, so that a row does not inherit the
        // disc of the one before. This must come before set().
        disc.DeleteKey();
        // Undoes the unknown drive that the buffer row puts into the job.
        m_bar->GetJob()->SetWorkFolder(m_folders->m_strWork.c_str());
        m_bar->asked.clear();
        m_bar->nSettingsShown = 0;
        c.set();
        m_bar->answers = c.answers;
        EXPECT_FALSE(m_bar->Burn()) << c.pszName;
        EXPECT_EQ(c.messages, m_bar->AskedIds()) << c.pszName;
        EXPECT_EQ(c.strArg, m_bar->asked.empty() ? "" : m_bar->asked[0].strArg) << c.pszName;
        EXPECT_EQ(c.nSettingsShown, m_bar->nSettingsShown) << c.pszName;
        // A refused burn must not leave a progress dialog behind.
        EXPECT_EQ(nullptr, m_bar->GetBurnDialog()) << c.pszName;
    }
    // OK on the unsuited disc took it out.
    EXPECT_NE(std::string::npos, m_folders->BurnerLog().find("Eject")) << m_folders->BurnerLog();
}

// Burn returns while the run is still going, so the job's type and standard can be seen before
// WaitForRunEnd. They fall back to automatic once the dialog is closed.
TEST_F(DiscWindowsTest, TwoDvdTitlesAreAuthoredAndBurntThroughTheDialog) {
    MakeBar();
    ASSERT_TRUE(m_bar->AddFile(Fixture("title1-mp2.mpg").c_str()));
    ASSERT_TRUE(m_bar->AddFile(Fixture("title2-mp2.mpg").c_str()));
    ASSERT_TRUE(m_bar->Burn());
    CBurnProgressDialog* pDialog = m_bar->GetBurnDialog();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_TRUE(pDialog->IsWindowVisible());
    // The stream's type and standard for this burn; automatic again afterwards.
    EXPECT_EQ(DISC_TYPE_DVD, m_bar->GetJob()->GetDiscType());
    EXPECT_EQ(DISC_STANDARD_PAL, m_bar->GetJob()->GetTvStandard());
    EXPECT_EQ("刻录完毕！", WaitForRunEnd());
    EXPECT_EQ(100, pDialog->GetProgress());
    EXPECT_EQ("确  定", WindowText(pDialog->m_btnAction.m_hWnd));
    // The folder that stands for the disc in recorder 1.
    std::string strVideo = m_folders->DiscOf(1) + "\\VIDEO_TS\\";
    // The order in the list decides the title set: the first file becomes VTS_01 and the second
    // VTS_02, each as large as its source.
    EXPECT_EQ(kavtest::FileSize(Fixture("title1-mp2.mpg")), kavtest::FileSize(strVideo + "VTS_01_1.VOB"));
    EXPECT_EQ(kavtest::FileSize(Fixture("title2-mp2.mpg")), kavtest::FileSize(strVideo + "VTS_02_1.VOB"));
    EXPECT_TRUE(PathExists(m_folders->DiscOf(1) + "\\AUDIO_TS"));
    // The layout left the work folder after the burn.
    EXPECT_FALSE(PathExists(m_folders->m_strWork + "\\VIDEO_TS"));
    pDialog->m_btnAction.SendMessage(BM_CLICK);
    // Lets the bar act on the click and give up its dialog. pDialog must not be used from here on.
    kittest::Pump();
    EXPECT_EQ(nullptr, m_bar->GetBurnDialog());
    EXPECT_EQ(DISC_TYPE_AUTO, m_bar->GetJob()->GetDiscType());
    EXPECT_EQ(DISC_STANDARD_AUTO, m_bar->GetJob()->GetTvStandard());
}

TEST_F(DiscWindowsTest, AFailedBurnEndsAsAFailureNeverAsDone) {
    MakeBar();
    // Makes the simulated burner fail in its write step; set before Burn so that the run meets it.
    BurnerSettings().SetString("Fail", "Write");
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    ASSERT_TRUE(m_bar->Burn());
    EXPECT_EQ("刻录失败！", WaitForRunEnd());
    // The bar must stop short of 100, which a finished burn shows.
    EXPECT_LT(m_bar->GetBurnDialog()->GetProgress(), 100);
    EXPECT_EQ("确  定", WindowText(m_bar->GetBurnDialog()->m_btnAction.m_hWnd));
}

TEST_F(DiscWindowsTest, BurnWithoutBurningSkipsTheDiscChecks) {
    MakeBar();
    // An empty recorder would stop a normal burn with IDS_DISC_NONE_IN_RECORDER. With burning
    // switched off no message may appear.
    DeviceSettings(1).SetDword("Present", 0);
    m_bar->GetJob()->SetBurnAfterAuthoring(FALSE);
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-svcd.mpg").c_str()));
    ASSERT_TRUE(m_bar->Burn());
    EXPECT_TRUE(m_bar->asked.empty());
    // Authoring alone ends with the same text as a real burn.
    EXPECT_EQ("刻录完毕！", WaitForRunEnd());
    // The layout stays in the work folder.
    EXPECT_TRUE(PathExists(m_folders->m_strWork + "\\MPEG2\\AVSEQ01.MPG"));
}

TEST_F(DiscWindowsTest, CancelDuringAuthoringStopsWithoutABurn) {
    MakeBar();
    // Slows the authoring steps down, so that the cancel arrives while they are still running.
    AuthorSettings().SetDword("StepMs", 30);
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    ASSERT_TRUE(m_bar->Burn());
    CBurnProgressDialog* pDialog = m_bar->GetBurnDialog();
    // Wait for authoring to show before clicking; an earlier click would test a cancel before the
    // start.
    ASSERT_TRUE(PumpUntil([&] { return DlgItemText(*pDialog, IDC_PROGRESS_STATUS) == "创建中..."; }));
    EXPECT_TRUE(pDialog->m_btnAction.IsWindowEnabled());
    pDialog->m_btnAction.SendMessage(BM_CLICK);
    EXPECT_EQ("创建中止！", WaitForRunEnd());
    EXPECT_FALSE(PathExists(m_folders->DiscOf(1) + "\\VIDEO_TS"));
    // The empty disc folder alone would not rule out a write that was begun, so the burner's log
    // is searched as well.
    EXPECT_EQ(std::string::npos, m_folders->BurnerLog().find("Write"));
}

TEST_F(DiscWindowsTest, EraseRunsThroughTheDialogWithTheDetailOfAFailure) {
    // An empty detail marks the row that succeeds. In the last row a count of 1 leaves only
    // recorder 0, while the job uses recorder 1, so none is found.
    struct Case {
        const char* pszName;
        std::function<void()> set;
        std::string strStatus, strDetail;
    } cases[] = {
        {"erasable", [] { DeviceSettings(1).SetDword("Blank", 0); }, "擦除完毕！", ""},
        {"no disc", [] { DeviceSettings(1).SetDword("Present", 0); }, "擦除失败！", "光碟不可用"},
        {"not erasable", [] { DeviceSettings(1).SetDword("Erasable", 0); }, "擦除失败！", "光碟不可擦写"},
        {"one recorder", [] { BurnerSettings().SetDword("DeviceCount", 1); }, "擦除失败！", "没有刻录机。"},
    };
    // One bar serves all the rows, so each must end with its dialog closed.
    MakeBar();
    for (const Case& c : cases) {
        DeviceSettings(1).DeleteKey();
        // The recorder count is kept apart from the device's own settings, so deleting the device
        // key does not restore it.
        BurnerSettings().Delete("DeviceCount");
        c.set();
        m_bar->EraseDisc();
        CBurnProgressDialog* pDialog = m_bar->GetBurnDialog();
        ASSERT_NE(nullptr, pDialog) << c.pszName;
        EXPECT_EQ(CBurnProgressDialog::MODE_ERASE, pDialog->GetMode());
        EXPECT_EQ(c.strStatus, WaitForRunEnd()) << c.pszName;
        EXPECT_EQ(c.strDetail, DlgItemText(*pDialog, IDC_BURN_DETAIL)) << c.pszName;
        if (c.strDetail.empty()) {
            // The defaults are the opposite of what is expected, 0 for Blank and 1 for Present, so
            // a value that was never written fails the check.
            EXPECT_EQ(1u, DeviceSettings(1).GetDword("Blank", 0)) << "the erased disc is blank";
            EXPECT_EQ(0u, DeviceSettings(1).GetDword("Present", 1)) << "and ejected";
        }
        // Closes the dialog as the user would, so the next row starts without one.
        pDialog->m_btnAction.SendMessage(BM_CLICK);
        kittest::Pump();
        EXPECT_EQ(nullptr, m_bar->GetBurnDialog()) << c.pszName;
    }
}

TEST_F(DiscWindowsTest, TheBarsOwnFilesGoWithTheirEntriesAndTheWorkFolderIsEmptiedAtExit) {
    MakeBar();
    // The temporary files get real MPEG content, because AddFile refuses what it cannot use.
    std::string strSource = kavtest::ReadWholeFile(Fixture("pal-dvd-mp2.mpg"));
    // A name is free while no file has it: handed out again until its file
    // is written.
    CString strTemp1 = m_bar->NewTempFileName();
    EXPECT_EQ(m_folders->m_strWork + "\\Orvanta_1.mpg", std::string(strTemp1));
    // Asking twice without writing gives Orvanta_1.mpg both times; only the file on disk moves the
    // number on to 2.
    EXPECT_EQ(std::string(strTemp1), std::string(m_bar->NewTempFileName()));
    ASSERT_TRUE(kavtest::WriteWholeFile(std::string(strTemp1), strSource));
    CString strTemp2 = m_bar->NewTempFileName();
    EXPECT_EQ(m_folders->m_strWork + "\\Orvanta_2.mpg", std::string(strTemp2));
    ASSERT_TRUE(kavtest::WriteWholeFile(std::string(strTemp2), strSource));
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    ASSERT_TRUE(m_bar->AddFile(strTemp1));
    ASSERT_TRUE(m_bar->AddFile(strTemp2));
    // Removing the fixture's entry keeps the fixture; the bar's own file goes.
    m_bar->m_lstBurn.SelectItem(0);
    m_bar->RemoveSelected();
    EXPECT_TRUE(kavtest::FileExists(Fixture("pal-dvd-mp2.mpg")));
    // The entries have moved up, so index 0 is now the first temporary file.
    m_bar->m_lstBurn.SelectItem(0);
    m_bar->RemoveSelected();
    EXPECT_FALSE(kavtest::FileExists(std::string(strTemp1)));
    EXPECT_TRUE(kavtest::FileExists(std::string(strTemp2)));
    // The Delete key removes the selected entry.
    MSG msg = {m_bar->m_lstBurn.m_hWnd, WM_KEYDOWN, VK_DELETE, 0};
    // Nothing is selected by hand here: the entry left after the last removal must already be
    // selected for the key to work.
    EXPECT_TRUE(m_bar->PreTranslateMessage(&msg));
    EXPECT_EQ(0, m_bar->m_lstBurn.GetRecordCount());
    EXPECT_FALSE(kavtest::FileExists(std::string(strTemp2)));

    // At exit: the bar's files and the work folder's content go, the folder stays.
    CString strTemp3 = m_bar->NewTempFileName();
    // This file was never added to the list, so its removal cannot come from an entry being
    // removed.
    ASSERT_TRUE(kavtest::WriteWholeFile(std::string(strTemp3), "x"));
    // Not one of the bar's names; it goes because the whole work folder is emptied.
    ASSERT_TRUE(kavtest::WriteWholeFile(m_folders->m_strWork + "\\left.txt", "x"));
    m_bar->ReleaseResources();
    EXPECT_FALSE(kavtest::FileExists(std::string(strTemp3)));
    EXPECT_FALSE(kavtest::FileExists(m_folders->m_strWork + "\\left.txt"));
    // The bar forgets the folder as well, which is why the next part has to set one again.
    EXPECT_TRUE(m_bar->GetWorkFolder().IsEmpty());

    // A work folder that is not the program's keeps its files.
    std::string strOther = m_folders->m_strRoot + "\\other";
    CreateFolderPath(strOther.c_str());
    ASSERT_TRUE(kavtest::WriteWholeFile(strOther + "\\keep.txt", "x"));
    m_bar->GetJob()->SetWorkFolder(strOther.c_str());
    // The bar has now handed out a name in this folder, and even so the release must leave the
    // other files there alone.
    m_bar->NewTempFileName();
    m_bar->ReleaseResources();
    EXPECT_TRUE(kavtest::FileExists(strOther + "\\keep.txt"));
}

TEST_F(DiscWindowsTest, CommandsAreEnabledByWhatTheBarCanDo) {
    MakeBar();
    EXPECT_TRUE(m_bar->IsBurnerReady());
    // A ready burner is not enough; the list needs at least one file.
    EXPECT_FALSE(m_bar->CanBurn());
    ASSERT_TRUE(m_bar->AddFile(Fixture("pal-dvd-mp2.mpg").c_str()));
    EXPECT_TRUE(m_bar->CanBurn());
    // Removing an entry and showing its properties need a selection, while removing all needs only
    // a filled list. That is why ID_DISC_REMOVE_ALL stays enabled in the row without a selection.
    struct Case {
        UINT nID;
        BOOL bSelected;
        BOOL bEnabled;
    } cases[] = {
        {ID_DISC_REMOVE_ITEM, TRUE, TRUE}, {ID_DISC_PROPERTIES, TRUE, TRUE}, {ID_DISC_REMOVE_ALL, TRUE, TRUE},
        {ID_DISC_REMOVE_ITEM, FALSE, FALSE}, {ID_DISC_PROPERTIES, FALSE, FALSE}, {ID_DISC_REMOVE_ALL, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        // Both states are set explicitly, so a row does not depend on the one before. In the other
        // branch, state 0 with the mask LVIS_SELECTED clears the selection.
        if (c.bSelected)
            m_bar->m_lstBurn.SelectItem(0);
        else
            m_bar->m_lstBurn.SetItemState(0, 0, LVIS_SELECTED);
        // Neither TRUE nor FALSE, so a command whose update handler never calls Enable fails in
        // either kind of row.
        BOOL bEnabled = -1;
        // Catches the handler's answer in a variable, where the base class would change a menu
        // item or control.
        struct Probe : CCmdUI {
            BOOL* pResult;
            void Enable(BOOL bOn = TRUE) override { *pResult = bOn; }
        } probe;
        probe.m_nID = c.nID;
        probe.pResult = &bEnabled;
        // Sends the update request through the bar's command routing, so its handlers run without
        // a menu or toolbar.
        m_bar->OnCmdMsg(c.nID, CN_UPDATE_COMMAND_UI, &probe, NULL);
        EXPECT_EQ(c.bEnabled, bEnabled) << c.nID << " selected " << c.bSelected;
    }
    // Without a recorder library the bar cannot burn, but ejects by MCI.
    m_bar->m_btnEject.SendMessage(BM_CLICK);
}

}  // namespace
