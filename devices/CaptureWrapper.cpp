/*
 * Runs a capture card: binds its filter, opens a bus to the chip behind it, and reaches tuner,
 * EEPROM and GPIO lines over that bus. Init clears old state, binds the filter and, under a named
 * mutex, opens the bus, finds the pins, reads the tuner model and creates the tuner. Nearly all
 * later calls depend on m_pBus, m_pTuner or m_pFilter and fail when theirs is missing. Two worker
 * threads may run beside this, so teardown goes threads, tuner, bus. Video standard, signal lock
 * and picture settings bypass the bus and use the filter's own interfaces.
 */
#include "CaptureWrapper.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

#include "DeviceIoBus.h"
#include "contracts/CardBusDriver.h"
#include "contracts/KsI2cBitDriver.h"
#include "FilterGraphWrapper.h"
#include "KsPropertyBus.h"
#include "NamedMutex.h"
#include "TunerFactory.h"

// Returns the vendor letter of the range that holds the model: 4 gives 'T', 133 gives 'A', while 6
// and 200 lie in no range and give 'N'. The ranges do not overlap, so their order is free.
int TunerVendorOfModel(int nModel) {
    static const struct {
        int first, last;
        char letter;
    } c_ranges[] = {
        {1, 5, 'T'},      {7, 11, 'T'},     {14, 15, 'T'},  {17, 17, 'T'},  {12, 13, 'G'},    {32, 35, 'X'},
        {52, 71, 'A'},    {130, 134, 'A'},  {138, 138, 'A'}, {72, 75, 'L'}, {90, 91, 'E'},    {136, 137, 'E'},
        {92, 98, 'P'},    {100, 100, 'O'},  {110, 110, 'C'}, {135, 135, 'D'},
    };
    for (const auto& range : c_ranges)
        if (nModel >= range.first && nModel <= range.last) return range.letter;
    return 'N';
}

// ---------------------------------------------------------------------------
// Construction and lifetime

CCaptureWrapper::CCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CFilterWrapper(pOwner, pClsid) {
    SetCaptureDefaults();
}

CCaptureWrapper::CCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                 BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude) {
    SetCaptureDefaults();
}

// Runs in the constructors, before a derived class calls Configure, so that Configure can override
// values such as m_nRemotePeriod. Handles and pointers are set to NULL because ReleaseHardware
// deletes whatever they hold.
void CCaptureWrapper::SetCaptureDefaults() {
    m_pRemoteKeyThread = NULL;
    m_pBus = NULL;
    m_pTuner = NULL;
    m_nHardwareType = 0;
    m_nTunerVendor = 'N';
    m_nTunerModel = 0;
    m_pCapturePin = NULL;
    m_pPreviewPin = NULL;
    m_pCompanionFilter = NULL;
    m_byEepromVendorOffset = 0x20;
    m_byEepromModelOffset = 0x21;
    m_byEepromAddress = 0xA0;
    m_nRemotePeriod = 100;
    m_pEventCallback = NULL;
    m_pEventThread = NULL;
    m_hEvent = NULL;
    m_hNotifyWnd = NULL;
}

CCaptureWrapper::~CCaptureWrapper() {
    CCaptureWrapper::ReleaseHardware();
    // Closed only after ReleaseHardware has deleted the event thread.
    if (m_hEvent) {
        CloseHandle(m_hEvent);
        m_hEvent = NULL;
    }
    if (m_pCompanionFilter) {
        m_pCompanionFilter->Release();
        m_pCompanionFilter = NULL;
    }
}

// Returns the object to its state before Init but keeps the configuration: EEPROM offsets, remote
// period, companion filter and notify window survive, so a new tuner can be given the same window.
void CCaptureWrapper::ClearHardwareMembers() {
    CCaptureWrapper::ReleaseHardware();
    // The pin wrappers are only forgotten here, not deleted.
    m_pCapturePin = NULL;
    m_pPreviewPin = NULL;
    m_pEventCallback = NULL;
    if (m_hEvent) {
        CloseHandle(m_hEvent);
        m_hEvent = NULL;
    }
    m_nTunerVendor = 'N';
    m_nTunerModel = 0;
}

