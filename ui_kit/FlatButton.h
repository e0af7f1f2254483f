// The flat push button of the program's dialogs: an owner-drawn button
// painted from its WM_DRAWITEM, fill, frames and text by its state.
#pragma once

#include <windows.h>

// Paints an owner-drawn button flat: fill, frames and text by its state.
void DrawFlatButton(LPDRAWITEMSTRUCT lpDrawItem);
