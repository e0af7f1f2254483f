// Kind of a media file (EMFileMediaType) from the media type its source pin
// offers: 0 unknown, 1 audio only, 2 MPEG-1, 3 MPEG-2, 4 AVI.
#pragma once

#include <windows.h>
#include <strmif.h>

int ClassifyFileMediaType(const AM_MEDIA_TYPE* pmt);
