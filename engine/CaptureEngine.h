// CCaptureEngine: the engine of the capture devices (EMPlayMediaSource 1).
// At start-up it finds which capture card is present and keeps one graph
// object for it, plus one for a DV camcorder; every operation is routed by
// its source: 3 to the DV graph, 1, 2 and 4 to the card graph (the time-shift
// and tuner operations take source 4 only). A call that cannot be routed
// answers its fixed value and does nothing. The card graph, whatever its
// class, is reached through its route (CardGraphRoute.h).
#pragma once

#include "CardGraphRoute.h"
#include "MediaEngine.h"
#include "TakenGraphEvents.h"

class CSaa713xGraph;
class CDvCameraGraph;
class CCx23416Graph;
class CCx23418Graph;
class CPlenarBoxGraph;

class CCaptureEngine : public CMediaEngine {
public:
    CCaptureEngine();
    ~CCaptureEngine() override;
    // Creation function of the engine table (EMPlayMediaSource 1).
    static CMediaEngine* CreateEngine();

    // Life cycle and windows.
    void Initialize() override;
    void Uninitialize() override;
    void SetCMTMode(EMControlManagerType nMode) override;
    long SetDisplayWindow(MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd) override;
    long SetNotifyWindow(MMSource nSource, HWND hWnd) override;
    void SendMsgWnd(HWND hWnd) override;
    long ResetWindowPosition(MMSource nSource, tagRECT rcVideo) override;
    long CreateGraph() override;