BOOL CCaptureWrapper::Init() {
    // Must come before the filter is bound again, as the old bus was attached to the old filter.
    ClearHardwareMembers();
    if (!CFilterWrapper::Init()) return FALSE;
    // The mutex is named, so it also keeps out other holders of that name while the hardware is
    // set up.
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) return FALSE;
    BOOL bResult = OpenAndSetUpHardware();
    mutex.Unlock();
    return bResult;
}

// The order matters: the EEPROM is read over the bus, and the tuner is created from the model
// found there. Missing pins do not fail the setup, but a missing tuner does.
BOOL CCaptureWrapper::OpenAndSetUpHardware() {
    // Any result other than S_OK counts as failure, even another success code.
    if (OpenHardwareAccess() != S_OK || m_nHardwareType == 0) return FALSE;
    FindCaptureAndPreviewPins();
    ApplyEepromDefaults();
    return CreateTunerForModel();
}

// Asks the filter's property sets which kind of bus the driver offers. The I2C bit command set
// gives type 1 with CKsIoctlBus and the card bus set gives type 2 with CKsPropertyBusC; if both
// are supported, type 1 wins.
HRESULT CCaptureWrapper::OpenHardwareAccess() {
    if (m_pBus) {
        delete m_pBus;
        m_pBus = NULL;
    }
    m_nHardwareType = 0;
    if (!m_pFilter) return E_POINTER;
    IKsPropertySet* pProps = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps))) || !pProps)
        return E_FAIL;
    int nType = 0;
    DWORD dwSupport = 0;
    if (SUCCEEDED(pProps->QuerySupported(KSPROPSETID_I2cBitCommand, 4, &dwSupport)) && dwSupport) {
        nType = 1;
    } else {
        dwSupport = 0;
        if (SUCCEEDED(pProps->QuerySupported(KSPROPSETID_CardBus, 0, &dwSupport)) && dwSupport) nType = 2;
    }
    pProps->Release();
    if (nType == 0) return E_FAIL;
    CBusAccess* pBus = nType == 1 ? static_cast<CBusAccess*>(new (std::nothrow) CKsIoctlBus)
                                  : static_cast<CBusAccess*>(new (std::nothrow) CKsPropertyBusC);
    if (!pBus) return E_OUTOFMEMORY;
    HRESULT hr = pBus->Attach(m_pFilter, this);
    // A bus that cannot attach is deleted here and never reaches m_pBus.
    if (FAILED(hr)) {
        delete pBus;
        return hr;
    }
    m_pBus = pBus;
    m_nHardwareType = nType;
    // When enabling fails the bus stays in m_pBus; ReleaseHardware deletes it at the next Init or
    // in the destructor.
    if (m_pBus->Enable(1) != 0) return E_FAIL;
    if (nType == 1) m_pBus->SetControl(1);
    return S_OK;
}

// Deleting the thread object is how a worker is ended here. The pointers are cleared, so the call
// may be repeated.
void CCaptureWrapper::StopWorkerThreads() {
    delete m_pEventThread;
    m_pEventThread = NULL;
    delete m_pRemoteKeyThread;
    m_pRemoteKeyThread = NULL;
}

// Goes in reverse order of creation: threads first, then the tuner, and the bus last.
void CCaptureWrapper::ReleaseHardware() {
    StopWorkerThreads();
    delete m_pTuner;
    m_pTuner = NULL;
    delete m_pBus;
    m_pBus = NULL;
    m_nHardwareType = 0;
}

// ---------------------------------------------------------------------------
// Pins

