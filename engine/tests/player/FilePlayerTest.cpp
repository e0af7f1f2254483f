#include <gtest/gtest.h>

#include "FilePlayerEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "FilePlayerEngine.h"
#include "SplitterWakeUp.h"
#include "TestSupport.h"

namespace {

const LONGLONG c_llSecond = 10000000;

HWND MakeWindow(const char* pszTitle) {
    return kavtest::MakeTestWindow("KavPlayerTestWnd", DefWindowProcA, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 400, 300,
                                   pszTitle);
}

// Pumps until a message arrives for the window; TRUE when it did.
BOOL WaitForMessage(HWND hWnd, UINT uMsg, DWORD dwTimeout, MSG* pGot = NULL) {
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwTimeout) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == hWnd && msg.message == uMsg) {
                if (pGot)
                    *pGot = msg;
                return TRUE;
            }
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return FALSE;
}

BOOL GraphHasFilter(IGraphBuilder* pGraph, LPCWSTR pszName) {
    IBaseFilter* p = NULL;
    if (pGraph && SUCCEEDED(pGraph->FindFilterByName(pszName, &p)) && p) {
        p->Release();
        return TRUE;
    }
    return FALSE;
}

int FilterCount(IGraphBuilder* pGraph) {
    int n = 0;
    IEnumFilters* pEnum = NULL;
    if (pGraph && SUCCEEDED(pGraph->EnumFilters(&pEnum))) {
        IBaseFilter* p = NULL;
        while (pEnum->Next(1, &p, NULL) == S_OK) {
            n++;
            p->Release();
        }
        pEnum->Release();
    }
    return n;
}

// Whether the running object table holds "FilterGraph <address> pid <pid>" for this process.
BOOL RotHasOurGraph() {
    IRunningObjectTable* pRot = NULL;
    if (FAILED(GetRunningObjectTable(0, &pRot)))
        return FALSE;
    IEnumMoniker* pEnum = NULL;
    BOOL bFound = FALSE;
    wchar_t szPid[32];
    swprintf(szPid, 32, L"pid %08x", (unsigned)GetCurrentProcessId());
    if (SUCCEEDED(pRot->EnumRunning(&pEnum))) {
        IMoniker* pMk = NULL;
        IBindCtx* pCtx = NULL;
        CreateBindCtx(0, &pCtx);
        while (pEnum->Next(1, &pMk, NULL) == S_OK) {
            LPOLESTR psz = NULL;
            if (SUCCEEDED(pMk->GetDisplayName(pCtx, NULL, &psz)) && psz) {
                std::wstring name(psz);
                if (name.find(L"FilterGraph ") != std::wstring::npos && name.find(szPid) != std::wstring::npos)
                    bFound = TRUE;
                CoTaskMemFree(psz);
            }
            pMk->Release();
        }
        if (pCtx)
            pCtx->Release();
        pEnum->Release();
    }
    pRot->Release();
    return bFound;
}

struct MediaCase {
    const char* pszFile;
    int nType;
    BOOL bVideo;
    const wchar_t* pszAdded;  // filter the load puts in the graph
    LONGLONG llFrame;         // 100-ns units of one frame
};
const MediaCase c_cases[] = {
    {"clip1.mpg", EMFMT_MPEG1, TRUE, L"Mpeg Video Decoder", 400000},
    {"clip2.mpg", EMFMT_MPEG2, TRUE, L"MACVideo Decoder", 400000},
    {"clip.avi", EMFMT_AVI, TRUE, L"Grabber", 1000000},
    {"tone.wav", EMFMT_AUDIO, FALSE, NULL, 0},
};

