/*
 * Compares a screenshot with the program's own skin bitmaps to tell what a control shows.
 * ProgramBitmap reads a bitmap resource out of the executable and keeps it for later calls.
 * ShownShare lays such a picture over a window's client area and gives the matching share of its
 * pixels; ShownButtonLook and ShownThumbOffset call it for several pictures or positions and keep
 * the best result that reaches their threshold. FilledColumns needs no bitmap and asks a caller's
 * colour test instead. Window positions are read at the time of the call, so a window must not
 * have moved since the screenshot was taken.
 */
#include "SkinPixels.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace kavapp {

namespace {

// A screen pixel shows a bitmap's pixel when each colour is within this.
const int c_nColourSlack = 8;
// A picture is shown when this share of its pixels is.
const double c_dShownShare = 0.9;

// The slack holds for each channel by itself and includes its limit: red 100 against 108 matches,
// 100 against 109 does not, however close green and blue are.
bool ColourNear(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) <= c_nColourSlack && abs(GetGValue(a) - GetGValue(b)) <= c_nColourSlack &&
           abs(GetBValue(a) - GetBValue(b)) <= c_nColourSlack;
}

POINT ClientOrigin(HWND hWnd) {
    POINT pt = {0, 0};
    ClientToScreen(hWnd, &pt);
    return pt;
}

