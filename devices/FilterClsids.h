// Class identifiers of the outside filters that the registry names; their
// control interfaces are declared in platform/contracts/.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "contracts/HalSwitchFilter.h"
#include "contracts/TimeShiftFilter.h"

// {62FF9502-C817-411C-BA49-63743EB350DE} "Orvanta Sorvadux" (the Sorvadex demultiplexer)
static const GUID CLSID_OrvantaSorvadux = {0x62ff9502, 0xc817, 0x411c, {0xba, 0x49, 0x63, 0x74, 0x3e, 0xb3, 0x50, 0xde}};
// {C1F400A0-3F08-11D3-9F0B-006008039E37} the DirectShow sample grabber (the
// toolchain's qedit.h has its interfaces but not its class identifier)
static const GUID CLSID_SampleGrabber = {0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
// {C1F400A4-3F08-11D3-9F0B-006008039E37} the DirectShow null renderer (pin "In")
static const GUID CLSID_NullRendererFilter = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
