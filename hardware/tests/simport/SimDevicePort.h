// The program's device-control port answered by simulated kernel devices:
// the device-I/O interfaces and kernel objects of simulated cards (or of
// single devices) become reachable to the buses. Constructing the port
// installs it; destroying it puts the previous port back.
#pragma once

#include "DeviceControlPort.h"
#include "SimCard.h"
#include "transports/SimKernelDevices.h"

#include <map>
#include <mutex>
#include <vector>

namespace simhw {

// One control as the port received it.
struct IoControl {
    HANDLE handle;
    DWORD code;
    std::vector<BYTE> input;
    DWORD outputSize;
    bool ok;
};

class CSimDevicePort : public CDeviceControlPort {
public:
    CSimDevicePort();
    ~CSimDevicePort() override;

    // Present device-I/O interfaces, in member-index order (not owned).
    void AddDeviceIoCard(CSimDeviceIoCard* pCard);
    // A kernel object handle answered by the device (not owned).
    HANDLE AddKsObject(CSimKsIoctlDevice* pDevice);
    // Makes the card's kernel devices reachable: its device-I/O interface
    // (next member index) and its capture filter's kernel object.
    void Plug(CSimCard& card);

    HANDLE OpenDeviceInterface(const GUID& interfaceClass, DWORD memberIndex, DWORD* pError) override;
    BOOL CloseDevice(HANDLE hDevice) override;
    BOOL DeviceControl(HANDLE hDevice, DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut,
                       DWORD* pcbReturned) override;
    HRESULT KsDeviceControl(HANDLE hObject, ULONG code, void* pIn, ULONG cbIn, void* pOut, ULONG cbOut,
                            ULONG* pcbReturned) override;

    std::vector<IoControl> Log() const;
    void ClearLog();
    // Member index of the device a handle opened (-1 when unknown).
    int OpenedMember(HANDLE hDevice) const;
    int OpenHandles() const;
    // The next control fails with this Win32 error.
    void FailNextControl(DWORD error) { m_dwFailError = error; }

private:
    mutable std::recursive_mutex m_lock;
    CDeviceControlPort* m_pPrevious;
    std::vector<CSimDeviceIoCard*> m_cards;
    std::map<HANDLE, int> m_open;   // handle -> member index
    std::map<HANDLE, CSimKsIoctlDevice*> m_ksObjects;
    std::vector<IoControl> m_log;
    UINT_PTR m_nextHandle = 0x5100;
    DWORD m_dwFailError = 0;
};

}  // namespace simhw
