#include "CardGraphCore.h"

#include "DebugTrace.h"
#include "DeviceText.h"
#include "EngineTypes.h"
#include "SoftwareFilterWrappers.h"
#include "contracts/CodecFilters.h"

// Brightness, contrast, hue, saturation, sharpness.
static const long kDefaultProcAmp[KAV_PROC_AMP_COUNT] = {128, 68, 0, 64, 0};

CCardGraphCore::CCardGraphCore()
    : m_pAudioCapture(NULL),
      m_bUseTable1(TRUE),
      m_nDisplayQuality(2),
      m_nRecordFormat(TVRF_AVI),
      m_bRecording(FALSE),
      m_bRecordPaused(FALSE),
      m_hVideoWnd(NULL),
      m_hMsgWnd(NULL),
      m_hNotifyWnd(NULL),
      m_nNoiseLevel(8),
      m_nCaptureWidth(640),
      m_nCaptureHeight(480) {
    CopyAnsiBounded(m_szCaptureLine, (int)sizeof(m_szCaptureLine), "Line In");
    m_szAudioDevice[0] = m_szPlayDevice[0] = m_szPlayOutput[0] = m_szAudioCompressor[0] = '\0';
    for (int i = 0; i < KAV_PROC_AMP_COUNT; i++) m_alProcAmp[i] = kDefaultProcAmp[i];
}

CCardGraphCore::~CCardGraphCore() { m_lists.FreeAll(); }

void CCardGraphCore::ResetMembers() {
    m_pAudioCapture = NULL;
    m_bRecording = FALSE;
    m_bRecordPaused = FALSE;
    m_timeShift.Reset();
}

BOOL CCardGraphCore::SetRecordFormat(int nFormat) {
    // Values above 8 are refused; a negative value is kept (a start then
    // finds no entry of it and runs the first one, AVI).
    if (nFormat > TVRF_NONE) return FALSE;
    m_nRecordFormat = nFormat;
    return TRUE;
}

void CCardGraphCore::SetRecdDispQuality(int nValue) {
    m_nDisplayQuality = nValue;
    m_bUseTable1 = nValue == 2;
}

void CCardGraphCore::SetRecordFilePath(const char* pszPath) { m_strRecordPath = pszPath ? pszPath : ""; }

void CCardGraphCore::SetPlayDevice(const char* pszDevice) {
    if (pszDevice) CopyAnsiBounded(m_szPlayDevice, (int)sizeof(m_szPlayDevice), pszDevice);
}

void CCardGraphCore::SetPlayOutput(const char* pszOutput) {
    if (pszOutput) CopyAnsiBounded(m_szPlayOutput, (int)sizeof(m_szPlayOutput), pszOutput);
}

void CCardGraphCore::SetRecordState(int nValue, BOOL bCardClass) {
    m_bRecording = nValue;
    if (bCardClass) m_bRecordPaused = nValue == 0;
}

HRESULT CCardGraphCore::GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
    IMediaEventEx* pEvent = m_graph.GetEvent();
    if (!pEvent || !plCode || !plParam1 || !plParam2) return E_FAIL;
    return pEvent->GetEvent(plCode, plParam1, plParam2, 0);
}

HRESULT CCardGraphCore::FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
    IMediaEventEx* pEvent = m_graph.GetEvent();
    if (!pEvent) return E_FAIL;
    return pEvent->FreeEventParams(lCode, lParam1, lParam2);
}

BOOL CCardGraphCore::ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin,
                                       const char* pszInPin) {
    if (!pOut || !pIn) return FALSE;
    // Unnamed: the first pin of the direction that is still free.
    CPinWrapper* pOutPin = pszOutPin && *pszOutPin ? pOut->FindPinByName(pszOutPin) : pOut->FindPin(PINDIR_OUTPUT, TRUE);
    CPinWrapper* pInPin = pszInPin && *pszInPin ? pIn->FindPinByName(pszInPin) : pIn->FindPin(PINDIR_INPUT, TRUE);
    if (!pOutPin || !pInPin) return FALSE;
    return m_graph.ConnectPins(pOutPin, pInPin);
}

BOOL CCardGraphCore::ConnectTraced(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin,
                                   const char* pszInPin) {
    if (ConnectByPinNames(pOut, pIn, pszOutPin, pszInPin)) return TRUE;
    DebugTrace("%s \"%s\" to %s \"%s\" not connected", pOut ? pOut->GetName() : "(none)", pszOutPin,
               pIn ? pIn->GetName() : "(none)", pszInPin);
    return FALSE;
}

