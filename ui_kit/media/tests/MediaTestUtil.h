// Helpers of the media library's tests: fixture paths, environment settings
// for the stand-ins, the Kestrum stand-in's call log, and synthetic clips.
#pragma once

#include <windows.h>

#include <functional>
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

// Each channel within the tolerance (pictures that went through a video codec).
bool ColourNear(COLORREF want, COLORREF got, int tolerance = 40);

// A 24- or 32-bit BMP file read back: its headers and pixels, top row first.
struct BmpFile {
    explicit BmpFile(const std::string& path);
    COLORREF operator()(int x, int y) const;
    bool valid = false;
    DWORD fileSize = 0, offBits = 0;
    int cx = 0, cy = 0, bitCount = 0;
    bool bottomUp = true;
    std::string data;
};

}  // namespace mediatest
