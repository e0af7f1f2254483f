/*
 * Implements the hardware side of several capture card families: boards that talk over GPIO lines,
 * USB boxes with a remote and tuner controller, and small wrappers that add one COM interface to a
 * filter. OpenHardwareAccess of each card family builds its bus object and attaches it, and the
 * key, tuner, audio and word operations then go through m_pBus. On the IO boards, words and probes
 * are built from one strobe-and-acknowledge exchange that is repeated when it fails. The event
 * operations share m_hEvent, m_pEventCallback and m_pEventThread, and need SetEventCallback to
 * make the event before StartEventNotify starts the waiting thread.
 */
#include "CaptureWrapperFamilies.h"

#include <new>

#include "Conexant2388xBus.h"
#include "KsPropertyBus.h"
#include "NamedMutex.h"
#include "TunerFactory.h"
#include "TunerUsbBox.h"
#include "UsbBridgeBus.h"

// ---------------------------------------------------------------------------
// IO board

BOOL CIoBoardCaptureWrapper::GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) {
    // With no bus the result is the class's m_bStrobeWithoutBus setting, so a TRUE here does not
    // prove that anything was written.
    if (!m_pBus) return m_bStrobeWithoutBus;
    if (FAILED(m_pBus->GpioWrite(kIdle, kIdle))) return FALSE;
    if (FAILED(m_pBus->GpioWriteDelayed(value, mask, dwDelayMs))) return FALSE;
    // The lines go idle before and after the value, so two equal values in a row still appear as
    // two separate strobes.
    return SUCCEEDED(m_pBus->GpioWrite(kIdle, kIdle));
}

BOOL CIoBoardCaptureWrapper::WaitGpioStrobe(DWORD* pValue) { return WaitStrobeLine(kAckLine, pValue); }

// Commands go out with both 0x400 and 0x200 set, while data bytes in WriteWordOnce carry just one
// of them. The reply is the raw line state, last sampled while the acknowledge line was low;
// callers must decode it.
BOOL CIoBoardCaptureWrapper::Exchange(BYTE command, DWORD* pReply) {
    if (!GpioStrobeWrite(Encode(command) | 0x600, CommandMask(), 10)) return FALSE;
    return WaitGpioStrobe(pReply);
}

// Fetches the word in two exchanges: command 0x01 must answer with status 0x400 and brings the
// high byte, 0x10 with status 0x200 and brings the low byte. Replies 0x12 and 0x34 give 0x1234.
// The status check keeps a late or swapped half from being taken for the other; on failure *pWord
// is untouched.
BOOL CIoBoardCaptureWrapper::IoReadWord(WORD* pWord) {
    if (!pWord) return FALSE;
    DWORD reply = 0;
    if (!Exchange(0x01, &reply) || (reply & kStatusLines) != 0x400) return FALSE;
    BYTE high = Decode(reply);
    Sleep(100);
    if (!Exchange(0x10, &reply) || (reply & kStatusLines) != 0x200) return FALSE;
    *pWord = WORD(high << 8 | Decode(reply));
    return TRUE;
}

// Sends the high byte marked 0x400, then the low byte marked 0x200, and succeeds only if the board
// returns the same word. For 0x1234 that is 0x12, then 0x34, then a read that must give 0x1234.
BOOL CIoBoardCaptureWrapper::WriteWordOnce(WORD word) {
    if (!GpioStrobeWrite(Encode(BYTE(word >> 8)) | 0x400, CommandMask(), 10)) {
        Sleep(100);
        return FALSE;
    }
    Sleep(200);
    if (!GpioStrobeWrite(Encode(BYTE(word)) | 0x200, CommandMask(), 10)) {
        Sleep(100);
        return FALSE;
    }
    Sleep(200);
    WORD check = 0;
    return IoReadWord(&check) && check == word;
}

// Blocks the caller: even a first attempt that succeeds sleeps at least 500 ms, two waits of 200
// ms here and 100 ms inside the read-back.
BOOL CIoBoardCaptureWrapper::IoWriteWord(WORD word) {
    for (int attempt = 0; attempt < 5; ++attempt)
        if (WriteWordOnce(word)) return TRUE;
    return FALSE;
}