int CCardGraphCore::AddXvidAndAudioCodec(CFilterWrapper*& pXvid, CFilterWrapper*& pAudioCompressor) {
    if (!pXvid) pXvid = m_graph.AddFilterByName(&CLSID_VideoCompressorCategory, XVID_CODEC_NAME, XVID_CODEC_NAME);
    if (!pXvid) return 0;
    if (pAudioCompressor || !m_szAudioCompressor[0]) return 1;
    CopyAnsiBounded(m_szAudioCompressor, (int)sizeof(m_szAudioCompressor), AUDIO_CODEC_MS_ADPCM_NAME);
    DebugTrace("%s", m_szAudioCompressor);
    pAudioCompressor = m_graph.AddFilterByName(&CLSID_AudioCompressorCategory, m_szAudioCompressor, m_szAudioCompressor);
    return pAudioCompressor != NULL;
}

BOOL CCardGraphCore::IsNtsc(long lStandard) {
    return lStandard == AnalogVideo_NTSC_M || lStandard == AnalogVideo_NTSC_M_J || lStandard == AnalogVideo_NTSC_433;
}

void CCardGraphCore::FillAudioInputNames() {
    if (!m_pAudioCapture) return;
    m_arrAudioInputs.RemoveAll();
    for (CPinWrapper* p = m_pAudioCapture->GetPinList(); p; p = p->m_pNext) {
        PIN_DIRECTION direction;
        if (p->QueryDirection(&direction) && direction == PINDIR_INPUT) m_arrAudioInputs.Add(p->m_szName);
    }
}

void CCardGraphCore::PlaceVideoInWindow() {
    if (!m_hVideoWnd || !IsWindow(m_hVideoWnd)) return;
    const long lChildStyle = 0x44000000;  // WS_CHILD | WS_CLIPSIBLINGS
    m_graph.SetVideoOwner(m_hVideoWnd);
    m_graph.SetMessageDrain(m_hMsgWnd);
    m_graph.SetWindowStyle(lChildStyle);
    RECT rc;
    GetClientRect(m_hVideoWnd, &rc);
    m_graph.SetWindowPosition(rc.left, rc.top, rc.right, rc.bottom);
}

// The source is stopped alone only in a graph that has settled: a run still
// under way is finished by Wine's graph on a thread of its own, which takes
// the filters' locks, while a renderer holds the source's thread until it
// runs; a source stopped then never gets its thread back. pThen (an
// encoder) is stopped next, while the writer after it still runs, so that
// what it holds reaches the file.
BOOL CCardGraphCore::ContinueRecordInFile(CFilterWrapper* pSource, CFilterWrapper* pThen, CFilterWrapper* pSink) {
    if (!m_bRecording || !HasRecordPath() || !pSink || !pSink->GetFilter()) return FALSE;
    IFileSinkFilter* pFileSink = NULL;
    if (FAILED(pSink->GetFilter()->QueryInterface(IID_IFileSinkFilter, (void**)&pFileSink)) || !pFileSink) return FALSE;
    // The recording stands while the graph stops and runs again: what the
    // source gives meanwhile is in neither file (a few tens of milliseconds on
    // a quiet machine). The trace says how long.
    const DWORD dwStopped = GetTickCount();
    StopSourceFirst(pSource, pThen);
    BOOL bNamed = SetSinkFileName(pFileSink, m_strRecordPath);
    pFileSink->Release();
    // Run again only under the new name: the old file would be written anew.
    if (!bNamed || !m_graph.Run()) return FALSE;
    DebugTrace("Record goes on in %s; the graph stood %lu ms", (LPCSTR)m_strRecordPath, GetTickCount() - dwStopped);
    return TRUE;
}

void CCardGraphCore::StopSourceFirst(CFilterWrapper* pSource, CFilterWrapper* pThen) {
    const LONG lSettleMs = 5000;
    OAFilterState state = State_Stopped;
    if (pSource && pSource->GetFilter() && m_graph.GetState() != GRAPH_STOPPED && m_graph.m_pControl &&
        m_graph.m_pControl->GetState(lSettleMs, &state) == S_OK && state == State_Running) {
        pSource->GetFilter()->Stop();
        if (pThen && pThen->GetFilter()) pThen->GetFilter()->Stop();
    }
    m_graph.Stop();
}
