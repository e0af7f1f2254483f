// Helpers of the capture wrapper tests: a scripted bus (I2C devices that
// answer, GPIO levels, every call recorded), the simulated card family of
// the prefix, and access to the simulated card behind a bound filter.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BusAccess.h"
#include "CaptureWrapper.h"
#include "FilterGraphWrapper.h"

namespace simhw {
class CSimCard;
class CSimGpioPins;
}

// A bus whose answers the test scripts.
class CScriptBus : public CBusAccess {
public:
    HRESULT Attach(IUnknown*, void*) override { return S_OK; }
    HRESULT Enable(BYTE) override { return S_OK; }
    HRESULT ReadByte(BYTE address, int subAddress, BYTE* pValue) override;
    HRESULT WriteByte(BYTE address, int subAddress, BYTE value) override;
    HRESULT ReadBytes(BYTE* pBuffer, int count) override;
    HRESULT WriteBytes(BYTE* pBuffer, int count) override;
    HRESULT SetControl(BYTE) override { return S_OK; }
    HRESULT GpioRead(DWORD* pValue) override;
    HRESULT GpioWrite(DWORD value, DWORD mask) override;
    HRESULT GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) override;

    std::set<BYTE> answering;             // addresses (either form) that ACK a raw read
    std::map<int, BYTE> registers;        // (address << 8 | sub) -> value
    std::set<int> failingRegisters;       // (address << 8 | sub) whose access fails
    std::deque<DWORD> gpioReads;          // next GPIO values (the last one stays)
    DWORD gpioLevel = 0;
    HRESULT gpioReadResult = S_OK;
    std::vector<std::string> calls;       // "GpioWrite 0x... 0x...", "WriteByte a0 20 54", ...
    // Called after each GPIO write (for devices that answer on the lines).
    std::function<void(DWORD value, DWORD mask)> onGpioWrite;
    // When set, GPIO goes to these simulated pins (and the devices on them).
    simhw::CSimGpioPins* pPins = nullptr;

    static int Key(BYTE address, int sub) { return (address & 0xFE) << 8 | (sub & 0xFF); }
};

// A capture wrapper made the way card classes make theirs.
class CTestCaptureWrapper : public CCaptureWrapper {
public:
    CTestCaptureWrapper(CFilterGraphWrapper* pOwner, const char* pszName) : CCaptureWrapper(pOwner, &CLSID_VideoInputDeviceCategory, pszName, FALSE) {
        Configure();
        if (!Init()) m_bBound = FALSE;
    }
    // Unbound, with a scripted bus of the test's (owned by the wrapper).
    explicit CTestCaptureWrapper(CScriptBus* pBus) : CCaptureWrapper(NULL, (const GUID*)NULL) {
        m_pBus = pBus;
        m_nHardwareType = 2;
    }
};

// A family class made unbound with a scripted bus (owned by the wrapper).
template <class Base>
class CScripted : public Base {
public:
    explicit CScripted(CScriptBus* pBus, int nHardwareType = 2) : Base(NULL, (const GUID*)NULL) {
        this->m_pBus = pBus;
        this->m_nHardwareType = nHardwareType;
    }
};

// Sets the prefix's card family (NULL: the default) and registers the
// simulated capture module again, as the session start does.
HRESULT SelectCardFamily(const wchar_t* pszFamily);

// Keeps a family for the life of the object, then restores the default.
class CFamilyScope {
public:
    explicit CFamilyScope(const wchar_t* pszFamily) { m_hr = SelectCardFamily(pszFamily); }
    ~CFamilyScope() { SelectCardFamily(NULL); }
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// Another thread holds "Mutex_Remote_Control" for the life of the object.
class CRemoteMutexHolder {
public:
    CRemoteMutexHolder();
    ~CRemoteMutexHolder();

private:
    static DWORD WINAPI Hold(void* pParam);
    HANDLE m_hTaken, m_hRelease, m_hThread;
};

// The crossbar input routed to an output of a crossbar wrapper's filter (-2: no answer).
long CrossbarRoutedTo(CFilterWrapper* pWrapper, long output);

// The simulated card behind a bound filter of kav_simcapture.ax, or NULL.
simhw::CSimCard* SimCardOf(IBaseFilter* pFilter);
// The card family the stand-in behind the filter simulates ("" when none).
std::wstring SimFamilyOf(IBaseFilter* pFilter);
// The stand-in's call log ("Interface::Method args -> hr" lines).
std::string SimLogOf(IBaseFilter* pFilter);
void ClearSimLog(IBaseFilter* pFilter);
// Frequency the simulated tuner last programmed (Hz) and the picture lock.
BOOL SimTuned(IBaseFilter* pFilter, DWORD* pdwHz, BOOL* pbLocked);
