// CCx23416Graph: the graph object of the capture cards that pair a CX2388x
// video decoder with a CX23416 hardware MPEG encoder ("BlackBird Video
// Capture" with its crossbar and tuner upstream, "BlackBird MPEG Encoder").
// The preview runs through the deinterlace filter to the video mixing
// renderer; MPEG-1, MPEG-2, VCD and DVD are made by the hardware encoder,
// MPEG-4 by the XviD codec into an AVI file; the time shift buffers the
// encoder's program stream.
#pragma once

#include <windows.h>

// The core first: the afx layer's headers go before the DirectShow ones.
#include "CardGraphCore.h"
#include "CaptureSize.h"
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

// Values of one programming of the encoder, in the order they are written
// (property ids 9, 8, 6, 5, 4, 2, 1, 7, 0 of its set).
struct Cx23416EncoderValues {
    DWORD dwStreamType;   // 9
    DWORD dwFrameIndex;   // 8: frame-size index 0..7
    DWORD dwAudioMode;    // 6: channel mode
    DWORD dwAudioCrc;     // 5
    BYTE byAudioBitRate;  // 4: one byte
    BYTE byGopSize;       // 2: one byte
    DWORD dwClosedGop;    // 1
    DWORD dwSampleRate;   // 7
    DWORD adwRate[3];     // 0: rate control, bit rate, peak bit rate (bit/s)
};

class CCx23416Graph {
public:
    CCx23416Graph();
    virtual ~CCx23416Graph();

