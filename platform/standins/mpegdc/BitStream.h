// Bit-level writing and reading of MPEG video syntax (most significant bit
// first).
#pragma once

#include <windows.h>

#include <vector>

namespace mpegdc {

class CBitWriter {
public:
    explicit CBitWriter(std::vector<BYTE>* pOut) : m_pOut(pOut) {}
    void Put(DWORD dwValue, int nBits);
    // Zero bits up to the next byte boundary.
    void Align();
    // Byte-aligned start code 00 00 01 xx.
    void StartCode(BYTE byCode);

private:
    std::vector<BYTE>* m_pOut;
    DWORD m_dwAcc = 0;
    int m_nBits = 0;
};

class CBitReader {
public:
    CBitReader(const BYTE* p, size_t cb) : m_p(p), m_cbBits(cb * 8) {}
    // FALSE when fewer than nBits remain (nothing is read then).
    bool Get(int nBits, DWORD* pValue);
    bool Peek(int nBits, DWORD* pValue) const;
    size_t BitsLeft() const { return m_cbBits - m_nPos; }

private:
    const BYTE* m_p;
    size_t m_cbBits;
    size_t m_nPos = 0;
};

}  // namespace mpegdc
