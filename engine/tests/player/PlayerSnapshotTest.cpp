/*
 * Builds small DIB buffers in memory and checks the snapshot functions on them: the BMP and JPEG
 * writers, the stride and size arithmetic, and the converter to RGB rows. MakeDib lays out header,
 * colour space and zeroed pixels, and QuadrantPicture fills in a picture whose top and bottom,
 * left and right and colour order can all be told apart. The file tests write such a buffer, read
 * the result back and look at its bytes, or check that a refused write left nothing on disk. The
 * layout helpers of the tested code also place the test pixels, so the size test checks them
 * against fixed numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerSnapshot.h"
#include "TestSupport.h"

namespace {

// A DIB buffer: header, colour table or masks, pixels (bottom-up).
struct Dib {
    std::vector<BYTE> bytes;
    BITMAPINFOHEADER* Header() { return (BITMAPINFOHEADER*)bytes.data(); }
    // The offset is worked out from the header in the buffer, so the header has to be written
    // first. Resizing bytes afterwards makes pointers from here and from Header() stale.
    BYTE* Pixels() { return bytes.data() + DibPixelOffset(*Header()); }
};

Dib MakeDib(int w, int h, WORD nBits, DWORD dwCompression = BI_RGB, DWORD cbExtra = 0) {
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = w;
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = nBits;
    bih.biCompression = dwCompression;
    Dib dib;
    // resize() zeroes the bytes, so colour table, masks and pixels start at 0 and tests may OR
    // bits into them. cbExtra adds spare bytes behind the picture for cases where the length must
    // not be the reason for a refusal.
    dib.bytes.resize(DibPixelOffset(bih) + DibImageSize(bih) + cbExtra);
    memcpy(dib.bytes.data(), &bih, sizeof(bih));
    return dib;
}

// 24-bit picture: top half red (left) and green (right), bottom half blue.
Dib QuadrantPicture(int w, int h) {
    Dib dib = MakeDib(w, h, 24);
    DWORD stride = DibStride(*dib.Header());
    for (int y = 0; y < h; y++) {  // y counts from the top
        // Bottom-up storage: the top row y = 0 is the last one in memory. With h = 240 it lies 239
        // strides behind the first pixel byte.
        BYTE* row = dib.Pixels() + stride * (h - 1 - y);
        for (int x = 0; x < w; x++) {
            BYTE r = 0, g = 0, b = 0;
            if (y >= h / 2)
                b = 255;
            else if (x < w / 2)
                r = 255;
            else
                g = 255;
            // A 24-bit DIB pixel is stored blue, green, red.
            row[x * 3] = b;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = r;
        }
    }
    return dib;
}

// The environment variable picks the folder, so the pictures can be kept for a look from outside;
// unset or empty, a temporary folder serves. CreateDirectoryA fails when the folder is already
// there, which does no harm, so its result is not looked at.
std::string SnapDir() {
    const char* p = getenv("KAV_PLAYER_SNAP_DIR");
    std::string dir = p && *p ? p : kavtest::MakeTempDir("player_snap");
    CreateDirectoryA(dir.c_str(), NULL);
    return dir + "\\";
}

TEST(PlayerSnapshotFiles, BmpIsTheBufferBehindAFileHeader) {
    Dib dib = QuadrantPicture(320, 240);
    // 24-bit pictures have no colour table: 40 header bytes, then 320 * 3 = 960 bytes for each of
    // 240 rows, which needs no padding.
    ASSERT_EQ(40u + 230400u, dib.bytes.size());
    std::string path = SnapDir() + "snap.bmp";
    ASSERT_EQ(1, WriteBmpFile(path.c_str(), dib.bytes.data(), (DWORD)dib.bytes.size()));
    std::string file = kavtest::ReadWholeFile(path);
    ASSERT_EQ(54u + 230400u, file.size());
    const BITMAPFILEHEADER* pbfh = (const BITMAPFILEHEADER*)file.data();
    EXPECT_EQ(0x4D42, pbfh->bfType);
    EXPECT_EQ(54u + 230400u, pbfh->bfSize);
    EXPECT_EQ(54u, pbfh->bfOffBits);
    EXPECT_EQ(0, pbfh->bfReserved1);
    // The 14 bytes of BITMAPFILEHEADER come first; from there on the file must equal the buffer
    // byte for byte.
    EXPECT_EQ(0, memcmp(file.data() + 14, dib.bytes.data(), dib.bytes.size()));

    // An 8-bit picture has its 256-entry colour table before the pixels.
    Dib gray = MakeDib(16, 4, 8);
    std::string path8 = SnapDir() + "gray8.bmp";
    ASSERT_EQ(1, WriteBmpFile(path8.c_str(), gray.bytes.data(), (DWORD)gray.bytes.size()));
    std::string file8 = kavtest::ReadWholeFile(path8);
    // 256 entries of 4 bytes make 1024, so the pixels start at 14 + 40 + 1024 = 1078.
    EXPECT_EQ(14u + 40u + 1024u, ((const BITMAPFILEHEADER*)file8.data())->bfOffBits);
}

TEST(PlayerSnapshotFiles, JpegIsWrittenUprightInTheRightColours) {
    // ImageMagick checks the colours of snap.jpg afterwards; here: a baseline JPEG exists.
    Dib dib = QuadrantPicture(320, 240);
    std::string path = SnapDir() + "snap.jpg";
    ASSERT_EQ(1, WriteJpegFile(dib.bytes.data(), (DWORD)dib.bytes.size(), 90, path.c_str()));
    std::string file = kavtest::ReadWholeFile(path);
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ('\xFF', file[0]);
    EXPECT_EQ('\xD8', file[1]);
    // FF D8 opens a JPEG stream, and FF C0 marks a baseline frame; a progressive one would carry
    // FF C2.
    EXPECT_NE(std::string::npos, file.find("\xFF\xC0", 2)) << "baseline frame header";
    // Both ends of the quality range must work; the next test has -1 and 101 refused.
    for (int quality : {0, 100}) {
        std::string q = SnapDir() + "quality" + std::to_string(quality) + ".jpg";
        EXPECT_EQ(1, WriteJpegFile(dib.bytes.data(), (DWORD)dib.bytes.size(), quality, q.c_str()));
    }
}

TEST(PlayerSnapshotFiles, RefusedWritesLeaveNoFile) {
    Dib dib = QuadrantPicture(32, 24);
    std::string dir = kavtest::MakeTempDir("snap_refused") + "\\";
    std::string path = dir + "x.jpg";
    DWORD cb = (DWORD)dib.bytes.size();
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb, 101, path.c_str()));
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb, -1, path.c_str()));
    EXPECT_EQ(0, WriteJpegFile(NULL, cb, 50, path.c_str()));
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb, 50, ""));
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb, 50, NULL));
    // 32 x 24 at 24 bits needs 40 + 96 * 24 = 2344 bytes; 2343 are offered.
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb - 1, 50, path.c_str())) << "buffer shorter than the picture";
    EXPECT_FALSE(kavtest::FileExists(path));
    std::string missing = dir + "no such folder\\x.jpg";
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), cb, 50, missing.c_str()));
    EXPECT_EQ(0, WriteBmpFile((dir + "no such folder\\x.bmp").c_str(), dib.bytes.data(), cb));
    EXPECT_EQ(0, WriteBmpFile((dir + "x.bmp").c_str(), NULL, cb));
    EXPECT_FALSE(kavtest::FileExists(dir + "x.bmp"));
}

// Thread procedure that looks for the error box every 10 ms, up to 1000 times, and presses its OK
// button. It needs a thread of its own, because the one that called WriteJpegFile is held up by
// the box until somebody answers it.
DWORD WINAPI AnswerJpegErrorBox(LPVOID pFound) {
    for (int i = 0; i < 1000; i++) {
        HWND hBox = FindWindowA(NULL, "JPEG Error");
        if (hBox) {
            *(BOOL*)pFound = TRUE;
            PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(10);
    }
    return 0;
}

TEST(PlayerSnapshotFiles, ALibraryErrorIsShownAndLeavesNoFile) {
    // libjpeg refuses an image without columns: its message comes in a box.
    Dib dib = MakeDib(0, 24, 24, BI_RGB, 64);
    std::string path = kavtest::MakeTempDir("snap_jpeg_error") + "\\empty.jpg";
    BOOL bFound = FALSE;
    HANDLE hAnswer = CreateThread(NULL, 0, AnswerJpegErrorBox, &bFound, 0, NULL);
    EXPECT_EQ(0, WriteJpegFile(dib.bytes.data(), (DWORD)dib.bytes.size(), 75, path.c_str()));
    // bFound lives in this stack frame and is written by the other thread, so it is read only
    // after this wait.
    WaitForSingleObject(hAnswer, 15000);
    CloseHandle(hAnswer);
    EXPECT_TRUE(bFound);
    EXPECT_FALSE(kavtest::FileExists(path));
}

// A row's bits are rounded up to whole 32-bit words: 321 * 24 = 7704 bits are 963 bytes, padded to
// 964, and 10 rows make 9640. A negative height (top-down picture) counts by its size, so -240
// gives 240 rows.
TEST(PlayerSnapshotFiles, ImageSizeComesFromTheStride) {
    // Uncompressed pictures often leave biSizeImage 0; rows are padded to 4 bytes.
    struct Case {
        int w, h;
        WORD nBits;
        DWORD dwStride, dwSize;
    } cases[] = {
        {321, 10, 24, 964, 9640}, {320, -240, 24, 960, 230400}, {3, 2, 8, 4, 8},
        {17, 1, 1, 4, 4},         {9, 3, 4, 8, 24},             {5, 5, 16, 12, 60}, {7, 2, 32, 28, 56},
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER bih = {};
        bih.biSize = sizeof(bih);
        bih.biWidth = c.w;
        bih.biHeight = c.h;
        bih.biBitCount = c.nBits;
        EXPECT_EQ(c.dwStride, DibStride(bih)) << c.w << "x" << c.h << "x" << c.nBits;
        EXPECT_EQ(c.dwSize, DibImageSize(bih)) << c.w << "x" << c.h << "x" << c.nBits;
    }
    // One such row alone would take about 8.6 billion bytes, more than a DWORD holds; the answer
    // must be 0 and not a wrapped, small size.
    BITMAPINFOHEADER huge = {};
    huge.biWidth = 0x7FFFFFFF;
    huge.biHeight = 0x7FFFFFFF;
    huge.biBitCount = 32;
    EXPECT_EQ(0u, DibImageSize(huge));
}

// One picture, 4 x 2, in every depth the converter takes: top row red,
// green, blue, white; bottom row black, red, green, blue.
TEST(PlayerSnapshotFiles, ConverterTakesEveryDepthTheGrabberCanGive) {
    const BYTE want[2][4][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
                                {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    const int index[2][4] = {{1, 2, 3, 4}, {0, 1, 2, 3}};  // palette index of each pixel, top row first
    // RGBQUAD is ordered blue, green, red, reserved, so {0, 0, 255, 0} is red.
    const RGBQUAD palette[5] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};

    struct Depth {
        WORD nBits;
        DWORD dwCompression;
        WORD green16Mask;  // for 16 bits with masks
    } depths[] = {{1, BI_RGB, 0}, {4, BI_RGB, 0},        {8, BI_RGB, 0},  {16, BI_RGB, 0},
                  {16, BI_BITFIELDS, 0x07E0},            {24, BI_RGB, 0}, {32, BI_RGB, 0}};
    for (const Depth& d : depths) {
        Dib dib = MakeDib(4, 2, d.nBits, d.dwCompression);
        BITMAPINFOHEADER* pbih = dib.Header();
        if (d.nBits <= 8) {
            // The palette above has five entries, while a 4- or 8-bit picture has room for more;
            // the rest stay black.
            DWORD nEntries = DibPaletteEntries(*pbih) < 5 ? DibPaletteEntries(*pbih) : 5;
            memcpy(dib.bytes.data() + pbih->biSize, palette, nEntries * sizeof(RGBQUAD));
            if (d.nBits == 1) {  // two colours only: black and white
                RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
                memcpy(dib.bytes.data() + pbih->biSize, bw, sizeof(bw));
            }
        }
        if (d.dwCompression == BI_BITFIELDS) {
            DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
            memcpy(dib.bytes.data() + pbih->biSize, masks, sizeof(masks));
        }
        DWORD stride = DibStride(*pbih);
        for (int y = 0; y < 2; y++) {
            BYTE* row = dib.Pixels() + stride * (1 - y);
            for (int x = 0; x < 4; x++) {
                const BYTE* c = want[y][x];
                switch (d.nBits) {
                case 1:
                    // 765 = 3 * 255, white alone. The leftmost pixel is the top bit, so white at x
                    // = 3 sets 0x80 >> 3 = 0x10.
                    if (c[0] + c[1] + c[2] == 765)
                        row[0] |= (BYTE)(0x80 >> x);
                    break;
                case 4:
                    // The left pixel of each pair takes the high half of the byte: indices 1, 2,
                    // 3, 4 become 0x12, 0x34.
                    row[x / 2] |= (BYTE)(index[y][x] << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = (BYTE)index[y][x];
                    break;
                case 16: {
                    // With masks green has 6 bits (full green 0x07E0), without them 5 (0x03E0).
                    // The result must still be 255, so the converter has to scale to the full
                    // range; a plain shift of 31 << 3 would give 248.
                    WORD w = d.green16Mask ? (WORD)(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3))
                                           : (WORD)(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
                    row[x * 2] = (BYTE)w;
                    row[x * 2 + 1] = (BYTE)(w >> 8);
                    break;
                }
                default: {
                    int n = d.nBits / 8;
                    row[x * n] = c[2];
                    row[x * n + 1] = c[1];
                    row[x * n + 2] = c[0];
                }
                }
            }
        }
        // The converter fills caller-supplied rows, top row first, three bytes a pixel in the
        // order red, green, blue.
        BYTE out[2][12] = {};
        BYTE* rows[2] = {out[0], out[1]};
        ASSERT_TRUE(DibToRgbRows(dib.bytes.data(), (DWORD)dib.bytes.size(), rows)) << d.nBits;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) {
                const BYTE* c = want[y][x];
                if (d.nBits == 1 && c[0] + c[1] + c[2] != 765)
                    c = want[1][0];  // black
                for (int k = 0; k < 3; k++)
                    EXPECT_EQ(c[k], out[y][x * 3 + k]) << d.nBits << " bits at " << x << "," << y << " channel " << k;
            }
        // A buffer one byte short of the pixels is refused.
        EXPECT_FALSE(DibToRgbRows(dib.bytes.data(), (DWORD)dib.bytes.size() - 1, rows)) << d.nBits;
    }
    // Depths the converter must refuse; the 256 spare bytes keep a short buffer from being the
    // cause.
    for (WORD nBits : {2, 12, 48}) {
        Dib dib = MakeDib(4, 2, nBits, BI_RGB, 256);
        BYTE out[2][12];
        BYTE* rows[2] = {out[0], out[1]};
        EXPECT_FALSE(DibToRgbRows(dib.bytes.data(), (DWORD)dib.bytes.size(), rows)) << nBits;
    }
}

}  // namespace
