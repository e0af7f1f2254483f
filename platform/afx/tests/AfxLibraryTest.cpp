// AfxLoadProgramLibrary: a library of the program's own folder, by its full
// path and nowhere else. A small library built here (the driver-setup
// library's stand-in, named by KAV_TEST_LIBRARY) is copied under other names
// into the current folder and beside this test program.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AfxLibrary.h"
#include "TestSupport.h"

namespace {

std::string TestLibrary() {
    const char* p = std::getenv("KAV_TEST_LIBRARY");
    return p ? p : "";
}

std::string ProgramFolder() {
    char sz[MAX_PATH] = "";
    GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string path = sz;
    return path.substr(0, path.rfind('\\') + 1);
}

std::string ModuleFolder(HMODULE h) {
    char sz[MAX_PATH] = "";
    GetModuleFileNameA(h, sz, MAX_PATH);
    std::string path = sz;
    return path.substr(0, path.rfind('\\') + 1);
}

// A current folder of its own for the test, given back afterwards.
class AfxProgramLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        char sz[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, sz);
        m_strOldCwd = sz;
        m_strCwd = kavtest::MakeTempDir("afx_library");
        ASSERT_TRUE(SetCurrentDirectoryA(m_strCwd.c_str()));
        m_strTag = std::to_string(GetCurrentProcessId());
    }
    void TearDown() override {
        SetCurrentDirectoryA(m_strOldCwd.c_str());
        for (const std::string& f : m_files) DeleteFileA(f.c_str());
    }
    bool Place(const std::string& path) {
        m_files.push_back(path);
        return CopyFileA(TestLibrary().c_str(), path.c_str(), FALSE) != FALSE;
    }
    std::string m_strOldCwd, m_strCwd, m_strTag;
    std::vector<std::string> m_files;
};

TEST_F(AfxProgramLibrary, APlantedLibraryInTheCurrentFolderIsNeverLoaded) {
    const std::string name = "planted_" + m_strTag + ".dll";
    ASSERT_TRUE(Place(m_strCwd + name));
    SetLastError(0);
    EXPECT_TRUE(AfxLoadProgramLibrary(name.c_str()) == NULL);
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    // What loading by the bare name would have done.
    HMODULE hBare = LoadLibraryA(name.c_str());
    EXPECT_TRUE(hBare != NULL) << "the system's search reaches the current folder";
    if (hBare) FreeLibrary(hBare);
}

TEST_F(AfxProgramLibrary, TheLibraryBesideTheProgramIsTheOneLoaded) {
    const std::string name = "beside_" + m_strTag + ".dll";
    ASSERT_TRUE(Place(ProgramFolder() + name));
    ASSERT_TRUE(Place(m_strCwd + name));
    HMODULE h = AfxLoadProgramLibrary(name.c_str());
    ASSERT_TRUE(h != NULL);
    EXPECT_EQ(ProgramFolder(), ModuleFolder(h));
    EXPECT_TRUE(GetProcAddress(h, MAKEINTRESOURCEA(1)) != NULL);
    FreeLibrary(h);
}

TEST_F(AfxProgramLibrary, NoNameLoadsNothing) {
    EXPECT_TRUE(AfxLoadProgramLibrary(NULL) == NULL);
    EXPECT_TRUE(AfxLoadProgramLibrary("") == NULL);
    EXPECT_TRUE(AfxLoadProgramLibrary("no_such_library.dll") == NULL);
}

}  // namespace
