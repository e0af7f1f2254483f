/*
 * Plays a media file through a DirectShow filter graph. CreateGraph builds the empty graph and
 * fetches its control interfaces, LoadMediaFile adds the source and decoders, lets the graph
 * builder connect them and puts a deinterlace filter before the renderer for MPEG files, and
 * DestoryGraph undoes it all. The methods in between work on the interface pointers kept in the
 * engine, and most check them for NULL, so calls without a graph are answered and not fatal. A
 * speed mover holds a pointer back to the engine, so it is stopped before state changes, frame
 * steps and teardown.
 */
#include "FilePlayerEngine.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

#include "DebugTrace.h"
#include "EngineFactory.h"
#include "MediaFileFormat.h"
#include "MessageWait.h"
#include "PlayerSeeking.h"
#include "MediaType.h"
#include "contracts/DeinterlaceFilter.h"
#include "contracts/MainConceptFilters.h"
#include "contracts/MixerPinConfig.h"

namespace {

// Clearing the pointer along with the release lets teardown paths overlap: a second call on the
// same member does nothing.
template <class T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = NULL;
    }
}

// Most methods that take a source compare it with this value and turn other sources away.
const MMSource c_nFileSource = MMS_MEDIAFILE;

// The first pin of the filter that satisfies the test, AddRef'ed, or NULL.
template <class Test>
IPin* FindPinWhere(IBaseFilter* pFilter, Test test) {
    if (!pFilter)
        return NULL;
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum)) || !pEnum)
        return NULL;
    IPin* pPin = NULL;
    IPin* pFound = NULL;
    // Next hands over a reference with each pin. The matching pin keeps it for the caller and the
    // others give it back at once; the loop ends at the first match, so pin order decides between
    // several candidates.
    while (!pFound && pEnum->Next(1, &pPin, NULL) == S_OK) {
        if (test(pPin))
            pFound = pPin;
        else
            pPin->Release();
    }
    pEnum->Release();
    return pFound;
}

// The first pin of the filter in the direction, AddRef'ed, or NULL.
IPin* FirstPin(IBaseFilter* pFilter, PIN_DIRECTION dir) {
    return FindPinWhere(pFilter, [dir](IPin* pPin) {
        PIN_DIRECTION pd;
        // A pin that cannot tell its direction counts as no match.
        return SUCCEEDED(pPin->QueryDirection(&pd)) && pd == dir;
    });
}

// The pin of the filter with the name, AddRef'ed, or NULL.
IPin* PinByName(IBaseFilter* pFilter, LPCWSTR pszName) {
    return FindPinWhere(pFilter, [pszName](IPin* pPin) {
        PIN_INFO pi = {};
        if (FAILED(pPin->QueryPinInfo(&pi)))
            return false;
        // QueryPinInfo adds a reference to the owning filter. Without this release each name
        // lookup would keep the filter alive after the graph is gone.
        if (pi.pFilter)
            pi.pFilter->Release();
        return wcscmp(pi.achName, pszName) == 0;
    });
}


}  // namespace

KAV_REGISTER_ENGINE(EMPMS_MEDIAFILE, &CFilePlayerEngine::CreateEngine)

CMediaEngine* CFilePlayerEngine::CreateEngine() { return new (std::nothrow) CFilePlayerEngine; }

// Touches no COM object, so an engine can exist before any graph does. The zero file type is
// EMFMT_UNKNOWN.
CFilePlayerEngine::CFilePlayerEngine()
    : m_pGraph(NULL),
      m_pSeeking(NULL),
      m_pSeekGuard(NULL),
      m_pControl(NULL),
      m_pEvents(NULL),
      m_pBasicVideo(NULL),
      m_pBasicAudio(NULL),
      m_pVideoWindow(NULL),
      m_pFrameStep(NULL),
      m_pVideoRenderer(NULL),
      m_pAudioRenderer(NULL),
      m_pSplitter(NULL),
      m_pDeinterlaceFilter(NULL),
      m_pSourceFilter(NULL),
      m_dwRotCookie(0),
      m_nLastState(0),
      m_bSnapEnabled(FALSE),
      m_pSpeedMover(NULL),
      m_nPlayerRecordState(0),
      m_nFileType(0),
      m_bVmrAvailable(FALSE),
      m_llDuration(0) {
    m_szFilePath[0] = 0;
}

CFilePlayerEngine::~CFilePlayerEngine() {
    // The mover's thread uses this engine: it ends before anything goes away.
    StopSpeedMove();
    if (m_pGraph)
        DestoryGraph();
    // DestoryGraph has already deleted the mover when there was a graph. This covers an engine
    // that got its mover from Initialize but never had a graph.
    delete m_pSpeedMover;
    m_pSpeedMover = NULL;
}

void CFilePlayerEngine::Initialize() {
    // The mover can be made here, in CreateGraph or in SpeedMoveByRate, as DestoryGraph deletes
    // it; the test keeps a second one from replacing the first.
    if (!m_pSpeedMover)
        m_pSpeedMover = new (std::nothrow) CSpeedMover(this);
}

void CFilePlayerEngine::SetCMTMode(EMControlManagerType mode) { m_nCMTMode = mode; }

void CFilePlayerEngine::StopSpeedMove() {
    if (m_pSpeedMover)
        m_pSpeedMover->Stop();
}

