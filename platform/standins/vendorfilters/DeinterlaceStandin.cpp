/*
 * Forwards video unchanged while keeping a copy of the latest frame whose format has a header
 * FormatHeader can find. OnReceive stores that copy before delivery, and SavePicture and DumpFrame
 * turn it into RGB for a file; m_csFrame keeps the bytes and their header matched between the
 * streaming thread and callers. When the input connects, a search upstream decides whether the
 * source is live, which together with the step read in the constructor lets OnReceive hold frames
 * back from the first output. The control methods store their values and log each call.
 */
#include "DeinterlaceStandin.h"

#include <dvdmedia.h>

#include <cstdlib>
#include <new>

CUnknown* CALLBACK CDeinterlaceFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CDeinterlaceFilter* p = new (std::nothrow) CDeinterlaceFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CDeinterlaceFilter::CDeinterlaceFilter(HRESULT* phr)
    : CVendorFilter(L"Orvanta Deinterlace Filter", CLSID_OrvantaDeinterlace, phr),
      m_bHaveFrame(FALSE),
      m_lMode(DEINTERLACE_MODE_OFF),
      m_lNoiseReduction(0),
      m_lNoiseLevel(0),
      m_lOption8(0),
      m_lOption13(0),
      m_dwLastDump(0),
      m_lPreviewStep(1),
      m_bLiveInput(FALSE),
      m_llLiveFrames(0) {
    ZeroMemory(&m_bih, sizeof(m_bih));
    char szStep[16];
    DWORD cch = GetEnvironmentVariableA("KAV_PREVIEW_FRAME_STEP", szStep, sizeof(szStep));
    // The call returns 0 for an unset variable and the needed size for one that doesn't fit, so
    // both leave the step at 1, as do text that isn't a number and values below 2.
    if (cch > 0 && cch < sizeof(szStep) && atol(szStep) > 1)
        m_lPreviewStep = atol(szStep);
    AddInput(DEINTERLACE_INPUT_PIN, &MEDIATYPE_Video, phr);
    CVendorOutputPin* pPreview = AddOutput(DEINTERLACE_PREVIEW_PIN, 0, phr);
    if (pPreview)
        pPreview->EnableSeekingPassThru();  // a player seeks through it
    AddOutput(DEINTERLACE_CAPTURE_PIN, 0, phr);
}

// The decision rests on the format block's type alone; S_FALSE is the refusal.
HRESULT CDeinterlaceFilter::CheckInputType(CVendorInputPin*, const CMediaType* pmt) {
    const GUID& format = *pmt->FormatType();
    return IsEqualGUID(format, FORMAT_MPEGVideo) || IsEqualGUID(format, FORMAT_MPEG2Video) ? S_FALSE : S_OK;
}

STDMETHODIMP CDeinterlaceFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IDeinterlaceControl)
        return GetInterface(static_cast<IDeinterlaceControl*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

// The two format blocks hold the bitmap header at different offsets, hence a branch for each. NULL
// for other formats means that OnReceive passes the frame on without keeping it.
static const BITMAPINFOHEADER* FormatHeader(const CMediaType& mt) {
    if (mt.FormatType() && *mt.FormatType() == FORMAT_VideoInfo && mt.FormatLength() >= sizeof(VIDEOINFOHEADER))
        return &((const VIDEOINFOHEADER*)mt.Format())->bmiHeader;
    if (mt.FormatType() && *mt.FormatType() == FORMAT_VideoInfo2 && mt.FormatLength() >= sizeof(VIDEOINFOHEADER2))
        return &((const VIDEOINFOHEADER2*)mt.Format())->bmiHeader;
    return NULL;
}

HRESULT CDeinterlaceFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    const BITMAPINFOHEADER* pbih = FormatHeader(pPin->CurrentMediaType());
    if (pbih && pProps->lActual > 0) {
        CAutoLock lock(&m_csFrame);
        m_bih = *pbih;
        // The bytes are copied because the sample's buffer is reused once it has been released.
        m_frame.assign(pProps->pbBuffer, pProps->pbBuffer + pProps->lActual);
        m_bHaveFrame = TRUE;
        DumpFrame();
    }
    // The counter moves only when the tests before it hold. With a step of 3, frames 0, 3 and 6
    // take the normal path below, while 1, 2, 4 and 5 skip the first output.
    if (m_lPreviewStep > 1 && m_bLiveInput && Passes(pPin->Index()) && m_llLiveFrames++ % m_lPreviewStep != 0)
        return DeliverToOutputs(pPin, Output(0));  // "Capture" only
    return CVendorFilter::OnReceive(pPin, pSample);
}

