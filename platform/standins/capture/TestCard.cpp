#include "TestCard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

void DrawTestCard(const TestCardInfo& info, BYTE* pBits, int width, int height) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pDib = NULL;
    HDC hdc = CreateCompatibleDC(NULL);
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pDib, NULL, 0);
    int stride = (width * 3 + 3) & ~3;
    if (!hdc || !hbm) {
        if (hdc) DeleteDC(hdc);
        memset(pBits, 0x80, size_t(stride) * height);
        return;
    }
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    BYTE* pPixels = static_cast<BYTE*>(pDib);
    if (info.locked) {
        // Seven colour bars.
        static const COLORREF c_bars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                                          RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
        for (int i = 0; i < 7; ++i) {
            RECT rc = {width * i / 7, 0, width * (i + 1) / 7, height};
            HBRUSH hbr = CreateSolidBrush(c_bars[i]);
            FillRect(hdc, &rc, hbr);
            DeleteObject(hbr);
        }
    } else {
        GdiFlush();
        DWORD seed = 0x9E3779B9u * DWORD(info.frame + 1);
        for (int y = 0; y < height; ++y) {
            BYTE* pRow = pPixels + size_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                BYTE v = BYTE(seed >> 24);
                pRow[3 * x] = pRow[3 * x + 1] = pRow[3 * x + 2] = v;
            }
        }
    }
    // Caption box with the card, frequency, input and standard.
    RECT rcBox = {width / 16, height / 3, width - width / 16, height * 2 / 3};
    FillRect(hdc, &rcBox, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int fontHeight = height / 12 > 8 ? height / 12 : 8;
    HFONT hFont = CreateFontA(-fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    char szText[512];
    snprintf(szText, sizeof(szText), "%s\n%.2f MHz  %s\n%s  %s", info.card.c_str(), info.tunedHz / 1000000.0,
             info.locked ? "" : "NO SIGNAL", info.input.c_str(), info.standard.c_str());
    DrawTextA(hdc, szText, -1, &rcBox, DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
    GdiFlush();
    memcpy(pBits, pPixels, size_t(stride) * height);
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

namespace {
COLORREF PixelAt(const BYTE* pBits, int width, int height, int x, int y) {
    const BYTE* p = pBits + size_t(height - 1 - y) * ((width * 3 + 3) & ~3) + size_t(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

bool Near(COLORREF a, COLORREF b, int nTol) {
    return abs(GetRValue(a) - GetRValue(b)) <= nTol && abs(GetGValue(a) - GetGValue(b)) <= nTol &&
           abs(GetBValue(a) - GetBValue(b)) <= nTol;
}
}  // namespace

bool ShowsTestCardBars(const BYTE* pBits, int width, int height) {
    static const COLORREF c_bars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                                      RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
    if (width <= 0 || height <= 0) return false;
    for (int i = 0; i < 7; i++) {
        int x = width * (2 * i + 1) / 14;
        // Above and below the caption box, which covers the middle third.
        if (!Near(PixelAt(pBits, width, height, x, height / 8), c_bars[i], 24) ||
            !Near(PixelAt(pBits, width, height, x, height * 7 / 8), c_bars[i], 24))
            return false;
    }
    return true;
}

TestCardVote VoteTestCard(const BYTE* pBits, int width, int height, const TestCardInfo& infoA,
                          const TestCardInfo& infoB) {
    TestCardVote vote;
    int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> a(size_t(stride) * height), b(size_t(stride) * height);
    DrawTestCard(infoA, a.data(), width, height);
    DrawTestCard(infoB, b.data(), width, height);
    auto close = [](const BYTE* p, const BYTE* q) {
        return abs(p[0] - q[0]) < 48 && abs(p[1] - q[1]) < 48 && abs(p[2] - q[2]) < 48;
    };
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            size_t off = size_t(y) * stride + size_t(x) * 3;
            if (close(&a[off], &b[off])) continue;
            vote.nDiffering++;
            if (close(&pBits[off], &a[off])) vote.nA++;
            if (close(&pBits[off], &b[off])) vote.nB++;
        }
    }
    return vote;
}
