/*
 * Tunes a TV frequency by programming two chips through one retrying register adapter.
 * SetTvFrequency takes the standard held by the demodulator; Tune turns it into an IF and runs
 * PllSetup twice, with demodulator writes around each pass. Tuner registers live in the image
 * m_reg, which PllSetup edits and sends, so bits carry over between passes and tunings. Tuner
 * writes go out between OpenGate and CloseGate, which are themselves demodulator writes.
 * ApplyStandard has to follow Tune, because it overwrites demodulator registers that Tune leaves
 * at its own values.
 */
#include "TunerTda8275.h"

// ---- register adapter -------------------------------------------------------

BOOL CTunerRegisterAccess::WriteRegister(BYTE address, BYTE reg, BYTE value) {
    if (!m_pBus) return FALSE;
    for (int attempt = 0; attempt < 3; ++attempt)
        if (m_pBus->WriteByte(address, reg, value) == S_OK) return TRUE;
    return FALSE;
}

BOOL CTunerRegisterAccess::ReadRegister(BYTE address, BYTE reg, BYTE* pValue) {
    if (!m_pBus) return FALSE;
    for (int attempt = 0; attempt < 3; ++attempt)
        if (m_pBus->ReadByte(address, reg, pValue) == S_OK) return TRUE;
    return FALSE;
}

BOOL CTunerRegisterAccess::WriteBlock(BYTE address, const BYTE* pData, long n) {
    // The address takes one of the 256 buffer bytes, so at most 255 data bytes fit. Unlike the
    // register accesses, this transfer is tried once.
    if (!m_pBus || n < 0 || n > 255) return FALSE;
    BYTE buffer[256];
    buffer[0] = address;
    for (long i = 0; i < n; ++i) buffer[i + 1] = pData[i];
    return m_pBus->WriteBytes(buffer, (int)n + 1) == S_OK;
}

// ---- TDA8290 ----------------------------------------------------------------

CTda8290::CTda8290(CTunerRegisterAccess* pAccess)
    : m_pAccess(pAccess), m_byAddress(0x96), m_nIfHz(6750000), m_byNtscM(0), m_byStandard(0x02), m_nStandard(kStdPAL_B) {}

void CTda8290::Init() {
    // The tuner's constructor calls this while the standard byte, IF and NTSC flag still hold the
    // PAL_B values of the initializer list, so m_nStandard alone is assigned here.
    m_nStandard = kStdPAL_B;
    WriteRegister(0x00, 0x01);
    WriteRegister(0x07, 0x00);
    WriteRegister(0x30, 0x2F);
    WriteRegister(0x20, 0x0B);
}

BOOL CTda8290::ReadRegister(BYTE reg, BYTE* pValue) {
    // With three adapter attempts in each round, a dead register costs nine bus reads before
    // FALSE.
    for (int round = 0; round < kReadRounds; ++round)
        if (m_pAccess->ReadRegister(BYTE(m_byAddress | 1), reg, pValue)) return TRUE;
    return FALSE;
}

BOOL CTda8290::SetStandard(long standard) {
    WriteRegister(0x07, 0x00);
    // Cleared first because just NTSC_M sets it: NTSC_M_J shares that byte and IF but leaves the
    // flag at 0.
    m_byNtscM = 0;
    long stored = standard;
    switch (standard) {
    case kStdNTSC_M:
        m_byNtscM = 1;
        m_byStandard = 0x01; m_nIfHz = 5750000; break;
    case kStdNTSC_M_J: case kStdPAL_M: case kStdPAL_N: case kStdPAL_N_COMBO:
        m_byStandard = 0x01; m_nIfHz = 5750000; break;
    case kStdPAL_B: case kStdSECAM_B:
        m_byStandard = 0x02; m_nIfHz = 6750000; break;
    case kStdPAL_G: case kStdPAL_H: case kStdSECAM_G: case kStdSECAM_H:
        m_byStandard = 0x04; m_nIfHz = 7750000; break;
    case kStdPAL_I:
        m_byStandard = 0x08; m_nIfHz = 7750000; break;
    case kStdPAL_D: case kStdSECAM_D: case kStdSECAM_K:
        m_byStandard = 0x10; m_nIfHz = 7750000; break;
    case kStdSECAM_L:
        m_byStandard = 0x20; m_nIfHz = 7750000; break;
    case kStdSECAM_L1:
        m_byStandard = 0x40; m_nIfHz = 1750000; break;
    // An unlisted standard is stored as PAL_B, so GetStandard returns nothing outside the cases
    // above.
    default:
        m_byStandard = 0x02; m_nIfHz = 6750000; stored = kStdPAL_B; break;
    }
    m_nStandard = stored;
    return WriteRegister(0x01, m_byStandard);
}

