// Registration of the stand-in module: every class it serves points at it,
// and a class identifier that another module already serves is left alone
// by registering and unregistering, except the File Writer, which replaces
// the prefix's own until the module is unregistered.
#include <gtest/gtest.h>

#include "contracts/DvInterfaces.h"
#include "SysFilterTestSupport.h"

using namespace sysf;

namespace {

std::string ServerOf(const CLSID& clsid) {
    WCHAR szClsid[40];
    StringFromGUID2(clsid, szClsid, 40);
    std::wstring key = std::wstring(L"CLSID\\") + szClsid + L"\\InprocServer32";
    WCHAR szValue[MAX_PATH] = {};
    LONG cb = sizeof(szValue);
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), szValue, &cb) != ERROR_SUCCESS) return "";
    char sz[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, szValue, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

bool SetServer(const CLSID& clsid, const std::string& path) {
    WCHAR szClsid[40];
    StringFromGUID2(clsid, szClsid, 40);
    std::wstring key = std::wstring(L"CLSID\\") + szClsid + L"\\InprocServer32";
    std::wstring value = Wide(path);
    return RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                        (DWORD)((value.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return lstrcmpiA(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

// {3C1F7E52-84A6-4D19-B0E3-6A2D9F41C701}: the camera's own class.
const GUID kCameraClsid = {0x3c1f7e52, 0x84a6, 0x4d19, {0xb0, 0xe3, 0x6a, 0x2d, 0x9f, 0x41, 0xc7, 0x01}};

TEST(SysFiltersRegistration, OwnClassesPointHereAndOthersAreLeftAlone) {
    ComScope com;
    const CLSID* classes[] = {&CLSID_MPEG2Demultiplexer, &CLSID_InfTee,       &CLSID_Colour,
                              &CLSID_OverlayMixer,       &CLSID_DVSplitter,   &CLSID_DVVideoCodec,
                              &kCameraClsid,             &CLSID_FileWriter,   &CLSID_AviDest};
    for (const CLSID* p : classes) EXPECT_TRUE(EndsWith(ServerOf(*p), "\\kav_sysfilters.dll")) << ServerOf(*p);

    std::string module = kavtest::ModuleFolder() + "kav_sysfilters.dll";
    HMODULE hDll = LoadLibraryA(module.c_str());
    ASSERT_TRUE(hDll != NULL);
    typedef HRESULT(STDAPICALLTYPE * PFN)();
    PFN pfnRegister = (PFN)(void*)GetProcAddress(hDll, "DllRegisterServer");
    PFN pfnUnregister = (PFN)(void*)GetProcAddress(hDll, "DllUnregisterServer");
    ASSERT_TRUE(pfnRegister && pfnUnregister);

    // The colour converter's class as if Wine served it.
    std::string ours = ServerOf(CLSID_Colour);
    ASSERT_TRUE(SetServer(CLSID_Colour, "C:\\windows\\system32\\quartz.dll"));
    EXPECT_EQ(S_OK, pfnRegister());
    EXPECT_EQ("C:\\windows\\system32\\quartz.dll", ServerOf(CLSID_Colour));
    EXPECT_EQ(S_OK, pfnUnregister());
    EXPECT_EQ("C:\\windows\\system32\\quartz.dll", ServerOf(CLSID_Colour));
    EXPECT_EQ("", ServerOf(CLSID_InfTee));  // ours went
    // The File Writer and the AVI Mux replaced the prefix's own ones, which come back.
    for (const CLSID* p : {&CLSID_FileWriter, &CLSID_AviDest}) {
        EXPECT_FALSE(EndsWith(ServerOf(*p), "\\kav_sysfilters.dll"));
        EXPECT_TRUE(EndsWith(ServerOf(*p), ".dll")) << ServerOf(*p);
    }
    // Back as the session registered it.
    ASSERT_TRUE(SetServer(CLSID_Colour, ours));
    EXPECT_EQ(S_OK, pfnRegister());
    for (const CLSID* p : classes) EXPECT_TRUE(EndsWith(ServerOf(*p), "\\kav_sysfilters.dll")) << ServerOf(*p);
    FreeLibrary(hDll);
}

}  // namespace
