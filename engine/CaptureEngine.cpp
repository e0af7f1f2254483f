/*
 * Routes each call of a capture engine to one of two graphs it can hold side by side: the DV
 * camcorder's graph, or the single card graph that detection left standing. The source value given
 * with a call picks the side, and small helper functions turn it into a graph pointer or NULL.
 * NULL means the call is dropped or answered with a fixed fallback value, so callers need no check
 * of their own. Card calls go through a common interface whose route objects stand in front of the
 * card types. Initialize has to run before any graph can be reached, and Uninitialize first gives
 * back graph events the caller still holds, then takes the graphs down.
 */
#include "CaptureEngine.h"

#include <new>
#include <string>
#include <vector>

#include "Cx23416Graph.h"
#include "Cx23418Graph.h"
#include "DvCameraGraph.h"
#include "EmptyRecording.h"
#include "EngineFactory.h"
#include "FilterGraphWrapper.h"
#include "PlenarBoxGraph.h"
#include "Saa713xGraph.h"

KAV_REGISTER_ENGINE(EMPMS_CAPTURE, &CCaptureEngine::CreateEngine)

namespace {

const char c_szDvCameraName[] = "Microsoft DV Camera and VCR";

// Whether the DV camcorder's device is listed among the video inputs.
BOOL IsDvCameraListed() {
    // EnumDeviceNames is given a bare pointer and no capacity, so the array is sized for the
    // largest list, KAV_MAX_DEVICE_NAMES, before the call. nCount then tells how many entries were
    // filled.
    std::vector<DeviceNameEntry> names(KAV_MAX_DEVICE_NAMES);
    int nCount = 0;
    // A failed enumeration gives the same answer as a missing camcorder; the caller cannot tell
    // the two apart.
    if (!CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_VIDEO_INPUT, names.data(), &nCount)) return FALSE;
    for (int i = 0; i < nCount; i++)
        if (FriendlyNameMatches(names[i], c_szDvCameraName)) return TRUE;
    return FALSE;
}

// S-Video, composite and tuner are inputs of the same card, so all three lead to one graph. Any
// other value, DV included, is no card source, and CardFor answers NULL for it even while a card
// is present.
BOOL IsCardSource(MMSource nSource) {
    return nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE || nSource == MMS_TUNER;
}

}  // namespace

// The routes are built while the graph pointers are still NULL, and Initialize fills those
// pointers later without rebuilding the routes. A route therefore has to be tied to the pointer
// member itself; one built on a copied value would stay at NULL.
CCaptureEngine::CCaptureEngine()
    : m_pSaa713xGraph(NULL),
      m_pDvCameraGraph(NULL),
      m_pCx23416Graph(NULL),
      m_pCx23418Graph(NULL),
      m_pPlenarBoxGraph(NULL),
      m_saa713xRoute(m_pSaa713xGraph),
      m_cx23416Route(m_pCx23416Graph),
      m_cx23418Route(m_pCx23418Graph),
      m_plenarBoxRoute(m_pPlenarBoxGraph) {}

// The body runs before the members are destroyed, so the routes and the list of taken events still
// exist while Uninitialize uses them.
CCaptureEngine::~CCaptureEngine() { Uninitialize(); }

// Gives NULL when there is no memory for the engine. The new engine holds no graphs yet: until
// Initialize runs, calls that need a graph end in their fallback values.
CMediaEngine* CCaptureEngine::CreateEngine() { return new (std::nothrow) CCaptureEngine; }

// The SAA713x card first, then the CX23416 and CX23418 cards and the
// encoder boxes: the first whose Detect succeeds stays, the others are taken
// down as they fail. The DV graph stays whether its camcorder is there or
// not.
void CCaptureEngine::Initialize() {
    // A repeated call does nothing while any graph exists. As the DV graph stays even without a
    // camcorder, a card added later is not looked for by calling this again; Uninitialize has to
    // come first.
    if (m_pSaa713xGraph || m_pDvCameraGraph || m_pCx23416Graph || m_pCx23418Graph || m_pPlenarBoxGraph) return;
    m_pSaa713xGraph = new (std::nothrow) CSaa713xGraph;
    m_pDvCameraGraph = new (std::nothrow) CDvCameraGraph;
    // The && chain stops at the first card found. If the CX23416 is detected, for example, the
    // CX23418 and the encoder box are never probed and their pointers stay NULL. This keeps at
    // most one card graph alive, which CardGraph and FreeTakenEvents rely on.
    if (!DetectCardGraph(m_pSaa713xGraph) && !DetectCardGraph(m_pCx23416Graph) && !DetectCardGraph(m_pCx23418Graph))
        DetectCardGraph(m_pPlenarBoxGraph);
    // The result is not looked at, because the graph is kept either way; IsHaveCard asks the
    // device list instead when it must know whether the camcorder is there.
    if (m_pDvCameraGraph) m_pDvCameraGraph->Detect();
}

