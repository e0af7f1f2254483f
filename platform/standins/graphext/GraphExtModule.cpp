// Entry points of kav_graphext.dll.
#include "GraphExtRegistration.h"
#include "GraphExtension.h"

// The DirectShow base classes find the table through the names g_Templates and g_cTemplates. Its
// single entry makes this DLL serve the standard graph's own CLSID, so a client needs no change to
// get the extended graph.
CFactoryTemplate g_Templates[] = {
    {L"Filter Graph", &CLSID_FilterGraph, CGraphExtension::CreateInstance, NULL, NULL},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// szPath must have room for MAX_PATH characters.
static BOOL ModulePath(WCHAR* szPath) { return GetModuleFileNameW(g_hInst, szPath, MAX_PATH) != 0; }

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD ulReason, LPVOID pv) {
    return DllEntryMain(hInstance, ulReason, pv);
}

STDAPI DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) { return DllEntryGetClassObject(rClsID, riid, pv); }

STDAPI DllCanUnloadNow() { return DllEntryCanUnloadNow(); }

STDAPI DllRegisterServer() {
    WCHAR szPath[MAX_PATH];
    if (!ModulePath(szPath))
        return HRESULT_FROM_WIN32(GetLastError());
    return RegisterGraphExtension(szPath);
}

STDAPI DllUnregisterServer() {
    WCHAR szPath[MAX_PATH];
    if (!ModulePath(szPath))
        return HRESULT_FROM_WIN32(GetLastError());
    return UnregisterGraphExtension(szPath);
}
