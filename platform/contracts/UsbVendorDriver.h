// The USB vendor-request boxes' driver: USB vendor control requests wrapped
// in one property, reached through IKsPropertySet.
#pragma once

#include <windows.h>

static const GUID KSPROPSETID_UsbVendorRequest =
    {0x85551A18, 0xA51C, 0x4F2D, {0x95, 0x5F, 0x3F, 0x36, 0x37, 0x2A, 0xDB, 0x5C}};