// Builds an empty graph and fetches its interfaces. A failure after the graph object exists leaves
// it in place, so DestoryGraph is needed before another attempt.
long CFilePlayerEngine::CreateGraph() {
    if (m_pGraph)
        return E_FAIL;
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_pGraph);
    if (FAILED(hr)) {
        m_pGraph = NULL;
        return hr;
    }

    // Running object table: "FilterGraph <address> pid <process id>".
    IRunningObjectTable* pRot = NULL;
    // Entering the graph in the running object table lets tools such as GraphEdit attach to it.
    // Playback does not depend on this, so failures are passed over.
    if (SUCCEEDED(GetRunningObjectTable(0, &pRot))) {
        WCHAR szItem[128];
        swprintf(szItem, 128, L"FilterGraph %08p pid %08x", (void*)m_pGraph, (unsigned)GetCurrentProcessId());
        IMoniker* pMoniker = NULL;
        if (SUCCEEDED(CreateItemMoniker(L"!", szItem, &pMoniker))) {
            // Without the keep-alive flag the table holds only a weak reference, so the entry does
            // not prolong the graph's life. The cookie is needed to revoke it in DestoryGraph.
            pRot->Register(0, m_pGraph, pMoniker, &m_dwRotCookie);
            pMoniker->Release();
        }
        pRot->Release();
    }

    if (!m_pSpeedMover)
        m_pSpeedMover = new (std::nothrow) CSpeedMover(this);

    IBaseFilter* pVmr = NULL;
    // Creates the Video Mixing Renderer only to learn whether this system can; the object is
    // released at once and just the answer is kept.
    m_bVmrAvailable =
        SUCCEEDED(CoCreateInstance(CLSID_VideoMixingRenderer, NULL, CLSCTX_ALL, IID_IBaseFilter, (void**)&pVmr));
    SafeRelease(pVmr);

    // The results of these queries are not checked one by one. A missing interface leaves its
    // pointer NULL, and the methods that use it test for that.
    m_pGraph->QueryInterface(IID_IMediaControl, (void**)&m_pControl);
    IMediaSeeking* pGraphSeeking = NULL;
    if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaSeeking, (void**)&pGraphSeeking)) && pGraphSeeking) {
        // Seeks pass through the player's own seeking (see PlayerSeeking.h).
        m_pSeekGuard = new (std::nothrow) CPlayerSeeking(pGraphSeeking, m_pControl);
        // Both members point to the same object and share one reference: m_pSeeking owns it, while
        // m_pSeekGuard only gives access to the wrapper's own methods and must not be released.
        m_pSeeking = m_pSeekGuard;
        pGraphSeeking->Release();
    }
    m_pGraph->QueryInterface(IID_IMediaEventEx, (void**)&m_pEvents);
    m_pGraph->QueryInterface(IID_IBasicVideo, (void**)&m_pBasicVideo);
    m_pGraph->QueryInterface(IID_IBasicAudio, (void**)&m_pBasicAudio);
    m_pGraph->QueryInterface(IID_IVideoWindow, (void**)&m_pVideoWindow);
    m_pGraph->QueryInterface(IID_IVideoFrameStep, (void**)&m_pFrameStep);
    if (!m_pSeeking)
        return E_NOINTERFACE;
    // Positions and durations are in 100 ns units from here on, so one second is 10000000.
    // SingleFrameToStep changes the format for a moment and puts it back.
    return m_pSeeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
}

// On success with ppFilter given, the caller receives a reference to release. Otherwise only the
// graph keeps the filter alive. On failure ppFilter is left as it was.
HRESULT CFilePlayerEngine::AddFilterByClsid(REFCLSID clsid, LPCWSTR pszName, IBaseFilter** ppFilter) {
    IBaseFilter* pFilter = NULL;
    HRESULT hr = CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pFilter);
    if (FAILED(hr)) {
        DebugTrace("File player: cannot create \"%ls\" (0x%08lx)", pszName, (unsigned long)hr);
        return hr;
    }
    hr = m_pGraph->AddFilter(pFilter, pszName);
    if (FAILED(hr))
        DebugTrace("File player: cannot add \"%ls\" (0x%08lx)", pszName, (unsigned long)hr);
    if (SUCCEEDED(hr) && ppFilter)
        *ppFilter = pFilter;
    else
        pFilter->Release();
    return hr;
}

// Returns a reference the caller must release. The names are the link between AddDecoders and the
// later lookups in InsertDeinterlace and FindSplitter, so a name changed in one place must be
// changed in the others.
IBaseFilter* CFilePlayerEngine::FindFilter(LPCWSTR pszName) {
    IBaseFilter* pFilter = NULL;
    if (m_pGraph && SUCCEEDED(m_pGraph->FindFilterByName(pszName, &pFilter)))
        return pFilter;
    return NULL;
}

// Runs before Render because the graph builder tries filters already in the graph before it looks
// for others. Only some failures stop the load: the deinterlace filter for both MPEG kinds, and
// the video decoder for MPEG-2. Where another filter cannot be added, the builder is left to find
// a substitute.
HRESULT CFilePlayerEngine::AddDecoders() {
    HRESULT hr = S_OK;
    switch (m_nFileType) {
    case EMFMT_MPEG1:
        AddFilterByClsid(CLSID_MPEG1Splitter, L"Mpeg1 Splitter");
        AddFilterByClsid(CLSID_CMpegVideoCodec, L"Mpeg Video Decoder");
        AddFilterByClsid(CLSID_CMpegAudioCodec, L"Mpeg Audio Decoder");
        hr = AddFilterByClsid(CLSID_OrvantaDeinterlace, L"Deinterlace");
        break;
    case EMFMT_MPEG2:
        // The space at the end of the name is part of it; FindSplitter looks for the same string.
        AddFilterByClsid(CLSID_MPEG2Demultiplexer, L"Mpeg2 DeMux ");
        hr = AddFilterByClsid(CLSID_McMpegVideoDecoder, L"MACVideo Decoder");
        if (FAILED(hr))
            return hr;
        AddFilterByClsid(CLSID_McMpegAudioDecoder, L"MACAudio Decoder");
        hr = AddFilterByClsid(CLSID_OrvantaDeinterlace, L"Deinterlace");
        break;
    case EMFMT_AVI:
        AddSampleGrabber();
        hr = S_OK;
        break;
    // Audio files and unknown kinds get no filters of their own; the graph builder picks the whole
    // chain.
    default:
        break;
    }
    return hr;
}