// The executable is mapped as data only, so none of its code runs. Each failure on the way ends in
// an empty picture, which ShownShare counts as 0.
kavtest::Picture LoadProgramBitmap(const std::string& exePath, UINT nID) {
    kavtest::Picture picture;
    HMODULE hModule = LoadLibraryExA(exePath.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL) return picture;
    HBITMAP hBitmap = (HBITMAP)LoadImageA(hModule, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    BITMAP bm = {};
    if (hBitmap != NULL && GetObjectA(hBitmap, sizeof(bm), &bm) == sizeof(bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        picture.nWidth = bm.bmWidth;
        picture.nHeight = bm.bmHeight;
        picture.bits.assign(size_t(picture.Stride()) * picture.nHeight, 0);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = bm.bmWidth;
        bmi.bmiHeader.biHeight = bm.bmHeight;  // bottom-up, as a Picture holds its rows
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        HDC hdc = GetDC(NULL);
        // Fewer rows than asked for would leave part of the buffer zeroed, which would compare as
        // black, so the whole picture is dropped.
        if (GetDIBits(hdc, hBitmap, 0, bm.bmHeight, picture.bits.data(), &bmi, DIB_RGB_COLORS) != bm.bmHeight)
            picture = kavtest::Picture();
        ReleaseDC(NULL, hdc);
    }
    if (hBitmap != NULL) DeleteObject(hBitmap);
    FreeLibrary(hModule);
    return picture;
}

}  // namespace

// A failed load is kept too, as an empty picture, and is not tried again for the same path and id.
kavtest::Picture ProgramBitmap(const std::string& exePath, UINT nID) {
    static std::map<std::pair<std::string, UINT>, kavtest::Picture> s_loaded;
    const auto key = std::make_pair(exePath, nID);
    auto it = s_loaded.find(key);
    if (it == s_loaded.end()) it = s_loaded.emplace(key, LoadProgramBitmap(exePath, nID)).first;
    return it->second;
}

double ShownShare(const kavtest::Picture& shot, HWND hWnd, const kavtest::Picture& picture, int dx, int dy) {
    if (shot.Empty() || picture.Empty() || hWnd == NULL) return 0;
    const POINT origin = ClientOrigin(hWnd);
    int nShown = 0;
    for (int y = 0; y < picture.nHeight; ++y)
        for (int x = 0; x < picture.nWidth; ++x) {
            const COLORREF cr = shot.At(origin.x + dx + x, origin.y + dy + y);
            // CLR_INVALID has all colour bytes at 255 and would pass for white, so it is ruled out
            // before the comparison. Such pixels still count in the divisor and lower the share.
            nShown += cr != CLR_INVALID && ColourNear(cr, picture.At(x, y)) ? 1 : 0;
        }
    return double(nShown) / (picture.nWidth * picture.nHeight);
}

ButtonBitmaps FrameButtonBitmaps(int nID) {
    // The four ids follow the field order of ButtonBitmaps: for 4101, 452 is hover, 453 normal,
    // 451 pressed and 454 disabled.
    static const struct {
        int nID;
        ButtonBitmaps bitmaps;
    } c_buttons[] = {
        {4101, {452, 453, 451, 454}},  // DVD
        {4102, {468, 469, 467, 462}},  // VCD
        {4103, {460, 461, 459, 450}},  // SVCD
        {4104, {456, 457, 455, 458}},  // MPEG-4
        {4105, {464, 465, 463, 466}},  // custom format
        {4108, {291, 292, 290, 293}},  // AUTO
        {4109, {324, 325, 323, 314}},  // PAL
        {4110, {320, 321, 319, 322}},  // NTSC
        {4111, {337, 338, 336, 339}},  // S-Video
        {4112, {346, 347, 345, 335}},  // composite
        {4113, {303, 304, 302, 305}},  // DV
        {4114, {342, 343, 341, 344}},  // TV
        {4098, {605, 606, 604, 607}},  // Favor
        {1035, {423, 394, 422, 395}},  // record
    };
    for (const auto& b : c_buttons)
        if (b.nID == nID) return b.bitmaps;
    return {0, 0, 0, 0};
}

ButtonLook ShownButtonLook(const kavtest::Picture& shot, HWND hButton, const std::string& exePath,
                           const ButtonBitmaps& bitmaps) {
    // This order must match the values of ButtonLook, since the winning index is cast to it.
    const UINT ids[4] = {bitmaps.nHover, bitmaps.nNormal, bitmaps.nPressed, bitmaps.nDisabled};
    int nBest = LookNone;
    double dBest = c_dShownShare;
    for (int i = 0; i < 4; ++i) {
        const double d = ShownShare(shot, hButton, ProgramBitmap(exePath, ids[i]));
        // With shares of 0.92 for hover and 0.95 for normal the result is LookNormal; on a tie the
        // later picture wins.
        if (d >= dBest) {
            dBest = d;
            nBest = i;
        }
    }
    return ButtonLook(nBest);
}

int ShownThumbOffset(const kavtest::Picture& shot, HWND hSlider, const kavtest::Picture& thumb, bool bVertical) {
    RECT rc = {};
    if (thumb.Empty() || !GetClientRect(hSlider, &rc)) return -1;
    // Across the travel the thumb is centred on the slider.
    const int nAcross = bVertical ? (rc.right - thumb.nWidth) / 2 : (rc.bottom - thumb.nHeight) / 2;
    const int nTravel = bVertical ? rc.bottom - thumb.nHeight : rc.right - thumb.nWidth;
    int nBest = -1;
    double dBest = c_dShownShare;
    // Both ends of the travel are tried: a 20 pixel thumb in a 200 pixel slider gives offsets 0 to
    // 180. A thumb longer than the slider makes the travel negative, so the loop is skipped and -1
    // returned.
    for (int n = 0; n <= nTravel; ++n) {
        const double d = bVertical ? ShownShare(shot, hSlider, thumb, nAcross, n) : ShownShare(shot, hSlider, thumb, n, nAcross);
        // Here a tie keeps the smaller offset, and a share of exactly 0.9 is not enough.
        if (d > dBest) {
            dBest = d;
            nBest = n;
        }
    }
    return nBest;
}

int FilledColumns(const kavtest::Picture& shot, HWND hBar, bool (*pIsFill)(COLORREF)) {
    RECT rc = {};
    if (shot.Empty() || !GetClientRect(hBar, &rc)) return 0;
    const POINT origin = ClientOrigin(hBar);
    int nColumns = 0;
    for (int x = 0; x < rc.right; ++x)
        for (int y = 0; y < rc.bottom; ++y) {
            const COLORREF cr = shot.At(origin.x + x, origin.y + y);
            if (cr != CLR_INVALID && pIsFill(cr)) {
                // Gaps do not end the search: fill in columns 0 to 4 and in column 9 gives 10. One
                // matching pixel is enough for a column, so the break leaves only the inner loop.
                nColumns = x + 1;
                break;
            }
        }
    return nColumns;
}

}  // namespace kavapp