void CCaptureEngine::Uninitialize() {
    // Has to come before the teardowns: freeing an event needs the graph that issued it, and
    // CardGraph finds the card only while its pointer is set.
    FreeTakenEvents();
    TearDownGraph(m_pSaa713xGraph);
    TearDownGraph(m_pCx23416Graph);
    TearDownGraph(m_pDvCameraGraph);
    TearDownGraph(m_pCx23418Graph);
    TearDownGraph(m_pPlenarBoxGraph);
}

// Events still held by the caller are freed while their graphs exist.
void CCaptureEngine::FreeTakenEvents() {
    CTakenGraphEvents::Event e;
    ICardGraph* pCard = CardGraph();
    // The loop empties the list even when there is no card graph; such entries are simply dropped.
    // Since only one card graph can exist, an event marked EVENTS_CARD needs no note of which card
    // type it came from.
    while (m_takenEvents.TakeAny(EVENTS_CARD, &e))
        if (pCard) pCard->FreeGraphEvent(e.lCode, e.lpParam1, e.lpParam2);
    while (m_takenEvents.TakeAny(EVENTS_DV, &e))
        if (m_pDvCameraGraph) m_pDvCameraGraph->FreeGraphEvent(e.lCode, e.lpParam1, e.lpParam2);
}

// The result points to a member of this engine, so it must not be deleted and is good only as long
// as the engine lives. The const_cast is needed because this method is const while the callers use
// the route to change the card. The order of the tests does not matter as long as Initialize
// leaves only one card pointer set.
ICardGraph* CCaptureEngine::CardGraph() const {
    if (m_pSaa713xGraph) return const_cast<CCardGraphRoute<CSaa713xGraph>*>(&m_saa713xRoute);
    if (m_pCx23416Graph) return const_cast<CCardGraphRoute<CCx23416Graph>*>(&m_cx23416Route);
    if (m_pCx23418Graph) return const_cast<CCardGraphRoute<CCx23418Graph>*>(&m_cx23418Route);
    if (m_pPlenarBoxGraph) return const_cast<CCardGraphRoute<CPlenarBoxGraph>*>(&m_plenarBoxRoute);
    return NULL;
}

ICardGraph* CCaptureEngine::CardFor(MMSource nSource) const { return IsCardSource(nSource) ? CardGraph() : NULL; }

// Narrower than CardFor: S-Video and composite give NULL here although they share the tuner's
// card. The time shift and channel methods use this one, so they answer their fallback for those
// two sources.
ICardGraph* CCaptureEngine::TunerCardFor(MMSource nSource) const {
    return nSource == MMS_TUNER ? CardGraph() : NULL;
}

// NULL for any source but MMS_DV1394, and also for that one when the DV graph could not be
// allocated. The DV source then does not fall through to the card, as CardFor rejects it too.
CDvCameraGraph* CCaptureEngine::DvFor(MMSource nSource) const {
    return nSource == MMS_DV1394 ? m_pDvCameraGraph : NULL;
}

// ---- life cycle and windows ----

void CCaptureEngine::SetCMTMode(EMControlManagerType nMode) { m_nCMTMode = nMode; }

// The source is ignored and both graphs get the same windows. Only graphs that exist at this
// moment are told, so the call belongs after Initialize, which does not pass the stored handles on
// itself.
long CCaptureEngine::SetDisplayWindow(MMSource, HWND hVideoWnd, HWND hOwnerWnd) {
    m_hVideoWnd = hVideoWnd;
    m_hOwnerWnd = hOwnerWnd;
    if (m_pDvCameraGraph) m_pDvCameraGraph->SetDisplayWindow(hVideoWnd, hOwnerWnd);
    if (ICardGraph* pCard = CardGraph()) pCard->SetDisplayWindow(hVideoWnd, hOwnerWnd);
    return 0;
}