// Builds the playing chain for one file in the graph CreateGraph made: source, kind, decoders,
// rendering, then the lookups of renderers and splitter. When a step fails, filters already added
// stay in the graph until DestoryGraph removes them.
long CFilePlayerEngine::LoadMediaFile(const char* pszPath) {
    // The pointer comparison allows the engine's own buffer to be passed in without copying it
    // onto itself. lstrcpynA cuts a longer path to the buffer and still terminates it. The path is
    // kept even when the load then fails for want of a graph.
    if (pszPath && pszPath != m_szFilePath)
        lstrcpynA(m_szFilePath, pszPath, sizeof(m_szFilePath));
    if (!m_pGraph)
        return E_FAIL;
    if (!pszPath || !*pszPath)
        return E_INVALIDARG;

    WCHAR szPath[MAX_PATH + 1] = {0};
    // The path is taken to be in the system's ANSI code page. The conversion returns 0 when it
    // fails or the result does not fit, and the load ends there.
    if (!MultiByteToWideChar(CP_ACP, 0, m_szFilePath, -1, szPath, MAX_PATH + 1))
        return E_INVALIDARG;
    HRESULT hr = m_pGraph->AddSourceFilter(szPath, L"Source File", &m_pSourceFilter);
    if (FAILED(hr) || !m_pSourceFilter) {
        DebugTrace("File player: no source filter for \"%s\" (0x%08lx)", m_szFilePath, (unsigned long)hr);
        m_pSourceFilter = NULL;
        return E_FAIL;
    }
    IPin* pOut = FirstPin(m_pSourceFilter, PINDIR_OUTPUT);
    if (!pOut) {
        SafeRelease(m_pSourceFilter);
        return E_FAIL;
    }

    // The file's kind from the first real media type its pin offers.
    IEnumMediaTypes* pTypes = NULL;
    if (SUCCEEDED(pOut->EnumMediaTypes(&pTypes)) && pTypes) {
        AM_MEDIA_TYPE* pmt = NULL;
        BOOL bFound = FALSE;
        // Types with an empty major type say nothing about the file and are skipped. Each one
        // fetched is freed in two steps, first its format block and then the structure itself.
        while (!bFound && pTypes->Next(1, &pmt, NULL) == S_OK) {
            if (pmt->majortype != GUID_NULL) {
                m_nFileType = ClassifyFileMediaType(pmt);
                bFound = TRUE;
            }
            FreeMediaType(*pmt);
            CoTaskMemFree(pmt);
        }
        pTypes->Release();
    }

    hr = AddDecoders();
    if (FAILED(hr)) {
        pOut->Release();
        SafeRelease(m_pSourceFilter);
        return hr;
    }
    // The flag counts as it stands at this moment; SetSnapEnable only stores it, so turning it on
    // later does not change a graph already rendered.
    if (m_bSnapEnabled)
        PrepareSnapshotRenderer();

    // A partial success, such as one stream without a decoder, is not a failure code and lets the
    // load go on.
    hr = m_pGraph->Render(pOut);
    pOut->Release();
    if (FAILED(hr)) {
        DebugTrace("File player: cannot render \"%s\" (0x%08lx)", m_szFilePath, (unsigned long)hr);
        return hr;
    }
    // This comes before the renderer search, because it breaks and remakes connections while
    // FindRenderer recognises a renderer by the type of its current connection.
    if (m_nFileType == EMFMT_MPEG1 || m_nFileType == EMFMT_MPEG2) {
        hr = InsertDeinterlace();
        if (FAILED(hr))
            return hr;
    }

    SafeRelease(m_pAudioRenderer);
    SafeRelease(m_pVideoRenderer);
    m_pAudioRenderer = FindRenderer(MEDIATYPE_Audio);
    m_pVideoRenderer = FindRenderer(MEDIATYPE_Video);
    if (!m_pSplitter)
        FindSplitter();
    // Starting from 0 makes a failed GetDuration count as no length. StepByFrameTime later uses
    // this value as its upper limit.
    m_llDuration = 0;
    if (m_pSeeking)
        m_pSeeking->GetDuration(&m_llDuration);
    // A file of no kind the player knows whose streams have no length is no
    // media: a picture named like a video, which the graph builder decodes to
    // a single still frame of 0 s. It is refused as a file the graph cannot
    // render at all is (an empty file, text).
    if (m_nFileType == EMFMT_UNKNOWN && m_llDuration <= 0) {
        DebugTrace("File player: \"%s\" holds nothing to play", m_szFilePath);
        return VFW_E_CANNOT_RENDER;
    }
    // A file without video plays as well: only a failure is negative.
    return m_pVideoRenderer ? S_OK : S_FALSE;
}

