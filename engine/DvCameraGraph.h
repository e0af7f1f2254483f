// CDvCameraGraph: the graph object of a DV camcorder on IEEE 1394, driven
// through the DV camera filter: live preview, recording (AVI, MPEG through a
// software encoder, MPEG-4) and tape transport.
#pragma once

#include <windows.h>

#include "CardGraphCore.h"
#include "AudioOutputWrapper.h"
#include "CaptureWrapperFamilies.h"
#include "DvDeviceWrappers.h"
#include "MpegEncoderWrapper.h"
#include "OverlayMixerWrapper.h"
#include "RecordSteps.h"
#include "SoftwareFilterWrappers.h"

// Graph notices to the notify window; lParam of the graph's event interface.
#define WM_DVGRAPH_NOTIFY 0x3983
#define KAV_DV_NOTIFY_INSTANCE 0x1234
// Posted to the message window after a recording ended and the preview runs.
#define WM_DV_RECORD_STOPPED 0x466

// Size of the codec state handed to the MPEG-4 codec by the second table.
#define KAV_DV_CODEC_STATE_SIZE 120

class CDvCameraGraph {
public:
    CDvCameraGraph();
    virtual ~CDvCameraGraph();

    // ---- life cycle (DvCameraGraph.cpp) ----
    int Detect();
    void FreeDeviceLists();
    void ResetMembers();
    void Close();
    int PreInitialize();

    // ---- preview (DvCameraPreview.cpp) ----
    int Run(int nKeep, int nShow);
    int Stop(int nFlag);
    int Pause();
    int GetGraphState() const;
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2);
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2);

    void SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd);
    void SetMsgWindow(HWND hWnd);
    // Stores the window of the graph notices; whether the camera filter exists.
    long SetNotifyWindow(HWND hWnd);
    // Places the video at (0, 0) with that size; 1.
    int SetVideoSize(int nWidth, int nHeight);

    // The named output pin of one filter (its first free output pin when the
    // name is empty) to the named input pin of the other (its first free
    // input pin when empty). The camera's chains connect through ConnectPair.
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin) {
        return m_core.ConnectByPinNames(pOut, pIn, pszOutPin, pszInPin);
    }

    // ---- picture and audio settings (DvCameraGraph.cpp) ----
    void SetMode(int nMode);
    int GetMode() const { return 1; }
    // NTSC (30 frames a second): the PAL flag is clear.
    BOOL IsNtsc() const { return !m_bPal; }
    void SetShowQuality(int nValue);
    int SetHalfRate(int nValue);
    void SetNoiseReduceValue(long lLevel);
    int SetVideoPropertyValue(int nProperty, long lValue);
    void HideRecordPrev(int bHide);
    int SnapToFile(HDC hDC, const char* pszPath, int nType, int nQuality);
    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);

    // ---- recording (DvCameraRecord.cpp, DvCameraRecordSteps.cpp) ----
    int SetRecordFormat(int nFormat);
    int GetRecordFormat() const;
    void SetRecdDispQuality(int nValue);
    void SetRecordFilePath(const char* pszPath);
    int StartRecord();
    int StopRecord();
    int PauseRecord(int bPause);
    int GetRecordState() const;
    void SetRecordState(int nValue);
    int GetRecordPauseState() const { return m_core.GetRecordPauseState(); }
    // Keeps a copy of a codec state for the second table's MPEG-4 step
    // (at most KAV_DV_CODEC_STATE_SIZE bytes); a null state drops it.
    void SaveCodecState(const void* pState, int nSize);

    // ---- tape transport (DvCameraTransport.cpp) ----
    int SetTransportMode(long lMode);
    Device1394_Type GetDVWorkMode();
    // Writes at most DV_TIMECODE_TEXT_SIZE bytes into pszText.
    void GetDVTimeCode(char* pszText);
    int GetDVPlayRate(unsigned long* pulRate);
    long GetDVPlayState();
    int DVActiveDeviceLost();

    // Indexes the capture engine stores: the view size (-1 none, else
    // 0 full, 1 half, 2 quarter, 3 DC of the preview decoder) and the
    // preview size (1000 none).
    int m_nViewSizeIndex;
    int m_nPreviewSizeIndex;

    CCardGraphCore m_core;
    CRecordStepTable<CDvCameraGraph> m_table1;
    CRecordStepTable<CDvCameraGraph> m_table2;

    // Filter wrappers, all owned by m_core.m_graph; null until added.
    CMicrosoftDvCameraAndVcrWrapper* m_pCamera;
    CFilterWrapper* m_pRecordSplitter;
    CFilterWrapper* m_pPreviewSplitter;
    CFilterWrapper* m_pRecordDecoder;
    CFilterWrapper* m_pPreviewDecoder;
    CDeinterlaceFilterWrapper* m_pDeinterlace;
    CFilterWrapper* m_pVideoRenderer;
    CAudioOutputWrapper* m_pAudioRenderer;
    CFilterWrapper* m_pTee;
    CFilterWrapper* m_pAviMux;
    CFileWriteFilterWrapper* m_pAviWriter;
    CMainConceptDemoMpegEncoderWrapper* m_pEncoder;
    CDumpWrapper* m_pDump;
    CAvSwitchWrapper* m_pAvSwitch;
    CFilterWrapper* m_pMpegAcm;
    CFilterWrapper* m_pMpeg4Acm;
    CVideoCompressorWrapper* m_pXvid;
    CFilterWrapper* m_pAudioCompressor;
    COverlayMixerWrapper* m_pOverlayMixer;

    BOOL m_bFirstPlacement;  // the video window is placed at the next preview connection
    BOOL m_bLetterBox;
    BOOL m_bPal;  // 25 frames a second; NTSC (30) when clear
    int m_nShowQuality;
    int m_nHalfRate;
    BOOL m_bHideRecordPreview;
    BYTE* m_pCodecState;
    int m_nCodecStateSize;

    // ---- record steps (DvCameraRecordSteps.cpp) ----
    int StepStub1() { return 1; }
    int StepStub0() { return 0; }
    int AddAviFilters();
    int ConfigureAvi();
    int ConnectAvi();
    int AddMpegFilters();
    int ConfigureMpeg1();
    int ConfigureMpeg2();
    int ConnectMpeg();
    int CheckMpeg1Size();
    int CheckMpeg2Size();
    int AddMpeg4Filters();
    int ConfigureMpeg4();
    int ConnectMpeg4();
    int ConfigureVcd();
    int ConfigureSvcd();
    int ConfigureDvd();
    int ConfigureHiDvd();
    int CheckVcdPreset();
    int CheckSvcdPreset();
    int CheckDvdPreset();
    int CheckHiDvdPreset();
    int ConfigureSavedStateMpeg4();
    int CheckMpeg4FrameRate();
    int ConnectMpegTable2();