long CCaptureEngine::SetNotifyWindow(MMSource, HWND hWnd) {
    if (m_pDvCameraGraph) m_pDvCameraGraph->SetNotifyWindow(hWnd);
    if (ICardGraph* pCard = CardGraph()) pCard->SetNotifyWindow(hWnd);
    return 0;
}

// Like the display window, this reaches only graphs that already exist, whichever source is in
// use.
void CCaptureEngine::SendMsgWnd(HWND hWnd) {
    m_hMsgWnd = hWnd;
    if (ICardGraph* pCard = CardGraph()) pCard->SetMsgWindow(hWnd);
    if (m_pDvCameraGraph) m_pDvCameraGraph->SetMsgWindow(hWnd);
}

long CCaptureEngine::ResetWindowPosition(MMSource nSource, tagRECT rcVideo) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) {
        // DV takes only a size, so the position is dropped, and the sign is removed for a
        // rectangle with swapped edges. Left 820 and right 100 give cx = -720, which is passed on
        // as 720.
        long cx = rcVideo.right - rcVideo.left, cy = rcVideo.bottom - rcVideo.top;
        pDv->SetVideoSize(cx < 0 ? -cx : cx, cy < 0 ? -cy : cy);
        return 1;
    }
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->ResetWindowPosition(rcVideo);
    return E_FAIL;
}

long CCaptureEngine::CreateGraph() { return 0; }

// ---- graph state and events ----

int CCaptureEngine::Run(MMSource nSource, int nFlag) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->Run(nFlag, 1);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->Run(nFlag, 1);
    return 0;
}

int CCaptureEngine::Stop(MMSource nSource, int nFlag) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->Stop(nFlag);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->Stop(nFlag);
    return 0;
}

int CCaptureEngine::Pause(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->Pause();
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->Pause();
    return 0;
}

// A source without a graph reads as State_Stopped, the same as a graph that really is stopped.
_FilterState CCaptureEngine::GetGraphState(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return (_FilterState)pDv->GetGraphState();
    if (ICardGraph* pCard = CardFor(nSource)) return (_FilterState)pCard->GetGraphState();
    return State_Stopped;
}

long CCaptureEngine::GetGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) {
    CDvCameraGraph* pDv = DvFor(nSource);
    ICardGraph* pCard = CardFor(nSource);
    // The missing graph is reported before the pointers are checked, so NULL pointers with an
    // unserved source give E_FAIL, not E_POINTER. From here on exactly one of pDv and pCard is
    // set, which the ?: choices below depend on.
    if (!pDv && !pCard) return E_FAIL;
    if (!plEventCode || !plParam1 || !plParam2) return E_POINTER;
    long lCode = 0;
    LONG_PTR lp1 = 0, lp2 = 0;
    HRESULT hr = pDv ? pDv->GetGraphEvent(&lCode, &lp1, &lp2) : pCard->GetGraphEvent(&lCode, &lp1, &lp2);
    // The caller's variables are written only for S_OK. With any other result they keep their old
    // values and there is nothing to free.
    if (hr == S_OK) {
        *plEventCode = lCode;
        *plParam1 = (long)lp1;
        *plParam2 = (long)lp2;
        // The caller's parameters are long, but the graph's are LONG_PTR and lose their upper half
        // in a 64-bit build: 0x120000000 is handed out as 0x20000000. The full values are kept
        // here, with the side they came from, so that FreeGraphEvent can give the graph its own
        // parameters back.
        m_takenEvents.Add(pDv ? EVENTS_DV : EVENTS_CARD, lCode, lp1, lp2);
    }
    return hr;
}

long CCaptureEngine::FreeGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) {
    CDvCameraGraph* pDv = DvFor(nSource);
    ICardGraph* pCard = CardFor(nSource);
    if (!pDv && !pCard) return E_FAIL;
    if (!plEventCode || !plParam1 || !plParam2) return E_POINTER;
    // Freed with the full parameters of the event handed out; an event this
    // engine never handed out is left alone.
    CTakenGraphEvents::Event e;
    // The lookup uses the shortened values the caller was given and fills e with the full ones.
    // The caller must therefore pass code and parameters back unchanged and name a source on the
    // same side; otherwise nothing matches and the answer is S_FALSE.
    if (!m_takenEvents.Take(pDv ? EVENTS_DV : EVENTS_CARD, *plEventCode, *plParam1, *plParam2, &e)) return S_FALSE;
    return pDv ? pDv->FreeGraphEvent(e.lCode, e.lpParam1, e.lpParam2)
               : pCard->FreeGraphEvent(e.lCode, e.lpParam1, e.lpParam2);
}

