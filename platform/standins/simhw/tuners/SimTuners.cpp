/*
 * Emulates tuner and demodulator chips at the level of I2C bytes. A tuner works out its frequency
 * from the bytes written and passes it to the simulated band; status reads then compare that
 * frequency with the band's carriers, so tuning has to come before a meaningful status. The
 * TDA8275 answers only while the TDA8290's gate is open, and takes its intermediate frequency from
 * there.
 */
#include "SimTuners.h"

#include <cstdlib>

namespace simhw {

// The offset is tuned minus carrier, so a positive one means tuned too high. Carriers with a level
// of 0 or less are skipped, the first of two equally near ones wins, and *pOffsetHz is left alone
// when none is in range.
bool NearestCarrierOffset(const CSimBand& band, DWORD tunedHz, long captureHz, long* pOffsetHz) {
    bool found = false;
    long best = 0;
    for (const Carrier& c : band.Carriers()) {
        if (c.level <= 0) continue;
        long d = (long)tunedHz - (long)c.frequencyHz;
        if (labs(d) > captureHz) continue;
        if (!found || labs(d) < labs(best)) best = d;
        found = true;
    }
    if (found) *pOffsetHz = best;
    return found;
}

// ---- PLL module ---------------------------------------------------------------

bool CSimPllTuner::Write(const BYTE* p, int count) {
    if (count < 2) return count >= 0;
    ++m_writes;
    // The top bit of the first byte tells the order: clear for the high byte of a 15-bit divider,
    // set for a control byte.
    if (!(p[0] & 0x80)) {  // divider first
        m_divider = (unsigned)(p[0] & 0x7F) << 8 | p[1];
        if (count >= 4) {
            m_control = p[2];
            m_band = p[3];
        } else if (count == 3) {
            m_control = p[2];
        }
        // A shorter divider-first write clears the flag but keeps the old m_aux.
        m_hasAux = count >= 5;
        if (m_hasAux) m_aux = p[4];
    } else {  // control and band first
        m_control = p[0];
        m_band = p[1];
        if (count >= 4) m_divider = (unsigned)(p[2] & 0x7F) << 8 | p[3];
    }
    Retune();
    return true;
}

// FM applies only when both control and band bytes match. The frequency is divider times step
// minus IF: 1000 steps of 62500 Hz less 38900 kHz gives 23.6 MHz. Signed 64-bit arithmetic lets a
// negative result show, and it becomes 0.
void CSimPllTuner::Retune() {
    m_fm = m_hasFm && m_control == m_fmControl && m_band == m_fmBand;
    long long lo = m_fm ? (long long)m_divider * m_fmStepHz : (long long)m_divider * m_tvStepHz;
    long long f = lo - 1000LL * (m_fm ? m_fmIfKHz : m_ifKHz);
    m_frequencyHz = f > 0 ? (DWORD)f : 0;
    if (m_pBand) m_pBand->SetTunedFrequency(m_frequencyHz);
}

bool CSimPllTuner::Read(BYTE* p, int count) {
    BYTE status = 0;
    if (m_writes > 0) {
        status = 0x40;
        long d = 0;
        int level;
        if (m_fm) {
            level = (m_pBand && NearestCarrierOffset(*m_pBand, m_frequencyHz, 50000, &d)) ? m_fmStationLevel : 0;
        } else if (!m_pBand || !NearestCarrierOffset(*m_pBand, m_frequencyHz, 1500000, &d)) {
            // No carrier within 1.5 MHz reads the same as being tuned far below one.
            level = m_levels.upLarge;
        } else if (labs(d) <= 31250) {
            level = m_levels.inTune;
        } else if (d < 0) {
            // A negative offset means tuned below the carrier: -60000 Hz gives upSmall, -100000 Hz
            // upLarge.
            level = d >= -93750 ? m_levels.upSmall : m_levels.upLarge;
        } else {
            level = d <= 93750 ? m_levels.downSmall : m_levels.downLarge;
        }
        status |= BYTE(level & 7);
    }
    for (int i = 0; i < count; ++i) p[i] = status;
    return true;
}

// ---- IF demodulator --------------------------------------------------------------

bool CSimIfDemod::Write(const BYTE* p, int count) {
    m_writes.emplace_back(p, p + count);
    if (count < 1) return true;
    m_pointer = p[0];
    for (int i = 1; i < count; ++i) {
        // The pointer advances even where nothing is stored: three data bytes from register 6 fill
        // 6 and 7, and the third is dropped.
        if (m_pointer < 8) m_regs[m_pointer] = p[i];
        ++m_pointer;
    }
    return true;
}

BYTE CSimIfDemod::StatusByte() const {
    DWORD tuned = m_pBand ? m_pBand->TunedFrequency() : 0;
    bool fm = m_pPll && m_pPll->m_fm;
    long d = 0;
    int a = 7;  // no carrier: the AFC sits at its upper end
    BYTE flags = 0;
    if (m_pBand && NearestCarrierOffset(*m_pBand, tuned, fm ? 100000 : 1500000, &d)) {
        long unit = fm ? 25000 : 31250;
        // Adding half a unit away from zero makes the truncating division round to the nearest:
        // for TV, d = -50000 gives 65625 / 31250 = 2.
        long steps = (-d + (d < 0 ? unit / 2 : -unit / 2)) / unit;  // carrier minus tuned, rounded
        // The field holds four signed bits, -8 to 7. TV offsets can reach 48 units within the 1.5
        // MHz window, while FM stays within 4.
        if (steps > 7) steps = 7;
        if (steps < -8) steps = -8;
        // Two's complement in four bits: -2 becomes 0x0E, and with the TV flags the status byte is
        // 0xDC.
        a = (int)(steps & 0x0F);
        // FM: FM carrier and AFC window; TV: video IF level and AFC window.
        flags = fm ? 0xA0 : 0xC0;
    }
    return BYTE(flags | (a << 1));
}

bool CSimIfDemod::Read(BYTE* p, int count) {
    BYTE status = StatusByte();
    for (int i = 0; i < count; ++i) p[i] = status;
    return true;
}

// ---- box picture demodulator -----------------------------------------------------

bool CSimDemodLock::Write(const BYTE* p, int count) {
    if (count >= 1) m_pointer = p[0];
    return true;
}

bool CSimDemodLock::Read(BYTE* p, int count) {
    BYTE value = 0;
    if (m_pointer == 0x1F) {
        ++m_reads1F;
        long d = 0;
        bool close = m_pBand && NearestCarrierOffset(*m_pBand, m_pBand->TunedFrequency(), 62500, &d);
        // Bit 0x40 is clear when a carrier lies within 62.5 kHz; registers other than 0x1F read 0.
        value = close ? 0x00 : 0x40;
    }
    for (int i = 0; i < count; ++i) p[i] = value;
    return true;
}

// ---- TDA8290 / TDA8275A ------------------------------------------------------------

bool CSimTda8290::Write(const BYTE* p, int count) {
    if (count < 1) return true;
    m_pointer = p[0];
    for (int i = 1; i < count; ++i) {
        // Counted per write, so repeating 0xC0 counts again.
        if (m_pointer == 0x21 && p[i] == 0xC0) ++m_gateOpenings;
        m_regs[m_pointer++] = p[i];
    }
    return true;
}

bool CSimTda8290::Read(BYTE* p, int count) {
    if (m_failReads) return false;
    for (int i = 0; i < count; ++i) {
        // A read doesn't move the pointer, so the next one starts at the same register. 0x1A, 0x1B
        // and 0x1D answer from live fields instead of the stored bytes.
        BYTE reg = BYTE(m_pointer + i);
        BYTE v = m_regs[reg];
        if (reg == 0x1A) v = m_agc;
        else if (reg == 0x1D) v = m_adc;
        else if (reg == 0x1B) v = m_pllLocked ? 0x80 : 0x00;
        p[i] = v;
    }
    return true;
}

DWORD CSimTda8290::IfHz() const {
    // Bit 7 is ignored, so 0x81 selects 5.75 MHz just as 0x01 does.
    switch (m_regs[0x01] & 0x7F) {
    case 0x01: return 5750000;
    case 0x02: return 6750000;
    case 0x40: return 1750000;
    default: return 7750000;
    }
}

bool CSimTda8275::Write(const BYTE* p, int count) {
    if (!m_pDemod || !m_pDemod->GateOpen()) {
        ++m_rejected;
        return false;
    }
    if (count < 1) return true;
    if (p[0] & 0x0F) return true;  // between the registers: taken, nothing stored
    // The high nibble is the first register: 0x30 starts at 3. Data past register 12 is dropped.
    int index = p[0] >> 4;
    for (int i = 1; i < count && index < 13; ++i) m_regs[index++] = p[i];
    unsigned n = (unsigned)m_regs[0] << 6 | (m_regs[1] >> 2);
    unsigned spd = m_regs[4] >> 5;
    // With n = 1600 and spd = 0 this gives 400 MHz, and with spd = 1 200 MHz. The product needs 64
    // bits, as it passes 32 bits from n = 269 on.
    m_loHz = (DWORD)((unsigned long long)n * 16000000ULL / (64ULL << spd));
    // Earlier partial writes move only m_loHz; the band and the demodulator's lock flag change
    // here.
    if (n != 0 && (m_regs[8] & 0x08)) {  // the final write of a tuning
        DWORD ifHz = m_pDemod->IfHz();
        m_frequencyHz = m_loHz > ifHz ? m_loHz - ifHz : 0;
        m_pDemod->m_pllLocked = true;
        if (m_pBand) m_pBand->SetTunedFrequency(m_frequencyHz);
    }
    return true;
}

bool CSimTda8275::Read(BYTE* p, int count) {
    if (!m_pDemod || !m_pDemod->GateOpen()) {
        ++m_rejected;
        return false;
    }
    for (int i = 0; i < count; ++i) p[i] = 0;
    return true;
}

// ---- Xceive ---------------------------------------------------------------------------

bool CSimXceive::Locked() const {
    long d = 0;
    return !m_firmware.empty() && m_frequencyHz != 0 && m_pBand &&
           NearestCarrierOffset(*m_pBand, m_frequencyHz, 62500, &d);
}

bool CSimXceive::Write(const BYTE* p, int count) {
    if (count >= 4 && p[0] == 0x00 && p[1] == 0x00) {
        m_word = (unsigned)p[2] << 8 | p[3];
        // Word 0x1900 is 6400, giving 100 MHz.
        m_frequencyHz = m_word * 15625u;
        if (m_pBand) m_pBand->SetTunedFrequency(m_frequencyHz);
        return true;
    }
    // Tested ahead of the firmware path so that these bytes don't end up in m_firmware, which
    // Locked takes as proof of a load.
    if (count >= 2 && p[0] == 0x00 && p[1] == 0x02) return true;  // lock-word pointer or tuning prepare
    ++m_chunks;
    m_firmware.insert(m_firmware.end(), p, p + count);
    return true;
}

bool CSimXceive::Read(BYTE* p, int count) {
    for (int i = 0; i < count; ++i) p[i] = 0;
    // The lock word is high byte first, so a one-byte read sees 0 even when locked.
    if (count >= 2) p[1] = Locked() ? 1 : 0;
    return true;
}

}  // namespace simhw
