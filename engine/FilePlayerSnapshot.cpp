// Snapshots of the file player: through the deinterlace filter of an MPEG
// graph, which writes the file itself, or from the sample grabber's buffer,
// written here as BMP or JPEG.
#include "FilePlayerEngine.h"

#include <ddraw.h>
#include <dvdmedia.h>
#include <qedit.h>

#include <vector>

#include "DebugTrace.h"
#include "FilterClsids.h"
#include "PlayerSnapshot.h"
#include "contracts/DeinterlaceFilter.h"

// Running it twice adds one grabber, because the filter is looked up by its name in the graph
// first. The 1 returned on early failures has the value of S_FALSE and passes SUCCEEDED, so a
// caller that needs the grabber must compare with S_OK.
HRESULT CFilePlayerEngine::AddSampleGrabber() {
    IBaseFilter* pExisting = FindFilter(L"Grabber");
    if (pExisting) {
        pExisting->Release();
        return S_OK;
    }
    if (!m_pGraph)
        return 1;
    IBaseFilter* pFilter = NULL;
    if (FAILED(CoCreateInstance(CLSID_SampleGrabber, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pFilter)))
        return 1;
    ISampleGrabber* pGrabber = NULL;
    if (FAILED(pFilter->QueryInterface(IID_ISampleGrabber, (void**)&pGrabber))) {
        pFilter->Release();
        return 1;
    }
    // Only the major type and subtype are set, so the grabber accepts any picture size but insists
    // on 24-bit RGB.
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    pGrabber->SetMediaType(&mt);
    // Buffering lets SnapFromGrabber fetch the latest picture at any time through
    // GetCurrentBuffer. One-shot mode would end the stream after the first sample, so it is
    // switched off.
    pGrabber->SetBufferSamples(TRUE);
    pGrabber->SetOneShot(FALSE);
    pGrabber->Release();
    HRESULT hr = m_pGraph->AddFilter(pFilter, L"Grabber");
    // The graph took its own reference in AddFilter. After a failed add, this release destroys the
    // filter.
    pFilter->Release();
    if (FAILED(hr))
        return hr;
    AddFilterByClsid(CLSID_Colour, L"Colour Convertor");
    return S_OK;
}

// Chooses the filters by file type and returns 0 whatever happens, so a failed add goes unreported
// here. The overlay branch adds no grabber; SnapToFile then depends on a filter named
// "Deinterlace" being in the graph.
HRESULT CFilePlayerEngine::PrepareSnapshotRenderer() {
    if (m_nFileType == EMFMT_MPEG1 || m_nFileType == EMFMT_MPEG2) {
        if (m_bVmrAvailable)
            return 0;
        if (ProbeOverlay()) {
            IBaseFilter* pOverlay = FindFilter(L"Overlay");
            if (pOverlay)
                pOverlay->Release();
            else
                AddFilterByClsid(CLSID_OverlayMixer, L"Overlay");
        } else {
            AddSampleGrabber();
        }
    } else if (m_nFileType == EMFMT_AVI) {
        AddSampleGrabber();
    }
    return 0;
}

