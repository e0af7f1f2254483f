// Media information of an AVI file from its header list: not an MPEG stream.
#pragma once

#include <windows.h>

#include "contracts/Kestrum.h"

// FALSE when the bytes are not an AVI file with a main header.
BOOL ReadAviInfo(const BYTE* pb, LONGLONG cb, MediaInfo* pInfo);