BOOL CIoBoardCaptureWrapper::ProbeOnce(BOOL bAlternate) {
    DWORD reply = 0;
    if (!Exchange(bAlternate ? 0x33 : 0x11, &reply)) return FALSE;
    // The reply is masked before decoding, so lines outside ProbeReplyMask cannot spoil the match.
    // Command 0x11 expects 0xBA, the alternate 0x33 expects 0xCA.
    return Decode(reply & ProbeReplyMask()) == (bAlternate ? 0xCA : 0xBA);
}

BOOL CIoBoardCaptureWrapper::IoProbe(BOOL bAlternate) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt) Sleep(100);
        if (ProbeOnce(bAlternate)) return TRUE;
    }
    return FALSE;
}

// A key is present while both status lines are high (0x600). The method then stays in the call
// until the lines drop or KeyHoldLimit has passed, so one press held for less than the limit is
// reported once.
BOOL CIoBoardCaptureWrapper::ReadRemoteKey(BYTE* pKey) {
    DWORD value = 0;
    if (!m_pBus || !pKey || FAILED(m_pBus->GpioRead(&value)) || (value & kStatusLines) != 0x600) return FALSE;
    DWORD last = value;
    DWORD dwStart = GetTickCount();
    DWORD dwLimit = KeyHoldLimit();
    for (;;) {
        Sleep(1);
        if (FAILED(m_pBus->GpioRead(&value)) || (value & kStatusLines) != 0x600) break;
        // Only samples taken with the status still at 0x600 are kept, so the state after release
        // never becomes the key.
        last = value;
        // The unsigned difference stays right when GetTickCount wraps to 0.
        if (GetTickCount() - dwStart > dwLimit) break;
    }
    *pKey = BYTE(~Decode(last) & 0xFF);
    // The key is the inverted decoded byte: a decoded 0xF5 is reported as 0x0A.
    return TRUE;
}

HRESULT CIoBoardACaptureWrapper::OpenHardwareAccess() { return OpenPropertyBusA(2); }

// Drops the old bus and type first, so a failed attach leaves no bus and type 0. The caller
// chooses the type to record; EnsureEventBus relies on 2 to recognise a bus it can use.
HRESULT CIoBoardACaptureWrapper::OpenPropertyBusA(int nHardwareType) {
    delete m_pBus;
    m_pBus = NULL;
    m_nHardwareType = 0;
    if (!m_pFilter) return E_POINTER;
    CKsPropertyBusA* pBus = new (std::nothrow) CKsPropertyBusA;
    if (!pBus) return E_OUTOFMEMORY;
    HRESULT hr = pBus->Attach(m_pFilter, this);
    if (FAILED(hr)) {
        delete pBus;
        return hr;
    }
    m_pBus = pBus;
    m_nHardwareType = nHardwareType;
    // Enable reports success as 0. When it fails, the attached bus and its type stay set although
    // the result is E_FAIL.
    return m_pBus->Enable(1) != 0 ? E_FAIL : S_OK;
}

// --- driver events (713x_IO)

BOOL CIoBoardEventCaptureWrapper::EnsureEventBus() {
    // Any other hardware type is reopened through the virtual OpenHardwareAccess, which replaces
    // the bus.
    if (m_nHardwareType == 2 && m_pBus) return TRUE;
    if (OpenHardwareAccess() == S_OK && m_pBus) return TRUE;
    ReleaseHardware();
    return FALSE;
}

BOOL CIoBoardEventCaptureWrapper::SetNotifyOption(DWORD value) {
    if (!EnsureEventBus()) return FALSE;
    if (m_pBus->SetNotifyOption(value) != 0) {
        ReleaseHardware();
        return FALSE;
    }
    return TRUE;
}

// Sets the callback and hands the driver a fresh auto-reset event. It leaves no thread running, so
// StartEventNotify must follow before events are waited for.
BOOL CIoBoardEventCaptureWrapper::SetEventCallback(NotifyCallback pCallback) {
    if (!EnsureEventBus()) return FALSE;
    // A thread still waiting on the old event goes with it.
    delete m_pEventThread;
    m_pEventThread = NULL;
    m_pEventCallback = pCallback;
    if (m_hEvent) CloseHandle(m_hEvent);
    m_hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!m_hEvent || m_pBus->SetNotifyEvent(m_hEvent) != 0) {
        ReleaseHardware();
        return FALSE;
    }
    return TRUE;
}

