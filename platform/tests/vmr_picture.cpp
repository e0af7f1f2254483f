// The VMR-7 in windowed mode, its window made a child of a top-level window
// as the program's video windows own it: the test source's frames must reach
// the screen. Checked in the screen read back through GDI, then in a
// screenshot of the X display (cmake/gui_shot.py).
#include <windows.h>
#include <dshow.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "StandinTesting.h"
#include "TestFilters.h"
#include "TestSupport.h"

using kavstandin::ComPtr;

namespace {

const COLORREF kBackground = RGB(0x30, 0x30, 0x30);
const COLORREF kTop = RGB(0xE0, 0x40, 0x20);     // upper half of the frame
const COLORREF kBottom = RGB(0x20, 0xC0, 0x40);  // lower half
// Doubled in both directions, 320x240 fills the 640x480 window exactly, so the picture leaves no
// border at the points read back later.
const LONG kFrameW = 320, kFrameH = 240;
const int kWindowX = 100, kWindowY = 100, kWindowW = 640, kWindowH = 480;

// Paints a grey that differs from both frame colours by more than Near allows, so a window without
// video cannot pass. Returning 1 tells Windows the background is done.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect((HDC)wp, &rc, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// One bottom-up RGB32 frame: the upper half kTop, the lower half kBottom.
std::string MakeFrame() {
    std::string bits(kFrameW * kFrameH * 4, '\0');
    for (LONG y = 0; y < kFrameH; ++y) {
        // Rows 0 to 119 come first in memory and are the lower half of the picture, so they get
        // kBottom.
        COLORREF c = y < kFrameH / 2 ? kBottom : kTop;  // rows are stored bottom first
        for (LONG x = 0; x < kFrameW; ++x) {
            char* p = &bits[(y * kFrameW + x) * 4];
            // RGB32 stores blue, green, red, while a COLORREF has red in its lowest byte, so the
            // colour cannot be copied whole. The fourth byte stays 0.
            p[0] = (char)GetBValue(c);
            p[1] = (char)GetGValue(c);
            p[2] = (char)GetRValue(c);
        }
    }
    return bits;
}

// Allows each channel to be off by 8, for instance red 0xE0 passes from 0xD8 to 0xE8. CLR_INVALID
// from a failed GetPixel reads as white and matches neither colour.
bool Near(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) <= 8 && abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// Returns 1 from the enclosing function, so it fits only functions returning int. The condition is
// evaluated once in every build, which is why calls with side effects may stand inside it.
#define CHECK(cond)                                                                    \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            fprintf(stderr, "vmr_picture(%d): check failed: %s\n", __LINE__, #cond); \
            return 1;                                                                  \
        }                                                                              \
    } while (0)

