// The PCI capture cards' driver: I2C, GPIO and bridge registers of the
// first card family through IKsPropertySet, and the same layout as the
// BlackBird driver offers it. Spoken by the property-set bus.
#pragma once

#include <windows.h>

static const GUID KSPROPSETID_CardBus =
    {0xFC8FACFF, 0x0293, 0x4CE3, {0x85, 0x94, 0x4F, 0x63, 0x8C, 0xCD, 0x6B, 0xB0}};
// The same layout offered by the BlackBird driver.
static const GUID KSPROPSETID_AltCardBus =
    {0xB9433C39, 0x8511, 0x4660, {0xA2, 0xED, 0xE0, 0x91, 0x14, 0x56, 0xDF, 0x74}};
