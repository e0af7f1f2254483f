// The infrared receiver wired to GPIO bits 0-8 of the 713x, 2388x and
// Selmora cards: bit 8 low while a key is shown, bits 0-7 the inverted key
// code with its nibbles swapped; bit 8 high when no key waits.
#pragma once

#include "SimLock.h"
#include "SimDevices.h"

namespace simhw {

class CSimGpioKeyLines {
public:
    enum : DWORD { kLines = 0x1FF, kNoKey = 0x100 };

    explicit CSimGpioKeyLines(CSimGpioPins& pins);
    ~CSimGpioKeyLines();

    // The lines of a key as the receiver shows it.
    static DWORD LinesOf(BYTE key);
    // Shows the key for `reads` GPIO reads, then the lines go idle.
    void InjectKey(BYTE key, int reads = 1);

private:
    void OnHostRead();

    simhw::CLock m_lock;
    CSimGpioPins& m_pins;
    std::deque<BYTE> m_keys;
    int m_nReads = 1;
    int m_nReadsLeft = 0;
};

}  // namespace simhw
