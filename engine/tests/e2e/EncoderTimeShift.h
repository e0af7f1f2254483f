// The time-shift checks of the encoder cards, through the exported API on a
// running tuner preview that shows the carrier's colour bars.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A buffer past 4 GB (the length in seconds refused below 600), no time
// shift on S-Video, the buffer file growing, the positions moving, pause and
// resume, a DVD recording that ends the time shift first, and the stop back
// to the live picture; the buffer and its index removed at the stop, or kept
// when the mode keeps them. The buffer, its index and the recording are named
// with the prefix in the outputs folder. 0, or the number of the failed
// check (printed).
int CheckEncoderTimeShift(void* hEngine, HWND hWnd, const std::string& strPrefix);

}  // namespace e2e
