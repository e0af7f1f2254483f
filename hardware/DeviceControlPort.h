// The door to kernel devices: opening a device interface by class and
// position (SetupAPI + CreateFileA), device I/O controls, and ksproxy's
// KsSynchronousDeviceControl on a filter's kernel object. The default port
// makes the real calls; tests install a port that answers from simulated
// hardware, since no kernel driver can be hosted here.
#pragma once

#include <windows.h>

class CDeviceControlPort {
public:
    virtual ~CDeviceControlPort() {}

    // Opens member `memberIndex` of the present interfaces of `interfaceClass`.
    // INVALID_HANDLE_VALUE on failure, with the Win32 error in *pError.
    virtual HANDLE OpenDeviceInterface(const GUID& interfaceClass, DWORD memberIndex, DWORD* pError);
    virtual BOOL CloseDevice(HANDLE hDevice);
    // As DeviceIoControl (buffered, synchronous); sets the thread's last error.
    virtual BOOL DeviceControl(HANDLE hDevice, DWORD code, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut,
                               DWORD* pcbReturned);
    // As ksproxy's KsSynchronousDeviceControl.
    virtual HRESULT KsDeviceControl(HANDLE hObject, ULONG code, void* pIn, ULONG cbIn, void* pOut, ULONG cbOut,
                                    ULONG* pcbReturned);

    // The port in use (the real one unless replaced).
    static CDeviceControlPort* Current();
    // Replaces the port (NULL: back to the real one); returns the previous.
    static CDeviceControlPort* Install(CDeviceControlPort* pPort);
};
