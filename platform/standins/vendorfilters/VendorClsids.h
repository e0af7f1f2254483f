// Class identifiers of the stand-ins that the program finds by category and
// friendly name only (codecs); the others use the identifiers of
// platform/contracts.
#pragma once

#include <windows.h>

#define KAV_VENDOR_GUID(x) {0x7a3e5200 + (x), 0x2f61, 0x4c8a, {0x9d, 0x2b, 0x5e, 0x4f, 0x60, 0x71, 0x83, 0x00}}
static const GUID CLSID_KavXvidCodec = KAV_VENDOR_GUID(0x01);
static const GUID CLSID_KavVkiCodecV1 = KAV_VENDOR_GUID(0x02);
static const GUID CLSID_KavVkiCodecV2 = KAV_VENDOR_GUID(0x03);
static const GUID CLSID_KavVkiCodecV3 = KAV_VENDOR_GUID(0x04);
static const GUID CLSID_KavMsAdpcmCodec = KAV_VENDOR_GUID(0x05);
static const GUID CLSID_KavImaAdpcmCodec = KAV_VENDOR_GUID(0x06);