void CTda8290::ApplyStandard(long standard) {
    // SetStandard sends the standard byte without bit 0x80 and the next write repeats it with the
    // bit, for PAL_B 0x02 and then 0x82.
    SetStandard(standard);
    WriteRegister(0x01, BYTE(m_byStandard | 0x80));
    BYTE value = 0;
    ReadRegister(0x0E, &value);
    WriteRegister(0x0E, 0x08);
    if (ReadRegister(0x16, &value)) WriteRegister(0x16, BYTE(value & ~0x02));
    WriteRegister(0x08, 0x09);
    WriteRegister(0x09, 0x6D);
    WriteRegister(0x04, 0x02);

    static const BYTE kRegs[13] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x13, 0x15, 0x16};
    static const BYTE kGroups[7][13] = {
        {0x11, 0x01, 0x01, 0x01, 0x85, 0xF6, 0x92, 0x55, 0x55, 0x55, 0x21, 0x08, 0x88},  // M/N
        {0x22, 0x02, 0x01, 0x02, 0x00, 0x00, 0x80, 0xDA, 0x4B, 0x68, 0x22, 0x04, 0x88},  // B
        {0x24, 0x02, 0x01, 0x02, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88},  // G/H
        {0x24, 0x02, 0x01, 0x04, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88},  // D/K
        {0x24, 0x02, 0x04, 0x10, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88},  // I
        {0x24, 0x02, 0x01, 0x08, 0x26, 0xB4, 0x17, 0x5F, 0x42, 0x7B, 0x44, 0x04, 0x7F},  // L
        {0x24, 0x01, 0x01, 0x04, 0x7B, 0x09, 0x6D, 0x1D, 0xC7, 0x71, 0x22, 0x04, 0x88},  // other
    };
    int group;
    // The group follows the argument, not the stored standard: an unlisted value takes group 6,
    // although SetStandard has stored it as PAL_B.
    switch (standard) {
    case kStdNTSC_M: case kStdNTSC_M_J: case kStdPAL_M: case kStdPAL_N: case kStdPAL_N_COMBO: group = 0; break;
    case kStdPAL_B: case kStdSECAM_B: group = 1; break;
    case kStdPAL_G: case kStdPAL_H: case kStdSECAM_G: case kStdSECAM_H: group = 2; break;
    case kStdPAL_D: case kStdSECAM_D: case kStdSECAM_K: group = 3; break;
    case kStdPAL_I: group = 4; break;
    case kStdSECAM_L: case kStdSECAM_L1: group = 5; break;
    default: group = 6; break;
    }
    // The rows also cover 0x04, 0x08, 0x09 and 0x16, written above, so the table values are the
    // ones that remain.
    for (int i = 0; i < 13; ++i) WriteRegister(kRegs[i], kGroups[group][i]);
    WriteRegister(0x28, 0x54);
}

// ---- TDA8275A ---------------------------------------------------------------

namespace {

struct BandRow {
    unsigned long limitHz;
    BYTE svco, spd, scr, sbs, gc3;
};

// Each limitHz is the inclusive top of its row, and the rows must stay in ascending order because
// BandRow takes the first match.
const BandRow kBands[26] = {
    {48750000, 2, 4, 0, 0, 3},  {56875000, 3, 4, 0, 0, 3},  {67250000, 0, 3, 0, 0, 3},  {81250000, 1, 3, 0, 0, 3},
    {97500000, 2, 3, 0, 0, 3},  {113750000, 3, 3, 0, 1, 1}, {134500000, 0, 2, 0, 1, 1}, {154000000, 1, 2, 0, 1, 1},
    {162500000, 1, 2, 0, 1, 1}, {181000000, 2, 2, 0, 1, 1}, {195000000, 2, 2, 0, 2, 1}, {227500000, 3, 2, 0, 2, 3},
    {269000000, 0, 1, 0, 2, 3}, {325000000, 1, 1, 0, 2, 1}, {390000000, 2, 1, 0, 3, 3}, {455000000, 3, 1, 0, 3, 3},
    {520000000, 0, 0, 0, 3, 1}, {538000000, 0, 0, 1, 3, 1}, {554000000, 1, 0, 0, 3, 1}, {620000000, 1, 0, 0, 4, 0},
    {650000000, 1, 0, 1, 4, 0}, {700000000, 2, 0, 0, 4, 0}, {780000000, 2, 0, 1, 4, 0}, {820000000, 3, 0, 0, 4, 0},
    {870000000, 3, 0, 1, 4, 0}, {911000000, 3, 0, 2, 4, 0},
};

}  // namespace

