// CCx23418Graph: the graph object of the capture cards built on the CX23418
// chip ("Conexant Raptor Video Capture" with its crossbar and tuner
// upstream, the hardware MPEG encoder "Conexant Raptor Encoder"). Pictures
// narrower than 640 are shown straight from the capture pin through the
// colour converter and the deinterlace filter; wider ones come back from
// the encoder through the MPEG-2 demultiplexer and the decoders. MPEG-1,
// MPEG-2, VCD and DVD are made by the encoder, MPEG-4 by XviD into an AVI
// file; the time shift buffers the encoder's program stream.
#pragma once

#include <windows.h>

// The core first: the afx layer's headers go before the DirectShow ones.
#include "CardGraphCore.h"
#include "AudioOutputWrapper.h"
#include "DriverTunerCardWrappers.h"
#include "EngineTypes.h"
#include "HalSwitchWrapper.h"
#include "HardwareEncoderWrappers.h"
#include "InputStandards.h"
#include "RecordSteps.h"
#include "SoftwareFilterWrappers.h"
#include "TimeShiftControl.h"
#include "TimeShiftMixer.h"
#include "TimeShiftWrapper.h"

// Encoder input formats (property 9 of the encoder's set).
enum Cx23418InputFormat { CX18_INPUT_CFX1 = 11, CX18_INPUT_CFX2 = 10 };
// Capture format ids of the capture pin.
enum { CX18_FORMAT_UYVY = 6, CX18_FORMAT_CXF1 = 7, CX18_FORMAT_CXF2 = 8 };

// One property write of a sequence: id, size (1, 4 or 12 bytes) and up to
// three 32-bit values (a 1-byte write sends the low byte of the first).
struct Cx23418Property {
    ULONG ulId;
    ULONG cbSize;
    DWORD adwValue[3];
};

class CCx23418Graph {
public:
    CCx23418Graph();
    virtual ~CCx23418Graph();