// Puts the deinterlace filter between the pin that delivers the picture and the video renderer, by
// taking that connection apart and making two new ones. When no decoder or no renderer is found
// under the expected names, as with an MPEG file holding only sound, nothing is connected and the
// result is still a success.
HRESULT CFilePlayerEngine::InsertDeinterlace() {
    HRESULT hr = S_OK;
    SafeRelease(m_pDeinterlaceFilter);
    m_pDeinterlaceFilter = FindFilter(L"Deinterlace");
    if (!m_pDeinterlaceFilter) {
        hr = AddFilterByClsid(CLSID_OrvantaDeinterlace, L"Deinterlace", &m_pDeinterlaceFilter);
        if (FAILED(hr))
            return hr;
    }
    IBaseFilter* pDecoder = FindFilter(L"MACVideo Decoder");
    if (!pDecoder)
        pDecoder = FindFilter(L"Mpeg Video Decoder");
    IBaseFilter* pRenderer = FindFilter(L"Video Renderer");
    if (pDecoder && pRenderer) {
        // The picture comes from the decoder's output; when the graph builder
        // decoded the file through another filter (the decoder left idle),
        // from whatever pin feeds the renderer.
        IPin* pVideoOut = FirstPin(pDecoder, PINDIR_OUTPUT);
        IPin* pRenIn = FirstPin(pRenderer, PINDIR_INPUT);
        IPin* pPeer = NULL;
        // A failing ConnectedTo means the decoder's output is idle. The pin feeding the renderer
        // then takes its place, and pPeer stays NULL until it is looked up below. If that pin is
        // missing too, pVideoOut is NULL and the method ends with E_FAIL.
        if (pVideoOut && FAILED(pVideoOut->ConnectedTo(&pPeer)) && pRenIn) {
            SafeRelease(pVideoOut);
            pRenIn->ConnectedTo(&pVideoOut);
        }
        IPin* pDeiIn = FirstPin(m_pDeinterlaceFilter, PINDIR_INPUT);
        IPin* pDeiOut = FirstPin(m_pDeinterlaceFilter, PINDIR_OUTPUT);
        DropRecordingBranch();
        if (pVideoOut && pDeiIn && pDeiOut && pRenIn && IsConnectedTo(pVideoOut, pDeiIn) &&
            IsConnectedTo(pDeiOut, pRenIn)) {
            hr = S_OK;  // the graph builder already put it there
        } else if (pVideoOut && pDeiIn && pDeiOut && pRenIn) {
            if (!pPeer)
                pVideoOut->ConnectedTo(&pPeer);
            // The picture keeps the type the renderer took, when it had one.
            AM_MEDIA_TYPE mtVideo = {};
            // The type must be read before the pins are disconnected, since a pin without a
            // connection has none to report.
            BOOL bTyped = pPeer && SUCCEEDED(pVideoOut->ConnectionMediaType(&mtVideo));
            if (pPeer) {
                // Disconnect frees only the pin it is given, so a connection is taken apart by
                // calling it for both ends.
                m_pGraph->Disconnect(pPeer);
                m_pGraph->Disconnect(pVideoOut);
            }
            // The deinterlace filter and the renderer may hold connections
            // of their own from the graph builder.
            DisconnectBoth(pDeiIn);
            DisconnectBoth(pDeiOut);
            DisconnectBoth(pRenIn);
            // Uncompressed RGB or packed YUV first: the deinterlace filter
            // saves its snapshots from those; then the renderer's old type.
            hr = ConnectUncompressed(pVideoOut, pDeiIn, pDeiOut, pRenIn);
            if (FAILED(hr)) {
                // ConnectDirect accepts no filters in between and insists on the old type. Only if
                // that fails may Connect choose the type and put converters between the two pins.
                hr = bTyped ? m_pGraph->ConnectDirect(pVideoOut, pDeiIn, &mtVideo) : E_FAIL;
                if (FAILED(hr))
                    hr = m_pGraph->Connect(pVideoOut, pDeiIn);
                if (SUCCEEDED(hr))
                    hr = m_pGraph->Connect(pDeiOut, pRenIn);
            }
            // The copy of the type owns a format block, which has to be freed on this path whether
            // or not the connection worked.
            if (bTyped)
                FreeMediaType(mtVideo);
        } else {
            hr = E_FAIL;
        }
        SafeRelease(pPeer);
        SafeRelease(pVideoOut);
        SafeRelease(pDeiIn);
        SafeRelease(pDeiOut);
        SafeRelease(pRenIn);
        if (FAILED(hr))
            DebugTrace("File player: deinterlace not inserted (0x%08lx)", (unsigned long)hr);
    }
    SafeRelease(pDecoder);
    SafeRelease(pRenderer);
    return hr;
}

// Both pins have to be connected for this to be true; an output without a peer gives FALSE. The
// reference ConnectedTo returns is needed only for the comparison.
BOOL CFilePlayerEngine::IsConnectedTo(IPin* pOut, IPin* pIn) {
    IPin* pPeer = NULL;
    if (FAILED(pOut->ConnectedTo(&pPeer)) || !pPeer)
        return FALSE;
    BOOL bSame = pPeer == pIn;
    pPeer->Release();
    return bSame;
}

// Does nothing for a pin without a connection, so InsertDeinterlace can call it on pins whose
// state it does not know.
void CFilePlayerEngine::DisconnectBoth(IPin* pPin) {
    IPin* pPeer = NULL;
    if (SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
        m_pGraph->Disconnect(pPeer);
        m_pGraph->Disconnect(pPin);
        pPeer->Release();
    }
}

// The deinterlace filter's recording output feeds recordings only: what the
// graph builder rendered from it (a second video window) is taken out.
void CFilePlayerEngine::DropRecordingBranch() {
    IPin* pCapture = PinByName(m_pDeinterlaceFilter, DEINTERLACE_CAPTURE_PIN);
    IPin* pPeer = NULL;
    if (pCapture && SUCCEEDED(pCapture->ConnectedTo(&pPeer)) && pPeer) {
        PIN_INFO pi = {};
        pPeer->QueryPinInfo(&pi);
        DisconnectBoth(pCapture);
        // A filter without an output pin is an end point and is removed, together with its window.
        // One that has an output is left in the graph and merely loses this connection.
        IPin* pOut = pi.pFilter ? FirstPin(pi.pFilter, PINDIR_OUTPUT) : NULL;
        if (pi.pFilter && !pOut)
            m_pGraph->RemoveFilter(pi.pFilter);  // a renderer of its own
        SafeRelease(pOut);
        SafeRelease(pi.pFilter);
        pPeer->Release();
    }
    SafeRelease(pCapture);
}

