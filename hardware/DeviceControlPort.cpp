/*
 * Puts device access behind one replaceable object: callers fetch the port through Current and
 * open, control and close devices with it. A built-in port serves until Install puts another in
 * its place. The built-in one finds devices through SetupAPI and passes control codes to
 * DeviceIoControl or, for kernel streaming objects, to a function fetched from ksproxy at run
 * time.
 */
#include "DeviceControlPort.h"

#include <setupapi.h>
#include <stdlib.h>

namespace {

CDeviceControlPort g_realPort;
CDeviceControlPort* volatile g_pPort = &g_realPort;

typedef HRESULT(WINAPI* KsSynchronousDeviceControlFn)(HANDLE, ULONG, PVOID, ULONG, PVOID, ULONG, PULONG);

}  // namespace

CDeviceControlPort* CDeviceControlPort::Current() { return g_pPort; }

// NULL brings the built-in port back, so Current does not return NULL. The port is neither copied
// nor deleted here: it must outlive its time as the current one, and the caller can put the
// returned one back later.
CDeviceControlPort* CDeviceControlPort::Install(CDeviceControlPort* pPort) {
    CDeviceControlPort* pPrevious = g_pPort;
    g_pPort = pPort ? pPort : &g_realPort;
    return pPrevious;
}

// memberIndex counts from 0 among the interfaces present. Past the last one, SetupAPI's
// ERROR_NO_MORE_ITEMS comes back in pError, so a caller can count up until it appears.
HANDLE CDeviceControlPort::OpenDeviceInterface(const GUID& interfaceClass, DWORD memberIndex, DWORD* pError) {
    DWORD error = ERROR_INVALID_PARAMETER;
    HANDLE hDevice = INVALID_HANDLE_VALUE;
    HDEVINFO hSet = SetupDiGetClassDevsA(&interfaceClass, NULL, NULL, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (hSet != INVALID_HANDLE_VALUE) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof(data);
        DWORD cbNeeded = 0;
        if (!SetupDiEnumDeviceInterfaces(hSet, NULL, &interfaceClass, memberIndex, &data)) {
            error = GetLastError();
        } else if (SetupDiGetDeviceInterfaceDetailA(hSet, &data, NULL, 0, &cbNeeded, NULL) ||
                   GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            error = GetLastError();
        } else {
            // The size query without a buffer is meant to fail with ERROR_INSUFFICIENT_BUFFER;
            // cbNeeded then holds the size including the path.
            SP_DEVICE_INTERFACE_DETAIL_DATA_A* pDetail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(malloc(cbNeeded));
            if (!pDetail) {
                error = ERROR_NOT_ENOUGH_MEMORY;
            } else {
                // SetupAPI wants the size of the fixed structure here, not cbNeeded, and refuses
                // the call otherwise.
                pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
                if (SetupDiGetDeviceInterfaceDetailA(hSet, &data, pDetail, cbNeeded, NULL, NULL)) {
                    hDevice = CreateFileA(pDetail->DevicePath, GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, NULL);
                }
                // Fetched before free and the clean-up below can overwrite it. After a successful
                // open the value is ignored.
                error = GetLastError();
                free(pDetail);
            }
        }
        SetupDiDestroyDeviceInfoList(hSet);
    } else {
        error = GetLastError();
    }
    // A failure never reports 0: if no error code was left, ERROR_INVALID_HANDLE stands in.
    if (pError) *pError = hDevice == INVALID_HANDLE_VALUE ? (error ? error : ERROR_INVALID_HANDLE) : 0;
    return hDevice;
}

BOOL CDeviceControlPort::CloseDevice(HANDLE hDevice) { return CloseHandle(hDevice); }

BOOL CDeviceControlPort::DeviceControl(HANDLE hDevice, DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut,
                                       DWORD* pcbReturned) {
    // Without an OVERLAPPED structure, and with handles opened as above, the call returns only
    // when the request is done.
    return DeviceIoControl(hDevice, code, pIn, cbIn, pOut, cbOut, pcbReturned, NULL);
}

HRESULT CDeviceControlPort::KsDeviceControl(HANDLE hObject, ULONG code, void* pIn, ULONG cbIn, void* pOut, ULONG cbOut,
                                            ULONG* pcbReturned) {
    // ksproxy is loaded on first use and kept for the life of the process.
    static KsSynchronousDeviceControlFn pfn = NULL;
    static BOOL bLoaded = FALSE;
    if (!bLoaded) {
        // A system library: from the system folder only.
        HMODULE hKsProxy = LoadLibraryExA("ksproxy.ax", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (hKsProxy)
            pfn = reinterpret_cast<KsSynchronousDeviceControlFn>(GetProcAddress(hKsProxy, "KsSynchronousDeviceControl"));
        // Set after a failed load too, so it is tried just once and later calls go straight to
        // E_NOTIMPL.
        bLoaded = TRUE;
    }
    if (!pfn) return E_NOTIMPL;
    return pfn(hObject, code, pIn, cbIn, pOut, cbOut, pcbReturned);
}