// Needs COM initialized on this thread. Returns 0 when the picture was seen and 1 at the first
// failed check, which leaves without the teardown at the end.
int Run() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KavVmrPicture";
    CHECK(RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, "KavVmrPicture", "vmr", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                kWindowX, kWindowY, kWindowW, kWindowH, NULL, NULL, wc.hInstance, NULL);
    CHECK(hwnd);
    UpdateWindow(hwnd);

    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, vmr;
    ComPtr<IKavPushSource> script;
    CHECK(SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph)));
    CHECK(SUCCEEDED(CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source)));
    CHECK(SUCCEEDED(CoCreateInstance(CLSID_VideoMixingRenderer, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&vmr)));
    CHECK(SUCCEEDED(source->QueryInterface(IID_IKavPushSource, (void**)&script)));
    CHECK(SUCCEEDED(graph->AddFilter(source, L"Source")));
    CHECK(SUCCEEDED(graph->AddFilter(vmr, L"Video Renderer")));

    VIDEOINFOHEADER vi = {};
    vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vi.bmiHeader.biWidth = kFrameW;
    // A positive height means bottom-up rows, the order MakeFrame writes.
    vi.bmiHeader.biHeight = kFrameH;
    vi.bmiHeader.biPlanes = 1;
    vi.bmiHeader.biBitCount = 32;
    vi.bmiHeader.biCompression = BI_RGB;
    vi.bmiHeader.biSizeImage = kFrameW * kFrameH * 4;
    // In units of 100 ns: 400000 is 40 ms, or 25 frames a second, the same pace as the message
    // pumping in the loop below.
    vi.AvgTimePerFrame = 400000;
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB32;
    mt.bFixedSizeSamples = TRUE;
    mt.lSampleSize = vi.bmiHeader.biSizeImage;
    mt.formattype = FORMAT_VideoInfo;
    mt.cbFormat = sizeof(vi);
    // Points at a local variable, so vi must outlive each use of mt, and mt must not be passed to
    // FreeMediaType.
    mt.pbFormat = (BYTE*)&vi;
    CHECK(SUCCEEDED(script->SetOutputType(&mt)));
    CHECK(SUCCEEDED(script->SetBuffers(2, vi.bmiHeader.biSizeImage)));

    ComPtr<IPin> out, in;
    out.p = kavstandin::PinOf(source, KAV_PUSH_SOURCE_PIN);
    in.p = kavstandin::PinOf(vmr, L"VMR Input0");
    CHECK(out && in);
    // ConnectDirect puts no converter between the pins, so the renderer itself has to accept
    // RGB32.
    CHECK(SUCCEEDED(graph->ConnectDirect(out, in, &mt)));

    ComPtr<IVideoWindow> window;
    CHECK(SUCCEEDED(graph->QueryInterface(IID_IVideoWindow, (void**)&window)));
    CHECK(SUCCEEDED(window->put_Owner((OAHWND)hwnd)));
    // As a child window its position counts from the owner's client area: 0, 0 below is 100, 100
    // on the screen. It is shown only after it has been placed.
    CHECK(SUCCEEDED(window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)));
    CHECK(SUCCEEDED(window->SetWindowPosition(0, 0, kWindowW, kWindowH)));
    CHECK(SUCCEEDED(window->put_Visible(OATRUE)));

    ComPtr<IMediaControl> control;
    CHECK(SUCCEEDED(graph->QueryInterface(IID_IMediaControl, (void**)&control)));
    CHECK(SUCCEEDED(control->Run()));

    // The same frame, over and over, as a live source sends it, until the
    // screen shows it (or a bounded time has passed).
    const std::string frame = MakeFrame();
    COLORREF top = 0, bottom = 0;
    LONG cDelivered = 0;
    const double deadline = kavtest::NowMs() + 20000;
    while (kavtest::NowMs() < deadline) {
        script->WaitForIdle(1000);
        CHECK(SUCCEEDED(script->SetData((const BYTE*)frame.data(), (LONG)frame.size())));
        CHECK(SUCCEEDED(script->AddSamples((LONG)frame.size(), 1, KAVSRC_SYNCPOINT, 0, 0)));
        // The windows of this thread get their messages only while it pumps, so the loop must not
        // simply sleep.
        kavtest::PumpMessages(40);
        LONGLONG cb = 0;
        HRESULT hrLast = S_OK;
        script->GetDelivered(&cDelivered, &cb, &hrLast);
        HDC screen = GetDC(NULL);
        // Reads the middle of each half: x is 100 + 320 = 420, y is 100 + 120 = 220 for the top
        // and 100 + 360 = 460 for the bottom, well away from the colour edge at 340.
        top = GetPixel(screen, kWindowX + kWindowW / 2, kWindowY + kWindowH / 4);
        bottom = GetPixel(screen, kWindowX + kWindowW / 2, kWindowY + 3 * kWindowH / 4);
        ReleaseDC(NULL, screen);
        // Ten deliveries are required as well, so one frame that happens to show is not enough.
        if (cDelivered >= 10 && Near(top, kTop) && Near(bottom, kBottom)) break;
    }
    // A COLORREF prints as blue, green, red: kTop appears as 2040e0.
    fprintf(stderr, "vmr_picture: %ld frames delivered; screen top %06lx bottom %06lx\n", cDelivered,
            (unsigned long)top, (unsigned long)bottom);
    kavtest::ReadyForScreenshot();
    // Reached after a timeout too, so a failing picture still gets its screenshot; the verdict
    // comes after the teardown. The video window is hidden and detached before its owner is
    // destroyed, since DestroyWindow also destroys child windows.
    control->Stop();
    window->put_Visible(OAFALSE);
    window->put_Owner(0);
    DestroyWindow(hwnd);
    CHECK(Near(top, kTop) && Near(bottom, kBottom));
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Run's interface pointers are locals, so they are gone before CoUninitialize.
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    int rc = Run();
    CoUninitialize();
    return rc;
}