// Tries the subtypes in the order of the list, not in the order the pin offers them: if the pin
// offers YUY2 first and RGB32 second, RGB32 is still tried first. An attempt counts only when both
// connections hold, into the deinterlace filter and on to the renderer. If no type gets that far,
// the result stays VFW_E_NO_ACCEPTABLE_TYPES; otherwise it is the last error of the second
// connection.
HRESULT CFilePlayerEngine::ConnectUncompressed(IPin* pVideoOut, IPin* pDeiIn, IPin* pDeiOut, IPin* pRenIn) {
    static const GUID* const s_subtypes[] = {&MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YUY2};
    HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
    for (const GUID* pSubtype : s_subtypes) {
        IEnumMediaTypes* pEnum = NULL;
        if (FAILED(pVideoOut->EnumMediaTypes(&pEnum)) || !pEnum)
            return hr;
        AM_MEDIA_TYPE* pmt = NULL;
        BOOL bDone = FALSE;
        while (!bDone && pEnum->Next(1, &pmt, NULL) == S_OK) {
            // Only types with the plain VIDEOINFOHEADER format are taken; the same subtype with
            // another format block is passed over.
            if (pmt->subtype == *pSubtype && pmt->formattype == FORMAT_VideoInfo &&
                SUCCEEDED(m_pGraph->ConnectDirect(pVideoOut, pDeiIn, pmt))) {
                hr = m_pGraph->Connect(pDeiOut, pRenIn);
                if (SUCCEEDED(hr)) {
                    bDone = TRUE;
                } else {
                    // The first connection is undone at both ends, as the next type could not be
                    // tried on pins still connected.
                    m_pGraph->Disconnect(pDeiIn);
                    m_pGraph->Disconnect(pVideoOut);
                }
            }
            FreeMediaType(*pmt);
            CoTaskMemFree(pmt);
        }
        pEnum->Release();
        if (bDone)
            return hr;
    }
    return hr;
}

// Finds a renderer by its shape and not its name: exactly one input pin, no output, and an input
// connected with the wanted major type. A decoder with one input and one output fails the test.
// The filter returned carries a reference for the caller.
IBaseFilter* CFilePlayerEngine::FindRenderer(REFGUID majorType) {
    if (!m_pGraph)
        return NULL;
    IEnumFilters* pEnum = NULL;
    if (FAILED(m_pGraph->EnumFilters(&pEnum)) || !pEnum)
        return NULL;
    IBaseFilter* pFilter = NULL;
    IBaseFilter* pFound = NULL;
    while (!pFound && pEnum->Next(1, &pFilter, NULL) == S_OK) {
        int nIn = 0, nOut = 0;
        BOOL bMatch = FALSE;
        IEnumPins* pPins = NULL;
        if (SUCCEEDED(pFilter->EnumPins(&pPins)) && pPins) {
            IPin* pPin = NULL;
            while (pPins->Next(1, &pPin, NULL) == S_OK) {
                PIN_DIRECTION dir;
                if (SUCCEEDED(pPin->QueryDirection(&dir))) {
                    if (dir == PINDIR_OUTPUT) {
                        nOut++;
                    } else {
                        nIn++;
                        AM_MEDIA_TYPE mt = {};
                        // This fails on a pin without a connection, so a renderer left idle in the
                        // graph is not taken for the one in use.
                        if (SUCCEEDED(pPin->ConnectionMediaType(&mt))) {
                            bMatch = mt.majortype == majorType;
                            FreeMediaType(mt);
                        }
                    }
                }
                pPin->Release();
            }
            pPins->Release();
        }
        if (nIn == 1 && nOut == 0 && bMatch)
            pFound = pFilter;
        else
            pFilter->Release();
    }
    pEnum->Release();
    return pFound;
}

// For MPEG files the names are those AddDecoders gave; for AVI it is the name of the splitter the
// graph builder adds. For an unknown kind, the filter connected directly to the source is taken.
// Audio files leave the member NULL.
void CFilePlayerEngine::FindSplitter() {
    switch (m_nFileType) {
    case EMFMT_MPEG1:
        m_pSplitter = FindFilter(L"Mpeg1 Splitter");
        break;
    case EMFMT_MPEG2:
        m_pSplitter = FindFilter(L"Mpeg2 DeMux ");
        break;
    case EMFMT_AVI:
        m_pSplitter = FindFilter(L"AVI Splitter");
        break;
    case EMFMT_UNKNOWN: {
        IPin* pOut = FirstPin(m_pSourceFilter, PINDIR_OUTPUT);
        IPin* pPeer = NULL;
        if (pOut && SUCCEEDED(pOut->ConnectedTo(&pPeer)) && pPeer) {
            PIN_INFO pi = {};
            if (SUCCEEDED(pPeer->QueryPinInfo(&pi)))
                m_pSplitter = pi.pFilter;  // keeps the reference
            pPeer->Release();
        }
        SafeRelease(pOut);
        break;
    }
    default:
        break;
    }
}

// Gives up only the engine's own references. Taking the filters out of the graph is a separate
// job, done in DestoryGraph.
void CFilePlayerEngine::ReleaseFilters() {
    SafeRelease(m_pSourceFilter);
    SafeRelease(m_pVideoRenderer);
    SafeRelease(m_pAudioRenderer);
    SafeRelease(m_pSplitter);
    SafeRelease(m_pDeinterlaceFilter);
}

