// CPlenarBoxGraph: the graph object of the maker's two USB encoder boxes.
// The PlenarBox ("Orvanta PlenarBox", box kind 2) gives an uncompressed
// "Video Preview", an "Audio Preview" and the encoded "Mpeg Out"; the Halmor
// box ("orvanta Halmor Device", box kind 3) gives "Mpeg Out" only. Both come
// with a crossbar and use an audio capture device of the system. The preview
// decodes the box's MPEG stream (the MPEG-2 demultiplexer, or on the Halmor
// box at 352 wide the Sorvadex demultiplexer); recordings dump the stream
// (MPEG-1, MPEG-2, VCD, SVCD, DVD) or encode the uncompressed picture with
// XviD (MPEG-4, PlenarBox); the time shift buffers the stream.
#pragma once

#include <windows.h>

// The core first: the afx layer's headers go before the DirectShow ones.
#include "CardGraphCore.h"
#include "AudioOutputWrapper.h"
#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "EncoderPropertyBus.h"
#include "EngineTypes.h"
#include "HalSwitchWrapper.h"
#include "InputStandards.h"
#include "RecordSteps.h"
#include "SoftwareFilterWrappers.h"
#include "TimeShiftControl.h"
#include "TimeShiftMixer.h"
#include "TimeShiftWrapper.h"
#include "VendorCodecWrappers.h"

// The encoder settings records the class sends to the box.
enum BoxEncoderUse {
    BOX_ENCODE_MPEG1,
    BOX_ENCODE_VCD,
    BOX_ENCODE_SVCD,
    BOX_ENCODE_DVD,
    BOX_ENCODE_TIMESHIFT,
    BOX_ENCODE_SIZE_352,
    BOX_ENCODE_SIZE_640,
    BOX_ENCODE_SIZE_720,
    BOX_ENCODE_SIZE_OTHER,
};

// The box kind: the KSHALTPYE values KSHAL_PLENARBOX (2), KSHAL_HALMOR (3)
// and KSHAL_NONE (4) before a box is found.
typedef KSHALTPYE PlenarBoxKind;

class CPlenarBoxGraph {
public:
    CPlenarBoxGraph();
    virtual ~CPlenarBoxGraph();

