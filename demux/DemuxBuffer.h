// CDemuxBuffer: the growable byte buffer of the demultiplexer (staging buffer,
// sequence-header store, pool elements); and the byte-pattern searches that
// find start codes and audio frame starts.
#pragma once

#include <windows.h>
#include <intrin.h>
#include <cstring>
#include <vector>

// Copies payload bytes. The C runtime's memcpy under Wine runs at about half
// the speed of the processor's string move on the few kilobytes of a packet.
inline void CopyBytes(BYTE* pTo, const BYTE* pFrom, size_t length) {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    __movsb(pTo, pFrom, length);
#else
    std::memcpy(pTo, pFrom, length);
#endif
}

class CDemuxBuffer {
public:
    static const DWORD kMaxSize = 0x400000;   // 4 MiB
    static const DWORD kGrowStep = 0x12000;

    explicit CDemuxBuffer(DWORD size = 0);
    virtual ~CDemuxBuffer();

    BOOL Allocate(DWORD size);
    virtual BOOL Write(const BYTE* pBytes, DWORD length);
    BOOL Grow(DWORD newCapacity);
    virtual void Reset();
    // Removes the first bytes; the rest moves to the front.
    void Discard(DWORD length);

    BYTE* GetData() const { return m_pData; }
    DWORD GetCapacity() const { return m_nCapacity; }
    DWORD GetLength() const { return m_nLength; }

protected:
    BYTE* m_pData;
    DWORD m_nCapacity;
    DWORD m_nLength;
    CRITICAL_SECTION m_csLock;

private:
    CDemuxBuffer(const CDemuxBuffer&) = delete;
    CDemuxBuffer& operator=(const CDemuxBuffer&) = delete;
};

// Knuth-Morris-Pratt search of one pattern.
class CKmpSearcher {
public:
    BOOL BuildTable(const BYTE* pPattern, int length);
    int Find(const BYTE* pText, int textLength, const BYTE* pPattern, int patternLength);

private:
    std::vector<int> m_table;
};

// Offset of the first occurrence of the pattern, or -1.
int FindPattern(const BYTE* pBytes, int length, const BYTE* pPattern, int patternLength);
// Offset of the last occurrence of the pattern, or -1.
int FindPatternBackward(const BYTE* pBytes, int length, const BYTE* pPattern, int patternLength);
// First position below length - 4 where an MPEG audio frame sync starts, or -1.
int FindAudioSync(const BYTE* pBytes, int length);
