/*
 * Brings up a GO7007 capture device on top of an already bound capture filter and gives access to
 * its EEPROM, tuner and signal state. Init attaches the bus, then reads the device information and
 * encoder profiles and creates the tuner under a named mutex. The EEPROM methods all go through
 * that bus, so they fail until it exists. The Fennick constructors at the end run this sequence
 * and mark the wrapper unbound if any step fails.
 */
#include "Go7007CaptureWrapper.h"

#include <string.h>

#include <new>

#include "CaptureCardWrappers.h"
#include "CardClassDefinitions.h"
#include "DriverTunerCardWrappers.h"
#include "NamedMutex.h"

CGo7007CaptureWrapper::CGo7007CaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CCaptureWrapper(pOwner, pClsid) {
    // The base constructor has already bound the filter by now. The pointers must be NULL before a
    // derived constructor calls Init, which releases or reuses whatever they hold.
    ClearGo7007Fields();
}

CGo7007CaptureWrapper::CGo7007CaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                             const char* pszName, BOOL bExclude)
    : CCaptureWrapper(pOwner, pCategory, pszName, bExclude) {
    ClearGo7007Fields();
}

void CGo7007CaptureWrapper::ClearGo7007Fields() {
    m_pInfo = NULL;
    m_pDeviceInfo = NULL;
    m_pProfiles = NULL;
}

CGo7007CaptureWrapper::~CGo7007CaptureWrapper() {
    if (m_pInfo) m_pInfo->Release();
    m_pInfo = NULL;
    // The remote-key poller (which reads keys through this class) and the
    // tuner use the bus: they go first.
    ReleaseHardware();
    delete[] m_pDeviceInfo;
    m_pDeviceInfo = NULL;
    delete m_pProfiles;
    m_pProfiles = NULL;
}

void CGo7007CaptureWrapper::Configure() { m_strCompanionName = KAV_GO7007_COMPANION_NAME; }

BOOL CGo7007CaptureWrapper::CreateGo7007Bus() {
    m_pBus = NULL;
    m_nHardwareType = 18;
    CGo7007Bus* pBus = new (std::nothrow) CGo7007Bus;
    if (!pBus) return FALSE;
    // The bus is stored in m_pBus only after it is attached, so other methods never see one
    // without an interface. On failure it is deleted here and m_pBus stays NULL.
    if (FAILED(pBus->Attach(m_pFilter, this))) {
        delete pBus;
        return FALSE;
    }
    m_pBus = pBus;
    return TRUE;
}

BOOL CGo7007CaptureWrapper::ReadDeviceAndProfiles() {
    // Init may run again, so the earlier interface is released first, while the two buffers below
    // are reused if they exist.
    if (m_pInfo) m_pInfo->Release();
    m_pInfo = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IGo7007Info, reinterpret_cast<void**>(&m_pInfo))) || !m_pInfo) {
        m_pInfo = NULL;
        return FALSE;
    }
    if (!m_pDeviceInfo) m_pDeviceInfo = new (std::nothrow) BYTE[KAV_GO7007_INFO_SIZE];
    if (!m_pProfiles) m_pProfiles = new (std::nothrow) VideoProfileTables;
    if (!m_pDeviceInfo || !m_pProfiles) return FALSE;
    // Cleared on each run so that nothing from an earlier read remains if the device or the
    // profile reader fills in only part.
    memset(m_pDeviceInfo, 0, KAV_GO7007_INFO_SIZE);
    memset(m_pProfiles, 0, sizeof(VideoProfileTables));
    if (FAILED(m_pInfo->GetDeviceInfo(m_pDeviceInfo))) return FALSE;
    // The profiles are chosen with the device information just read, so that block has to come
    // first. Failing to load them makes Init fail as well.
    return LoadVideoProfiles(m_pDeviceInfo, m_pProfiles);
}

BOOL CGo7007CaptureWrapper::Init() {
    ClearHardwareMembers();
    // Starting values, set before any step that can fail; the two offsets tell
    // ReadTunerInfoFromEeprom where to look.
    m_nTunerVendor = 'N';
    m_nTunerModel = 0;
    m_byEepromVendorOffset = kVendorOffset;
    m_byEepromModelOffset = kModelOffset;
    if (!CFilterWrapper::Init()) return FALSE;
    if (!CreateGo7007Bus()) return FALSE;
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) {
        g_pfnCardMessageBox(NULL, "Initfilter lock failed", NULL, MB_OK);
        mutex.Close();
        return FALSE;
    }
    // From here on failures are carried in bResult instead of returning early, so that the mutex
    // is always unlocked and closed.
    BOOL bResult = ReadDeviceAndProfiles();
    if (bResult) {
        ApplyEepromDefaults();
        bResult = CreateTunerForModel();
    }
    mutex.Unlock();
    mutex.Close();
    return bResult;
}

BOOL CGo7007CaptureWrapper::SetTvFrequency(float fKHz) {
    if (!m_pTuner) return FALSE;
    // The standard goes before the frequency, and its result does not stop the tuning.
    if (m_pTuner->m_bReapplyStandard) m_pTuner->SetVideoStandard(m_pTuner->m_nVideoStandard);
    return m_pTuner->SetTvFrequency(fKHz);
}

BOOL CGo7007CaptureWrapper::ReadRemoteKey(BYTE* pKey) {
    return ReadControllerKey(m_pBus, pKey);
}