    // ---- life cycle, card identity and windows (Cx23416Graph.cpp) ----
    // Finds the card's capture filter and the audio capture device and adds
    // the preview filters; nonzero keeps the object. On failure no filter
    // wrapper is left.
    int Detect();
    void FreeDeviceLists();
    // Stops the remote-key thread, mutes the card, drops the graph.
    void Close();
    void ResetMembers();
    int IsHaveCard() const { return m_pCapture != NULL; }
    int bHALCard() const { return m_bHalCard; }
    int GetHALChipType() const { return m_nHalChipType; }
    // -1 without capture filter, else the decoder's horizontal lock.
    int GetDataSignal();
    // The stored standard of the current input (32 for another input).
    long GetVideoStandard() const { return m_standards.VideoStandard(m_nCurrentSource); }
    int GetMode() const { return IsNtsc(); }
    // The standard of the current input is of the NTSC family (bits 1, 2, 4).
    BOOL IsNtsc() const { return m_standards.IsNtsc(m_nCurrentSource); }
    // The named output pin of one filter (its first free output pin when the
    // name is empty) to the named input pin of the other (its first free
    // input pin when empty).
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin) {
        return m_core.ConnectByPinNames(pOut, pIn, pszOutPin, pszInPin);
    }
    // The standard of the current input has 525 lines (NTSC, PAL-M, PAL-60):
    // what capture sizes, frame durations and encoder frame sizes follow.
    BOOL Is525Lines() const { return m_standards.Is525Lines(m_nCurrentSource); }

    int Pause() { return m_core.Pause(); }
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

    // ---- preview, inputs, standards and picture (Cx23416Preview.cpp) ----
    // Rebuilds the preview graph and runs it; the arguments are not used.
    int Run(int nRebuild, int nShow);
    int Stop(int nFlag);
    // Mode 1 NTSC-M, 0 PAL-D for the source's input; rebuilds the preview.
    void SetMode(int nSource, int nMode);
    // Routes the crossbar to the source's input (not while recording or
    // shifting time); the preview is not rebuilt.
    void SwitchSourVideo(int nSource);
    int SetVidoViewSize(int nSource, int nIndex);
    // Stores the standard of input 4, 2 or 1, applied at the next preview.
    void SetTunerVideoStandard(int nSource, long lStandard);
    // Sets the capture pin to the mapped size (YUY2); TRUE only for S_OK.
    int SetCardPreviewSize(int nWidth, int nHeight);
    // The size the card is set to for a requested size (the encoder cards'
    // table: 525-line standards take the NTSC column).
    static void MapCaptureSize(int* pnWidth, int* pnHeight, BOOL b525Lines) {
        MapEncoderCaptureSize(pnWidth, pnHeight, b525Lines);
    }
    HRESULT RouteCrossbar(int nCode);
    int SetHalfRate(int nValue);
    int SetNoiseReduceValue(long lLevel);
    int SetVideoPropertyValue(int nProperty, long lValue);
    int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange);
    int SnapToFile(HDC, const char* pszPath, int nType, int nQuality) {
        return CCardGraphCore::SnapToFile(m_pDeinterlace, m_nShowQuality != 0, pszPath, nType, nQuality);
    }

    // ---- tuner (Cx23416Tuner.cpp) ----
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

    // ---- audio (Cx23416Audio.cpp) ----
    // The audio capture device (the stored name, else the first of the
    // audio device list, else the first that answers a volume query) with
    // its capture line switched on; TRUE when there is one.
    BOOL AddAudioCapture() { return m_core.AddAudioCapture(); }
    // The audio capture device's input pin names, in pin order.
    void FillAudioInputNames() { m_core.FillAudioInputNames(); }
    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);
    int MuteCard(int bMute);
    int GetVolumeMute();
    const CStringArray& GetAudioInputArray() const { return m_core.GetAudioInputArray(); }
    void SetAudioPlayDev(const char* pszDevice) { m_core.SetPlayDevice(pszDevice); }
    void SetAudioPlayOutput(const char* pszOutput) { m_core.SetPlayOutput(pszOutput); }

    // ---- encoder profiles (Cx23416Profile.cpp) ----
    // Copies the profile into the MPEG-2 profile when it is named "Mpeg2",
    // else into the MPEG-1 profile. 0 for a null record.
    int SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam);
    static void ProfileFrameSize(const CPlenarBoxRecordParm* pParam, int* pnWidth, int* pnHeight);
    void InitDefaultProfiles();
    // The frame-size index of a profile adjusted to the standard of the
    // current input, stored back into the profile.
    void AdjustProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const;
    // What a profile or a built-in preset makes the encoder do.
    static Cx23416EncoderValues ValuesOfProfile(const CPlenarBoxRecordParm& profile);
    static Cx23416EncoderValues VcdPreset(BOOL b525Lines);
    static Cx23416EncoderValues DvdPreset(BOOL b525Lines);
    // Writes the values in the encoder's order; stops at the first refusal.
    BOOL ProgramEncoder(const Cx23416EncoderValues& values);

    // ---- recording (Cx23416Record.cpp, Cx23416RecordSteps.cpp) ----
    int SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
    int GetRecordFormat() const { return m_core.GetRecordFormat(); }
    // The value is not used: this card always records with the first table.
    void SetRecdDispQuality(int nValue);
    // While recording, the recording goes on in that file (Cx23416Record.cpp).
    void SetRecordFilePath(const char* pszPath);
    int StartRecord();
    int StopRecord();
    int PauseRecord(int bPause);
    int GetRecordState() const { return m_core.GetRecordState(); }
    int GetRecordPauseState() const { return m_core.GetRecordPauseState(); }
    void SetRecordState(int nValue) { m_core.SetRecordState(nValue, TRUE); }
    void SetMPeg4Size(int nWidth, int nHeight);
    void SetMPEG4Param(unsigned int nMode, unsigned int nValue);
    void SetMPEG4AudioCode(const char* pszCodec);

    // ---- time shift (Cx23416TimeShift.cpp) ----
    int StartTimeShift();
    int StopTimeShift();
    KAV_CARD_TIME_SHIFT_OPERATIONS(m_pTimeShift, m_pSound)
    // The playback line's volume in percent into the time-shift volume.
    void ReadPlayVolume() { CTimeShiftMixer::ReadPlayVolume(m_core, &m_core.m_timeShift.m_nVolume); }
    // The buffer file and its size in bytes, with the mode flag, to the
    // time-shift filter; TRUE when it takes both.
    BOOL SetTimeShiftBuffer() { return m_core.m_timeShift.SetTimeShiftBuffer(m_pTimeShift); }

    CCardGraphCore m_core;
    CRecordStepTable<CCx23416Graph> m_table1;
    CRecordStepTable<CCx23416Graph> m_table2;

    // Filter wrappers, all owned by m_core.m_graph; null until added.
    CBlackBirdVideoCaptureWrapper* m_pCapture;
    CBlackBirdMpegEncoderWrapper* m_pEncoder;
    CDeinterlaceFilterWrapper* m_pDeinterlace;        // "Orvanta Deinterlace" ("Deinterlace Filter" in the time shift)
    CDeinterlaceFilterWrapper* m_pRecordDeinterlace;  // "Orvanta RecdDeinterlace"
    CFilterWrapper* m_pRenderer;                      // "Render"
    CMicrosoftMuxFilterWrapper* m_pAviMux;
    CFileWriteFilterWrapper* m_pAviWriter;
    CFilterWrapper* m_pSmartTee;                      // "Video SmartTee"
    CHalSwitchWrapper* m_pHalSwitch;
    CFilterWrapper* m_pXvid;
    CFilterWrapper* m_pAudioCompressor;
    CFilterWrapper* m_pPreDump;
    CDumpWrapper* m_pDump;
    CTimeShiftWrapper* m_pTimeShift;
    CFilterWrapper* m_pDemux;
    CFilterWrapper* m_pVideoDecoder;
    CFilterWrapper* m_pAudioDecoder;
    CAudioOutputWrapper* m_pSound;                    // time-shift DirectSound renderer

    // Display settings.
    int m_nDefaultViewSizeIndex;
    int m_nViewSizeIndex;
    int m_nShowQuality;
    int m_nHalfRate;
    // Record settings beside the core's.
    int m_nMpeg4Width;
    int m_nMpeg4Height;
    unsigned int m_nMpeg4Mode;
    unsigned int m_nMpeg4Value;
    CPlenarBoxRecordParm m_mpeg1Profile;
    CPlenarBoxRecordParm m_mpeg2Profile;
    // Inputs: the current source, the crossbar code (3 tuner, 1 composite,
    // 2 S-Video) and the standard of each input.
    int m_nCurrentSource;
    int m_nCrossbarCode;
    // The inputs' standards, kept in m_standards.
    CInputStandards m_standards;
    long& m_lTunerStandard;
    long& m_lCompositeStandard;
    long& m_lSVideoStandard;
    unsigned long m_ulCountryCode;
    long m_lFrequency;  // kHz
    BOOL m_bTunerInitialised;
    BOOL m_bSwitchingInput;
    // Card identity: KSHALTPYE 4 until the capture filter is added, then 0.
    int m_nHalChipType;
    BOOL m_bHalCard;
    int m_nInputLevel;