    // ---- life cycle, discovery and shared helpers (PlenarBoxGraph.cpp) ----
    // Finds the box, its crossbar, the audio capture device and the preview
    // filters; nonzero keeps the object. On failure no filter wrapper is left.
    int Detect();
    void FreeDeviceLists() {
        for (int nList = 0; nList < DEVICE_LIST_COUNT; nList++) FreeDeviceList(nList);
    }
    // One name list (1 MPEG-4 compressors, 2 audio devices, 0 the third).
    void FreeDeviceList(int nList) { m_core.m_lists.FreeDeviceList(nList); }
    void ListMpeg4Compressors() { m_core.m_lists.ListMpeg4Compressors(); }
    void ListAudioDevices() { m_core.m_lists.ListAudioDevices(); }
    // The audio device's mixer has a line-in source line.
    BOOL HasLineInSource() const { return m_core.HasLineInSource(); }
    // The audio capture device (the stored name, else the first of list 2,
    // else the first that answers a volume query) with its capture line
    // switched on, once more when the device's mixer has a line-in source
    // line; TRUE when there is one.
    BOOL FindAudioDevice();
    // The audio capture device's input pin names, in pin order.
    void FillAudioInputNames() { m_core.FillAudioInputNames(); }
    // The capture input line on the audio device's recording mixer, switched
    // on; its level in percent into the capture level, and a level written
    // back as that line's volume.
    BOOL ChooseAudioInputLine() { return m_core.ChooseCaptureInputLine(); }
    BOOL ReadCaptureLevel() { return m_core.ReadRecordingLevel(&m_nCaptureLevel); }
    BOOL SetCaptureLevel(int nPercent) {
        if (!m_core.ApplyRecordingLevel(nPercent, m_core.m_szCaptureLine)) return FALSE;
        m_nCaptureLevel = nPercent;
        return TRUE;
    }
    void InitDefaultProfiles();
    // Stops the remote-key thread, turns the box's audio-input switch off
    // (MuteCard(FALSE)), drops the graph.
    void Close();
    int ResetMembers();
    // The box, its crossbar, the audio capture device (when the system has
    // one) and the preview filters of the box kind, added where missing.
    int FindDevices();
    // The engine's IsHaveCard: whether the box capture filter is there.
    int IsHaveCard() const { return HasBox(); }
    int HasBox() const { return m_pCapture != NULL; }
    int bHALCard() const { return m_bBoxFound; }
    int GetHALChipType() const { return m_nBoxKind; }
    int bHaveTune() const { return HasTunerInputs(); }
    // The crossbar has the tuner's inputs (more than five pins).
    BOOL HasTunerInputs() const;
    // Crossbar input 1 composite, 2 S-Video, 3 tuner, with the line or the
    // tuner's sound. 1 without a box or crossbar, and for other inputs.
    int RouteCrossbar(int nInput, BOOL bAudio = TRUE);
    // The stored standard of the current source (32 for other sources).
    long GetSourceStandard() const { return m_standards.VideoStandard(m_nCurrentSource); }
    long GetVideoStandard() const { return GetSourceStandard(); }
    // The stored standard of the current source is of the NTSC family.
    BOOL IsNtsc() const { return m_standards.IsNtsc(m_nCurrentSource); }
    // Connects the named pins of two filters (an empty name: the first free
    // pin of the direction); 0 when either filter or pin is missing.
    int ConnectFilters(CFilterWrapper* pFrom, CFilterWrapper* pTo, const char* pszOutPin, const char* pszInPin);
    // The same, without the trace of a failure.
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin) {
        return m_core.ConnectByPinNames(pOut, pIn, pszOutPin, pszInPin);
    }

    // ---- windows and graph state ----
    void SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) {
        m_core.m_hVideoWnd = hVideoWnd;
        m_core.m_hMsgWnd = hOwnerWnd;
    }
    void SetMsgWindow(HWND hWnd) { m_core.m_hMsgWnd = hWnd; }
    long SetNotifyWindow(HWND hWnd) {
        m_core.m_hNotifyWnd = hWnd;
        return 1;
    }
    long ResetWindowPosition(const RECT& rc) {
        m_core.m_graph.SetWindowPosition(rc.left, rc.top, rc.right, rc.bottom);
        return 0;
    }
    void SetShowQuality(int nValue) { m_bShow = nValue; }
    void SetDefaultViewSize(int) {}
    int SetHalfRate(int) { return 1; }
    int Pause() { return m_core.Pause(); }
    int GetGraphState() const { return m_core.GetGraphState(); }
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
        return m_core.GetGraphEvent(plCode, plParam1, plParam2);
    }
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
        return m_core.FreeGraphEvent(lCode, lParam1, lParam2);
    }

    // ---- preview, capture format and windows (PlenarBoxPreview.cpp) ----
    // Rebuilds the preview graph and runs it; the arguments are not used.
    int Run(int nRebuild, int nShow);
    // Stops the graph; with the teardown flag, in a stopped graph, the
    // preview's decoding filters go too.
    int Stop(int nTeardown);
    // Ends a recording or the time shift and builds the preview again; the
    // result is whether the preview runs.
    int StopRecord();
    // The box's capture pin (YUY2 at the fitted size) and the encoder's
    // capture-size record by the requested width; 0 without a box.
    int SetCaptureSize(int nWidth, int nHeight);
    int SetVidoViewSize(int nSource, int nIndex);
    // Requested size to the box's picture (the NTSC family: 480 lines).
    static void MapCaptureSize(int* pnWidth, int* pnHeight, BOOL bNtsc);
    // The capture size of the view-size index for the current source.
    void ViewSizeFromIndex();
    int ApplyNotifyWindow(HWND hWnd);
    int ApplyVideoProcAmp();
    void StartRemoteKeys();

    // ---- encoder records and stream set-up (PlenarBoxEncoder.cpp) ----
    static EncoderSettings EncoderSettingsFor(BoxEncoderUse use);
    // The MPEG-2 record filled from the "Mpeg2" profile. (The MPEG-1 record
    // is the fixed row BOX_ENCODE_MPEG1.)
    static EncoderSettings FillEncoderSettings(const CPlenarBoxRecordParm& profile);
    static BoxEncoderUse CaptureSizeUse(int nRequestedWidth);
    // Sends the record to the box; FALSE without a box kind or when the box
    // refused a property (traced).
    BOOL SendEncoderSettingsToBox(const EncoderSettings& settings);
    // The MPEG-2 demultiplexer's two output pins ("Video Out", "Audio Out").
    BOOL CreateDemuxPins();
    // The stream maps of both pins and the video pin to the video decoder
    // (the audio pin to the audio decoder, not required; with bAudioLater
    // only mapped, for ConnectDecodedOutputs to connect).
    BOOL MapAndConnectDemuxPins(BOOL bAudioLater = FALSE);

    // ---- recording (PlenarBoxRecord.cpp, PlenarBoxRecordSteps.cpp) ----
    int SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
    int GetRecordFormat() const { return m_core.GetRecordFormat(); }
    // The argument is not used: the first table and the deinterlaced preview.
    void SetRecdDispQuality(int nValue);
    // While recording, the recording goes on in that file (PlenarBoxRecord.cpp).
    void SetRecordFilePath(const char* pszPath);
    int StartRecord();
    int PauseRecord(int bPause);
    int GetRecordState() const { return m_core.GetRecordState(); }
    int GetRecordPauseState() const { return m_core.GetRecordPauseState(); }
    void SetRecordState(int nValue) { m_core.SetRecordState(nValue, TRUE); }
    int SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam);
    // Stores the XviD settings and applies them through the settings library.
    int SetMPEG4Param(unsigned int nMode, unsigned int nValue);
    void SetMPeg4Size(int nWidth, int nHeight);
    void SetMPEG4AudioCode(const char* pszCodec);

    // ---- time shift (PlenarBoxTimeShift.cpp) ----
    int StartTimeShift();
    int StopTimeShift();
    // The time-shift sound on the mixers: the playback line's volume in
    // percent into the time-shift volume, its mute, the capture line's
    // recording switch (off while a time shift plays) and its monitor
    // volume back to full.
    void ReadOutputVolume() { CTimeShiftMixer::ReadPlayVolume(m_core, &m_core.m_timeShift.m_nVolume); }
    BOOL MuteOutputLine(BOOL bOn) { return CTimeShiftMixer::MutePlayLine(m_core, bOn); }
    BOOL SwitchInputLine(BOOL bTimeShift) { return CTimeShiftMixer::SwitchInputLine(m_core, bTimeShift); }
    BOOL RestoreInputMonitor() { return CTimeShiftMixer::RestoreInputMonitor(m_core); }
    KAV_CARD_TIME_SHIFT_OPERATIONS(m_pTimeShift, m_pTimeShiftSound)

    // ---- sources, tuning, audio and picture (PlenarBoxOperations.cpp) ----
    void SetMode(int nSource, int nMode);
    void SwitchSourVideo(int nSource);
    int GetMode();
    void SetTunerVideoStandard(int nSource, long lStandard);
    int SetCountryCodeByTuner(unsigned long ulCode);
    int SetFrequence(long lKHz);
    void GetFreqScope(long& lMin, long& lMax) { CCardGraphCore::GetFreqScope(m_pCapture, lMin, lMax); }
    int SetChannelTable(float* pFrequencies, long lCount) {
        return CCardGraphCore::SetChannelTable(m_pCapture, pFrequencies, lCount);
    }
    int StartChannelSearch(int bTv, int bFullBand) {
        return CCardGraphCore::StartChannelSearch(m_pCapture, bTv, bFullBand);
    }
    void StopChannelSearch();
    void TriggerRemotCtrl() { StartRemoteKeys(); }
    int MuteCard(int bOn);
    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);
    const CStringArray& GetAudioInputArray() const { return m_core.GetAudioInputArray(); }
    int GetVolumeMute();
    void SetAudioPlayDev(const char* pszDevice) { m_core.SetPlayDevice(pszDevice); }
    void SetAudioPlayOutput(const char* pszOutput) { m_core.SetPlayOutput(pszOutput); }
    int SetVideoPropertyValue(int nProperty, long lValue);
    int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange);
    int SetNoiseReduceValue(long lLevel);
    // The device context is not used; no show flag to ask.
    int SnapToFile(HDC, const char* pszPath, int nType, int nQuality) {
        return CCardGraphCore::SnapToFile(m_pDeinterlace, TRUE, pszPath, nType, nQuality);
    }
    int GetDataSignal();

    CCardGraphCore m_core;
    CRecordStepTable<CPlenarBoxGraph> m_table1;
    CRecordStepTable<CPlenarBoxGraph> m_table2;  // kept as every class keeps one; never selected

    // Filter wrappers, all owned by m_core.m_graph; null until added (the
    // audio capture device is the core's).
    CMicrosoftMuxFilterWrapper* m_pAviMux;
    CFileWriteFilterWrapper* m_pAviWriter;
    CFilterWrapper* m_pVideoTee;            // "Video SmartTee"
    CFilterWrapper* m_pTee;                 // "Infinite Pin Tee Filter"
    CCaptureWrapper* m_pCapture;            // the box
    CFilterWrapper* m_pAudioTee;            // "Audio SmartTee"
    CDeinterlaceFilterWrapper* m_pDeinterlace;
    CFilterWrapper* m_pRenderer;            // "Render"
    CAudioOutputWrapper* m_pSound;          // the preview's (and the record graph's) DirectSound renderer
    CFilterWrapper* m_pColorConverter;      // "Color Converter" (PlenarBox)
    CHalSwitchWrapper* m_pHalSwitch;
    CCrossbarWrapper* m_pCrossbar;
    CFilterWrapper* m_pXvid;
    CFilterWrapper* m_pAudioCompressor;
    CFilterWrapper* m_pDemux;               // "Microsoft Mpeg2 Demux" or "Demux for orvanta"
    CMainConceptDemoMpegVideoDecoderWrapper* m_pVideoDecoder;
    CFilterWrapper* m_pAudioDecoder;
    CAudioOutputWrapper* m_pTimeShiftSound;
    CTimeShiftWrapper* m_pTimeShift;
    CDumpWrapper* m_pDump;

    // Display.
    int m_nViewSizeIndex;  // 1000: none chosen
    BOOL m_bShow;          // deinterlacing in the preview
    // Recording beside the core's.
    int m_nMpeg4Width;
    int m_nMpeg4Height;
    int m_nMpeg4Mode;
    int m_nMpeg4Value;
    BOOL m_bSorvadex;  // "Demux for orvanta" is in the graph
    CPlenarBoxRecordParm m_mpeg1Profile;
    CPlenarBoxRecordParm m_mpeg2Profile;
    // Sources and tuning.
    int m_nCurrentSource;
    int m_nCrossbarRoute;  // 1 composite, 2 S-Video, 3 tuner
    // The inputs' standards, kept in m_standards.
    CInputStandards m_standards;
    long& m_lTunerStandard;
    long& m_lCompositeStandard;
    long& m_lSVideoStandard;
    unsigned long m_ulCountryCode;
    long m_lFrequency;  // kHz
    BOOL m_bFirstPreviewDone;
    int m_nCaptureLevel;  // percent
    // Box identity: 4 until a box is found, then 2 or 3.
    PlenarBoxKind m_nBoxKind;
    BOOL m_bBoxFound;