CPinWrapper* CCaptureWrapper::FindPinByName(const char* pszName) {
    // "Capture" and "Preview" are aliases for the pins found by category, whatever the driver
    // calls them. If that pin was not found, the name is looked up among the filter's own pins.
    if (pszName && strcmp(pszName, "Capture") == 0 && m_pCapturePin) return m_pCapturePin;
    if (pszName && strcmp(pszName, "Preview") == 0 && m_pPreviewPin) return m_pPreviewPin;
    return CFilterWrapper::FindPinByName(pszName);
}

// Leaves a pointer NULL when the filter has no video pin of that category, which is not treated as
// an error.
void CCaptureWrapper::FindCaptureAndPreviewPins() {
    m_pCapturePin = NULL;
    m_pPreviewPin = NULL;
    ICaptureGraphBuilder2* pBuilder = m_pOwnerGraph ? m_pOwnerGraph->GetBuilder() : NULL;
    if (!m_pFilter || !pBuilder) return;
    const GUID* apCategories[2] = {&PIN_CATEGORY_CAPTURE, &PIN_CATEGORY_PREVIEW};
    CPinWrapper** appPins[2] = {&m_pCapturePin, &m_pPreviewPin};
    for (int i = 0; i < 2; ++i) {
        IPin* pPin = NULL;
        if (SUCCEEDED(pBuilder->FindInterface(apCategories[i], &MEDIATYPE_Video, m_pFilter, IID_IPin,
                                              reinterpret_cast<void**>(&pPin))) &&
            pPin) {
            *appPins[i] = FindPinByIPin(pPin);
            // FindInterface handed over a reference; the wrapper is stored instead, so this one is
            // given back.
            pPin->Release();
        }
    }
}

// ---------------------------------------------------------------------------
// Video decoder and proc amp

HRESULT GetDecoderStandards(IBaseFilter* pFilter, long* pCurrent, long* pAvailable) {
    // Either output may be NULL and is then not queried. The current standard is read only if the
    // query before it succeeded.
    if (!pFilter) return E_FAIL;
    IAMAnalogVideoDecoder* pDecoder = NULL;
    HRESULT hr = pFilter->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder));
    if (FAILED(hr)) return hr;
    if (pAvailable) hr = pDecoder->get_AvailableTVFormats(pAvailable);
    if (SUCCEEDED(hr) && pCurrent) hr = pDecoder->get_TVFormat(pCurrent);
    pDecoder->Release();
    return hr;
}

HRESULT SetDecoderStandard(IBaseFilter* pFilter, long standard) {
    if (!pFilter) return E_FAIL;
    IAMAnalogVideoDecoder* pDecoder = NULL;
    HRESULT hr = pFilter->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder));
    if (FAILED(hr)) return hr;
    hr = pDecoder->put_TVFormat(standard);
    pDecoder->Release();
    return hr;
}

HRESULT CCaptureWrapper::GetVideoStandards(long* pCurrent, long* pAvailable) {
    return GetDecoderStandards(m_pFilter, pCurrent, pAvailable);
}

HRESULT CCaptureWrapper::SetVideoStandard(long standard) { return SetDecoderStandard(m_pFilter, standard); }

HRESULT CCaptureWrapper::IsSignalLocked(long* pLocked) {
    if (!m_pFilter) return E_FAIL;
    IAMAnalogVideoDecoder* pDecoder = NULL;
    HRESULT hr = m_pFilter->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder));
    if (FAILED(hr)) return hr;
    long locked = 0;
    hr = pDecoder->get_HorizontalLocked(&locked);
    // *pLocked is written only on success, so a caller that ignores the result needs its own
    // initial value.
    if (SUCCEEDED(hr) && pLocked) *pLocked = locked;
    pDecoder->Release();
    return hr;
}

HRESULT CCaptureWrapper::IsSignalLocked(DWORD* pLocked) {
    long locked = 0;
    HRESULT hr = IsSignalLocked(&locked);
    if (SUCCEEDED(hr) && pLocked) *pLocked = DWORD(locked);
    return hr;
}

