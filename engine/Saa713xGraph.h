// CSaa713xGraph: the graph object of the TV cards built on the SAA7130/7134
// decoders. It finds the card's capture and crossbar filters and the audio
// capture device; every record format is made by software filters.
#pragma once

#include <windows.h>

#include "CardGraphCore.h"
#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "RecordSteps.h"
#include "SoftwareFilterWrappers.h"
#include "AudioOutputWrapper.h"
#include "MpegEncoderWrapper.h"
#include "OverlayMixerWrapper.h"
#include "TimeShiftWrapper.h"
#include "TimeShiftControl.h"
#include "TimeShiftMixer.h"
#include "CaptureWrapperFamilies.h"

class CSaa713xGraph {
public:
    CSaa713xGraph();
    virtual ~CSaa713xGraph();

    // ---- life cycle (Saa713xGraph.cpp) ----
    // Finds the card's devices and adds the preview filters; nonzero keeps
    // the object. On failure no filter wrapper is left.
    int Detect();
    void FreeDeviceLists();
    void ResetMembers();
    void Close();

    int MuteCard(int nMute);
    // 1 NTSC-M, 0 PAL-D on the decoder; other values nothing.
    void SetMode(int nMode);
    // The engine's forms of SetMode, SetVidoViewSize and
    // SetTunerVideoStandard: the source is not used by this class.
    void SetMode(int /*nSource*/, int nMode) { SetMode(nMode); }
    int SetVidoViewSize(int /*nSource*/, int nIndex) { return SetVidoViewSize(nIndex); }
    void SetTunerVideoStandard(int /*nSource*/, long lStandard) { SetTunerVideoStandard(lStandard); }
    // Reads the decoder's standard; 1 for the NTSC family.
    int GetMode();
    // -1 without capture filter, else the decoder's horizontal lock.
    int GetDataSignal();
    // Capture size of view-size index 0, 1 or 2 for the decoder's standard.
    int SetVidoViewSize(int nIndex);
    int IsHaveCard() const { return m_pCapture != NULL; }
    int GetCardType() const { return m_nCardType; }
    int bHALCard() const { return 0; }
    const CStringArray& GetAudioInputArray() const { return m_core.GetAudioInputArray(); }