// A live card's capture pin names its category through IKsPropertySet; a
// player's splitter does not (every frame of a file is shown). An encoder
// card's pictures come through a demultiplexer and a decoder first, so the
// search goes upstream through every filter's inputs.
static BOOL IsFedByCapturePin(IPin* pUp, int nDepth) {
    // The depth bounds the recursion, so a long chain of filters ends the search with FALSE.
    if (!pUp || nDepth <= 0)
        return FALSE;
    IKsPropertySet* pKs = NULL;
    if (SUCCEEDED(pUp->QueryInterface(IID_IKsPropertySet, (void**)&pKs)) && pKs) {
        GUID category = GUID_NULL;
        DWORD cb = 0;
        // The category counts only if the call succeeds and fills the whole GUID; a pin that fails
        // this doesn't end the search, which goes on through its filter's inputs.
        BOOL bCapture = SUCCEEDED(pKs->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, NULL, 0, &category,
                                           sizeof(category), &cb)) &&
                        cb == sizeof(category) && IsEqualGUID(category, PIN_CATEGORY_CAPTURE);
        pKs->Release();
        if (bCapture)
            return TRUE;
    }
    // QueryPinInfo adds a reference to the filter, which is released after the pins have been
    // walked.
    PIN_INFO info = {};
    if (FAILED(pUp->QueryPinInfo(&info)) || !info.pFilter)
        return FALSE;
    BOOL bLive = FALSE;
    IEnumPins* pEnum = NULL;
    if (SUCCEEDED(info.pFilter->EnumPins(&pEnum)) && pEnum) {
        IPin* pPin = NULL;
        // The walk ends at the first input with a capture pin behind it; each enumerated pin and
        // each feeder is released within its own pass.
        while (!bLive && pEnum->Next(1, &pPin, NULL) == S_OK) {
            PIN_DIRECTION dir = PINDIR_OUTPUT;
            IPin* pFeeder = NULL;
            if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_INPUT &&
                SUCCEEDED(pPin->ConnectedTo(&pFeeder)) && pFeeder) {
                bLive = IsFedByCapturePin(pFeeder, nDepth - 1);
                pFeeder->Release();
            }
            pPin->Release();
        }
        pEnum->Release();
    }
    info.pFilter->Release();
    return bLive;
}

void CDeinterlaceFilter::OnInputConnected(CVendorInputPin* pPin) {
    // Starting again at 0 lets the first frame of a new connection through to the first output.
    m_llLiveFrames = 0;
    // The connected pin counts as the first level, so at most eight output pins in a row are
    // asked.
    m_bLiveInput = IsFedByCapturePin(pPin->GetConnected(), 8);
}

// The frame passed on, for a program under test in another process: written
// as a BMP to the file KAV_VENDOR_FRAME_DUMP names, the first one at once and
// then at most twice a second (the file is replaced whole).
void CDeinterlaceFilter::DumpFrame() {
    WCHAR szPath[MAX_PATH];
    DWORD cch = GetEnvironmentVariableW(L"KAV_VENDOR_FRAME_DUMP", szPath, MAX_PATH);
    // Four characters are kept free for ".tmp": the longest accepted path has 255, which makes 259
    // and a terminator in szTemp.
    if (cch == 0 || cch >= MAX_PATH - 4) return;
    DWORD dwNow = GetTickCount();
    // Unsigned subtraction stays correct when the tick count wraps around.
    if (m_dwLastDump != 0 && dwNow - m_dwLastDump < 500) return;
    // Zero is reserved for "no dump yet", so a tick count of 0 is stored as 1. The time is set
    // before the conversion, so a frame that can't be converted also uses up its half second.
    m_dwLastDump = dwNow ? dwNow : 1;
    RgbPicture picture;
    if (!FrameToRgb(&m_bih, m_frame.data(), (long)m_frame.size(), &picture)) return;
    WCHAR szTemp[MAX_PATH];
    lstrcpyW(szTemp, szPath);
    lstrcatW(szTemp, L".tmp");
    // Writing beside the target and then renaming keeps a reader from meeting a half-written
    // picture under the final name.
    if (SUCCEEDED(WriteBmpFile(szTemp, picture))) MoveFileExW(szTemp, szPath, MOVEFILE_REPLACE_EXISTING);
}