HRESULT CCaptureWrapper::SetVideoProcAmp(long property, long value) {
    if (!m_pFilter) return E_FAIL;
    IAMVideoProcAmp* pProcAmp = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&pProcAmp))) || !pProcAmp)
        return E_FAIL;
    // The manual flag takes the property out of automatic control, so that the value set here
    // holds.
    HRESULT hr = pProcAmp->Set(property, value, VideoProcAmp_Flags_Manual);
    pProcAmp->Release();
    return hr;
}

HRESULT CCaptureWrapper::GetVideoProcAmp(long property, VIDEOPROPERTYRANGE* pRange) {
    if (!m_pFilter) return E_FAIL;
    if (!pRange) return E_INVALIDARG;
    IAMVideoProcAmp* pProcAmp = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&pProcAmp))) || !pProcAmp)
        return E_FAIL;
    HRESULT hr = pProcAmp->GetRange(property, &pRange->lMinimum, &pRange->lMaximum, &pRange->lStep,
                                    &pRange->lDefault, &pRange->lCapsFlags);
    // The current value is read only once the range is known. The flags from Get are dropped;
    // lCapsFlags keeps the capabilities reported by GetRange.
    if (hr == S_OK) {
        long flags = 0;
        hr = pProcAmp->Get(property, &pRange->lValue, &flags);
    }
    pProcAmp->Release();
    return hr;
}

// ---------------------------------------------------------------------------
// Tuner

BOOL CCaptureWrapper::SetFmFrequency(float fKHz) { return m_pTuner ? m_pTuner->SetFmFrequency(fKHz) : FALSE; }

// No mode can be chosen at this level, so the call just reports failure.
BOOL CCaptureWrapper::SetTunerMode(int nMode) { return FALSE; }

// A frequency the tuner refuses stays refused when the tuner's standard is
// set again after it.
BOOL CCaptureWrapper::SetTvFrequency(float fKHz) {
    if (!m_pTuner) return FALSE;
    BOOL bResult = m_pTuner->SetTvFrequency(fKHz);
    if (m_pTuner->m_bReapplyStandard && !m_pTuner->SetVideoStandard(m_pTuner->m_nVideoStandard)) bResult = FALSE;
    return bResult;
}

void CCaptureWrapper::SetTunerStandard(long standard) {
    if (!m_pTuner) return;
    // Stored before the tuner is asked and whatever it answers, because SetTvFrequency sets this
    // standard again after a channel change.
    m_pTuner->m_nVideoStandard = standard;
    m_pTuner->SetVideoStandard(standard);
}

// The list belongs to the tuner: the pointer goes stale when SetTunerModel, Init or the destructor
// deletes that tuner.
const std::vector<long>* CCaptureWrapper::GetTunerStandardList() {
    return m_pTuner ? &m_pTuner->m_vecStandards : NULL;
}

void CCaptureWrapper::GetTunerModelName(std::string* pName) {
    if (pName) *pName = TunerModelName(m_nTunerModel);
}

// The TV tuner interface lives on the companion filter, not on the capture filter. The caller
// releases it.
HRESULT CCaptureWrapper::GetTvTunerInterface(IAMTVTuner** ppTuner) {
    if (!ppTuner || !m_pCompanionFilter) return E_POINTER;
    return m_pCompanionFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(ppTuner));
}

// The leading :: selects the free factory function; without it the method would call itself.
CTunerBase* CCaptureWrapper::CreateTuner(int nModel) { return ::CreateTuner(this, nModel); }

BOOL CCaptureWrapper::CreateTunerForModel() {
    delete m_pTuner;
    m_pTuner = CreateTuner(m_nTunerModel);
    // Model 4 stands in for a model the factory does not make, and the vendor follows it, since 4
    // lies in the 'T' ranges of TunerVendorOfModel.
    if (!m_pTuner) {
        m_pTuner = CreateTuner(4);
        m_nTunerVendor = 'T';
    }
    // A window set before this tuner existed is passed on now.
    if (m_pTuner && m_hNotifyWnd) m_pTuner->SetNotifyWindow(m_hNotifyWnd);
    return m_pTuner != NULL;
}

