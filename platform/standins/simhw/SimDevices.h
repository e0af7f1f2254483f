// Device models on the simulated I2C bus that belong to the cards rather
// than to the tuners: EEPROMs, the remote-control microcontroller, the digit
// chip, and (beside the bus) the bridge register file with its GPIO pins and
// the GPIO I/O board that talks over those pins.
#pragma once

#include "SimLock.h"
#include "SimI2c.h"

#include <deque>
#include <functional>

namespace simhw {

// A register device: the first written byte is the register pointer, the
// following bytes are written from there on; reads go on from the pointer.
// The pointer wraps at 256.
class CSimRegisterDevice : public CSimI2cDevice {
public:
    explicit CSimRegisterDevice(const std::string& name);
    bool Write(const BYTE* pData, int count) override;
    bool Read(BYTE* pData, int count) override;
    std::string Name() const override { return m_strName; }

    BYTE Register(BYTE reg) const;
    void SetRegister(BYTE reg, BYTE value);
    // Number of register bytes written by the host so far.
    int WriteCount() const;

protected:
    // Hooks for models whose registers change when read or written.
    virtual BYTE OnRead(BYTE reg) { return m_regs[reg]; }
    virtual void OnWrite(BYTE reg, BYTE value) { m_regs[reg] = value; }

    mutable simhw::CLock m_lock;
    std::string m_strName;
    BYTE m_regs[256];
    BYTE m_pointer = 0;
    int m_nWrites = 0;
};

// 256-byte EEPROM (24C02 style).
class CSimEeprom : public CSimRegisterDevice {
public:
    CSimEeprom() : CSimRegisterDevice("EEPROM") { Fill(0xFF); }
    void Fill(BYTE value);
    std::vector<BYTE> Bytes() const;
};

// The remote-control microcontroller at 0xBA (read address 0xBB; 7-bit 0x5D).
// USB boxes: register 0x30 reads 1 while a key waits, 0x31 is the key,
// 0x32 the tuner code. CX23418 cards: 0xAA reads 1 while a key waits (2 when
// none), 0xAB is the key. Reading the key register takes the key.
class CSimRemoteController : public CSimRegisterDevice {
public:
    CSimRemoteController();
    void InjectKey(BYTE key);
    bool KeyPending() const;
    void SetTunerCode(BYTE code) { SetRegister(0x32, code); }

protected:
    BYTE OnRead(BYTE reg) override;
};

// The chip at 0x72 that holds the device digits: register 0x20 the count,
// 0x21 onward the digit values.
class CSimDigitChip : public CSimRegisterDevice {
public:
    CSimDigitChip() : CSimRegisterDevice("digits") {}
    void SetDigits(const std::string& digits);
};

// GPIO pins of a bridge: levels driven by the host on output pins, and
// levels driven by a board on the host's input lines.
class CSimGpioPins {
public:
    // Host write of the pins selected by mask.
    void Drive(DWORD value, DWORD mask);
    DWORD Levels() const;
    // What a board drives: the lines of `mask` read as `value`.
    void SetExternal(DWORD value, DWORD mask);
    // Called after every host write (the new levels).
    void SetWriteHook(std::function<void(DWORD)> hook);
    // Called before every host read; may change the external lines.
    void SetReadHook(std::function<void()> hook);
    DWORD Read();
    std::vector<DWORD> WriteLog() const;

private:
    mutable simhw::CLock m_lock;
    DWORD m_dwLevels = 0;
    DWORD m_dwExternalValue = 0;
    DWORD m_dwExternalMask = 0;
    std::function<void(DWORD)> m_writeHook;
    std::function<void()> m_readHook;
    std::vector<DWORD> m_log;
};

// 32-bit register file of a PCI bridge. The GPIO mode register 0x1B0 holds
// the output-enable mask (bits 0-27); writes of the data register 0x1B4
// drive the enabled pins, reads return the pin levels.
class CSimBridgeRegisters {
public:
    enum : DWORD { kGpioMode = 0x1B0, kGpioData = 0x1B4 };

    DWORD Read(DWORD reg);
    void Write(DWORD reg, DWORD value);
    DWORD Peek(DWORD reg) const;
    void Poke(DWORD reg, DWORD value);
    CSimGpioPins& Gpio() { return m_gpio; }

private:
    mutable simhw::CLock m_lock;
    std::map<DWORD, DWORD> m_regs;
    CSimGpioPins m_gpio;
};

// The remote-control I/O board on a card's GPIO lines. A command byte is
// strobed by pulling bit 15 low with the byte on the data lines and a status
// code on bits 9-11; the board answers on the same lines with bit 11 (its
// acknowledge) high. Status 0x600: a command (0x01 high byte, 0x10 low byte
// of the stored word, 0x11/0x33 probe); 0x400 and 0x200: high and low byte
// of a word to store. A key waiting shows as status 0x600 with the inverted
// key code on the data lines for a few reads.
class CSimGpioIoBoard {
public:
    enum Variant { kVariantA, kVariantB };
    explicit CSimGpioIoBoard(CSimGpioPins& pins, Variant variant = kVariantA);
    ~CSimGpioIoBoard();

    DWORD Encode(BYTE b) const;
    BYTE Decode(DWORD g) const;
    void InjectKey(BYTE key, int reads = 3);
    WORD Word() const;
    void SetWord(WORD word);
    std::vector<BYTE> Commands() const;

private:
    void OnHostWrite(DWORD levels);
    void OnHostRead();
    void Answer(BYTE data, DWORD status);

    mutable simhw::CLock m_lock;
    CSimGpioPins& m_pins;
    Variant m_variant;
    bool m_bStrobeHigh = true;
    WORD m_wWord = 0;
    BYTE m_byHigh = 0;
    std::deque<BYTE> m_keys;
    int m_nKeyReads = 0;
    int m_nKeyReadsLeft = 0;
    bool m_bAnswering = false;
    int m_nAnswerReads = 0;
    std::vector<BYTE> m_commands;
};

}  // namespace simhw