// The event is never signalled, so Wait() on it serves as a plain delay of the given length.
CTda8275::CTda8275(CTunerRegisterAccess* pAccess)
    : m_pAccess(pAccess), m_byAddress(0xC2), m_reg(), m_hWait(CreateEventA(NULL, FALSE, FALSE, NULL)), m_demod(pAccess) {}

CTda8275::~CTda8275() {
    if (m_hWait) CloseHandle(m_hWait);
}

// For 55000000 Hz row 0 (48750000) is too low and row 1 (56875000) matches. Anything above
// 870000000 gets row 25, even beyond that row's own limit.
int CTda8275::BandRow(unsigned long loHz) {
    for (int row = 0; row < 25; ++row)
        if (kBands[row].limitHz >= loHz) return row;
    return 25;
}

BOOL CTda8275::WriteSub(int index) { return m_pAccess->WriteRegister(m_byAddress, BYTE(index << 4), m_reg[index]); }

void CTda8275::WriteBlock() {
    for (int i = 0; i < 13; ++i) WriteSub(i);
}

void CTda8275::Init() {
    static const BYTE kInit[13] = {0x00, 0x00, 0x00, 0x1C, 0x04, 0xAB, 0x38, 0x0A, 0x28, 0xFF, 0x40, 0x00, 0x39};
    // The whole image is filled because PllSetup later replaces only some bits of registers 5, 6,
    // 8 and 12 and leaves 9 to 11 as set here.
    for (int i = 0; i < 13; ++i) m_reg[i] = kInit[i];
    OpenGate();
    WriteBlock();
    CloseGate();
}

BOOL CTda8275::PllSetup(unsigned long fHz, unsigned long ifHz, BYTE ntscFlag, BOOL bFirstPass) {
    OpenGate();
    m_reg[7] = fHz > 471250000UL ? 0x26 : 0x22;
    // R7 goes out first at sub-address 0x07; the block below writes it at
    // its register's 0x70 with the rest.
    m_pAccess->WriteRegister(m_byAddress, 0x07, m_reg[7]);
    unsigned long lo = fHz + ifHz;
    const ::BandRow& b = kBands[BandRow(lo)];
    // The divider counts steps of 250 kHz / 2^spd, rounded down. With fHz 55250000 and IF 5750000,
    // lo is 61000000 and row 2 has spd 3, so n = 1952: register 0 gets 1952 >> 6 = 30 and register
    // 1 gets the remainder 32 << 2 = 0x80. The product exceeds 32 bits, hence the 64-bit
    // arithmetic.
    unsigned long long n = (unsigned long long)lo * (1ULL << b.spd) * 64ULL / 16000000ULL;
    m_reg[0] = BYTE((n >> 6) & 0xFF);
    m_reg[1] = BYTE((n & 0x3F) << 2);
    m_reg[2] = 0;
    m_reg[3] = BYTE(0x10 | b.scr);
    m_reg[4] = BYTE(b.spd << 5 | b.svco << 3 | b.sbs);
    // Only bits 4-5 of register 5 and bits 1-2 of register 12 change; the rest comes from Init.
    m_reg[5] = BYTE((m_reg[5] & 0xCF) | b.gc3 << 4);
    m_reg[12] = BYTE((m_reg[12] & 0xF9) | ntscFlag << 1);
    // The first pass sends bits 0x30 of register 6 as 0x20. The final pass sends them as 0 within
    // the block and raises both in a separate write afterwards.
    m_reg[6] = bFirstPass ? BYTE((m_reg[6] & 0xEF) | 0x20) : BYTE(m_reg[6] & 0xCF);
    WriteBlock();
    m_reg[8] = bFirstPass ? BYTE(m_reg[8] | 0x04) : BYTE(m_reg[8] & ~0x04);
    m_reg[8] &= BYTE(~0x08);
    WriteSub(8);
    if (!bFirstPass) {
        m_reg[6] |= 0x30;
        WriteSub(6);
    }
    // Register 3 steps through 0x90, 0x14 and 0x10, each with scr in the low bits. The masks
    // preserve scr because the band table holds no value above 2.
    m_reg[3] = BYTE((m_reg[3] & 0x1F) | 0x80);
    WriteSub(3);
    Wait(1);
    m_reg[3] = BYTE((m_reg[3] & 0x13) | 0x04);
    WriteSub(3);
    Wait(1);
    m_reg[3] &= 0xF3;
    WriteSub(3);
    if (!bFirstPass) {
        // The final pass waits 550 ms in slices of 10, against 100 ms for the first pass.
        for (int i = 0; i < 55; ++i) Wait(10);
        m_reg[3] = BYTE((m_reg[3] & 0xF0) | b.scr);
        WriteSub(3);
    } else {
        Wait(100);
    }
    // Bit 0x08 was cleared before the register 3 sequence and returns only after the long wait.
    // This last write alone decides the return value.
    m_reg[8] |= 0x08;
    BOOL result = WriteSub(8);
    CloseGate();
    return result;
}

