/*
 * Brings up USB capture boxes and gives access to their EEPROM and tuner. The common Init holds
 * the remote-control mutex while it calls the box's own OpenHardwareAccess, locates the pins,
 * reads the tuner bytes and creates the tuner. Each box chooses its bus class and hardware type in
 * OpenHardwareAccess, and later calls go through the shared bus pointer. The Trident code casts
 * that pointer to its concrete bus class, so bus and wrapper must be kept matched.
 */
#include "UsbVendorBoxWrappers.h"

#include <string.h>

#include <new>

#include "NamedMutex.h"
#include "UsbVendorBus.h"

KAV_CAPTURE_CARD_DEFINITION(CTridVidCaptureWrapper, CUsbVendorBoxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CTridentUsbCaptureWrapper, CTridentBoxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CTridentQuilletCaptureWrapper, CTridentBoxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CDrabelCaptureWrapper, CDrabelBoxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CLisomarCaptureWrapper, CDrabelBoxCaptureWrapper, KAV_NOTHING)

// ---------------------------------------------------------------------------
// Common part

BOOL CUsbVendorBoxCaptureWrapper::Init() {
    ClearHardwareMembers();
    m_nTunerVendor = 'N';
    m_nTunerModel = 0;
    if (!CFilterWrapper::Init()) return FALSE;
    // Locked before the first access to the box. No path returns between here and Unlock, and an
    // early return added there must release the mutex.
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) return FALSE;
    // A box that cannot be opened is not there, unless its kind is kept with
    // a failed bus; the hardware type is not looked at (TridVid's is 0).
    BOOL bResult = FALSE;
    HRESULT hr = OpenHardwareAccess();
    // Another success code is not enough. For a kept box even a failed open continues, and
    // CreateTunerForModel alone then decides the result.
    if (hr == S_OK || KeptWithFailedBus()) {
        FindCaptureAndPreviewPins();
        ApplyEepromDefaults();
        bResult = CreateTunerForModel();
    }
    mutex.Unlock();
    return bResult;
}

void CUsbVendorBoxCaptureWrapper::ApplyEepromDefaults() {
    // Set again because the result of the read is ignored: after a failed read these values must
    // stand, not bytes from an earlier one.
    m_nTunerVendor = 'N';
    m_nTunerModel = 0;
    ReadTunerInfoFromEeprom(&m_nTunerVendor, &m_nTunerModel);
}

// A result of 0 may be a stored zero, a missing bus or a failed read; callers cannot tell these
// apart.
BYTE CUsbVendorBoxCaptureWrapper::ReadEepromByte7() {
    BYTE value = 0;
    if (!m_pBus || FAILED(m_pBus->ReadByte(m_byEepromAddress, 3, &value))) return 0;
    return value;
}

// Takes ownership of pBus and deletes the previous bus, so pBus must not be the bus already held.
// The bus stays in place when Attach fails, which lets a kept box go on with a non-null pointer.
HRESULT CUsbVendorBoxCaptureWrapper::AttachBoxBus(CBusAccess* pBus, int nType) {
    delete m_pBus;
    m_pBus = pBus;
    if (!pBus) return E_OUTOFMEMORY;
    m_nHardwareType = nType;
    return pBus->Attach(m_pFilter, this);
}

// ---------------------------------------------------------------------------
// TridVid

HRESULT CTridVidCaptureWrapper::OpenHardwareAccess() {
    delete m_pBus;
    m_pBus = new (std::nothrow) CUsbVendorBusA;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_nHardwareType = 0;
    if (m_pTvTuner) m_pTvTuner->Release();
    m_pTvTuner = NULL;
    // The tuner filter is searched for while the capture filter is in the graph, so the search
    // must stay between these two calls. A missing tuner does not fail the open; only the bus's
    // Attach result is returned.
    JoinGraphForSearch();
    FindTvTunerFilter();
    LeaveGraphAfterSearch();
    return m_pBus->Attach(m_pFilter, this);
}

void CTridVidCaptureWrapper::ApplyEepromDefaults() {
    CUsbVendorBoxCaptureWrapper::ApplyEepromDefaults();
    // 'N' is replaced whether it was read or is the default. A failed read ('N', 0) becomes 'A'
    // and 133, while 'G' with model 20 stays as read.
    if (m_nTunerVendor == 'N') m_nTunerVendor = 'A';
    if (m_nTunerModel == 0 || m_nTunerModel == 255) m_nTunerModel = kDefaultModel;
}

