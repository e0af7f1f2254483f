/*
 * Wraps a graph's seeking interface and forwards its calls, except that a position change on a
 * paused or running graph becomes stop, seek, restore. The state changes go through
 * ChangeGraphState, which dispatches messages while it waits, so other code on this thread can run
 * in the middle of a seek. For that time a counter and the saved state let InRestart report the
 * state the graph will return to instead of the passing stop.
 */
#include "PlayerSeeking.h"

#include "MessageWait.h"

// The seeking interface must not be null. The control may be, and then seeks are forwarded without
// a restart.
CPlayerSeeking::CPlayerSeeking(IMediaSeeking* pGraphSeeking, IMediaControl* pControl)
    : m_pSeeking(pGraphSeeking), m_pControl(pControl), m_cRef(1), m_nRestarts(0), m_nRestoreState(State_Stopped) {
    m_pSeeking->AddRef();
    if (m_pControl)
        m_pControl->AddRef();
}

CPlayerSeeking::~CPlayerSeeking() {
    m_pSeeking->Release();
    if (m_pControl)
        m_pControl->Release();
}

BOOL CPlayerSeeking::InRestart(OAFilterState* pState) const {
    // Exchanging 0 for 0 changes nothing and serves as an atomic read; the call needs a non-const
    // pointer, hence the cast.
    if (InterlockedCompareExchange(const_cast<LONG*>(&m_nRestarts), 0, 0) == 0)
        return FALSE;
    if (pState)
        *pState = (OAFilterState)m_nRestoreState;
    return TRUE;
}

STDMETHODIMP CPlayerSeeking::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMediaSeeking) {
        *ppv = static_cast<IMediaSeeking*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CPlayerSeeking::AddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

STDMETHODIMP_(ULONG) CPlayerSeeking::Release() {
    LONG c = InterlockedDecrement(&m_cRef);
    if (c == 0)
        delete this;
    // Returns the local copy, because the object may already be deleted.
    return (ULONG)c;
}

STDMETHODIMP CPlayerSeeking::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                          DWORD dwStopFlags) {
    OAFilterState state = State_Stopped;
    // Only the positioning bits count: flags of 5 (absolute plus key frame) masked with 3 give 1,
    // a move. A change of the stop position alone needs no restart.
    BOOL bMoves = (dwCurrentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning;
    // The timeout of 0 keeps GetState from waiting for a transition to finish.
    if (!bMoves || !m_pControl || FAILED(m_pControl->GetState(0, &state)) || state == State_Stopped)
        return m_pSeeking->SetPositions(pCurrent, dwCurrentFlags, pStop, dwStopFlags);

    // Stored before the counter goes up, so whoever sees a restart under way also finds its state.
    InterlockedExchange(&m_nRestoreState, (LONG)state);
    InterlockedIncrement(&m_nRestarts);
    HRESULT hr = ChangeGraphState(m_pControl, State_Stopped);
    HRESULT hrSeek = m_pSeeking->SetPositions(pCurrent, dwCurrentFlags, pStop, dwStopFlags);
    // Runs even if the stop or the seek failed, so an error does not leave the graph stopped
    // without an attempt to restore it.
    HRESULT hrBack = ChangeGraphState(m_pControl, (int)state);
    InterlockedDecrement(&m_nRestarts);
    // The earliest failure wins: stop, then seek, then restore. Without one, the seek's own
    // success code is returned.
    if (FAILED(hr))
        return hr;
    if (FAILED(hrSeek) || FAILED(hrBack))
        return FAILED(hrSeek) ? hrSeek : hrBack;
    return hrSeek;
}

STDMETHODIMP CPlayerSeeking::GetCapabilities(DWORD* p) { return m_pSeeking->GetCapabilities(p); }
STDMETHODIMP CPlayerSeeking::CheckCapabilities(DWORD* p) { return m_pSeeking->CheckCapabilities(p); }
STDMETHODIMP CPlayerSeeking::IsFormatSupported(const GUID* p) { return m_pSeeking->IsFormatSupported(p); }
STDMETHODIMP CPlayerSeeking::QueryPreferredFormat(GUID* p) { return m_pSeeking->QueryPreferredFormat(p); }
STDMETHODIMP CPlayerSeeking::GetTimeFormat(GUID* p) { return m_pSeeking->GetTimeFormat(p); }
STDMETHODIMP CPlayerSeeking::IsUsingTimeFormat(const GUID* p) { return m_pSeeking->IsUsingTimeFormat(p); }
STDMETHODIMP CPlayerSeeking::SetTimeFormat(const GUID* p) { return m_pSeeking->SetTimeFormat(p); }
STDMETHODIMP CPlayerSeeking::GetDuration(LONGLONG* p) { return m_pSeeking->GetDuration(p); }
STDMETHODIMP CPlayerSeeking::GetStopPosition(LONGLONG* p) { return m_pSeeking->GetStopPosition(p); }
STDMETHODIMP CPlayerSeeking::GetCurrentPosition(LONGLONG* p) { return m_pSeeking->GetCurrentPosition(p); }
STDMETHODIMP CPlayerSeeking::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG llSource,
                                               const GUID* pSourceFormat) {
    return m_pSeeking->ConvertTimeFormat(pTarget, pTargetFormat, llSource, pSourceFormat);
}
STDMETHODIMP CPlayerSeeking::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    return m_pSeeking->GetPositions(pCurrent, pStop);
}
STDMETHODIMP CPlayerSeeking::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    return m_pSeeking->GetAvailable(pEarliest, pLatest);
}
STDMETHODIMP CPlayerSeeking::SetRate(double dRate) { return m_pSeeking->SetRate(dRate); }
STDMETHODIMP CPlayerSeeking::GetRate(double* p) { return m_pSeeking->GetRate(p); }
STDMETHODIMP CPlayerSeeking::GetPreroll(LONGLONG* p) { return m_pSeeking->GetPreroll(p); }