    // Graph state and events.
    int Run(MMSource nSource, int nFlag) override;
    int Stop(MMSource nSource, int nFlag) override;
    int Pause(MMSource nSource) override;
    _FilterState GetGraphState(MMSource nSource) override;
    long GetGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) override;
    long FreeGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) override;

    // Source, preview and snapshot.
    int IsHaveCard(MMSource nSource) override;
    void SwitchSourVideo(MMSource nSource, Switch_Mode nMode) override;
    void SetMode(MMSource nSource, MMModes nMode) override;
    int GetMode(MMSource nSource) override;
    int GetDataSignal(MMSource nSource) override;
    void SetVidoViewSize(MMSource nSource, int nIndex) override;
    void SetShowQuality(MMSource nSource, int nQuality) override;
    void SetDefaultViewSize(MMSource nSource, int nIndex) override;
    int SetHalfRate(MMSource nSource, int nHalfRate) override;
    void SetNoiseReduceValue(MMSource nSource, long nLevel) override;
    int SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight) override;
    void SetPreviewSize(MMSource nSource, int nIndex) override;
    void HideRecordPrev(MMSource nSource, int bHide) override;
    int PreInitialize(MMSource nSource) override;
    int SnapToFile(HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality) override;

    // Recording.
    int SetRecordFormat(MMSource nSource, TVRecordFormat nFormat) override;
    TVRecordFormat GetRecordFormat(MMSource nSource) override;
    void SetRecdDispQuality(MMSource nSource, GoodDisplay nQuality) override;
    void SetRecordFilePath(MMSource nSource, const char* pszPath) override;
    int StartRecord(MMSource nSource) override;
    long StopRecord(MMSource nSource) override;
    int PauseRecord(MMSource nSource, int bPause) override;
    int GetRecordState(MMSource nSource) override;
    int GetRecordRunState(MMSource nSource) override;
    int GetRecordPauseState(MMSource nSource, int nUnused) override;
    void SetRecordState(MMSource nSource, int nState) override;
    void SetMPeg4Size(MMSource nSource, int nWidth, int nHeight) override;
    void SetMPEG4AudioCode(MMSource nSource, const char* pszCodec) override;
    void SetMPEG4Param(MMSource nSource, unsigned int nMode, unsigned int nValue) override;
    int SetCustionRecFormatParam(MMSource nSource, CPlenarBoxRecordParm* pParam) override;

    // Card queries, picture and audio settings.
    DVHAL_TYPE GetCardType(MMSource nSource) override;
    KSHALTPYE GetHALChipType(MMSource nSource) override;
    VideoStandard GetVideoStandard(MMSource nSource) override;
    void SetDVDParam(MMSource nSource, str23418Param* pParam) override;
    void Set3DComb(MMSource nSource, int bEnable) override;
    int Is7134Card(MMSource nSource) override;
    int bHALCard(MMSource nSource) override;
    int bHaveTune(MMSource nSource) override;
    int GetVideoPropValue(MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange) override;
    int SetVideoPropertyValue(MMSource nSource, VideoProperty nProperty, long nValue) override;
    int MuteCard(MMSource nSource, int bMute) override;
    void SetTunerVideoStandard(MMSource nSource, VideoStandard nStandard) override;
    const CStringArray& GetAudioInputArray(MMSource nSource) override;
    void SetAudioInput(MMSource nSource, const char* pszInput) override;
    void SetAudioDevInput(MMSource nSource, const char* pszDevice) override;
    void SetAudioPlayDev(MMSource nSource, const char* pszDevice) override;
    void SetAudioPlayOutput(MMSource nSource, const char* pszOutput) override;
    void SetTFVolumeParam(MMSource nSource, int nVolume, int nMute) override;

    // Time shift (tuner source only).
    int StartTimeShift(MMSource nSource) override;
    int PauseTimeShift(MMSource nSource) override;
    int StopTimeShift(MMSource nSource) override;
    int GetTFState(MMSource nSource) override;
    int SetTFMode(MMSource nSource, int nMode) override;
    int SetTFSpace(MMSource nSource, unsigned long nSeconds) override;
    int SetTFReadPos(MMSource nSource, __int64& llPos) override;
    int GetTFCurBufLen(MMSource nSource, __int64& llLen) override;
    int GetTFCurReadPos(MMSource nSource, __int64& llPos) override;
    int GetTFCurWritePos(MMSource nSource, __int64& llPos) override;
    int GetTFTotalSize(MMSource nSource, __int64& llSize) override;
    long GetTFBufFileSize(MMSource nSource) override;
    void SetTFFilePath(MMSource nSource, const char* pszPath) override;

    // Tuner and channels (tuner source only).
    int SetFrequence(MMSource nSource, long nKHz) override;
    int SetCountryCodeByTuner(MMSource nSource, unsigned long nCountry) override;
    int StartChannelSearch(MMSource nSource, int bTv, int bFullBand) override;
    int SetChannelTable(MMSource nSource, float* pFrequencies, long nCount) override;
    int GetVolumeMute(MMSource nSource) override;
    void GetFreqScope(MMSource nSource, long& nMin, long& nMax) override;
    void StopChannelSearch(MMSource nSource) override;
    void TriggerRemotCtrl(MMSource nSource) override;

    // DV camcorder tape and device.
    int SetTransportMode(MMSource nSource, long nMode) override;
    Device1394_Type GetDVWorkMode(MMSource nSource) override;
    int DVActiveDeviceLost(MMSource nSource) override;
    long GetDVPlayState(MMSource nSource) override;
    int GetDVPlayRate(MMSource nSource, unsigned long* pRate) override;
    void GetDVTimeCode(MMSource nSource, char* pszTimeCode) override;

    // The graph objects kept (null when absent), for the program's probes.
    CSaa713xGraph* GetSaa713xGraph() const { return m_pSaa713xGraph; }
    CCx23416Graph* GetCx23416Graph() const { return m_pCx23416Graph; }
    CCx23418Graph* GetCx23418Graph() const { return m_pCx23418Graph; }
    CPlenarBoxGraph* GetPlenarBoxGraph() const { return m_pPlenarBoxGraph; }
    CDvCameraGraph* GetDvCameraGraph() const { return m_pDvCameraGraph; }
    // Whether any card graph was kept at start-up.
    BOOL HasCardGraph() const { return CardGraph() != NULL; }

private:
    // Graph objects that events are taken from.
    enum { EVENTS_CARD = 1, EVENTS_DV = 2 };

    // The card graph: the first of the SAA713x, CX23416, CX23418 and box
    // pointers that is set (at most one is), behind its route.
    ICardGraph* CardGraph() const;
    // The card graph serves sources 1, 2 and 4; the DV graph source 3.
    ICardGraph* CardFor(MMSource nSource) const;
    ICardGraph* TunerCardFor(MMSource nSource) const;
    CDvCameraGraph* DvFor(MMSource nSource) const;

    void FreeTakenEvents();

    // The graph objects the engine owns, null when absent.
    CSaa713xGraph* m_pSaa713xGraph;
    CDvCameraGraph* m_pDvCameraGraph;
    CCx23416Graph* m_pCx23416Graph;
    CCx23418Graph* m_pCx23418Graph;
    CPlenarBoxGraph* m_pPlenarBoxGraph;
    CStringArray m_arrNoInputs;  // answer of GetAudioInputArray without card graph
    CTakenGraphEvents m_takenEvents;
    // The routes over the four card-graph pointers.
    CCardGraphRoute<CSaa713xGraph> m_saa713xRoute;
    CCardGraphRoute<CCx23416Graph> m_cx23416Route;
    CCardGraphRoute<CCx23418Graph> m_cx23418Route;
    CCardGraphRoute<CPlenarBoxGraph> m_plenarBoxRoute;
};