// Takes everything down in dependency order and can be called without a graph. The result is that
// of clearing the notification window, or 0 when there was nothing to clear; failures of the other
// steps are not reported.
long CFilePlayerEngine::DestoryGraph() {
    StopSpeedMove();
    HRESULT hr = S_OK;
    if (m_pGraph) {
        // The graph has to be stopped first, because pins of running filters refuse to disconnect.
        Stop(c_nFileSource, 1);
        IEnumFilters* pEnum = NULL;
        if (SUCCEEDED(m_pGraph->EnumFilters(&pEnum)) && pEnum) {
            IBaseFilter* pFilter = NULL;
            while (pEnum->Next(1, &pFilter, NULL) == S_OK) {
                IEnumPins* pPins = NULL;
                if (SUCCEEDED(pFilter->EnumPins(&pPins)) && pPins) {
                    IPin* pPin = NULL;
                    while (pPins->Next(1, &pPin, NULL) == S_OK) {
                        IPin* pPeer = NULL;
                        if (SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
                            m_pGraph->Disconnect(pPeer);
                            m_pGraph->Disconnect(pPin);
                            pPeer->Release();
                        }
                        pPin->Release();
                    }
                    pPins->Release();
                }
                pFilter->Release();
            }
            pEnum->Release();
        }
        // From here on the window receives no more graph messages. It has to happen while
        // m_pEvents is still held.
        hr = SetNotifyWindow(c_nFileSource, NULL);
    }
    // Parameters of events never freed go with the graph's event queue.
    CTakenGraphEvents::Event e;
    // Runs before m_pEvents is released, as that interface is needed to free the parameters.
    // Without it the loop still empties the list.
    while (m_takenEvents.TakeAny(0, &e))
        if (m_pEvents)
            m_pEvents->FreeEventParams(e.lCode, e.lpParam1, e.lpParam2);
    SafeRelease(m_pSeeking);
    m_pSeekGuard = NULL;
    SafeRelease(m_pControl);
    SafeRelease(m_pEvents);
    SafeRelease(m_pBasicVideo);
    SafeRelease(m_pBasicAudio);
    // The window is hidden before it loses its owner; otherwise it could show up for a moment as a
    // window of its own on the desktop.
    if (m_pVideoWindow) {
        m_pVideoWindow->put_Visible(OAFALSE);
        m_pVideoWindow->put_MessageDrain(0);
        m_pVideoWindow->put_Owner(0);
        SafeRelease(m_pVideoWindow);
    }
    SafeRelease(m_pFrameStep);

    // A cookie of 0 means nothing was registered. Clearing it keeps a second call from revoking
    // the entry again.
    if (m_dwRotCookie) {
        IRunningObjectTable* pRot = NULL;
        if (SUCCEEDED(GetRunningObjectTable(0, &pRot))) {
            pRot->Revoke(m_dwRotCookie);
            pRot->Release();
        }
        m_dwRotCookie = 0;
    }

    if (m_pGraph) {
        // Remove filters one at a time: the enumeration ends when the graph changes.
        for (;;) {
            IEnumFilters* pEnum = NULL;
            IBaseFilter* pFilter = NULL;
            if (FAILED(m_pGraph->EnumFilters(&pEnum)) || !pEnum)
                break;
            // A fresh enumerator each time returns the filter that is now first, until none is
            // left. A filter that refuses removal ends the loop, which would otherwise meet it
            // again without end.
            HRESULT hrNext = pEnum->Next(1, &pFilter, NULL);
            pEnum->Release();
            if (hrNext != S_OK)
                break;
            HRESULT hrRemove = m_pGraph->RemoveFilter(pFilter);
            pFilter->Release();
            if (FAILED(hrRemove))
                break;
        }
        SafeRelease(m_pGraph);
    }

    m_nLastState = 0;
    if (m_pSpeedMover) {
        m_pSpeedMover->Stop();
        delete m_pSpeedMover;
        m_pSpeedMover = NULL;
    }
    ReleaseFilters();
    m_llDuration = 0;
    return hr;
}

// Embeds the video in the given window as a child and sends its input to the owner window. Other
// sources are ignored with 0.
long CFilePlayerEngine::SetDisplayWindow(MMSource source, HWND hVideoWnd, HWND hOwnerWnd) {
    if (source != c_nFileSource)
        return 0;
    m_hVideoWnd = hVideoWnd;
    m_hOwnerWnd = hOwnerWnd;
    if (!m_pVideoWindow)
        return 0;
    // With automatic showing off, starting the graph does not bring up the window by itself;
    // put_Visible below and ShowVideoWnd decide.
    m_pVideoWindow->put_AutoShow(OAFALSE);
    m_pVideoWindow->put_Owner((OAHWND)hVideoWnd);
    m_pVideoWindow->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The drain passes mouse and keyboard messages of the video window to the owner window. This
    // is the only result reported; the other settings are made without a check.
    HRESULT hr = m_pVideoWindow->put_MessageDrain((OAHWND)hOwnerWnd);
    m_pVideoWindow->put_Visible(hVideoWnd ? OATRUE : OAFALSE);
    return hr;
}

