/*
 * Sets up and tears down the capture graph of an SAA713x card and reads or sets its video standard
 * and capture size. Detect fills the device lists, puts the card's capture and crossbar filters
 * and the audio device into the graph, and leaves the card muted. Most other methods work through
 * m_pCapture and check it first, so they do little until detection has succeeded. The decoder
 * standard read by GetMode is shared state: it decides which capture size a view-size index gives.
 */
#include "Saa713xGraph.h"

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "DeviceText.h"
#include "EngineTypes.h"

static const char kMakerCapture[] = "Orvanta Selmora Capture";
static const char kGenericCapture[] = "713x_3 TV Card Capture";
static const char kMakerCrossbar[] = "Orvanta Selmora Crossbar";
static const char kGenericCrossbar[] = "713x_3 TV Card Crossbar";

CSaa713xGraph::CSaa713xGraph()
    : m_nCardType(1),
      m_nInputCode(3),
      m_nCurrentSource(MMS_UNKNOWN),
      m_lTunerStandard(0),
      m_lDecoderStandard(0),
      m_bPal(TRUE),
      m_nViewSizeIndex(1000),
      m_nDefaultViewSizeIndex(0),
      m_nShowQuality(1),
      m_nHalfRate(0),
      m_nMpeg4Width(352),
      m_nMpeg4Height(288),
      m_bMpeg4Audio(TRUE),
      m_nInputLevel(50),
      m_nCountryCode(1201),
      m_lLastFrequency(-1) {
    // The filter pointers are not in the initialiser list, so they are set to null here, before a
    // method can test them.
    ClearFilterPointers();
    InitStepTables();
    m_core.m_graph.MakeGraph();
}

CSaa713xGraph::~CSaa713xGraph() {
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
}

void CSaa713xGraph::FreeDeviceLists() { m_core.m_lists.FreeAll(); }

void CSaa713xGraph::ClearFilterPointers() {
    m_pCapture = NULL;
    m_pCrossbar = NULL;
    m_pDeinterlace = NULL;
    m_pVideoRenderer = NULL;
    m_pPreviewAudio = NULL;
    m_pAviMux = NULL;
    m_pAviWriter = NULL;
    m_pAudioTee = NULL;
    m_pEncoder = NULL;
    m_pDump = NULL;
    m_pAvSwitch = NULL;
    m_pAcm = NULL;
    m_pXvid = NULL;
    m_pAudioCompressor = NULL;
    m_pTimeShift = NULL;
    m_pDemux = NULL;
    m_pVideoDecoder = NULL;
    m_pAudioDecoder = NULL;
    m_pOverlayMixer = NULL;
    m_pDefaultRenderer = NULL;
    m_pTimeShiftAudio = NULL;
}

// Only forgets the pointers and removes no filter; Close and the failure path of Detect therefore
// remove the wrappers from the graph first.
void CSaa713xGraph::ResetMembers() {
    ClearFilterPointers();
    m_core.ResetMembers();
}

void CSaa713xGraph::SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) {
    m_core.m_hVideoWnd = hVideoWnd;
    m_core.m_hMsgWnd = hOwnerWnd;
}

// Stopping the key thread and muting both go through m_pCapture, so they come before the wrappers
// are removed.
void CSaa713xGraph::Close() {
    if (m_pCapture) m_pCapture->StopRemoteKeyThread();
    MuteCard(1);
    m_core.m_graph.Stop();
    m_core.m_graph.RemoveAllFilterWrappers();
    m_core.m_graph.ReleaseGraph();
    ResetMembers();
}

int CSaa713xGraph::MuteCard(int nMute) {
    if (!m_pCapture) return 0;
    // The tuner (code 3) uses audio input 0, the other codes input 2; muting the tuner thus calls
    // SetAudioInput(0, 0).
    return SUCCEEDED(m_pCapture->SetAudioInput(m_nInputCode == 3 ? 0 : 2, !nMute));
}

