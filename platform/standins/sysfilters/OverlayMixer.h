// Stand-in for the system's Overlay Mixer (CLSID_OverlayMixer): video pin
// "Input0" with IMixerPinConfig2 (aspect-ratio mode, position, z-order,
// colour key, blending, transparency and colour controls, kept and logged)
// and "Output". There is no overlay surface here: the input video passes
// unchanged to the output, so a renderer after it shows the picture.
#pragma once

#include "contracts/MixerPinConfig.h"
#include "Streams.h"

class COverlayMixer;

class COverlayInputPin : public CTransformInputPin, public IMixerPinConfig2 {
public:
    COverlayInputPin(COverlayMixer* pFilter, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetRelativePosition(DWORD dwLeft, DWORD dwTop, DWORD dwRight, DWORD dwBottom) override;
    STDMETHODIMP GetRelativePosition(DWORD* pdwLeft, DWORD* pdwTop, DWORD* pdwRight, DWORD* pdwBottom) override;
    STDMETHODIMP SetZOrder(DWORD dwZOrder) override;
    STDMETHODIMP GetZOrder(DWORD* pdwZOrder) override;
    STDMETHODIMP SetColorKey(COLORKEY* pColorKey) override;
    STDMETHODIMP GetColorKey(COLORKEY* pColorKey, DWORD* pColor) override;
    STDMETHODIMP SetBlendingParameter(DWORD dwBlendingParameter) override;
    STDMETHODIMP GetBlendingParameter(DWORD* pdwBlendingParameter) override;
    STDMETHODIMP SetAspectRatioMode(AM_ASPECT_RATIO_MODE amAspectRatioMode) override;
    STDMETHODIMP GetAspectRatioMode(AM_ASPECT_RATIO_MODE* pamAspectRatioMode) override;
    STDMETHODIMP SetStreamTransparent(BOOL bStreamTransparent) override;
    STDMETHODIMP GetStreamTransparent(BOOL* pbStreamTransparent) override;
    STDMETHODIMP SetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) override;
    STDMETHODIMP GetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) override;

private:
    RECT m_rcRelative;  // 0..10000 each way
    DWORD m_dwZOrder;
    COLORKEY m_colorKey;
    DWORD m_dwBlending;
    AM_ASPECT_RATIO_MODE m_arMode;
    BOOL m_bTransparent;
    DDCOLORCONTROL m_colorControl;
};

class COverlayMixer : public CTransformFilter {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    COverlayMixer(LPUNKNOWN pUnk, HRESULT* phr);

    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
};
