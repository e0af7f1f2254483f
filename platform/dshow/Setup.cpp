/*
 * Writes and removes the registry entries of a COM server and the filter mapper entry of a
 * DirectShow filter. The server functions share ClsidKeyPath, so removal deletes the same key that
 * registration wrote. Both kinds of removal count an entry that is not there as success, so they
 * can be repeated.
 */
#include "Setup.h"

#include <strsafe.h>
#include <uuids.h>

static void ClsidKeyPath(const CLSID& clsid, WCHAR* szPath, int cch) {
    WCHAR szClsid[40];
    StringFromGUID2(clsid, szClsid, 40);
    StringCchPrintfW(szPath, cch, L"CLSID\\%s", szClsid);
}

static LONG SetStringValue(HKEY hKey, LPCWSTR szName, LPCWSTR szValue) {
    // REG_SZ data is sized in bytes and includes the terminating null: "Both" takes 5 characters,
    // or 10 bytes.
    return RegSetValueExW(hKey, szName, 0, REG_SZ, (const BYTE*)szValue, (DWORD)((lstrlenW(szValue) + 1) * sizeof(WCHAR)));
}

HRESULT AMovieSetupRegisterServer(const CLSID& clsServer, LPCWSTR szDescription, LPCWSTR szFileName,
                                  LPCWSTR szThreadingModel, LPCWSTR szServerType) {
    WCHAR szKey[80];
    ClsidKeyPath(clsServer, szKey, 80);
    HKEY hClsid = NULL;
    LONG lr = RegCreateKeyExW(HKEY_CLASSES_ROOT, szKey, 0, NULL, 0, KEY_WRITE, NULL, &hClsid, NULL);
    if (lr != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(lr);
    lr = SetStringValue(hClsid, NULL, szDescription ? szDescription : L"");
    HKEY hServer = NULL;
    if (lr == ERROR_SUCCESS)
        lr = RegCreateKeyExW(hClsid, szServerType, 0, NULL, 0, KEY_WRITE, NULL, &hServer, NULL);
    // lr carries the first failure through the steps, and hServer is open only when it is still
    // ERROR_SUCCESS here.
    if (lr == ERROR_SUCCESS) {
        lr = SetStringValue(hServer, NULL, szFileName);
        if (lr == ERROR_SUCCESS && szThreadingModel)
            lr = SetStringValue(hServer, L"ThreadingModel", szThreadingModel);
        RegCloseKey(hServer);
    }
    RegCloseKey(hClsid);
    return HRESULT_FROM_WIN32(lr);
}

HRESULT AMovieSetupUnregisterServer(const CLSID& clsServer) {
    WCHAR szKey[80];
    ClsidKeyPath(clsServer, szKey, 80);
    // The whole tree is deleted because the server type is a subkey of the class key.
    LONG lr = RegDeleteTreeW(HKEY_CLASSES_ROOT, szKey);
    if (lr == ERROR_SUCCESS || lr == ERROR_FILE_NOT_FOUND)
        return S_OK;
    return HRESULT_FROM_WIN32(lr);
}

HRESULT AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* psetupdata, IFilterMapper2* pIFM2, BOOL bRegister) {
    if (!psetupdata)
        return S_FALSE;
    if (!pIFM2)
        return E_POINTER;
    const CLSID* pCategory = psetupdata->clsCategory ? psetupdata->clsCategory : &CLSID_LegacyAmFilterCategory;
    // Remove any earlier registration first, so that a changed setup
    // replaces it.
    HRESULT hr = pIFM2->UnregisterFilter(pCategory, NULL, *psetupdata->clsID);
    // The removal result matters only when removing; a first registration normally finds nothing
    // to remove, so its failure is ignored there.
    if (!bRegister)
        return (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || SUCCEEDED(hr)) ? S_OK : hr;
    REGFILTER2 rf2;
    rf2.dwVersion = 1;
    rf2.dwMerit = psetupdata->dwMerit;
    rf2.cPins = psetupdata->nPins;
    rf2.rgPins = psetupdata->lpPin;
    return pIFM2->RegisterFilter(*psetupdata->clsID, psetupdata->strName, NULL, pCategory, NULL, &rf2);
}
