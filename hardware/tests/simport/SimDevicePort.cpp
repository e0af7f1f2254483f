/*
 * Routes device-control calls to simulated cards and kernel objects by looking up the handle.
 * Cards are added first; opening an interface by member index then yields a handle that
 * DeviceControl resolves to its card, while kernel object handles go to KsDeviceControl through a
 * separate map. Device-I/O controls are logged, kernel object requests are not. The recursive
 * mutex guards the tables.
 */
#include "SimDevicePort.h"

#include "contracts/DeviceIoDriver.h"
#include "contracts/KsI2cBitDriver.h"
#include "SimCaptureFilter.h"

namespace simhw {

// ---------------------------------------------------------------------------
// CSimDevicePort

CSimDevicePort::CSimDevicePort() { m_pPrevious = CDeviceControlPort::Install(this); }

// Ports that overlap must be destroyed in reverse order of construction, or an already destroyed
// port could be installed again.
CSimDevicePort::~CSimDevicePort() { CDeviceControlPort::Install(m_pPrevious); }

void CSimDevicePort::AddDeviceIoCard(CSimDeviceIoCard* pCard) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_cards.push_back(pCard);
}

HANDLE CSimDevicePort::AddKsObject(CSimKsIoctlDevice* pDevice) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Kernel objects and opened interfaces draw from one counter, so their handles differ; the
    // first is 0x5104.
    HANDLE h = reinterpret_cast<HANDLE>(m_nextHandle += 4);
    m_ksObjects[h] = pDevice;
    return h;
}

void CSimDevicePort::Plug(CSimCard& card) {
    AddDeviceIoCard(&card.DeviceIo());
    card.Filter()->SetKernelHandle(AddKsObject(&card.KsIoctl()));
}

HANDLE CSimDevicePort::OpenDeviceInterface(const GUID& interfaceClass, DWORD memberIndex, DWORD* pError) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (interfaceClass != GUID_DeviceIoCardInterface || memberIndex >= m_cards.size()) {
        if (pError) *pError = ERROR_NO_MORE_ITEMS;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = reinterpret_cast<HANDLE>(m_nextHandle += 4);
    // Cards are only ever appended, so a stored index stays valid while the handle is open.
    m_open[h] = int(memberIndex);
    if (pError) *pError = 0;
    return h;
}

BOOL CSimDevicePort::CloseDevice(HANDLE hDevice) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A second close finds nothing to erase and returns FALSE, as does a kernel object handle,
    // which is not kept in m_open.
    return m_open.erase(hDevice) ? TRUE : FALSE;
}

BOOL CSimDevicePort::DeviceControl(HANDLE hDevice, DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut,
                                   DWORD* pcbReturned) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const BYTE* pi = static_cast<const BYTE*>(pIn);
    // The input is copied before the card runs, so the log keeps it even if the caller uses one
    // buffer for both directions.
    IoControl entry{hDevice, code, pi ? std::vector<BYTE>(pi, pi + cbIn) : std::vector<BYTE>(), cbOut, false};
    DWORD error = 0;
    auto it = m_open.find(hDevice);
    if (it == m_open.end()) {
        error = ERROR_INVALID_HANDLE;
    } else if (m_dwFailError) {
        // The scripted error is used up by one control on an open handle; a call with an unknown
        // handle leaves it pending.
        error = m_dwFailError;
        m_dwFailError = 0;
    } else {
        entry.ok = m_cards[it->second]->Control(code, pi, cbIn, static_cast<BYTE*>(pOut), cbOut, &error);
    }
    m_log.push_back(entry);
    // Success reports the whole output size, whatever amount the card filled in.
    if (pcbReturned) *pcbReturned = entry.ok ? cbOut : 0;
    SetLastError(entry.ok ? 0 : error);
    return entry.ok;
}

HRESULT CSimDevicePort::KsDeviceControl(HANDLE hObject, ULONG code, void* pIn, ULONG cbIn, void* pOut, ULONG cbOut,
                                        ULONG* pcbReturned) {
    // The lock covers only the lookup, so the device handles its request without holding the
    // port's mutex.
    CSimKsIoctlDevice* pDevice = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto it = m_ksObjects.find(hObject);
        if (it != m_ksObjects.end()) pDevice = it->second;
    }
    if (!pDevice) return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    // The property request is answered in place, so input and output must be the same buffer with
    // the same size.
    if (code != IOCTL_KS_PROPERTY_CODE || pIn != pOut || cbIn != cbOut) return E_INVALIDARG;
    HRESULT hr = pDevice->Request(static_cast<BYTE*>(pIn), cbIn);
    if (pcbReturned) *pcbReturned = SUCCEEDED(hr) ? cbOut : 0;
    return hr;
}

std::vector<IoControl> CSimDevicePort::Log() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_log;
}

void CSimDevicePort::ClearLog() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_log.clear();
}

int CSimDevicePort::OpenedMember(HANDLE hDevice) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_open.find(hDevice);
    return it == m_open.end() ? -1 : it->second;
}

int CSimDevicePort::OpenHandles() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return int(m_open.size());
}

}  // namespace simhw