    // ---- shared record settings and graph state (Saa713xGraph.cpp) ----
    int Pause() { return m_core.Pause(); }
    int GetGraphState() const { return m_core.GetGraphState(); }
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
        return m_core.GetGraphEvent(plCode, plParam1, plParam2);
    }
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
        return m_core.FreeGraphEvent(lCode, lParam1, lParam2);
    }
    int SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
    int GetRecordFormat() const { return m_core.GetRecordFormat(); }
    void SetRecdDispQuality(int nValue) { m_core.SetRecdDispQuality(nValue); }
    // While recording, the recording goes on in that file (Saa713xRecord.cpp).
    void SetRecordFilePath(const char* pszPath);
    int GetRecordState() const { return m_core.GetRecordState(); }
    void SetRecordState(int nValue) { m_core.SetRecordState(nValue, TRUE); }
    int GetRecordPauseState() const { return m_core.GetRecordPauseState(); }
    void SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd);
    void SetMsgWindow(HWND hWnd) { m_core.m_hMsgWnd = hWnd; }
    void SetDefaultViewSize(int nIndex) { m_nDefaultViewSizeIndex = nIndex; }
    void SetShowQuality(int nValue) { m_nShowQuality = nValue; }
    void SetMPeg4Size(int nWidth, int nHeight) {
        m_nMpeg4Width = nWidth;
        m_nMpeg4Height = nHeight;
    }
    void SetAudioPlayDev(const char* pszDevice) { m_core.SetPlayDevice(pszDevice); }
    void SetAudioPlayOutput(const char* pszOutput) { m_core.SetPlayOutput(pszOutput); }

    // ---- preview, input, picture and audio settings (Saa713xPreview.cpp) ----
    // Rebuilds the preview graph and runs it; both arguments are ignored.
    int Run(int nRebuild, int nShow);
    int Stop(int nFlag);
    void SwitchSourVideo(int nSource);
    int RouteCrossbar(int nCode, int bEnable);
    BOOL SetCaptureSize(int nWidth, int nHeight);
    void SetTunerVideoStandard(long lStandard);
    int SetHalfRate(int nValue);
    int SetNoiseReduceValue(long lLevel);
    int SetVideoPropertyValue(int nProperty, long lValue);
    int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange);
    int SnapToFile(HDC hDC, const char* pszPath, int nType, int nQuality);
    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);
    int Is7134Card();
    int GetVolumeMute();
    long SetNotifyWindow(HWND hWnd);
    long ResetWindowPosition(const RECT& rc);
    // Deinterlace filter options shared by the preview and the record steps:
    // deinterlacing on or off, option 13 as given, option 8 off, noise
    // reduction by the stored level. FALSE without deinterlace filter or when
    // a call failed.
    BOOL ApplyDeinterlaceOptions(BOOL bDeinterlace, BOOL bOption13);
    // The preview's options: deinterlacing by the show quality, option 13 on.
    BOOL ApplyPreviewDeinterlace() { return ApplyDeinterlaceOptions(m_nShowQuality != 0, TRUE); }
    // Whether the capture filter has an "Audio" pin (SAA7134 cards).
    BOOL HasCaptureAudioPin() const;
    // The named output pin of one filter (its first free output pin when the
    // name is empty) to the named input pin of the other (its first free
    // input pin when empty).
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin) {
        return m_core.ConnectByPinNames(pOut, pIn, pszOutPin, pszInPin);
    }
    // The decoder's standard last read is of the NTSC family (bits 1, 2, 4).
    BOOL IsNtsc() const { return CCardGraphCore::IsNtsc(m_lDecoderStandard); }
    // Video window placement of the preview: owned by the video window,
    // messages to the message window, child style, filling the client area.
    void PlaceVideoInWindow() { m_core.PlaceVideoInWindow(); }

    // ---- tuner (Saa713xTuner.cpp) ----
    int bHaveTune();
    int SetFrequence(long lKHz);
    void GetFreqScope(long& lMin, long& lMax);
    int SetChannelTable(float* pFrequencies, long lCount);
    int StartChannelSearch(int bTv, int bFullBand);
    void StopChannelSearch();
    int SetCountryCodeByTuner(unsigned long ulCode);
    void TriggerRemotCtrl();

    // ---- recording (Saa713xRecord.cpp, Saa713xRecordSteps.cpp) ----
    int StartRecord();
    int StopRecord();
    int PauseRecord(int bPause);

    // ---- time shift (Saa713xTimeShift.cpp) ----
    int StartTimeShift();
    int StopTimeShift();
    // Whether the record graph's file filter (dump or AVI writer) runs.
    BOOL FileFilterRuns();
    KAV_CARD_TIME_SHIFT_OPERATIONS(m_pTimeShift, m_pTimeShiftAudio)

    CCardGraphCore m_core;
    CRecordStepTable<CSaa713xGraph> m_table1;
    CRecordStepTable<CSaa713xGraph> m_table2;

    // Filter wrappers, all owned by m_core.m_graph; null until added.
    CCaptureWrapper* m_pCapture;
    CCrossbarWrapper* m_pCrossbar;
    CDeinterlaceFilterWrapper* m_pDeinterlace;
    CFilterWrapper* m_pVideoRenderer;          // "VRM Render"
    CAudioOutputWrapper* m_pPreviewAudio;      // preview DirectSound renderer
    CMicrosoftMuxFilterWrapper* m_pAviMux;
    CFileWriteFilterWrapper* m_pAviWriter;
    CFilterWrapper* m_pAudioTee;               // "Audio SmartTee"
    CMainConceptDemoMpegEncoderWrapper* m_pEncoder;
    CDumpWrapper* m_pDump;
    CAvSwitchWrapper* m_pAvSwitch;
    CFilterWrapper* m_pAcm;
    CFilterWrapper* m_pXvid;                   // "XviD MPEG-4 Codec"
    CFilterWrapper* m_pAudioCompressor;
    CTimeShiftWrapper* m_pTimeShift;
    CFilterWrapper* m_pDemux;
    CFilterWrapper* m_pVideoDecoder;
    CFilterWrapper* m_pAudioDecoder;
    COverlayMixerWrapper* m_pOverlayMixer;
    CFilterWrapper* m_pDefaultRenderer;        // "Video Default Video Reander"
    CAudioOutputWrapper* m_pTimeShiftAudio;    // time-shift DirectSound renderer

    int m_nCardType;                // DVHAL_TYPE: 1 maker's names, 0 generic "713x_3" names
    int m_nInputCode;               // 1 composite, 2 S-Video, 3 tuner
    int m_nCurrentSource;
    long m_lTunerStandard;          // 0 until the first preview build
    long m_lDecoderStandard;
    BOOL m_bPal;
    int m_nViewSizeIndex;
    int m_nDefaultViewSizeIndex;
    int m_nShowQuality;
    int m_nHalfRate;
    int m_nMpeg4Width;
    int m_nMpeg4Height;
    BOOL m_bMpeg4Audio;
    int m_nInputLevel;
    int m_nCountryCode;
    long m_lLastFrequency;

