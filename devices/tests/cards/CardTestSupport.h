// Helpers of the second-series card tests.
#pragma once

#include <windows.h>

#include <string>

#include "SimGo7007.h"
#include "TestSupport.h"

struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// "video_profiles.txt" of the GO7007 device in the Windows folder for the
// life of the object.
class CProfileFile {
public:
    CProfileFile() {
        m_path = Path();
        kavtest::WriteWholeFile(m_path, simhw::CSimGo7007::ProfileFileText());
    }
    ~CProfileFile() { DeleteFileA(m_path.c_str()); }
    static std::string Path() {
        char szWindows[MAX_PATH];
        GetWindowsDirectoryA(szWindows, MAX_PATH);
        return std::string(szWindows) + "\\video_profiles.txt";
    }

private:
    std::string m_path;
};