BOOL CTridVidCaptureWrapper::SetTunerMode(int nMode) {
    if (!m_pTvTuner) return FALSE;
    // Modes are bit flags, so the mask test below would also pass combinations such as TV with FM
    // radio (3). Comparing with single modes first rules those out, and 0 as well.
    if (nMode != AMTUNER_MODE_TV && nMode != AMTUNER_MODE_FM_RADIO && nMode != AMTUNER_MODE_AM_RADIO &&
        nMode != AMTUNER_MODE_DSS)
        return FALSE;
    long lModes = 0;
    if (FAILED(m_pTvTuner->GetAvailableModes(&lModes)) || !(lModes & nMode)) return FALSE;
    return SUCCEEDED(m_pTvTuner->put_Mode(AMTunerModeType(nMode)));
}

BOOL CTridVidCaptureWrapper::GpioStrobeWrite(DWORD value, DWORD mask, DWORD) {
    if (!m_pBus) return FALSE;
    return SUCCEEDED(m_pBus->GpioWrite(value, mask));
}

// ---------------------------------------------------------------------------
// Trident USB and Quillet

HRESULT CTridentUsbCaptureWrapper::OpenHardwareAccess() {
    return AttachBoxBus(new (std::nothrow) CUsbVendorBusB, 17);
}

HRESULT CTridentQuilletCaptureWrapper::OpenHardwareAccess() {
    return AttachBoxBus(new (std::nothrow) CUsbVendorBusB, 19);
}

HRESULT CTridentBoxCaptureWrapper::ReadTunerInfoFromEeprom(int* pVendor, int* pModel) {
    // The cast is unchecked. It holds because both derived classes attach a CUsbVendorBusB;
    // another subclass must do the same.
    CUsbVendorBusB* pBus = static_cast<CUsbVendorBusB*>(m_pBus);
    if (!pBus) return E_FAIL;
    BYTE value = 0;
    // The zero test is needed because strchr also finds the terminating null. A byte outside the
    // list, such as 255, becomes 'N'; a failed read leaves the caller's vendor unchanged.
    if (SUCCEEDED(pBus->ReadVendorRegister(m_byEepromAddress, m_byEepromVendorOffset, &value)))
        *pVendor = value && strchr("AEGLPTX", value) ? value : 'N';
    // Only the model read decides the result; a failed vendor read goes unreported.
    HRESULT hr = pBus->ReadVendorRegister(m_byEepromAddress, m_byEepromModelOffset, &value);
    if (FAILED(hr)) return hr;
    *pModel = value;
    return S_OK;
}

HRESULT CTridentBoxCaptureWrapper::ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) {
    // The range may not run past the end of the 256-byte page: offset 240 allows 16 bytes, and 17
    // are refused. Only the low 8 bits of the offset count.
    if (!pData || !pCount || *pCount < 1 || (nOffset & 255) + *pCount > 256) return E_INVALIDARG;
    CUsbVendorBusB* pBus = static_cast<CUsbVendorBusB*>(m_pBus);
    if (!pBus) return E_FAIL;
    // The callback handles one byte and returns its result. A failed read leaves that byte of
    // pData untouched.
    return TransferEepromBytes(pCount, 0, [&](int i) {
        BYTE value = 0;
        HRESULT hr = pBus->ReadVendorRegister(m_byEepromAddress, BYTE((nOffset + i) & 255), &value);
        if (SUCCEEDED(hr)) pData[i] = value;
        return hr;
    });
}

HRESULT CTridentBoxCaptureWrapper::WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) {
    if (!pData || !pCount || *pCount < 1 || (nOffset & 255) + *pCount > 256) return E_INVALIDARG;
    CUsbVendorBusB* pBus = static_cast<CUsbVendorBusB*>(m_pBus);
    if (!pBus) return E_FAIL;
    // Same transfer as reading, but with the caller's delay passed along instead of 0.
    return TransferEepromBytes(pCount, dwDelayMs, [&](int i) {
        return pBus->WriteVendorRegister(m_byEepromAddress, BYTE((nOffset + i) & 255), pData[i]);
    });
}

// ---------------------------------------------------------------------------
// Drabel and Lisomar

HRESULT CDrabelCaptureWrapper::OpenHardwareAccess() { return AttachBoxBus(new (std::nothrow) CUsbVendorBusC, 12); }

// Shares its bus class with Drabel and differs in the hardware type. A failure here does not end
// Init, because KeptWithFailedBus returns TRUE for this family.
HRESULT CLisomarCaptureWrapper::OpenHardwareAccess() { return AttachBoxBus(new (std::nothrow) CUsbVendorBusC, 14); }
