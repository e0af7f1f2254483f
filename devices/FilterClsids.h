// Class identifiers of the outside filters that the registry names and the
// control interfaces of those the wrappers drive. The vtable order of each
// interface is fixed by its filter; unused places are kept as placeholders.
#pragma once

#include <windows.h>
#include <dshow.h>

// {C234F3EE-E66E-4519-8339-C99EFAD354E0} "TimeShift"
static const GUID CLSID_OrvantaTimeShift = {0xc234f3ee, 0xe66e, 0x4519, {0x83, 0x39, 0xc9, 0x9e, 0xfa, 0xd3, 0x54, 0xe0}};
// {62FF9502-C817-411C-BA49-63743EB350DE} "Orvanta Sorvadux" (the Sorvadex demultiplexer)
static const GUID CLSID_OrvantaSorvadux = {0x62ff9502, 0xc817, 0x411c, {0xba, 0x49, 0x63, 0x74, 0x3e, 0xb3, 0x50, 0xde}};
// {52A2955B-5B8A-4205-AF51-494BEC925901} "Orvanta HAL Switch"
static const GUID CLSID_OrvantaHalSwitch = {0x52a2955b, 0x5b8a, 0x4205, {0xaf, 0x51, 0x49, 0x4b, 0xec, 0x92, 0x59, 0x01}};

// {FD5010A2-8EBE-11CE-8183-00AA00577DA1}
static const GUID IID_ITimeShiftFilter = {0xfd5010a2, 0x8ebe, 0x11ce, {0x81, 0x83, 0x00, 0xaa, 0x00, 0x57, 0x7d, 0xa1}};
// {F1667F44-EBA7-415D-8502-10B9043BE2C7}
static const GUID IID_IHalSwitch = {0xf1667f44, 0xeba7, 0x415d, {0x85, 0x02, 0x10, 0xb9, 0x04, 0x3b, 0xe2, 0xc7}};

// Control interface of the time-shift filter.
struct ITimeShiftFilter : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetReadPosition(const LONGLONG* pPosition) = 0;
    // Length held in the buffer, current position, total size.
    virtual HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBuffer(const LONGLONG* pBytes, BOOL bMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE TogglePause() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFile(const char* pszDataPath, const char* pszIndexPath) = 0;
};

// Control interface of the HAL switch: only Pause (5th), Resume (6th) and
// Reset (10th) are used.
struct IHalSwitch : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset(LONG nValue) = 0;
};