// ---- source, preview and snapshot ----

int CCaptureEngine::IsHaveCard(MMSource nSource) {
    // The DV source is there when the camcorder's device is.
    if (DvFor(nSource)) return IsDvCameraListed();
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->IsHaveCard();
    return 0;
}

void CCaptureEngine::SwitchSourVideo(MMSource nSource, Switch_Mode) {
    // Any source value reaches the card; the mode is not used.
    if (ICardGraph* pCard = CardGraph()) pCard->SwitchSourVideo(nSource);
}

void CCaptureEngine::SetMode(MMSource nSource, MMModes nMode) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetMode(nMode);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetMode(nSource, nMode);
}

// DV has no mode to ask for and always answers 1; -1 means that no graph serves the source.
int CCaptureEngine::GetMode(MMSource nSource) {
    if (DvFor(nSource)) return 1;
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetMode();
    return -1;
}

int CCaptureEngine::GetDataSignal(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetDataSignal();
    return -1;
}

void CCaptureEngine::SetVidoViewSize(MMSource nSource, int nIndex) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) {
        // A new DV view size rebuilds the preview with it.
        if (nIndex < 0 || nIndex > 3 || nIndex == pDv->m_nViewSizeIndex) return;
        // The index must be stored before Run, since the rebuild reads it. An index equal to the
        // current one returned above, which spares a running preview a needless rebuild; one
        // outside 0 to 3 was dropped there. Cards get the index unchecked.
        pDv->m_nViewSizeIndex = nIndex;
        pDv->Run(0, 1);
    } else if (ICardGraph* pCard = CardFor(nSource)) {
        pCard->SetVidoViewSize(nSource, nIndex);
    }
}

void CCaptureEngine::SetShowQuality(MMSource nSource, int nQuality) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetShowQuality(nQuality);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetShowQuality(nQuality);
}

// Cards only; the call has no effect for the DV source.
void CCaptureEngine::SetDefaultViewSize(MMSource nSource, int nIndex) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetDefaultViewSize(nIndex);
}

int CCaptureEngine::SetHalfRate(MMSource nSource, int nHalfRate) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->SetHalfRate(nHalfRate);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->SetHalfRate(nHalfRate);
    return 0;
}

void CCaptureEngine::SetNoiseReduceValue(MMSource nSource, long nLevel) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetNoiseReduceValue(nLevel);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetNoiseReduceValue(nLevel);
}

// Despite the name only the DV graph takes this size; card sources get 0. Unlike in
// ResetWindowPosition, width and height are passed on as they come, without removing a sign.
int CCaptureEngine::SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight) {
    CDvCameraGraph* pDv = DvFor(nSource);
    if (!pDv) return 0;
    pDv->SetVideoSize(nWidth, nHeight);
    return 1;
}

void CCaptureEngine::SetPreviewSize(MMSource nSource, int nIndex) {
    CDvCameraGraph* pDv = DvFor(nSource);
    // Only stores the index. Unlike SetVidoViewSize it does not run the graph again, so the call
    // itself rebuilds nothing. Values outside 0 to 3 are ignored and the old index stays.
    if (pDv && nIndex >= 0 && nIndex <= 3) pDv->m_nPreviewSizeIndex = nIndex;
}

void CCaptureEngine::HideRecordPrev(MMSource nSource, int bHide) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) pDv->HideRecordPrev(bHide);
}

int CCaptureEngine::PreInitialize(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->PreInitialize();
    return 0;
}

int CCaptureEngine::SnapToFile(HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality) {
    // Picture type 1 BMP, 2 JPEG.
    int nType = bBitmap ? 1 : 2;
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->SnapToFile(hDC, pszPath, nType, nQuality);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->SnapToFile(hDC, pszPath, nType, nQuality);
    return 0;
}

// ---- recording ----

int CCaptureEngine::SetRecordFormat(MMSource nSource, TVRecordFormat nFormat) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->SetRecordFormat(nFormat);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->SetRecordFormat(nFormat);
    return 0;
}

