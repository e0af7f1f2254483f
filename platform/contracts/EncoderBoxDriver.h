// The USB encoder boxes' driver: encoder properties and the I2C property
// (20) of its property set, reached through IKsPropertySet.
#pragma once

#include <windows.h>

static const GUID KSPROPSETID_EncoderBox =
    {0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};
