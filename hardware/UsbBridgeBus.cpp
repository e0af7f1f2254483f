/*
 * Finds a USB bridge capture device by friendly name and carries I2C, register and GPIO transfers
 * through its filter's private interface. CUsbBridgeAccess holds that interface and turns a
 * transfer into two steps, an address word and then the data. CUsbBridgeBus puts the CBusAccess
 * calls on top, remembers the device name and takes m_csBus in each of its transfer methods,
 * because the two steps must not be mixed with another caller's. Attach must supply a name before
 * Enable can open anything; until then transfers return E_FAIL.
 */
#include "UsbBridgeBus.h"

#include "contracts/UsbBridgeFilter.h"
#include "NamedMutex.h"

#include <dshow.h>
#include <string.h>

#include <vector>

const char* const CUsbBridgeAccess::kBuiltInNames[12] = {
    "USB 2800 Video", "USB 2801 Video", "USB 2700 Camera", "USB 2701 Camera", "USB 2840 Video", "USB 2841 Video",
    "USB 2830 Video", "USB 2831 Video", "USB 2820 Video", "USB 2821 Video", "USB 2710 Camera", "USB 2711 Camera"};

static const HRESULT kNoInterface = HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);

// Needs COM initialised on the calling thread, or the device enumerator cannot be created and the
// result is null. An empty name matches whichever device comes first, since zero characters are
// compared.
IUnknown* FindVideoInputDevice(LPCSTR pszName) {
    if (!pszName) return NULL;
    ICreateDevEnum* pDevEnum = NULL;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&pDevEnum))))
        return NULL;
    IUnknown* pFound = NULL;
    IEnumMoniker* pEnum = NULL;
    // An empty category gives S_FALSE and a null enumerator, so a SUCCEEDED test would not be
    // enough.
    if (pDevEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &pEnum, 0) == S_OK && pEnum) {
        size_t nWanted = strlen(pszName);
        IMoniker* pMoniker = NULL;
        while (!pFound && pEnum->Next(1, &pMoniker, NULL) == S_OK) {
            IPropertyBag* pBag = NULL;
            if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, reinterpret_cast<void**>(&pBag)))) {
                VARIANT var;
                VariantInit(&var);
                if (SUCCEEDED(pBag->Read(L"FriendlyName", &var, NULL)) && var.vt == VT_BSTR) {
                    char szName[260] = {};
                    // One byte less than the zeroed buffer, so the name stays terminated.
                    WideCharToMultiByte(CP_ACP, 0, var.bstrVal, -1, szName, sizeof(szName) - 1, NULL, NULL);
                    if (strncmp(szName, pszName, nWanted) == 0) {
                        IBaseFilter* pFilter = NULL;
                        // A match that will not bind leaves pFound null, and the search goes on to
                        // the next device.
                        if (SUCCEEDED(pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter,
                                                             reinterpret_cast<void**>(&pFilter))))
                            pFound = pFilter;
                    }
                }
                VariantClear(&var);
                pBag->Release();
            }
            pMoniker->Release();
        }
        pEnum->Release();
    }
    pDevEnum->Release();
    return pFound;
}

// ---------------------------------------------------------------------------
// CUsbBridgeAccess

CUsbBridgeAccess::CUsbBridgeAccess() : m_pBridge(NULL), m_hrLast(0) {}

CUsbBridgeAccess::~CUsbBridgeAccess() { Close(); }

// Built-in names are tried in table order, also when pszName is null. They stand in for a missing
// device, not for a missing interface: a device that was found but lacks it ends the search with
// null.
IUsbBridgeProperty* CUsbBridgeAccess::Open(LPCSTR pszName) {
    IUnknown* pFilter = FindVideoInputDevice(pszName);
    for (size_t i = 0; !pFilter && i < sizeof(kBuiltInNames) / sizeof(kBuiltInNames[0]); ++i)
        pFilter = FindVideoInputDevice(kBuiltInNames[i]);
    if (!pFilter) return NULL;
    IUsbBridgeProperty* pBridge = OpenFilter(pFilter);
    pFilter->Release();
    return pBridge;
}

