// IKavSimCapture over the process's simulated card; every filter of the
// module derives from it.
#pragma once

#include <memory>
#include <string>

#include "KavSimCapture.h"
#include "SimCaptureDevice.h"

class CSimControl : public IKavSimCapture {
public:
    CSimControl() : m_pDevice(CSimCaptureDevice::Acquire()) {}
    virtual ~CSimControl() = default;

    STDMETHODIMP GetLog(char* pszBuffer, LONG* pcch) override;
    STDMETHODIMP ClearLog() override;
    STDMETHODIMP FailCall(const char* pszCall, HRESULT hr, LONG times) override;
    STDMETHODIMP SetCarriers(const DWORD* pdwHz, LONG count) override;
    STDMETHODIMP GetTuned(DWORD* pdwHz, BOOL* pbLocked) override;
    STDMETHODIMP SetFrameLimit(LONG frames) override;
    STDMETHODIMP GetFamily(WCHAR* pszName, LONG cch) override;
    void* STDMETHODCALLTYPE Card() override { return &m_pDevice->Card(); }

protected:
    // Logs "call args -> hr" and returns hr.
    HRESULT Logged(const char* pszCall, const std::string& args, HRESULT hr);
    std::shared_ptr<CSimCaptureDevice> m_pDevice;
};
