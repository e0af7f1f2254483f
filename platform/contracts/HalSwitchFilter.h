// HAL switch filter ("Orvanta HAL Switch"): passes an MPEG stream from
// "Stream In" to "Stream Out" and holds it back while paused.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {52A2955B-5B8A-4205-AF51-494BEC925901}
static const GUID CLSID_OrvantaHalSwitch = {0x52a2955b, 0x5b8a, 0x4205, {0xaf, 0x51, 0x49, 0x4b, 0xec, 0x92, 0x59, 0x01}};
// {F1667F44-EBA7-415D-8502-10B9043BE2C7}
static const GUID IID_IHalSwitch = {0xf1667f44, 0xeba7, 0x415d, {0x85, 0x02, 0x10, 0xb9, 0x04, 0x3b, 0xe2, 0xc7}};

#define HALSWITCH_INPUT_PIN L"Stream In"
#define HALSWITCH_OUTPUT_PIN L"Stream Out"

// Method table: the 5th, 6th and 10th methods after IUnknown's three
// (slots 7, 8 and 12) are the ones the program calls.
struct IHalSwitch : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;   // slot 7
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;  // slot 8
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset(LONG lValue) = 0;  // slot 12, always 0
};