// Whether the named filter's pins are all connected.
BOOL FilterConnected(IGraphBuilder* pGraph, LPCWSTR pszName) {
    IBaseFilter* pFilter = NULL;
    if (!pGraph || FAILED(pGraph->FindFilterByName(pszName, &pFilter)))
        return FALSE;
    BOOL bAll = TRUE;
    int nPins = 0;
    IEnumPins* pEnum = NULL;
    pFilter->EnumPins(&pEnum);
    IPin* pPin = NULL;
    while (pEnum && pEnum->Next(1, &pPin, NULL) == S_OK) {
        PIN_INFO pi = {};
        pPin->QueryPinInfo(&pi);
        if (pi.pFilter)
            pi.pFilter->Release();
        IPin* pPeer = NULL;
        // The deinterlace filter's second output ("Capture") serves recordings only.
        if (wcscmp(pi.achName, L"Capture") != 0) {
            nPins++;
            if (FAILED(pPin->ConnectedTo(&pPeer)))
                bAll = FALSE;
        }
        if (pPeer)
            pPeer->Release();
        pPin->Release();
    }
    if (pEnum)
        pEnum->Release();
    pFilter->Release();
    return bAll && nPins > 0;
}

class FilePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(NULL);
        m_hOwner = MakeWindow("player owner");
        m_hVideo = MakeWindow("player video");
        ASSERT_TRUE(m_hOwner && m_hVideo);
        m_pPlayer = new CFilePlayerEngine;
        m_pPlayer->Initialize();
    }
    void TearDown() override {
        m_pPlayer->DestoryGraph();
        m_pPlayer->Uninitialize();
        delete static_cast<CMediaEngine*>(m_pPlayer);
        DestroyWindow(m_hVideo);
        DestroyWindow(m_hOwner);
    }
    // A graph with the fixture file loaded and the windows given.
    long Load(const char* pszFile) {
        std::string path = kavtest::FixturePath(pszFile);
        EXPECT_FALSE(path.empty()) << "KAV_FIXTURES not set";
        EXPECT_GE(m_pPlayer->CreateGraph(), 0);
        long hr = m_pPlayer->LoadMediaFile(path.c_str());
        m_pPlayer->SetDisplayWindow(MMS_MEDIAFILE, m_hVideo, m_hOwner);
        m_pPlayer->SetNotifyWindow(MMS_MEDIAFILE, m_hOwner);
        m_pPlayer->SendMsgWnd(m_hOwner);
        return hr;
    }
    // Waits for a graph event through the notify message and GetGraphEvent.
    BOOL WaitForGraphEvent(long lWanted, DWORD dwTimeout) {
        DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < dwTimeout) {
            WaitForMessage(m_hOwner, WM_PLAYER_GRAPH_NOTIFY, 200);
            long lCode = 0, l1 = 0, l2 = 0;
            while (m_pPlayer->GetGraphEvent(MMS_MEDIAFILE, &lCode, &l1, &l2) == S_OK) {
                m_pPlayer->FreeGraphEvent(MMS_MEDIAFILE, &lCode, &l1, &l2);
                if (lCode == lWanted)
                    return TRUE;
            }
        }
        return FALSE;
    }
    HWND m_hOwner = NULL, m_hVideo = NULL;
    CFilePlayerEngine* m_pPlayer = NULL;
};

TEST_F(FilePlayerTest, GraphLivesFromCreateToDestroyInTheRunningObjectTable) {
    EXPECT_EQ(0, m_pPlayer->GetFilePlayGraphState(MMS_MEDIAFILE));
    EXPECT_EQ(E_FAIL, m_pPlayer->LoadMediaFile(kavtest::FixturePath("clip1.mpg").c_str())) << "no graph yet";
    ASSERT_GE(m_pPlayer->CreateGraph(), 0);
    IGraphBuilder* pFirst = m_pPlayer->GetGraph();
    EXPECT_EQ(E_FAIL, m_pPlayer->CreateGraph());
    EXPECT_EQ(pFirst, m_pPlayer->GetGraph());
    EXPECT_TRUE(RotHasOurGraph());
    EXPECT_EQ(1, m_pPlayer->GetFilePlayGraphState(MMS_MEDIAFILE));
    EXPECT_EQ(0, m_pPlayer->GetFilePlayGraphState(MMS_TUNER));
    EXPECT_EQ(E_INVALIDARG, m_pPlayer->LoadMediaFile(""));
    EXPECT_EQ(0, FilterCount(m_pPlayer->GetGraph())) << "an empty path adds nothing";
    EXPECT_EQ(0, m_pPlayer->DestoryGraph());
    EXPECT_FALSE(RotHasOurGraph());
    EXPECT_EQ(0, m_pPlayer->GetFilePlayGraphState(MMS_MEDIAFILE));
    EXPECT_EQ(0, m_pPlayer->GetStreamDuration());
    EXPECT_EQ(E_POINTER, m_pPlayer->SetCurrentPosition(0));
    EXPECT_EQ(E_FAIL, m_pPlayer->Run(MMS_MEDIAFILE, 0));
    // A second graph after the first is gone.
    ASSERT_GE(m_pPlayer->CreateGraph(), 0);
    EXPECT_TRUE(RotHasOurGraph());
}