// TVRF_NONE stands for a source that no graph serves.
TVRecordFormat CCaptureEngine::GetRecordFormat(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return (TVRecordFormat)pDv->GetRecordFormat();
    if (ICardGraph* pCard = CardFor(nSource)) return (TVRecordFormat)pCard->GetRecordFormat();
    return TVRF_NONE;
}

void CCaptureEngine::SetRecdDispQuality(MMSource nSource, GoodDisplay nQuality) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetRecdDispQuality(nQuality);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetRecdDispQuality(nQuality);
}

void CCaptureEngine::SetRecordFilePath(MMSource nSource, const char* pszPath) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetRecordFilePath(pszPath);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetRecordFilePath(pszPath);
}

int CCaptureEngine::StartRecord(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->StartRecord();
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->StartRecord();
    return 0;
}

long CCaptureEngine::StopRecord(MMSource nSource) {
    // Callers read a nonzero result as "stopped": a stop that could not be
    // routed or that failed answers 0, never an error code.
    int nResult = 0;
    // Whether a recording was running, and into which file, is read before the stop, because
    // afterwards the graph may no longer tell.
    BOOL bWasRecording = FALSE;
    std::string strFile;
    if (CDvCameraGraph* pDv = DvFor(nSource)) {
        bWasRecording = pDv->GetRecordState();
        strFile = pDv->m_core.RecordFilePath();
        nResult = pDv->StopRecord();
    } else if (ICardGraph* pCard = CardFor(nSource)) {
        bWasRecording = pCard->GetRecordState();
        strFile = pCard->RecordFilePath();
        nResult = pCard->StopRecord();
    }
    // Done only if a recording was really running. Without this test, a stop with nothing to stop
    // would put the file of an earlier recording up for removal. The result of the stop plays no
    // part, so an empty file left by a failed stop is handled as well.
    if (bWasRecording) RemoveRecordingWithoutData(strFile);
    // An HRESULT error is negative as an int: E_FAIL would be -2147467259, nonzero, and so would
    // read as success. It becomes 0 here, while a result of 1 passes unchanged.
    return nResult > 0 ? nResult : 0;
}

int CCaptureEngine::PauseRecord(MMSource nSource, int bPause) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->PauseRecord(bPause);
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->PauseRecord(bPause);
    return 0;
}

int CCaptureEngine::GetRecordState(MMSource nSource) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) return pDv->GetRecordState();
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetRecordState();
    return 0;
}

int CCaptureEngine::GetRecordRunState(MMSource nSource) { return GetRecordState(nSource); }

// DV has no pause query here, so its answer is 0 even after PauseRecord was called for it. The
// second argument is not used.
int CCaptureEngine::GetRecordPauseState(MMSource nSource, int) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetRecordPauseState();
    return 0;
}

void CCaptureEngine::SetRecordState(MMSource nSource, int nState) {
    // Kept even when no graph serves the source. GetRecordState does not read this copy; it asks
    // the graph.
    m_nRecordState = nState;
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetRecordState(nState);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetRecordState(nState);
}

void CCaptureEngine::SetMPeg4Size(MMSource nSource, int nWidth, int nHeight) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetMPeg4Size(nWidth, nHeight);
}

// The encoder-only operations (SetMPEG4AudioCode, SetMPEG4Param,
// SetCustionRecFormatParam, GetVideoStandard, GetHALChipType, SetDVDParam,
// Set3DComb) reach the card graphs that have them; the others (the SAA713x
// cards) answer the engine's fixed values through their routes.

void CCaptureEngine::SetMPEG4AudioCode(MMSource nSource, const char* pszCodec) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetMPEG4AudioCode(pszCodec);
}

void CCaptureEngine::SetMPEG4Param(MMSource nSource, unsigned int nMode, unsigned int nValue) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetMPEG4Param(nMode, nValue);
}

// 0 when no card serves the source; otherwise the card's own answer, which for the SAA713x is the
// fixed value of its route.
int CCaptureEngine::SetCustionRecFormatParam(MMSource nSource, CPlenarBoxRecordParm* pParam) {
    ICardGraph* pCard = CardFor(nSource);
    return pCard ? pCard->SetCustionRecFormatParam(pParam) : 0;
}

// ---- card queries, picture and audio settings ----

DVHAL_TYPE CCaptureEngine::GetCardType(MMSource nSource) {
    // DVHAL_MAKER is also what the DV source or a machine without a card gets, so this value alone
    // does not prove that a card is there. IsHaveCard is the call for that.
    if (ICardGraph* pCard = CardFor(nSource)) return (DVHAL_TYPE)pCard->GetCardType();
    return DVHAL_MAKER;
}

