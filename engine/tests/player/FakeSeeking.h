// A position holder that answers IMediaSeeking, and a speed-mover owner
// around it, for driving the speed mover without a graph.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "SpeedMover.h"

// Keeps a playback position in memory in place of a running graph, and counts the seeks that reach
// it. The owner class embeds the seeking object and forwards its own position calls there, so a
// mover sees the same position, counter and forced result through the owner or through the
// interface pointer. The position is guarded by a critical section and the counter by interlocked
// calls, so different threads can use both.
class CFakeSeeking : public IMediaSeeking {
public:
    CFakeSeeking() { InitializeCriticalSection(&m_cs); }
    ~CFakeSeeking() { DeleteCriticalSection(&m_cs); }

    LONGLONG Position() {
        EnterCriticalSection(&m_cs);
        LONGLONG ll = m_llPos;
        LeaveCriticalSection(&m_cs);
        return ll;
    }
    void SetPosition(LONGLONG ll) {
        EnterCriticalSection(&m_cs);
        m_llPos = ll;
        LeaveCriticalSection(&m_cs);
    }
    // Exchanging 0 for 0 leaves the counter as it is, which makes this an atomic read.
    LONG Seeks() { return InterlockedCompareExchange(&m_nSeeks, 0, 0); }
    // Each seek sends this message to the window first (as a renderer that
    // needs the window's thread would), when set.
    HWND m_hSendTo = NULL;
    // A failing value is returned by SetPositions before the position or the counter changes, but
    // after the message to m_hSendTo.
    HRESULT m_hrSeek = S_OK;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IMediaSeeking) {
            *ppv = static_cast<IMediaSeeking*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The counts are constants and Release deletes nothing, so the object must outlive every
    // pointer to it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetCapabilities(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTimeFormat(GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDuration(LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCurrentPosition(LONGLONG* p) override {
        *p = Position();
        return S_OK;
    }
    STDMETHODIMP ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP SetPositions(LONGLONG* pCur, DWORD dwCur, LONGLONG*, DWORD) override {
        // With a window of another thread this blocks until that thread handles the message. The
        // lock is not held here, so Position still answers meanwhile.
        if (m_hSendTo)
            SendMessageA(m_hSendTo, WM_NULL, 0, 0);
        if (FAILED(m_hrSeek))
            return m_hrSeek;
        // The mask drops modifier flags. An absolute seek to 5000 stores 5000; any other mode
        // leaves the position alone, yet still counts and returns S_OK.
        if ((dwCur & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning)
            SetPosition(*pCur);
        InterlockedIncrement(&m_nSeeks);
        return S_OK;
    }
    STDMETHODIMP GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP SetRate(double) override { return E_NOTIMPL; }
    STDMETHODIMP GetRate(double*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

private:
    CRITICAL_SECTION m_cs;
    LONGLONG m_llPos = 0;
    LONG m_nSeeks = 0;
};

class CFakeMoverOwner : public CSpeedMoverOwner {
public:
    CFakeSeeking m_seeking;
    __int64 m_llDuration = 0;
    HWND m_hVideo = NULL;
    HWND m_hMsg = NULL;
    BOOL m_bSeekingPresent = TRUE;

    __int64 GetCurrentPosition() override { return m_seeking.Position(); }
    long SetCurrentPosition(__int64 ll) override {
        LONGLONG llPos = ll;
        // The stop pointer can be NULL because SetPositions ignores it.
        return m_seeking.SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
    }
    IMediaSeeking* GetSeekingInterface() override { return m_bSeekingPresent ? &m_seeking : NULL; }
    __int64 GetLoadedDuration() override { return m_llDuration; }
    HWND GetPlayerVideoWnd() override { return m_hVideo; }
    HWND GetPlayerMsgWnd() override { return m_hMsg; }
};
