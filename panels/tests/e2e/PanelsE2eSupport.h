// What the panels' end-to-end checks share, driving the real program from
// outside: a control's text, a command, a list's items, a click of the
// user's mouse and the user's keys, an item dragged from the media browser, a
// dialog moved to be seen on the screen.
#pragma once

#include <windows.h>

#include <string>

namespace kavpanels {

// A control's text (asked of its window, so an edit control's too).
std::string Text(HWND hWnd);
// A button's command posted to the window that handles it.
void Command(HWND hTarget, int nID);
// A left click on a skinned button as the mouse gives it (posted: what it
// opens may be modal); false when the button is hidden or disabled, as a
// user could not click it then.
bool ClickButton(HWND hButton);
// The disk status bar's button of the main window clicked.
bool ClickLeftBarButton(HWND hMain, int nID);
int ItemCount(HWND hList);
POINT Center(HWND hWnd);
// The centre of the i-th shown item of an icon list laid out one item a row.
POINT ListItemCenter(HWND hList, int i);
// An item of a list dragged to a screen point with the user's own mouse
// (SendInput): the press and a move on the item's picture, then the move to
// the point and the release.
void DragListItem(HWND hList, POINT from, POINT to);
// A left click of the user's own mouse at a screen point.
void UserClick(POINT pt);
// Item n of the list (scrolled into view first) dragged to the point.
void DragListItem(HWND hList, int nItem, POINT to);
// A key pressed and released as the user presses it (SendInput: it goes to
// the window in front).
void UserKey(WORD wKey);
// Enter, then Escape, pressed at the box in front: the first that closed
// it, 0 when it stayed (the boxes of a run's end take neither).
WORD EnterOrEscapeClosing(HWND hBox);
// Without a window manager a popup lying wholly inside the (maximised) main
// window is not seen on the screen: for its picture it sticks out at the left.
void ShowForScreenshot(HWND hDialog);

}  // namespace kavpanels
