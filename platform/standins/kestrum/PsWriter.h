// Writes an MPEG-1 system stream or an MPEG-2 program stream: one pack
// header and one PES packet at a time, buffered; the system clock runs with
// the bytes written at the pack rate and keeps about half a second ahead of
// the data it carries.
#pragma once

#include <windows.h>

#include <vector>

class CPsWriter {
public:
    CPsWriter(BOOL bMpeg2, DWORD dwMuxRate);
    ~CPsWriter();
    BOOL Create(const char* pszPath);
    // Closes the file; FALSE when a write failed at any time.
    BOOL Close();
    void Discard(const char* pszPath);

    // A pack whose system header is the one given (nothing for none).
    void WriteSystemHeader(const std::vector<BYTE>& header);
    // One pack with one PES packet. llKey is the decoding time (90 kHz) of
    // the data; times below 0 are left out.
    void WritePes(BYTE streamId, const BYTE* pb, DWORD cb, LONGLONG llKey, LONGLONG llPts, LONGLONG llDts);
    void WriteEndCode();
    BOOL Failed() const { return m_bFailed; }

private:
    void Put(const BYTE* pb, size_t cb);
    void PutTimestamp(int nPrefix, LONGLONG ts);
    void WritePack(LONGLONG llKey);
    void Flush();

    HANDLE m_hFile;
    BOOL m_bMpeg2;
    DWORD m_dwMuxRate;
    LONGLONG m_llScr;
    LONGLONG m_llPackBytes;  // bytes since the last pack header
    BOOL m_bFailed;
    std::vector<BYTE> m_buffer;
};
