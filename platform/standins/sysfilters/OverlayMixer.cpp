/*
 * Copies video samples from input to output, while the input pin stores mixer settings and returns
 * them through the matching getters; Transform doesn't look at them. The input has to be connected
 * first, because the output's type and buffer size are both taken from the input's current type.
 * The position and aspect-ratio setters also ask SysFilterShouldFail, which can make them fail on
 * purpose before they change anything.
 */
#include "OverlayMixer.h"
#include "VideoFrames.h"

#include <new>

#include "SysFilterLog.h"

static const char kOverlayMixerLog[] = "OverlayMixer";

// ---------------------------------------------------------------- input pin

COverlayInputPin::COverlayInputPin(COverlayMixer* pFilter, HRESULT* phr)
    : CTransformInputPin(TEXT("Overlay mixer input"), pFilter, phr, L"Input0"),
      m_dwZOrder(0),
      m_dwBlending(255),
      m_arMode(AM_ARMODE_STRETCHED),
      m_bTransparent(FALSE) {
    // By default the stream covers the full output, as positions run from 0 to 10000 in each
    // direction.
    SetRect(&m_rcRelative, 0, 0, 10000, 10000);
    ZeroMemory(&m_colorKey, sizeof(m_colorKey));
    // Low and high are equal, so the default key is a single colour and not a range.
    m_colorKey.KeyType = CK_INDEX | CK_RGB;
    m_colorKey.LowColorValue = m_colorKey.HighColorValue = RGB(16, 0, 16);
    ZeroMemory(&m_colorControl, sizeof(m_colorControl));
    // The structure carries its own size, which ZeroMemory has just cleared, and the getter
    // returns it as stored.
    m_colorControl.dwSize = sizeof(m_colorControl);
}

