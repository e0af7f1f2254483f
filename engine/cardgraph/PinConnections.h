// Connections and clocks that the card graphs make outside the graph
// wrapper's own connection: an output pin connected to an input pin by the
// output pin itself, and the graph's reference clock.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "FilterWrapper.h"

// The output pin's own connection to the input pin, with no media type
// given: the pins agree on one between them. A refusal is traced.
BOOL ConnectPinsDirectly(CPinWrapper* pOut, CPinWrapper* pIn);

// The filter keeps no clock of its own (nothing when it is not a media filter).
void ClearFilterClock(IBaseFilter* pFilter);

// The renderer's clock becomes the graph's. TRUE when it was set, or when the
// graph or the renderer has no clock interface to give (nothing is set then);
// FALSE when the graph refused the clock.
BOOL UseRendererClock(IGraphBuilder* pGraph, IBaseFilter* pRenderer);
