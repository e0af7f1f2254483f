// Setup data of a filter, in the layout IFilterMapper2 registers (pins of
// REGFILTER2 version 1), and the registration helpers that use it.
#pragma once

#include <windows.h>
#include <dshow.h>

typedef REGPINTYPES AMOVIESETUP_MEDIATYPE;
typedef REGFILTERPINS AMOVIESETUP_PIN;
typedef const AMOVIESETUP_MEDIATYPE* LPAMOVIESETUP_MEDIATYPE;
typedef const AMOVIESETUP_PIN* LPAMOVIESETUP_PIN;

struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    LPCWSTR strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
    const CLSID* clsCategory;  // NULL: the DirectShow filters category
};
typedef const AMOVIESETUP_FILTER* LPAMOVIESETUP_FILTER;

// Registers (or removes) `clsid` as an in-process server of this module:
// HKCR\CLSID\{clsid} = name, InprocServer32 = module path, ThreadingModel.
HRESULT AMovieSetupRegisterServer(const CLSID& clsServer, LPCWSTR szDescription, LPCWSTR szFileName,
                                  LPCWSTR szThreadingModel = L"Both", LPCWSTR szServerType = L"InprocServer32");
HRESULT AMovieSetupUnregisterServer(const CLSID& clsServer);

// Registers (or removes) a filter with the filter mapper from its setup data.
HRESULT AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* psetupdata, IFilterMapper2* pIFM2, BOOL bRegister);

// Registers or removes every class of g_Templates (servers, then filters).
STDAPI AMovieDllRegisterServer2(BOOL bRegister);
