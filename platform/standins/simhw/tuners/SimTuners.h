// Device models of the tuner side of a simulated card: PLL tuner modules,
// IF demodulators, the TDA8290 with the TDA8275A behind its gate and the
// Xceive chip. Each one turns what it is programmed with back into a tuned
// frequency on a CSimBand and answers status reads from the carriers there.
#pragma once

#include <vector>

#include "SimI2c.h"

namespace simhw {

// Where the tuned frequency stands against the nearest receivable carrier
// (level > 0) within `captureHz`: false when there is none.
bool NearestCarrierOffset(const CSimBand& band, DWORD tunedHz, long captureHz, long* pOffsetHz);

// The five status levels a PLL module's ADC bits give, in the model's own order.
struct PllLevels {
    int upLarge = 4, upSmall = 3, inTune = 2, downSmall = 1, downLarge = 0;
};

// A PLL tuner module (0xC0..0xC7). Understands divider-first writes
// {N hi, N lo[, control, band[, aux]]} and control-first writes
// {control, band[, N hi, N lo]}. The status byte has the lock bit 0x40 and the
// level bits 0..2 from the offset to the nearest carrier.
class CSimPllTuner : public CSimI2cDevice {
public:
    explicit CSimPllTuner(CSimBand* pBand, long ifKHz = 38900) : m_ifKHz(ifKHz), m_pBand(pBand) {}

    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "PLL tuner"; }

    // Settings.
    long m_ifKHz;
    DWORD m_tvStepHz = 62500;
    bool m_hasFm = false;  // a write with these control and band bytes is FM
    BYTE m_fmControl = 0, m_fmBand = 0;
    long m_fmIfKHz = 10700;
    DWORD m_fmStepHz = 31250;
    int m_fmStationLevel = 4;
    PllLevels m_levels;

    // Decoded state.
    unsigned m_divider = 0;
    BYTE m_control = 0, m_band = 0, m_aux = 0;
    bool m_hasAux = false;
    bool m_fm = false;
    DWORD m_frequencyHz = 0;
    int m_writes = 0;

private:
    void Retune();
    CSimBand* m_pBand;
};

// An IF demodulator of the TDA9887 kind at 0x86 (reads at 0x87): three
// registers B, C, E written by register or as one auto-incrementing block;
// the status byte carries the AFC value in bits 1..4 (4-bit two's complement
// of the carrier's offset in 31.25-kHz units; 7 with no carrier), the AFC
// window bit 0x80 and, with a carrier near, the video level bit 0x40 (TV) or
// the FM carrier bit 0x20 (FM).
class CSimIfDemod : public CSimI2cDevice {
public:
    CSimIfDemod(CSimBand* pBand, const CSimPllTuner* pPll) : m_pPll(pPll), m_pBand(pBand) {}

    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "IF demodulator"; }

    BYTE m_regs[8] = {};
    std::vector<std::vector<BYTE>> m_writes;
    BYTE StatusByte() const;
    const CSimPllTuner* m_pPll;  // tells FM reception from TV

private:
    CSimBand* m_pBand;
    BYTE m_pointer = 0;
};

// The picture demodulator of the USB boxes (0x42 or 0x4B): register 0x1F has
// bit 0x40 clear while a carrier is within 62.5 kHz of the tuned frequency.
class CSimDemodLock : public CSimI2cDevice {
public:
    explicit CSimDemodLock(CSimBand* pBand) : m_pBand(pBand) {}
    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "picture demodulator"; }
    int m_reads1F = 0;

private:
    CSimBand* m_pBand;
    BYTE m_pointer = 0;
};

// A device that takes every write and keeps it (sound processor, radio chip).
class CSimRecorder : public CSimI2cDevice {
public:
    bool Write(const BYTE* pData, int count) override {
        m_writes.emplace_back(pData, pData + count);
        return true;
    }
    bool Read(BYTE* pData, int count) override {
        for (int i = 0; i < count; ++i) pData[i] = 0;
        return true;
    }
    std::string Name() const override { return "recorder"; }
    std::vector<std::vector<BYTE>> m_writes;
};

// TDA8290 IF demodulator (0x96/0x97): a register file with auto-increment,
// the I2C gate to the tuner chip (register 0x21: 0xC0 open, 0x80 closed) and
// status registers 0x1A (AGC), 0x1B (bit 7: PLL locked), 0x1D (ADC).
class CSimTda8290 : public CSimI2cDevice {
public:
    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "TDA8290"; }

    bool GateOpen() const { return m_regs[0x21] == 0xC0; }
    // Picture IF of the standard byte in register 0x01.
    DWORD IfHz() const;

    BYTE m_regs[256] = {};
    BYTE m_agc = 40, m_adc = 100;
    bool m_pllLocked = false;  // set by the tuner chip once programmed
    int m_gateOpenings = 0;
    bool m_failReads = false;

private:
    BYTE m_pointer = 0;
};

// TDA8275A (0xC2 behind the TDA8290's gate): registers at sub-addresses
// 0x00, 0x10 .. 0xC0 (a write to one in between stores nothing); the divider (R0, R1) and the band bits (R4) give the local
// oscillator, minus the demodulator's IF the tuned frequency.
class CSimTda8275 : public CSimI2cDevice {
public:
    CSimTda8275(CSimBand* pBand, CSimTda8290* pDemod) : m_pBand(pBand), m_pDemod(pDemod) {}
    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "TDA8275A"; }

    BYTE m_regs[13] = {};
    DWORD m_loHz = 0;
    DWORD m_frequencyHz = 0;
    int m_rejected = 0;  // transfers while the gate was closed

private:
    CSimBand* m_pBand;
    CSimTda8290* m_pDemod;
};

// Xceive XC2028/3028 (0xC2): takes firmware chunks, a frequency word
// {0x00, 0x00, N hi, N lo} (15.625-kHz steps) and answers the lock word after
// {0x00, 0x02}: big-endian 1 while firmware is loaded and a carrier is near.
class CSimXceive : public CSimI2cDevice {
public:
    explicit CSimXceive(CSimBand* pBand) : m_pBand(pBand) {}
    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return "Xceive"; }

    void Reset() {
        m_firmware.clear();
        m_chunks = 0;
        ++m_resets;
    }
    bool Locked() const;

    std::vector<BYTE> m_firmware;  // register byte and data of every chunk, in order
    int m_chunks = 0;
    int m_resets = 0;
    unsigned m_word = 0;
    DWORD m_frequencyHz = 0;

private:
    CSimBand* m_pBand;
};

}  // namespace simhw
