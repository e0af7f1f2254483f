/*
 * Points the filter graph's machine-wide InprocServer32 key at the given module and, on removal,
 * back at the server that was there before. Registering copies the old path and threading model to
 * GRAPHEXT_SAVE_KEY before overwriting them; unregistering writes them back and then deletes the
 * copy. Both compare the current path with the caller's, so repeating either one does not disturb
 * what is saved or restored.
 */
#include "GraphExtRegistration.h"

#include <strsafe.h>
#include <uuids.h>

static const WCHAR c_szServerKey[] = L"Software\\Classes\\CLSID\\{E436EBB3-524F-11CE-9F53-0020AF0BA770}\\InprocServer32";

// cch counts characters while the registry API counts bytes. A REG_EXPAND_SZ value is returned
// with its variables unexpanded.
static BOOL ReadString(HKEY hKey, LPCWSTR szName, WCHAR* szValue, DWORD cch) {
    DWORD cb = cch * sizeof(WCHAR), dwType = 0;
    szValue[0] = L'\0';
    if (RegQueryValueExW(hKey, szName, NULL, &dwType, (BYTE*)szValue, &cb) != ERROR_SUCCESS)
        return FALSE;
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return FALSE;
    // Registry strings may be stored without a terminator. This ends a completely filled buffer,
    // and the next step ends a shorter one right after its data: 10 bytes put the terminator at
    // index 5.
    szValue[cch - 1] = L'\0';
    if (cb / sizeof(WCHAR) < cch)
        szValue[cb / sizeof(WCHAR)] = L'\0';
    return TRUE;
}

static LONG WriteString(HKEY hKey, LPCWSTR szName, LPCWSTR szValue) {
    return RegSetValueExW(hKey, szName, 0, REG_SZ, (const BYTE*)szValue, (DWORD)((lstrlenW(szValue) + 1) * sizeof(WCHAR)));
}

HRESULT RegisterGraphExtension(LPCWSTR szModulePath) {
    HKEY hServer = NULL;
    LONG lr = RegCreateKeyExW(HKEY_LOCAL_MACHINE, c_szServerKey, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &hServer, NULL);
    if (lr != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(lr);
    WCHAR szCurrent[MAX_PATH * 2], szModel[64];
    BOOL bHasServer = ReadString(hServer, NULL, szCurrent, MAX_PATH * 2);
    if (!ReadString(hServer, L"ThreadingModel", szModel, 64))
        szModel[0] = L'\0';
    // Keep what we replace, unless it is already us (registered twice).
    if (bHasServer && szCurrent[0] && lstrcmpiW(szCurrent, szModulePath) != 0) {
        HKEY hSave = NULL;
        lr = RegCreateKeyExW(HKEY_LOCAL_MACHINE, GRAPHEXT_SAVE_KEY, 0, NULL, 0, KEY_WRITE, NULL, &hSave, NULL);
        if (lr == ERROR_SUCCESS) {
            lr = WriteString(hSave, L"InprocServer32", szCurrent);
            if (lr == ERROR_SUCCESS)
                lr = WriteString(hSave, L"ThreadingModel", szModel);
            RegCloseKey(hSave);
        }
        // If the old registration could not be saved, stop before overwriting it; otherwise there
        // would be nothing to restore from.
        if (lr != ERROR_SUCCESS) {
            RegCloseKey(hServer);
            return HRESULT_FROM_WIN32(lr);
        }
    }
    lr = WriteString(hServer, NULL, szModulePath);
    if (lr == ERROR_SUCCESS)
        lr = WriteString(hServer, L"ThreadingModel", L"Both");
    RegCloseKey(hServer);
    return HRESULT_FROM_WIN32(lr);
}

HRESULT UnregisterGraphExtension(LPCWSTR szModulePath) {
    HKEY hServer = NULL;
    LONG lr = RegOpenKeyExW(HKEY_LOCAL_MACHINE, c_szServerKey, 0, KEY_READ | KEY_WRITE, &hServer);
    if (lr != ERROR_SUCCESS)
        return S_OK;
    WCHAR szCurrent[MAX_PATH * 2];
    ReadString(hServer, NULL, szCurrent, MAX_PATH * 2);
    if (lstrcmpiW(szCurrent, szModulePath) != 0) {
        // Someone else's registration: not ours to change.
        RegCloseKey(hServer);
        return S_OK;
    }
    WCHAR szServer[MAX_PATH * 2], szModel[64];
    // Both start empty so that a missing save key leads to the fallbacks below.
    szServer[0] = szModel[0] = L'\0';
    HKEY hSave = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GRAPHEXT_SAVE_KEY, 0, KEY_READ, &hSave) == ERROR_SUCCESS) {
        ReadString(hSave, L"InprocServer32", szServer, MAX_PATH * 2);
        ReadString(hSave, L"ThreadingModel", szModel, 64);
        RegCloseKey(hSave);
    }
    if (!szServer[0]) {
        // Nothing kept: Wine's own registration of its graph.
        UINT cch = GetSystemDirectoryW(szServer, MAX_PATH);
        // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too
        // small, so either result means szServer holds no usable path.
        if (cch == 0 || cch >= MAX_PATH)
            StringCchCopyW(szServer, MAX_PATH * 2, L"C:\\windows\\system32");
        StringCchCatW(szServer, MAX_PATH * 2, L"\\quartz.dll");
    }
    // Also covers a server that had no ThreadingModel, which is saved as an empty string.
    if (!szModel[0])
        StringCchCopyW(szModel, 64, L"Both");
    lr = WriteString(hServer, NULL, szServer);
    if (lr == ERROR_SUCCESS)
        lr = WriteString(hServer, L"ThreadingModel", szModel);
    RegCloseKey(hServer);
    // The saved copy goes only after both values are back, so a failed restore can be tried again.
    if (lr == ERROR_SUCCESS)
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, GRAPHEXT_SAVE_KEY);
    return HRESULT_FROM_WIN32(lr);
}