BOOL CIoBoardEventCaptureWrapper::StartEventNotify(DWORD value) {
    if (!EnsureEventBus()) return FALSE;
    delete m_pEventThread;
    m_pEventThread = NULL;
    if (m_pBus->EnableNotify(value) != 0) {
        ReleaseHardware();
        return FALSE;
    }
    // The thread starts only after the driver has accepted the notification; TRUE therefore means
    // that both are in place.
    m_pEventThread = ResumeNewThread(new (std::nothrow) CEventWaitThread(this));
    return m_pEventThread != NULL;
}

BOOL CIoBoardEventCaptureWrapper::ReleaseEventThread() {
    if (!EnsureEventBus()) return FALSE;
    delete m_pEventThread;
    m_pEventThread = NULL;
    if (m_pBus->DisableNotify() != 0) {
        ReleaseHardware();
        return FALSE;
    }
    return TRUE;
}

// --- variant B

HRESULT OpenCompanionBus(CCaptureWrapper* pWrapper, CBusAccess* pBus) {
    pWrapper->m_nHardwareType = 3;
    if (!pBus) return E_OUTOFMEMORY;
    if (pWrapper->m_pCompanionFilter) {
        pWrapper->m_pCompanionFilter->Release();
        pWrapper->m_pCompanionFilter = NULL;
    }
    HRESULT hr = BindFilterByFriendlyName(AM_KSCATEGORY_TVTUNER, pWrapper->m_strCompanionName.c_str(),
                                          &pWrapper->m_pCompanionFilter);
    if (SUCCEEDED(hr)) hr = pBus->Attach(pWrapper->m_pCompanionFilter, pWrapper);
    if (FAILED(hr)) {
        delete pBus;
        return hr;
    }
    pWrapper->m_pBus = pBus;
    return hr;
}

HRESULT CIoBoardBCaptureWrapper::OpenHardwareAccess() {
    delete m_pBus;
    m_pBus = NULL;
    return OpenCompanionBus(this, new (std::nothrow) CConexant2388xBus);
}

BOOL CIoBoardBCaptureWrapper::IoWriteWord(WORD word) {
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) return FALSE;
    // The mutex is held over all five attempts, so another holder of it cannot break in between
    // the two bytes or the read-back.
    BOOL bResult = CIoBoardCaptureWrapper::IoWriteWord(word);
    mutex.Unlock();
    return bResult;
}

BOOL CIoBoardBCaptureWrapper::IoProbe(BOOL bAlternate) {
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) return FALSE;
    BOOL bResult = CIoBoardCaptureWrapper::IoProbe(bAlternate);
    mutex.Unlock();
    return bResult;
}

HRESULT CIoBoardBCaptureWrapper::SetAudioInput(int nInput, BOOL bEnable) {
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) return E_FAIL;
    // Taken under the same mutex as the word and probe exchanges, so the audio lines do not change
    // in the middle of one.
    HRESULT hr = SwitchAudioGpio(nInput, bEnable, 0x7000);
    mutex.Unlock();
    return hr;
}

// ---------------------------------------------------------------------------
// GPIO remote

BOOL CGpioRemoteCaptureWrapper::ReadRemoteKey(BYTE* pKey) {
    DWORD value = 0;
    if (!m_pBus || !pKey || FAILED(m_pBus->GpioRead(&value))) return FALSE;
    // Type 1 gets the nine key lines (bits 0-8) written high after each read. The key is still
    // decoded from the value sampled before this write.
    if (m_nHardwareType == 1) m_pBus->GpioWrite(value | 0x1FF, 0);
    return KeyOfGpioLines(value, pKey);
}

// Tries the write addresses 0xC0, 0xC2, 0xC4, 0xC6 and 0xC8 and takes the first that answers. The
// read address is the same with bit 0 set, such as 0xC3 for 0xC2. If none answers, the tuner keeps
// its addresses.
BOOL CGpioRemoteCaptureWrapper::ProbeTunerAddress(CTunerBase* pTuner) {
    if (!pTuner) return FALSE;
    for (BYTE address = 0xC0; address <= 0xC8; address += 2)
        if (ProbeI2cAddress(address)) {
            pTuner->m_byWriteAddr = address;
            pTuner->m_byReadAddr = BYTE(address | 1);
            return TRUE;
        }
    return FALSE;
}

// ---------------------------------------------------------------------------
// USB 28xx boxes

