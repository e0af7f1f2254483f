// Bit-level I2C commands a capture driver takes on its filter's kernel
// object: the property set sent with IOCTL_KS_PROPERTY, and ksproxy's
// interface that hands out the kernel object's handle.
#pragma once

#include <windows.h>
#include <unknwn.h>

static const GUID KSPROPSETID_I2cBitCommand =
    {0xC44A1A10, 0x0A37, 0x11D2, {0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB}};

// IKsObject of the kernel-streaming proxy: the filter's kernel object handle.
static const IID IID_IKsObject =
    {0x423C13A2, 0x2070, 0x11D0, {0x9E, 0xF7, 0x00, 0xAA, 0x00, 0xA2, 0x16, 0xA1}};
struct IKsObject : public IUnknown {
    virtual HANDLE STDMETHODCALLTYPE KsGetObjectHandle() = 0;
};

// The I/O control code of kernel streaming's property requests.
enum : DWORD { IOCTL_KS_PROPERTY_CODE = 0x002F0003 };
