/*
 * Supports the media tests with scoped process settings, synthetic clips and checks on pictures.
 * The environment helpers change the whole process, so they must outlive the calls that depend on
 * them. A BMP is read into memory once, its headers are decoded on construction, and pixel lookups
 * then index the kept bytes.
 */
#include "MediaTestUtil.h"

#include "TestSupport.h"

namespace mediatest {

std::string Fixture(const char* name) { return kavtest::FixturePath(name); }

EnvScope::EnvScope(const char* name, const char* value) : m_name(name), m_bHadOld(false) {
    char sz[4096];
    DWORD cch = GetEnvironmentVariableA(name, sz, sizeof(sz));
    if (cch > 0 && cch < sizeof(sz)) {
        m_old.assign(sz, cch);
        m_bHadOld = true;
    }
    SetEnvironmentVariableA(name, value);
}

// Passing NULL deletes the variable, so one that had no saved value ends up unset, not empty.
EnvScope::~EnvScope() { SetEnvironmentVariableA(m_name.c_str(), m_bHadOld ? m_old.c_str() : NULL); }

KestrumLog::KestrumLog() {
    m_path = kavtest::MakeTempDir("kestrumlog") + "calls.log";
    SetEnvironmentVariableA("KAV_KESTRUM_LOG", m_path.c_str());
}

KestrumLog::~KestrumLog() { SetEnvironmentVariableA("KAV_KESTRUM_LOG", NULL); }

// Only text ended by a newline counts as a line: "a\r\nb" gives just "a".
std::vector<std::string> KestrumLog::Lines() const {
    std::vector<std::string> lines;
    std::string text = kavtest::ReadWholeFile(m_path), line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return lines;
}

void KestrumLog::Clear() { DeleteFileA(m_path.c_str()); }

CClipList MakeClip(double dSeconds, LONGLONG llSize, const char* pszFile) {
    CClipList clip;
    clip.m_info.m_bValid = TRUE;
    clip.m_info.m_strFileName = pszFile;
    clip.m_info.m_info.bIsMpeg = 1;
    clip.m_info.m_info.dwMpegVersion = 2;
    clip.m_info.m_info.dDuration = dSeconds;
    clip.m_info.m_info.llFileSize = llSize;
    ClipSegment whole = {0, dSeconds, 1, 0};
    clip.m_segments.AddTail(whole);
    return clip;
}

bool ColourNear(COLORREF want, COLORREF got, int tolerance) {
    // The limit is inclusive: with a tolerance of 40, a channel wanted at 255 passes at 215 and
    // fails at 214.
    return abs((int)GetRValue(want) - (int)GetRValue(got)) <= tolerance &&
           abs((int)GetGValue(want) - (int)GetGValue(got)) <= tolerance &&
           abs((int)GetBValue(want) - (int)GetBValue(got)) <= tolerance;
}

BmpFile::BmpFile(const std::string& path) : data(kavtest::ReadWholeFile(path)) {
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return;
    const BITMAPFILEHEADER* bfh = (const BITMAPFILEHEADER*)data.data();
    const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)(data.data() + sizeof(BITMAPFILEHEADER));
    fileSize = bfh->bfSize;
    offBits = bfh->bfOffBits;
    cx = bih->biWidth;
    cy = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
    bottomUp = bih->biHeight > 0;
    bitCount = bih->biBitCount;
    // Rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
    size_t stride = ((size_t)cx * (bitCount / 8) + 3) & ~(size_t)3;
    valid = (bitCount == 24 || bitCount == 32) && offBits + stride * cy <= data.size();
}

// Callers must check valid first and keep x and y inside the picture, as nothing is range-checked
// here.
COLORREF BmpFile::operator()(int x, int y) const {
    size_t stride = ((size_t)cx * (bitCount / 8) + 3) & ~(size_t)3;
    // In a bottom-up file of height 240, y = 0 is stored row 239.
    size_t row = bottomUp ? (size_t)(cy - 1 - y) : (size_t)y;
    const BYTE* p = (const BYTE*)data.data() + offBits + row * stride + (size_t)x * (bitCount / 8);
    return RGB(p[2], p[1], p[0]);
}

}  // namespace mediatest
