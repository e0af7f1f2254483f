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

EnvScope::~EnvScope() { SetEnvironmentVariableA(m_name.c_str(), m_bHadOld ? m_old.c_str() : NULL); }

KestrumLog::KestrumLog() {
    m_path = kavtest::MakeTempDir("kestrumlog") + "calls.log";
    SetEnvironmentVariableA("KAV_KESTRUM_LOG", m_path.c_str());
}

KestrumLog::~KestrumLog() { SetEnvironmentVariableA("KAV_KESTRUM_LOG", NULL); }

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

}  // namespace mediatest
