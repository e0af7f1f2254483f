// Registration of the graph extension under CLSID_FilterGraph, keeping the
// registration it replaces so that unregistering puts it back.
#pragma once

#include <windows.h>

// Where the replaced InprocServer32 values are kept.
#define GRAPHEXT_SAVE_KEY L"Software\\KavStandins\\graphext"

HRESULT RegisterGraphExtension(LPCWSTR szModulePath);
HRESULT UnregisterGraphExtension(LPCWSTR szModulePath);
