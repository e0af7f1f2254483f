// The PCI card drivers' property set {FC8FACFF-...} (and the BlackBird's
// {B9433C39-...} with the same layout): device identifiers, enable, I2C
// registers, control byte, GPIO, bridge registers, raw I2C blocks and the
// notification event.
#pragma once

#include "SimCaptureFilter.h"
#include "SimDevices.h"

namespace simhw {

class CSimCardBusSet : public CSimPropertyHandler {
public:
    CSimCardBusSet(const GUID& set, CSimI2cBus& bus, CSimBridgeRegisters& bridge);

    const GUID& PropertySet() const override { return m_set; }
    DWORD Support(ULONG id) const override;
    HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) override;
    HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) override;

    void SetDeviceIds(WORD first, WORD second) { m_wFirstId = first; m_wSecondId = second; }
    bool Enabled() const { return m_bEnabled; }
    std::vector<BYTE> Controls() const { return m_controls; }
    // Signals the notification event when notification is on; false otherwise.
    bool Notify();
    HANDLE NotifyEvent() const { return m_hEvent; }
    bool NotifyOn() const { return m_bNotifyOn; }
    DWORD NotifyValue() const { return m_dwNotifyValue; }
    DWORD NotifyOption() const { return m_dwNotifyOption; }

private:
    GUID m_set;
    CSimI2cBus& m_bus;
    CSimBridgeRegisters& m_bridge;
    WORD m_wFirstId = 0x1131;
    WORD m_wSecondId = 0x7134;
    bool m_bEnabled = false;
    std::vector<BYTE> m_controls;
    HANDLE m_hEvent = NULL;
    bool m_bNotifyOn = false;
    DWORD m_dwNotifyValue = 0;
    DWORD m_dwNotifyOption = 0;
};

}  // namespace simhw