BOOL CCaptureWrapper::SetTunerModel(int nModel) {
    // The new tuner is made before the old one is touched, so a refused model leaves the present
    // tuner working.
    CTunerBase* pTuner = CreateTuner(nModel);
    if (!pTuner) return FALSE;
    m_nTunerVendor = TunerVendorOfModel(nModel);
    if (m_pTuner) {
        // The window is taken over from the old tuner before that is deleted.
        pTuner->SetNotifyWindow(m_pTuner->GetNotifyWindow());
        delete m_pTuner;
    }
    m_pTuner = pTuner;
    m_nTunerModel = nModel;
    return TRUE;
}

void CCaptureWrapper::ApplyEepromDefaults() {
    // The result is not needed: after a failed read the 'N' and 0 from ClearHardwareMembers are
    // still there, and the lines below turn them into 'T' and 4.
    ReadTunerInfoFromEeprom(&m_nTunerVendor, &m_nTunerModel);
    if (m_nTunerVendor == 'N') m_nTunerVendor = 'T';
    if (m_nTunerModel == 0 || m_nTunerModel == 255) m_nTunerModel = 4;
}

// Vendor and model are read separately. A failed vendor read leaves *pVendor as it was, and only
// the model read decides the result.
HRESULT CCaptureWrapper::ReadTunerInfoFromEeprom(int* pVendor, int* pModel) {
    if (!pVendor || !pModel) return E_POINTER;
    if (!m_pBus) return E_FAIL;
    BYTE value = 0;
    // strchr also finds the terminating zero of the list, hence the extra test that keeps a 0 byte
    // from passing as a vendor letter.
    if (SUCCEEDED(m_pBus->ReadByte(m_byEepromAddress, m_byEepromVendorOffset, &value)))
        *pVendor = strchr("AEGLPTX", value) && value ? value : 'N';
    value = 0;
    HRESULT hr = m_pBus->ReadByte(m_byEepromAddress, m_byEepromModelOffset, &value);
    if (FAILED(hr)) return hr;
    *pModel = value;
    return S_OK;
}

BOOL CCaptureWrapper::ProbeTuner(CTunerBase* pTuner) {
    return pTuner ? ProbeI2cAddress(pTuner->m_byReadAddr) : FALSE;
}

// An address counts as present when a one-byte read from it returns exactly S_OK. The address goes
// in as the first byte of the buffer.
BOOL CCaptureWrapper::ProbeI2cAddress(BYTE address) {
    if (!m_pBus) return FALSE;
    BYTE buffer[2] = {address, 0};
    return m_pBus->ReadBytes(buffer, 1) == S_OK;
}

// Tries all 256 byte values, so read and write addresses show up separately and in ascending
// order. Hits are appended without clearing the list, and entries already in it count towards the
// result.
BOOL CCaptureWrapper::ScanI2cBus(std::vector<BYTE>* pAddresses) {
    if (!pAddresses) return FALSE;
    for (int address = 0; address < 256; ++address)
        if (ProbeI2cAddress(BYTE(address))) pAddresses->push_back(BYTE(address));
    return !pAddresses->empty();
}

