/*
 * Writes or clears the family value first, then runs the filter DLL's own DllRegisterServer, so
 * registration happens with the new value in place. The log helper sizes a buffer with one GetLog
 * call and fills it with a second.
 */
#include "SimFamilySetting.h"

#include <string.h>

#include <initguid.h>

#include "KavSimCapture.h"

HRESULT RegisterSimFamily(const wchar_t* pszFamily) {
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return E_FAIL;
    // The byte count includes the terminating null: a three-letter name is stored as (3 + 1) * 2 =
    // 8 bytes.
    if (pszFamily)
        RegSetValueExW(hKey, L"Family", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFamily),
                       DWORD((wcslen(pszFamily) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(hKey, L"Family");
    RegCloseKey(hKey);
    WCHAR szPath[MAX_PATH] = {};
    DWORD cb = sizeof(szPath);
    // The DLL path comes from its COM registration, so it must have been registered before;
    // otherwise this fails with the family value already changed.
    if (RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{5A1CCA01-3D2E-4F61-9A57-6B0C2E41D701}\\InprocServer32", NULL,
                     RRF_RT_REG_SZ, NULL, szPath, &cb) != ERROR_SUCCESS)
        return E_FAIL;
    HMODULE hModule = LoadLibraryW(szPath);
    if (!hModule) return E_FAIL;
    typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
    RegisterFn pfnRegister = reinterpret_cast<RegisterFn>(GetProcAddress(hModule, "DllRegisterServer"));
    HRESULT hr = pfnRegister ? pfnRegister() : E_FAIL;
    FreeLibrary(hModule);
    return hr;
}

std::string SimCallLog(IUnknown* pFilter) {
    IKavSimCapture* pControl = NULL;
    if (!pFilter || FAILED(pFilter->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return "";
    LONG cch = 0;
    pControl->GetLog(NULL, &cch);
    // At least one character is allocated so that &text[0] is a writable buffer even for a zero
    // length.
    std::string text(size_t(cch > 0 ? cch : 1), '\0');
    if (pControl->GetLog(&text[0], &cch) != S_OK) text.clear();
    // Cuts the string at its first null, dropping the terminator and any unused tail.
    text.resize(strlen(text.c_str()));
    pControl->Release();
    return text;
}