BOOL CSaa713xGraph::AddCardFilters() {
    CFilterGraphWrapper& graph = m_core.m_graph;
    if (!m_pCapture) {
        CFilterWrapper* p = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, kMakerCapture, kMakerCapture);
        if (!p) {
            p = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, kGenericCapture, kGenericCapture);
            // Only the generic capture name changes the card type; with the maker's name it keeps
            // its value.
            if (p) m_nCardType = 0;
        }
        m_pCapture = dynamic_cast<CCaptureWrapper*>(p);
        // A wrapper of another class is taken out again, since no member would point to it.
        if (p && !m_pCapture) graph.RemoveFilterWrapper(p);
    }
    if (!m_pCrossbar) {
        CFilterWrapper* p = graph.AddFilterByName(&AM_KSCATEGORY_CROSSBAR, kMakerCrossbar, kMakerCrossbar);
        if (!p) p = graph.AddFilterByName(&AM_KSCATEGORY_CROSSBAR, kGenericCrossbar, kGenericCrossbar);
        m_pCrossbar = dynamic_cast<CCrossbarWrapper*>(p);
        if (p && !m_pCrossbar) graph.RemoveFilterWrapper(p);
    }
    return m_pCapture && m_pCrossbar;
}

int CSaa713xGraph::Detect() {
    m_core.m_lists.Fill();
    CopyAnsiBounded(m_core.m_szAudioCompressor, (int)sizeof(m_core.m_szAudioCompressor), "IMA ADPCM");
    ResetMembers();
    // The constructor's graph is reused; a new one is made only when there is none, as after
    // Close.
    if (!m_core.m_graph.GetGraph() && !m_core.m_graph.MakeGraph()) return 0;

    if (!AddCardFilters() || !m_core.AddAudioCapture()) {
        m_core.m_graph.RemoveAllFilterWrappers();
        ResetMembers();
        return 0;
    }
    m_core.ChooseCaptureInputLine();
    // A level that cannot be read is not written.
    m_core.ApplyInputLevel(&m_nInputLevel);
    DebugTrace("8");
    MuteCard(1);
    DebugTrace("9");
    m_core.FillAudioInputNames();
    DebugTrace("10");
    return 1;
}

void CSaa713xGraph::SetMode(int nMode) {
    if (!m_pCapture || (nMode != 0 && nMode != 1)) return;
    SetDecoderStandard(m_pCapture->GetFilter(), nMode == 1 ? AnalogVideo_NTSC_M : AnalogVideo_PAL_D);
    m_bPal = nMode == 0;
}

int CSaa713xGraph::GetMode() {
    long lAvailable = 0;
    if (m_pCapture) GetDecoderStandards(m_pCapture->GetFilter(), &m_lDecoderStandard, &lAvailable);
    // Without a capture filter the answer rests on the standard last stored.
    return IsNtsc();
}

int CSaa713xGraph::GetDataSignal() {
    if (!m_pCapture || !m_pCapture->GetFilter()) return -1;
    IAMAnalogVideoDecoder* pDecoder = NULL;
    // A filter without the decoder interface counts as no signal, 0, not as a missing card, -1.
    if (FAILED(m_pCapture->GetFilter()->QueryInterface(IID_IAMAnalogVideoDecoder, (void**)&pDecoder))) return 0;
    long lLocked = 0;
    HRESULT hr = pDecoder->get_HorizontalLocked(&lLocked);
    pDecoder->Release();
    return SUCCEEDED(hr) && lLocked ? 1 : 0;
}

int CSaa713xGraph::SetVidoViewSize(int nIndex) {
    m_nViewSizeIndex = nIndex;
    // Called for its side effect: it refreshes m_lDecoderStandard, which the size lookup and
    // IsNtsc below use.
    GetMode();
    int cx = 0, cy = 0;
    // An index without a size leaves the capture size as it was, though the index is already
    // stored and the result is still 1.
    if (ViewSizeOfIndex(nIndex, IsPalFamily(m_lDecoderStandard), &cx, &cy)) {
        MapCaptureSize(&cx, &cy, IsNtsc());
        m_core.m_nCaptureWidth = cx;
        m_core.m_nCaptureHeight = cy;
    }
    return 1;
}
