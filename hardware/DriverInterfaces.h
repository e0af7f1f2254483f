// Identifiers and private interfaces of the capture drivers' transports: the
// kernel-streaming property sets the buses speak, the USB bridge filter's
// private interface and the device-interface class of the device-I/O driver.
// Shared by the buses and by the simulated hardware that answers them.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <strmif.h>

// Property sets reached through IKsPropertySet.
// I2C, GPIO and bridge registers of the first PCI card family.
static const GUID KSPROPSETID_CardBus =
    {0xFC8FACFF, 0x0293, 0x4CE3, {0x85, 0x94, 0x4F, 0x63, 0x8C, 0xCD, 0x6B, 0xB0}};
// The same layout offered by the BlackBird driver.
static const GUID KSPROPSETID_AltCardBus =
    {0xB9433C39, 0x8511, 0x4660, {0xA2, 0xED, 0xE0, 0x91, 0x14, 0x56, 0xDF, 0x74}};
// Encoder properties and the I2C property (20) of the USB encoder boxes.
static const GUID KSPROPSETID_EncoderBox =
    {0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};
// Transfer blocks and 32-bit registers of the CX23418 cards.
static const GUID KSPROPSETID_TransferBlock =
    {0x16017E0E, 0xCE9F, 0x44B0, {0xA2, 0x03, 0x05, 0xD0, 0x57, 0x24, 0xA1, 0x2B}};
// USB vendor control requests wrapped in one property.
static const GUID KSPROPSETID_UsbVendorRequest =
    {0x85551A18, 0xA51C, 0x4F2D, {0x95, 0x5F, 0x3F, 0x36, 0x37, 0x2A, 0xDB, 0x5C}};
// Bit-level I2C commands sent with IOCTL_KS_PROPERTY to the filter's kernel object.
static const GUID KSPROPSETID_I2cBitCommand =
    {0xC44A1A10, 0x0A37, 0x11D2, {0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB}};

// Device-interface class of the device-I/O driver (SetupAPI).
static const GUID GUID_DeviceIoCardInterface =
    {0x4F397D29, 0x7F2F, 0x42A9, {0xAB, 0x90, 0x17, 0x91, 0x38, 0x40, 0x14, 0xC4}};

// IKsObject of the kernel-streaming proxy: the filter's kernel object handle.
static const IID IID_IKsObjectHandle =
    {0x423C13A2, 0x2070, 0x11D0, {0x9E, 0xF7, 0x00, 0xAA, 0x00, 0xA2, 0x16, 0xA1}};
struct IKsObjectHandle : public IUnknown {
    virtual HANDLE STDMETHODCALLTYPE KsGetObjectHandle() = 0;
};

// Private interface of the USB 28xx bridge filter. Slot 3 is not used by the
// program; slot 4 sets and slot 5 gets one value by identifier.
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

// I/O control codes of the device-I/O driver and of kernel streaming.
enum : DWORD {
    IOCTL_CARD_I2C_READ = 0x00226000,
    IOCTL_CARD_I2C_WRITE = 0x0022A004,
    IOCTL_CARD_GPIO_WRITE = 0x00226458,
    IOCTL_KS_PROPERTY_CODE = 0x002F0003,
};
