/*
 * Answers two kinds of driver requests by moving bytes on the simulated I2C bus. The bit-level
 * device takes one bus step per request and carries its state from one to the next: a start, an
 * address byte, then data writes or reads, then a stop. The device-I/O card does a whole transfer
 * per control code and reports failure as a Win32 error.
 */
#include "SimKernelDevices.h"

#include "contracts/DeviceIoDriver.h"
#include "contracts/KsI2cBitDriver.h"
#include "SimCaptureFilter.h"

#include <string.h>

namespace simhw {

// ---------------------------------------------------------------------------
// CSimKsIoctlDevice

std::vector<CSimKsIoctlDevice::Command> CSimKsIoctlDevice::Commands() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_commands;
}

void CSimKsIoctlDevice::ClearCommands() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_commands.clear();
}

// Written bytes gather in m_pending and reach the bus as one write at the next start or stop. In
// other states there is nothing to send and the buffer is just emptied. Runs under the lock that
// Request holds.
void CSimKsIoctlDevice::Flush() {
    if (m_state == kWriting) m_bus.Write(m_address, m_pending.data(), int(m_pending.size()));
    m_pending.clear();
}

HRESULT CSimKsIoctlDevice::Request(BYTE* pBuffer, ULONG cbBuffer) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (!pBuffer || cbBuffer < 72) return E_INVALIDARG;
    if (memcmp(pBuffer, &KSPROPSETID_I2cBitCommand, sizeof(GUID)) != 0) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    ULONG id = GetLe32(pBuffer + 16), flags = GetLe32(pBuffer + 20);
    DWORD command = GetLe32(pBuffer + 24);
    bool bByte = (command & 0xFF000000) == 0x11000000;
    // Byte commands need property 4 and 120 bytes, the others property 2 and 328 bytes. These
    // exact sizes keep the offsets Execute uses, up to 79, inside the buffer.
    if ((bByte && (id != 4 || cbBuffer != 120)) || (!bByte && (id != 2 || cbBuffer != 328))) return E_INVALIDARG;
    // Logged ahead of the delay and the planned failure, so failed commands show up too.
    m_commands.push_back({command, flags, pBuffer[50]});
    if (m_dwDelayMs) Sleep(m_dwDelayMs);
    if (flags == 2) {
        // A planned failure returns before Execute, leaving the bus state and pending bytes as
        // they were, so the same command can be repeated.
        if (m_failTimes > 0 && m_failCommand == command) {
            --m_failTimes;
            return m_failHr;
        }
        return Execute(command, pBuffer, cbBuffer);
    }
    // The GET hands back what the SET produced.
    if (command == 0x1100000D) pBuffer[50] = m_byLastRead;
    return S_OK;
}

HRESULT CSimKsIoctlDevice::Execute(DWORD command, BYTE* pBuffer, ULONG cbBuffer) {
    switch (command) {
    case 0x1100000B:  // start (or repeated start)
        Flush();
        m_state = kAddress;
        return S_OK;
    case 0x1100000C:  // stop
        Flush();
        m_state = kIdle;
        return S_OK;
    case 0x1100000E: {  // write one byte
        BYTE b = pBuffer[50];
        if (m_state == kAddress) {
            // Bit 0 gives the direction and is stripped from the address: 0xC3 starts a read from
            // 0xC2, and 0xC2 a write to it.
            m_address = BYTE(b & 0xFE);
            if (!m_bus.DeviceAt(m_address)) {
                m_state = kIdle;
                return E_FAIL;   // no acknowledge
            }
            m_state = (b & 1) ? kReading : kWriting;
            return S_OK;
        }
        if (m_state != kWriting) return E_FAIL;
        m_pending.push_back(b);
        return S_OK;
    }
    case 0x1100000D:  // read one byte
        if (m_state != kReading) return E_FAIL;
        if (!m_bus.Read(m_address, &m_byLastRead, 1)) return E_FAIL;
        pBuffer[50] = m_byLastRead;
        return S_OK;
    case 0x11000010:  // acknowledge
    case 0x11000018:  // control byte
        return S_OK;
    case 2:
        m_dwMode = GetLe32(pBuffer + 36);
        return S_OK;
    case 0x10000002:
        PutLe32(pBuffer + 28, m_dwMode);
        return S_OK;
    case 10:
        m_dwGpioValue = GetLe32(pBuffer + 72);
        m_dwGpioMask = GetLe32(pBuffer + 76);
        return S_OK;
    case 0x1000000A:
        PutLe32(pBuffer + 72, m_dwGpioInput);
        return S_OK;
    case 0x1000000C:
        PutLe32(pBuffer + 28, 0);
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

// ---------------------------------------------------------------------------
// CSimDeviceIoCard

bool CSimDeviceIoCard::Control(DWORD code, const BYTE* pIn, DWORD cbIn, BYTE* pOut, DWORD cbOut, DWORD* pError) {
    *pError = 0;
    switch (code) {
    case IOCTL_CARD_I2C_READ: {
        if (!pIn || cbIn != 253) { *pError = ERROR_INVALID_PARAMETER; return false; }
        bool ok;
        // A register read (one byte at the sub-address in byte 3) answers two
        // bytes, the value second; a raw read answers its count of bytes.
        if (pOut && pIn[2] == 1 && cbOut == 2) {
            BYTE sub = pIn[3];
            pOut[0] = 0;
            ok = m_bus.WriteRead(pIn[0], &sub, 1, pOut + 1, 1);
        } else {
            // A count of 1 with an output size other than 2 also lands here as a raw read. The
            // output may be larger than the count.
            if (!pOut || cbOut < pIn[2]) { *pError = ERROR_INSUFFICIENT_BUFFER; return false; }
            ok = m_bus.Read(pIn[0], pOut, pIn[2]);
        }
        if (!ok) *pError = ERROR_IO_DEVICE;
        return ok;
    }
    case IOCTL_CARD_I2C_WRITE: {
        // The 252 bytes are address, count and at most 250 data bytes, so the limit on the count
        // keeps the write inside the input.
        if (!pIn || cbIn != 252 || pIn[1] > 250) { *pError = ERROR_INVALID_PARAMETER; return false; }
        if (!m_bus.Write(pIn[0], pIn + 2, pIn[1])) { *pError = ERROR_IO_DEVICE; return false; }
        return true;
    }
    case IOCTL_CARD_GPIO_WRITE:
        if (!pIn || cbIn != 2) { *pError = ERROR_INVALID_PARAMETER; return false; }
        // The mask keeps the index within the eight entries: id 9 sets entry 1.
        m_gpio[pIn[0] & 7] = pIn[1];
        return true;
    default:
        *pError = ERROR_INVALID_FUNCTION;
        return false;
    }
}

}  // namespace simhw
