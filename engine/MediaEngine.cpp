/*
 * Supplies the fallback behaviour of an engine: nearly every method ignores its arguments and
 * returns a fixed value, so a call that a derived engine does not override has no effect. The
 * exceptions store their argument in a protected field, where derived classes can read it: the
 * record state, the message window and the two display windows. The fixed answers are not uniform.
 * Most status calls give 0, a few give -1 or 1, and the calls that build, load or place a graph
 * give E_FAIL, so a caller must know which convention a method follows before testing its result.
 */
#include "MediaEngine.h"

// Only plain values are set here and no resource is acquired, so construction has nothing to
// report as failed. m_arrNames is missing from the list because its own default constructor leaves
// it empty.
CMediaEngine::CMediaEngine()
    : m_nCMTMode(EMCMT_NONE), m_hVideoWnd(NULL), m_hOwnerWnd(NULL), m_nRecordState(0), m_hMsgWnd(NULL) {}

// The window handles are only borrowed, so nothing is destroyed here. A derived engine has to free
// its own resources in Uninitialize or in its own destructor.
CMediaEngine::~CMediaEngine() {}

void CMediaEngine::SetTFVolumeParam(MMSource nSource, int nVolume, int nMute) {}
void CMediaEngine::SetAudioPlayOutput(MMSource nSource, const char* pszOutput) {}
void CMediaEngine::SetAudioPlayDev(MMSource nSource, const char* pszDevice) {}
// With this default a caller cannot tell an engine without a file graph from one whose state is 0.
int CMediaEngine::GetFilePlayGraphState(MMSource nSource) { return 0; }
DVHAL_TYPE CMediaEngine::GetCardType(MMSource nSource) { return DVHAL_MAKER; }
void CMediaEngine::Set3DComb(MMSource nSource, int bEnable) {}
void CMediaEngine::SetDVDParam(MMSource nSource, str23418Param* pParam) {}
KSHALTPYE CMediaEngine::GetHALChipType(MMSource nSource) { return KSHAL_NONE; }
void CMediaEngine::SetMPEG4Param(MMSource nSource, unsigned int nMode, unsigned int nValue) {}
void CMediaEngine::SetMPEG4AudioCode(MMSource nSource, const char* pszCodec) {}
VideoStandard CMediaEngine::GetVideoStandard(MMSource nSource) { return VS_NONE; }
int CMediaEngine::SetCustionRecFormatParam(MMSource nSource, CPlenarBoxRecordParm* pParam) { return 0; }
// The yes/no queries answer 0, so a caller that asks before it uses a feature is told that the
// feature is absent.
int CMediaEngine::bHALCard(MMSource nSource) { return 0; }
int CMediaEngine::GetVideoPropValue(MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange) { return 0; }
int CMediaEngine::bHaveTune(MMSource nSource) { return 0; }
int CMediaEngine::MuteCard(MMSource nSource, int bMute) { return 0; }
int CMediaEngine::Is7134Card(MMSource nSource) { return 0; }
// Here -1 stands for no size, which keeps it apart from a buffer file that exists and is 0 bytes
// long.
long CMediaEngine::GetTFBufFileSize(MMSource nSource) { return -1; }
int CMediaEngine::SetTFReadPos(MMSource nSource, __int64& llPos) { return 0; }
// The reference is left as it was. A caller that ignores the 0 result reads whatever its own
// variable held before, so it should set the variable first. The same holds for the three getters
// below.
int CMediaEngine::GetTFCurBufLen(MMSource nSource, __int64& llLen) { return 0; }
int CMediaEngine::GetTFCurReadPos(MMSource nSource, __int64& llPos) { return 0; }
int CMediaEngine::GetTFCurWritePos(MMSource nSource, __int64& llPos) { return 0; }
int CMediaEngine::GetTFTotalSize(MMSource nSource, __int64& llSize) { return 0; }
void CMediaEngine::SetTFFilePath(MMSource nSource, const char* pszPath) {}
int CMediaEngine::GetTFState(MMSource nSource) { return 0; }
int CMediaEngine::SetTFMode(MMSource nSource, int nMode) { return 0; }
int CMediaEngine::SetTFSpace(MMSource nSource, unsigned long nSeconds) { return 0; }
int CMediaEngine::StopTimeShift(MMSource nSource) { return 0; }
int CMediaEngine::PauseTimeShift(MMSource nSource) { return 0; }
int CMediaEngine::StartTimeShift(MMSource nSource) { return 0; }
void CMediaEngine::TriggerRemotCtrl(MMSource nSource) {}
void CMediaEngine::SetTunerVideoStandard(MMSource nSource, VideoStandard nStandard) {}
void CMediaEngine::SetVolumeMute(MMSource nSource, int bMute) {}
int CMediaEngine::GetVolumeMute(MMSource nSource) { return 0; }
// Neither limit is written and there is no result to test, so the caller must initialise both
// variables before the call.
void CMediaEngine::GetFreqScope(MMSource nSource, long& nMin, long& nMax) {}
int CMediaEngine::SetFrequence(MMSource nSource, long nKHz) { return 0; }
int CMediaEngine::SetCountryCodeByTuner(MMSource nSource, unsigned long nCountry) { return 0; }
void CMediaEngine::StopChannelSearch(MMSource nSource) {}
int CMediaEngine::StartChannelSearch(MMSource nSource, int bTv, int bFullBand) { return 0; }
int CMediaEngine::SetChannelTable(MMSource nSource, float* pFrequencies, long nCount) { return 0; }
void CMediaEngine::HideRecordPrev(MMSource nSource, int bHide) {}
// Returns a reference to the member, not a copy. It stays valid only as long as the engine does,
// and every source gets the same list.
const CStringArray& CMediaEngine::GetAudioInputArray(MMSource nSource) { return m_arrNames; }
void CMediaEngine::SetPreviewSize(MMSource nSource, int nIndex) {}
// The answer is -1 and not 0, because 0 could be taken for a real state.
long CMediaEngine::GetDVPlayState(MMSource nSource) { return -1; }
void CMediaEngine::SetDefaultViewSize(MMSource nSource, int nIndex) {}
int CMediaEngine::GetDataSignal(MMSource nSource) { return 0; }
int CMediaEngine::GetMode(MMSource nSource) { return -1; }
int CMediaEngine::DVActiveDeviceLost(MMSource nSource) { return 0; }
int CMediaEngine::GetDVPlayRate(MMSource nSource, unsigned long* pRate) { return 0; }
// The buffer is not touched, not even with a terminating zero, so a caller that prints it
// afterwards must have put a valid string there first.
void CMediaEngine::GetDVTimeCode(MMSource nSource, char* pszTimeCode) {}
// Returns 0, which reads as S_OK, although the structure stays unfilled. Callers should clear it
// before the call.
long CMediaEngine::GetColorKey(MMSource nSource, tagCOLORKEY* pColorKey) { return 0; }
void CMediaEngine::SetMPeg4Size(MMSource nSource, int nWidth, int nHeight) {}
int CMediaEngine::PreInitialize(MMSource nSource) { return 0; }
int CMediaEngine::StartAccessZol(MMSource nSource) { return 0; }
int CMediaEngine::StopAccessZol(MMSource nSource) { return 0; }
Device1394_Type CMediaEngine::GetDVWorkMode(MMSource nSource) { return DEV1394_NONE; }
int CMediaEngine::SetTransportMode(MMSource nSource, long nMode) { return 0; }
int CMediaEngine::SetVideoPropertyValue(MMSource nSource, VideoProperty nProperty, long nValue) { return 0; }
void CMediaEngine::SetAudioDevInput(MMSource nSource, const char* pszDevice) {}
void CMediaEngine::SetAudioInput(MMSource nSource, const char* pszInput) {}
void CMediaEngine::SetRecordFilePath(MMSource nSource, const char* pszPath) {}
int CMediaEngine::Run(MMSource nSource, int nFlag) { return 0; }
void CMediaEngine::SwitchSourVideo(MMSource nSource, Switch_Mode nMode) {}
void CMediaEngine::SetMode(MMSource nSource, MMModes nMode) {}
int CMediaEngine::GetRecordPauseState(MMSource nSource, int nUnused) { return 0; }
int CMediaEngine::GetRecordRunState(MMSource nSource) { return 0; }
int CMediaEngine::PauseRecord(MMSource nSource, int bPause) { return 0; }
int CMediaEngine::StartRecord(MMSource nSource) { return 0; }
int CMediaEngine::Pause(MMSource nSource) { return 0; }
int CMediaEngine::Stop(MMSource nSource, int nFlag) { return 0; }
TVRecordFormat CMediaEngine::GetRecordFormat(MMSource nSource) { return TVRF_NONE; }
int CMediaEngine::SetRecordFormat(MMSource nSource, TVRecordFormat nFormat) { return 0; }
void CMediaEngine::SetRecdDispQuality(MMSource nSource, GoodDisplay nQuality) {}
int CMediaEngine::SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight) { return 0; }
void CMediaEngine::SetOverlay(MMSource nSource, int nOverlay) {}
int CMediaEngine::SetHalfRate(MMSource nSource, int nHalfRate) { return 0; }
int CMediaEngine::SnapToFile(HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality) { return 0; }
void CMediaEngine::SetNoiseReduceValue(MMSource nSource, long nLevel) {}
void CMediaEngine::SetShowQuality(MMSource nSource, int nQuality) {}
void CMediaEngine::SetVidoViewSize(MMSource nSource, int nIndex) {}
void CMediaEngine::DeleteOverlay() {}
// As an HRESULT, 1 is S_FALSE: SUCCEEDED accepts it, while a comparison with S_OK does not.
long CMediaEngine::StopRecord(MMSource nSource) { return 1; }
// The source plays no part, so the engine holds one value and the last call wins whichever source
// it named.
void CMediaEngine::SetRecordState(MMSource nSource, int nState) {
    m_nRecordState = nState;
}
int CMediaEngine::GetRecordState(MMSource nSource) { return 0; }
int CMediaEngine::IsHaveCard(MMSource nSource) { return 0; }
long CMediaEngine::ShowVideoWnd(int bShow) { return 1; }
// Replaces the earlier handle without touching that window. NULL is stored like any other value
// and clears the setting.
void CMediaEngine::SendMsgWnd(HWND hWnd) {
    m_hMsgWnd = hWnd;
}
void CMediaEngine::Initialize() {}
long CMediaEngine::FreeGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) { return 1; }
// Returns 1 and leaves the three outputs unset. A loop that drains events must therefore go on
// only while the result is 0; one that tests SUCCEEDED would never end with this default.
long CMediaEngine::GetGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) { return 1; }
// An engine without a graph reports itself stopped, so callers need no separate case for it.
_FilterState CMediaEngine::GetGraphState(MMSource nSource) { return State_Stopped; }
void CMediaEngine::SetSnapEnable(int bEnable) {}
EMFileMediaType CMediaEngine::GetMediaFileFormat(_AMMediaType* pMediaType) { return EMFMT_UNKNOWN; }
// This call and the three below return 0, which reads as S_OK, even though nothing moves or is
// filled in. Success here does not prove that the engine supports the operation.
long CMediaEngine::SpeedMoveByRate(MMSource nSource, int nDirection, double dRate) { return 0; }
long CMediaEngine::SingleFrameToStep(int nDirection, int nFrames) { return 0; }
long CMediaEngine::GetVideoSourceSize(tagSIZE& size) { return 0; }
long CMediaEngine::SetCurrentPosition(__int64 llPosition) { return 0; }
// Position and duration are both 0 by default, so code that works out a progress ratio must check
// the duration before dividing.
__int64 CMediaEngine::GetCurrentPosition() { return 0; }
__int64 CMediaEngine::GetStreamDuration() { return 0; }
long CMediaEngine::DestoryGraph() { return E_FAIL; }
// Failing is the default here, so an engine that forgets to override this is noticed at once
// instead of appearing to have a graph.
long CMediaEngine::CreateGraph() { return E_FAIL; }
long CMediaEngine::ResetWindowPosition(MMSource nSource, tagRECT rcVideo) { return E_FAIL; }
long CMediaEngine::SetNotifyWindow(MMSource nSource, HWND hWnd) { return E_FAIL; }
// Keeps both handles for derived classes and reports success without checking them. No window is
// moved, shown or attached to a graph here; an override that does such work must also store the
// handles if other code relies on the fields.
long CMediaEngine::SetDisplayWindow(MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd) {
    m_hVideoWnd = hVideoWnd;
    m_hOwnerWnd = hOwnerWnd;
    return 0;
}
// Fails without looking at the path, so an engine that does not play files rejects every file in
// the same way.
long CMediaEngine::LoadMediaFile(const char* pszPath) { return E_FAIL; }
void CMediaEngine::Uninitialize() {}
void CMediaEngine::SetCMTMode(EMControlManagerType nMode) {}
EMControlManagerType CMediaEngine::GetCMTMode() { return m_nCMTMode; }
