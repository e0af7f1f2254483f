// Class identifiers of the outside filters that the registry names; their
// control interfaces are declared in interfaces/.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "interfaces/HalSwitchFilter.h"
#include "interfaces/TimeShiftFilter.h"

// {62FF9502-C817-411C-BA49-63743EB350DE} "Orvanta Sorvadux" (the Sorvadex demultiplexer)
static const GUID CLSID_OrvantaSorvadux = {0x62ff9502, 0xc817, 0x411c, {0xba, 0x49, 0x63, 0x74, 0x3e, 0xb3, 0x50, 0xde}};
