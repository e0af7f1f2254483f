#include "AviFrames.h"

#include <cstring>

#include "TestSupport.h"

namespace kavtest {

namespace {

class CSharedReader {
public:
    explicit CSharedReader(const std::string& path)
        : m_h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                          OPEN_EXISTING, 0, NULL)) {}
    ~CSharedReader() {
        if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    }
    // Bytes read at `pos` (fewer at the end of the file).
    DWORD Read(LONGLONG pos, void* pBuffer, DWORD cb) {
        LARGE_INTEGER li;
        li.QuadPart = pos;
        DWORD got = 0;
        if (m_h == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_h, li, NULL, FILE_BEGIN) ||
            !ReadFile(m_h, pBuffer, cb, &got, NULL))
            return 0;
        return got;
    }
    bool ReadAt(LONGLONG pos, void* pBuffer, DWORD cb) { return Read(pos, pBuffer, cb) == cb; }

private:
    HANDLE m_h;
};

bool Is(const char* p, const char* fourcc) { return std::memcmp(p, fourcc, 4) == 0; }


bool IsVideoChunk(const char* p) {
    return p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' && p[2] == 'd' && (p[3] == 'c' || p[3] == 'b');
}

}  // namespace

int CountAviVideoFrames(const std::string& path) {
    CSharedReader file(path);
    // A writer may fill its headers and indexes in only when it finishes
    // (Wine's AVI Mux leaves zeros there until then): the first video chunk
    // is looked for in the file's first bytes instead of being reached
    // through the RIFF structure.
    std::string head(1 << 20, '\0');
    DWORD cbHead = file.Read(0, &head[0], (DWORD)head.size());
    // The header may name the chunks too (an OpenDML super index's chunk
    // id): the search starts after the 'movi' list's header when there is one.
    DWORD from = 0;
    for (DWORD i = 0; i + 12 <= cbHead && from == 0; i++)
        if (Is(&head[i], "LIST") && Is(&head[i + 8], "movi")) from = i + 12;
    LONGLONG pos = -1;
    for (DWORD i = from; i + 8 <= cbHead && pos < 0; i++) {
        DWORD cb;
        std::memcpy(&cb, &head[i + 4], 4);
        if (IsVideoChunk(&head[i]) && cb <= (64u << 20)) pos = i;
    }
    if (pos < 0) return 0;
    // Chunk by chunk from there; the sizes of the lists being written may not
    // be set yet, so lists are entered, not skipped by their size.
    int nFrames = 0;
    char hdr[8];
    while (file.ReadAt(pos, hdr, 8)) {
        DWORD cb;
        std::memcpy(&cb, hdr + 4, 4);
        if (Is(hdr, "LIST") || Is(hdr, "RIFF")) {
            pos += 12;
            continue;
        }
        if (hdr[0] == 0) break;  // not written yet
        if (IsVideoChunk(hdr)) nFrames++;
        pos += 8 + (LONGLONG)cb + (cb & 1);
    }
    return nFrames;
}

bool PumpUntilAviFrames(const std::string& path, int nFrames, DWORD timeoutMs) {
    double end = NowMs() + timeoutMs;
    while (CountAviVideoFrames(path) < nFrames) {
        if (NowMs() > end) return false;
        PumpMessages(100);
    }
    return true;
}

bool IsAviName(const std::string& path) {
    return path.size() >= 4 && _stricmp(path.c_str() + path.size() - 4, ".avi") == 0;
}

}  // namespace kavtest
