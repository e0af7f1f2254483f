// CPullPin: pull mode for an input pin whose peer offers IAsyncReader (a file
// source). It reads the peer's stream on a worker thread of its own, in
// order, a chunk at a time, and hands each chunk to Receive; at the end of
// the stream it calls EndOfStream. The owner starts and stops the reading
// (Start from a byte position, Stop), and reads single ranges itself with
// Read (for example to parse the stream's start when the pin connects).
#pragma once

#include <windows.h>
#include <dshow.h>

#include "DShowLock.h"

class CPullPin {
public:
    CPullPin();
    virtual ~CPullPin();

    // Takes the IAsyncReader of the peer pin (or filter); VFW_E_NO_TRANSPORT
    // when it has none.
    HRESULT Connect(IUnknown* pPeer);
    // Stops the reading and lets the reader go.
    void Disconnect();
    BOOL IsConnected() const { return m_pReader != NULL; }
    IAsyncReader* Reader() const { return m_pReader; }  // not AddRef'ed

    // Total length of the stream in bytes.
    HRESULT Length(LONGLONG* pllTotal);
    // Reads up to cb bytes at llPos; *pcbRead gets what was read (short at
    // the end of the stream, where the result is S_FALSE).
    HRESULT Read(LONGLONG llPos, LONG cb, BYTE* pb, LONG* pcbRead);

    // Starts reading at llPos (up to llStop, or to the end when llStop < 0)
    // on the worker thread. A reading already under way is stopped first.
    HRESULT Start(LONGLONG llPos, LONGLONG llStop = -1);
    // Asks the worker to stop and waits for it. Receive must not block for
    // ever: flush downstream first so a delivery that waits returns.
    void Stop();
    BOOL IsReading() const { return m_hThread != NULL; }
    void SetChunkSize(LONG cb) { m_cbChunk = cb > 0 ? cb : m_cbChunk; }

protected:
    // Called on the worker thread for each chunk, in stream order; the first
    // chunk after Start is marked as a discontinuity. Anything but S_OK
    // ends the reading without EndOfStream.
    virtual HRESULT Receive(const BYTE* pb, LONG cb, LONGLONG llPos, BOOL bDiscontinuity) = 0;
    // The whole range was read and received.
    virtual void EndOfStream() = 0;
    // A read failed: the reading ends.
    virtual void OnError(HRESULT hr) { (void)hr; }

private:
    static DWORD WINAPI ThreadProc(LPVOID pv);
    void Pull();

    IAsyncReader* m_pReader;
    HANDLE m_hThread;
    CAMManualEvent m_evStop;
    LONGLONG m_llPos;
    LONGLONG m_llStop;
    LONG m_cbChunk;
    CCritSec m_csControl;  // one Start or Stop at a time
};