KSHALTPYE CCaptureEngine::GetHALChipType(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return (KSHALTPYE)pCard->GetHALChipType();
    return KSHAL_NONE;
}

VideoStandard CCaptureEngine::GetVideoStandard(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return (VideoStandard)pCard->GetVideoStandard();
    return VS_NONE;
}

void CCaptureEngine::SetDVDParam(MMSource nSource, str23418Param* pParam) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetDVDParam(pParam);
}

void CCaptureEngine::Set3DComb(MMSource nSource, int bEnable) {
    // S-Video and composite only.
    if (nSource != MMS_SVIDEO && nSource != MMS_COMPOSITE) return;
    if (ICardGraph* pCard = CardFor(nSource)) pCard->Set3DComb(nSource, bEnable);
}

int CCaptureEngine::Is7134Card(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->Is7134Card();
    return 0;
}

int CCaptureEngine::bHALCard(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->bHALCard();
    return 0;
}

int CCaptureEngine::bHaveTune(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->bHaveTune();
    return 0;
}

// Without a card the result is 0 and pRange is not written, so its fields must not be read after a
// 0.
int CCaptureEngine::GetVideoPropValue(MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetVideoPropValue(nProperty, pRange);
    return 0;
}

int CCaptureEngine::SetVideoPropertyValue(MMSource nSource, VideoProperty nProperty, long nValue) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) {
        pDv->SetVideoPropertyValue(nProperty, nValue);
        // The DV graph is given the value, yet the answer is 0, the same as for a source without a
        // graph. A caller cannot take 0 as proof that nothing was set.
        return 0;
    }
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->SetVideoPropertyValue(nProperty, nValue);
    return 0;
}

int CCaptureEngine::MuteCard(MMSource nSource, int bMute) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->MuteCard(bMute);
    return 0;
}

void CCaptureEngine::SetTunerVideoStandard(MMSource nSource, VideoStandard nStandard) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetTunerVideoStandard(nSource, nStandard);
}

const CStringArray& CCaptureEngine::GetAudioInputArray(MMSource nSource) {
    if (ICardGraph* pCard = CardFor(nSource)) return pCard->GetAudioInputArray();
    // The method returns a reference, so the fallback list has to be a member; a local array would
    // be gone by the time the caller reads it.
    return m_arrNoInputs;
}

void CCaptureEngine::SetAudioInput(MMSource nSource, const char* pszInput) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetAudioInput(pszInput);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetAudioInput(pszInput);
}

void CCaptureEngine::SetAudioDevInput(MMSource nSource, const char* pszDevice) {
    if (CDvCameraGraph* pDv = DvFor(nSource))
        pDv->SetAudioDevInput(pszDevice);
    else if (ICardGraph* pCard = CardFor(nSource))
        pCard->SetAudioDevInput(pszDevice);
}

void CCaptureEngine::SetAudioPlayDev(MMSource nSource, const char* pszDevice) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetAudioPlayDev(pszDevice);
}

void CCaptureEngine::SetAudioPlayOutput(MMSource nSource, const char* pszOutput) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetAudioPlayOutput(pszOutput);
}

void CCaptureEngine::SetTFVolumeParam(MMSource nSource, int nVolume, int nMute) {
    if (ICardGraph* pCard = CardFor(nSource)) pCard->SetTFVolumeParam(nVolume, nMute);
}

// ---- time shift: tuner source only ----

int CCaptureEngine::StartTimeShift(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->StartTimeShift() : 0;
}

int CCaptureEngine::PauseTimeShift(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->PauseTimeShift() : 0;
}

int CCaptureEngine::StopTimeShift(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->StopTimeShift() : 0;
}

int CCaptureEngine::GetTFState(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetTFState() : 0;
}

int CCaptureEngine::SetTFMode(MMSource nSource, int nMode) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetTFMode(nMode) : 0;
}

int CCaptureEngine::SetTFSpace(MMSource nSource, unsigned long nSeconds) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetTFSpace(nSeconds) : 0;
}

int CCaptureEngine::SetTFReadPos(MMSource nSource, __int64& llPos) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetTFReadPos(llPos) : 0;
}

