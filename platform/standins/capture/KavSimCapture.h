// Class identifiers and the test-control interface of kav_simcapture.ax, the
// simulated capture hardware as registered DirectShow filters.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {5A1CCA01-3D2E-4F61-9A57-6B0C2E41D701} capture filter of the present card
DEFINE_GUID(CLSID_KavSimCapture, 0x5a1cca01, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);
// {5A1CCA02-...} its crossbar
DEFINE_GUID(CLSID_KavSimCrossbar, 0x5a1cca02, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);
// {5A1CCA03-...} its TV-audio filter
DEFINE_GUID(CLSID_KavSimTvAudio, 0x5a1cca03, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);
// {5A1CCA04-...} its driver tuner filter
DEFINE_GUID(CLSID_KavSimTvTuner, 0x5a1cca04, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);
// {5A1CCA05-...} its hardware MPEG encoder
DEFINE_GUID(CLSID_KavSimEncoder, 0x5a1cca05, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);
// {5A1CCA10-...} IKavSimCapture
DEFINE_GUID(IID_IKavSimCapture, 0x5a1cca10, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01);

// Where the prefix keeps the card choice: HKLM\Software\KavStandins\Capture,
// value "Family" (REG_SZ: the capture filter's friendly name of the card, for
// example "713x TV Card Capture"); optional "Carriers" (REG_SZ, picture
// carriers in MHz separated by commas), "LogFile" (REG_SZ path) and "Fail"
// (REG_SZ, calls told to fail: "IAMCrossbar::Route=0x80004005*2;..." where
// "*n" limits the count; read when a process first makes a filter).
#define KAV_SIMCAPTURE_KEY L"Software\\KavStandins\\Capture"
#define KAV_SIMCAPTURE_DEFAULT_FAMILY L"713x TV Card Capture"

// Test control of the simulated card shared by the capture filter and its
// companions in one process. Every filter of the module answers it.
MIDL_INTERFACE("5a1cca10-3d2e-4f61-9a57-6b0c2e41d701")
IKavSimCapture : public IUnknown {
    // Lines of the call log ("Interface::Method args -> hr"), joined by '\n'.
    // pcch: in, the buffer size; out, the size needed with the terminator.
    virtual HRESULT STDMETHODCALLTYPE GetLog(char* pszBuffer, LONG* pcch) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearLog() = 0;
    // The next `times` calls of `pszCall` ("IAMCrossbar::Route") return hr (times < 0: all).
    virtual HRESULT STDMETHODCALLTYPE FailCall(const char* pszCall, HRESULT hr, LONG times) = 0;
    // Replaces the band's picture carriers (Hz; level 3).
    virtual HRESULT STDMETHODCALLTYPE SetCarriers(const DWORD* pdwHz, LONG count) = 0;
    // The frequency the tuner on the card's bus last programmed (Hz), and the lock.
    virtual HRESULT STDMETHODCALLTYPE GetTuned(DWORD* pdwHz, BOOL* pbLocked) = 0;
    // Capture and preview pins end their streams after `frames` samples (0: never).
    virtual HRESULT STDMETHODCALLTYPE SetFrameLimit(LONG frames) = 0;
    // The family (capture friendly name) this process simulates.
    virtual HRESULT STDMETHODCALLTYPE GetFamily(WCHAR* pszName, LONG cch) = 0;
    // Simulated card internals (simhw::CSimCard*), for tests built with kav_simhw.
    virtual void* STDMETHODCALLTYPE Card() = 0;
    // TRUE: every pin of the card sends nothing (a card with no data yet),
    // until FALSE again; a recording can be stopped before its first data.
    virtual HRESULT STDMETHODCALLTYPE HoldData(BOOL bHold) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IKavSimCapture, 0x5a1cca10, 0x3d2e, 0x4f61, 0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01)
#endif
