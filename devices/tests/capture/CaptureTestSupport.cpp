/*
 * Gives capture tests a scripted bus and access to the simulated capture filter. The bus logs its
 * calls, apart from GPIO reads, and answers from registers, addresses and levels the test has set
 * up. The filter helpers go through one interface query, release what they obtained and return a
 * neutral value when the filter is not a simulated one. A further helper class occupies the remote
 * mutex from a second thread.
 */
#include "CaptureTestSupport.h"

#include <stdio.h>

#include <initguid.h>

#include "KavSimCapture.h"
#include "SimCaptureFamily.h"
#include "SimDevices.h"

namespace {

// Upper-case digits without padding, so 26 gives 0x1A. Expected log texts must be written the same
// way; a subaddress of -1 appears as 0xFFFFFFFF.
std::string Hex(DWORD value) {
    char sz[16];
    snprintf(sz, sizeof(sz), "0x%lX", (unsigned long)value);
    return sz;
}

}  // namespace

// Logged before the outcome is known, so failed reads show up too. A register that was never set
// fails like one marked as failing, and *pValue stays unchanged.
HRESULT CScriptBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    calls.push_back("ReadByte " + Hex(address) + " " + Hex(subAddress));
    int key = Key(address, subAddress);
    if (failingRegisters.count(key)) return E_FAIL;
    auto it = registers.find(key);
    if (it == registers.end()) return E_FAIL;
    *pValue = it->second;
    return S_OK;
}

// Creates the register if needed, so a later read returns the value. A failing register keeps its
// old content.
HRESULT CScriptBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    calls.push_back("WriteByte " + Hex(address) + " " + Hex(subAddress) + " " + Hex(value));
    int key = Key(address, subAddress);
    if (failingRegisters.count(key)) return E_FAIL;
    registers[key] = value;
    return S_OK;
}

// The first byte is the address on entry, so the buffer must hold at least one. No data is filled
// in; the result just tells whether the address answers.
HRESULT CScriptBus::ReadBytes(BYTE* pBuffer, int count) {
    calls.push_back("ReadBytes " + Hex(pBuffer[0]) + " " + Hex(count));
    return answering.count(pBuffer[0]) ? S_OK : E_FAIL;
}

HRESULT CScriptBus::WriteBytes(BYTE* pBuffer, int count) {
    calls.push_back("WriteBytes " + Hex(pBuffer[0]) + " " + Hex(count));
    // Accepts the address as given or with its lowest bit set: a write to 0x70 succeeds if 0x70 or
    // 0x71 is listed.
    return answering.count(BYTE(pBuffer[0] | 1)) || answering.count(pBuffer[0]) ? S_OK : E_FAIL;
}

HRESULT CScriptBus::GpioRead(DWORD* pValue) {
    // A scripted failure comes first, then connected pins, then the queue of levels.
    if (FAILED(gpioReadResult)) return gpioReadResult;
    if (pPins) {
        *pValue = pPins->Read();
        return S_OK;
    }
    if (!gpioReads.empty()) {
        gpioLevel = gpioReads.front();
        // The last level stays in the queue and repeats: 1, 0 reads as 1, 0, 0 and so on.
        if (gpioReads.size() > 1) gpioReads.pop_front();
    }
    *pValue = gpioLevel;
    return S_OK;
}

HRESULT CScriptBus::GpioWrite(DWORD value, DWORD mask) {
    calls.push_back("GpioWrite " + Hex(value) + " " + Hex(mask));
    // The pins change before the callback runs, so the callback sees the new state.
    if (pPins) pPins->Drive(value, mask);
    if (onGpioWrite) onGpioWrite(value, mask);
    return S_OK;
}

// The delay is logged but not waited for; the write takes effect at once.
HRESULT CScriptBus::GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) {
    calls.push_back("GpioWriteDelayed " + Hex(value) + " " + Hex(mask) + " " + Hex(delayMs));
    if (pPins) pPins->Drive(value, mask);
    if (onGpioWrite) onGpioWrite(value, mask);
    return S_OK;
}