long CFilePlayerEngine::ResetWindowPosition(MMSource source, tagRECT rc) {
    if (source != c_nFileSource || !m_pVideoWindow)
        return E_POINTER;
    // The rectangle's right and bottom edges are turned into a size: left 10, top 20, right 650,
    // bottom 500 gives 640 by 480 at (10, 20).
    return m_pVideoWindow->SetWindowPosition(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

long CFilePlayerEngine::ShowVideoWnd(int nShow) {
    if (!m_pVideoWindow)
        return E_POINTER;
    return m_pVideoWindow->put_Visible(nShow ? OATRUE : OAFALSE);
}

long CFilePlayerEngine::SetNotifyWindow(MMSource source, HWND hWnd) {
    if (source != c_nFileSource || !m_pEvents)
        return 0;
    // The message only announces that events are waiting. The window that receives it has to fetch
    // them with GetGraphEvent. A NULL window ends the notification.
    return m_pEvents->SetNotifyWindow((OAHWND)hWnd, WM_PLAYER_GRAPH_NOTIFY, 0);
}

long CFilePlayerEngine::GetGraphEvent(MMSource source, long* plCode, long* plParam1, long* plParam2) {
    if (source != c_nFileSource || !m_pEvents)
        return 1;
    if (!plCode || !plParam1 || !plParam2)
        return E_POINTER;
    LONG lCode = 0;
    LONG_PTR lp1 = 0, lp2 = 0;
    // With a timeout of 0 the call returns at once, with a failure code when the queue is empty.
    HRESULT hr = m_pEvents->GetEvent(&lCode, &lp1, &lp2, 0);
    if (SUCCEEDED(hr)) {
        *plCode = lCode;
        *plParam1 = (long)lp1;
        *plParam2 = (long)lp2;
        // The caller's long holds 32 bits, so in a 64-bit build a parameter such as
        // 0x0000012340005000 reaches it as 0x40005000. The full values are kept here so that
        // FreeGraphEvent can free the right ones.
        m_takenEvents.Add(0, lCode, lp1, lp2);
    }
    return hr;
}

long CFilePlayerEngine::FreeGraphEvent(MMSource source, long* plCode, long* plParam1, long* plParam2) {
    if (source != c_nFileSource || !m_pEvents)
        return 1;
    if (!plCode || !plParam1 || !plParam2)
        return E_POINTER;
    // Free with the full parameters of the event taken; an event this
    // engine never handed out is not freed (its values may be cut pointers).
    CTakenGraphEvents::Event e;
    if (!m_takenEvents.Take(0, *plCode, *plParam1, *plParam2, &e))
        return S_FALSE;
    return m_pEvents->FreeEventParams(e.lCode, e.lpParam1, e.lpParam2);
}

int CFilePlayerEngine::GetFilePlayGraphState(MMSource source) {
    return source == c_nFileSource && m_pEvents ? 1 : 0;
}

_FilterState CFilePlayerEngine::GetGraphState(MMSource) {
    if (!m_pControl)
        return State_Stopped;
    OAFilterState state = State_Stopped;
    // A seek made while paused stops the graph for a moment; callers see
    // the state it goes back to.
    if (m_pSeekGuard && m_pSeekGuard->InRestart(&state))
        return (_FilterState)state;
    // Waits at most 500 ms for a change under way.
    m_pControl->GetState(500, &state);
    return (_FilterState)state;
}

// Run, Pause and Stop: states in DirectShow's numbering (0 stopped, 1 paused,
// 2 running); a graph already there gives 0.
int CFilePlayerEngine::MoveToState(MMSource source, int nState, int nWithoutGraph) {
    if (source != c_nFileSource)
        return E_FAIL;
    // A speed move would go on setting positions during the change of state, so it ends first.
    // SpeedMoveByRate relies on this when it calls Pause.
    StopSpeedMove();
    if (!m_pGraph || !m_pControl)
        return nWithoutGraph;
    OAFilterState state = State_Stopped;
    // The wait is kept to 10 ms, just long enough to see whether there is anything to do.
    m_pControl->GetState(10, &state);
    if (state == nState)
        return 0;
    HRESULT hr = ChangeGraphState(m_pControl, nState);
    // A change that is accepted but not yet complete also counts as success, so the state
    // remembered is the one asked for.
    if (SUCCEEDED(hr))
        m_nLastState = nState;
    return hr;
}

int CFilePlayerEngine::Run(MMSource source, int) { return MoveToState(source, State_Running, E_FAIL); }

int CFilePlayerEngine::Pause(MMSource source) { return MoveToState(source, State_Paused, E_FAIL); }

// Without a graph there is nothing to stop, hence 0 where Run and Pause give E_FAIL.
int CFilePlayerEngine::Stop(MMSource source, int) { return MoveToState(source, State_Stopped, 0); }

__int64 CFilePlayerEngine::GetStreamDuration() {
    LONGLONG ll = 0;
    if (!m_pSeeking || FAILED(m_pSeeking->GetDuration(&ll)))
        return 0;
    return ll;
}

__int64 CFilePlayerEngine::GetCurrentPosition() {
    LONGLONG ll = 0;
    // A failure gives 0 as well, so a caller cannot tell it from the start of the file.
    if (!m_pSeeking || FAILED(m_pSeeking->GetCurrentPosition(&ll)))
        return 0;
    return ll;
}

// Works in whatever time format is set at the moment, since GetDuration answers in the same one:
// media time for SetCurrentPosition, frames inside SingleFrameToStep. In a file of 1200000000
// units a request for 1300000000 becomes 1200000000. When the length is unknown, only the lower
// limit applies.
LONGLONG CFilePlayerEngine::ClampToFile(LONGLONG llPosition) {
    if (llPosition < 0)
        return 0;
    LONGLONG llDuration = 0;
    if (m_pSeeking && SUCCEEDED(m_pSeeking->GetDuration(&llDuration)) && llDuration > 0 && llPosition > llDuration)
        return llDuration;
    return llPosition;
}

// A position outside the file goes to its nearer end, as the speed mover's
// steps do: the splitter keeps whatever it is given (-1e9 read back as the
// largest 64-bit number).
long CFilePlayerEngine::SetCurrentPosition(__int64 llPosition) {
    if (!m_pSeeking)
        return E_POINTER;
    LONGLONG ll = ClampToFile(llPosition);
    // Only the current position is set; the stop position stays as it is.
    return m_pSeeking->SetPositions(&ll, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
}

long CFilePlayerEngine::GetVideoSourceSize(tagSIZE& size) {
    if (!m_pBasicVideo)
        return E_POINTER;
    long cx = 0, cy = 0;
    m_pBasicVideo->get_SourceWidth(&cx);
    // Only the height's result is returned. A value that could not be read is stored as 0.
    HRESULT hr = m_pBasicVideo->get_SourceHeight(&cy);
    size.cx = cx;
    size.cy = cy;
    return hr;
}

// Moves by whole frames through seeking: it switches the time format to frames, sets the new
// position and switches back. Graphs that refuse the frame format go to StepByFrameTime.
long CFilePlayerEngine::SingleFrameToStep(int nDirection, int nFrames) {
    StopSpeedMove();
    if (!m_pSeeking)
        return E_POINTER;
    GUID format = TIME_FORMAT_MEDIA_TIME;
    HRESULT hr = m_pSeeking->GetTimeFormat(&format);
    if (FAILED(hr))
        return hr;
    hr = m_pSeeking->SetTimeFormat(&TIME_FORMAT_FRAME);
    if (FAILED(hr))
        return StepByFrameTime(nDirection, nFrames, hr);
    LONGLONG llPos = 0;
    hr = m_pSeeking->GetCurrentPosition(&llPos);
    if (SUCCEEDED(hr)) {
        // Five frames back from frame 2 would be -3 and becomes 0; three back from frame 100 gives
        // 97.
        llPos = ClampToFile(nDirection ? llPos + nFrames : llPos - nFrames);  // frames, in 64 bits
        hr = m_pSeeking->SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
    }
    // The old format is restored even when the step failed, since the other position methods read
    // and write in it.
    m_pSeeking->SetTimeFormat(&format);
    return hr;
}

// Graphs whose parsers count no frames: the same step in media time, one
// frame being the video's average frame time.
HRESULT CFilePlayerEngine::StepByFrameTime(int nDirection, int nFrames, HRESULT hrFrameFormat) {
    REFTIME dFrame = 0;
    // When no usable frame time is known, the caller gets the error that led here. The negated
    // comparison also rejects a value that is not a number.
    if (!m_pBasicVideo || FAILED(m_pBasicVideo->get_AvgTimePerFrame(&dFrame)) || !(dFrame > 0))
        return hrFrameFormat;
    // Seconds become 100 ns units, rounded to the nearest: 0.04 s at 25 frames a second gives
    // 400000.
    LONGLONG llFrame = (LONGLONG)(dFrame * 10000000.0 + 0.5);
    LONGLONG llPos = 0;
    HRESULT hr = m_pSeeking->GetCurrentPosition(&llPos);
    if (FAILED(hr))
        return hr;
    // Because llFrame is 64 bits wide, the whole product is too. Three frames back at 25 frames a
    // second moves by -1200000.
    llPos += (nDirection ? 1 : -1) * llFrame * nFrames;
    if (llPos < 0)
        llPos = 0;
    if (m_llDuration > 0 && llPos > m_llDuration)
        llPos = m_llDuration;
    return m_pSeeking->SetPositions(&llPos, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
}

long CFilePlayerEngine::SpeedMoveByRate(MMSource, int nDirection, double dRate) {
    // Speed moves start from a paused graph. The source argument is ignored, and Pause also ends a
    // move still in progress.
    HRESULT hr = Pause(c_nFileSource);
    if (FAILED(hr))
        return hr;
    if (!m_pSpeedMover)
        m_pSpeedMover = new (std::nothrow) CSpeedMover(this);
    if (!m_pSpeedMover)
        return E_OUTOFMEMORY;
    m_pSpeedMover->SetParams(dRate, nDirection);
    // Stop comes before Start so that a new move does not begin on top of an old one. The
    // parameters are already in place when it starts.
    m_pSpeedMover->Stop();
    m_pSpeedMover->Start();
    return hr;
}

EMFileMediaType CFilePlayerEngine::GetMediaFileFormat(_AMMediaType* pmt) {
    // Uses the same classification as LoadMediaFile but on the caller's type, so it needs no graph
    // and leaves the loaded file's kind alone.
    return (EMFileMediaType)ClassifyFileMediaType(pmt);
}

// Looks for an input pin first on a filter named "Overlay", then on the video renderer, and asks
// that pin for its colour key through IOverlay. If the pin lacks that interface or the call fails,
// IMixerPinConfig is asked instead.
long CFilePlayerEngine::GetColorKey(MMSource source, tagCOLORKEY* pColorKey) {
    if (source != c_nFileSource)
        return E_FAIL;
    IPin* pPin = NULL;
    IBaseFilter* pOverlay = FindFilter(L"Overlay");
    if (pOverlay) {
        pPin = PinByName(pOverlay, L"Input0");
        pOverlay->Release();
    }
    if (!pPin && m_pVideoRenderer)
        pPin = PinByName(m_pVideoRenderer, L"VMR Input0");
    if (!pPin)
        return E_FAIL;
    HRESULT hr = E_NOINTERFACE;
    IOverlay* pIOverlay = NULL;
    if (SUCCEEDED(pPin->QueryInterface(IID_IOverlay, (void**)&pIOverlay)) && pIOverlay) {
        hr = pIOverlay->GetColorKey(pColorKey);
        pIOverlay->Release();
    }
    if (FAILED(hr)) {
        IMixerPinConfig* pConfig = NULL;
        hr = pPin->QueryInterface(IID_IMixerPinConfig, (void**)&pConfig);
        if (SUCCEEDED(hr) && pConfig) {
            DWORD dwColor = 0;
            // The second output is required by the call, but its value is not used.
            hr = pConfig->GetColorKey(pColorKey, &dwColor);
            pConfig->Release();
        }
    }
    pPin->Release();
    return hr;
}

void CFilePlayerEngine::SetSnapEnable(int nFlag) { m_bSnapEnabled = nFlag; }

// Just stores the number; setting it starts or stops nothing.
void CFilePlayerEngine::SetRecordState(MMSource, int nState) { m_nPlayerRecordState = nState; }
