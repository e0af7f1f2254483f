/*
 * Gives the DVB-C capture card its control interface and byte-wise EEPROM access. Init binds the
 * filter, takes the control interface from it and loads the chip library, whose exports the EEPROM
 * methods call through function pointers. Those pointers are valid only while the library stays
 * loaded, which decides the order of the destructor.
 */
#include "DvbcTsCaptureWrapper.h"

#include <new>

#include "AfxLibrary.h"
#include "KsPropertyBus.h"

KAV_CAPTURE_CARD_DEFINITION(CDvbcTsCaptureWrapper, CCaptureWrapper, ClearDvbcFields())

void CDvbcTsCaptureWrapper::ClearDvbcFields() {
    m_pDvbControl = NULL;
    m_hDm1105 = NULL;
    m_pfnReadEeprom = NULL;
    m_pfnWriteEeprom = NULL;
    m_pfnUnregIrKeyCallback = NULL;
}

CDvbcTsCaptureWrapper::~CDvbcTsCaptureWrapper() {
    // The callback is unregistered through the library's own code, so this comes before
    // FreeLibrary. The fields are cleared last, as the export pointers lead nowhere once the
    // library is gone.
    if (m_pfnUnregIrKeyCallback) m_pfnUnregIrKeyCallback();
    if (m_pDvbControl) m_pDvbControl->Release();
    ReleaseHardware();
    if (m_hDm1105) FreeLibrary(m_hDm1105);
    ClearDvbcFields();
}

void CDvbcTsCaptureWrapper::LoadLibraryExports() {
    // Loaded once even when Init runs again. A missing export leaves its pointer null, which the
    // callers test before use.
    if (m_hDm1105) return;
    m_hDm1105 = AfxLoadProgramLibrary(DM1105_LIBRARY);
    if (!m_hDm1105) return;
    m_pfnReadEeprom = reinterpret_cast<PFN_DM1105_EEPROM>(GetProcAddress(m_hDm1105, "ReadEEPROM"));
    m_pfnWriteEeprom = reinterpret_cast<PFN_DM1105_EEPROM>(GetProcAddress(m_hDm1105, "WriteEEPROM"));
    m_pfnUnregIrKeyCallback = reinterpret_cast<PFN_DM1105_UNREG>(GetProcAddress(m_hDm1105, "UnregIRkeyCallback"));
}

BOOL CDvbcTsCaptureWrapper::Init() {
    if (m_pDvbControl) m_pDvbControl->Release();
    m_pDvbControl = NULL;
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IDvbcControl, reinterpret_cast<void**>(&m_pDvbControl))) ||
        !m_pDvbControl) {
        m_pDvbControl = NULL;
        return FALSE;
    }
    // A library that does not load does not fail Init; the EEPROM methods then answer E_FAIL.
    LoadLibraryExports();
    return CCaptureWrapper::Init();
}

HRESULT CDvbcTsCaptureWrapper::OpenHardwareAccess() {
    m_nHardwareType = 16;
    // The old bus goes first, so opening again does not leak it; when the allocation fails, m_pBus
    // is left null.
    delete m_pBus;
    m_pBus = new (std::nothrow) CNullBus;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_pBus->Attach(m_pFilter, this);
    return S_OK;
}

// S_OK: go on; S_FALSE: nothing asked for (a count below 1).
HRESULT CDvbcTsCaptureWrapper::CheckRange(const void* pData, int nOffset, const int* pCount) {
    if (!pCount) return E_INVALIDARG;
    // The count is judged before the data pointer, so a count of 0 with null data is still no
    // error. Only the first address is limited: 127 with a count of 4 goes on to address 130.
    if (*pCount < 1) return S_FALSE;
    if (!pData || nOffset < 0 || nOffset > kHighestFirstAddress) return E_INVALIDARG;
    return S_OK;
}

HRESULT CDvbcTsCaptureWrapper::WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) {
    HRESULT hr = CheckRange(pData, nOffset, pCount);
    if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
    if (!m_pfnWriteEeprom) return E_FAIL;
    return TransferEepromBytes(pCount, dwDelayMs, [&](int i) {
        // Each byte goes through a local copy, as the caller's data is const. The address wraps at
        // 256: offset 100 with i = 156 writes address 0.
        BYTE value = pData[i];
        return m_pfnWriteEeprom(BYTE((nOffset + i) & 255), &value, 1) ? S_OK : E_FAIL;
    });
}

HRESULT CDvbcTsCaptureWrapper::ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) {
    HRESULT hr = CheckRange(pData, nOffset, pCount);
    if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
    if (!m_pfnReadEeprom) return E_FAIL;
    return TransferEepromBytes(pCount, 0, [&](int i) {
        // The caller's buffer is written only after the library reports success, so a failed byte
        // leaves its place as it was.
        BYTE value = 0;
        if (!m_pfnReadEeprom(BYTE((nOffset + i) & 255), &value, 1)) return E_FAIL;
        pData[i] = value;
        return S_OK;
    });
}
