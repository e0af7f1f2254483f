// Single frames taken out of video files: a small DirectShow graph renders
// the file through the one-shot snapshot filter, which catches the first
// frame that reaches it. CSnapshotGrabber writes that frame as a BMP file
// (thumbnail workers); CSnapshotBitmapGrabber returns the frame at a given
// time scaled to a size (the clip list, through CSnapshotGrabberHolder).
#pragma once

#include <windows.h>

#include "contracts/OneShotSnapshot.h"

struct IBaseFilter;
struct IGraphBuilder;

class CSnapshotGrabber {
public:
    CSnapshotGrabber();  // initialises COM on this thread
    virtual ~CSnapshotGrabber();

    // Makes the grabber's own unnamed event, creates the snapshot filter and
    // arms it; the first failure's result, else the arming's.
    HRESULT Open();
    void Close();
    // The source's first frame as a BMP file at pszDest (replaced).
    HRESULT GrabToFile(LPCSTR pszSource, LPCSTR pszDest);

    // How long a grab waits for its frame.
    static const DWORD c_dwFileWaitMs = 2000;
    static const DWORD c_dwBitmapWaitMs = 4000;

protected:
    // Renders the source into a graph with the snapshot filter, seeks to
    // *pSeconds when given, runs it and waits for the frame; on S_OK
    // *phFrame is a global block with the packed bitmap (the caller frees it).
    HRESULT CaptureFrame(LPCSTR pszSource, const double* pSeconds, DWORD dwWaitMs, HGLOBAL* phFrame,
                         DWORD* pcbFrame);
    static HRESULT WriteBmpFile(LPCSTR pszPath, const BYTE* pFrame, DWORD cbFrame);
    // Adds the snapshot filter and the source to the graph and connects the
    // source to the snapshot filter (through a splitter and a decoder), adding
    // no renderer; VFW_E_CANNOT_RENDER when no stream reaches it.
    HRESULT RenderIntoSnapshot(IGraphBuilder* pGraph, LPCSTR pszSource);
    BOOL IsSnapshotConnected() const;

    IBaseFilter* m_pFilter;
    IOneShotSnapshot* m_pSnapshot;
    HANDLE m_hEvent;

private:
    CSnapshotGrabber(const CSnapshotGrabber&) = delete;
    CSnapshotGrabber& operator=(const CSnapshotGrabber&) = delete;
    DWORD m_dwComThread;  // the thread whose COM the constructor initialised, 0 none
};

class CSnapshotBitmapGrabber : public CSnapshotGrabber {
public:
    // The frame at dSeconds scaled to size; *phBitmap is a screen-compatible
    // bitmap the caller deletes.
    HRESULT GrabBitmap(LPCSTR pszSource, double dSeconds, SIZE size, HBITMAP* phBitmap);
};

// One bitmap grabber for the life of its owner.
class CSnapshotGrabberHolder {
public:
    CSnapshotGrabberHolder();
    ~CSnapshotGrabberHolder();
    HBITMAP GrabBitmap(LPCSTR pszSource, double dSeconds, SIZE size);

private:
    CSnapshotBitmapGrabber* m_pGrabber;
};

// 8-bit path to UTF-16 through the ANSI code page (as DirectShow takes it).
void AnsiToWide(LPCSTR psz, WCHAR* pwsz, int cch);
