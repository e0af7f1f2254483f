/*
 * Turns property requests 0 to 10 into I2C transfers, GPIO and bridge register accesses, or state
 * kept in the object. Support tells which ids can be read or set, and Get and Set refuse the
 * others with E_PROP_ID_UNSUPPORTED. Answers are written back into the caller's block. Notify
 * needs an event from property 7 and notification switched on by property 8; property 9 switches
 * it off.
 */
#include "SimCardBusSet.h"

namespace simhw {

namespace {
// Payload fields start at this offset in the data block.
const ULONG kField = 24;
}

CSimCardBusSet::CSimCardBusSet(const GUID& set, CSimI2cBus& bus, CSimBridgeRegisters& bridge)
    : m_set(set), m_bus(bus), m_bridge(bridge) {}

DWORD CSimCardBusSet::Support(ULONG id) const {
    switch (id) {
    case 0: return KSPROPERTY_SUPPORT_GET;
    case 2: case 4: case 5: case 6: return KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    case 1: case 3: case 7: case 8: case 9: case 10: return KSPROPERTY_SUPPORT_SET;
    default: return 0;
    }
}

HRESULT CSimCardBusSet::Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData,
                            ULONG* pcbReturned) {
    if (!pData || cbData < kField + 8) return E_INVALIDARG;
    switch (id) {
    case 0:
        PutLe16(pData + 24, m_wFirstId);
        PutLe16(pData + 26, m_wSecondId);
        break;
    case 2: {
        if (cbData < 56) return E_INVALIDARG;
        // The register number is at 28 and the byte read goes to 32; the device address at 24
        // stays in place.
        BYTE sub = BYTE(GetLe32(pData + 28));
        if (!m_bus.WriteRead(pData[24], &sub, 1, pData + 32, 1)) return E_FAIL;
        break;
    }
    case 4:
        // The mask at 24 selects the pins; the others read as 0 in the answer at 28.
        PutLe32(pData + 28, m_bridge.Gpio().Read() & GetLe32(pData + 24));
        break;
    case 5:
        PutLe32(pData + 28, m_bridge.Read(GetLe32(pData + 24)));
        break;
    case 6: {
        if (cbData < 304) return E_INVALIDARG;
        DWORD count = GetLe32(pData + 280);
        // The data area runs from 24 to 279, so 256 bytes end just before the count at 280.
        if (count < 1 || count > 256) return E_INVALIDARG;
        // The address is passed by value before the bytes read overwrite it from offset 24 on.
        if (!m_bus.Read(pData[24], pData + 24, int(count))) return E_FAIL;
        break;
    }
    default:
        return E_PROP_ID_UNSUPPORTED;
    }
    if (pcbReturned) *pcbReturned = cbData;
    return S_OK;
}

HRESULT CSimCardBusSet::Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) {
    if (!pData || cbData < kField) return E_INVALIDARG;
    switch (id) {
    case 1: m_bEnabled = pData[24] != 0; break;
    case 2: {
        if (cbData < 56) return E_INVALIDARG;
        BYTE bytes[2] = {BYTE(GetLe32(pData + 28)), pData[32]};
        if (!m_bus.Write(pData[24], bytes, 2)) return E_FAIL;
        break;
    }
    case 3: m_controls.push_back(pData[24]); break;
    case 4: m_bridge.Gpio().Drive(GetLe32(pData + 28), GetLe32(pData + 24)); break;
    case 5: m_bridge.Write(GetLe32(pData + 24), GetLe32(pData + 28)); break;
    case 6: {
        if (cbData < 304) return E_INVALIDARG;
        DWORD count = GetLe32(pData + 280);
        if (count < 1 || count > 256) return E_INVALIDARG;
        // The count includes the address byte: a count of 3 sends the two bytes at 25 and 26.
        if (!m_bus.Write(pData[24], pData + 25, int(count) - 1)) return E_FAIL;
        break;
    }
    // The block carries the handle as 32 bits; LongToHandle widens it to pointer size.
    case 7: m_hEvent = LongToHandle(LONG(GetLe32(pData + 24))); break;
    case 8: m_bNotifyOn = true; m_dwNotifyValue = GetLe32(pData + 24); break;
    case 9: m_bNotifyOn = false; break;
    case 10: m_dwNotifyOption = GetLe32(pData + 24); break;
    default: return E_PROP_ID_UNSUPPORTED;
    }
    return S_OK;
}

bool CSimCardBusSet::Notify() {
    // Returns false without signalling until both the handle and the switch are set.
    if (!m_bNotifyOn || !m_hEvent) return false;
    return SetEvent(m_hEvent) != FALSE;
}

}  // namespace simhw