// The returned pointer is the one kept in m_pBridge, with no extra reference: the caller must not
// release it, and it ends with Close.
IUsbBridgeProperty* CUsbBridgeAccess::OpenFilter(IUnknown* pFilter) {
    Close();
    if (!pFilter) return NULL;
    m_hrLast = pFilter->QueryInterface(IID_IUsbBridgeProperty, reinterpret_cast<void**>(&m_pBridge));
    if (FAILED(m_hrLast)) m_pBridge = NULL;
    return m_pBridge;
}

void CUsbBridgeAccess::Close() {
    if (m_pBridge) {
        m_pBridge->Release();
        m_pBridge = NULL;
    }
}

HRESULT CUsbBridgeAccess::Transfer(ULONG addressId, DWORD addressWord, ULONG dataId, BOOL bGet, BYTE* pData) {
    if (!m_pBridge) return kNoInterface;
    HRESULT hr = m_pBridge->SetValue(addressId, &addressWord);
    if (SUCCEEDED(hr)) hr = bGet ? m_pBridge->GetValue(dataId, pData) : m_pBridge->SetValue(dataId, pData);
    if (FAILED(hr)) {
        DWORD zero = 0;
        // The result of this clean-up write is dropped so that the caller sees the error of the
        // step that failed.
        m_pBridge->SetValue(addressId, &zero);
    }
    return hr;
}

// The address word packs the register above the count: a one-byte GPIO read is 0x0901.
HRESULT CUsbBridgeAccess::RegisterReadHr(BYTE reg, BYTE count, BYTE* pBuffer) {
    return Transfer(USBBRIDGE_REGISTER_ADDRESS, DWORD(reg) << 8 | count, USBBRIDGE_REGISTER_DATA, TRUE, pBuffer);
}

HRESULT CUsbBridgeAccess::RegisterWriteHr(BYTE reg, BYTE count, const BYTE* pData) {
    return Transfer(USBBRIDGE_REGISTER_ADDRESS, DWORD(reg) << 8 | count, USBBRIDGE_REGISTER_DATA, FALSE,
                    const_cast<BYTE*>(pData));
}

HRESULT CUsbBridgeAccess::I2cReadHr(BYTE device, BYTE count, BYTE* pBuffer) {
    return Transfer(USBBRIDGE_I2C_ADDRESS, DWORD(device) << 16 | count, USBBRIDGE_I2C_DATA, TRUE, pBuffer);
}

HRESULT CUsbBridgeAccess::I2cWriteHr(BYTE device, BYTE count, const BYTE* pData) {
    return Transfer(USBBRIDGE_I2C_ADDRESS, DWORD(device) << 16 | count, USBBRIDGE_I2C_DATA, FALSE,
                    const_cast<BYTE*>(pData));
}

// Bit 24 tells this form from the one without a sub-address, which matters when sub is 0: device
// 0xA0, sub 0x10 and count 1 make 0x01A01001.
HRESULT CUsbBridgeAccess::I2cReadSubHr(BYTE device, BYTE sub, BYTE count, BYTE* pBuffer) {
    return Transfer(USBBRIDGE_I2C_ADDRESS, (0x100u + device) << 16 | DWORD(sub) << 8 | count, USBBRIDGE_I2C_DATA,
                    TRUE, pBuffer);
}

HRESULT CUsbBridgeAccess::I2cWriteSubHr(BYTE device, BYTE sub, BYTE count, const BYTE* pData) {
    return Transfer(USBBRIDGE_I2C_ADDRESS, (0x100u + device) << 16 | DWORD(sub) << 8 | count, USBBRIDGE_I2C_DATA,
                    FALSE, const_cast<BYTE*>(pData));
}

// ---------------------------------------------------------------------------
// CUsbBridgeBus

CUsbBridgeBus::CUsbBridgeBus() : m_pszName(NULL), m_bOpen(FALSE) {}

