// The USB vendor-request property {85551A18-...} of the USB capture devices:
// property 0 carries a USB setup packet and its data stage; the device runs
// it on its I2C bus, GPIO ports and registers, and the reply (setup packet
// and data read) is fetched with a get.
#pragma once

#include "SimLock.h"
#include "SimCaptureFilter.h"
#include "SimDevices.h"
#include "contracts/UsbVendorDriver.h"

namespace simhw {

// One request as the device saw it.
struct VendorRequest {
    BYTE type, request;
    WORD value, index, length;
    std::vector<BYTE> data;   // data stage sent
};

class CSimUsbVendorSet : public CSimPropertyHandler {
public:
    explicit CSimUsbVendorSet(CSimI2cBus& bus);

    const GUID& PropertySet() const override { return KSPROPSETID_UsbVendorRequest; }
    DWORD Support(ULONG id) const override { return id == 0 ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0; }
    HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) override;
    HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) override;

    std::vector<VendorRequest> Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }
    BYTE Port(int port) const { return m_ports[port & 3]; }
    void SetPort(int port, BYTE value) { m_ports[port & 3] = value; }
    BYTE Register(BYTE reg) const { return m_regs[reg]; }
    void SetRegister(BYTE reg, BYTE value) { m_regs[reg] = value; }
    // Devices whose EEPROM request ignores the sub-address: it reaches one latch.
    void SetEepromFormIgnoresIndex(bool bIgnores) { m_bEepromLatch = bIgnores; }
    // Makes the reply claim this length (0: the true length).
    void SetClaimedReplyLength(DWORD length) { m_dwClaimedLength = length; }

private:
    simhw::CLock m_lock;
    CSimI2cBus& m_bus;
    std::vector<VendorRequest> m_requests;
    BYTE m_reply[20] = {};
    DWORD m_dwReplyLength = 0;
    BYTE m_ports[4] = {};
    BYTE m_regs[256] = {};
    bool m_bEepromLatch = false;
    BYTE m_byLatch = 0xFF;
    DWORD m_dwClaimedLength = 0;
};

}  // namespace simhw
