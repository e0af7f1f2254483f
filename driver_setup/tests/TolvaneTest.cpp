// Tolvane.exe run as a real console program: a copy of the tool, with or
// without a PFCSETUP.dll stand-in beside it, is started in its own folder;
// its standard output, its exit code and the library's call log are read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "TestSupport.h"

namespace {

const char c_szUsage[] =
    "Usage: Tolvane /OPTIONS\n"
    "       where /OPTIONS is : /R - register the PADUS PFC drivers\n"
    "                           /U - unregister the PADUS PFC drivers\n";
const char c_szRestart[] = "\nThe system must be restarted before the changes will take effect\n";

// Text as a console program writes it through its text-mode standard output.
std::string Crlf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

// A build output named by an environment variable of the test.
std::string BuildFile(const char* pszVariable) {
    const char* p = std::getenv(pszVariable);
    return p ? p : "";
}

struct ToolRun {
    bool bEnded = false;
    int nExitCode = 0;
    std::string strOutput;  // standard output
    std::string strLog;     // the stand-in's calls, "mode=<m> flag=<f>" lines
};

// A folder holding Tolvane.exe and, unless pszLibraryVariable is NULL, the
// library that variable names, copied as PFCSETUP.dll.
class ToolFolder {
public:
    explicit ToolFolder(const char* pszLibraryVariable) : m_strDir(kavtest::MakeTempDir("tolvane")) {
        m_bReady = !m_strDir.empty() &&
                   CopyFileA(BuildFile("KAV_TOLVANE").c_str(), Path("Tolvane.exe").c_str(), FALSE);
        if (pszLibraryVariable)
            m_bReady = m_bReady && CopyFileA(BuildFile(pszLibraryVariable).c_str(), Path("PFCSETUP.dll").c_str(), FALSE);
    }
    ~ToolFolder() {
        for (const char* name : {"Tolvane.exe", "PFCSETUP.dll", "PFCSETUP.log"}) DeleteFileA(Path(name).c_str());
        RemoveDirectoryA(m_strDir.c_str());
    }
    bool IsReady() const { return m_bReady; }

    // Runs "Tolvane.exe <args>" in the folder (or with another current
    // folder); the library answers nResult.
    ToolRun Run(const std::string& args, int nResult = 0, const std::string& currentFolder = "") {
        ToolRun run;
        SetEnvironmentVariableA("KAV_PFCSETUP_RESULT", std::to_string(nResult).c_str());
        SetEnvironmentVariableA("KAV_PFCSETUP_LOG", Path("PFCSETUP.log").c_str());
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE hRead = NULL, hWrite = NULL;
        if (!CreatePipe(&hRead, &hWrite, &sa, 0)) return run;
        SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string exe = Path("Tolvane.exe");
        std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
        PROCESS_INFORMATION pi = {};
        const std::string& cwd = currentFolder.empty() ? m_strDir : currentFolder;
        BOOL bStarted = CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, TRUE, 0, NULL, cwd.c_str(), &si, &pi);
        CloseHandle(hWrite);
        if (bStarted) {
            // The output is a few lines: it fits the pipe while the tool runs.
            if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) {
                DWORD dwCode = 0;
                GetExitCodeProcess(pi.hProcess, &dwCode);
                run.bEnded = true;
                run.nExitCode = int(dwCode);
            } else {
                TerminateProcess(pi.hProcess, 1);
            }
            char buf[4096];
            DWORD cb = 0;
            while (ReadFile(hRead, buf, sizeof(buf), &cb, NULL) && cb > 0) run.strOutput.append(buf, cb);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        CloseHandle(hRead);
        run.strLog = kavtest::ReadWholeFile(Path("PFCSETUP.log"));
        return run;
    }

private:
    std::string Path(const char* pszName) const { return m_strDir + pszName; }

    std::string m_strDir;
    bool m_bReady = false;
};

struct CommandCase {
    const char* pszName;
    const char* pszArgs;
    int nLibraryResult;
    const char* pszOutput;
    const char* pszLog;  // the library's calls
    int nExitCode;
};

const CommandCase c_cases[] = {
    {"NoArgument", "", 0, c_szUsage, "", 1},
    {"UnknownOption", "/x", 0, c_szUsage, "", 1},
    {"WordBeforeOption", "extra /R", 0, c_szUsage, "", 1},
    {"LastOptionCounts", "/R /U", 0, c_szRestart, "mode=0 flag=1\n", 0},
    {"WordEndsReading", "/r extra /u", 0, c_szRestart, "mode=1 flag=1\n", 0},
    {"UnknownOptionPassedOver", "/x /R", 0, c_szRestart, "mode=1 flag=1\n", 0},
    {"ErrorResult", "/u", -5, "\nReturned error value -5 (FFFFFFFB)\n", "mode=0 flag=1\n", -5},
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.pszName; }

class TolvaneCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(TolvaneCommandLine, PrintsCallsAndExits) {
    const CommandCase& c = GetParam();
    ToolFolder folder("KAV_PFCSETUP");
    ASSERT_TRUE(folder.IsReady());
    ToolRun run = folder.Run(c.pszArgs, c.nLibraryResult);
    ASSERT_TRUE(run.bEnded);
    EXPECT_EQ(Crlf(c.pszOutput), run.strOutput);
    EXPECT_EQ(c.pszLog, run.strLog);
    EXPECT_EQ(c.nExitCode, run.nExitCode);
}

INSTANTIATE_TEST_SUITE_P(Table, TolvaneCommandLine, ::testing::ValuesIn(c_cases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.pszName; });

// Without the library, or with one that lacks ordinal 1, the tool says so and
// ends with the system's error code instead of calling through a null pointer.
struct MissingCase {
    const char* pszName;
    const char* pszLibraryVariable;  // NULL: no library beside the tool
    const char* pszMessage;          // printed with "(error <exit code>)"
    int nExitCode;                   // the system's error
};

const MissingCase c_missing[] = {
    {"NoLibrary", NULL, "\nCannot load PFCSETUP.dll", ERROR_MOD_NOT_FOUND},
    {"NoOrdinal1", "KAV_PFCSETUP_NO_ORDINAL", "\nPFCSETUP.dll has no entry at ordinal 1", ERROR_PROC_NOT_FOUND},
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.pszName; }

class TolvaneMissingEntry : public ::testing::TestWithParam<MissingCase> {};

TEST_P(TolvaneMissingEntry, ReportsAndFails) {
    const MissingCase& c = GetParam();
    ToolFolder folder(c.pszLibraryVariable);
    ASSERT_TRUE(folder.IsReady());
    ToolRun run = folder.Run("/R");
    ASSERT_TRUE(run.bEnded);
    EXPECT_EQ(c.nExitCode, run.nExitCode);
    EXPECT_EQ(Crlf(std::string(c.pszMessage) + " (error " + std::to_string(run.nExitCode) + ")\n"), run.strOutput);
    EXPECT_EQ("", run.strLog);
}

INSTANTIATE_TEST_SUITE_P(Table, TolvaneMissingEntry, ::testing::ValuesIn(c_missing),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.pszName; });

// The library is loaded from the tool's own folder by its full path and
// nowhere else: one planted in the current folder (here a copy of the
// stand-in, which would log its call, or one without ordinal 1) never runs.
struct PlantedCase {
    const char* pszName;
    const char* pszBesideTool;  // library variable, NULL: none beside the tool
    const char* pszPlanted;     // library variable copied into the current folder
    const char* pszOutput;      // NULL: the missing-library message
    const char* pszLog;
    int nExitCode;
};

const PlantedCase c_planted[] = {
    {"PlantedOnly", NULL, "KAV_PFCSETUP", NULL, "", ERROR_MOD_NOT_FOUND},
    {"PlantedWithoutOrdinalOnly", NULL, "KAV_PFCSETUP_NO_ORDINAL", NULL, "", ERROR_MOD_NOT_FOUND},
    {"BesideToolIsTheOneUsed", "KAV_PFCSETUP", "KAV_PFCSETUP_NO_ORDINAL", c_szRestart, "mode=1 flag=1\n", 0},
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.pszName; }

class TolvanePlantedLibrary : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(TolvanePlantedLibrary, IsNeverLoaded) {
    const PlantedCase& c = GetParam();
    ToolFolder folder(c.pszBesideTool);
    ASSERT_TRUE(folder.IsReady());
    const std::string cwd = kavtest::MakeTempDir("tolvane_cwd"), planted = cwd + "PFCSETUP.dll";
    ASSERT_TRUE(CopyFileA(BuildFile(c.pszPlanted).c_str(), planted.c_str(), FALSE));
    ToolRun run = folder.Run("/R", 0, cwd);
    DeleteFileA(planted.c_str());
    RemoveDirectoryA(cwd.c_str());
    ASSERT_TRUE(run.bEnded);
    const std::string expected =
        c.pszOutput ? c.pszOutput : "\nCannot load PFCSETUP.dll (error " + std::to_string(c.nExitCode) + ")\n";
    EXPECT_EQ(Crlf(expected), run.strOutput);
    EXPECT_EQ(c.pszLog, run.strLog);
    EXPECT_EQ(c.nExitCode, run.nExitCode);
}

INSTANTIATE_TEST_SUITE_P(Table, TolvanePlantedLibrary, ::testing::ValuesIn(c_planted),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) { return info.param.pszName; });

}  // namespace
