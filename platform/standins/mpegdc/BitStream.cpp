/*
 * Moves bit fields into and out of bytes. The writer holds up to seven bits back until their byte
 * is full, so Align has to follow the last field; the reader's position moves only when Get
 * succeeds.
 */
#include "BitStream.h"

namespace mpegdc {

void CBitWriter::Put(DWORD dwValue, int nBits) {
    for (int i = nBits - 1; i >= 0; --i) {
        m_dwAcc = (m_dwAcc << 1) | ((dwValue >> i) & 1);
        if (++m_nBits == 8) {
            m_pOut->push_back(BYTE(m_dwAcc));
            m_dwAcc = 0;
            m_nBits = 0;
        }
    }
}

void CBitWriter::Align() {
    if (m_nBits) Put(0, 8 - m_nBits);
}

void CBitWriter::StartCode(BYTE byCode) {
    Align();
    const BYTE code[4] = {0, 0, 1, byCode};
    m_pOut->insert(m_pOut->end(), code, code + 4);
}

bool CBitReader::Peek(int nBits, DWORD* pValue) const {
    if (size_t(nBits) > m_cbBits - m_nPos) return false;
    DWORD v = 0;
    for (int i = 0; i < nBits; ++i) {
        size_t bit = m_nPos + size_t(i);
        // Bit 10 is in byte 1, shifted right by 5.
        v = (v << 1) | ((m_p[bit >> 3] >> (7 - (bit & 7))) & 1);
    }
    *pValue = v;
    return true;
}

bool CBitReader::Get(int nBits, DWORD* pValue) {
    if (!Peek(nBits, pValue)) return false;
    m_nPos += size_t(nBits);
    return true;
}

}  // namespace mpegdc
