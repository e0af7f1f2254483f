// Simulated capture hardware: the I2C bus of one card and the interface of the
// device models on it. Transport stand-ins (property sets, USB requests,
// device I/O) turn their requests into these transactions; device models
// (EEPROM, PLL tuners, demodulators, remote-control controllers...) answer them.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>

#include "SimLock.h"
#include <string>
#include <vector>

namespace simhw {

// One device at one 8-bit write address. A write transaction carries the bytes
// after the address byte; a read transaction fills `count` bytes. Register
// devices take the first written byte as their register pointer, as real
// chips do, so "write sub-address, then read" reads a register.
class CSimI2cDevice {
public:
    virtual ~CSimI2cDevice() {}
    virtual bool Write(const BYTE* pData, int count) = 0;
    virtual bool Read(BYTE* pData, int count) = 0;
    virtual std::string Name() const = 0;
};

// One logged bus transaction, for tests.
struct I2cTransaction {
    BYTE address;             // 8-bit write address
    bool read;
    bool acked;               // false: no device answered
    std::vector<BYTE> data;   // bytes written, or bytes read
};

class CSimI2cBus {
public:
    // The bus does not own devices (cards own them).
    void AttachDevice(BYTE address8, CSimI2cDevice* pDevice);
    void DetachDevice(BYTE address8);
    CSimI2cDevice* DeviceAt(BYTE address8) const;

    // Bit 0 of the address is ignored. False when no device answers.
    bool Write(BYTE address8, const BYTE* pData, int count);
    bool Read(BYTE address8, BYTE* pData, int count);
    // Write of the register pointer followed by a read (repeated start).
    bool WriteRead(BYTE address8, const BYTE* pOut, int outCount, BYTE* pIn, int inCount);

    std::vector<I2cTransaction> Log() const;
    void ClearLog();

private:
    mutable simhw::CLock m_lock;
    std::map<BYTE, CSimI2cDevice*> m_devices;
    std::vector<I2cTransaction> m_log;
};

// The simulated antenna/cable band: carriers by frequency (Hz) and level.
struct Carrier {
    DWORD frequencyHz;
    int level;   // 0..3, as a tuner's level bits report it
};

class CSimBand {
public:
    void SetCarriers(const std::vector<Carrier>& carriers);
    std::vector<Carrier> Carriers() const;
    // The carrier within `toleranceHz` of the frequency, or null.
    const Carrier* Find(DWORD frequencyHz, DWORD toleranceHz = 500000) const;

    // The frequency the tuner last programmed (0 when none), set by tuner models.
    void SetTunedFrequency(DWORD frequencyHz);
    DWORD TunedFrequency() const;
    bool Locked() const;

    static CSimBand& Default();

private:
    mutable simhw::CLock m_lock;
    std::vector<Carrier> m_carriers;
    DWORD m_tunedHz = 0;
};

}  // namespace simhw