// This and the three queries after it deliver through the reference. When the source is not the
// tuner or there is no card, they return 0 and leave the variable untouched, so the result has to
// be checked before the value is used.
int CCaptureEngine::GetTFCurBufLen(MMSource nSource, __int64& llLen) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetTFCurBufLen(llLen) : 0;
}

int CCaptureEngine::GetTFCurReadPos(MMSource nSource, __int64& llPos) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetTFCurReadPos(llPos) : 0;
}

int CCaptureEngine::GetTFCurWritePos(MMSource nSource, __int64& llPos) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetTFCurWritePos(llPos) : 0;
}

int CCaptureEngine::GetTFTotalSize(MMSource nSource, __int64& llSize) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetTFTotalSize(llSize) : 0;
}

long CCaptureEngine::GetTFBufFileSize(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    // -1 rather than the usual 0 marks a missing card, as 0 could be a real file size.
    return pCard ? pCard->GetTFBufFileSize() : -1;
}

void CCaptureEngine::SetTFFilePath(MMSource nSource, const char* pszPath) {
    if (ICardGraph* pCard = TunerCardFor(nSource)) pCard->SetTFFilePath(pszPath);
}

// ---- tuner and channels: tuner source only ----

int CCaptureEngine::SetFrequence(MMSource nSource, long nKHz) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetFrequence(nKHz) : 0;
}

int CCaptureEngine::SetCountryCodeByTuner(MMSource nSource, unsigned long nCountry) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetCountryCodeByTuner(nCountry) : 0;
}

int CCaptureEngine::StartChannelSearch(MMSource nSource, int bTv, int bFullBand) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->StartChannelSearch(bTv, bFullBand) : 0;
}

int CCaptureEngine::SetChannelTable(MMSource nSource, float* pFrequencies, long nCount) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->SetChannelTable(pFrequencies, nCount) : 0;
}

int CCaptureEngine::GetVolumeMute(MMSource nSource) {
    ICardGraph* pCard = TunerCardFor(nSource);
    return pCard ? pCard->GetVolumeMute() : 0;
}

// There is no result to check: without a tuner card nMin and nMax keep what the caller put in
// them, so they should be set beforehand.
void CCaptureEngine::GetFreqScope(MMSource nSource, long& nMin, long& nMax) {
    if (ICardGraph* pCard = TunerCardFor(nSource)) pCard->GetFreqScope(nMin, nMax);
}

void CCaptureEngine::StopChannelSearch(MMSource nSource) {
    if (ICardGraph* pCard = TunerCardFor(nSource)) pCard->StopChannelSearch();
}

void CCaptureEngine::TriggerRemotCtrl(MMSource nSource) {
    if (ICardGraph* pCard = TunerCardFor(nSource)) pCard->TriggerRemotCtrl();
}

// ---- DV camcorder tape and device ----

int CCaptureEngine::SetTransportMode(MMSource nSource, long nMode) {
    CDvCameraGraph* pDv = DvFor(nSource);
    return pDv ? pDv->SetTransportMode(nMode) : 0;
}

Device1394_Type CCaptureEngine::GetDVWorkMode(MMSource nSource) {
    CDvCameraGraph* pDv = DvFor(nSource);
    return pDv ? pDv->GetDVWorkMode() : DEV1394_NONE;
}

int CCaptureEngine::DVActiveDeviceLost(MMSource nSource) {
    CDvCameraGraph* pDv = DvFor(nSource);
    return pDv ? pDv->DVActiveDeviceLost() : 0;
}

long CCaptureEngine::GetDVPlayState(MMSource nSource) {
    CDvCameraGraph* pDv = DvFor(nSource);
    // -1 means that there is no DV graph for this source, unlike most DV calls here, which fall
    // back to 0.
    return pDv ? pDv->GetDVPlayState() : -1;
}

int CCaptureEngine::GetDVPlayRate(MMSource nSource, unsigned long* pRate) {
    CDvCameraGraph* pDv = DvFor(nSource);
    return pDv ? pDv->GetDVPlayRate(pRate) : 0;
}

// For a source other than DV nothing is written to pszTimeCode, not even a terminating zero, so
// the caller should start with an empty string in the buffer.
void CCaptureEngine::GetDVTimeCode(MMSource nSource, char* pszTimeCode) {
    if (CDvCameraGraph* pDv = DvFor(nSource)) pDv->GetDVTimeCode(pszTimeCode);
}