// Derives the tuner's address pair from what answers on the bus. Both addresses are stored even
// when nothing answers; they are then 0xC1 and 0xC0, and the result is FALSE.
BOOL CCaptureWrapper::ProbeTunerAddress(CTunerBase* pTuner) {
    if (!pTuner) return FALSE;
    std::vector<BYTE> found;
    ScanI2cBus(&found);
    // The EEPROM answers the scan too, so its pair is removed: for 0xA0 that is 0xA0 and 0xA1.
    BYTE eeprom = m_byEepromAddress;
    found.erase(std::remove_if(found.begin(), found.end(),
                               [eeprom](BYTE a) { return a == eeprom || a == BYTE(eeprom | 1); }),
                found.end());
    BYTE read = 0xC1, write = 0xC0;
    BOOL bResult = TRUE;
    if (found.empty()) {
        bResult = FALSE;
    } else if (found.size() == 1) {
        read = found[0];
        write = BYTE(found[0] & 0xFC);
    } else if (found.size() == 2) {
        // An I2C read address has bit 0 set, so the higher of a pair is the read address: 0xC0 and
        // 0xC1 give read 0xC1, write 0xC0.
        read = std::max(found[0], found[1]);
        write = std::min(found[0], found[1]);
    } else {
        // With three or more answers, the first row whose read address was found wins, so the row
        // order is a priority: 0xC1 is taken before 0xC3.
        static const BYTE c_pairs[4][2] = {{0xC1, 0xC0}, {0xC3, 0xC2}, {0xC7, 0xC6}, {0x87, 0xC0}};
        BOOL bPaired = FALSE;
        for (const auto& pair : c_pairs)
            if (std::find(found.begin(), found.end(), pair[0]) != found.end()) {
                read = pair[0];
                write = pair[1];
                bPaired = TRUE;
                break;
            }
        if (!bPaired) {
            read = std::max(found[0], found[1]);
            write = BYTE(read & 0xFC);
        }
    }
    pTuner->m_byReadAddr = read;
    pTuner->m_byWriteAddr = write;
    return bResult;
}

// ---------------------------------------------------------------------------
// Raw device access

HRESULT CCaptureWrapper::WriteDeviceBlock(BYTE* pData, int nCount) {
    if (!pData) return E_INVALIDARG;
    if (nCount < 2 || nCount > 256 || !m_pBus) return E_FAIL;
    return m_pBus->WriteBytes(pData, nCount);
}

// The offset is reduced to its low byte, and the range must end within 256 bytes: offset 250
// allows 6 bytes (250 + 6 = 256), while 7 are refused. A count below 1 is refused too.
static BOOL EepromRangeValid(const void* pData, int nOffset, const int* pCount) {
    return pData && pCount && *pCount >= 1 && (nOffset & 255) + *pCount <= 256;
}

// A failed byte does not stop the rest. *pCount comes back as the number of bytes written and the
// result is the first failure, so 8 bytes with one refused give a count of 7 and an error.
HRESULT CCaptureWrapper::WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) {
    if (!EepromRangeValid(pData, nOffset, pCount)) return E_INVALIDARG;
    if (!m_pBus) return E_FAIL;
    HRESULT hrFirstFailure = S_OK;
    int nWritten = 0;
    for (int i = 0; i < *pCount; ++i) {
        HRESULT hr = m_pBus->WriteByte(m_byEepromAddress, (nOffset + i) & 255, pData[i]);
        if (SUCCEEDED(hr))
            ++nWritten;
        else if (hrFirstFailure == S_OK)
            hrFirstFailure = hr;
        // EEPROMs need time to finish a write before they accept the next; the pause follows
        // failed bytes as well.
        if (dwDelayMs) Sleep(dwDelayMs);
    }
    *pCount = nWritten;
    return hrFirstFailure;
}

// Works like WriteEepromBytes: it reads on after a failure and returns the count and the first
// error. The places of failed bytes in pData keep their old content, and the count does not tell
// which ones they are.
HRESULT CCaptureWrapper::ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) {
    if (!EepromRangeValid(pData, nOffset, pCount)) return E_INVALIDARG;
    if (!m_pBus) return E_FAIL;
    HRESULT hrFirstFailure = S_OK;
    int nRead = 0;
    for (int i = 0; i < *pCount; ++i) {
        BYTE value = 0;
        HRESULT hr = m_pBus->ReadByte(m_byEepromAddress, (nOffset + i) & 255, &value);
        if (SUCCEEDED(hr)) {
            pData[i] = value;
            ++nRead;
        } else if (hrFirstFailure == S_OK) {
            hrFirstFailure = hr;
        }
    }
    *pCount = nRead;
    return hrFirstFailure;
}