// Finds out by trying: it creates a small hidden overlay surface and releases everything again, so
// only the answer remains.
BOOL CFilePlayerEngine::ProbeOverlay() {
    LPDIRECTDRAW pDD1 = NULL;
    if (FAILED(DirectDrawCreate(NULL, &pDD1, NULL)) || !pDD1)
        return FALSE;
    LPDIRECTDRAW2 pDD = NULL;
    HRESULT hr = pDD1->QueryInterface(IID_IDirectDraw2, (void**)&pDD);
    pDD1->Release();
    if (FAILED(hr) || !pDD)
        return FALSE;
    BOOL bOverlay = FALSE;
    LPDIRECTDRAWSURFACE pPrimary = NULL;
    DDSURFACEDESC ddsd = {};
    ddsd.dwSize = sizeof(ddsd);
    ddsd.dwFlags = DDSD_CAPS;
    ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    // DirectDraw refuses to create surfaces until a cooperative level is set; the normal level
    // needs no window.
    if (SUCCEEDED(pDD->SetCooperativeLevel(NULL, DDSCL_NORMAL)) &&
        SUCCEEDED(pDD->CreateSurface(&ddsd, &pPrimary, NULL)) && pPrimary) {
        DDPIXELFORMAT formats[4] = {};
        for (DDPIXELFORMAT& pf : formats)
            pf.dwSize = sizeof(DDPIXELFORMAT);
        // The first two formats are 16-bit RGB and differ in green: mask 0x03E0 has five bits
        // (5-5-5), 0x07E0 has six (5-6-5).
        formats[0].dwFlags = formats[1].dwFlags = DDPF_RGB;
        formats[0].dwRGBBitCount = formats[1].dwRGBBitCount = 16;
        formats[0].dwRBitMask = 0x7C00;
        formats[0].dwGBitMask = 0x03E0;
        formats[0].dwBBitMask = 0x001F;
        formats[1].dwRBitMask = 0xF800;
        formats[1].dwGBitMask = 0x07E0;
        formats[1].dwBBitMask = 0x001F;
        formats[2].dwFlags = formats[3].dwFlags = DDPF_FOURCC;
        formats[2].dwFourCC = MAKEFOURCC('U', 'Y', 'V', 'Y');
        formats[3].dwFourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
        LPDIRECTDRAWSURFACE pOverlay = NULL;
        // At most eight attempts: the four formats as a flipping chain, then the same four as a
        // single surface. The first success ends both loops through pOverlay.
        for (int pass = 0; pass < 2 && !pOverlay; pass++) {
            for (int i = 0; i < 4 && !pOverlay; i++) {
                DDSURFACEDESC od = {};
                od.dwSize = sizeof(od);
                od.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
                od.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY;
                if (pass == 0) {  // flipping first, then a single surface
                    od.dwFlags |= DDSD_BACKBUFFERCOUNT;
                    od.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
                    od.dwBackBufferCount = 2;
                }
                od.dwWidth = 320;
                od.dwHeight = 240;
                od.ddpfPixelFormat = formats[i];
                // pOverlay doubles as the loops' success flag, so it must be null after a failed
                // attempt.
                if (FAILED(pDD->CreateSurface(&od, &pOverlay, NULL)))
                    pOverlay = NULL;
            }
        }
        if (pOverlay) {
            pOverlay->UpdateOverlay(NULL, pPrimary, NULL, DDOVER_HIDE, NULL);
            pOverlay->Release();
            bOverlay = TRUE;
        }
        pPrimary->Release();
    }
    pDD->Release();
    return bOverlay;
}

HRESULT CFilePlayerEngine::SnapThroughDeinterlace(IBaseFilter* pDeinterlace, const char* pszPath, int nBitmap,
                                                  int nQuality) {
    IDeinterlaceControl* pControl = NULL;
    HRESULT hr = pDeinterlace->QueryInterface(IID_IDeinterlaceControl, (void**)&pControl);
    if (FAILED(hr))
        return hr;
    // One wide character per byte plus the terminator is enough, since the conversion never yields
    // more characters than bytes; the length -1 converts the terminator too.
    std::vector<WCHAR> path(strlen(pszPath) + 1, 0);
    MultiByteToWideChar(CP_ACP, 0, pszPath, -1, path.data(), (int)path.size());
    hr = pControl->SavePicture(path.data(), nBitmap ? DEINTERLACE_PICTURE_BMP : DEINTERLACE_PICTURE_JPEG, nQuality);
    pControl->Release();
    // The filter writes the file itself: a picture that did not arrive there is no snapshot.
    if (hr == S_OK && GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES)
        hr = S_FALSE;
    return hr;
}

