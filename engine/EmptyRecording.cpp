/*
 * Decides whether a recording file holds any data and deletes it when it does not. A file of zero
 * bytes counts as empty at once; a larger one has to prove to be an AVI with a bare 'movi' list. A
 * failure to open, size or read the file answers false, so a file that cannot be checked is kept.
 */
#include "EmptyRecording.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "DebugTrace.h"

namespace {

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// An AVI file's first RIFF walked chunk by chunk up to its 'movi' list:
// whether that list holds nothing but its type.
bool IsAviWithoutChunks(HANDLE hFile, ULONGLONG ullSize) {
    BYTE header[12];
    DWORD cbRead = 0;
    if (!ReadFile(hFile, header, sizeof(header), &cbRead, NULL) || cbRead != sizeof(header)) return false;
    if (memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "AVI ", 4) != 0) return false;
    ULONGLONG ullPos = 12;
    // The walk stops at the end of the file or of the RIFF, whichever comes first: a size field of
    // 4000 in a 3000-byte file gives 3000, not 4008.
    const ULONGLONG ullEnd = ullSize < 8ULL + Le32(header + 4) ? ullSize : 8ULL + Le32(header + 4);
    while (ullPos + 12 <= ullEnd) {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(ullPos);
        BYTE chunk[12];
        if (!SetFilePointerEx(hFile, at, NULL, FILE_BEGIN) || !ReadFile(hFile, chunk, sizeof(chunk), &cbRead, NULL) ||
            cbRead != sizeof(chunk))
            return false;
        const DWORD cb = Le32(chunk + 4);
        // The size counts the list's own type, so 4 means no chunk follows.
        if (memcmp(chunk, "LIST", 4) == 0 && memcmp(chunk + 8, "movi", 4) == 0) return cb <= 4;
        // Chunks are padded to an even length: cb of 5 advances 8 + 5 + 1 = 14 bytes.
        ullPos += 8ULL + cb + (cb & 1);
    }
    return false;
}

}  // namespace

bool IsRecordingWithoutData(const std::string& strFile) {
    if (strFile.empty()) return false;
    HANDLE hFile = CreateFileA(strFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool bEmpty = false;
    if (GetFileSizeEx(hFile, &size)) bEmpty = size.QuadPart == 0 || IsAviWithoutChunks(hFile, ULONGLONG(size.QuadPart));
    CloseHandle(hFile);
    return bEmpty;
}

void RemoveRecordingWithoutData(const std::string& strFile) {
    if (!IsRecordingWithoutData(strFile)) return;
    if (DeleteFileA(strFile.c_str()))
        DebugTrace("StopRecord: nothing was recorded, \"%s\" removed", strFile.c_str());
    else
        DebugTrace("StopRecord: nothing was recorded, \"%s\" not removed (%lu)", strFile.c_str(), GetLastError());
}