BYTE CCaptureWrapper::ReadEepromByte7() {
    BYTE value = 0;
    // A failed read also gives 0, so callers cannot tell it from a stored 0.
    if (!m_pBus || FAILED(m_pBus->ReadByte(m_byEepromAddress, 7, &value))) return 0;
    return value;
}

BOOL CCaptureWrapper::ReadDeviceDigits(char* pszText, DWORD* pCount) { return FALSE; }

BOOL CCaptureWrapper::GetDriverVersion(DWORD* pVersion) {
    if (!pVersion || !m_pFilter) return FALSE;
    IKsPropertySet* pProps = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps))) || !pProps)
        return FALSE;
    BOOL bResult = FALSE;
    DWORD dwSupport = 0;
    // Only drivers with the card bus property set report a version; for others the result is FALSE
    // and *pVersion is untouched.
    if (SUCCEEDED(pProps->QuerySupported(KSPROPSETID_CardBus, 0, &dwSupport)) && dwSupport) {
        // The driver takes one block as instance and data.
        BYTE block[48] = {};
        DWORD cbReturned = 0;
        // The first 24 bytes serve as instance data, and the version follows them as two
        // little-endian words, the low one first. Bytes 02 00 01 00 from offset 24 give
        // 0x00010002.
        if (SUCCEEDED(pProps->Get(KSPROPSETID_CardBus, 0, block, 24, block, 48, &cbReturned))) {
            *pVersion = DWORD(block[26] | block[27] << 8) << 16 | DWORD(block[24] | block[25] << 8);
            bResult = TRUE;
        }
    }
    pProps->Release();
    return bResult;
}

// ---------------------------------------------------------------------------
// GPIO: remote key, audio lines, strobe

BOOL KeyOfGpioLines(DWORD value, BYTE* pKey) {
    // Bit 8 set means there is no key. Otherwise the low eight lines are inverted and their halves
    // swapped: 0x0E5 becomes 0x1A and then key 0xA1.
    DWORD k = value & 0x1FF;
    if (k & 0x100) return FALSE;
    BYTE inverted = BYTE(~k & 0xFF);
    *pKey = BYTE((inverted << 4) | (inverted >> 4));
    return TRUE;
}

// FALSE stands for both no key and a failed read, and *pKey is unchanged in either case.
BOOL CCaptureWrapper::ReadRemoteKey(BYTE* pKey) {
    DWORD value = 0;
    if (!m_pBus || !pKey || FAILED(m_pBus->GpioRead(&value))) return FALSE;
    return KeyOfGpioLines(value, pKey);
}

HRESULT CCaptureWrapper::SwitchAudioGpio(int nInput, BOOL bEnable, DWORD dwMask) {
    if (!m_pBus) return E_FAIL;
    // Blocks the calling thread for 300 ms before the pins are even read.
    Sleep(300);
    // A refused read leaves the value at 0; the lines are written all the same.
    DWORD value = 0;
    m_pBus->GpioRead(&value);
    if (!bEnable) {
        value |= 0x3000;
    } else {
        static const DWORD c_lines[3] = {0x0000, 0x1000, 0x2000};
        if (nInput >= 0 && nInput <= 2) value = (value & ~0x3000u) | c_lines[nInput];
    }
    return m_pBus->GpioWrite(value, dwMask);
}

HRESULT CCaptureWrapper::SetAudioInput(int nInput, BOOL bEnable) { return SwitchAudioGpio(nInput, bEnable, 0x3000); }

HRESULT CCaptureWrapper::SelectAudioGpio(int nInput, BOOL bEnable) {
    if (!m_pBus) return E_FAIL;
    Sleep(300);
    DWORD value = 0;
    m_pBus->GpioRead(&value);
    if (bEnable) {
        value &= ~0x7000u;
        if (nInput >= 1 && nInput <= 3) value |= DWORD(nInput) << 12;
    } else {
        value |= 0x4000;
    }
    return m_pBus->GpioWrite(value, 0x7000);
}

