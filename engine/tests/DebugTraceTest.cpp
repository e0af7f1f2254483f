/*
 * Checks DebugTrace by what it leaves behind: lines in a log named after the running program, or
 * the text of a viewer window the tests create themselves. Cases that need a separate run or
 * several threads start a named child, which derives the same log path, and read the log once it
 * has ended. All tests share that one file and only the size test deletes it, so the others search
 * for their own text among whatever is there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DebugTrace.h"
#include "TestSupport.h"

namespace {

std::string LogPath() {
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, module, MAX_PATH);
    return std::string(module) + ".log";
}

// Child: one run of the program that traces the given text once.
KAV_TEST_CHILD(trace_once) {
    // argv[0] is the first argument handed to RunChild, not the program name. Passing it through
    // %s keeps percent signs in the text from being read as format.
    DebugTrace("%s", argc > 0 ? argv[0] : "");
    return 0;
}

// Child: several threads tracing at once.
KAV_TEST_CHILD(trace_threads) {
    struct Worker {
        static DWORD WINAPI Run(LPVOID p) {
            for (int i = 0; i < 200; ++i) DebugTrace("thread %d line %03d end", (int)(INT_PTR)p, i);
            return 0;
        }
    };
    HANDLE threads[4];
    for (int t = 0; t < 4; ++t) threads[t] = CreateThread(NULL, 0, &Worker::Run, (LPVOID)(INT_PTR)t, 0, NULL);
    // Waiting for all four keeps the child from returning before the 800 lines are written.
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    return 0;
}

const char* kVariableFormat(const char* f) { return f; }

TEST(DebugTrace, AppendsStampedLinesAndRestartsOnlyPastTheLimit) {
    const std::string log = LogPath();
    // The limit is inclusive: 102400 bytes are kept and appended to, 102401 make the log start
    // over. With 0 no file is written beforehand, so that case also covers creating the log.
    struct Case {
        size_t existing;
        bool kept;
    } cases[] = {{102400, true}, {102401, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        DeleteFileA(log.c_str());
        if (c.existing) {
            ASSERT_TRUE(kavtest::WriteWholeFile(log, std::string(c.existing, 'x')));
        }
        ASSERT_EQ(0, kavtest::RunChild("trace_once", {"录制开始 size=42"}));
        std::string content = kavtest::ReadWholeFile(log);
        size_t start = c.kept ? c.existing : 0;
        ASSERT_GE(content.size(), start);
        if (c.kept) {
            EXPECT_EQ(std::string(c.existing, 'x'), content.substr(0, c.existing));
        }
        std::string line = content.substr(start);
        // "YYYY-MM-DD HH:MM:SS " + text + CR LF
        ASSERT_EQ(20u + std::strlen("录制开始 size=42") + 2, line.size()) << line;
        EXPECT_EQ('-', line[4]);
        EXPECT_EQ(':', line[13]);
        EXPECT_EQ(' ', line[19]);
        EXPECT_EQ("录制开始 size=42\r\n", line.substr(20));
    }
    DeleteFileA(log.c_str());
}

TEST(DebugTrace, ShowsTheMessageInTheViewerAndLogsWhenItIsGone) {
    HWND viewer = CreateWindowA("STATIC", "DebugHelper ", WS_OVERLAPPED, 0, 0, 100, 50, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(viewer != NULL);
    EXPECT_EQ(1, DebugTrace("Record has already startted!! %d", 7));
    char text[256] = {0};
    GetWindowTextA(viewer, text, sizeof(text));
    EXPECT_STREQ("Record has already startted!! 7", text);
    DestroyWindow(viewer);

    EXPECT_EQ(1, DebugTrace("after viewer closed"));
    std::string content = kavtest::ReadWholeFile(LogPath());
    EXPECT_NE(std::string::npos, content.find("after viewer closed\r\n"));
}

TEST(DebugTrace, BadFormatsGiveTheFixedErrorText) {
    HWND viewer = CreateWindowA("STATIC", "DebugHelper ", WS_OVERLAPPED, 0, 0, 100, 50, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
    for (const char* bad : {"%k bad", "count %n", "trailing %"}) {
        SCOPED_TRACE(bad);
        int n = 0;
        EXPECT_EQ(1, DebugTrace(kVariableFormat(bad), &n));
        char text[256] = {0};
        GetWindowTextA(viewer, text, sizeof(text));
        EXPECT_STREQ("DebugHelper输出字符串格式错误!", text);
    }
    DestroyWindow(viewer);
    // All three calls ran while the viewer existed, so the error text is expected in the log as
    // well as in the window.
    std::string content = kavtest::ReadWholeFile(LogPath());
    EXPECT_NE(std::string::npos, content.find(" DebugHelper输出字符串格式错误!\r\n"));
}

TEST(DebugTrace, LongFormatIsCutAndLongMessageKeptWhole) {
    // 402 characters in all, so the cut at 259 drops the last 141 letters and the %s. The space
    // before and the CR LF after the run make the search below fail for any other length.
    std::string longFormat(400, 'a');
    longFormat += "%s";
    EXPECT_EQ(1, DebugTrace(kVariableFormat(longFormat.c_str()), "never used"));
    std::string longArg(10000, 'b');
    EXPECT_EQ(1, DebugTrace("%s", longArg.c_str()));
    std::string content = kavtest::ReadWholeFile(LogPath());
    // The format is cut to 259 characters, so its %s never comes into play.
    EXPECT_NE(std::string::npos, content.find(" " + std::string(259, 'a') + "\r\n"));
    EXPECT_EQ(std::string::npos, content.find("never used"));
    // The message itself is logged at its full length.
    EXPECT_NE(std::string::npos, content.find(" " + longArg + "\r\n"));
}

TEST(DebugTrace, ThreadsWriteWholeLines) {
    ASSERT_EQ(0, kavtest::RunChild("trace_threads"));
    std::string content = kavtest::ReadWholeFile(LogPath());
    // The count takes in the whole log, so 800 (4 threads of 200 lines) holds only with no earlier
    // thread lines in it. At 43 bytes a line the child adds 34400 bytes, well below the restart
    // limit.
    int lines = 0;
    for (size_t pos = 0; (pos = content.find(" thread ", pos)) != std::string::npos; ++pos) {
        size_t end = content.find("\r\n", pos);
        ASSERT_NE(std::string::npos, end);
        EXPECT_EQ(" end", content.substr(end - 4, 4)) << "mixed line at " << pos;
        ++lines;
    }
    EXPECT_EQ(800, lines);
    for (int t = 0; t < 4; ++t) {
        char probe[64];
        std::snprintf(probe, sizeof(probe), " thread %d line 199 end\r\n", t);
        EXPECT_NE(std::string::npos, content.find(probe));
    }
}

}  // namespace