TEST_F(FilePlayerTest, LoadsEachKindWithItsTypeAndDuration) {
    for (const MediaCase& c : c_cases) {
        SCOPED_TRACE(c.pszFile);
        long hr = Load(c.pszFile);
        EXPECT_EQ(c.bVideo ? S_OK : S_FALSE, hr);
        EXPECT_EQ(c.nType, m_pPlayer->GetFileType());
        LONGLONG llDuration = m_pPlayer->GetStreamDuration();
        EXPECT_GT(llDuration, 18 * c_llSecond / 10);
        EXPECT_LT(llDuration, 22 * c_llSecond / 10);
        if (c.pszAdded) {
            EXPECT_TRUE(GraphHasFilter(m_pPlayer->GetGraph(), c.pszAdded));
        }
        SIZE size = {0, 0};
        if (c.bVideo) {
            EXPECT_EQ(S_OK, m_pPlayer->GetVideoSourceSize(size));
            EXPECT_EQ(320, size.cx);
            EXPECT_EQ(240, size.cy);
        }
        // MPEG pictures pass the deinterlace filter on their way to the renderer.
        BOOL bMpeg = c.nType == EMFMT_MPEG1 || c.nType == EMFMT_MPEG2;
        EXPECT_EQ(bMpeg, FilterConnected(m_pPlayer->GetGraph(), L"Deinterlace"));
        EXPECT_EQ(c.nType == EMFMT_AVI, FilterConnected(m_pPlayer->GetGraph(), L"Grabber"));
        m_pPlayer->DestoryGraph();
    }
}

