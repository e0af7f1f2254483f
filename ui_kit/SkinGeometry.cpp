/*
 * Arithmetic for the skinned controls that takes plain numbers and rectangles and keeps no state.
 * A position turns into a whole percentage and that into the leading edge of a thumb, while a
 * mouse coordinate takes the opposite way back to a clamped position. The remaining functions size
 * bars and fonts and build strings.
 */
#include "SkinGeometry.h"
#include <cmath>

namespace SkinGeometry {

int PercentOfPos(int nPos, int nMin, int nMax) {
    int nSpan = nMax - nMin;
    if (nSpan <= 0) return 0;
    return (int)((LONGLONG)nPos * 100 / nSpan);
}

int ThumbLeading(int lo, int hi, int s, int pct) {
    if (hi - lo <= s) return lo;
    int h = s / 2;
    // The thumb's centre travels between half a thumb from either end: axis 0..100, thumb 20, 50
    // percent gives centre 50 and leading edge 40.
    double centre = lo + h + (double)(hi - h - (lo + h)) * pct * 0.01;
    return (int)centre - h;
}

BOOL PosFromCoord(int coord, int lo, int hi, int s, int nMin, int nMax, int* pnPos) {
    int h = s / 2;
    int nTravel = (hi - h) - (lo + h);
    if (nTravel <= 0) return FALSE;
    // Going through a whole percentage makes the result coarse: on a range of 0..1000 a drag moves
    // in steps of 10.
    int pct = (int)((LONGLONG)(coord - (lo + h)) * 100 / nTravel);
    int nPos = (int)((LONGLONG)pct * (nMax - nMin) / 100);
    *pnPos = ClampPos(nPos, nMin, nMax);
    return TRUE;
}

int ClampPos(int nPos, int nMin, int nMax) {
    if (nPos < nMin) return nMin;
    if (nPos >= nMax) return nMax;
    return nPos;
}

int FillLength(int nExtent, int nValue, int nMin, int nMax) {
    int nSpan = nMax - nMin;
    if (nSpan <= 0) return 0;
    return (int)((LONGLONG)nExtent * nValue / nSpan);
}

int OsdFontHeight(int nClientHeight) {
    int n = nClientHeight / 10;
    return n < 20 ? 20 : n;
}

std::string ShortenStatus(const std::string& text) {
    if (text.size() > 35) return text.substr(0, 35) + "...";
    return text;
}

BOOL BuildBrowserCommand(const std::string& command, const std::string& address, std::string* pLine) {
    for (unsigned char c : address)
        if (c == '"' || c < 0x20) return FALSE;
    std::string line = command;
    size_t nQuoted = line.find("\"%1\"");
    if (nQuoted != std::string::npos) {
        // Everything from the placeholder to the end goes, so switches that follow it are dropped
        // too.
        line.erase(nQuoted);
    } else {
        size_t nBare = line.find("%1");
        if (nBare != std::string::npos) line.erase(nBare);
    }
    line += " \"" + address + "\"";
    *pLine = line;
    return TRUE;
}

POINT PieEndPoint(const RECT& rc, int nValue, int nMin, int nMax) {
    int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int r = (w > h ? w : h) / 2;
    int nSpan = nMax - nMin;
    double angle = nSpan ? nValue * 6.283185307 / nSpan : 0;
    POINT pt = {(LONG)(cx + r * std::cos(angle)), (LONG)(cy - r * std::sin(angle))};
    return pt;
}

}  // namespace SkinGeometry
