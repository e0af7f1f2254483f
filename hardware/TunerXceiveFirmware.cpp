// Stand-in firmware images for the Xceive tuners. The chip maker's images are
// not part of this source; these streams have the record layout, sizes and
// record counts of the real ones and deterministic filler bytes, so loading,
// chunking and timing behave as with the real images.
#include "TunerXceive.h"

namespace {

class CStreamBuilder {
public:
    explicit CStreamBuilder(DWORD seed) : m_seed(seed) {}
    void Word(unsigned w) {
        m_bytes.push_back(BYTE(w >> 8));
        m_bytes.push_back(BYTE(w));
    }
    void Reset() { Word(0x0000); }
    void WaitMs(unsigned ms) { Word(0x8000 | ms); }
    void Data(BYTE reg, unsigned count) {  // count data bytes after the register byte
        Word(count + 1);
        m_bytes.push_back(reg);
        for (unsigned i = 0; i < count; ++i) {
            m_seed = m_seed * 1103515245u + 12345u;
            m_bytes.push_back(BYTE(m_seed >> 16));
        }
    }
    std::vector<BYTE> End() {
        Word(0xFFFF);
        return m_bytes;
    }

private:
    DWORD m_seed;
    std::vector<BYTE> m_bytes;
};

// Base image: reset, eleven records, reset, 100 ms, eleven records.
std::vector<BYTE> BaseImage(DWORD seed, unsigned lastRecord) {
    const unsigned sizes[22] = {1, 631, 1, 569, 1, 269, 1, 190, 1, 253, 1,
                                515, 1, 602, 1, 18, 1, 144, 1, 446, 1, lastRecord};
    CStreamBuilder b(seed);
    b.Reset();
    for (int i = 0; i < 11; ++i) b.Data(BYTE(0x10 + i), sizes[i]);
    b.Reset();
    b.WaitMs(100);
    for (int i = 11; i < 22; ++i) b.Data(BYTE(0x10 + i), sizes[i]);
    return b.End();
}

// Standard image: `records` records of four data bytes, the last one longer.
std::vector<BYTE> StdImage(DWORD seed, int records, unsigned lastCount) {
    CStreamBuilder b(seed);
    for (int i = 0; i < records - 1; ++i) b.Data(BYTE(0x40 + i), 4);
    b.Data(BYTE(0x40 + records - 1), lastCount);
    return b.End();
}

}  // namespace

const std::vector<BYTE>& XcFirmware(XcFirmwareId id) {
    static const std::vector<BYTE> images[] = {
        BaseImage(0x2028, 2781),  // 6503 bytes
        BaseImage(0x2029, 2761),  // 6483 bytes (M/N)
        StdImage(0x3001, 23, 12), StdImage(0x3002, 23, 12), StdImage(0x3003, 23, 12),
        StdImage(0x3004, 23, 12), StdImage(0x3005, 23, 12),  // 171 bytes each
        StdImage(0x4001, 21, 18), StdImage(0x4002, 21, 18), StdImage(0x4003, 21, 18),
        StdImage(0x4004, 21, 18),  // 163 bytes each
    };
    return images[id];
}
