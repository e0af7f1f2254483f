// The COM entry points of a filter module built on the base classes. Linked
// into the module as an object (kav_dshow_dllentry); the module's .def file
// exports them.
#include "ClassFactory.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD ulReason, LPVOID pv) {
    return DllEntryMain(hInstance, ulReason, pv);
}

STDAPI DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) { return DllEntryGetClassObject(rClsID, riid, pv); }

STDAPI DllCanUnloadNow() { return DllEntryCanUnloadNow(); }

STDAPI DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }

STDAPI DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
