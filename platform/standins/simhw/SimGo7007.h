// The GO7007 chip's private interfaces as the simulated card answers them:
// I2C transfers on the card's bus (every call logged with its arguments) and
// the device information block with capability tables that the profile file
// of the tests matches. Used in a test process directly, or by the registered
// capture filter with its own object as the outer unknown.
#pragma once

#include "SimI2c.h"
#include "contracts/Go7007Interfaces.h"

#include <mutex>

#include "SimLock.h"
#include <string>
#include <vector>

namespace simhw {

struct Go7007Call {
    int method;        // 5, 6, 7 or 13 (position after IUnknown's methods)
    DWORD address;     // device address (the header's first byte for 13)
    DWORD width;       // sub-address width
    DWORD sub;         // sub-address
    DWORD value;       // value written, or byte read
    DWORD flags;
    std::vector<BYTE> data;   // block or value bytes
    HRESULT hr;
};

class CSimGo7007 : public IGo7007I2c, public IGo7007Info {
public:
    // With an outer unknown, identity and references are the outer's.
    // Without one, the object is created with one reference of its own.
    CSimGo7007(CSimI2cBus& bus, IUnknown* pOuter = nullptr);
    virtual ~CSimGo7007() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // Own interfaces only (the outer unknown's QueryInterface asks here).
    HRESULT QueryOwnInterface(REFIID riid, void** ppv);

    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP WriteRegister(DWORD address, DWORD width, DWORD subAddress, DWORD value, DWORD flags) override;
    STDMETHODIMP ReadRegister(DWORD address, DWORD width, DWORD subAddress, BYTE* pValue, DWORD flags) override;
    STDMETHODIMP WriteBlock(DWORD address, DWORD width, DWORD subAddress, DWORD count, const BYTE* pData,
                            DWORD flags) override;
    STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved14() override { return E_NOTIMPL; }
    STDMETHODIMP WriteAfterHeader(DWORD headerLength, const BYTE* pHeader, DWORD valueLength, const BYTE* pValue,
                                  DWORD flags) override;
    STDMETHODIMP GetDeviceInfo(BYTE* pInfo) override;

    std::vector<Go7007Call> Calls() const;
    void ClearCalls();
    // The next `times` calls of a method (5, 6, 7, 13, or 4 for the
    // information) at that device address (0: any) fail with hr.
    void FailMethod(int method, DWORD address, HRESULT hr, int times = -1);

    // The information block the driver reports: stream capabilities MPEG-1
    // and MPEG-4, frame rates 30 (NTSC) and 25 (PAL), resolutions 720x480
    // (NTSC) and 352x288 (PAL).
    static void FillDeviceInfo(BYTE* pInfo);
    // A profile file that the block above accepts.
    static const char* ProfileFileText();

private:
    HRESULT Logged(Go7007Call call);
    HRESULT TakeFailure(int method, DWORD address);

    struct Failure {
        int method;
        DWORD address;
        HRESULT hr;
        int times;
    };

    CSimI2cBus& m_bus;
    IUnknown* m_pOuter;
    volatile LONG m_cRef = 1;
    mutable simhw::CLock m_lock;
    std::vector<Go7007Call> m_calls;
    std::vector<Failure> m_failures;
};

}  // namespace simhw
