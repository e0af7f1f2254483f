// Shared helpers of the system-filter stand-in tests: COM pointers, the
// stand-ins' log, and failure requests.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace sysf {

struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_MULTITHREADED); }
    ~ComScope() { CoUninitialize(); }
};

template <class T>
struct ComPtr {
    T* p = NULL;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }
    void Reset() {
        if (p) p->Release();
        p = NULL;
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(kavtest::ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// Points the stand-ins' log at a fresh file for the test's lifetime and
// clears failure requests.
struct StandinLog {
    explicit StandinLog(const std::string& tag) {
        path = kavtest::MakeTempDir(tag) + "\\standins.log";
        SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", path.c_str());
        SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
    }
    ~StandinLog() {
        SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", NULL);
        SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
    }
    std::vector<std::string> Lines() const { return ReadLines(path); }
    static void Fail(const char* calls) { SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", calls); }
    std::string path;
};

inline std::string PinName(IPin* pPin) {
    PIN_INFO info = {};
    if (FAILED(pPin->QueryPinInfo(&info))) return "";
    if (info.pFilter) info.pFilter->Release();
    char sz[256];
    WideCharToMultiByte(CP_ACP, 0, info.achName, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

inline std::vector<std::string> PinNames(IBaseFilter* pFilter) {
    std::vector<std::string> names;
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum))) return names;
    IPin* pPin = NULL;
    while (pEnum->Next(1, &pPin, NULL) == S_OK) {
        names.push_back(PinName(pPin));
        pPin->Release();
    }
    pEnum->Release();
    return names;
}

}  // namespace sysf
