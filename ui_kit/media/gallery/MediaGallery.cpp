// The media library at a glance: the timeline ruler with a clip cut in three
// (thumbnails grabbed from the file) above the video list of a folder whose
// thumbnails the job thread grabs. Run by the screenshot test with the
// fixture folder as its argument; it waits until the screenshot is taken.
#include <windows.h>

#include "KitFramework.h"
#include "MediaFileLists.h"
#include "StaticSlider.h"
#include "TestSupport.h"
#include "TimelineRuler.h"

namespace {

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH br = CreateSolidBrush(RGB(0x15, 0x18, 0x1e));
        FillRect((HDC)wp, &rc, br);
        DeleteObject(br);
        return 1;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

HWND Child(HWND hParent, const char* pszClass, DWORD dwStyle, int x, int y, int cx, int cy, int nID) {
    return CreateWindowExA(0, pszClass, "", WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy, hParent,
                           (HMENU)(INT_PTR)nID, GetModuleHandleA(NULL), NULL);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    std::string fixtures = __argv[1];
    if (fixtures.back() != '\\') fixtures += "\\";
    std::string folder = kavtest::MakeTempDir("gallery");
    const char* copies[][2] = {{"quad.mpg", "clip.mpg"}, {"quad.avi", "show.avi"}, {"timed.mpg", "a.p1.mpg"},
                               {"green.mpg", "a.p2.mpg"}, {"quad2.mpg", "dvd.mpg"}};
    for (auto& c : copies) CopyFileA((fixtures + c[0]).c_str(), (folder + c[1]).c_str(), FALSE);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = "KavMediaGallery";
    RegisterClassA(&wc);
    HWND hFrame = CreateWindowExA(0, wc.lpszClassName, "media", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 760,
                                  600, NULL, NULL, hInst, NULL);

    CTimelineRuler ruler;
    CStaticSlider slider;
    CVideoFileList videos;
    ruler.SubclassWindow(Child(hFrame, "STATIC", SS_NOTIFY, 20, 20, 700, 110, 4186));
    slider.SubclassWindow(Child(hFrame, "STATIC", SS_NOTIFY, 20, 140, 700, 10, 4187));
    slider.SetTrackBitmaps(596, 597);
    slider.SetThumbBitmaps(595);
    ruler.m_pScrollBar = &slider;
    CClipList clip;
    if (clip.Open((fixtures + "quad2.mpg").c_str(), CClipList::NewClipId())) {
        ruler.LoadClipList(clip);
        ruler.CutAt(1.0);
        ruler.CutAt(2.0);
        ruler.MoveCursorTo(60);
    }

    videos.SetPlaceholderBitmap(480);
    videos.SetBackgroundBitmap(481);
    videos.SubclassWindow(Child(hFrame, WC_LISTVIEWA, LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE,
                                20, 170, 700, 400, 4200));
    videos.ShowFolder(folder.c_str());
    videos.SelectItem(0);
    // Until every video shows its own thumbnail (or half a minute).
    double end = kavtest::NowMs() + 30000;
    for (;;) {
        int nWaiting = 0;
        for (int i = 0; i < videos.GetItemCount(); i++) {
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            videos.GetItem(&item);
            nWaiting += item.iImage == 0;
        }
        if (nWaiting == 0 || kavtest::NowMs() > end) break;
        kavtest::PumpMessages(100);
    }
    InvalidateRect(hFrame, NULL, TRUE);
    kavtest::PumpMessages(300);
    kavtest::ReadyForScreenshot();
    videos.StopThumbnailThread();
    DestroyWindow(hFrame);
    return 0;
}
