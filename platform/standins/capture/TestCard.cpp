#include "TestCard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// The caption box, in the card's top-down coordinates.
RECT CaptionBox(int width, int height) {
    RECT rc = {width / 16, height / 3, width - width / 16, height * 2 / 3};
    return rc;
}

// The noise generator: a linear congruential sequence over the pixels, bottom
// row first, seeded by the frame number.
const DWORD c_dwNoiseMul = 1664525u, c_dwNoiseAdd = 1013904223u;

// Fills a picture without a carrier with grey noise; with pSkip, the pixels of
// that box (top-down coordinates) are left as they are (the sequence still
// steps over them, so the others come out the same).
void FillNoise(LONG frame, BYTE* pBits, int width, int height, const RECT* pSkip) {
    int stride = (width * 3 + 3) & ~3;
    int skipFrom = width, skipTo = width, rowFrom = height, rowTo = height;
    DWORD jumpMul = 1, jumpAdd = 0;  // the sequence's step over the skipped pixels of a row
    if (pSkip) {
        skipFrom = pSkip->left;
        skipTo = pSkip->right;
        rowFrom = height - pSkip->bottom;  // the box's rows, bottom-up
        rowTo = height - pSkip->top;
        for (int i = skipFrom; i < skipTo; ++i) {
            jumpMul *= c_dwNoiseMul;
            jumpAdd = jumpAdd * c_dwNoiseMul + c_dwNoiseAdd;
        }
    }
    DWORD seed = 0x9E3779B9u * DWORD(frame + 1);
    auto fill = [&seed](BYTE* pPixel, int count) {
        for (int i = 0; i < count; ++i, pPixel += 3) {
            seed = seed * c_dwNoiseMul + c_dwNoiseAdd;
            pPixel[0] = pPixel[1] = pPixel[2] = BYTE(seed >> 24);
        }
    };
    for (int y = 0; y < height; ++y) {
        BYTE* pRow = pBits + size_t(y) * stride;
        if (y < rowFrom || y >= rowTo) {
            fill(pRow, width);
            continue;
        }
        fill(pRow, skipFrom);
        seed = seed * jumpMul + jumpAdd;
        fill(pRow + 3 * skipTo, width - skipTo);
    }
}
}  // namespace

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
        FillNoise(info.frame, pPixels, width, height, NULL);
    }
    // Caption box with the card, frequency, input and standard.
    RECT rcBox = CaptionBox(width, height);
    FillRect(hdc, &rcBox, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    char szText[512];
    snprintf(szText, sizeof(szText), "%s\n%.2f MHz  %s\n%s  %s", info.card.c_str(), info.tunedHz / 1000000.0,
             info.locked ? "" : "NO SIGNAL", info.input.c_str(), info.standard.c_str());
    // The largest font up to a twelfth of the height whose lines (a long card
    // name wraps) all fit in the box, centred in it.
    const UINT format = DT_CENTER | DT_NOPREFIX | DT_WORDBREAK;
    HFONT hFont = NULL;
    RECT rcText = rcBox;
    for (int fontHeight = height / 12 > 8 ? height / 12 : 8;; fontHeight -= 2) {
        if (hFont != NULL) DeleteObject(hFont);
        hFont = CreateFontA(-fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        SelectObject(hdc, hFont);
        rcText = rcBox;
        DrawTextA(hdc, szText, -1, &rcText, format | DT_CALCRECT);
        if (rcText.bottom <= rcBox.bottom || fontHeight <= 8) break;
    }
    int top = rcBox.top + (rcBox.bottom - rcText.bottom) / 2;
    RECT rcDraw = {rcBox.left, top > rcBox.top ? top : rcBox.top, rcBox.right, rcBox.bottom};
    DrawTextA(hdc, szText, -1, &rcDraw, format);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(hFont);
    GdiFlush();
    memcpy(pBits, pPixels, size_t(stride) * height);
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

const BYTE* CTestCardFrames::Frame(const TestCardInfo& info, int width, int height, bool* pbChanged) {
    bool same = !m_card.empty() && width == m_width && height == m_height && info.card == m_shown.card &&
                info.tunedHz == m_shown.tunedHz && info.input == m_shown.input && info.standard == m_shown.standard &&
                !info.locked == !m_shown.locked;
    if (!same) {
        // The caption box is drawn over the noise, so any frame's card serves.
        m_width = width;
        m_height = height;
        m_shown = info;
        m_card.resize(size_t((width * 3 + 3) & ~3) * height);
        DrawTestCard(info, m_card.data(), width, height);
    }
    *pbChanged = !same || !info.locked;
    if (info.locked) return m_card.data();
    RECT rcBox = CaptionBox(width, height);
    FillNoise(info.frame, m_card.data(), width, height, &rcBox);
    return m_card.data();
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
