// Capture and preview pin formats of the capture wrapper: the pin's stream
// configuration found through the owner's capture graph builder, and the
// VIDEOINFOHEADER fields with the format id in front.
#include "CaptureWrapper.h"

#include <stdlib.h>
#include <string.h>


#include "FilterGraphWrapper.h"

namespace {

// Subtypes by format id (5 has none).
const struct {
    // Matched by value, never used as an array index, since the ids have a gap at 5.
    int nId;
    DWORD dwFourCc;  // 0: use the GUID below
    // NULL in the rows whose subtype is built from dwFourCc; both lookups below test this pointer
    // to choose between the two.
    const GUID* pSubtype;
} c_formats[] = {
    {0, 0, &MEDIASUBTYPE_RGB555},
    {1, 0, &MEDIASUBTYPE_RGB24},
    {2, 0, &MEDIASUBTYPE_YUY2},
    {3, 0, &MEDIASUBTYPE_YVU9},
    {4, 0, &MEDIASUBTYPE_YV12},
    {6, 0, &MEDIASUBTYPE_UYVY},
    {7, MAKEFOURCC('C', 'X', 'F', '1'), NULL},
    {8, MAKEFOURCC('C', 'X', 'F', '2'), NULL},
};

// The media subtype of a four-character code.
GUID FourCcSubtype(DWORD dwFourCc) {
    // Subtypes made from a four-character code differ only in Data1, so YUY2, itself one of them,
    // supplies the remaining fields.
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = dwFourCc;
    return subtype;
}

}  // namespace

// Compares against each row's GUID and returns -1 for a subtype that has no row.
int CaptureFormatIdOfSubtype(const GUID& subtype) {
    for (const auto& format : c_formats) {
        GUID known = format.pSubtype ? *format.pSubtype : FourCcSubtype(format.dwFourCc);
        if (IsEqualGUID(known, subtype)) return format.nId;
    }
    return -1;
}

// The reverse lookup. An id without a row, such as 5 or -1, falls back to YUY2, so the result is
// always a usable subtype.
GUID CaptureSubtypeOfFormatId(int nFormatId) {
    for (const auto& format : c_formats)
        if (format.nId == nFormatId) return format.pSubtype ? *format.pSubtype : FourCcSubtype(format.dwFourCc);
    return MEDIASUBTYPE_YUY2;
}

// Frees what the type owns before the type itself, as its pointers are unreadable afterwards. NULL
// is accepted. The blocks must come from the COM task allocator, as those from GetFormat and Next
// do.
void FreeCaptureMediaType(AM_MEDIA_TYPE* pType) {
    if (!pType) return;
    if (pType->cbFormat && pType->pbFormat) CoTaskMemFree(pType->pbFormat);
    if (pType->pUnk) pType->pUnk->Release();
    CoTaskMemFree(pType);
}

// nPin 1 means the capture pin and any other value the preview pin. On success the caller owns a
// reference and must release it.
HRESULT CCaptureWrapper::FindStreamConfig(int nPin, IAMStreamConfig** ppConfig) {
    ICaptureGraphBuilder2* pBuilder = m_pOwnerGraph ? m_pOwnerGraph->GetBuilder() : NULL;
    if (!ppConfig || !pBuilder || !m_pFilter) return E_INVALIDARG;
    *ppConfig = NULL;
    const GUID* pCategory = nPin == 1 ? &PIN_CATEGORY_CAPTURE : &PIN_CATEGORY_PREVIEW;
    return pBuilder->FindInterface(pCategory, &MEDIATYPE_Video, m_pFilter, IID_IAMStreamConfig,
                                   reinterpret_cast<void**>(ppConfig));
}

