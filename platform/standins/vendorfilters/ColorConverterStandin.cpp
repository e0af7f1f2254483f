/*
 * Swaps the two bytes of each 16-bit pair when the connected type is in UYVY order, and otherwise
 * leaves delivery to the base class. OnInputConnected makes that choice once per connection and
 * stores it in m_bSwap, together with the type the output offers; OnReceive follows it for each
 * sample. Both take m_csConvert, which also guards the reused m_buffer.
 */
#include "ColorConverterStandin.h"

#include <new>

#include "contracts/ConverterFilters.h"

CUnknown* CALLBACK CColorConverterFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CColorConverterFilter* p = new (std::nothrow) CColorConverterFilter(phr);
    if (!p) *phr = E_OUTOFMEMORY;
    return p;
}

CColorConverterFilter::CColorConverterFilter(HRESULT* phr)
    : CVendorFilter(L"Color Converter", CLSID_OrvantaColorConverter, phr), m_bSwap(FALSE) {
    AddInput(COLORCONVERTER_INPUT_PIN, &MEDIATYPE_Video, phr);
    AddOutput(COLORCONVERTER_OUTPUT_PIN, 0, phr);
}

BOOL CColorConverterFilter::IsUyvyOrder(const GUID& subtype) {
    GUID fourcc = MEDIASUBTYPE_YUY2;
    // FOURCC subtypes differ only in Data1, so the other 12 bytes are compared with those of YUY2
    // first.
    if (memcmp(&subtype.Data2, &fourcc.Data2, sizeof(GUID) - sizeof(DWORD)) != 0) return FALSE;
    return subtype.Data1 == MAKEFOURCC('U', 'Y', 'V', 'Y') || subtype.Data1 == MAKEFOURCC('C', 'X', 'F', '1') ||
           subtype.Data1 == MAKEFOURCC('C', 'X', 'F', '2');
}

// The output offers the input's type, as YUY2 when the bytes are swapped.
void CColorConverterFilter::OnInputConnected(CVendorInputPin* pPin) {
    // This is a copy, so changing it below leaves the input pin's own type as it was.
    CMediaType mt = pPin->CurrentMediaType();
    BOOL bSwap = IsUyvyOrder(*mt.Subtype()) && *mt.FormatType() == FORMAT_VideoInfo &&
                 mt.FormatLength() >= sizeof(VIDEOINFOHEADER);
    if (bSwap) {
        mt.SetSubtype(&MEDIASUBTYPE_YUY2);
        VIDEOINFOHEADER* pvi = reinterpret_cast<VIDEOINFOHEADER*>(mt.Format());
        pvi->bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    }
    {
        CAutoLock lock(&m_csConvert);
        m_bSwap = bSwap;
    }
    Output(0)->SetFixedType(mt);
    char szFourCc[5] = {};
    memcpy(szFourCc, &pPin->CurrentMediaType().Subtype()->Data1, 4);
    Logged("Connect", S_OK, "%s%s", szFourCc, bSwap ? " as YUY2" : "");
}

HRESULT CColorConverterFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    CAutoLock lock(&m_csConvert);
    if (!m_bSwap) return CVendorFilter::OnReceive(pPin, pSample);
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    // Four bytes hold two pixels, so an incomplete group at the end is cut off: 10 bytes become 8.
    long cb = pProps->lActual & ~3L;
    m_buffer.resize(size_t(cb));
    // U Y V Y becomes Y U Y V. The even length keeps i + 1 within both buffers.
    for (long i = 0; i < cb; i += 2) {
        m_buffer[size_t(i)] = pProps->pbBuffer[i + 1];
        m_buffer[size_t(i + 1)] = pProps->pbBuffer[i];
    }
    CVendorOutputPin* pOut = Output(0);
    if (!pOut || !pOut->IsConnected()) return S_OK;
    return pOut->DeliverBytes(m_buffer.data(), cb, pProps);
}
