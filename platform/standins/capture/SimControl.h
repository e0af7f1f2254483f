// IKavSimCapture over the process's simulated card; every filter of the
// module derives from it.
#pragma once

#include <memory>
#include <string>

#include "KavSimCapture.h"
#include "SimCaptureDevice.h"

// A number as the call log writes it.
inline std::string Num(long long v) { return std::to_string(v); }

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
    STDMETHODIMP HoldData(BOOL bHold) override;

protected:
    // A write to the hardware encoder's property set, as the encoder filters
    // and the encoder boxes' capture filters take it: told failures of
    // "IKsPropertySet::Set" and "IKsPropertySet::Set#<id>", then the card's
    // encoder set; logged with its bytes as
    // "IKsPropertySet::Set (encoder)(<id>, <size>, <hex bytes>) -> 0x<hr>".
    HRESULT SetEncoderProperty(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData);
    // Logs "call args -> hr" and returns hr.
    HRESULT Logged(const char* pszCall, const std::string& args, HRESULT hr);
    std::shared_ptr<CSimCaptureDevice> m_pDevice;
};