private:
    // ---- life cycle helpers ----
    void ClearFilterPointers();
    BOOL AddCaptureFilter();
    BOOL AddPreviewFilters();
    BOOL AddDeinterlaceFilter(const char* pszGraphName);

    // ---- preview helpers ----
    void ApplyPreviewSettings();
    BOOL ConnectPreview();
    // The input's standard on tuner and decoder, and the capture pin's frame
    // duration for it.
    void ApplyVideoStandard();
    void ResetFrameDuration();
    void ApplyProcAmpValues();
    // Noise reduction of the stored level on one deinterlace filter.
    void ApplyNoiseReduction(CDeinterlaceFilterWrapper* pFilter) { m_core.ApplyNoiseReduction(pFilter); }
    // Preview size of a view-size index for the current input's standard:
    // 0 352 wide, 2 720 wide, any other 640 wide; 480 or 576 lines (240 or
    // 288 for 352).
    void NominalViewSize(int nIndex, int* pnWidth, int* pnHeight) const;
    // The capture pin's format as YUY2 of that size, with the frame duration
    // of the current input's standard.
    HRESULT WriteCaptureFormat(CaptureFormatInfo info, int nWidth, int nHeight);
    // The stored standard of an input (NULL for a source without one), and
    // that of the current input (FALSE when it has none).
    long* StandardOfSource(int nSource) { return m_standards.OfSource(nSource); }
    BOOL CurrentStandard(long* plStandard) const { return m_standards.Current(m_nCurrentSource, plStandard); }
    CTunerBase* Tuner() const { return m_pCapture ? m_pCapture->GetTuner() : NULL; }
    void ApplyTunerCountry();
    void StoreCountry(unsigned long ulCode);

    // ---- record steps (Cx23416RecordSteps.cpp) ----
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
    int CheckMpegStart();
    int CheckStart();
    int AddMpeg4Filters();
    int AddMpeg4Codecs();
    int ConfigureMpeg4();
    int ConnectMpeg4();
    // Shared parts of the steps.
    int ConfigureFromProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2);
    BOOL ConfigureDumpAndDeinterlace(BOOL bOption13);
    BOOL ConnectEncoderChain(int nFormat);
    int ConfigureDeinterlace();
    void ApplyDeinterlaceDefaults(BOOL bOn);
    void RemoveRecordFilters();
    void StopTimeShiftForRecord();

    // ---- time-shift helpers ----
    BOOL BuildTimeShift();
    BOOL AddTimeShiftFilters();
    BOOL ConfigureTimeShiftEncoder();
    BOOL ConnectTimeShift();
    BOOL RunTimeShiftGraph();

    CCx23416Graph(const CCx23416Graph&);
    CCx23416Graph& operator=(const CCx23416Graph&);
};
