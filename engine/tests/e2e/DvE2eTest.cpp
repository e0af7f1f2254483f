// The simulated DV camcorder through the exported API only: preview in a
// real window, a new view size rebuilding the preview once, recording to AVI
// and MPEG-4 with the preview back and the stop notice, snapshots.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "DvCameraGraph.h"
#include "E2eSupport.h"
#include "EngineApi.h"
#include "TestSupport.h"

namespace {

// Rebuilds of the DV preview so far: each sets the decoder's resolution.
int CountDecoderSetups() {
    std::string strLog = kavtest::ReadWholeFile(getenv("KAV_SYSFILTERS_LOG") ? getenv("KAV_SYSFILTERS_LOG") : "");
    int n = 0;
    for (size_t pos = 0; (pos = strLog.find("DvDecoder put_IPDisplay", pos)) != std::string::npos; pos++) n++;
    return n;
}

KAV_TEST_CHILD(dv_preview_record) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenEngine(hWnd, MMS_DV1394);
    if (!hEngine) return 1;
    int nCode = 0;
    do {
        if (!Export_Zol_Run(hEngine, MMS_DV1394, 0)) { nCode = e2e::Fail(3, "Run refused"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_DV1394) != 1) { nCode = e2e::Fail(4, "not running"); break; }
        e2e::CPicture pic;
        if (!e2e::WaitForPicture(hEngine, MMS_DV1394, e2e::ShowsVideo, 15000, &pic) || !e2e::VideoCoversWindow(hWnd)) {
            nCode = e2e::Fail(5, "no DV picture in the window");
            break;
        }
        pic.SaveBmp(e2e::OutputDir() + "dvsnap_picture.bmp");
        // A new view size rebuilds the preview once; the same one again does not.
        int nSetups = CountDecoderSetups();
        Export_Zol_SetVidoViewSize(hEngine, MMS_DV1394, 2);
        int nAfterFirst = CountDecoderSetups();
        Export_Zol_SetVidoViewSize(hEngine, MMS_DV1394, 2);
        Export_Zol_SetVidoViewSize(hEngine, MMS_DV1394, 9);
        if (nAfterFirst != nSetups + 1 || CountDecoderSetups() != nAfterFirst) {
            nCode = e2e::Fail(6, "decoder set up %d, %d, %d times", nSetups, nAfterFirst, CountDecoderSetups());
            break;
        }
        if (Export_Zol_GetGraphState(hEngine, MMS_DV1394) != 1) { nCode = e2e::Fail(7, "not running again"); break; }
        // Snapshots of the DV preview.
        std::string strBmp = e2e::OutputDir() + "dvsnap_preview.bmp";
        DeleteFileA(strBmp.c_str());
        // (the rebuilt preview needs its first frame before a snapshot).
        if (!e2e::WaitFor([&] { return Export_Zol_SnapToFile(hEngine, NULL, MMS_DV1394, strBmp.c_str(), 1, 0) == 1; },
                          15000) ||
            kavtest::FileSize(strBmp) <= 0) {
            nCode = e2e::Fail(8, "no DV snapshot");
            break;
        }
        // Recording to AVI, to MPEG-4 (XviD in AVI) and to DVD (the MPEG
        // encoder with both preview ends connected; a short take: the check
        // reads only that it is a program stream).
        const struct {
            TVRecordFormat nFormat;
            const char* pszFile;
            int nMilliseconds;
        } records[] = {{TVRF_AVI, "dv_avi.avi", 4000}, {TVRF_MPEG4, "dv_mpeg4.avi", 4000}, {TVRF_DVD, "dv_dvd.mpg", 1500}};
        Export_Zol_SetRecdDispQuality(hEngine, MMS_DV1394, GOODDISPLAY_GOOD);
        for (int i = 0; i < (int)(sizeof(records) / sizeof(records[0])) && !nCode; i++) {
            std::string strPath = e2e::OutputDir() + records[i].pszFile;
            DeleteFileA(strPath.c_str());
            Export_Zol_SetRecordFormat(hEngine, MMS_DV1394, records[i].nFormat);
            Export_Zol_SetRecordFilePath(hEngine, MMS_DV1394, strPath.c_str());
            size_t nStopped = window.Received(WM_DV_RECORD_STOPPED, WM_DV_RECORD_STOPPED).size();
            if (!Export_Zol_StartRecord(hEngine, MMS_DV1394)) {
                nCode = e2e::Fail(20 + i, "%s: StartRecord refused", records[i].pszFile);
                break;
            }
            if (!Export_Zol_GetRecordState(hEngine, MMS_DV1394)) {
                nCode = e2e::Fail(23 + i, "%s: not recording", records[i].pszFile);
                break;
            }
            e2e::RecordTake(strPath, records[i].nMilliseconds);
            long lStop = Export_Zol_StopRecord(hEngine, MMS_DV1394);
            e2e::Pump(500);
            bool bWritten = kavtest::FileSize(strPath) > 0;
            if (!bWritten) nCode = e2e::Fail(26 + i, "%s: nothing written", records[i].pszFile);
            else if (lStop != 1) nCode = e2e::Fail(29 + i, "%s: StopRecord gave %ld", records[i].pszFile, lStop);
            else if (window.Received(WM_DV_RECORD_STOPPED, WM_DV_RECORD_STOPPED).size() != nStopped + 1)
                nCode = e2e::Fail(32 + i, "%s: no single stop notice", records[i].pszFile);
            else if (Export_Zol_GetRecordState(hEngine, MMS_DV1394) || Export_Zol_GetGraphState(hEngine, MMS_DV1394) != 1)
                nCode = e2e::Fail(35 + i, "%s: preview not back", records[i].pszFile);
        }
        // Started and stopped before the camcorder sent a frame (its hold
        // event, named by the test, set meanwhile).
        HANDLE hHold = CreateEventA(NULL, TRUE, FALSE, getenv("KAV_DVCAM_HOLD_EVENT"));
        const struct {
            TVRecordFormat nFormat;
            const char* pszFile;
        } nodata[] = {{TVRF_AVI, "dv_nodata_avi.avi"}, {TVRF_DVD, "dv_nodata_dvd.mpg"}};
        for (int i = 0; i < 2 && !nCode; i++)
            nCode = e2e::RecordStoppedBeforeData(hEngine, MMS_DV1394, nodata[i].nFormat,
                                                 e2e::OutputDir() + nodata[i].pszFile,
                                                 [hHold](bool bHold) { bHold ? SetEvent(hHold) : ResetEvent(hHold); },
                                                 50 + 10 * i);
        CloseHandle(hHold);
        // An AVI recording goes on in a second file given while it records:
        // the recording does not stop in between (no stop notice).
        if (!nCode) {
            size_t nStopped = window.Received(WM_DV_RECORD_STOPPED, WM_DV_RECORD_STOPPED).size();
            nCode = e2e::RecordIntoTwoFiles(hEngine, MMS_DV1394, TVRF_AVI, "dv_split_avi_1.avi", "dv_split_avi_2.avi", 60);
            if (!nCode && window.Received(WM_DV_RECORD_STOPPED, WM_DV_RECORD_STOPPED).size() != nStopped + 1)
                nCode = e2e::Fail(70, "dv_split_avi: not one stop notice for the recording in two files");
        }
        // Graph events: each one taken is freed once; one never handed out is not.
        long lCode = 0, lParam1 = 0, lParam2 = 0;
        for (int n = 0; n < 100 && !nCode &&
                        Export_Zol_GetGraphEvent(hEngine, MMS_DV1394, &lCode, &lParam1, &lParam2) == S_OK;
             n++) {
            if (Export_Zol_FreeGraphEvent(hEngine, MMS_DV1394, &lCode, &lParam1, &lParam2) != S_OK ||
                Export_Zol_FreeGraphEvent(hEngine, MMS_DV1394, &lCode, &lParam1, &lParam2) != S_FALSE)
                nCode = e2e::Fail(40, "event 0x%lx not freed exactly once", lCode);
        }
        lCode = 0x7FFF;
        if (!nCode && Export_Zol_FreeGraphEvent(hEngine, MMS_DV1394, &lCode, &lParam1, &lParam2) != S_FALSE)
            nCode = e2e::Fail(41, "an event never handed out was freed");
        Export_Zol_Stop(hEngine, MMS_DV1394, 1);
    } while (false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(DvCamcorder, PreviewViewSizeRecordingAndSnapshots) {
    // The camcorder sends nothing while this event is set.
    SetEnvironmentVariableA("KAV_DVCAM_HOLD_EVENT", "kav_e2e_dv_hold");
    EXPECT_EQ(0, kavtest::RunChild("dv_preview_record", {}, 200000));
    SetEnvironmentVariableA("KAV_DVCAM_HOLD_EVENT", NULL);
}
