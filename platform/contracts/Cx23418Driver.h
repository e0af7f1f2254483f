// The CX23418 cards' driver: transfer blocks and 32-bit registers through
// IKsPropertySet.
#pragma once

#include <windows.h>

static const GUID KSPROPSETID_TransferBlock =
    {0x16017E0E, 0xCE9F, 0x44B0, {0xA2, 0x03, 0x05, 0xD0, 0x57, 0x24, 0xA1, 0x2B}};
