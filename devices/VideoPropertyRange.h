// Value and range of one video adjustment (VideoProcAmp property values
// 0..4), six 32-bit values in this order; shared by the capture wrappers and
// the engine API.
#pragma once

#include <windows.h>

struct VIDEOPROPERTYRANGE {
    LONG lValue;
    LONG lMinimum;
    LONG lMaximum;
    LONG lStep;
    LONG lDefault;
    LONG lCapsFlags;
};