private:
    // ---- life cycle helpers ----
    BOOL AddCardFilters();
    void ClearFilterPointers();

    // ---- preview helpers ----
    BOOL AddPreviewFilters();
    // Takes the tuner's first standard when the stored one is not among
    // those it supports; the tuner itself is left as it is.
    void CheckTunerStandard();
    BOOL ConnectPreview();
    void ApplyProcAmpValues();
    BOOL ApplyNoiseReduction();

    // ---- tuner helpers ----
    CTunerBase* Tuner() const { return m_pCapture ? m_pCapture->GetTuner() : NULL; }

    // ---- record step functions and helpers ----
    void InitStepTables();
    // Disconnects the crossbar's pins before a graph runs (the route stays
    // set in the driver).
    void DisconnectCrossbar();
    // Steps of the tables (Saa713xRecordSteps.cpp); each returns nonzero on
    // success.
    int StepFails() { return 0; }
    int AddAviFilters();
    int ConfigureAvi();
    int ConnectAvi();
    int IsGraphStopped();
    int AddMpegFilters();
    int ConfigureMpeg1();
    int ConfigureMpeg2();
    int ConfigureVcd();
    int ConfigureSvcd();
    int ConfigureDvd();
    int ConfigureHiDvd();
    int ConnectMpeg();
    int ApplyMpeg1Preset();
    int ApplyMpeg2Preset();
    int ApplyVcdPreset();
    int ApplySvcdPreset();
    int ApplyDvdPreset();
    int ApplyHiDvdPreset();
    int AddMpeg4Filters();
    int ConfigureMpeg4();
    int ConnectMpeg4();
    // Helpers of the steps.
    CFilterWrapper* AddRecordFilter(CFilterWrapper* pPresent, const GUID* pClsid, const char* pszGraphName);
    BOOL AddRecordDeinterlace();
    BOOL ConfigureMpegBranch(int nFormat, int cx, int cy, BOOL bOption13, BOOL bPlainMpeg);
    BOOL SetAudioRate(int nFormat);
    BOOL ConnectPreviewVideo();
    void StopRunningGraph();
    BOOL ConnectAviOutput();
    CPinWrapper* ConnectAudioSource();
    BOOL ConnectSoundToMux(CPinWrapper* pSound, CFilterWrapper* pCompressor);
    BOOL ApplyMpegPreset(BOOL (*pfnFill)(MpegEncoderPreset*, BOOL), BOOL bResetParam1);
    BOOL ReadIsNtsc();

    // ---- time-shift helpers ----
    BOOL AddTimeShiftFilters();
    BOOL ConnectTimeShift();
    void ConnectTimeShiftAudio();
    BOOL RunTimeShiftGraph();
    CTimeShiftMixer m_tfMixer;

    CSaa713xGraph(const CSaa713xGraph&);
    CSaa713xGraph& operator=(const CSaa713xGraph&);
};