private:
    // ---- discovery helpers ----
    void ClearFilterPointers();
    BOOL FindBox();
    BOOL AddDecoders();
    BOOL ReplaceDemux(const GUID* pClsid, const char* pszGraphName);
    long* StandardOfSource(int nSource) { return m_standards.OfSource(nSource); }
    int CrossbarInputOfSource(int nSource) const;

    // ---- preview helpers ----
    int PrepareCapture();
    int BuildPreview();
    BOOL ConnectPreviewHalmor();
    BOOL ConnectPreviewPlenarBox();
    // The decoded picture and sound to deinterlace filter, renderer and
    // sound renderer (shared by the preview and the record graphs); with
    // bDemuxAudio the MPEG-2 demultiplexer's audio pin goes to the audio
    // decoder between the picture and the sound (its result not counted).
    BOOL ConnectDecodedOutputs(const char* pszDeinterlaceIn, BOOL bDemuxAudio = FALSE);
    void ConfigurePreviewDeinterlace();
    void ApplyNoiseReduction() { m_core.ApplyNoiseReduction(m_pDeinterlace); }
    // The display set and the window position from the video window's
    // client rectangle (the preview's traced).
    void PlaceVideo(BOOL bTrace = TRUE);
    void ApplyTunerCountry();
    void ApplySourceStandard();
    void ApplyDecoderStandard();
    void StopSorvadex();
    void RemoveTimeShiftFilters();

    // ---- record steps (PlenarBoxRecordSteps.cpp) ----
    void InitStepTables();
    int ReturnZero() { return 0; }
    int AddAviFilters();
    int AddMpegFilters();
    int ConfigureAvi();
    int ConfigureMpeg1();
    int ConfigureMpeg2();
    int ConfigureVcd();
    int ConfigureSvcd();
    int ConfigureDvd();
    int ConnectMpeg();
    int ConnectVcd();
    int RetuneAfterRecordStart();
    int RetuneChecked();
    int CheckDvd();
    int IsGraphStopped();
    int AddMpeg4Filters();
    int AddXvidFilters();
    int ConfigureMpeg4();
    int ConnectMpeg4();
    // Shared parts of the steps.
    // "Orvanta Deinterlace" in place of the deinterlace filter present.
    BOOL AddDeinterlaceAnew();
    BOOL SetDumpFile();
    BOOL ConfigureDeinterlace();
    BOOL ConfigureRecordDeinterlace(BOOL bOption13);
    void ConfigureMpeg4Deinterlace();
    int Retune();
    // pszDeinterlaceOut: the deinterlace filter's pin to the renderer on the
    // path from "Video Preview" (empty: its first free output).
    BOOL ConnectPlenarBoxDump(BOOL bDecodedDisplay, const char* pszDeinterlaceOut = "");
    BOOL ConnectHalmorRecord(BOOL bSorvadex);
    BOOL RenderTeeInto(CFilterWrapper* pSink);
    void RemoveRecordFilters();
    // Hooks of the recording procedure.
    void BeforeRecordStop() { StopSorvadex(); }
    void OnRecordStepFailed(int nStep);

    // ---- time-shift helpers ----
    int AddTimeShiftFilters();
    int ConfigureTimeShiftEncoder();
    int ConnectTimeShift();
    int SetTimeShiftBuffer();

    CPlenarBoxGraph(const CPlenarBoxGraph&);
    CPlenarBoxGraph& operator=(const CPlenarBoxGraph&);
};
