// Kernel devices of the simulated cards: device-I/O cards (interface class,
// I2C read/write and GPIO controls) and kernel-streaming objects that take
// bit-level I2C commands with IOCTL_KS_PROPERTY. Tests reach them through
// the program's device-control port (hardware/tests/simport).
#pragma once

#include "SimLock.h"
#include "SimDevices.h"

#include <map>

namespace simhw {

// The I2C state machine behind the bit-level commands: start, address byte,
// data bytes, repeated start, read, acknowledge, stop.
class CSimKsIoctlDevice {
public:
    explicit CSimKsIoctlDevice(CSimI2cBus& bus) : m_bus(bus) {}

    // One request (SET or GET) of the {C44A1A10-...} set; the buffer is both ways.
    HRESULT Request(BYTE* pBuffer, ULONG cbBuffer);

    struct Command {
        DWORD command;
        ULONG flags;
        BYTE data;
    };
    std::vector<Command> Commands() const;
    void ClearCommands();
    DWORD Mode() const { return m_dwMode; }
    DWORD GpioValue() const { return m_dwGpioValue; }
    DWORD GpioMask() const { return m_dwGpioMask; }
    void SetGpioInput(DWORD value) { m_dwGpioInput = value; }
    // Every command takes this long (a slow driver).
    void SetCommandDelay(DWORD ms) { m_dwDelayMs = ms; }
    // The command (SET) with this code fails `times` times.
    void FailCommand(DWORD command, HRESULT hr, int times = 1) { m_failCommand = command; m_failHr = hr; m_failTimes = times; }

private:
    void Flush();
    HRESULT Execute(DWORD command, BYTE* pBuffer, ULONG cbBuffer);

    mutable simhw::CLock m_lock;
    CSimI2cBus& m_bus;
    std::vector<Command> m_commands;
    enum State { kIdle, kAddress, kWriting, kReading } m_state = kIdle;
    BYTE m_address = 0;
    std::vector<BYTE> m_pending;
    BYTE m_byLastRead = 0xFF;
    DWORD m_dwMode = 0x55;
    DWORD m_dwGpioValue = 0, m_dwGpioMask = 0, m_dwGpioInput = 0;
    DWORD m_dwDelayMs = 0;
    DWORD m_failCommand = 0;
    HRESULT m_failHr = S_OK;
    int m_failTimes = 0;
};

// A card driven by device I/O controls: fixed tuner addresses per channel; a
// read asking one byte into two is a register read, any other a raw read.
class CSimDeviceIoCard {
public:
    explicit CSimDeviceIoCard(CSimI2cBus& bus) : m_bus(bus) {}
    // false with the Win32 error in *pError when the control fails.
    bool Control(DWORD code, const BYTE* pIn, DWORD cbIn, BYTE* pOut, DWORD cbOut, DWORD* pError);
    BYTE GpioLevel(int id) const { return m_gpio[id & 7]; }

private:
    CSimI2cBus& m_bus;
    BYTE m_gpio[8] = {};
};

}  // namespace simhw
