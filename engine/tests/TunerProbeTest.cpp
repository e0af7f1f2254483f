// The handle-free tuner probe over the simulated capture cards of the
// prefix: a card whose capture filter reaches no tuner, and one whose driver
// gives the capture filter a tuner upstream. Each probe runs in a fresh
// process, as the simulated card is chosen once per process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "EngineApi.h"
#include "TestSupport.h"
#include "TunerProbe.h"

namespace {

const wchar_t c_szCaptureKey[] = L"Software\\KavStandins\\Capture";
const wchar_t c_szCaptureServer[] = L"CLSID\\{5A1CCA01-3D2E-4F61-9A57-6B0C2E41D701}\\InprocServer32";

// Sets (NULL: removes) the simulated card family of the prefix and registers
// the capture module again, as the session start does.
HRESULT SelectCardFamily(const wchar_t* pszFamily) {
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, c_szCaptureKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return E_FAIL;
    if (pszFamily)
        RegSetValueExW(hKey, L"Family", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFamily),
                       DWORD((wcslen(pszFamily) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(hKey, L"Family");
    RegCloseKey(hKey);
    WCHAR szPath[MAX_PATH] = {};
    DWORD cb = sizeof(szPath);
    if (RegGetValueW(HKEY_CLASSES_ROOT, c_szCaptureServer, NULL, RRF_RT_REG_SZ, NULL, szPath, &cb) != ERROR_SUCCESS)
        return E_FAIL;
    HMODULE hModule = LoadLibraryW(szPath);
    if (!hModule) return E_FAIL;
    typedef HRESULT(STDAPICALLTYPE * PFN_REGISTER)();
    PFN_REGISTER pfnRegister = reinterpret_cast<PFN_REGISTER>(GetProcAddress(hModule, "DllRegisterServer"));
    HRESULT hr = pfnRegister ? pfnRegister() : E_FAIL;
    FreeLibrary(hModule);
    return hr;
}

// Child: exit code 10 + the probe's answer.
KAV_TEST_CHILD(probe_tuner) {
    return 10 + Export_Zol_bHaveTune();
}

// Child: the probe leaves the thread's COM as it found it.
KAV_TEST_CHILD(probe_keeps_com) {
    if (FAILED(CoInitializeEx(NULL, COINIT_MULTITHREADED))) return 2;
    Export_Zol_bHaveTune();
    // Still in the multithreaded apartment: asking for it again says so.
    HRESULT hr = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (hr != S_FALSE) return 3;
    CoUninitialize();
    CoUninitialize();
    return 0;
}

class TunerProbeTest : public ::testing::Test {
protected:
    void TearDown() override { SelectCardFamily(NULL); }
};

TEST_F(TunerProbeTest, CardWithoutDriverTunerHasNone) {
    ASSERT_HRESULT_SUCCEEDED(SelectCardFamily(NULL));
    EXPECT_EQ(10, kavtest::RunChild("probe_tuner"));
}

TEST_F(TunerProbeTest, CardWithTunerUpstreamOfItsCaptureFilterHasOne) {
    ASSERT_HRESULT_SUCCEEDED(SelectCardFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(11, kavtest::RunChild("probe_tuner"));
}

TEST_F(TunerProbeTest, ProbeLeavesAnotherApartmentAlone) {
    ASSERT_HRESULT_SUCCEEDED(SelectCardFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("probe_keeps_com"));
}

TEST(TunerProbe, NullFilterIsRefused) {
    EXPECT_EQ(E_POINTER, ProbeCaptureFilterForTuner(NULL));
}

}  // namespace
