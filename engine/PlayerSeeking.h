// CPlayerSeeking: the file player's IMediaSeeking over its graph's. A seek
// of a paused or running graph is made while the graph is stopped, and the
// graph goes back to its state afterwards: Wine's splitters take the flush
// of a seek made while streaming for the end of their stream and never stop
// again (Stop waits for ever), and the pictures do not come back. Paused
// again, the graph shows the frame at the new position; running again, it
// plays on from there. Every other call passes unchanged.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <control.h>

class CPlayerSeeking : public IMediaSeeking {
public:
    // Holds references to both interfaces; starts with one reference.
    CPlayerSeeking(IMediaSeeking* pGraphSeeking, IMediaControl* pControl);

    // TRUE while a seek has the graph stopped; *pState then gets the state
    // the graph goes back to.
    BOOL InRestart(OAFilterState* pState) const;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IMediaSeeking
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG llSource,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

private:
    virtual ~CPlayerSeeking();

    IMediaSeeking* m_pSeeking;
    IMediaControl* m_pControl;
    volatile LONG m_cRef;
    volatile LONG m_nRestarts;  // seeks that have the graph stopped now
    volatile LONG m_nRestoreState;
};
