// The USB 28xx bridge filter's private interface. Slot 3 is not used by the
// program; slot 4 sets and slot 5 gets one value by identifier.
#pragma once

#include <windows.h>
#include <unknwn.h>

static const IID IID_IUsbBridgeProperty =
    {0xBE0AB5D2, 0x3B9A, 0x4E42, {0xA0, 0x5E, 0x4A, 0x17, 0x8B, 0x56, 0x6C, 0x7C}};
struct IUsbBridgeProperty : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetBridgeInfo(void* pInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetValue(ULONG nId, void* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetValue(ULONG nId, void* pValue) = 0;
};

// Value identifiers of IUsbBridgeProperty.
enum {
    USBBRIDGE_REGISTER_ADDRESS = 0x1005,  // register << 8 | count
    USBBRIDGE_REGISTER_DATA = 0x1006,
    USBBRIDGE_I2C_ADDRESS = 0x1007,       // device << 16 | has-sub << 24 | sub << 8 | count
    USBBRIDGE_I2C_DATA = 0x1008,
};