HRESULT CGo7007CaptureWrapper::ReadTunerInfoFromEeprom(int* pVendor, int* pModel) {
    CGo7007Bus* pBus = Go7007Bus();
    if (!pBus || !pVendor || !pModel) return E_POINTER;
    // strchr also finds the terminating zero, so a zero byte has to be excluded separately. A
    // stored 'P' gives 'P', while 0 or 0xFF gives 'L'. If this read fails, *pVendor keeps the
    // caller's value and the method still goes on to the model.
    BYTE value = 0;
    if (SUCCEEDED(pBus->ReadByteEx(kEepromAddress, 8, m_byEepromVendorOffset, &value, GO7007_I2C_FLAGS)))
        *pVendor = strchr("AEGPTX", value) && value ? value : 'L';
    Sleep(kEepromByteDelayMs);
    value = 0;
    HRESULT hr = pBus->ReadByteEx(kEepromAddress, 8, m_byEepromModelOffset, &value, GO7007_I2C_FLAGS);
    // Only the model read decides the result. The default model 72 is stored both when the read
    // fails and when the byte is 0, so *pModel is set either way.
    if (FAILED(hr)) {
        *pModel = kDefaultModel;
        return hr;
    }
    *pModel = value ? int(value) : int(kDefaultModel);
    return S_OK;
}

BOOL CGo7007CaptureWrapper::CreateTunerForModel() {
    m_pTuner = CreateTuner(m_nTunerModel);
    if (!m_pTuner) {
        // When no tuner can be made for the model found, the default model is tried with vendor
        // 'L'; only if that fails too is there no tuner.
        m_pTuner = CreateTuner(kDefaultModel);
        m_nTunerVendor = 'L';
    }
    return m_pTuner != NULL;
}

HRESULT CGo7007CaptureWrapper::ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) {
    // Only the low 8 bits of the offset count, and the range may not run past the end of the 256
    // bytes: offset 250 with 6 bytes adds up to 256 and passes, with 7 bytes it is refused instead
    // of wrapping to address 0.
    if (!pData || !pCount || *pCount < 1 || (nOffset & 255) + *pCount > 256) return E_INVALIDARG;
    CGo7007Bus* pBus = Go7007Bus();
    if (!pBus) return E_FAIL;
    return TransferEepromBytes(pCount, kEepromByteDelayMs, [&](int i) {
        BYTE value = 0;
        HRESULT hr = pBus->ReadByteEx(kEepromAddress, 8, (nOffset + i) & 255, &value, GO7007_I2C_FLAGS);
        // A byte that could not be read leaves its place in the caller's buffer unchanged.
        if (SUCCEEDED(hr)) pData[i] = value;
        return hr;
    });
}

HRESULT CGo7007CaptureWrapper::WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) {
    if (!pData || !pCount || *pCount < 1 || (nOffset & 255) + *pCount > 256) return E_INVALIDARG;
    CGo7007Bus* pBus = Go7007Bus();
    if (!pBus) return E_FAIL;
    return TransferEepromBytes(pCount, dwDelayMs, [&](int i) {
        return pBus->WriteByteEx(kEepromAddress, 8, (nOffset + i) & 255, pData[i], GO7007_I2C_FLAGS);
    });
}

HRESULT CGo7007CaptureWrapper::WriteDeviceBlock(BYTE* pData, int nCount) {
    if (!pData) return E_INVALIDARG;
    if (nCount < 2 || nCount > 256) return E_FAIL;
    // nCount is this method's own copy, so the caller does not learn how many bytes were written
    // before a failure. A block of more than 17 bytes also overwrites offsets 16 and 17, where
    // Init places the tuner model and vendor.
    return WriteEepromBytes(pData, 0, &nCount, kEepromByteDelayMs);
}

HRESULT CGo7007CaptureWrapper::IsSignalLocked(long* pLocked) {
    if (!m_pFilter) return E_FAIL;
    IAMAnalogVideoDecoder* pDecoder = NULL;
    HRESULT hr = m_pFilter->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder));
    // A success code without an interface is turned into E_FAIL, so the caller cannot take it for
    // a valid answer.
    if (FAILED(hr) || !pDecoder) return FAILED(hr) ? hr : E_FAIL;
    long locked = 0;
    hr = pDecoder->get_HorizontalLocked(&locked);
    // *pLocked is written only on success, and a null pLocked is accepted.
    if (SUCCEEDED(hr) && pLocked) *pLocked = locked;
    pDecoder->Release();
    return hr;
}

// ---------------------------------------------------------------------------

CFennickAvCaptureWrapper::CFennickAvCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CGo7007CaptureWrapper(pOwner, pClsid) {
    CFennickAvCaptureWrapper::Configure();
    // A failed Init only clears m_bBound; the filter stays referenced in m_pFilter until the
    // wrapper is destroyed. Callers therefore need m_bBound, not the pointer, to know whether the
    // device is usable.
    if (!CFennickAvCaptureWrapper::Init()) m_bBound = FALSE;
}

CFennickAvCaptureWrapper::CFennickAvCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                   const char* pszName, BOOL bExclude)
    : CGo7007CaptureWrapper(pOwner, pCategory, pszName, bExclude) {
    CFennickAvCaptureWrapper::Configure();
    if (!CFennickAvCaptureWrapper::Init()) m_bBound = FALSE;
}

CFennickAvCaptureWrapper::~CFennickAvCaptureWrapper() {}

CFennickCrossBarWrapper::CFennickCrossBarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CRoutableCrossbarWrapper(pOwner, pClsid) {
    if (!CFennickCrossBarWrapper::Init()) m_bBound = FALSE;
}

CFennickCrossBarWrapper::CFennickCrossBarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                 const char* pszName, BOOL bExclude)
    : CRoutableCrossbarWrapper(pOwner, pCategory, pszName, bExclude) {
    if (!CFennickCrossBarWrapper::Init()) m_bBound = FALSE;
}
