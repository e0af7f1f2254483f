/*
 * Shows queued remote keys on the GPIO lines, moving on one step at each host read through the
 * read hook, which the destructor removes because it captures this.
 */
#include "SimGpioKeyLines.h"

namespace simhw {

CSimGpioKeyLines::CSimGpioKeyLines(CSimGpioPins& pins) : m_pins(pins) {
    m_pins.SetExternal(kNoKey, kLines);
    m_pins.SetReadHook([this]() { OnHostRead(); });
}

CSimGpioKeyLines::~CSimGpioKeyLines() {
    m_pins.SetReadHook(nullptr);
    m_pins.SetExternal(0, 0);
}

DWORD CSimGpioKeyLines::LinesOf(BYTE key) {
    // Key 0x1C swaps to 0xC1 and inverts to 0x3E; bit 8 stays 0, which marks a key.
    BYTE swapped = BYTE((key << 4) | (key >> 4));
    return DWORD(BYTE(~swapped));
}

void CSimGpioKeyLines::InjectKey(BYTE key, int reads) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_keys.push_back(key);
    m_nReads = reads > 0 ? reads : 1;
}

void CSimGpioKeyLines::OnHostRead() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (m_nReadsLeft > 0) {
        // With 3 reads a key shows on reads one to three; the fourth goes idle or shows the next
        // key.
        if (--m_nReadsLeft > 0) return;
        m_pins.SetExternal(kNoKey, kLines);
    }
    if (m_keys.empty()) return;
    BYTE key = m_keys.front();
    m_keys.pop_front();
    m_nReadsLeft = m_nReads;
    m_pins.SetExternal(LinesOf(key), kLines);
}

}  // namespace simhw
