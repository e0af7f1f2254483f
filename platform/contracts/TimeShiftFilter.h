// Time-shift filter ("TimeShift"): keeps the program stream of "XForm In" in
// a bounded buffer file with an index file beside it and plays it out of
// "XForm Out" from its own read position.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {C234F3EE-E66E-4519-8339-C99EFAD354E0}
static const GUID CLSID_OrvantaTimeShift = {0xc234f3ee, 0xe66e, 0x4519, {0x83, 0x39, 0xc9, 0x9e, 0xfa, 0xd3, 0x54, 0xe0}};
// {FD5010A2-8EBE-11CE-8183-00AA00577DA1}
static const GUID IID_ITimeShiftFilter = {0xfd5010a2, 0x8ebe, 0x11ce, {0x81, 0x83, 0x00, 0xaa, 0x00, 0x57, 0x7d, 0xa1}};

#define TIMESHIFT_INPUT_PIN L"XForm In"
#define TIMESHIFT_OUTPUT_PIN L"XForm Out"

// Method table, slots 3 to 8 after IUnknown's three.
struct ITimeShiftFilter : public IUnknown {
    // slot 3: where the next byte played out is read (bytes from the start of the stream)
    virtual HRESULT STDMETHODCALLTYPE SetReadPosition(const LONGLONG* pPosition) = 0;
    // slot 4: length held in the buffer, current position, total size
    virtual HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird) = 0;
    // slot 5: buffer size in bytes and mode flag
    virtual HRESULT STDMETHODCALLTYPE SetBuffer(const LONGLONG* pBytes, BOOL bMode) = 0;
    // slot 6: not called by the program
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    // slot 7: pause when playing, play when paused
    virtual HRESULT STDMETHODCALLTYPE TogglePause() = 0;
    // slot 8: buffer file and index file (ANSI paths)
    virtual HRESULT STDMETHODCALLTYPE SetFile(const char* pszDataPath, const char* pszIndexPath) = 0;
};
