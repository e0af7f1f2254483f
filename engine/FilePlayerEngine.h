// CFilePlayerEngine: the engine behind a media-file handle. It plays one file
// at a time in a DirectShow graph of its own (registered in the running
// object table while it exists), shows it in a window of the user interface,
// seeks, steps frame by frame, moves fast forward and backward through
// CSpeedMover, reports graph events to a window, classifies media types and
// saves snapshots. Most operations act only for source 5 (media file).
#pragma once

#include "MediaEngine.h"

#include <dshow.h>

#include <vector>

#include "SpeedMover.h"
#include "TakenGraphEvents.h"

class CPlayerSeeking;

#define WM_PLAYER_GRAPH_NOTIFY 0x717

class CFilePlayerEngine : public CMediaEngine, public CSpeedMoverOwner {
public:
    CFilePlayerEngine();
    ~CFilePlayerEngine() override;
    // Creation function of the engine table (EMPlayMediaSource 2).
    static CMediaEngine* CreateEngine();

    // Engine operations served by the player.
    void Initialize() override;
    void SetCMTMode(EMControlManagerType mode) override;
    long CreateGraph() override;
    long LoadMediaFile(const char* pszPath) override;
    long DestoryGraph() override;
    long SetDisplayWindow(MMSource source, HWND hVideoWnd, HWND hOwnerWnd) override;
    long ResetWindowPosition(MMSource source, tagRECT rc) override;
    long ShowVideoWnd(int nShow) override;
    long SetNotifyWindow(MMSource source, HWND hWnd) override;
    long GetGraphEvent(MMSource source, long* plCode, long* plParam1, long* plParam2) override;
    long FreeGraphEvent(MMSource source, long* plCode, long* plParam1, long* plParam2) override;
    int GetFilePlayGraphState(MMSource source) override;
    _FilterState GetGraphState(MMSource source) override;
    int Run(MMSource source, int nFlag) override;
    int Pause(MMSource source) override;
    int Stop(MMSource source, int nFlag) override;
    __int64 GetStreamDuration() override;
    __int64 GetCurrentPosition() override;
    long SetCurrentPosition(__int64 llPosition) override;
    long GetVideoSourceSize(tagSIZE& size) override;
    long SingleFrameToStep(int nDirection, int nFrames) override;
    long SpeedMoveByRate(MMSource source, int nDirection, double dRate) override;
    EMFileMediaType GetMediaFileFormat(_AMMediaType* pmt) override;
    long GetColorKey(MMSource source, tagCOLORKEY* pColorKey) override;
    int SnapToFile(HDC hDC, MMSource source, const char* pszPath, int nBitmap, int nQuality) override;
    void SetSnapEnable(int nFlag) override;
    void SetRecordState(MMSource source, int nState) override;

    // What the speed mover reads.
    IMediaSeeking* GetSeekingInterface() override { return m_pSeeking; }
    __int64 GetLoadedDuration() override { return m_llDuration; }
    HWND GetPlayerVideoWnd() override { return m_hVideoWnd; }
    HWND GetPlayerMsgWnd() override { return m_hMsgWnd; }

    // State for tests and the user interface.
    int GetFileType() const { return m_nFileType; }
    BOOL IsVmrAvailable() const { return m_bVmrAvailable; }
    BOOL IsSnapEnabled() const { return m_bSnapEnabled; }
    int GetLastState() const { return m_nLastState; }
    IGraphBuilder* GetGraph() const { return m_pGraph; }
    CSpeedMover* GetSpeedMover() const { return m_pSpeedMover; }

    // The snapshot's pieces (FilePlayerSnapshot.cpp).
    HRESULT PrepareSnapshotRenderer();
    HRESULT AddSampleGrabber();
    static BOOL ProbeOverlay();

protected:
    HRESULT AddFilterByClsid(REFCLSID clsid, LPCWSTR pszName, IBaseFilter** ppFilter = NULL);
    IBaseFilter* FindFilter(LPCWSTR pszName);  // AddRef'ed, or NULL
    HRESULT AddDecoders();
    HRESULT InsertDeinterlace();
    BOOL IsConnectedTo(IPin* pOut, IPin* pIn);
    void DisconnectBoth(IPin* pPin);
    void DropRecordingBranch();
    HRESULT ConnectUncompressed(IPin* pVideoOut, IPin* pDeiIn, IPin* pDeiOut, IPin* pRenIn);
    IBaseFilter* FindRenderer(REFGUID majorType);  // AddRef'ed, or NULL
    void FindSplitter();
    int MoveToState(MMSource source, int nState, int nWithoutGraph);
    void StopSpeedMove();
    HRESULT StepByFrameTime(int nDirection, int nFrames, HRESULT hrFrameFormat);
    // The position brought into the file, 0 .. its duration in the seeking
    // interface's current time format (no upper bound while that is unknown).
    LONGLONG ClampToFile(LONGLONG llPosition);
    void ReleaseFilters();
    HRESULT SnapThroughDeinterlace(IBaseFilter* pDeinterlace, const char* pszPath, int nBitmap, int nQuality);
    HRESULT SnapFromGrabber(IBaseFilter* pGrabber, const char* pszPath, int nBitmap, int nQuality);

    IGraphBuilder* m_pGraph;
    IMediaSeeking* m_pSeeking;
    CPlayerSeeking* m_pSeekGuard;  // the same object as m_pSeeking, not referenced
    IMediaControl* m_pControl;
    IMediaEventEx* m_pEvents;
    IBasicVideo* m_pBasicVideo;
    IBasicAudio* m_pBasicAudio;
    IVideoWindow* m_pVideoWindow;
    IVideoFrameStep* m_pFrameStep;
    IBaseFilter* m_pVideoRenderer;
    IBaseFilter* m_pAudioRenderer;
    IBaseFilter* m_pSplitter;
    IBaseFilter* m_pDeinterlaceFilter;
    IBaseFilter* m_pSourceFilter;
    DWORD m_dwRotCookie;
    char m_szFilePath[MAX_PATH + 1];
    int m_nLastState;
    BOOL m_bSnapEnabled;
    CSpeedMover* m_pSpeedMover;
    int m_nPlayerRecordState;
    int m_nFileType;
    BOOL m_bVmrAvailable;
    __int64 m_llDuration;

    // Events taken and not yet freed, their parameters in full.
    CTakenGraphEvents m_takenEvents;
};