HRESULT CUsb28xxCaptureWrapper::OpenHardwareAccess() {
    delete m_pBus;
    m_pBus = NULL;
    CUsbBridgeBus* pBus = new (std::nothrow) CUsbBridgeBus;
    if (!pBus) return E_OUTOFMEMORY;
    // Stored before Attach, so a failed Attach still leaves m_pBus set and the type at 4; callers
    // must go by the result.
    m_pBus = pBus;
    m_nHardwareType = 4;
    return pBus->Attach(NULL, const_cast<char*>(m_strCompanionName.c_str()));
}

HRESULT CUsb28xxCaptureWrapper::SetAudioInput(int nInput, BOOL bEnable) {
    if (!m_pBus) return E_FAIL;
    Sleep(300);
    // A refused read leaves the value at 0; the lines are written all the same.
    DWORD value = 0;
    m_pBus->GpioRead(&value);
    // Only the low bits select the input, and bits 2 and 3 are kept when enabling. A read value of
    // 0xE becomes 0xD for input 0, 0xE for input 1 and 0xC for input 2; disabling gives 0xF. Other
    // inputs write the value back as read.
    if (!bEnable)
        value |= 7;
    else if (nInput == 0)
        value = (value & 0xC) | 1;
    else if (nInput == 1)
        value = (value & 0xC) | 2;
    else if (nInput == 2)
        value &= 0xC;
    return m_pBus->GpioWrite(value, 0);
}

BOOL CUsb28xxCaptureWrapper::ReadControllerKey(BYTE* pKey, BOOL bAcknowledge) {
    BYTE waiting = 0;
    if (!m_pBus || !pKey || FAILED(m_pBus->ReadByte(kRemoteAddress, kKeyWaiting, &waiting)) || waiting != 1)
        return FALSE;
    // The flag is cleared at the write address (bit 0 off) before the key code is fetched. Without
    // bAcknowledge it stays as it is.
    if (bAcknowledge) {
        m_pBus->WriteByte(kRemoteAddress & 0xFE, kKeyWaiting, 0);
        Sleep(10);
    }
    BYTE key = 0;
    if (FAILED(m_pBus->ReadByte(kRemoteAddress, kKeyCode, &key))) return FALSE;
    *pKey = key;
    return TRUE;
}

BOOL CUsb28xxCaptureWrapper::ReadRemoteKey(BYTE* pKey) { return ReadControllerKey(pKey, FALSE); }

// Maps a controller code to a model id: 4 gives 14, and codes from 7 up give 4.
int CUsb28xxCaptureWrapper::ModelOfTunerCode(BYTE code) {
    static const int c_models[7] = {0, 3, 2, 1, 14, 5, 11};
    return code < 7 ? c_models[code] : 4;
}

// The controller's tuner code comes first, then the base class's EEPROM read, then model 93. With
// valid pointers the result is S_OK in every case, so it does not tell whether a tuner was
// identified; m_bTunerFromEeprom tells whether the EEPROM read succeeded.
HRESULT CUsb28xxCaptureWrapper::ReadTunerInfoFromEeprom(int* pVendor, int* pModel) {
    if (!pVendor || !pModel) return E_POINTER;
    *pVendor = 'N';
    *pModel = 0;
    BYTE code = 0;
    if (!m_pBus || FAILED(m_pBus->ReadByte(kRemoteAddress, kTunerCode, &code))) code = 0;
    m_bTunerFromEeprom = 0;
    // ApplyEepromDefaults passes this very member as pVendor, so the 'N' written above turns into
    // 'T' there. A caller with its own variable keeps 'N' when the controller gave a code.
    m_nTunerVendor = 'T';
    if (code != 0) {
        *pModel = ModelOfTunerCode(code);
        return S_OK;
    }
    if (FAILED(CCaptureWrapper::ReadTunerInfoFromEeprom(pVendor, pModel))) {
        *pModel = 93;
        return S_OK;
    }
    m_bTunerFromEeprom = 1;
    if (*pModel == 0 || TunerModelName(*pModel).empty()) *pModel = 93;
    return S_OK;
}

void CUsb28xxCaptureWrapper::ApplyEepromDefaults() {
    m_nTunerModel = 0;
    m_nTunerVendor = 'N';
    ReadTunerInfoFromEeprom(&m_nTunerVendor, &m_nTunerModel);
    int vendor = 'N', model = 0;
    // An EEPROM model of 69 overrules the controller: with code 4 the model would be 14, but it
    // becomes 69. The qualified call is needed because the override above would return the
    // controller's answer again.
    if (SUCCEEDED(CCaptureWrapper::ReadTunerInfoFromEeprom(&vendor, &model)) && model == 69) {
        m_nTunerModel = 69;
        m_nTunerVendor = vendor;
    }
}