STDMETHODIMP COverlayInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // The base pin doesn't know these interfaces, so both ids are answered here. IMixerPinConfig
    // is a base of IMixerPinConfig2, and the same object serves both.
    if (riid == IID_IMixerPinConfig2)
        return GetInterface(static_cast<IMixerPinConfig2*>(this), ppv);
    if (riid == IID_IMixerPinConfig)
        return GetInterface(static_cast<IMixerPinConfig*>(this), ppv);
    return CTransformInputPin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP COverlayInputPin::SetRelativePosition(DWORD dwLeft, DWORD dwTop, DWORD dwRight, DWORD dwBottom) {
    SysFilterLog(kOverlayMixerLog, "SetRelativePosition %lu %lu %lu %lu", (unsigned long)dwLeft, (unsigned long)dwTop,
                 (unsigned long)dwRight, (unsigned long)dwBottom);
    if (SysFilterShouldFail(kOverlayMixerLog, "SetRelativePosition"))
        return E_FAIL;
    // The values are unsigned, so a negative number passed by a caller appears as a huge one and
    // is refused by the upper limit. Equal edges are allowed: left and right both 5000 give an
    // empty rectangle.
    if (dwLeft > dwRight || dwTop > dwBottom || dwRight > 10000 || dwBottom > 10000)
        return E_INVALIDARG;
    CAutoLock lock(m_pLock);
    SetRect(&m_rcRelative, (int)dwLeft, (int)dwTop, (int)dwRight, (int)dwBottom);
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetRelativePosition(DWORD* pdwLeft, DWORD* pdwTop, DWORD* pdwRight,
                                                   DWORD* pdwBottom) {
    if (!pdwLeft || !pdwTop || !pdwRight || !pdwBottom)
        return E_POINTER;
    // Under the lock that SetRelativePosition takes, so the four edges come from one call and not
    // from two.
    CAutoLock lock(m_pLock);
    *pdwLeft = (DWORD)m_rcRelative.left;
    *pdwTop = (DWORD)m_rcRelative.top;
    *pdwRight = (DWORD)m_rcRelative.right;
    *pdwBottom = (DWORD)m_rcRelative.bottom;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetZOrder(DWORD dwZOrder) {
    SysFilterLog(kOverlayMixerLog, "SetZOrder %lu", (unsigned long)dwZOrder);
    m_dwZOrder = dwZOrder;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetZOrder(DWORD* pdwZOrder) {
    if (!pdwZOrder)
        return E_POINTER;
    *pdwZOrder = m_dwZOrder;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetColorKey(COLORKEY* pColorKey) {
    if (!pColorKey)
        return E_POINTER;
    SysFilterLog(kOverlayMixerLog, "SetColorKey %lu", (unsigned long)pColorKey->KeyType);
    // The whole structure is copied without checking KeyType, so the getter returns just what was
    // given.
    m_colorKey = *pColorKey;
    return S_OK;
}

// Either pointer may be null. The single colour reported is the low end of the key, RGB(16, 0, 16)
// until a key is set.
STDMETHODIMP COverlayInputPin::GetColorKey(COLORKEY* pColorKey, DWORD* pColor) {
    if (pColorKey)
        *pColorKey = m_colorKey;
    if (pColor)
        *pColor = m_colorKey.LowColorValue;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetBlendingParameter(DWORD dwBlendingParameter) {
    SysFilterLog(kOverlayMixerLog, "SetBlendingParameter %lu", (unsigned long)dwBlendingParameter);
    // The value ranges from 0 to 255, and a refused one leaves the old value in place.
    if (dwBlendingParameter > 255)
        return E_INVALIDARG;
    m_dwBlending = dwBlendingParameter;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetBlendingParameter(DWORD* pdwBlendingParameter) {
    if (!pdwBlendingParameter)
        return E_POINTER;
    *pdwBlendingParameter = m_dwBlending;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetAspectRatioMode(AM_ASPECT_RATIO_MODE amAspectRatioMode) {
    SysFilterLog(kOverlayMixerLog, "SetAspectRatioMode %d", (int)amAspectRatioMode);
    if (SysFilterShouldFail(kOverlayMixerLog, "SetAspectRatioMode"))
        return E_FAIL;
    // Relies on these two being the first and last values of the enumeration.
    if (amAspectRatioMode < AM_ARMODE_STRETCHED || amAspectRatioMode > AM_ARMODE_STRETCHED_AS_PRIMARY)
        return E_INVALIDARG;
    m_arMode = amAspectRatioMode;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetAspectRatioMode(AM_ASPECT_RATIO_MODE* pamAspectRatioMode) {
    if (!pamAspectRatioMode)
        return E_POINTER;
    *pamAspectRatioMode = m_arMode;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetStreamTransparent(BOOL bStreamTransparent) {
    SysFilterLog(kOverlayMixerLog, "SetStreamTransparent %d", bStreamTransparent ? 1 : 0);
    m_bTransparent = bStreamTransparent;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetStreamTransparent(BOOL* pbStreamTransparent) {
    if (!pbStreamTransparent)
        return E_POINTER;
    *pbStreamTransparent = m_bTransparent;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::SetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) {
    if (!pColorControl)
        return E_POINTER;
    SysFilterLog(kOverlayMixerLog, "SetOverlaySurfaceColorControls 0x%lX", (unsigned long)pColorControl->dwFlags);
    // Replaces the whole structure, dwSize and dwFlags included; fields are not merged according
    // to dwFlags.
    m_colorControl = *pColorControl;
    return S_OK;
}

STDMETHODIMP COverlayInputPin::GetOverlaySurfaceColorControls(LPDDCOLORCONTROL pColorControl) {
    if (!pColorControl)
        return E_POINTER;
    *pColorControl = m_colorControl;
    return S_OK;
}

// ------------------------------------------------------------------- filter

namespace {

// The length is checked before the cast, so the header can be read in full. The pointer leads into
// the media type's own format block and is good only while that type is unchanged. Other format
// types, VIDEOINFOHEADER2 among them, give NULL.
const VIDEOINFOHEADER* VideoInfo(const CMediaType* pmt) {
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Video) || !IsEqualGUID(*pmt->FormatType(), FORMAT_VideoInfo) ||
        pmt->FormatLength() < sizeof(VIDEOINFOHEADER) || !pmt->Format())
        return NULL;
    return (const VIDEOINFOHEADER*)pmt->Format();
}

// biSizeImage may be zero for uncompressed video, so the size is then computed with rows rounded
// up to four bytes. A width of 101 at 24 bits needs 303 bytes, hence 304 a row; a height of -80
// (top-down) counts as 80 rows, 24,320 bytes in all.
long ImageSize(const VIDEOINFOHEADER* pvi) {
    if (pvi->bmiHeader.biSizeImage)
        return (long)pvi->bmiHeader.biSizeImage;
    long stride = ((pvi->bmiHeader.biWidth * pvi->bmiHeader.biBitCount / 8) + 3) & ~3L;
    return stride * labs(pvi->bmiHeader.biHeight);
}

}  // namespace

CUnknown* WINAPI COverlayMixer::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    COverlayMixer* p = new (std::nothrow) COverlayMixer(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

COverlayMixer::COverlayMixer(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransformFilter(TEXT("Overlay Mixer"), pUnk, CLSID_OverlayMixer) {
    HRESULT hr = S_OK;
    // Made here because CTransformFilter::GetPin would otherwise create its default pins, without
    // the Input0 name and the mixer interface. The base class destructor deletes both.
    m_pInput = new (std::nothrow) COverlayInputPin(this, &hr);
    m_pOutput = new (std::nothrow) CTransformOutputPin(TEXT("Overlay mixer output"), this, &hr, L"Output");
    if ((!m_pInput || !m_pOutput) && phr)
        *phr = E_OUTOFMEMORY;
    SysFilterLog(kOverlayMixerLog, "Create");
}

HRESULT COverlayMixer::CheckInputType(const CMediaType* mtIn) {
    const VIDEOINFOHEADER* pvi = VideoInfo(mtIn);
    // A negative height means a top-down picture and is accepted; only zero is refused.
    return pvi && pvi->bmiHeader.biWidth > 0 && pvi->bmiHeader.biHeight != 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT COverlayMixer::CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) {
    if (CheckInputType(mtIn) != S_OK || !VideoInfo(mtOut))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Transform copies bytes without converting them, so both sides must have the same subtype.
    return IsEqualGUID(*mtIn->Subtype(), *mtOut->Subtype()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT COverlayMixer::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    // There is nothing to offer before the input has a type. After that its type is the only
    // choice, at position 0.
    if (!m_pInput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(m_pInput->CurrentMediaType());
}

HRESULT COverlayMixer::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) {
    const VIDEOINFOHEADER* pvi = VideoInfo(&m_pInput->CurrentMediaType());
    if (!pvi)
        return E_UNEXPECTED;
    long cbImage = ImageSize(pvi);
    return SetFrameBuffers(pAlloc, pProp, cbImage);
}

HRESULT COverlayMixer::Transform(IMediaSample* pIn, IMediaSample* pOut) {
    BYTE *pbIn = NULL, *pbOut = NULL;
    pIn->GetPointer(&pbIn);
    pOut->GetPointer(&pbOut);
    long cb = pIn->GetActualDataLength();
    // An input sample larger than the output buffer is cut to fit, so the copy can't run past the
    // end. Times and flags have already been copied by the base class before it calls Transform.
    if (cb > pOut->GetSize())
        cb = pOut->GetSize();
    CopyMemory(pbOut, pbIn, (size_t)cb);
    pOut->SetActualDataLength(cb);
    return S_OK;
}
