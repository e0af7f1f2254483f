// The DC-only pictures: encoded from a picture of colour bars, decoded back
// to the bars' colours, in pieces of any size, in MPEG-1 and MPEG-2; pictures
// of a full MPEG encoder are not decoded; the program streams written here
// are read by ffprobe and ffmpeg afterwards (check_streams.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MpegDcDecoder.h"
#include "MpegDcPicture.h"
#include "ProgramStream.h"
#include "TestSupport.h"

namespace {

// The seven bars of the simulated cards' test card (R, G, B).
const int c_bars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                          {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};

std::vector<BYTE> BarPicture(int w, int h) {
    const int nStride = (w * 3 + 3) & ~3;
    std::vector<BYTE> rgb(size_t(nStride) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int* c = c_bars[x * 7 / w];
            BYTE* p = &rgb[size_t(y) * nStride + size_t(x) * 3];
            p[0] = BYTE(c[2]);
            p[1] = BYTE(c[1]);
            p[2] = BYTE(c[0]);
        }
    return rgb;
}

std::vector<BYTE> EncodeBars(const mpegdc::PictureFormat& f, int nFrames) {
    std::vector<BYTE> rgb = BarPicture(f.nWidth, f.nHeight), es;
    for (int i = 0; i < nFrames; ++i)
        mpegdc::EncodePicture(f, rgb.data(), (f.nWidth * 3 + 3) & ~3, i, &es);
    return es;
}

bool Near(int a, int b) { return abs(a - b) <= 8; }

void ExpectBars(const mpegdc::CDcPictureDecoder& d) {
    for (int i = 0; i < 7; ++i) {
        int x = d.Width() * (2 * i + 1) / 14, r = 0, g = 0, b = 0;
        d.PixelAt(x, d.Height() / 2, &r, &g, &b);
        EXPECT_TRUE(Near(r, c_bars[i][0]) && Near(g, c_bars[i][1]) && Near(b, c_bars[i][2]))
            << "bar " << i << ": " << r << "," << g << "," << b;
    }
}

struct Case {
    int w, h;
    bool bMpeg2, b30;
    const char* pszFile;
};
const Case c_cases[] = {
    {720, 576, true, false, "dc_mpeg2_720x576.mpg"},
    {720, 480, true, true, "dc_mpeg2_720x480.mpg"},
    {352, 288, false, false, "dc_mpeg1_352x288.mpg"},
    {352, 240, false, true, "dc_mpeg1_352x240.mpg"},
};

TEST(MpegDc, PicturesDecodeBackToTheirColours) {
    for (const Case& c : c_cases) {
        mpegdc::PictureFormat f;
        f.nWidth = c.w;
        f.nHeight = c.h;
        f.bMpeg2 = c.bMpeg2;
        f.b30Fps = c.b30;
        std::vector<BYTE> es = EncodeBars(f, 3);
        // Fed in uneven pieces: the third picture waits for what follows it.
        mpegdc::CDcPictureDecoder d;
        int nPictures = 0;
        for (size_t i = 0; i < es.size(); i += 997) nPictures += d.Feed(&es[i], std::min<size_t>(997, es.size() - i));
        EXPECT_EQ(2, nPictures) << c.pszFile;
        const BYTE end[4] = {0, 0, 1, 0xB7};
        EXPECT_EQ(1, d.Feed(end, 4)) << c.pszFile;
        ASSERT_TRUE(d.HasPicture());
        EXPECT_EQ(c.w, d.Width());
        EXPECT_EQ(c.h, d.Height());
        EXPECT_EQ(c.bMpeg2, d.IsMpeg2());
        ExpectBars(d);
        // Drawn at another size, bottom-up RGB32: the first bar at the left.
        std::vector<BYTE> out(size_t(640) * 480 * 4);
        d.Draw(out.data(), 640, 480, true);
        EXPECT_TRUE(Near(out[2], 192) && Near(out[1], 192) && Near(out[0], 192));
    }
}

// A picture with anything beyond DC coefficients, or a predicted picture,
// is not decoded; the decoder takes the next picture of its kind again.
TEST(MpegDc, OtherPicturesAreNotDecoded) {
    mpegdc::PictureFormat f;
    f.nWidth = 352;
    f.nHeight = 288;
    std::vector<BYTE> es = EncodeBars(f, 1);
    std::vector<BYTE> damaged = es;
    // The first block's end code '10' becomes '11' (an AC coefficient follows).
    size_t nSlice = 0;
    for (size_t i = 0; i + 3 < damaged.size(); ++i)
        if (damaged[i] == 0 && damaged[i + 1] == 0 && damaged[i + 2] == 1 && damaged[i + 3] == 0x01) nSlice = i;
    ASSERT_NE(0u, nSlice);
    damaged[nSlice + 4 + 1] ^= 0x18;
    mpegdc::CDcPictureDecoder d;
    const BYTE end[4] = {0, 0, 1, 0xB7};
    d.Feed(damaged.data(), damaged.size());
    EXPECT_EQ(0, d.Feed(end, 4));
    EXPECT_FALSE(d.HasPicture());
    std::vector<BYTE> predicted = es;
    for (size_t i = 0; i + 5 < predicted.size(); ++i)
        if (predicted[i] == 0 && predicted[i + 1] == 0 && predicted[i + 2] == 1 && predicted[i + 3] == 0)
            predicted[i + 5] = BYTE((predicted[i + 5] & ~0x38) | (2 << 3));  // coding type P
    d.Feed(predicted.data(), predicted.size());
    EXPECT_EQ(0, d.Feed(end, 4));
    d.Feed(es.data(), es.size());
    EXPECT_EQ(1, d.Feed(end, 4));
}

// Program streams of a second of pictures and sound for ffmpeg to read.
TEST(MpegDc, ProgramStreamsForFfmpeg) {
    const char* pszDir = getenv("KAV_MPEGDC_DIR");
    if (!pszDir) GTEST_SKIP() << "KAV_MPEGDC_DIR not set";
    const std::vector<BYTE> audio = mpegdc::SilentAudioFrame();
    for (const Case& c : c_cases) {
        mpegdc::PictureFormat f;
        f.nWidth = c.w;
        f.nHeight = c.h;
        f.bMpeg2 = c.bMpeg2;
        f.b30Fps = c.b30;
        mpegdc::CProgramStreamWriter writer(c.bMpeg2);
        std::vector<BYTE> rgb = BarPicture(c.w, c.h), ps;
        const ULONGLONG ullFrame = c.b30 ? 3003 : 3600;
        ULONGLONG ullAudio = 0;
        for (int i = 0; i < (c.b30 ? 30 : 25); ++i) {
            std::vector<BYTE> es;
            mpegdc::EncodePicture(f, rgb.data(), (c.w * 3 + 3) & ~3, i, &es);
            const ULONGLONG ullPts = 18000 + ullFrame * ULONGLONG(i);
            writer.AddPacket(mpegdc::c_byVideoStream, es.data(), es.size(), ullPts, ullPts - 18000, &ps);
            for (; ullAudio < ullFrame * ULONGLONG(i + 1); ullAudio += 2160)
                writer.AddPacket(mpegdc::c_byAudioStream, audio.data(), audio.size(), 18000 + ullAudio,
                                 ullPts - 18000 + 1, &ps);
        }
        ASSERT_TRUE(kavtest::WriteWholeFile(std::string(pszDir) + "\\" + c.pszFile,
                                            std::string(ps.begin(), ps.end())));
    }
}

}  // namespace
