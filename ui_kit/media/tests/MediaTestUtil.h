// Helpers of the media library's tests: fixture paths, environment settings
// for the stand-ins, the Kestrum stand-in's call log, and synthetic clips.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ClipList.h"

namespace mediatest {

// A fixture made by make_media_fixtures.sh.
std::string Fixture(const char* name);

// Sets an environment variable of this process for the scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value);
    ~EnvScope();

private:
    std::string m_name, m_old;
    bool m_bHadOld;
};

// The Kestrum stand-in's log of calls, kept in a file of its own for the scope.
class KestrumLog {
public:
    KestrumLog();
    ~KestrumLog();
    std::vector<std::string> Lines() const;
    void Clear();

private:
    std::string m_path;
};

// A valid clip of the given length and size, one segment (0, length, 1, 0),
// made without reading a file.
CClipList MakeClip(double dSeconds, LONGLONG llSize, const char* pszFile = "synthetic.mpg");

}  // namespace mediatest
