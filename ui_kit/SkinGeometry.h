// Pure arithmetic of the skinned controls: slider and scroll-bar geometry,
// value-bar fills, the OSD font height, texts the controls build. Positions
// are placed without subtracting the range's minimum (the controls' users
// give ranges that start at 0).
#pragma once
#include <windows.h>
#include <string>

namespace SkinGeometry {

// pct = pos * 100 / (max - min), integer.
int PercentOfPos(int nPos, int nMin, int nMax);
// Leading edge of a thumb of size s on the axis lo..hi at percentage pct.
int ThumbLeading(int lo, int hi, int s, int pct);
// Position of a coordinate on the axis lo..hi for a thumb of size s, clamped to
// the range. FALSE (and no position) when the axis is not longer than the
// thumb, where no position can be read from a point.
BOOL PosFromCoord(int coord, int lo, int hi, int s, int nMin, int nMax, int* pnPos);
// Clamp as the controls store positions: below min -> min, at or above max -> max.
int ClampPos(int nPos, int nMin, int nMax);
// Filled length of a value bar: extent * value / (max - min), in 64 bits.
int FillLength(int nExtent, int nValue, int nMin, int nMax);
// Font height of the on-screen display for an owner client height.
int OsdFontHeight(int nClientHeight);
// Status text of the folder picker: more than 35 bytes -> 35 bytes + "...".
std::string ShortenStatus(const std::string& text);
// Browser command line from the registered open command: cut at a quoted
// "%1" (quotes included) or else at a bare %1, then the address appended as
// one quoted argument. FALSE for an address that could break out of its
// quotes (a double quote or a control character in it).
BOOL BuildBrowserCommand(const std::string& command, const std::string& address, std::string* pLine);
// End point of the round indicator's pie for a value (angle counter-clockwise
// from three o'clock, minimum not subtracted).
POINT PieEndPoint(const RECT& rcClient, int nValue, int nMin, int nMax);

}  // namespace SkinGeometry
