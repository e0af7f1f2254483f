// Time-shift stand-in ("TimeShift"): the program stream arriving at
// "XForm In" is written into a ring-buffer file of the size given by
// SetBuffer; "XForm Out" is fed from the read position by a thread of the
// filter while the filter is not paused. Beside the buffer file an index
// file holds the state of the ring (TimeShiftIndex below), rewritten after
// every change, so the index never grows.
//
// Positions, all in bytes of the buffer: first = bytes held, second = read
// position counted from the oldest byte held (0..held), third = buffer size.
// SetReadPosition takes the second value's units.
//
// The mode flag of SetBuffer keeps the files: with it clear, a stop (and the
// filter's end) closes the buffer file and its index and deletes both; set,
// both stay where SetFile put them.
#pragma once

#include "contracts/TimeShiftFilter.h"
#include "VendorFilter.h"

#pragma pack(push, 4)
struct TimeShiftIndex {
    char szMagic[8];       // "KAVTSIDX"
    DWORD dwVersion;       // 1
    DWORD dwMode;          // mode flag of SetBuffer
    LONGLONG llBufferSize; // ring size in bytes
    LONGLONG llWritten;    // bytes received since SetFile
    LONGLONG llOldest;     // stream offset of the oldest byte held
    LONGLONG llRead;       // stream offset of the next byte played out
    DWORD dwPaused;        // 1 while paused
    DWORD dwReserved;
};
#pragma pack(pop)
static_assert(sizeof(TimeShiftIndex) == 56, "index header layout");

#define TIMESHIFT_DEFAULT_BUFFER (64 * 1024 * 1024)

class CTimeShiftFilter : public CVendorFilter, public ITimeShiftFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CTimeShiftFilter(HRESULT* phr);
    ~CTimeShiftFilter();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetReadPosition(const LONGLONG* pPosition) override;
    STDMETHODIMP GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird) override;
    STDMETHODIMP SetBuffer(const LONGLONG* pBytes, BOOL bMode) override;
    STDMETHODIMP Reserved6() override;
    STDMETHODIMP TogglePause() override;
    STDMETHODIMP SetFile(const char* pszDataPath, const char* pszIndexPath) override;

    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    HRESULT OnEndOfStream(CVendorInputPin* pPin) override;

private:
    static DWORD WINAPI ReaderThread(LPVOID pv);
    void ReaderLoop();
    void StopReader();
    void CloseFiles();
    // Closes the files and, unless the mode keeps them, deletes them
    // (under m_csData).
    void ReleaseFiles();
    void WriteIndex();  // under m_csData
    BOOL WriteRing(LONGLONG llOffset, const BYTE* pb, LONG cb);
    BOOL ReadRing(LONGLONG llOffset, BYTE* pb, LONG cb);

    CCritSec m_csData;
    HANDLE m_hData;
    HANDLE m_hIndex;
    char m_szDataPath[MAX_PATH];
    char m_szIndexPath[MAX_PATH];
    LONGLONG m_llBufferSize;
    BOOL m_bMode;
    LONGLONG m_llWritten;
    LONGLONG m_llRead;
    BOOL m_bPaused;
    BOOL m_bInputEnded;
    BOOL m_bEndSent;

    HANDLE m_hThread;
    HANDLE m_hWake;
    volatile LONG m_bStopReader;
};