// On success *ppType is set and the caller frees it with FreeCaptureMediaType; on failure there is
// nothing to free.
HRESULT CCaptureWrapper::GetCurrentMediaType(int nPin, AM_MEDIA_TYPE** ppType) {
    if (!ppType || !m_pOwnerGraph || !m_pFilter || !m_pOwnerGraph->GetBuilder()) return E_INVALIDARG;
    *ppType = NULL;
    IAMStreamConfig* pConfig = NULL;
    HRESULT hr = FindStreamConfig(nPin, &pConfig);
    if (FAILED(hr)) return hr;
    hr = pConfig->GetFormat(ppType);
    pConfig->Release();
    if (SUCCEEDED(hr) && *ppType) return hr;
    // No current format: the first type the pin offers.
    *ppType = NULL;
    IPin* pPin = NULL;
    const GUID* pCategory = nPin == 1 ? &PIN_CATEGORY_CAPTURE : &PIN_CATEGORY_PREVIEW;
    hr = m_pOwnerGraph->GetBuilder()->FindInterface(pCategory, &MEDIATYPE_Video, m_pFilter, IID_IPin,
                                                     reinterpret_cast<void**>(&pPin));
    if (FAILED(hr)) return hr;
    IEnumMediaTypes* pEnum = NULL;
    hr = pPin->EnumMediaTypes(&pEnum);
    pPin->Release();
    if (FAILED(hr)) return hr;
    // The fetched count may be NULL because only one type is requested.
    hr = pEnum->Next(1, ppType, NULL);
    pEnum->Release();
    // An empty enumeration returns S_FALSE, which SUCCEEDED would accept; it becomes E_FAIL so
    // that success implies a type.
    if (hr != S_OK) {
        *ppType = NULL;
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

// The output is zeroed first and stays so on failure. Since 0 is also a valid format id, callers
// must go by the result and not by nFormatId.
HRESULT CCaptureWrapper::GetCaptureFormat(CaptureFormatInfo* pInfo, int nPin) {
    if (!pInfo || !m_pOwnerGraph) return E_INVALIDARG;
    memset(pInfo, 0, sizeof(*pInfo));
    AM_MEDIA_TYPE* pType = NULL;
    HRESULT hr = GetCurrentMediaType(nPin, &pType);
    if (FAILED(hr)) return hr;
    // The size is checked along with the format type, because the cast below would otherwise read
    // past a short format block.
    if (IsEqualGUID(pType->formattype, FORMAT_VideoInfo) && pType->pbFormat &&
        pType->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const VIDEOINFOHEADER* pVih = reinterpret_cast<const VIDEOINFOHEADER*>(pType->pbFormat);
        pInfo->rcSource = pVih->rcSource;
        pInfo->rcTarget = pVih->rcTarget;
        pInfo->dwBitRate = pVih->dwBitRate;
        pInfo->dwBitErrorRate = pVih->dwBitErrorRate;
        pInfo->llAvgTimePerFrame = pVih->AvgTimePerFrame;
        pInfo->bmiHeader = pVih->bmiHeader;
        pInfo->nFormatId = CaptureFormatIdOfSubtype(pType->subtype);
    } else {
        hr = E_INVALIDARG;
    }
    FreeCaptureMediaType(pType);
    return hr;
}

// Edits the pin's current media type instead of building a new one, so whatever the info structure
// does not carry keeps the driver's value.
HRESULT CCaptureWrapper::SetCaptureFormat(CaptureFormatInfo info, int nPin) {
    IAMStreamConfig* pConfig = NULL;
    HRESULT hr = FindStreamConfig(nPin, &pConfig);
    if (FAILED(hr)) return hr;
    AM_MEDIA_TYPE* pType = NULL;
    hr = GetCurrentMediaType(nPin, &pType);
    if (FAILED(hr)) {
        pConfig->Release();
        return hr;
    }
    if (IsEqualGUID(pType->formattype, FORMAT_VideoInfo) && pType->pbFormat &&
        pType->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        VIDEOINFOHEADER* pVih = reinterpret_cast<VIDEOINFOHEADER*>(pType->pbFormat);
        pVih->rcSource = info.rcSource;
        pVih->rcTarget = info.rcTarget;
        pVih->dwBitRate = info.dwBitRate;
        pVih->dwBitErrorRate = info.dwBitErrorRate;
        pVih->AvgTimePerFrame = info.llAvgTimePerFrame;
        pVih->bmiHeader = info.bmiHeader;
        // Recomputed from the dimensions, so the caller's biSizeImage is ignored: 640 x 480 at 24
        // bits gives 921600 bytes. The product is formed in 64 bits because the bit count could
        // overflow 32 before the division by 8.
        pVih->bmiHeader.biSizeImage =
            DWORD(LONGLONG(info.bmiHeader.biWidth) * info.bmiHeader.biHeight * info.bmiHeader.biBitCount / 8);
        pType->subtype = CaptureSubtypeOfFormatId(info.nFormatId);
        hr = pConfig->SetFormat(pType);
    } else {
        hr = S_OK;
    }
    FreeCaptureMediaType(pType);
    pConfig->Release();
    return hr;
}
