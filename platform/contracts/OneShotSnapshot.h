// The outside one-shot snapshot filter: a DirectShow filter that, once
// armed, keeps the first video frame reaching it while its graph runs and
// signals the caller's event. The frame is handed out as a packed
// device-independent bitmap (information header, colour table or masks,
// pixels).
#pragma once

#include <windows.h>
#include <unknwn.h>

// {34271F8D-4F54-4015-BAB2-98AFE5FBF3E6}
static const GUID CLSID_OneShotSnapshot = {0x34271f8d, 0x4f54, 0x4015, {0xba, 0xb2, 0x98, 0xaf, 0xe5, 0xfb, 0xf3, 0xe6}};
// {F0FC84FD-17A9-44F0-9208-45EE66509CEF}
static const GUID IID_IOneShotSnapshot = {0xf0fc84fd, 0x17a9, 0x44f0, {0x92, 0x08, 0x45, 0xee, 0x66, 0x50, 0x9c, 0xef}};

struct IOneShotSnapshot : public IUnknown {
    // Size in bytes of the frame held, as a packed bitmap; the second argument is NULL.
    virtual HRESULT STDMETHODCALLTYPE GetFrameSize(LONG* pcbFrame, void* pReserved) = 0;
    // Copies the frame into a buffer of that size; 0 when copied.
    virtual HRESULT STDMETHODCALLTYPE GetFrame(BYTE* pBuffer) = 0;
    // Arms the filter (TRUE) with the event it signals once it holds a frame.
    virtual HRESULT STDMETHODCALLTYPE SetNotify(BOOL bArm, HANDLE hEvent) = 0;
};
