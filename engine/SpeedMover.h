// Fast forward and fast rewind of the file player: with the graph paused, a
// worker thread moves the playback position by rate x 0.1 s of media time
// about every 15 ms. At the end (forward) or the start (backward) it seeks
// back to the start and posts WM_PLAYER_SPEEDMOVE_DONE to the player's
// message window, as long as the player's video window exists.
#pragma once

#include <windows.h>
#include <strmif.h>

#define WM_PLAYER_SPEEDMOVE_DONE 0x716

// What the mover needs of the player whose position it moves.
class CSpeedMoverOwner {
public:
    virtual __int64 GetCurrentPosition() = 0;
    virtual long SetCurrentPosition(__int64 llPosition) = 0;
    virtual IMediaSeeking* GetSeekingInterface() = 0;  // not AddRef'ed
    virtual __int64 GetLoadedDuration() = 0;            // 100-ns units, read at load
    virtual HWND GetPlayerVideoWnd() = 0;
    virtual HWND GetPlayerMsgWnd() = 0;

protected:
    virtual ~CSpeedMoverOwner() {}
};

class CSpeedMover {
public:
    explicit CSpeedMover(CSpeedMoverOwner* pOwner);
    virtual ~CSpeedMover();

    void SetParams(double dRate, int nDirection);
    BOOL Start();
    // Ends a running move and waits for its thread; the wait keeps this
    // thread's messages flowing, so a renderer that needs the caller's
    // windows cannot hold it up. Always 1.
    int Stop();
    BOOL IsMoving() const;

    // One move of the position; *pbAtLimit tells whether it reached the end
    // (forward) or the start (backward).
    HRESULT Step(BOOL* pbAtLimit = NULL);
    // Media time one step moves by (100-ns units, signed): rate x 1,000,000,
    // forward for direction 0, backward otherwise; the rate's size counts,
    // not its sign, and a step never rounds to nothing.
    static __int64 StepDelta(double dRate, int nDirection);

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);
    void Run();
    BOOL StopRequested(DWORD dwMs) const;

    CSpeedMoverOwner* m_pOwner;
    double m_dRate;
    int m_nDirection;
    HANDLE m_hStopEvent;
    HANDLE m_hThread;
};
