/*
 * Turns each payload into a pack header and a PES packet in a memory buffer, which goes to the
 * file about a megabyte at a time. Create comes first, then the system header if there is one, the
 * packets, the end code and Close. A write error is latched in m_bFailed and may surface long
 * after the call that supplied the bytes, so only Close gives the final result.
 */
#include "PsWriter.h"

#include <algorithm>

namespace {
const size_t c_cbFlush = 1 << 20;
const LONGLONG c_llLead = 45000;  // the clock keeps this far ahead of the data (0.5 s)
}  // namespace

// A rate of 0 is replaced because WritePack divides by it.
CPsWriter::CPsWriter(BOOL bMpeg2, DWORD dwMuxRate)
    : m_hFile(INVALID_HANDLE_VALUE), m_bMpeg2(bMpeg2), m_dwMuxRate(dwMuxRate ? dwMuxRate : 25200),
      m_llScr(-1), m_llPackBytes(0), m_bFailed(FALSE) {
    // Leaves room for the packet that crosses the flush limit, so the buffer need not grow for it.
    m_buffer.reserve(c_cbFlush + 4096);
}

CPsWriter::~CPsWriter() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
}

BOOL CPsWriter::Create(const char* pszPath) {
    m_hFile = CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    return m_hFile != INVALID_HANDLE_VALUE;
}

BOOL CPsWriter::Close() {
    Flush();
    if (m_hFile != INVALID_HANDLE_VALUE && !CloseHandle(m_hFile)) m_bFailed = TRUE;
    m_hFile = INVALID_HANDLE_VALUE;
    return !m_bFailed;
}

void CPsWriter::Discard(const char* pszPath) {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_buffer.clear();
    DeleteFileA(pszPath);
}

void CPsWriter::Flush() {
    // Once a write has failed the buffer is still emptied, so later calls drop their data and
    // memory stays bounded.
    if (m_buffer.empty() || m_hFile == INVALID_HANDLE_VALUE) return;
    DWORD cbDone = 0;
    if (!m_bFailed && (!WriteFile(m_hFile, m_buffer.data(), (DWORD)m_buffer.size(), &cbDone, NULL) ||
                       cbDone != m_buffer.size()))
        m_bFailed = TRUE;
    m_buffer.clear();
}

void CPsWriter::Put(const BYTE* pb, size_t cb) {
    m_buffer.insert(m_buffer.end(), pb, pb + cb);
    m_llPackBytes += cb;
    if (m_buffer.size() >= c_cbFlush) Flush();
}

// Five bytes: a 4-bit prefix and the 33-bit time with its marker bits.
void CPsWriter::PutTimestamp(int nPrefix, LONGLONG ts) {
    // The time is split into 3, 15 and 15 bits, each followed by a 1 bit. Prefix 2 marks a lone
    // presentation time, 3 one followed by a decoding time, 1 that decoding time. 45000 with
    // prefix 2 gives 21 00 03 5F 91.
    BYTE b[5] = {(BYTE)((nPrefix << 4) | (((ts >> 30) & 7) << 1) | 1), (BYTE)(ts >> 22),
                 (BYTE)((((ts >> 15) & 0x7F) << 1) | 1), (BYTE)(ts >> 7), (BYTE)(((ts & 0x7F) << 1) | 1)};
    Put(b, 5);
}

void CPsWriter::WritePack(LONGLONG llKey) {
    // The clock moves on by the time the previous pack took at the pack rate,
    // and never lags the data by more than the lead.
    LONGLONG scr = m_llScr < 0 ? 0 : m_llScr + m_llPackBytes * 90000 / ((LONGLONG)m_dwMuxRate * 50);
    // At rate 25200 a pack of 2048 bytes moves the clock by 2048 * 90000 / 1260000 = 146 ticks. A
    // key of 60000 lifts it to at least 15000.
    scr = std::max(scr, llKey - c_llLead);
    if (scr < 0) scr = 0;
    m_llScr = scr;
    const DWORD mux = m_dwMuxRate;
    if (m_bMpeg2) {
        BYTE b[14] = {0, 0, 1, 0xBA,
                      (BYTE)(0x44 | (((scr >> 30) & 7) << 3) | ((scr >> 28) & 3)),
                      (BYTE)(scr >> 20),
                      (BYTE)((((scr >> 15) & 0x1F) << 3) | 0x04 | ((scr >> 13) & 3)),
                      (BYTE)(scr >> 5),
                      (BYTE)(((scr & 0x1F) << 3) | 0x04),
                      0x01,
                      (BYTE)(mux >> 14), (BYTE)(mux >> 6), (BYTE)(((mux & 0x3F) << 2) | 3),
                      0xF8};
        Put(b, sizeof(b));
    } else {
        BYTE b[12] = {0, 0, 1, 0xBA,
                      (BYTE)(0x21 | (((scr >> 30) & 7) << 1)),
                      (BYTE)(scr >> 22),
                      (BYTE)((((scr >> 15) & 0x7F) << 1) | 1),
                      (BYTE)(scr >> 7),
                      (BYTE)(((scr & 0x7F) << 1) | 1),
                      (BYTE)(0x80 | ((mux >> 15) & 0x7F)), (BYTE)(mux >> 7), (BYTE)(((mux & 0x7F) << 1) | 1)};
        Put(b, sizeof(b));
    }
    // Set and not added to: Put has just counted this header onto the previous pack's total.
    m_llPackBytes = m_bMpeg2 ? 14 : 12;
}

void CPsWriter::WriteSystemHeader(const std::vector<BYTE>& header) {
    if (header.empty()) return;
    WritePack(0);
    Put(header.data(), header.size());
}

void CPsWriter::WritePes(BYTE streamId, const BYTE* pb, DWORD cb, LONGLONG llKey, LONGLONG llPts, LONGLONG llDts) {
    WritePack(llKey);
    // A decoding time equal to the presentation time is left out, as readers take the one for the
    // other.
    BOOL bPts = llPts >= 0, bDts = bPts && llDts >= 0 && llDts != llPts;
    DWORD cbHeader = m_bMpeg2 ? 3 + (bDts ? 10 : bPts ? 5 : 0) : (bDts ? 10 : bPts ? 5 : 1);
    // The length excludes the six bytes up to and including itself and must fit 16 bits. In
    // MPEG-2, 2000 bytes with both times give 13 + 2000 = 2013, stored as 07 DD.
    DWORD cbPacket = cbHeader + cb;
    BYTE head[6] = {0, 0, 1, streamId, (BYTE)(cbPacket >> 8), (BYTE)cbPacket};
    Put(head, 6);
    if (m_bMpeg2) {
        BYTE flags[3] = {0x81, (BYTE)(bDts ? 0xC0 : bPts ? 0x80 : 0), (BYTE)(cbHeader - 3)};
        Put(flags, 3);
    } else if (!bPts) {
        // MPEG-1 marks a packet without times by this single byte.
        BYTE none = 0x0F;
        Put(&none, 1);
    }
    if (bPts) PutTimestamp(bDts ? 3 : 2, llPts);
    if (bDts) PutTimestamp(1, llDts);
    Put(pb, cb);
}

void CPsWriter::WriteEndCode() {
    static const BYTE end[4] = {0, 0, 1, 0xB9};
    Put(end, 4);
}