BOOL CTda8275::Tune(unsigned long fHz, long standard) {
    // This must come first: the IF, NTSC flag and standard byte used below are all results of
    // SetStandard.
    m_demod.SetStandard(standard);
    const BYTE ntsc = m_demod.GetNtscFlag();
    const unsigned long ifHz = (unsigned long)m_demod.GetIfHz();
    const BYTE reg05 = m_demod.GetStandard() == kStdPAL_D ? 0x02 : 0x04;

    m_demod.WriteRegister(0x16, 0x07);
    m_demod.WriteRegister(0x01, BYTE(m_demod.GetStandardByte() | 0x80));
    m_demod.WriteRegister(0x0F, 0x88);
    m_demod.WriteRegister(0x28, 0x14);
    m_demod.WriteRegister(0x05, reg05);
    m_demod.WriteRegister(0x0D, 0x47);
    m_demod.WriteRegister(0x0E, 0x11);
    m_demod.WriteRegister(0x28, 0x54);
    m_demod.WriteRegister(0x05, 0x01);

    PllSetup(fHz, ifHz, ntsc, TRUE);

    // While the PLL bit is set: wait 5 ms and read again, at most ten waits.
    BYTE value = 0;
    BOOL bRead = m_demod.ReadRegister(0x1B, &value);
    // A failed read ends the polling at once, and tuning still goes on to the second pass. The
    // waits add up to 50 ms at most.
    for (int waits = 0; bRead && (value & 0x80) && waits < 10; ++waits) {
        Wait(5);
        bRead = m_demod.ReadRegister(0x1B, &value);
    }

    m_demod.WriteRegister(0x0E, 0x09);
    m_demod.WriteRegister(0x05, reg05);
    m_demod.WriteRegister(0x0F, 0x88);
    m_demod.WriteRegister(0x28, 0x14);
    m_demod.WriteRegister(0x0D, 0x47);

    BOOL result = PllSetup(fHz, ifHz, ntsc, FALSE);

    m_demod.WriteRegister(0x16, 0x03);

    // A demodulator that does not answer its status registers is a failed tuning.
    BYTE agcValue = 0, adcValue = 0, pllValue = 0;
    BOOL readsOk = m_demod.ReadRegister(0x1A, &agcValue);
    // The read stands left of && so that all three registers are read even after one has failed.
    readsOk = m_demod.ReadRegister(0x1D, &adcValue) && readsOk;
    readsOk = m_demod.ReadRegister(0x1B, &pllValue) && readsOk;
    bool agc = readsOk && agcValue >= 20;
    bool adc = readsOk && adcValue < 116;
    bool pll = readsOk && (pllValue & 0x80) != 0;

    // With a low AGC value, up to three corrections are tried, each followed by 100 ms, until both
    // the PLL and ADC checks pass. If both pass already, none is made.
    if (readsOk && !agc) {
        for (int step = 0; step < 3 && !(pll && adc); ++step) {
            if (step == 0) {
                m_demod.WriteRegister(0x28, 0x54);
            } else if (step == 1) {
                OpenGate();
                m_reg[8] |= 0x04;
                WriteSub(8);
                CloseGate();
            } else {
                m_demod.WriteRegister(0x05, 0x01);
                m_demod.WriteRegister(0x0D, 0x27);
            }
            for (int i = 0; i < 10; ++i) Wait(10);
            // The third correction is the last, so nothing is read back after it. A read that
            // fails here counts as a failed check but leaves readsOk, and so the return value,
            // alone.
            if (step < 2) {
                adc = m_demod.ReadRegister(0x1D, &adcValue) && adcValue < 116;
                pll = m_demod.ReadRegister(0x1B, &pllValue) && (pllValue & 0x80) != 0;
            }
        }
    }

    if (m_demod.GetStandard() == kStdPAL_D || m_demod.GetStandard() == kStdPAL_G) {
        BYTE r1a = 0, r1b = 0;
        if (m_demod.ReadRegister(0x1A, &r1a) && m_demod.ReadRegister(0x1B, &r1b) && (r1a > 20 || !(r1b & 0x80))) {
            BYTE r0e = 0;
            if (m_demod.ReadRegister(0x0E, &r0e)) {
                // Bit 0x02 is pulsed, set and then cleared, with the other bits of 0x0E kept as
                // read.
                m_demod.WriteRegister(0x0E, BYTE(r0e | 0x02));
                m_demod.WriteRegister(0x0E, BYTE(r0e & ~0x02));
            }
        }
    }
    m_demod.WriteRegister(0x0F, 0x82);
    return result && readsOk;
}

