// CFilterGraphWrapper owns one filter graph with its capture graph builder
// and control interfaces, and the wrappers of the filters in it. Graph
// objects build, connect, run and tear down their graphs only through it.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "FilterWrapper.h"

#define KAV_MAX_DEVICE_NAMES 64
#define KAV_GRAPH_ERROR_SIZE 1024

typedef char DeviceNameEntry[KAV_DEVICE_NAME_SIZE];

// Kinds of EnumDeviceNames.
enum {
    DEVICE_KIND_AUDIO_INPUT = 0,
    DEVICE_KIND_VIDEO_INPUT = 1,
    DEVICE_KIND_AUDIO_COMPRESSOR = 2,
    DEVICE_KIND_VIDEO_COMPRESSOR = 3,
};

// Graph states kept by the wrapper.
enum { GRAPH_STOPPED = 0, GRAPH_RUNNING = 1, GRAPH_PAUSED = 2 };

// Text of the last graph-building failure, for diagnostics.
extern char g_szGraphError[KAV_GRAPH_ERROR_SIZE];
void FormatGraphError(const char* pszFormat, ...);

class CFilterGraphWrapper {
public:
    CFilterGraphWrapper();
    virtual ~CFilterGraphWrapper();

    BOOL MakeGraph();
    void ReleaseGraph();

    CFilterWrapper* AddFilterByClsid(const GUID* pClsid, const char* pszGraphName);
    CFilterWrapper* AddFilterByName(const GUID* pCategory, const char* pszFriendlyName, const char* pszGraphName,
                                    int nFactoryArg = 0, int nInstance = 0);
    BOOL AddFilter(CFilterWrapper* pWrapper);
    BOOL RemoveFilter(CFilterWrapper* pWrapper);
    void RemoveFilterWrapper(CFilterWrapper* pWrapper);
    void RemoveAllFilterWrappers();
    virtual void RemoveAllFilters();

    BOOL ConnectPins(CPinWrapper* pOut, CPinWrapper* pIn);
    void DisconnectPin(CPinWrapper* pPin);
    void DisconnectFilter(CFilterWrapper* pWrapper);
    void DisconnectAll();
    void DisconnectPinWithRetry(IPin* pPin);

    // Friendly names of a kind of device (DEVICE_KIND_*), at most
    // KAV_MAX_DEVICE_NAMES entries of the caller's table.
    static BOOL EnumDeviceNames(int nKind, DeviceNameEntry* pNames, int* pnCount);

    HRESULT SetState(int nState);
    void StopEveryFilter();
    // Stops a graph whose run left one filter stopped, so that no sample
    // reaches a filter that has stopped (see the .cpp).
    void StopAfterPartialRun();
    BOOL Run();
    BOOL Pause();
    BOOL Stop();
    int GetState() const { return m_nState; }
    HRESULT SyncUsingStreamOffset(BOOL bUseStreamOffset);

    void ShowVideoWindow(BOOL bShow);
    void SetVideoOwner(HWND hwnd);
    void SetMessageDrain(HWND hwnd);
    void SetWindowStyle(long lStyle);
    void SetWindowPosition(long left, long top, long right, long bottom);
    void SetNotifyWindow(HWND hwnd, UINT uMessage, LONG_PTR lInstance);

    CFilterWrapper* GetFilterList() const { return m_pFilters; }
    IGraphBuilder* GetGraph() const { return m_pGraph; }
    ICaptureGraphBuilder2* GetBuilder() const { return m_pBuilder; }
    IMediaEventEx* GetEvent() const { return m_pEvent; }

    CFilterWrapper* m_pFilters;
    ICaptureGraphBuilder2* m_pBuilder;
    IGraphBuilder* m_pGraph;
    IMediaEventEx* m_pEvent;
    IMediaControl* m_pControl;
    IVideoWindow* m_pVideoWindow;
    IMediaSeeking* m_pSeeking;
    IBasicVideo* m_pBasicVideo;
    IAMGraphStreams* m_pGraphStreams;
    int m_nState;
    BOOL m_bComInitialised;

private:
    CFilterWrapper* AddCreatedWrapper(CFilterWrapper* pWrapper, const char* pszGraphName);
    void ClearInterfaces();

    CFilterGraphWrapper(const CFilterGraphWrapper&);
    CFilterGraphWrapper& operator=(const CFilterGraphWrapper&);
};
