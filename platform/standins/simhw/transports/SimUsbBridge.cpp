/*
 * Emulates a bridge on which an access takes two calls: first an address word is set, then a data
 * value is read or written using the word stored last. The word's low byte is a byte count, and
 * the bytes above it pick the register, or the I2C sub-address and device. Planned failures can
 * refuse a request, and refused requests are logged too.
 */
#include "SimUsbBridge.h"

#include "contracts/UsbBridgeFilter.h"

#include <string.h>

namespace simhw {

CSimUsbBridge::CSimUsbBridge(CSimI2cBus& bus) : m_bus(bus) {}

// Uses up one planned failure, but only for a matching id, so other requests don't count it down.
// The caller holds the lock.
bool CSimUsbBridge::TakeFailure(ULONG id, HRESULT* phr) {
    if (m_failTimes > 0 && m_failId == id) {
        --m_failTimes;
        *phr = m_failHr;
        return true;
    }
    return false;
}

HRESULT CSimUsbBridge::SetValue(ULONG nId, void* pValue) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (!pValue) return E_POINTER;
    BridgeValueAccess entry{nId, false, 0, {}};
    HRESULT hr = S_OK;
    const BYTE* p = static_cast<const BYTE*>(pValue);
    switch (nId) {
    case USBBRIDGE_REGISTER_ADDRESS:
    case USBBRIDGE_I2C_ADDRESS:
        memcpy(&entry.word, p, 4);
        break;
    case USBBRIDGE_REGISTER_DATA:
        // No size is passed in, so the caller's buffer must hold as many bytes as the address word
        // says: 0x0802 means two bytes from register 8.
        entry.bytes.assign(p, p + (m_dwRegisterWord & 0xFF));
        break;
    case USBBRIDGE_I2C_DATA:
        entry.bytes.assign(p, p + (m_dwI2cWord & 0xFF));
        break;
    default:
        return E_INVALIDARG;
    }
    // A refused request changes neither the address words nor the registers and doesn't reach the
    // bus.
    if (!TakeFailure(nId, &hr)) {
        switch (nId) {
        case USBBRIDGE_REGISTER_ADDRESS: m_dwRegisterWord = entry.word; break;
        case USBBRIDGE_I2C_ADDRESS: m_dwI2cWord = entry.word; break;
        case USBBRIDGE_REGISTER_DATA: {
            BYTE reg = BYTE(m_dwRegisterWord >> 8);
            // The index wraps at 256: two bytes from register 0xFF go to 0xFF and 0x00.
            for (size_t i = 0; i < entry.bytes.size(); ++i) m_regs[BYTE(reg + i)] = entry.bytes[i];
            break;
        }
        case USBBRIDGE_I2C_DATA: {
            BYTE device = BYTE(m_dwI2cWord >> 16);
            std::vector<BYTE> bytes;
            // Bit 24 marks a sub-address, which is sent ahead of the data: word 0x01A01002 with
            // data AA BB sends 10 AA BB to device 0xA0.
            if (m_dwI2cWord & 0x01000000) bytes.push_back(BYTE(m_dwI2cWord >> 8));
            for (BYTE b : entry.bytes) bytes.push_back(b);
            if (!m_bus.Write(device, bytes.data(), int(bytes.size()))) hr = E_FAIL;
            break;
        }
        }
    }
    m_log.push_back(entry);
    return hr;
}

HRESULT CSimUsbBridge::GetValue(ULONG nId, void* pValue) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (!pValue) return E_POINTER;
    BYTE* p = static_cast<BYTE*>(pValue);
    BridgeValueAccess entry{nId, true, 0, {}};
    HRESULT hr = S_OK;
    if (!TakeFailure(nId, &hr)) {
        if (nId == USBBRIDGE_REGISTER_DATA) {
            int count = m_dwRegisterWord & 0xFF;
            BYTE reg = BYTE(m_dwRegisterWord >> 8);
            for (int i = 0; i < count; ++i) p[i] = m_regs[BYTE(reg + i)];
            entry.bytes.assign(p, p + count);
        } else if (nId == USBBRIDGE_I2C_DATA) {
            int count = m_dwI2cWord & 0xFF;
            BYTE device = BYTE(m_dwI2cWord >> 16);
            std::vector<BYTE> bytes(count);
            bool ok;
            if (m_dwI2cWord & 0x01000000) {
                BYTE sub = BYTE(m_dwI2cWord >> 8);
                ok = m_bus.WriteRead(device, &sub, 1, bytes.data(), count);
                if (ok) memcpy(p, bytes.data(), count);
            } else {
                // A plain read answers one byte per 32-bit slot.
                ok = m_bus.Read(device, bytes.data(), count);
                // The other three bytes of a slot are left untouched: a count of 2 fills p[0] and
                // p[4].
                if (ok)
                    for (int i = 0; i < count; ++i) p[4 * i] = bytes[i];
            }
            if (!ok) hr = E_FAIL;
            entry.bytes = bytes;
        } else {
            // Address words can't be read back through this call, and this return leaves no log
            // entry.
            return E_INVALIDARG;
        }
    }
    m_log.push_back(entry);
    return hr;
}

std::vector<BridgeValueAccess> CSimUsbBridge::Log() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_log;
}

void CSimUsbBridge::ClearLog() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_log.clear();
}

}  // namespace simhw
