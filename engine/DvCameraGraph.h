// CDvCameraGraph: the graph object of a DV camcorder on IEEE 1394, driven
// through the DV camera filter: live preview, recording (AVI, MPEG through a
// software encoder, MPEG-4) and tape transport.
#pragma once

#include <windows.h>

#include "CardGraphCore.h"
#include "RecordSteps.h"

// Graph notices to the notify window; lParam of the graph's event interface.
#define WM_DVGRAPH_NOTIFY 0x3983
#define KAV_DV_NOTIFY_INSTANCE 0x1234
// Posted to the message window after a recording ended and the preview runs.
#define WM_DV_RECORD_STOPPED 0x466

class CDvCameraGraph {
public:
    CDvCameraGraph();
    virtual ~CDvCameraGraph();

    int Detect();
    void FreeDeviceLists();
    void ResetMembers();
    void Close();
    int PreInitialize();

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

    void SetMode(int nMode);
    int GetMode() const { return 1; }
    void SetShowQuality(int nValue);
    int SetHalfRate(int nValue);
    void SetNoiseReduceValue(long lLevel);
    int SetVideoPropertyValue(int nProperty, long lValue);
    void HideRecordPrev(int bHide);
    int SnapToFile(HDC hDC, const char* pszPath, int nType, int nQuality);

    int SetRecordFormat(int nFormat);
    int GetRecordFormat() const;
    void SetRecdDispQuality(int nValue);
    void SetRecordFilePath(const char* pszPath);
    int StartRecord();
    int StopRecord();
    int PauseRecord(int bPause);
    int GetRecordState() const;
    void SetRecordState(int nValue);

    void SetAudioInput(const char* pszName);
    void SetAudioDevInput(const char* pszName);

    int SetTransportMode(long lMode);
    Device1394_Type GetDVWorkMode();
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

private:
    CDvCameraGraph(const CDvCameraGraph&);
    CDvCameraGraph& operator=(const CDvCameraGraph&);
};
