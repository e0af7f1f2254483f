/*
 * Holds a growable byte queue for demuxing and the searches that find patterns and MPEG audio
 * headers in raw bytes. Write appends at the end and Discard removes from the front, so unread
 * data always starts at offset 0. Write, Reset and Discard run under one critical section. The
 * searches keep no state between calls and return an offset from the start of the bytes given, or
 * -1.
 */
#include "DemuxBuffer.h"

#include <cstring>

#include "MpegAudioHeader.h"

CDemuxBuffer::CDemuxBuffer(DWORD size) : m_pData(nullptr), m_nCapacity(0), m_nLength(0) {
    InitializeCriticalSection(&m_csLock);
    if (size != 0) Allocate(size);
}

CDemuxBuffer::~CDemuxBuffer() {
    if (m_pData) GlobalFree(m_pData);
    DeleteCriticalSection(&m_csLock);
}

// Drops the old content. A refused size leaves the old block in place, while a failed allocation
// leaves the buffer empty with capacity 0.
BOOL CDemuxBuffer::Allocate(DWORD size) {
    if (size == 0 || size > kMaxSize) return FALSE;
    if (m_pData) GlobalFree(m_pData);
    m_pData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
    m_nLength = 0;
    m_nCapacity = m_pData ? size : 0;
    return m_pData != nullptr;
}

// Never shrinks. Write calls it with the lock held, and the old block is freed only once its bytes
// are in the new one.
BOOL CDemuxBuffer::Grow(DWORD newCapacity) {
    if (newCapacity < m_nCapacity) return TRUE;
    // Blocks are capped like allocations; a failed growth keeps the content.
    if (newCapacity > kMaxSize) return FALSE;
    BYTE* pNew = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, newCapacity ? newCapacity : 1));
    if (!pNew) return FALSE;
    if (m_pData) {
        if (m_nLength) std::memcpy(pNew, m_pData, m_nLength);
        GlobalFree(m_pData);
    }
    m_pData = pNew;
    m_nCapacity = newCapacity;
    return TRUE;
}

BOOL CDemuxBuffer::Write(const BYTE* pBytes, DWORD length) {
    EnterCriticalSection(&m_csLock);
    BOOL ok = TRUE;
    // The length never exceeds the capacity, so this unsigned difference cannot wrap.
    if (m_nCapacity - m_nLength < length) {
        // The sum is made in 64 bits so that a huge length fails the limit check instead of
        // wrapping to a small size.
        ULONGLONG wanted = (ULONGLONG)m_nCapacity + (length > kGrowStep ? length : kGrowStep);
        ok = wanted <= kMaxSize && Grow((DWORD)wanted);
    }
    if (ok && length) {
        CopyBytes(m_pData + m_nLength, pBytes, length);
        m_nLength += length;
    }
    LeaveCriticalSection(&m_csLock);
    return ok;
}

void CDemuxBuffer::Reset() {
    EnterCriticalSection(&m_csLock);
    m_nLength = 0;
    LeaveCriticalSection(&m_csLock);
}

void CDemuxBuffer::Discard(DWORD length) {
    EnterCriticalSection(&m_csLock);
    if (length >= m_nLength) {
        m_nLength = 0;
    } else if (length > 0) {
        // The two ranges may overlap, hence memmove. Discarding 4 of 10 bytes moves bytes 4 to 9
        // down to 0 and leaves a length of 6.
        std::memmove(m_pData, m_pData + length, m_nLength - length);
        m_nLength -= length;
    }
    LeaveCriticalSection(&m_csLock);
}

// ---------------------------------------------------------------------------

BOOL CKmpSearcher::BuildTable(const BYTE* pPattern, int length) {
    if (!pPattern || length <= 0) return FALSE;
    m_table.assign(length, 0);
    int i = 1, j = 0;
    while (i < length) {
        if (pPattern[j] == pPattern[i]) {
            // Each entry is the length of the longest proper prefix that also ends here: 00 00 01
            // gives 0, 1, 0.
            m_table[i++] = ++j;
        } else if (j > 0) {
            j = m_table[j - 1];
        } else {
            m_table[i++] = 0;
        }
    }
    return TRUE;
}

int CKmpSearcher::Find(const BYTE* pText, int textLength, const BYTE* pPattern, int patternLength) {
    if (!pText || textLength <= 0 || !pPattern || patternLength <= 0) return -1;
    if (!BuildTable(pPattern, patternLength)) return -1;
    int k = 0;
    for (int pos = 0; pos < textLength;) {
        if (pText[pos] == pPattern[k]) {
            ++pos;
            if (++k == patternLength) return pos - patternLength;
        } else if (k > 0) {
            // The text position stays put while the match falls back. For 00 00 01 in 00 00 00 01,
            // the mismatch at 2 lowers k from 2 to 1, and the match ends up at offset 1.
            k = m_table[k - 1];
        } else {
            ++pos;
        }
    }
    return -1;
}

int FindPattern(const BYTE* pBytes, int length, const BYTE* pPattern, int patternLength) {
    if (!pBytes || !pPattern || patternLength <= 0 || length < patternLength) return -1;
    if (length >= 100) {
        CKmpSearcher searcher;
        return searcher.Find(pBytes, length, pPattern, patternLength);
    }
    for (int pos = 0; pos <= length - patternLength; ++pos)
        if (std::memcmp(pBytes + pos, pPattern, patternLength) == 0) return pos;
    return -1;
}

// The first n bytes equal (start codes are short: no call into the runtime).
static inline bool SameBytes(const BYTE* a, const BYTE* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

int FindPatternBackward(const BYTE* pBytes, int length, const BYTE* pPattern, int patternLength) {
    if (!pBytes || !pPattern || patternLength <= 0 || length < patternLength) return -1;
    // The pattern's last byte first (a start code's kind, rare in the data):
    // the whole comparison runs only where that one matches.
    const int last = patternLength - 1;
    const BYTE tail = pPattern[last];
    for (int pos = length - patternLength; pos >= 0; --pos)
        if (pBytes[pos + last] == tail && SameBytes(pBytes + pos, pPattern, last)) return pos;
    return -1;
}

int FindAudioSync(const BYTE* pBytes, int length) {
    if (!pBytes) return -1;
    // Needs at least five bytes from the position tested, so a length of 4 or less gives -1.
    for (int pos = 0; pos < length - 4; ++pos)
        if (IsMpegAudioSync(pBytes + pos)) return pos;
    return -1;
}