// Builds a DIB in one block, header, masks if present, then pixels, and passes it to the BMP or
// JPEG writer. S_FALSE means there was no usable picture or the writer failed.
HRESULT CFilePlayerEngine::SnapFromGrabber(IBaseFilter* pFilter, const char* pszPath, int nBitmap, int nQuality) {
    ISampleGrabber* pGrabber = NULL;
    HRESULT hr = pFilter->QueryInterface(IID_ISampleGrabber, (void**)&pGrabber);
    if (FAILED(hr))
        return hr;
    AM_MEDIA_TYPE mt = {};
    hr = pGrabber->GetConnectedMediaType(&mt);
    if (FAILED(hr)) {
        pGrabber->Release();
        return hr;
    }
    const BITMAPINFOHEADER* pbih = NULL;
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER) && mt.pbFormat)
        pbih = &((const VIDEOINFOHEADER*)mt.pbFormat)->bmiHeader;
    else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2) && mt.pbFormat)
        pbih = &((const VIDEOINFOHEADER2*)mt.pbFormat)->bmiHeader;
    if (!pbih) {
        hr = S_FALSE;
    } else {
        // Room for the pixels as the stride says (biSizeImage may be 0), or
        // for what the grabber holds when that is more.
        BITMAPINFOHEADER bih = *pbih;
        // The copy's size is set to the plain header because just that much is copied below; the
        // original biSize is still needed to locate the masks.
        bih.biSize = sizeof(BITMAPINFOHEADER);
        long cbHeld = 0;
        // With a null buffer the call reports the size needed. If it fails, cbHeld stays 0 and the
        // computed size decides.
        pGrabber->GetCurrentBuffer(&cbHeld, NULL);
        DWORD cbImage = DibImageSize(bih);
        // For example, with cbImage 230400 and 230404 bytes held, 230404 are allocated so the
        // grabber's copy fits, but only 230400 go to the file.
        DWORD cbPixels = cbHeld > 0 && (DWORD)cbHeld > cbImage ? (DWORD)cbHeld : cbImage;
        DWORD cbHeader = DibPixelOffset(bih);
        if (cbImage == 0 || bih.biBitCount <= 8) {
            hr = S_FALSE;  // the grabber is set for 24-bit pictures
        } else {
            std::vector<BYTE> buffer(cbHeader + cbPixels, 0);
            memcpy(buffer.data(), &bih, sizeof(bih));
            if (cbHeader > sizeof(bih) && mt.pbFormat) {
                // Bit-field masks follow the header in the format block.
                const BYTE* pMasks = (const BYTE*)pbih + pbih->biSize;
                // Masks are copied only if they lie wholly inside the format block; otherwise
                // their bytes stay zero.
                if (pMasks + (cbHeader - sizeof(bih)) <= mt.pbFormat + mt.cbFormat)
                    memcpy(buffer.data() + sizeof(bih), pMasks, cbHeader - sizeof(bih));
            }
            long cbBuffer = (long)cbPixels;
            hr = pGrabber->GetCurrentBuffer(&cbBuffer, (long*)(buffer.data() + cbHeader));
            if (SUCCEEDED(hr)) {
                DWORD cbTotal = cbHeader + cbImage;
                int nWritten = nBitmap ? WriteBmpFile(pszPath, buffer.data(), cbTotal)
                                       : WriteJpegFile(buffer.data(), cbTotal, nQuality, pszPath);
                hr = nWritten ? S_OK : S_FALSE;
            }
        }
    }
    // pbih points into this block, so it may be freed only after the header and masks have been
    // read.
    if (mt.cbFormat && mt.pbFormat)
        CoTaskMemFree(mt.pbFormat);
    if (mt.pUnk)
        mt.pUnk->Release();
    pGrabber->Release();
    return hr;
}

// TRUE means written or nothing to do, so it does not prove that a file exists. A deinterlace
// filter takes precedence over a grabber.
int CFilePlayerEngine::SnapToFile(HDC, MMSource source, const char* pszPath, int nBitmap, int nQuality) {
    // Another source, snapshots disabled or a sound file: nothing to do, done.
    if (source != MMS_MEDIAFILE || !m_bSnapEnabled || m_nFileType == EMFMT_AUDIO) return TRUE;
    // No path: no file to write, reported as not done.
    if (!pszPath || !*pszPath) return FALSE;
    // Stays E_FAIL when the graph has neither filter, which ends in a trace and FALSE.
    HRESULT hr = E_FAIL;
    IBaseFilter* pDeinterlace = FindFilter(L"Deinterlace");
    IBaseFilter* pGrabber = pDeinterlace ? NULL : FindFilter(L"Grabber");
    // Quality matters only for a JPEG from the grabber: 101 with nBitmap 0 stops here, while with
    // nBitmap 1 the picture is still written.
    if (pGrabber && !nBitmap && (nQuality < 0 || nQuality > 100)) {
        // A JPEG quality the writer does not take: nothing written, done.
        pGrabber->Release();
        return TRUE;
    }
    if (pDeinterlace)
        hr = SnapThroughDeinterlace(pDeinterlace, pszPath, nBitmap, nQuality);
    else if (pGrabber)
        hr = SnapFromGrabber(pGrabber, pszPath, nBitmap, nQuality);
    if (pDeinterlace)
        pDeinterlace->Release();
    if (pGrabber)
        pGrabber->Release();
    // Compared with S_OK because the helpers report an unwritten picture as S_FALSE, which FAILED
    // would let through.
    if (hr != S_OK)
        DebugTrace("File player: snapshot \"%s\" not written (0x%08lx)", pszPath, (unsigned long)hr);
    return hr == S_OK;
}