STDMETHODIMP CDeinterlaceFilter::SetMode(LONG lMode) {
    HRESULT hr = Forced("SetMode");
    if (hr == S_OK)
        m_lMode = lMode;
    return Logged("SetMode", hr, "%ld", lMode);
}

// Shared by the on/off methods: the value is stored as given, not reduced to 0 or 1, and only when
// Forced returns S_OK. The call is logged either way.
HRESULT CDeinterlaceFilter::Switch(const char* pszMethod, LONG lOn, LONG* plStore) {
    HRESULT hr = Forced(pszMethod);
    if (hr == S_OK)
        *plStore = lOn;
    return Logged(pszMethod, hr, "%ld", lOn);
}

STDMETHODIMP CDeinterlaceFilter::EnableNoiseReduction(LONG lOn) {
    return Switch("EnableNoiseReduction", lOn, &m_lNoiseReduction);
}
STDMETHODIMP CDeinterlaceFilter::SetOption8(LONG lOn) { return Switch("SetOption8", lOn, &m_lOption8); }
STDMETHODIMP CDeinterlaceFilter::SetOption13(LONG lOn) { return Switch("SetOption13", lOn, &m_lOption13); }

STDMETHODIMP CDeinterlaceFilter::SetNoiseReductionLevel(LONG lLevel) {
    HRESULT hr = Forced("SetNoiseReductionLevel");
    // Levels 0 to 10 are accepted; any other leaves the stored level untouched.
    if (hr == S_OK && (lLevel < 0 || lLevel > 10))
        hr = E_INVALIDARG;
    if (hr == S_OK)
        m_lNoiseLevel = lLevel;
    return Logged("SetNoiseReductionLevel", hr, "%ld", lLevel);
}

// The first failure stays in hr and skips the later steps, but the call still reaches the log line
// at the end.
STDMETHODIMP CDeinterlaceFilter::SavePicture(const WCHAR* pszPath, LONG lKind, LONG lQuality) {
    HRESULT hr = Forced("SavePicture");
    if (hr == S_OK && (!pszPath || !*pszPath))
        hr = E_POINTER;
    if (hr == S_OK && lKind != DEINTERLACE_PICTURE_BMP && lKind != DEINTERLACE_PICTURE_JPEG)
        hr = E_INVALIDARG;
    // Quality matters for JPEG only, so a BMP request may carry any value.
    if (hr == S_OK && lKind == DEINTERLACE_PICTURE_JPEG && (lQuality < 0 || lQuality > 100))
        hr = E_INVALIDARG;
    RgbPicture picture;
    if (hr == S_OK) {
        // The lock covers just the conversion into a local picture. The file is written after it
        // is released, so a slow disk doesn't hold up OnReceive.
        CAutoLock lock(&m_csFrame);
        if (!m_bHaveFrame)
            hr = VFW_E_WRONG_STATE;  // nothing has been shown yet
        else if (!FrameToRgb(&m_bih, m_frame.data(), (long)m_frame.size(), &picture))
            hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (hr == S_OK)
        hr = lKind == DEINTERLACE_PICTURE_BMP ? WriteBmpFile(pszPath, picture)
                                              : WriteJpegFile(pszPath, picture, (int)lQuality);
    // The array starts zero-filled and its last byte is withheld from the conversion, so the text
    // stays terminated even if the path doesn't fit.
    char sz[MAX_PATH * 2] = "(null)";
    if (pszPath)
        WideCharToMultiByte(CP_UTF8, 0, pszPath, -1, sz, sizeof(sz) - 1, NULL, NULL);
    return Logged("SavePicture", hr, "%s %ld %ld %dx%d", sz, lKind, lQuality, picture.nWidth, picture.nHeight);
}
