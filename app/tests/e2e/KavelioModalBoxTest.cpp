// A modal box holds the frame's shortcuts until it closes, with real keys on
// the real program: while the disk-space question is open, Ctrl+R opens no
// second question, the remote's record key none either, Ctrl+X does not end
// the program under the question; an exit asked meanwhile (the remote's
// close key) waits until the question is answered, then the program ends
// cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nPlaybackBar = 106, c_nRecord = 1035;
const UINT c_nRemoteKey = 0x3981;  // WM_REMOTE_KEY, as the card's remote thread posts it
// The Selmora card's remote (its raw codes are the table's codes): record
// (starts only) and close.
const int c_nRemoteRecord = 365, c_nRemoteClose = 16;
const char c_szQuestion[] = "磁盘空间不足";

// The visible boxes of the process that ask the disk-space question.
std::vector<HWND> QuestionBoxes(DWORD dwProcessId) {
    std::vector<HWND> boxes;
    for (HWND hWnd : TopWindows(dwProcessId, NULL, "#32770")) {
        bool bQuestion = false;
        EnumChildWindows(
            hWnd,
            [](HWND hChild, LPARAM l) -> BOOL {
                if (WindowText(hChild).find(c_szQuestion) == std::string::npos) return TRUE;
                *(bool*)l = true;
                return FALSE;
            },
            (LPARAM)&bQuestion);
        if (bQuestion) boxes.push_back(hWnd);
    }
    return boxes;
}

HWND FocusOf(HWND hWnd) {
    GUITHREADINFO info = {sizeof(info)};
    return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, NULL), &info) ? info.hwndFocus : NULL;
}

// Keys as the user types them, to the program's thread in front (the box).
void TypeKeys(HWND hFront, std::vector<WORD> modifiers, WORD wKey) {
    SetForegroundWindow(hFront);
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR dwResult = 0;
        SendMessageTimeoutA(hFront, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        kavtest::PumpMessages(100);
    }
    std::vector<WORD> keys = modifiers;
    keys.push_back(wKey);
    HoldKeys(keys, true);
    HoldKeys(std::vector<WORD>(keys.rbegin(), keys.rend()), false);
}

// Every key and posted message sent before has been handled by the
// program's thread: a Tab moves the box's focus only once they are (input
// is taken in order, posted messages before it).
bool KeysHandled(HWND hBox) {
    HWND hBefore = FocusOf(hBox);
    TypeKeys(hBox, {}, VK_TAB);
    return WaitFor([&] { return FocusOf(hBox) != hBefore; }, 15000);
}

class KavelioModalBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
};

TEST_F(KavelioModalBox, ShortcutsWaitForTheDiskQuestionAndAnExitAskedMeanwhileRunsAfterIt) {
    // The question confirms itself after 15 seconds: a run that outlasts it
    // on a loaded machine is tried again, never judged.
    for (int nTry = 1; nTry <= 3; ++nTry) {
        SCOPED_TRACE("try " + std::to_string(nTry));
        CProgramCopy copy("modal_box", false);
        // More space kept free than any disk has: the record key asks.
        copy.WriteSettings({{"CardType", "Kind", "0"},
                            {"Record", "RecordFormat", "dvd"},
                            {"Disk", "ReservedSpace", "100000000"},
                            {"VideoSet", "InputSource", "3"}});
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL);
        HWND hRecord = GetDlgItem(GetDlgItem(hMain, c_nPlaybackBar), c_nRecord);
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";

        HWND hBox = NULL;
        for (int nPress = 0; nPress < 3 && hBox == NULL; ++nPress) {
            PressShortcut(hMain, {VK_CONTROL}, 'R');
            hBox = WaitForDialogWithText(copy.ProcessId(), c_szQuestion, 10000);
        }
        ASSERT_TRUE(hBox != NULL) << "no disk-space question after Ctrl+R; in front: " << DescribeForeground();
        const double dAsked = kavtest::NowMs();
        // Past the record command's half-second debounce: a second record
        // command would ask again.
        WaitFor([&] { return kavtest::NowMs() - dAsked > 700; }, 5000);

        TypeKeys(hBox, {VK_CONTROL}, 'R');
        PostMessageA(hMain, c_nRemoteKey, (WPARAM)c_nRemoteRecord, 0);
        TypeKeys(hBox, {VK_CONTROL}, 'X');
        const bool bHandled = KeysHandled(hBox);
        const bool bAlive = WaitForSingleObject(copy.Process(), 0) == WAIT_TIMEOUT;
        const size_t nBoxes = QuestionBoxes(copy.ProcessId()).size();
        const bool bStillOpen = IsWindow(hBox) && IsWindowVisible(hBox);
        if (!bStillOpen && bAlive && kavtest::NowMs() - dAsked > 14000) {
            printf("the question confirmed itself before the checks (try %d)\n", nTry);
            copy.Kill();
            continue;
        }
        EXPECT_TRUE(bHandled) << "the keys were not handled";
        EXPECT_TRUE(bAlive) << "Ctrl+X ended the program under the question";
        EXPECT_EQ(1u, nBoxes) << "Ctrl+R or the remote's record key asked again on top of the question";
        EXPECT_TRUE(bStillOpen) << "the question went away";
        if (!bAlive || !bStillOpen) return;
        kavtest::TakeScreenshot("kavelio_modal_box_question");

        // An exit asked while the question is open: the remote's close key.
        PostMessageA(hMain, c_nRemoteKey, (WPARAM)c_nRemoteClose, 0);
        EXPECT_TRUE(KeysHandled(hBox));
        const bool bWaited = WaitForSingleObject(copy.Process(), 0) == WAIT_TIMEOUT && IsWindow(hBox);
        if (!bWaited && kavtest::NowMs() - dAsked > 14000 && WaitForSingleObject(copy.Process(), 0) != WAIT_TIMEOUT) {
            printf("the question confirmed itself before the exit was checked (try %d)\n", nTry);
            continue;
        }
        EXPECT_TRUE(bWaited) << "the exit did not wait for the question";
        // The answer: the question closes, then the exit runs, cleanly.
        PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(0, copy.WaitForExit(30000)) << "the exit asked during the question did not run after it";
        return;
    }
    FAIL() << "the question confirmed itself before the checks in every try";
}

}  // namespace