    // Connects the named output pin of one filter (its first free output pin
    // when the name is empty) to the named input pin of the other (its first
    // free input pin when empty); a failure goes to the trace log.
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin) {
        return m_core.ConnectTraced(pOut, pIn, pszOutPin, pszInPin);
    }

    // ---- life cycle, card identity and windows (Cx23418Graph.cpp) ----
    // Lists the MPEG-4 codecs and audio inputs, adds the preview filters and
    // chooses the capture line; nonzero keeps the object. On failure no
    // filter wrapper is left.
    int Detect();
    void FreeDeviceLists();
    // Stops the remote-key thread and drops the graph.
    void Close();
    void ResetMembers();
    int IsHaveCard() const { return m_pCapture != NULL; }
    int bHALCard() const { return m_bHalCard; }
    int GetHALChipType() const { return m_nHalChipType; }
    int GetDataSignal();
    // The stored standard of the current input (32 for another input).
    long GetVideoStandard() const { return m_standards.VideoStandard(m_nCurrentSource); }
    // Reads the decoder's standard, then whether the current input is NTSC.
    int GetMode();
    // The stored standard of the current input is NTSC-M, NTSC-M-J or NTSC-4.43.
    BOOL IsNtsc() const { return m_standards.IsNtsc(m_nCurrentSource); }
    // 525 lines (NTSC, PAL-M, PAL-60): what capture sizes and frame
    // durations follow.
    BOOL Is525Lines() const { return m_standards.Is525Lines(m_nCurrentSource); }

    int Pause();
    int GetGraphState() const { return m_core.GetGraphState(); }
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
        return m_core.GetGraphEvent(plCode, plParam1, plParam2);
    }
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
        return m_core.FreeGraphEvent(lCode, lParam1, lParam2);
    }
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
    void SetDefaultViewSize(int nIndex) { m_nDefaultViewSizeIndex = nIndex; }
    void SetShowQuality(int nValue) { m_nShowQuality = nValue; }

    // ---- preview, inputs and picture (Cx23418Preview.cpp) ----
    int Run(int nRebuild, int nShow);
    int Stop(int nFlag);
    void SetMode(int nSource, int nMode);
    void SwitchSourVideo(int nSource);
    int SetVidoViewSize(int nSource, int nIndex);
    void SetTunerVideoStandard(int nSource, long lStandard);
    // Video output 0 from the input of the code (3 tuner, 1 composite, 2
    // S-Video), audio output 1 from input 3 (tuner) or 4; the last route's
    // result, 0 without crossbar.
    HRESULT RouteCrossbar(int nCode);
    // Audio output 1 from the encoder's sound inputs: 5 for the tuner, 6
    // otherwise.
    HRESULT RouteEncoderAudio(int nCode);
    // The capture size of a requested size for the current standard.
    void MapCaptureSize(int* pnWidth, int* pnHeight) const;
    int SetHalfRate(int nValue);
    int SetNoiseReduceValue(long lLevel);
    int SetVideoPropertyValue(int nProperty, long lValue);
    int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange);
    int SnapToFile(HDC, const char* pszPath, int nType, int nQuality) {
        return CCardGraphCore::SnapToFile(m_pDeinterlace, m_nShowQuality != 0, pszPath, nType, nQuality);
    }

    // ---- tuner (Cx23418Tuner.cpp) ----
    int bHaveTune() { return CCardGraphCore::HasTuner(m_pCapture); }
    int SetFrequence(long lKHz);
    void GetFreqScope(long& lMin, long& lMax) { CCardGraphCore::GetFreqScope(m_pCapture, lMin, lMax); }
    int SetChannelTable(float* pFrequencies, long lCount) {
        return CCardGraphCore::SetChannelTable(m_pCapture, pFrequencies, lCount);
    }
    int SetCountryCodeByTuner(unsigned long ulCode);
    int StartChannelSearch(int bTv, int bFullBand) {
        return CCardGraphCore::StartChannelSearch(m_pCapture, bTv, bFullBand);
    }
    void StopChannelSearch();
    void TriggerRemotCtrl() { CCardGraphCore::TriggerRemotCtrl(m_pCapture); }

    // ---- audio (Cx23418Audio.cpp) ----
    // The audio capture device (the stored name, else the first of the
    // audio device list, else the first that answers a volume query) with
    // its capture line switched on; TRUE when there is one.
    BOOL AddAudioCapture() { return m_core.AddAudioCapture(); }
    // The audio capture device's input pin names, in pin order.
    void FillAudioInputNames() { m_core.FillAudioInputNames(); }
    // The capture input line on the audio device's recording mixer ("Line
    // In" or "线路输入", else its first source line), switched on; a line
    // name left empty first takes the mixer's line-in name, which that
    // source line then replaces.
    BOOL SelectAudioInputLine() { return m_core.ChooseCaptureInputLine(TRUE); }
    // The line's input level in percent into the recording level, and a
    // level written back as that line's volume.
    BOOL ReadRecordingLevel() { return m_core.ReadRecordingLevel(&m_nRecordingLevel); }
    BOOL ApplyRecordingLevel(int nPercent) {
        if (!m_core.ApplyRecordingLevel(nPercent, m_core.m_szCaptureLine)) return FALSE;
        m_nRecordingLevel = nPercent;
        return TRUE;
    }
    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);
    int MuteCard(int) { return 0; }
    int GetVolumeMute();
    const CStringArray& GetAudioInputArray() const { return m_core.GetAudioInputArray(); }
    void SetAudioPlayDev(const char* pszDevice) { m_core.SetPlayDevice(pszDevice); }
    void SetAudioPlayOutput(const char* pszOutput) { m_core.SetPlayOutput(pszOutput); }

    // ---- encoder settings (Cx23418Encoder.cpp) ----
    void SetDVDParam(const str23418Param* pParam);
    void Set3DComb(int nSource, int bEnable);
    // Copies the profile into the MPEG-2 profile when it is named exactly
    // "Mpeg2", else into the MPEG-1 profile; the peak rate is 7,000,000.
    int SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam);
    void InitDefaultProfiles();
    static void InitDefaultDvdParam(str23418Param* pParam);
    static void ProfileFrameSize(DWORD dwIndex, int* pnWidth, int* pnHeight);
    // The profile's frame-size index adjusted to the current standard,
    // stored back into the profile.
    void AdjustProfileResolution(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const;
    // Property 9 = 11 for "CFX1", 10 otherwise; the encoder is added for
    // the write when the graph has none. TRUE without writing when it cannot
    // be added.
    BOOL SetEncoderInputFormat(const char* pszName);
    BOOL SetCaptureSize(int nWidth, int nHeight);
    // As SetCaptureSize for a record or time-shift graph: the same sizes are
    // CIF.
    BOOL SetEncoderInputSize(int nWidth, int nHeight);
    BOOL Set656PinFormat();
    BOOL Apply3DComb();
    // The sequences, each stopping at (and reporting) the first refused write.
    BOOL WriteProfileSettings(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2);
    BOOL WriteVcdSettings();
    BOOL WriteDvdSettings();
    BOOL WritePreviewEncoderSettings(int nWidth, int nHeight);
    BOOL WriteTimeShiftEncoderSettings();
    // The DVD writes that follow the stream type and the capture size, in
    // the encoder's order.
    static void DvdProperties(const str23418Param& param, Cx23418Property* pWrites, int* pnCount);
    // Property 9 of the DVD sequence: 13 for the kind 2 ("DVDS"), 14 for 3
    // ("DVDM"), 10 for any other.
    static DWORD DvdStreamType(int nProfileKind);
    // Writes the properties in order; FALSE at the first the encoder refuses.
    BOOL WriteProperties(const Cx23418Property* pWrites, int nCount);

    // ---- recording (Cx23418Record.cpp, Cx23418RecordSteps.cpp) ----
    int SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
    int GetRecordFormat() const { return m_core.GetRecordFormat(); }
    void SetRecdDispQuality(int nValue);
    // While recording, the recording goes on in that file (Cx23418Record.cpp).
    void SetRecordFilePath(const char* pszPath);
    int StartRecord();
    int StopRecord();
    int PauseRecord(int bPause);
    int GetRecordState() const { return m_core.GetRecordState(); }
    int GetRecordPauseState() const { return m_core.GetRecordPauseState(); }
    void SetRecordState(int nValue) { m_core.SetRecordState(nValue, TRUE); }
    void SetMPeg4Size(int nWidth, int nHeight);
    // This card's MPEG-4 recordings take the XviD codec's own rate control:
    // the values are only kept.
    void SetMPEG4Param(unsigned int nMode, unsigned int nValue);
    void SetMPEG4AudioCode(const char* pszCodec);

    // ---- time shift (Cx23418TimeShift.cpp) ----
    int StartTimeShift();
    int StopTimeShift();
    KAV_CARD_TIME_SHIFT_OPERATIONS_TRACED(m_pTimeShift, m_pTimeShiftSound)
    // The buffer file and its size in bytes, with the mode flag, to the
    // time-shift filter; TRUE when it takes both.
    BOOL SetTimeShiftBuffer() { return m_core.m_timeShift.SetTimeShiftBuffer(m_pTimeShift); }
    // The time-shift sound on the mixers: the playback line's volume in
    // percent into the time-shift volume, its mute, the capture line's
    // recording switch and its monitor volume back to full.
    void ReadPlayVolume() { CTimeShiftMixer::ReadPlayVolume(m_core, &m_core.m_timeShift.m_nVolume); }
    BOOL MutePlayLine(BOOL bOn) { return CTimeShiftMixer::MutePlayLine(m_core, bOn); }
    BOOL SwitchInputLine(BOOL bTimeShift) { return CTimeShiftMixer::SwitchInputLine(m_core, bTimeShift); }
    BOOL RestoreInputMonitor() { return CTimeShiftMixer::RestoreInputMonitor(m_core); }

    CCardGraphCore m_core;
    CRecordStepTable<CCx23418Graph> m_table1;
    CRecordStepTable<CCx23418Graph> m_table2;

    // Filter wrappers, all owned by m_core.m_graph; null until added.
    CConexantRaptorEncoderWrapper* m_pEncoder;
    CMicrosoftMuxFilterWrapper* m_pAviMux;
    CFileWriteFilterWrapper* m_pAviWriter;
    CFilterWrapper* m_pVideoSmartTee;
    CConexantRaptorVideoCaptureWrapper* m_pCapture;
    CFilterWrapper* m_pAudioSmartTee;
    CDeinterlaceFilterWrapper* m_pDeinterlace;
    CFilterWrapper* m_pRenderer;
    CAudioOutputWrapper* m_pSound;              // preview DirectSound renderer
    CFilterWrapper* m_pColorConvert;            // "Color Convert" or "RecdColor Convert"
    CFilterWrapper* m_pViewConvert;             // "VRT Convert"
    CDeinterlaceFilterWrapper* m_pRecordDeinterlace;
    CHalSwitchWrapper* m_pHalSwitch;
    CFilterWrapper* m_pXvid;
    CFilterWrapper* m_pAudioCompressor;
    CFilterWrapper* m_pDemux;
    CFilterWrapper* m_pVideoDecoder;
    CFilterWrapper* m_pAudioDecoder;
    CAudioOutputWrapper* m_pTimeShiftSound;     // the sound renderer of the time-shift graph
    CFilterWrapper* m_pPreDump;
    CFilterWrapper* m_pTee;
    CFilterWrapper* m_pNullRenderer;
    CTimeShiftWrapper* m_pTimeShift;
    CDumpWrapper* m_pDump;

    // Display settings.
    int m_nDefaultViewSizeIndex;
    int m_nShowQuality;
    int m_nHalfRate;
    // Record settings beside the core's.
    int m_nMpeg4Width;
    int m_nMpeg4Height;
    unsigned int m_nMpeg4Mode;
    unsigned int m_nMpeg4Value;
    BOOL m_b3DComb;
    str23418Param m_dvdParam;
    CPlenarBoxRecordParm m_mpeg1Profile;
    CPlenarBoxRecordParm m_mpeg2Profile;
    // Inputs: the current source, the last crossbar code and the standard
    // of each input.
    int m_nCurrentSource;
    int m_nCrossbarCode;
    // The inputs' standards, kept in m_standards.
    CInputStandards m_standards;
    long& m_lTunerStandard;
    long& m_lCompositeStandard;
    long& m_lSVideoStandard;
    long m_lLastTunerStandard;
    long m_lDecoderStandard;
    unsigned long m_ulCountryCode;
    long m_lFrequency;  // kHz
    BOOL m_bPreviewBuilt;
    BOOL m_bSwitchingInput;
    // Card identity: KSHALTPYE 4 until the capture filter is added, then 1.
    int m_nHalChipType;
    BOOL m_bHalCard;
    int m_nRecordingLevel;

private:
    // ---- life cycle helpers ----
    void ClearFilterPointers();
    BOOL AddCaptureFilter();
    BOOL AddPreviewFilters();
    BOOL AddEncoder();
    BOOL ReplaceEncoder();
    BOOL AddPreviewDeinterlace();
    BOOL AddRenderer(BOOL bReplace);
    BOOL AddDecoders();
    // A filter of the class identifier under the graph name, the present
    // one removed first.
    CFilterWrapper* AddAnew(CFilterWrapper*& pWrapper, const GUID* pClsid, const char* pszGraphName);
    long* StandardOfSource(int nSource) { return m_standards.OfSource(nSource); }
    BOOL CurrentStandard(long* plStandard) const { return m_standards.Current(m_nCurrentSource, plStandard); }
    CTunerBase* Tuner() const { return m_pCapture ? m_pCapture->GetTuner() : NULL; }
    int CrossbarCodeOfSource() const;

    // ---- preview helpers ----
    BOOL ApplyPreviewSettings();
    void DefaultPreviewSize(int* pnWidth, int* pnHeight) const;
    BOOL ConnectPreview();
    BOOL ConnectDirectPreview();
    BOOL ConnectEncoderPreview();
    void ApplyVideoStandard();
    // The five stored proc-amp values on the capture filter.
    void ApplyVideoProcAmp();
    // The notify window to the tuner (channel-search notices) and to the
    // capture filter.
    void SetTunerNotifyWindow();
    void ApplyTunerCountry();
    void ApplyDeinterlaceDefaults(BOOL bOn);
    void EnableDeinterlace();
    // The demultiplexer's "MPEG-2 Stream" fed from the named output of pFeed
    // (its first free output for an empty name; bCheckFeed: the feed must
    // connect), its "Video Out" and "Audio Out" mapped to the streams 0xE0
    // and 0xC0 and decoded to the deinterlace filter and renderer and to the
    // sound renderer, whose clock runs the graph.
    BOOL ConnectDemuxBranch(CFilterWrapper* pFeed, const char* pszFeedPin, BOOL bCheckFeed, CAudioOutputWrapper* pSound);
    BOOL WriteCaptureFormat(int nFormatId, int nWidth, int nHeight);
    // Maps a requested size for the current standard; TRUE when it is CIF.
    BOOL MapCifSize(int* pnWidth, int* pnHeight) const;
    BOOL SetPortFormat(int nFormatId, int nWidth, int nHeight);

    // ---- record steps (Cx23418RecordSteps.cpp) ----
    void InitStepTables();
    int StepFails() { return 0; }
    int AddAviFilters();
    int AddMpegFilters();
    int ConfigureMpeg1();
    int ConfigureMpeg2();
    int ConfigureVcd();
    int ConfigureDvd();
    int ConnectMpeg();
    int ConnectVcd();
    int TuneIfTuner();
    int CheckStoppedOrTune();
    int AddMpeg4Filters();
    int AddXvidFilters();
    int ConfigureMpeg4();
    int ConnectMpeg4();
    BOOL ConfigureDump();
    int ConfigureFromProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2);
    void TeardownRecordFilters();
    void StopTimeShiftForRecord();

    // ---- time-shift helpers ----
    BOOL BuildTimeShift();
    BOOL AddTimeShiftFilters();
    BOOL ConfigureTimeShift();
    BOOL ConnectTimeShift();
    BOOL RunTimeShiftGraph();

    CCx23418Graph(const CCx23418Graph&);
    CCx23418Graph& operator=(const CCx23418Graph&);
};