// ---- the tuner model --------------------------------------------------------

CPHILIPSTDA8275A::CPHILIPSTDA8275A(CBusAccess* pBus) : CTunerBase(pBus), m_access(pBus), m_tda8275(&m_access) {
    m_nModelId = 95;
    m_nVendorLetter = 'P';
    m_bHasFm = FALSE;
    m_bReapplyStandard = FALSE;
    m_byReadAddr = 0xC3;
    m_byWriteAddr = 0xC2;
    m_nLevelUpLarge = 4;
    m_nLevelUpSmall = 3;
    m_nLevelInTune = 2;
    m_nLevelDownSmall = 0;
    m_nLevelDownLarge = 1;
    m_vecStandards = {kStdNTSC_M, kStdNTSC_M_J, kStdPAL_B,   kStdPAL_D,   kStdPAL_H,   kStdPAL_I,   kStdPAL_M,
                      kStdPAL_N,  kStdSECAM_B,  kStdSECAM_D, kStdSECAM_G, kStdSECAM_H, kStdSECAM_L, kStdSECAM_L1};
    // With a null bus these writes return FALSE at once and construction still completes.
    m_tda8275.Demod().Init();
    m_tda8275.Init();
}

BOOL CPHILIPSTDA8275A::SetTvFrequency(float fKHz) {
    long standard = m_tda8275.Demod().GetStandard();
    double hz = (double)fKHz * 1000.0;
    // Zero, negative and NaN inputs become 0, since converting a negative double to an unsigned
    // type is undefined.
    BOOL r = m_tda8275.Tune(hz > 0 ? (unsigned long)hz : 0, standard);
    Sleep(50);
    // Tune's result is returned, but the standard's registers are written even when tuning failed.
    m_tda8275.Demod().ApplyStandard(standard);
    return r;
}

BOOL CPHILIPSTDA8275A::ReadTvStatus(DWORD* pLevel) {
    // The lock state gives only two levels, 2 when locked and 4 otherwise; the other level numbers
    // are not reported here.
    DWORD locked = 0;
    BOOL ok = WaitSignalLock(&locked);
    *pLevel = (DWORD)(locked ? m_nLevelInTune : m_nLevelUpLarge);
    return ok;
}

// This selects the standard byte and IF only. The tuner's divider follows at the next
// SetTvFrequency, which reads the standard back from the demodulator.
BOOL CPHILIPSTDA8275A::SetVideoStandard(long standard) { return m_tda8275.Demod().SetStandard(standard); }