HRESULT SelectCardFamily(const wchar_t* pszFamily) { return SelectSimCaptureFamily(pszFamily); }

// On success the caller holds a reference and must release it.
static IKavSimCapture* ControlOf(IBaseFilter* pFilter) {
    IKavSimCapture* pControl = NULL;
    if (!pFilter || FAILED(pFilter->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return NULL;
    return pControl;
}

simhw::CSimCard* SimCardOf(IBaseFilter* pFilter) {
    IKavSimCapture* pControl = ControlOf(pFilter);
    if (!pControl) return NULL;
    // The cast is unchecked, and no reference is passed on with the card pointer.
    simhw::CSimCard* pCard = static_cast<simhw::CSimCard*>(pControl->Card());
    pControl->Release();
    return pCard;
}

std::wstring SimFamilyOf(IBaseFilter* pFilter) {
    IKavSimCapture* pControl = ControlOf(pFilter);
    if (!pControl) return L"";
    WCHAR szFamily[128] = {};
    pControl->GetFamily(szFamily, 128);
    pControl->Release();
    return szFamily;
}

std::string SimLogOf(IBaseFilter* pFilter) {
    IKavSimCapture* pControl = ControlOf(pFilter);
    if (!pControl) return "";
    LONG cch = 0;
    // The first call asks for the length, the second fills a buffer one character longer.
    pControl->GetLog(NULL, &cch);
    std::string text(size_t(cch) + 1, '\0');
    if (pControl->GetLog(&text[0], &cch) != S_OK) text.clear();
    pControl->Release();
    // Cuts the text at its first terminator, removing the spare characters.
    text.resize(strlen(text.c_str()));
    return text;
}

void ClearSimLog(IBaseFilter* pFilter) {
    IKavSimCapture* pControl = ControlOf(pFilter);
    if (!pControl) return;
    pControl->ClearLog();
    pControl->Release();
}

BOOL SimTuned(IBaseFilter* pFilter, DWORD* pdwHz, BOOL* pbLocked) {
    IKavSimCapture* pControl = ControlOf(pFilter);
    if (!pControl) return FALSE;
    HRESULT hr = pControl->GetTuned(pdwHz, pbLocked);
    pControl->Release();
    return SUCCEEDED(hr);
}

CRemoteMutexHolder::CRemoteMutexHolder() {
    m_hTaken = CreateEventA(NULL, TRUE, FALSE, NULL);
    m_hRelease = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Both events must exist before the thread starts, because it uses them at once.
    m_hThread = CreateThread(NULL, 0, Hold, this, 0, NULL);
    WaitForSingleObject(m_hTaken, 10000);
}

// The thread is told to finish and waited for before the handles it uses are closed.
CRemoteMutexHolder::~CRemoteMutexHolder() {
    SetEvent(m_hRelease);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hTaken);
    CloseHandle(m_hRelease);
}

// Runs on its own thread because a Windows mutex belongs to a thread; the test's own thread could
// take a mutex it already owns again without waiting.
DWORD WINAPI CRemoteMutexHolder::Hold(void* pParam) {
    CRemoteMutexHolder* pThis = static_cast<CRemoteMutexHolder*>(pParam);
    HANDLE hMutex = CreateMutexA(NULL, TRUE, KAV_REMOTE_MUTEX_NAME);
    SetEvent(pThis->m_hTaken);
    // The limit lets the mutex go after 30 seconds even if the destructor has not run.
    WaitForSingleObject(pThis->m_hRelease, 30000);
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
    return 0;
}

long CrossbarRoutedTo(CFilterWrapper* pWrapper, long output) {
    IAMCrossbar* pCrossbar = NULL;
    // Remains -2 when there is no wrapper, filter or crossbar, distinct from the -1 DirectShow
    // uses for an output with no input.
    long input = -2;
    if (pWrapper && pWrapper->GetFilter() &&
        SUCCEEDED(pWrapper->GetFilter()->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar)))) {
        pCrossbar->get_IsRoutedTo(output, &input);
        pCrossbar->Release();
    }
    return input;
}