BOOL CCaptureWrapper::GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) {
    DWORD current = 0;
    if (!m_pBus || FAILED(m_pBus->GpioRead(&current))) return FALSE;
    DWORD idle = (current & 0x7000) | 0x180100;
    if (FAILED(m_pBus->GpioWriteDelayed(idle, 0x187100, 0))) return FALSE;
    // The caller's bits 12 to 14 are discarded in favour of those read above, and the mask always
    // includes them.
    if (FAILED(m_pBus->GpioWriteDelayed((value & ~0x7000u) | (current & 0x7000), mask | 0x7000, dwDelayMs)))
        return FALSE;
    return SUCCEEDED(m_pBus->GpioWriteDelayed(idle, 0x187100, 0));
}

// Waits for a full low pulse, low and then high again, and hands back the last reading taken while
// the line was low. A line that is high at the start does not end the wait. After a timeout
// *pValue may hold a low reading although the result is FALSE.
BOOL CCaptureWrapper::WaitStrobeLine(DWORD dwBit, DWORD* pValue) {
    if (pValue) *pValue = 0;
    if (!m_pBus) return FALSE;
    DWORD dwStart = GetTickCount();
    BOOL bSeenLow = FALSE;
    for (;;) {
        DWORD value = 0;
        if (FAILED(m_pBus->GpioRead(&value))) return FALSE;
        if (!(value & dwBit)) {
            if (pValue) *pValue = value;
            bSeenLow = TRUE;
        } else if (bSeenLow) {
            return TRUE;
        }
        // The unsigned subtraction stays right when the tick count wraps to 0. The limit of 500 ms
        // covers the whole wait, not each phase.
        if (labs(long(GetTickCount() - dwStart)) > 500) return FALSE;
        Sleep(1);
    }
}

BOOL CCaptureWrapper::WaitGpioStrobe(DWORD* pValue) { return WaitStrobeLine(0x40000, pValue); }

// These calls do nothing at this level: each reports failure, and IoReadWord leaves *pWord
// unwritten.
BOOL CCaptureWrapper::IoWriteWord(WORD word) { return FALSE; }
BOOL CCaptureWrapper::IoReadWord(WORD* pWord) { return FALSE; }
BOOL CCaptureWrapper::IoProbe(BOOL bAlternate) { return FALSE; }
BOOL CCaptureWrapper::SetNotifyOption(DWORD value) { return FALSE; }
BOOL CCaptureWrapper::SetEventCallback(NotifyCallback pCallback) { return FALSE; }
BOOL CCaptureWrapper::StartEventNotify(DWORD value) { return FALSE; }

// Ends only the event thread; the remote-key thread keeps running, unlike in StopWorkerThreads.
BOOL CCaptureWrapper::ReleaseEventThread() {
    delete m_pEventThread;
    m_pEventThread = NULL;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Remote-key poller

HWND CCaptureWrapper::GetNotifyWindow() {
    // The window set on the wrapper comes first; the tuner's own is used only when there is none.
    if (m_hNotifyWnd) return m_hNotifyWnd;
    return m_pTuner ? m_pTuner->GetNotifyWindow() : NULL;
}

void CCaptureWrapper::SetNotifyWindow(HWND hWnd) {
    // Remembered here as well as in the tuner, so that CreateTunerForModel can give it to a tuner
    // made later.
    m_hNotifyWnd = hWnd;
    if (m_pTuner) m_pTuner->SetNotifyWindow(hWnd);
}

BOOL CCaptureWrapper::StartRemoteKeyThread() {
    // An earlier poller is ended first, so at most one runs for this wrapper and its pointer is
    // not lost.
    StopRemoteKeyThread();
    m_pRemoteKeyThread = ResumeNewThread(new (std::nothrow) CRemoteKeyThread(this));
    return m_pRemoteKeyThread != NULL;
}

// Harmless when no poller runs, since deleting NULL does nothing.
void CCaptureWrapper::StopRemoteKeyThread() {
    delete m_pRemoteKeyThread;
    m_pRemoteKeyThread = NULL;
}
