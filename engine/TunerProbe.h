// Whether a video capture filter reaches a TV tuner: the capture graph
// builder renders its preview in a private graph and looks for IAMTVTuner
// upstream, then on the capture pin (interleaved, then video streams).
#pragma once

#include <windows.h>
#include <strmif.h>

// S_OK when one of the look-ups found a tuner; E_POINTER for a null filter;
// otherwise the failure of the graph set-up, the preview or the last look-up.
HRESULT ProbeCaptureFilterForTuner(IBaseFilter* pFilter);
