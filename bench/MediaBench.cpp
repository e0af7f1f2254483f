// Figures of the media library, printed and not judged:
//   cut <file> <seconds> <start> <end> [<start> <end>...]
//       cuts and joins the segments of the file with Kestrum.dll (on Wine's
//       search path) into <file>.kestrum.mpg, best of three: MB/s of the
//       source the segments cover
//   thumbs <folder> <file>...
//       the first frame of each file as a BMP through the one-shot grab (ms
//       per file, best of three), then the video list of the folder until
//       every item has its thumbnail (ms per file)
//   grabs <folder> <rounds> <file>...
//       each file's first frame grabbed once a round, as the video list's
//       thumbnail worker does: the working set and the handles every ten
//       rounds (a grab's graph should leave nothing behind)
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClipList.h"
#include "CutJoinLibrary.h"
#include "MediaFileLists.h"
#include "ProcessHandles.h"
#include "SnapshotGrabber.h"
#include "TestSupport.h"

namespace {

int Cut(int argc, char** argv) {
    if (argc < 4 || argc % 2) return 2;
    std::string source = argv[0], output = source + ".kestrum.mpg";
    double duration = atof(argv[1]);
    LONGLONG size = kavtest::FileSize(source);
    double covered = 0;
    std::vector<ClipSegment> segments;
    for (int i = 2; i + 1 < argc; i += 2) {
        ClipSegment s = {atof(argv[i]), atof(argv[i + 1]), 0, 0};
        segments.push_back(s);
        covered += s.dEnd - s.dStart;
    }
    double best = 1e30;
    for (int round = 0; round < 3; round++) {
        double start = kavtest::NowMs();
        if (!CutJoinBeginTimeline()) return 1;
        for (const ClipSegment& s : segments) CutJoinAddSegment(source.c_str(), &s);
        BOOL ok = CutJoinRender(output.c_str(), NULL);
        CutJoinReleaseTimeline();
        if (!ok) {
            printf("Kestrum: render failed\n");
            return 1;
        }
        best = std::min(best, (kavtest::NowMs() - start) / 1000);
    }
    double mb = size * covered / duration / 1e6;
    printf("Kestrum cut and join of %zu segments (%.1f MB of source): %.1f MB/s (%.3f s)\n", segments.size(), mb,
           mb / best, best);
    return 0;
}

int Thumbs(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string folder = argv[0];
    CoInitialize(NULL);
    for (int i = 1; i < argc; i++) {
        double best = 1e30;
        for (int round = 0; round < 3; round++) {
            CSnapshotGrabber grabber;
            std::string dest = folder + "\\bench_thumb.bmp";
            DeleteFileA(dest.c_str());
            double start = kavtest::NowMs();
            HRESULT hr = grabber.Open();
            if (SUCCEEDED(hr)) hr = grabber.GrabToFile(argv[i], dest.c_str());
            if (FAILED(hr)) {
                printf("grab of %s failed: 0x%08lx\n", argv[i], (unsigned long)hr);
                break;
            }
            best = std::min(best, kavtest::NowMs() - start);
        }
        printf("one-shot grab to BMP, %s: %.0f ms\n", argv[i], best);
    }
    DeleteFileA((folder + "\\bench_thumb.bmp").c_str());

    HWND hParent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, NULL, NULL, NULL, NULL);
    HWND hList = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 600, 400, hParent,
                                 (HMENU)1, NULL, NULL);
    CVideoFileList list;
    list.SetPlaceholderBitmap(480);
    list.SubclassWindow(hList);
    double start = kavtest::NowMs();
    list.ShowFolder(folder.c_str());
    int nCount = list.GetItemCount(), nDone = 0;
    while (kavtest::NowMs() - start < 120000) {
        nDone = 0;
        for (int i = 0; i < nCount; i++) {
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            list.GetItem(&item);
            nDone += item.iImage != 0;
        }
        if (nDone == nCount) break;
        kavtest::PumpMessages(20);
    }
    double elapsed = kavtest::NowMs() - start;
    printf("video list of %d files, thumbnails of %d: %.0f ms per file\n", nCount, nDone,
           nCount ? elapsed / nCount : 0.0);
    list.StopThumbnailThread();
    list.UnsubclassWindow();
    DestroyWindow(hParent);
    CoUninitialize();
    return 0;
}

int Grabs(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string dest = std::string(argv[0]) + "\\bench_grab.bmp";
    const int nRounds = atoi(argv[1]);
    CoInitialize(NULL);
    for (int round = 1; round <= nRounds; ++round) {
        for (int i = 2; i < argc; ++i) {
            CSnapshotGrabber grabber;
            DeleteFileA(dest.c_str());
            HRESULT hr = grabber.Open();
            if (SUCCEEDED(hr)) hr = grabber.GrabToFile(argv[i], dest.c_str());
            if (FAILED(hr)) printf("round %d: grab of %s failed: 0x%08lx\n", round, argv[i], (unsigned long)hr);
        }
        if (round == 1 || round % 10 == 0) {
            PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
            GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
            printf("after round %d: working set %.1f MB, %d handles\n", round, pmc.WorkingSetSize / 1048576.0,
                   kavtest::ProcessHandleCount());
            fflush(stdout);
        }
    }
    DeleteFileA(dest.c_str());
    CoUninitialize();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "cut") return Cut(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "grabs") return Grabs(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "thumbs") return Thumbs(argc - 2, argv + 2);
    fprintf(stderr, "media_bench cut <file> <seconds> <start> <end>... | thumbs <folder> <file>... | grabs <folder> "
                    "<rounds> <file>...\n");
    return 2;
}
