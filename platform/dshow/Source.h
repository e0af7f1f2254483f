// A push source: CSource holds output pins derived from CSourceStream, each
// of which delivers samples from its own thread while the filter is active.
#pragma once

#include "OutputPin.h"

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr);
    CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid);
    virtual ~CSource();  // deletes the pins still held

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    int FindPinNumber(IPin* iPin);

    // Called by CSourceStream's constructor and destructor.
    HRESULT AddPin(CSourceStream* pStream);
    HRESULT RemovePin(CSourceStream* pStream);

    CCritSec* pStateLock() { return &m_cStateLock; }

protected:
    int m_iPins;
    CSourceStream** m_paStreams;
    CCritSec m_cStateLock;  // the filter's object lock
};

class CSourceStream : public CAMThread, public CBaseOutputPin {
public:
    CSourceStream(LPCTSTR pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName);
    virtual ~CSourceStream();

protected:
    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };

    // Fills one sample: S_OK delivers it, S_FALSE ends the stream, an error
    // ends it and reports EC_ERRORABORT.
    virtual HRESULT FillBuffer(IMediaSample* pSample) = 0;
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }
    // FALSE holds the stream back (a live source sends nothing while its
    // filter is paused); the thread still answers stop and exit meanwhile.
    virtual BOOL IsReadyToDeliver() { return TRUE; }
    // Delivers until stopped or at the end of the stream.
    virtual HRESULT DoBufferProcessingLoop();

    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT CheckMediaType(const CMediaType* pMediaType) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    // Single-type sources override this one instead.
    virtual HRESULT GetMediaType(CMediaType* pMediaType) { return E_UNEXPECTED; }

    HRESULT Init() { return (HRESULT)CallWorker(CMD_INIT); }
    HRESULT Exit() { return (HRESULT)CallWorker(CMD_EXIT); }
    HRESULT Run() { return (HRESULT)CallWorker(CMD_RUN); }
    HRESULT Pause() { return (HRESULT)CallWorker(CMD_PAUSE); }
    HRESULT Stop() { return (HRESULT)CallWorker(CMD_STOP); }
    Command GetRequest() { return (Command)CAMThread::GetRequest(); }
    BOOL CheckRequest(Command* pCom) { return CAMThread::CheckRequest((DWORD*)pCom); }

    DWORD ThreadProc() override;

    CSource* m_pFilter;
};
