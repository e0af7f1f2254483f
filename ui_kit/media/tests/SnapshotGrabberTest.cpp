// The one-shot frame grab in real Wine graphs with the registered snapshot
// filter stand-in: frames of ffmpeg-made AVI, MPEG-1 and MPEG-2 files as BMP
// files and as scaled bitmaps, seeking, the time-outs, and grabbers working
// side by side.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ClipList.h"
#include "MediaTestUtil.h"
#include "SnapshotGrabber.h"
#include "TestSupport.h"

#include <dshow.h>

using namespace mediatest;

namespace {

std::string Ansi(const WCHAR* pwsz) {
    char sz[256] = {0};
    WideCharToMultiByte(CP_ACP, 0, pwsz, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// The quarters of the quad fixtures at a picture of cx x cy, top row first.
void ExpectQuarters(const std::function<COLORREF(int, int)>& pixel, int cx, int cy) {
    struct {
        int x, y;
        COLORREF cr;
    } probes[] = {{cx / 4, cy / 4, kRed}, {3 * cx / 4, cy / 4, kGreen}, {cx / 4, 3 * cy / 4, kBlue},
                  {3 * cx / 4, 3 * cy / 4, kWhite}};
    for (auto& p : probes) EXPECT_TRUE(ColourNear(p.cr, pixel(p.x, p.y))) << p.x << "," << p.y;
}

// Pixels of a bitmap, read as top-down 32-bit rows.
struct BitmapPixels {
    int cx = 0, cy = 0;
    std::vector<DWORD> bits;
    explicit BitmapPixels(HBITMAP h) {
        BITMAP bm = {};
        if (!h || !GetObject(h, sizeof(bm), &bm)) return;
        cx = bm.bmWidth;
        cy = bm.bmHeight;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bits.resize((size_t)cx * cy);
        HDC dc = GetDC(NULL);
        GetDIBits(dc, h, 0, cy, bits.data(), &bi, DIB_RGB_COLORS);
        ReleaseDC(NULL, dc);
    }
    COLORREF operator()(int x, int y) const {
        DWORD v = bits[(size_t)y * cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

// A frame that never came: a failure in the Win32 facility, whatever the
// thread's last error was (0x80070000 when it was 0).
bool IsWin32Failure(HRESULT hr) { return ((DWORD)hr & 0xFFFF0000u) == 0x80070000u; }

std::string OutDir() {
    static std::string dir = [] {
        const char* p = std::getenv("KAV_GRAB_OUT");
        return p ? std::string(p) + "\\" : kavtest::MakeTempDir("grabs");
    }();
    return dir;
}

struct GrabberTest : ::testing::Test {
    CSnapshotGrabber grabber;
    void SetUp() override { ASSERT_EQ(S_OK, grabber.Open()); }
};

}  // namespace

TEST_F(GrabberTest, FirstFrameBecomesABmpFile) {
    struct Case {
        const char* source;
        const char* bmp;
        int cx, cy;
    } cases[] = {{"quad.avi", "quad_avi.bmp", 320, 240},
                 {"quad.mpg", "quad_mpg.bmp", 352, 288},
                 {"quad2.mpg", "quad2_mpg.bmp", 720, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string dest = OutDir() + c.bmp;
        ASSERT_EQ(S_OK, grabber.GrabToFile(Fixture(c.source).c_str(), dest.c_str()));
        BmpFile bmp(dest);
        ASSERT_TRUE(bmp.valid);
        EXPECT_EQ(c.cx, bmp.cx);
        EXPECT_EQ(c.cy, bmp.cy);
        EXPECT_EQ(14u + 40u, bmp.offBits);
        EXPECT_EQ(kavtest::FileSize(dest), (LONGLONG)bmp.fileSize);
        ExpectQuarters(bmp, c.cx, c.cy);
    }
}

TEST_F(GrabberTest, MissingSourceWritesNothing) {
    std::string dest = OutDir() + "missing.bmp";
    HRESULT hr = grabber.GrabToFile(Fixture("nothere.mpg").c_str(), dest.c_str());
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    EXPECT_FALSE(kavtest::FileExists(dest));
}

TEST_F(GrabberTest, NoFrameIsAFailureAfterTheWait) {
    EnvScope never("KAV_VENDOR_FAIL", "Snapshot Filter:Capture");
    std::string dest = OutDir() + "never.bmp";
    double start = kavtest::NowMs();
    HRESULT hr = grabber.GrabToFile(Fixture("quad.avi").c_str(), dest.c_str());
    double elapsed = kavtest::NowMs() - start;
    EXPECT_TRUE(IsWin32Failure(hr)) << std::hex << hr;
    // At least the file grab's wait (how much longer depends on the load).
    EXPECT_GE(elapsed, CSnapshotGrabber::c_dwFileWaitMs - kavtest::kTickStepMs);
    EXPECT_FALSE(kavtest::FileExists(dest));
}

// The grab's graph connects the source's pictures to the snapshot filter
// and adds no renderer: the sound of a program stream stays unconnected
// (a sound renderer would open the sound device on the grab's thread while
// the live preview may close it on another).
TEST(SnapshotGrabber, TheGraphTakesThePicturesOnlyAndHasNoSoundRenderer) {
    struct GraphPeek : CSnapshotGrabber {
        HRESULT Render(IGraphBuilder* pGraph, const std::string& source) {
            return RenderIntoSnapshot(pGraph, source.c_str());
        }
        void Remove(IGraphBuilder* pGraph) { pGraph->RemoveFilter(m_pFilter); }
        using CSnapshotGrabber::IsSnapshotConnected;
    };
    for (const char* pszSource : {"quad.mpg", "quad2.mpg", "quad.avi"}) {
        SCOPED_TRACE(pszSource);
        GraphPeek peek;
        ASSERT_EQ(S_OK, peek.Open());
        IGraphBuilder* pGraph = NULL;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&pGraph));
        EXPECT_EQ(S_OK, peek.Render(pGraph, Fixture(pszSource)));
        EXPECT_TRUE(peek.IsSnapshotConnected());
        IEnumFilters* pFilters = NULL;
        ASSERT_HRESULT_SUCCEEDED(pGraph->EnumFilters(&pFilters));
        IBaseFilter* pFilter = NULL;
        int nFilters = 0;
        while (pFilters->Next(1, &pFilter, NULL) == S_OK) {
            ++nFilters;
            FILTER_INFO info = {};
            pFilter->QueryFilterInfo(&info);
            if (info.pGraph) info.pGraph->Release();
            IBasicAudio* pAudio = NULL;
            EXPECT_FALSE(SUCCEEDED(pFilter->QueryInterface(IID_IBasicAudio, (void**)&pAudio)))
                << "a sound renderer: " << Ansi(info.achName);
            if (pAudio) pAudio->Release();
            CLSID clsid = {};
            pFilter->GetClassID(&clsid);
            EXPECT_FALSE(IsEqualCLSID(clsid, CLSID_DSoundRender) || IsEqualCLSID(clsid, CLSID_AudioRender) ||
                         IsEqualCLSID(clsid, CLSID_VideoRenderer) || IsEqualCLSID(clsid, CLSID_VideoRendererDefault))
                << "a renderer: " << Ansi(info.achName);
            pFilter->Release();
        }
        pFilters->Release();
        EXPECT_GE(nFilters, 2) << "the source and the snapshot filter at least";
        peek.Remove(pGraph);
        pGraph->Release();
    }
}

TEST(SnapshotGrabber, WithoutItsFilterTheGrabHasNoInterface) {
    CSnapshotGrabber grabber;
    EXPECT_EQ(E_NOINTERFACE, grabber.GrabToFile(Fixture("quad.avi").c_str(), (OutDir() + "x.bmp").c_str()));
    EnvScope fail("KAV_VENDOR_FAIL", "Snapshot Filter:SetNotify=0x80004005");
    EXPECT_EQ(E_FAIL, grabber.Open());
}

TEST(SnapshotGrabber, EachGrabberWaitsOnAnEventOfItsOwn) {
    CSnapshotGrabber a, b;
    ASSERT_EQ(S_OK, a.Open());
    ASSERT_EQ(S_OK, b.Open());
    HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, "Wait for OneShot");
    EXPECT_EQ(nullptr, h);
    if (h) CloseHandle(h);

    // Two grabbers at once on different files each get their own picture.
    std::string destA = OutDir() + "side_a.bmp", destB = OutDir() + "side_b.bmp";
    HRESULT hrA = E_PENDING, hrB = E_PENDING;
    auto grab = [](const std::string& src, const std::string& dest, HRESULT* phr) {
        CSnapshotGrabber g;
        *phr = g.Open();
        if (SUCCEEDED(*phr)) *phr = g.GrabToFile(src.c_str(), dest.c_str());
    };
    for (int round = 0; round < 2; round++) {
        std::thread ta(grab, Fixture("quad.avi"), destA, &hrA), tb(grab, Fixture("timed.mpg"), destB, &hrB);
        ta.join();
        tb.join();
        ASSERT_EQ(S_OK, hrA);
        ASSERT_EQ(S_OK, hrB);
        BmpFile quad(destA), timed(destB);
        ExpectQuarters(quad, 320, 240);
        EXPECT_TRUE(ColourNear(kRed, timed(176, 144)));
    }
}

TEST(SnapshotBitmapGrabber, FrameAtATimeScaledToTheSize) {
    CSnapshotBitmapGrabber grabber;
    ASSERT_EQ(S_OK, grabber.Open());
    HBITMAP h = NULL;
    SIZE thumb = {80, 80};
    ASSERT_EQ(S_OK, grabber.GrabBitmap(Fixture("quad2.mpg").c_str(), 0.0, thumb, &h));
    BitmapPixels quad(h);
    DeleteObject(h);
    EXPECT_EQ(80, quad.cx);
    EXPECT_EQ(80, quad.cy);
    ExpectQuarters(quad, 80, 80);

    // Seeking: red before three seconds, blue after; a later grab never
    // hands out the frame of an earlier one.
    for (double t : {4.5, 0.5, 5.0}) {
        ASSERT_EQ(S_OK, grabber.GrabBitmap(Fixture("timed.mpg").c_str(), t, thumb, &h)) << t;
        BitmapPixels p(h);
        DeleteObject(h);
        EXPECT_TRUE(ColourNear(t < 3 ? kRed : kBlue, p(40, 40))) << t;
    }
}

TEST(SnapshotBitmapGrabber, NoFrameIsAFailureAfterTheLongerWait) {
    CSnapshotBitmapGrabber grabber;
    ASSERT_EQ(S_OK, grabber.Open());
    EnvScope never("KAV_VENDOR_FAIL", "Snapshot Filter:Capture");
    HBITMAP h = (HBITMAP)1;
    SIZE thumb = {80, 80};
    double start = kavtest::NowMs();
    HRESULT hr = grabber.GrabBitmap(Fixture("quad.avi").c_str(), 1.0, thumb, &h);
    EXPECT_TRUE(IsWin32Failure(hr)) << std::hex << hr;
    EXPECT_GE(kavtest::NowMs() - start, CSnapshotGrabber::c_dwBitmapWaitMs - kavtest::kTickStepMs);
    EXPECT_EQ(nullptr, h);
}

TEST(ClipListFrames, FirstFrameThroughTheSharedGrabber) {
    CClipList clip;
    ASSERT_TRUE(clip.Open(Fixture("quad.mpg").c_str(), 1));
    HBITMAP h = clip.GrabFirstFrame(80, 80);
    ASSERT_NE(nullptr, h);
    BitmapPixels p(h);
    DeleteObject(h);
    ExpectQuarters(p, 80, 80);
    CClipList missing = MakeClip(10, 100, "Z:\\nothere.mpg");
    EXPECT_EQ(nullptr, missing.GrabFrame(1.0, 80, 80));
}
