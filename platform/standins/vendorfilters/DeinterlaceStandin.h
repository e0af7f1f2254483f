// Deinterlace stand-in ("Orvanta Deinterlace Filter"): video from "Input"
// goes unchanged to "Preview" and "Capture"; the last frame is kept so that
// SavePicture can write it as a BMP or a baseline JPEG file.
#pragma once

#include <vector>

#include "PictureFile.h"
#include "VendorFilter.h"
#include "contracts/DeinterlaceFilter.h"

class CDeinterlaceFilter : public CVendorFilter, public IDeinterlaceControl {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CDeinterlaceFilter(HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Reserved3() override { return Logged("Reserved3", E_NOTIMPL); }
    STDMETHODIMP SetMode(LONG lMode) override;
    STDMETHODIMP Reserved5() override { return Logged("Reserved5", E_NOTIMPL); }
    STDMETHODIMP EnableNoiseReduction(LONG lOn) override;
    STDMETHODIMP Reserved7() override { return Logged("Reserved7", E_NOTIMPL); }
    STDMETHODIMP SetOption8(LONG lOn) override;
    STDMETHODIMP Reserved9() override { return Logged("Reserved9", E_NOTIMPL); }
    STDMETHODIMP SetNoiseReductionLevel(LONG lLevel) override;
    STDMETHODIMP SavePicture(const WCHAR* pszPath, LONG lKind, LONG lQuality) override;
    STDMETHODIMP Reserved12() override { return Logged("Reserved12", E_NOTIMPL); }
    STDMETHODIMP SetOption13(LONG lOn) override;

    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    void OnInputConnected(CVendorInputPin* pPin) override;
    // Pictures only: compressed (MPEG) video is refused.
    HRESULT CheckInputType(CVendorInputPin* pPin, const CMediaType* pmt) override;

private:
    HRESULT Switch(const char* pszMethod, LONG lOn, LONG* plStore);
    void DumpFrame();  // with m_csFrame held

    CCritSec m_csFrame;
    std::vector<BYTE> m_frame;   // last frame's bytes
    BITMAPINFOHEADER m_bih;      // its format
    BOOL m_bHaveFrame;
    LONG m_lMode;
    LONG m_lNoiseReduction;
    LONG m_lNoiseLevel;
    LONG m_lOption8;
    LONG m_lOption13;
    DWORD m_dwLastDump;  // tick count of the last frame dump, 0 before
    // Test machines: KAV_PREVIEW_FRAME_STEP n > 1 passes only every n-th
    // frame of a live card's capture pin to "Preview" ("Capture" gets all).
    LONG m_lPreviewStep;
    BOOL m_bLiveInput;   // a capture pin upstream
    LONGLONG m_llLiveFrames;
};