private:
    void FillStepTables();
    // Preview (DvCameraPreview.cpp).
    int AddPreviewFilters();
    void ApplyDisplaySettings();
    BOOL ConnectPreview();
    void PlaceVideoWindow();
    void RemoveOverlayMixer();
    // Deinterlace mode: 1 deinterlacing, 2 deinterlacing and noise
    // reduction, else both off; option 8 off; letter box by the capture size.
    void SetDeinterlaceMode(int nMode);
    // Connects the pair by pin names (an empty name: the first free pin of
    // its direction). Loose: FALSE only when both pins exist and do not
    // connect; strict: a missing filter or pin fails too.
    BOOL ConnectPair(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin,
                     BOOL bStrict = FALSE);
    BOOL ConnectPreviewBranch(CFilterWrapper* pSource);
    BOOL SetDecoderByIndex(CFilterWrapper* pDecoder, int nIndex, const long* plTable);

    // Filters of the record steps (DvCameraRecord.cpp).
    template <class W>
    BOOL AddWhenMissing(W*& pWrapper, const GUID* pClsid, const char* pszGraphName) {
        if (pWrapper) return TRUE;
        CFilterWrapper* pAdded = m_core.m_graph.AddFilterByClsid(pClsid, pszGraphName);
        pWrapper = dynamic_cast<W*>(pAdded);
        if (pAdded && !pWrapper) m_core.m_graph.RemoveFilterWrapper(pAdded);
        return pWrapper != NULL;
    }
    template <class W>
    BOOL AddAfresh(W*& pWrapper, const GUID* pClsid, const char* pszGraphName) {
        RemoveWrapper(pWrapper);
        return AddWhenMissing(pWrapper, pClsid, pszGraphName);
    }
    template <class W>
    void RemoveWrapper(W*& pWrapper) {
        if (!pWrapper) return;
        m_core.m_graph.RemoveFilterWrapper(pWrapper);
        pWrapper = NULL;
    }
    BOOL AddCameraWhenMissing();
    // The registry's wrapper of the class, else the filter in a plain one.
    BOOL AddWhenMissingOrPlain(CFilterWrapper*& pWrapper, const GUID* pClsid, const char* pszGraphName);
    BOOL AddAviMuxWhenMissing();
    BOOL AddXvidWhenMissing();
    BOOL AddOwnWrapper(CFilterWrapper* pWrapper, const char* pszGraphName);
    // Record chain pieces (DvCameraRecordSteps.cpp).
    BOOL ConnectMpegChain(BOOL bPreview);
    BOOL ConnectAviMuxOutput();
    BOOL ConnectAviSound(CFilterWrapper* pConverter, CFilterWrapper* pCompressor);
    BOOL ConnectThrough(CFilterWrapper* pFrom, const char* pszFrom, CFilterWrapper* pConverter, CFilterWrapper* pTo,
                        const char* pszTo);
    BOOL ConfigureMpegPlain(BOOL bMpeg2);
    int ApplyMpegSize(BOOL bMpeg2);
    BOOL StartDiscSettings();
    int ApplyPresetUnlessPal(BOOL (*pfnFill)(MpegEncoderPreset*, BOOL));

    CDvCameraGraph(const CDvCameraGraph&);
    CDvCameraGraph& operator=(const CDvCameraGraph&);
};
