// The overlay mixer's pin configuration interfaces, IMixerPinConfig and
// IMixerPinConfig2, which MinGW-w64's headers do not declare (their IIDs are
// in uuids.h and strmiids). Methods in DirectShow's published order.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <dshow.h>

// The numbers, not the names, reach the mixer through SetAspectRatioMode and come back through
// GetAspectRatioMode, so each must keep its value.
typedef enum _AM_ASPECT_RATIO_MODE {
    AM_ARMODE_STRETCHED = 0,
    AM_ARMODE_LETTER_BOX = 1,
    AM_ARMODE_CROP = 2,
    AM_ARMODE_STRETCHED_AS_PRIMARY = 3,
} AM_ASPECT_RATIO_MODE;

// Calls go through the method table by position, so the order of declaration is the contract:
// IUnknown takes slots 0 to 2, SetRelativePosition is slot 3 and GetStreamTransparent slot 14.
// Adding, dropping or swapping a method here would send later calls to the wrong function.
struct IMixerPinConfig : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetRelativePosition(DWORD dwLeft, DWORD dwTop, DWORD dwRight,
                                                          DWORD dwBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRelativePosition(DWORD* pdwLeft, DWORD* pdwTop, DWORD* pdwRight,
                                                          DWORD* pdwBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetZOrder(DWORD dwZOrder) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetZOrder(DWORD* pdwZOrder) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorKey(COLORKEY* pColorKey) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorKey(COLORKEY* pColorKey, DWORD* pColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBlendingParameter(DWORD dwBlendingParameter) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBlendingParameter(DWORD* pdwBlendingParameter) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatioMode(AM_ASPECT_RATIO_MODE amAspectRatioMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatioMode(AM_ASPECT_RATIO_MODE* pamAspectRatioMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStreamTransparent(BOOL bStreamTransparent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStreamTransparent(BOOL* pbStreamTransparent) = 0;
};

// Continues the same table with slots 15 and 16, so a pointer to this interface also serves where
// IMixerPinConfig is expected.
struct IMixerPinConfig2 : public IMixerPinConfig {
    virtual HRESULT STDMETHODCALLTYPE SetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) = 0;
};

// Declarations only: C linkage makes the names match the definitions linked in from strmiids.
EXTERN_C const IID IID_IMixerPinConfig;
EXTERN_C const IID IID_IMixerPinConfig2;
