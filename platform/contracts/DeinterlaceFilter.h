// Deinterlace filter ("Orvanta Deinterlace Filter") and snap-picture filter
// ("Orvanta Snap Picture Filter"). The deinterlace filter takes video on
// "Input" and hands it on unchanged to "Preview" and "Capture"; its control
// interface also saves the current picture as a BMP or JPEG file.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {C5683497-12D5-4ED1-BF8D-E53B349B0981}
static const GUID CLSID_OrvantaDeinterlace = {0xc5683497, 0x12d5, 0x4ed1, {0xbf, 0x8d, 0xe5, 0x3b, 0x34, 0x9b, 0x09, 0x81}};
// {52B164A9-4F2D-4851-B8C6-02C44F9E40CD}
static const GUID IID_IDeinterlaceControl = {0x52b164a9, 0x4f2d, 0x4851, {0xb8, 0xc6, 0x02, 0xc4, 0x4f, 0x9e, 0x40, 0xcd}};

// {CCEE5929-126A-4AF0-8535-8FA02225C4A6}
static const GUID CLSID_OrvantaSnapPicture = {0xccee5929, 0x126a, 0x4af0, {0x85, 0x35, 0x8f, 0xa0, 0x22, 0x25, 0xc4, 0xa6}};
// {8CDD8EAE-ECCF-49E2-9E4F-869CE96C42C6}: no method of it is called
static const GUID IID_ISnapPicture = {0x8cdd8eae, 0xeccf, 0x49e2, {0x9e, 0x4f, 0x86, 0x9c, 0xe9, 0x6c, 0x42, 0xc6}};

#define DEINTERLACE_INPUT_PIN L"Input"
#define DEINTERLACE_PREVIEW_PIN L"Preview"
#define DEINTERLACE_CAPTURE_PIN L"Capture"

// Values of SetMode.
#define DEINTERLACE_MODE_OFF 1022
#define DEINTERLACE_MODE_ON 1023

// Picture kinds of SavePicture.
#define DEINTERLACE_PICTURE_BMP 1
#define DEINTERLACE_PICTURE_JPEG 2

// Method table; the program calls slots 4, 6, 8, 10, 11 and 13. Switches
// take -1 (on) or 0 (off).
struct IDeinterlaceControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMode(LONG lMode) = 0;  // slot 4: 1023 on, 1022 off
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableNoiseReduction(LONG lOn) = 0;  // slot 6
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOption8(LONG lOn) = 0;  // slot 8
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetNoiseReductionLevel(LONG lLevel) = 0;  // slot 10: 0..10
    // slot 11: save the current picture; kind 1 BMP, 2 JPEG; quality 0..100 (JPEG)
    virtual HRESULT STDMETHODCALLTYPE SavePicture(const WCHAR* pszPath, LONG lKind, LONG lQuality) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOption13(LONG lOn) = 0;  // slot 13
};

// The snap-picture interface is only asked for; it has no method the
// program calls.
struct ISnapPicture : public IUnknown {
};