TEST_F(FilePlayerTest, PlaysToTheEndAndTellsTheWindow) {
    for (const MediaCase& c : c_cases) {
        SCOPED_TRACE(c.pszFile);
        ASSERT_GE(Load(c.pszFile), 0);
        EXPECT_EQ(E_FAIL, m_pPlayer->Run(MMS_TUNER, 0));
        EXPECT_GE(m_pPlayer->Run(MMS_MEDIAFILE, 0), 0);
        EXPECT_EQ(State_Running, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
        EXPECT_EQ(2, m_pPlayer->GetLastState());
        EXPECT_EQ(0, m_pPlayer->Run(MMS_MEDIAFILE, 0)) << "already running";
        EXPECT_TRUE(WaitForGraphEvent(EC_COMPLETE, 15000));
        EXPECT_GE(m_pPlayer->Stop(MMS_MEDIAFILE, 0), 0);
        EXPECT_EQ(State_Stopped, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
        EXPECT_EQ(0, m_pPlayer->Stop(MMS_MEDIAFILE, 0)) << "already stopped";
        m_pPlayer->DestoryGraph();
    }
}

// Seeks of a streaming graph go through the player's stop, seek and back:
// Wine's splitters would otherwise never stop again after one.
TEST_F(FilePlayerTest, SeeksAndStepsFrames) {
    for (const MediaCase& c : c_cases) {
        if (!c.bVideo)
            continue;
        SCOPED_TRACE(c.pszFile);
        ASSERT_EQ(S_OK, Load(c.pszFile));
        ASSERT_GE(m_pPlayer->Pause(MMS_MEDIAFILE), 0);
        EXPECT_EQ(State_Paused, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
        EXPECT_EQ(1, m_pPlayer->GetLastState());
        EXPECT_EQ(0, m_pPlayer->Pause(MMS_MEDIAFILE)) << "already paused";
        EXPECT_EQ(S_OK, m_pPlayer->SetCurrentPosition(c_llSecond));
        EXPECT_EQ(c_llSecond, m_pPlayer->GetCurrentPosition());

        EXPECT_EQ(S_OK, m_pPlayer->SingleFrameToStep(1, 3));
        EXPECT_EQ(c_llSecond + 3 * c.llFrame, m_pPlayer->GetCurrentPosition());
        GUID format = GUID_NULL;
        m_pPlayer->GetSeekingInterface()->GetTimeFormat(&format);
        EXPECT_TRUE(format == TIME_FORMAT_MEDIA_TIME) << "time format kept";
        EXPECT_EQ(S_OK, m_pPlayer->SingleFrameToStep(0, 5));
        EXPECT_EQ(c_llSecond - 2 * c.llFrame, m_pPlayer->GetCurrentPosition());
        EXPECT_EQ(S_OK, m_pPlayer->SingleFrameToStep(0, 1000));
        EXPECT_EQ(0, m_pPlayer->GetCurrentPosition()) << "not before the start";
        EXPECT_EQ(State_Paused, m_pPlayer->GetGraphState(MMS_MEDIAFILE)) << "seeks keep the graph paused";
        EXPECT_EQ(1, m_pPlayer->GetLastState());

        // The streams come back after the paused seeks: playing on reaches the
        // end, a seek while running is taken, and the graph stops.
        EXPECT_EQ(S_OK, m_pPlayer->SetCurrentPosition(c_llSecond));
        EXPECT_GE(m_pPlayer->Run(MMS_MEDIAFILE, 0), 0);
        EXPECT_EQ(S_OK, m_pPlayer->SetCurrentPosition(15 * c_llSecond / 10));
        EXPECT_GE(m_pPlayer->GetCurrentPosition(), 15 * c_llSecond / 10);
        EXPECT_TRUE(WaitForGraphEvent(EC_COMPLETE, 15000));
        EXPECT_GE(m_pPlayer->Stop(MMS_MEDIAFILE, 0), 0);
        EXPECT_EQ(State_Stopped, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
        m_pPlayer->DestoryGraph();
    }
}

// A fast move at the highest rate to the end of an AVI file (Wine's AVI
// splitter reads it), started at the normal rate as the program does.
TEST_F(FilePlayerTest, FastMoveToTheEndOfAnAvi) {
    ASSERT_EQ(S_OK, Load("clip.avi"));
    ASSERT_GE(m_pPlayer->Run(MMS_MEDIAFILE, 1), 0);
    kavtest::PumpMessages(300);
    for (double dRate : {2.0, 4.0, 8.0}) {
        ASSERT_GE(m_pPlayer->Pause(MMS_MEDIAFILE), 0);
        EXPECT_GE(m_pPlayer->SpeedMoveByRate(MMS_MEDIAFILE, 0, dRate), 0);
    }
    MSG msg = {};
    ASSERT_TRUE(WaitForMessage(m_hOwner, WM_PLAYER_SPEEDMOVE_DONE, 60000, &msg));
    EXPECT_EQ(0, m_pPlayer->GetCurrentPosition());
    EXPECT_GE(m_pPlayer->Stop(MMS_MEDIAFILE, 1), 0);
}

// A paused seek to the very end and straight back to the start, again and
// again: the stopping renderers release the last frames and the splitter's
// threads deliver the end of their streams while the graph stops; Wine's
// splitter loses the wake-up of such a thread now and then (about once in
// 300 here), and the stop must still end. The wake-up finds Wine's splitter
// and leaves the MPEG-2 demultiplexer alone.
TEST_F(FilePlayerTest, SeeksToTheEndAndBackAgainAndAgain) {
    auto wakeUpPins = [this]() {
        IMediaControl* pControl = NULL;
        if (FAILED(m_pPlayer->GetGraph()->QueryInterface(IID_IMediaControl, (void**)&pControl)))
            return -1;
        int nPins = CSplitterWakeUp(pControl).PinCount();
        pControl->Release();
        return nPins;
    };
    ASSERT_EQ(S_OK, Load("clip2.mpg"));
    EXPECT_EQ(0, wakeUpPins()) << "the MPEG-2 demultiplexer is never sought while it stops";
    m_pPlayer->DestoryGraph();
    ASSERT_EQ(S_OK, Load("clip.avi"));
    EXPECT_EQ(2, wakeUpPins()) << "the AVI splitter's video and audio pins";
    ASSERT_GE(m_pPlayer->Pause(MMS_MEDIAFILE), 0);
    const __int64 llEnd = m_pPlayer->GetLoadedDuration();
    ASSERT_GT(llEnd, 0);
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(S_OK, m_pPlayer->SetCurrentPosition(llEnd)) << i;
        ASSERT_EQ(S_OK, m_pPlayer->SetCurrentPosition(0)) << i;
    }
    EXPECT_EQ(State_Paused, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
    EXPECT_GE(m_pPlayer->Stop(MMS_MEDIAFILE, 1), 0);
}

// The player through the exports, as the program drives it: a position
// outside the file goes to its nearer end (a seek to -1e9 was kept raw and
// read back as the largest 64-bit number), frame steps stop at the start.
TEST_F(FilePlayerTest, PositionsOutsideTheFileGoToItsNearerEnd) {
    void* h = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    ASSERT_TRUE(h != NULL);
    for (const char* pszFile : {"clip1.mpg", "clip.avi"}) {
        SCOPED_TRACE(pszFile);
        ASSERT_GE(Export_Zol_CreateGraph(h), 0);
        ASSERT_EQ(S_OK, Export_Zol_LoadMediaFile(h, kavtest::FixturePath(pszFile).c_str()));
        Export_Zol_SetDisplayWindow(h, MMS_MEDIAFILE, m_hVideo, m_hOwner);
        ASSERT_GE(Export_Zol_Pause(h, MMS_MEDIAFILE), 0);
        const __int64 llEnd = Export_Zol_GetStreamDuration(h);
        ASSERT_GT(llEnd, c_llSecond);
        const struct {
            const char* pszWhat;
            __int64 llSet, llRead;
        } cases[] = {
            {"-1e9", -1000000000LL, 0},
            {"one before the start", -1, 0},
            {"the smallest number", INT64_MIN, 0},
            {"one second", c_llSecond, c_llSecond},
            {"the start", 0, 0},
            {"the end", llEnd, llEnd},
            {"one past the end", llEnd + 1, llEnd},
            {"the largest number", INT64_MAX, llEnd},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(S_OK, Export_Zol_SetCurrentPosition(h, c.llSet)) << c.pszWhat;
            EXPECT_EQ(c.llRead, Export_Zol_GetCurrentPosition(h)) << c.pszWhat;
        }
        ASSERT_EQ(S_OK, Export_Zol_SetCurrentPosition(h, 0));
        EXPECT_EQ(S_OK, Export_Zol_SingleFrameToStep(h, 0, 3));
        EXPECT_EQ(0, Export_Zol_GetCurrentPosition(h)) << "no frame before the first";
        EXPECT_EQ(State_Paused, Export_Zol_GetGraphState(h, MMS_MEDIAFILE));
        EXPECT_GE(Export_Zol_Stop(h, MMS_MEDIAFILE, 1), 0);
        Export_Zol_DestoryGraph(h);
    }
    Export_Zol_DestoryMediaPlayer(h);
}

// A NULL size (a C caller passes a pointer) is refused with E_POINTER and
// nothing written; a size is the picture's.
TEST_F(FilePlayerTest, VideoSourceSizeRefusesANullSize) {
    void* h = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    ASSERT_TRUE(h != NULL);
    ASSERT_GE(Export_Zol_CreateGraph(h), 0);
    ASSERT_EQ(S_OK, Export_Zol_LoadMediaFile(h, kavtest::FixturePath("clip1.mpg").c_str()));
    tagSIZE* volatile pNull = NULL;
    EXPECT_EQ(E_POINTER, Export_Zol_GetVideoSourceSize(h, *pNull));
    tagSIZE size = {0, 0};
    EXPECT_EQ(S_OK, Export_Zol_GetVideoSourceSize(h, size));
    EXPECT_EQ(320, size.cx);
    EXPECT_EQ(240, size.cy);
    long lCode = 0, l1 = 0, l2 = 0;
    EXPECT_EQ(E_POINTER, Export_Zol_GetGraphEvent(h, MMS_MEDIAFILE, NULL, &l1, &l2));
    EXPECT_EQ(E_POINTER, Export_Zol_FreeGraphEvent(h, MMS_MEDIAFILE, &lCode, NULL, &l2));
    Export_Zol_DestoryGraph(h);
    Export_Zol_DestoryMediaPlayer(h);
}

namespace {

// A copy of a fixture made longer by a sparse tail of zeros (the file
// system stores no blocks for it); removed with its folder when it goes.
class CSparseCopy {
public:
    CSparseCopy(const char* pszFixture, LONGLONG llSize)
        : m_dir(kavtest::MakeTempDir("player_sparse_big")), m_path(m_dir + "big.mpg") {
        if (!CopyFileA(kavtest::FixturePath(pszFixture).c_str(), m_path.c_str(), FALSE)) return;
        HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return;
        DWORD cb = 0;
        DeviceIoControl(h, FSCTL_SET_SPARSE, NULL, 0, NULL, 0, &cb, NULL);
        LARGE_INTEGER li;
        li.QuadPart = llSize;
        m_bMade = SetFilePointerEx(h, li, NULL, FILE_BEGIN) && SetEndOfFile(h);
        CloseHandle(h);
    }
    ~CSparseCopy() {
        DeleteFileA(m_path.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }
    bool Made() const { return m_bMade && kavtest::FileSize(m_path) > 0; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_dir, m_path;
    bool m_bMade = false;
};

}  // namespace

// An MPEG-2 recording of 5 GB whose start is an 8-second stream and whose
// rest holds no packets (a sparse file): its length is the start's rate over
// the whole file (about 23 hours), not its size over the pack header's mux
// rate, the stream's highest rate (97 s).
TEST_F(FilePlayerTest, FilesPastFourGigabytesTakeTheirLengthFromTheirStart) {
    const LONGLONG llBig = 5LL << 30;
    const LONGLONG llStart = kavtest::FileSize(kavtest::FixturePath("start.mpg"));
    ASSERT_GT(llStart, 0);
    const double dSeconds = 8.0 * (double)llBig / (double)llStart;  // the start's rate
    CSparseCopy big("start.mpg", llBig);
    ASSERT_TRUE(big.Made());
    ASSERT_EQ(llBig, kavtest::FileSize(big.Path()));
    // The player lets the file go before the copy is removed, whatever fails.
    struct Player {
        void* h = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
        ~Player() {
            Export_Zol_DestoryGraph(h);
            Export_Zol_DestoryMediaPlayer(h);
        }
    } player;
    ASSERT_TRUE(player.h != NULL);
    ASSERT_GE(Export_Zol_CreateGraph(player.h), 0);
    ASSERT_EQ(S_OK, Export_Zol_LoadMediaFile(player.h, big.Path().c_str()));
    const double dLength = (double)Export_Zol_GetStreamDuration(player.h) / c_llSecond;
    EXPECT_GT(dLength, dSeconds * 0.8);
    EXPECT_LT(dLength, dSeconds * 1.25);
}

// Files named like videos that hold none are refused by the load, whatever
// the graph builder makes of them (a JPEG picture renamed .mpg was rendered
// to nothing and played as a black video of 0 s).
TEST_F(FilePlayerTest, FilesThatHoldNoMediaAreRefused) {
    void* h = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    ASSERT_TRUE(h != NULL);
    for (const char* pszFile : {"empty.mpg", "text.mpg", "picture.mpg", "picture.jpg"}) {
        SCOPED_TRACE(pszFile);
        ASSERT_GE(Export_Zol_CreateGraph(h), 0);
        EXPECT_LT(Export_Zol_LoadMediaFile(h, kavtest::FixturePath(pszFile).c_str()), 0);
        Export_Zol_DestoryGraph(h);
    }
    // The player still plays a file afterwards.
    ASSERT_GE(Export_Zol_CreateGraph(h), 0);
    EXPECT_EQ(S_OK, Export_Zol_LoadMediaFile(h, kavtest::FixturePath("clip1.mpg").c_str()));
    Export_Zol_DestoryGraph(h);
    Export_Zol_DestoryMediaPlayer(h);
}

// A recording from a busy machine: few pictures, seconds apart, the first
// late, and the first pictures ahead of the sound in the file. Played
// through the exports, the graph gets going (the position moves), plays to
// its end, and the picture shown is the file's own, not a blank one (the
// decoder sent a grey stand-in picture for the first picture's first bytes,
// its paused renderer held it, the demultiplexer stood behind it before the
// first sound and the graph never finished pausing).
TEST_F(FilePlayerTest, SparseRecordingPlaysItsPictures) {
    void* h = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    ASSERT_TRUE(h != NULL);
    ASSERT_GE(Export_Zol_CreateGraph(h), 0);
    Export_Zol_SetSnapEnable(h, 1);
    ASSERT_EQ(S_OK, Export_Zol_LoadMediaFile(h, kavtest::FixturePath("sparse.mpg").c_str()));
    Export_Zol_SetDisplayWindow(h, MMS_MEDIAFILE, m_hVideo, m_hOwner);
    Export_Zol_SetNotifyWindow(h, MMS_MEDIAFILE, m_hOwner);
    const __int64 llEnd = Export_Zol_GetStreamDuration(h);
    EXPECT_GT(llEnd, 2 * c_llSecond);
    ASSERT_GE(Export_Zol_Run(h, MMS_MEDIAFILE, 0), 0);
    // The position moves once the graph runs; a graph that never finishes
    // pausing keeps it at 0 however long it is waited for.
    BOOL bMoved = FALSE, bComplete = FALSE;
    const double dStart = kavtest::NowMs();
    while (!bComplete && kavtest::NowMs() - dStart < 60000) {
        WaitForMessage(m_hOwner, WM_PLAYER_GRAPH_NOTIFY, 100);
        long lCode = 0, l1 = 0, l2 = 0;
        while (Export_Zol_GetGraphEvent(h, MMS_MEDIAFILE, &lCode, &l1, &l2) == S_OK) {
            Export_Zol_FreeGraphEvent(h, MMS_MEDIAFILE, &lCode, &l1, &l2);
            if (lCode == EC_COMPLETE)
                bComplete = TRUE;
        }
        if (Export_Zol_GetCurrentPosition(h) > 0)
            bMoved = TRUE;
    }
    EXPECT_TRUE(bMoved) << "the position stood at 0";
    EXPECT_TRUE(bComplete) << "no end of the stream";
    // The last picture shown: the test pattern's colour bars, not the
    // decoder's grey stand-in picture.
    std::string bmp = kavtest::MakeTempDir("player_sparse") + "sparse.bmp";
    EXPECT_TRUE(Export_Zol_SnapToFile(h, NULL, MMS_MEDIAFILE, bmp.c_str(), 1, 0));
    kavtest::Picture picture;
    ASSERT_TRUE(picture.Load(bmp));
    EXPECT_EQ(720, picture.nWidth);
    EXPECT_EQ(576, picture.nHeight);
    std::vector<COLORREF> colours;
    int nGrey = 0;
    for (int x = 36; x < 720; x += 72) {
        COLORREF c = picture.At(x, 144);
        if (GetRValue(c) > 112 && GetRValue(c) < 144 && GetGValue(c) > 112 && GetGValue(c) < 144 &&
            GetBValue(c) > 112 && GetBValue(c) < 144)
            nGrey++;
        if (std::find(colours.begin(), colours.end(), c) == colours.end())
            colours.push_back(c);
    }
    EXPECT_GE(colours.size(), 5u) << "a picture of one or two colours";
    EXPECT_LT(nGrey, 5) << "the grey stand-in picture";
    EXPECT_GE(Export_Zol_Stop(h, MMS_MEDIAFILE, 1), 0);
    Export_Zol_DestoryGraph(h);
    Export_Zol_DestoryMediaPlayer(h);
}

TEST_F(FilePlayerTest, SpeedMoveRunsToItsEndMessage) {
    ASSERT_EQ(S_OK, Load("clip1.mpg"));
    struct Move {
        int nDirection;
        double dRate;
        LONGLONG llStart;
    } moves[] = {{0, 5.0, 0}, {1, 5.0, 15 * c_llSecond / 10}, {0, -20.0, c_llSecond}};
    for (const Move& m : moves) {
        ASSERT_GE(m_pPlayer->Pause(MMS_MEDIAFILE), 0);
        ASSERT_EQ(S_OK, m_pPlayer->SetCurrentPosition(m.llStart));
        EXPECT_GE(m_pPlayer->SpeedMoveByRate(MMS_MEDIAFILE, m.nDirection, m.dRate), 0);
        EXPECT_EQ(State_Paused, m_pPlayer->GetGraphState(MMS_MEDIAFILE));
        MSG msg = {};
        ASSERT_TRUE(WaitForMessage(m_hOwner, WM_PLAYER_SPEEDMOVE_DONE, 30000, &msg)) << m.dRate;
        EXPECT_EQ(1u, msg.wParam);
        EXPECT_EQ(0, m_pPlayer->GetCurrentPosition());
    }
    // Run stops a move under way: no message, the position stays where the move left it.
    ASSERT_GE(m_pPlayer->SpeedMoveByRate(MMS_MEDIAFILE, 0, 0.2), 0);
    for (int i = 0; i < 300 && m_pPlayer->GetCurrentPosition() < 4000000; i++) kavtest::PumpMessages(10);
    EXPECT_GE(m_pPlayer->Run(MMS_MEDIAFILE, 0), 0);
    EXPECT_FALSE(m_pPlayer->GetSpeedMover()->IsMoving());
    EXPECT_GE(m_pPlayer->GetCurrentPosition(), 4000000);
    EXPECT_FALSE(WaitForMessage(m_hOwner, WM_PLAYER_SPEEDMOVE_DONE, 300));
}

}  // namespace

namespace {

std::string SnapPath(const char* pszName) {
    const char* p = getenv("KAV_PLAYER_SNAP_DIR");
    std::string dir = p && *p ? std::string(p) + "\\" : kavtest::MakeTempDir("player_snaps");
    CreateDirectoryA(dir.c_str(), NULL);
    return dir + pszName;
}

TEST_F(FilePlayerTest, SnapshotsComeFromTheDeinterlaceFilterOrTheGrabber) {
    struct Snap {
        const char* pszFile;
        const char* pszBmp;
        const char* pszJpeg;
    } snaps[] = {{"clip1.mpg", "player_mpeg.bmp", "player_mpeg.jpg"}, {"clip.avi", "player_avi.bmp", "player_avi.jpg"}};
    for (const Snap& s : snaps) {
        SCOPED_TRACE(s.pszFile);
        m_pPlayer->SetSnapEnable(1);
        ASSERT_EQ(S_OK, Load(s.pszFile));
        ASSERT_GE(m_pPlayer->Run(MMS_MEDIAFILE, 0), 0);
        kavtest::PumpMessages(800);
        std::string bmp = SnapPath(s.pszBmp), jpeg = SnapPath(s.pszJpeg), refused = SnapPath("refused.jpg");
        EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_MEDIAFILE, bmp.c_str(), 1, 0));
        EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_MEDIAFILE, jpeg.c_str(), 0, 85));
        EXPECT_TRUE(kavtest::FileExists(bmp));
        EXPECT_GT(kavtest::FileSize(jpeg), 0);
        if (strstr(s.pszFile, ".avi")) {
            // The grabber's 320 x 240 RGB picture behind the file header.
            EXPECT_EQ(54 + 230400, kavtest::FileSize(bmp));
            // A JPEG quality of 101 writes nothing and is still done.
            EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_MEDIAFILE, refused.c_str(), 0, 101));
            EXPECT_FALSE(kavtest::FileExists(refused));
        }
        // Another source, or snapshots not allowed: nothing written, done.
        EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_TUNER, refused.c_str(), 1, 0));
        m_pPlayer->SetSnapEnable(0);
        EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_MEDIAFILE, refused.c_str(), 1, 0)) << "snapshots not allowed";
        EXPECT_FALSE(kavtest::FileExists(refused));
        EXPECT_TRUE(WaitForGraphEvent(EC_COMPLETE, 15000));
        m_pPlayer->DestoryGraph();
    }
    // An audio file has no picture: nothing written, done.
    m_pPlayer->SetSnapEnable(1);
    ASSERT_EQ(S_FALSE, Load("tone.wav"));
    std::string none = SnapPath("tone.jpg");
    EXPECT_TRUE(m_pPlayer->SnapToFile(NULL, MMS_MEDIAFILE, none.c_str(), 0, 50));
    EXPECT_FALSE(kavtest::FileExists(none));
}

}  // namespace