CUsbBridgeBus::~CUsbBridgeBus() {
    CCriticalSectionLock lock(&m_csBus);
    CloseAccess();
    delete[] m_pszName;
}

// Callers hold m_csBus. An open bus is left as it is, and a failed attempt leaves m_bOpen FALSE so
// that the next Enable tries again.
BOOL CUsbBridgeBus::OpenAccess() {
    if (!m_bOpen && m_pszName && m_pszName[0] && m_access.Open(m_pszName)) m_bOpen = TRUE;
    return m_bOpen;
}

void CUsbBridgeBus::CloseAccess() {
    if (m_bOpen) {
        m_access.Close();
        m_bOpen = FALSE;
    }
}

HRESULT CUsbBridgeBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    CCriticalSectionLock lock(&m_csBus);
    LPCSTR pszName = static_cast<LPCSTR>(pOwner);
    if (!pszName || !pszName[0]) return S_FALSE;  // no name: nothing opened
    delete[] m_pszName;
    size_t n = strlen(pszName);
    // The bus owns this copy, because later openings need the name when the caller's string may be
    // gone.
    m_pszName = new char[n + 1];
    memcpy(m_pszName, pszName, n + 1);
    // A device that is not present leaves the bus closed: the card is kept,
    // and every transfer fails. An open bus stays on its device; the new name
    // counts from the next opening.
    OpenAccess();
    return S_OK;
}

HRESULT CUsbBridgeBus::Enable(BYTE bOn) {
    CCriticalSectionLock lock(&m_csBus);
    if (bOn)
        OpenAccess();
    else
        CloseAccess();
    return S_OK;
}

HRESULT CUsbBridgeBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    // Read into a local first, so *pValue keeps its old content when the transfer fails.
    BYTE value = 0;
    if (!m_access.I2cReadSub(address, BYTE(subAddress), 1, &value)) return E_FAIL;
    *pValue = value;
    return S_OK;
}

HRESULT CUsbBridgeBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    return m_access.I2cWriteSub(address, BYTE(subAddress), 1, &value) ? S_OK : E_FAIL;
}

HRESULT CUsbBridgeBus::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    // The address word carries an 8-bit count.
    if (!pBuffer || count < 1 || count > 255) return E_INVALIDARG;
    // The reply is taken as four bytes per data byte with the value in the first: 3 bytes use a
    // 12-byte reply and offsets 0, 4 and 8. pBuffer[0] gives the device address and is then
    // overwritten with data.
    std::vector<BYTE> reply(4 * size_t(count), 0);
    if (!m_access.I2cRead(pBuffer[0], BYTE(count), reply.data())) return E_FAIL;
    for (int i = 0; i < count; ++i) pBuffer[i] = reply[4 * size_t(i)];
    return S_OK;
}

HRESULT CUsbBridgeBus::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    // count includes the address byte in pBuffer[0], so 256 leaves 255 data bytes, the most the
    // 8-bit count can hold.
    if (!pBuffer || count < 2 || count > 256) return E_INVALIDARG;
    return m_access.I2cWrite(pBuffer[0], BYTE(count - 1), pBuffer + 1) ? S_OK : E_FAIL;
}

HRESULT CUsbBridgeBus::GpioRead(DWORD* pValue) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    if (!pValue) return E_POINTER;
    // Just the low byte of *pValue is replaced below: 0x1200 with a reading of 0x5A becomes
    // 0x125A.
    BYTE value = 0;
    if (!m_access.GpioRead(&value)) return E_FAIL;
    *pValue = (*pValue & ~0xFFu) | value;
    return S_OK;
}

HRESULT CUsbBridgeBus::GpioWrite(DWORD value, DWORD mask) {
    CCriticalSectionLock lock(&m_csBus);
    if (!m_bOpen) return E_FAIL;
    BYTE low = BYTE(value);
    return m_access.GpioWrite(&low) ? S_OK : E_FAIL;
}
