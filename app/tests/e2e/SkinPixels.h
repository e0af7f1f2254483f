// What the program's skinned controls show on the screen, read from a
// screenshot (kavtest::TakeScreenshot) as a user sees them: which of its
// pictures a bitmap button shows, where a slider's thumb stands, how far a
// bar is filled. The pictures compared with are the program's own skin
// bitmaps, loaded from its executable.
#pragma once

#include <windows.h>

#include <string>

#include "TestSupport.h"

namespace kavapp {

// A skin bitmap of the program (resource nID of the executable), as a
// picture; empty when the executable has none of that id.
kavtest::Picture ProgramBitmap(const std::string& exePath, UINT nID);

// The share (0 to 1) of the picture's pixels that the screenshot shows, each
// colour within a few steps, with the picture laid at the window's top left
// moved by (dx, dy).
double ShownShare(const kavtest::Picture& shot, HWND hWnd, const kavtest::Picture& picture, int dx = 0, int dy = 0);

// A bitmap button's four pictures, as the program's skin gives them.
struct ButtonBitmaps {
    UINT nHover, nNormal, nPressed, nDisabled;
};
// The pictures of the main window's bitmap buttons by control id: the
// capture bar's format, standard and source buttons and Favor, the playback
// bar's record button; all 0 for another id.
ButtonBitmaps FrameButtonBitmaps(int nID);
enum ButtonLook { LookNone = -1, LookHover = 0, LookNormal = 1, LookPressed = 2, LookDisabled = 3 };
// The picture the button shows in the screenshot (a toggle button checked
// shows its pressed picture), or LookNone when it shows none of them.
ButtonLook ShownButtonLook(const kavtest::Picture& shot, HWND hButton, const std::string& exePath,
                           const ButtonBitmaps& bitmaps);

// Where a slider's thumb picture stands in the screenshot: pixels from the
// slider's left end (bVertical: from its top) to the thumb's; -1 when the
// thumb is not seen.
int ShownThumbOffset(const kavtest::Picture& shot, HWND hSlider, const kavtest::Picture& thumb, bool bVertical);

// The columns of a bar filled from its left end: one past the rightmost
// column with a pixel of the fill's colour (0 when none has one).
int FilledColumns(const kavtest::Picture& shot, HWND hBar, bool (*pIsFill)(COLORREF));

}  // namespace kavapp
