// COM entry points of the stand-in module. Registration leaves alone every
// class identifier that the prefix already serves from another module (Wine's
// own filters), so a stand-in only ever fills a gap; the exceptions are the
// File Writer, whose Wine version cannot take the AVI Mux's output, and the
// AVI Mux, whose Wine version takes no sound and writes no index the
// program asks for: they are replaced, and the modules they replaced are
// remembered and put back when the stand-ins are unregistered.
#include "Streams.h"

#include <strsafe.h>

#include "SysFilterLog.h"

namespace {

LPCWSTR BaseName(LPCWSTR pszPath) {
    LPCWSTR psz = pszPath;
    for (LPCWSTR p = pszPath; *p; p++)
        if (*p == L'\\' || *p == L'/')
            psz = p + 1;
    return psz;
}

// The module registered as in-process server of clsid ("" when none).
void RegisteredServer(const CLSID& clsid, WCHAR* szServer, DWORD cch) {
    szServer[0] = 0;
    WCHAR szClsid[40], szKey[96];
    StringFromGUID2(clsid, szClsid, 40);
    StringCchPrintfW(szKey, 96, L"CLSID\\%s\\InprocServer32", szClsid);
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, szKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD cb = cch * sizeof(WCHAR), dwType = 0;
    if (RegQueryValueExW(hKey, NULL, NULL, &dwType, (BYTE*)szServer, &cb) != ERROR_SUCCESS ||
        (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        szServer[0] = 0;
    szServer[cch - 1] = 0;
    RegCloseKey(hKey);
}

// TRUE when clsid is free or already ours.
BOOL IsOurs(const CLSID& clsid, LPCWSTR szOurFile) {
    WCHAR szServer[MAX_PATH];
    RegisteredServer(clsid, szServer, MAX_PATH);
    return szServer[0] == 0 || lstrcmpiW(BaseName(szServer), BaseName(szOurFile)) == 0;
}

// Classes whose prefix version the stand-in replaces.
BOOL Replaces(const CLSID& clsid) { return IsEqualGUID(clsid, CLSID_FileWriter) || IsEqualGUID(clsid, CLSID_AviDest); }

// Where the replaced modules are remembered (HKLM, one REG_SZ per class).
const WCHAR c_szReplacedKey[] = L"Software\\KavStandins\\SysFilters\\Replaced";

void RememberReplaced(const CLSID& clsid, LPCWSTR szServer) {
    WCHAR szClsid[40];
    StringFromGUID2(clsid, szClsid, 40);
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, c_szReplacedKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(hKey, szClsid, 0, REG_SZ, (const BYTE*)szServer, (DWORD)((lstrlenW(szServer) + 1) * sizeof(WCHAR)));
    RegCloseKey(hKey);
}

// Puts the remembered module back as the class's server.
void RestoreReplaced(const CLSID& clsid) {
    WCHAR szClsid[40], szServer[MAX_PATH], szKey[96];
    StringFromGUID2(clsid, szClsid, 40);
    DWORD cb = sizeof(szServer);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, c_szReplacedKey, szClsid, RRF_RT_REG_SZ, NULL, szServer, &cb) !=
        ERROR_SUCCESS)
        return;
    StringCchPrintfW(szKey, 96, L"CLSID\\%s\\InprocServer32", szClsid);
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, szKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        RegSetValueExW(hKey, NULL, 0, REG_SZ, (const BYTE*)szServer, (DWORD)((lstrlenW(szServer) + 1) * sizeof(WCHAR)));
        static const WCHAR szBoth[] = L"Both";
        RegSetValueExW(hKey, L"ThreadingModel", 0, REG_SZ, (const BYTE*)szBoth, sizeof(szBoth));
        RegCloseKey(hKey);
    }
    HKEY hReplaced = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, c_szReplacedKey, 0, KEY_ALL_ACCESS, &hReplaced) == ERROR_SUCCESS) {
        RegDeleteValueW(hReplaced, szClsid);
        RegCloseKey(hReplaced);
    }
}

HRESULT RegisterAll(BOOL bRegister) {
    WCHAR szFile[MAX_PATH];
    if (!GetModuleFileNameW(g_hInst, szFile, MAX_PATH))
        return HRESULT_FROM_WIN32(GetLastError());
    HRESULT hrCo = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    IFilterMapper2* pFM2 = NULL;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&pFM2);
    for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); i++) {
        const CFactoryTemplate& t = g_Templates[i];
        if (!IsOurs(*t.m_ClsID, szFile)) {
            if (!bRegister || !Replaces(*t.m_ClsID))
                continue;  // the prefix has this class: never overwrite it
            WCHAR szServer[MAX_PATH];
            RegisteredServer(*t.m_ClsID, szServer, MAX_PATH);
            RememberReplaced(*t.m_ClsID, szServer);
        }
        if (bRegister) {
            hr = AMovieSetupRegisterServer(*t.m_ClsID, t.m_Name, szFile);
            if (SUCCEEDED(hr))
                hr = AMovieSetupRegisterFilter2(t.m_pAMovieSetup_Filter, pFM2, TRUE);
        } else {
            AMovieSetupRegisterFilter2(t.m_pAMovieSetup_Filter, pFM2, FALSE);
            AMovieSetupUnregisterServer(*t.m_ClsID);
            if (Replaces(*t.m_ClsID))
                RestoreReplaced(*t.m_ClsID);
        }
    }
    if (pFM2)
        pFM2->Release();
    if (SUCCEEDED(hrCo))
        CoUninitialize();
    return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD ulReason, LPVOID pv) {
    return DllEntryMain(hInstance, ulReason, pv);
}

STDAPI DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) { return DllEntryGetClassObject(rClsID, riid, pv); }

STDAPI DllCanUnloadNow() { return DllEntryCanUnloadNow(); }

STDAPI DllRegisterServer() { return RegisterAll(TRUE); }

STDAPI DllUnregisterServer() { return RegisterAll(FALSE); }
