/*
 * Set takes a USB setup packet and its data stage from a 48-byte property buffer and runs it on
 * the I2C bus, the GPIO ports or the registers; Get then fetches the reply. A request that fails
 * leaves the earlier reply in place, so fetch only after a successful Set.
 */
#include "SimUsbVendorSet.h"

#include <string.h>

namespace simhw {

CSimUsbVendorSet::CSimUsbVendorSet(CSimI2cBus& bus) : m_bus(bus) {}

HRESULT CSimUsbVendorSet::Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (!pData || cbData < 48) return E_INVALIDARG;
    DWORD length = GetLe32(pData + 44);
    // Eight setup bytes plus at most ten data bytes. The packet starts at offset 24 and so ends
    // before the length field at 44.
    if (length < 8 || length > 18) return E_INVALIDARG;
    const BYTE* p = pData + 24;
    VendorRequest r{p[0], p[1], GetLe16(p + 2), GetLe16(p + 4), GetLe16(p + 6), std::vector<BYTE>(p + 8, p + length)};
    m_requests.push_back(r);
    bool bIn = (r.type & 0x80) != 0;
    // Value 0x10C2 means device 0xC2, sub-address 0x10.
    BYTE address = BYTE(r.value), sub = BYTE(r.value >> 8);
    BYTE in[12] = {};
    int inCount = 0;
    bool ok = true;
    switch (r.request) {
    case 0x10:
        if (bIn) {
            // Ten data bytes after the eight-byte header still fit the 20-byte reply.
            inCount = r.length > 10 ? 10 : r.length;
            ok = m_bus.WriteRead(address, &sub, 1, in, inCount);
        } else {
            std::vector<BYTE> bytes(1, sub);
            if (r.length == 0)
                bytes.push_back(BYTE(r.index));   // byte write with the value in the index
            else
                for (BYTE b : r.data) bytes.push_back(b);
            ok = m_bus.Write(address, bytes.data(), int(bytes.size()));
        }
        break;
    case 0x09:
        inCount = 1;
        ok = m_bus.Read(address, in, 1);
        break;
    case 0x0E: {
        BYTE index = BYTE(r.index);
        // In latch mode the bus isn't touched, and a write without data leaves the latch as it
        // was.
        if (m_bEepromLatch) {
            if (bIn) { in[0] = m_byLatch; inCount = 1; }
            else if (!r.data.empty()) m_byLatch = r.data[0];
        } else if (bIn) {
            inCount = 1;
            ok = m_bus.WriteRead(address, &index, 1, in, 1);
        } else {
            BYTE bytes[2] = {index, r.data.empty() ? BYTE(0) : r.data[0]};
            ok = m_bus.Write(address, bytes, 2);
        }
        break;
    }
    case 0x07:
        if (bIn) { in[0] = m_regs[BYTE(r.value)]; inCount = 1; }
        else m_regs[BYTE(r.value)] = BYTE(r.index);
        break;
    case 0x03: {
        int port = (r.value >> 8) & 3;
        if (bIn) { in[0] = m_ports[port]; inCount = 1; }
        else {
            // Value 0x0203 names port 2, bit 3, so a non-zero index sets mask 0x08 and a zero
            // index clears it.
            BYTE bit = BYTE(1u << (r.value & 7));
            m_ports[port] = r.index ? BYTE(m_ports[port] | bit) : BYTE(m_ports[port] & ~bit);
        }
        break;
    }
    default:
        return E_INVALIDARG;
    }
    if (!ok) return E_FAIL;
    // The reply opens with an echo of the setup packet, so a one-byte read has length 9 and a
    // write 8.
    memcpy(m_reply, p, 8);
    memcpy(m_reply + 8, in, inCount);
    m_dwReplyLength = 8 + inCount;
    return S_OK;
}

HRESULT CSimUsbVendorSet::Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData,
                              ULONG* pcbReturned) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (!pData || cbData < 48) return E_INVALIDARG;
    memcpy(pData + 24, m_reply, 20);
    // A claimed length alters only this number, not the bytes copied above.
    PutLe32(pData + 44, m_dwClaimedLength ? m_dwClaimedLength : m_dwReplyLength);
    if (pcbReturned) *pcbReturned = 48;
    return S_OK;
}

}  // namespace simhw