BOOL CUsb28xxCaptureWrapper::CreateTunerForModel() {
    // Model 0 means no tuner is known; an existing tuner is then left alone.
    if (m_nTunerModel == 0) return FALSE;
    delete m_pTuner;
    m_pTuner = CreateUsbBoxTuner(m_pBus, m_nTunerModel, this);
    if (m_pTuner && m_hNotifyWnd) m_pTuner->SetNotifyWindow(m_hNotifyWnd);
    return m_pTuner != NULL;
}

BOOL CUsb28xxCaptureWrapper::SetTunerModel(int nModel) {
    // The window is read before the delete because it is held by the old tuner.
    HWND hWnd = m_pTuner ? m_pTuner->GetNotifyWindow() : NULL;
    delete m_pTuner;
    m_pTuner = NULL;
    m_nTunerModel = nModel;
    m_nTunerVendor = TunerVendorOfModel(nModel);
    BOOL bResult = CreateTunerForModel();
    if (m_pTuner) m_pTuner->SetNotifyWindow(hWnd);
    return bResult;
}

// --- crossbar

BYTE CUsb28xxCrossbarWrapper::DecoderMode(int nSource) {
    switch (nSource) {
    case 0: return 2;
    case 2: return 9;
    default: return 0;
    }
}

// Opens its own access to the device, trying the second name only if the first fails, and replaces
// just the low four bits of the mode register. A register value of 0x57 becomes 0x59 for source 2
// and 0x52 for source 0.
BOOL CUsb28xxCrossbarWrapper::RouteDecoder(int nSource) {
    CUsbBridgeAccess access;
    if (!access.Open(m_pszAccessName) && m_pszVideoDeviceName) access.Open(m_pszVideoDeviceName);
    if (!access.IsOpen()) return FALSE;
    // A register that cannot be read keeps 0 in its upper bits.
    BYTE value = 0;
    access.I2cReadSubHr(kDecoderRead, kDecoderMode, 1, &value);
    value = BYTE((value & 0xF0) | DecoderMode(nSource));
    BOOL bResult = SUCCEEDED(access.I2cWriteSubHr(kDecoderWrite, kDecoderMode, 1, &value));
    access.Close();
    return bResult;
}

BOOL CUsb28xxCrossbarWrapper::RouteVideo(int nSource) { return RouteDecoder(nSource); }

// ---------------------------------------------------------------------------
// Small bases

HRESULT CBasicCaptureWrapper::GetVideoStandards(long* pCurrent, long* pAvailable) {
    return GetDecoderStandards(m_pFilter, pCurrent, pAvailable);
}

HRESULT CBasicCaptureWrapper::SetVideoStandard(long standard) { return SetDecoderStandard(m_pFilter, standard); }

CVideoCompressorWrapper::~CVideoCompressorWrapper() {
    if (m_pCompressDialogs) m_pCompressDialogs->Release();
    m_pCompressDialogs = NULL;
}

// Can be run again: the old interface is released before the base Init. A filter without
// compression dialogs still counts as initialised, and SetCodecState then returns FALSE.
BOOL CVideoCompressorWrapper::Init() {
    if (m_pCompressDialogs) {
        m_pCompressDialogs->Release();
        m_pCompressDialogs = NULL;
    }
    BOOL bResult = CFilterWrapper::Init();
    if (bResult &&
        FAILED(m_pFilter->QueryInterface(IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&m_pCompressDialogs))))
        m_pCompressDialogs = NULL;
    return bResult;
}

BOOL CVideoCompressorWrapper::SetCodecState(void* pState, int nSize) {
    if (!m_pCompressDialogs) return FALSE;
    return m_pCompressDialogs->SetState(pState, nSize) == S_OK;
}

CTvAudioWrapper::~CTvAudioWrapper() {
    if (m_pTvAudio) m_pTvAudio->Release();
    m_pTvAudio = NULL;
}

// Unlike the compressor wrapper, this one fails when the filter lacks its interface, so after TRUE
// m_pTvAudio is set.
BOOL CTvAudioWrapper::Init() {
    if (m_pTvAudio) {
        m_pTvAudio->Release();
        m_pTvAudio = NULL;
    }
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IAMTVAudio, reinterpret_cast<void**>(&m_pTvAudio)))) {
        m_pTvAudio = NULL;
        return FALSE;
    }
    return TRUE;
}
