/*
 * Exposes media engines to callers as flat functions over an opaque handle. The creating export
 * makes an engine, lists it with its kind and hands out its address; the destroying export takes
 * it off the list and deletes it. Every other export looks the handle up in that list and then
 * forwards its arguments to the engine method, or gives a fixed answer when the handle is not
 * listed. That fixed answer differs between exports, so callers have to know the one they use. The
 * list is shared by all threads and guarded by one lock, which covers the list and not the
 * engines' own calls.
 */
#include "EngineApi.h"

#include <objbase.h>

#include <map>

#include "EngineFactory.h"
#include "MediaEngine.h"

namespace {

// The name list of a null handle: one object for the whole run, so a caller
// may keep the reference.
const CStringArray g_arrNoNames;

// The engines Export_Zol_CreateMediaPlayer made and Export_Zol_DestoryMediaPlayer
// has not destroyed, with their kinds. A handle is used only when it is one
// of them: anything else (a destroyed engine, a pointer to something else)
// gets the answer of a null handle instead of a call through it.
SRWLOCK g_engineLock = SRWLOCK_INIT;

// Keyed by address alone, so a lookup does not touch the object behind the handle. Hold
// g_engineLock around each use: shared to look up, exclusive to add or erase. The map is never
// freed, so it stays usable while other static objects are destroyed at exit.
std::map<const void*, EMPlayMediaSource>& LiveEngines() {
    static auto* s_pEngines = new std::map<const void*, EMPlayMediaSource>();  // lives until the process ends
    return *s_pEngines;
}

// Turns a raw handle into an engine, or NULL. Until the handle is found it is only compared as an
// address, not read through. With bPlayerOnly set the engine must also have been created as
// EMPMS_MEDIAFILE: a live capture engine is found with FALSE and gives NULL with TRUE. The cast
// from void* holds because the creating export hands out exactly a CMediaEngine pointer.
CMediaEngine* FindEngine(void* hEngine, BOOL bPlayerOnly) {
    if (hEngine == NULL) return NULL;
    AcquireSRWLockShared(&g_engineLock);
    auto it = LiveEngines().find(hEngine);
    // The iterator may be used only under the lock, since another thread's erase could end it; the
    // answer is therefore taken out into bKnown before the release.
    BOOL bKnown = it != LiveEngines().end() && (!bPlayerOnly || it->second == EMPMS_MEDIAFILE);
    ReleaseSRWLockShared(&g_engineLock);
    return bKnown ? static_cast<CMediaEngine*>(hEngine) : NULL;
}

// Lookup for the exports open to engines of any kind; the kind kept in the map is ignored.
CMediaEngine* EngineOf(void* hEngine) { return FindEngine(hEngine, FALSE); }

// The playback exports act on a file player only: a capture engine would
// answer them with success and nothing done (S_OK for a seek, an untouched
// size).
CMediaEngine* PlayerOf(void* hEngine) { return FindEngine(hEngine, TRUE); }

// Whether a reference parameter was passed as NULL (a C caller passes a
// pointer). The compiler takes any reference's address as set, so the
// address is read through an empty asm that hides where it came from.
template <class T>
bool IsNullReference(T& ref) {
    T* p = &ref;
    // The "+r" operand tells the compiler that p may change here, so it cannot settle the
    // comparison below in advance as false. The asm text is empty and does nothing at run time.
    // Without this line an optimised build may drop the test, and a null reference would go on to
    // the engine. The syntax needs a compiler that takes GNU inline assembly.
    __asm__ volatile("" : "+r"(p));
    return p == NULL;
}

}  // namespace

// Makes an engine, lists it and then initialises it. NULL means the factory made none; nothing is
// listed then and nothing has to be destroyed. How Initialize went is not reported, so a handle
// other than NULL says only that the engine object exists.
KAV_ENGINE_API void* Export_Zol_CreateMediaPlayer(EMPlayMediaSource nKind) {
    // COM stays initialised on this thread for the engines' lifetime.
    CoInitialize(NULL);
    CMediaEngine* pEngine = CEngineFactory::Create(nKind);
    if (pEngine == NULL) return NULL;
    AcquireSRWLockExclusive(&g_engineLock);
    // The kind is kept because PlayerOf needs it later. The key has to be the same CMediaEngine
    // pointer that is returned below, or later lookups would not find the handle.
    LiveEngines()[pEngine] = nKind;
    ReleaseSRWLockExclusive(&g_engineLock);
    // Runs with the lock released: setting up one engine does not hold up lookups for others, and
    // an export called from inside it can take the lock, which an SRW lock does not allow
    // recursively.
    pEngine->Initialize();
    return pEngine;
}

// Undoes the creating export in reverse: off the list first, then shut down, then deleted. A
// second call with the same handle finds nothing to erase and returns.
KAV_ENGINE_API void Export_Zol_DestoryMediaPlayer(void* hEngine) {
    if (hEngine == NULL) return;
    AcquireSRWLockExclusive(&g_engineLock);
    // erase gives the number of entries removed, 1 or 0. As it runs under the exclusive lock, only
    // one of two threads destroying the same handle sees 1 and goes on to delete. From here on
    // FindEngine answers NULL for this handle, so new calls no longer reach the engine.
    BOOL bKnown = LiveEngines().erase(hEngine) == 1;
    ReleaseSRWLockExclusive(&g_engineLock);
    if (!bKnown) return;  // destroyed already, or never an engine
    CMediaEngine* pEngine = static_cast<CMediaEngine*>(hEngine);
    // Comes before the delete, while the object is still whole, and outside the lock for the same
    // reason as Initialize. The delete goes through a CMediaEngine pointer, so engine kinds that
    // derive from it rely on a virtual destructor there.
    pEngine->Uninitialize();
    delete pEngine;
}

// An export without a result drops the call silently when the handle is unknown. The source and
// the values go on unchecked, so their ranges are for the engine to judge.
KAV_ENGINE_API void Export_Zol_SetTFVolumeParam(void* hEngine, MMSource nSource, int nVolume, int nMute) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetTFVolumeParam(nSource, nVolume, nMute);
}

KAV_ENGINE_API void Export_Zol_SetAudioPlayOutput(void* hEngine, MMSource nSource, const char* pszOutput) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetAudioPlayOutput(nSource, pszOutput);
}

KAV_ENGINE_API void Export_Zol_SetAudioPlayDev(void* hEngine, MMSource nSource, const char* pszDevice) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetAudioPlayDev(nSource, pszDevice);
}

// An unknown handle gives 0, which an engine may also answer itself; the caller cannot tell the
// two apart. The same goes for the other int exports that fall back to 0.
KAV_ENGINE_API int Export_Zol_GetFilePlayGraphState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetFilePlayGraphState(nSource);
}

// The fallback is DVHAL_MAKER, not a NONE value as in the chip type query, so test for that
// member.
KAV_ENGINE_API DVHAL_TYPE Export_Zol_GetCardType(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return DVHAL_MAKER;
    return pEngine->GetCardType(nSource);
}

KAV_ENGINE_API void Export_Zol_Set3DComb(void* hEngine, MMSource nSource, int bEnable) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->Set3DComb(nSource, bEnable);
}

// Only the handle is checked on this side: pParam is passed on as it came, NULL included.
KAV_ENGINE_API void Export_Zol_SetDVDParam(void* hEngine, MMSource nSource, str23418Param* pParam) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetDVDParam(nSource, pParam);
}

KAV_ENGINE_API KSHALTPYE Export_Zol_GetHALChipType(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return KSHAL_NONE;
    return pEngine->GetHALChipType(nSource);
}

KAV_ENGINE_API void Export_Zol_SetMPEG4Param(void* hEngine, MMSource nSource, unsigned int nMode, unsigned int nValue) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetMPEG4Param(nSource, nMode, nValue);
}

KAV_ENGINE_API void Export_Zol_SetMPEG4AudioCode(void* hEngine, MMSource nSource, const char* pszCodec) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetMPEG4AudioCode(nSource, pszCodec);
}

// An unknown handle gives VS_NONE, so callers have to cope with that member even when they know a
// card is present.
KAV_ENGINE_API VideoStandard Export_Zol_GetVideoStandard(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return VS_NONE;
    return pEngine->GetVideoStandard(nSource);
}

KAV_ENGINE_API int Export_Zol_SetCustionRecFormatParam(void* hEngine, MMSource nSource, CPlenarBoxRecordParm* pParam) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetCustionRecFormatParam(nSource, pParam);
}

KAV_ENGINE_API int Export_Zol_bHALCard(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->bHALCard(nSource);
}

// With an unknown handle pRange keeps its old contents and the 0 is the only sign of it. Test the
// result before reading the range.
KAV_ENGINE_API int Export_Zol_GetVideoPropValue(void* hEngine, MMSource nSource, VideoProperty nProperty,
                                                VIDEOPROPERTYRANGE* pRange) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetVideoPropValue(nSource, nProperty, pRange);
}

KAV_ENGINE_API int Export_Zol_bHaveTune(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->bHaveTune(nSource);
}

KAV_ENGINE_API int Export_Zol_MuteCard(void* hEngine, MMSource nSource, int bMute) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->MuteCard(nSource, bMute);
}

KAV_ENGINE_API int Export_Zol_Is7134Card(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->Is7134Card(nSource);
}

// The -1 keeps an unknown handle apart from a size of zero; the other time-shift queries fall back
// to 0.
KAV_ENGINE_API long Export_Zol_GetTFBufFileSize(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return -1;
    return pEngine->GetTFBufFileSize(nSource);
}

// The position is an input but comes by reference, so a C caller passes a pointer and may pass
// NULL. Hence the second check beside the handle.
KAV_ENGINE_API int Export_Zol_SetTFReadPos(void* hEngine, MMSource nSource, __int64& llPos) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    // A missing position is refused as the time-shift queries refuse a
    // missing out value: 0.
    if (pEngine == NULL || IsNullReference(llPos)) return 0;
    return pEngine->SetTFReadPos(nSource, llPos);
}

// An unknown handle leaves llLen as the caller set it, so test the result before using the length.
// The read position, write position and total size queries below follow the same rule.
KAV_ENGINE_API int Export_Zol_GetTFCurBufLen(void* hEngine, MMSource nSource, __int64& llLen) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetTFCurBufLen(nSource, llLen);
}

KAV_ENGINE_API int Export_Zol_GetTFCurReadPos(void* hEngine, MMSource nSource, __int64& llPos) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetTFCurReadPos(nSource, llPos);
}

KAV_ENGINE_API int Export_Zol_GetTFCurWritePos(void* hEngine, MMSource nSource, __int64& llPos) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetTFCurWritePos(nSource, llPos);
}

KAV_ENGINE_API int Export_Zol_GetTFTotalSize(void* hEngine, MMSource nSource, __int64& llSize) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetTFTotalSize(nSource, llSize);
}

KAV_ENGINE_API void Export_Zol_SetTFFilePath(void* hEngine, MMSource nSource, const char* pszPath) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetTFFilePath(nSource, pszPath);
}

KAV_ENGINE_API int Export_Zol_GetTFState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetTFState(nSource);
}

// The mode is a plain int here, unlike the MMModes of Export_Zol_SetMode, and its range is not
// checked on this side.
KAV_ENGINE_API int Export_Zol_SetTFMode(void* hEngine, MMSource nSource, int nMode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetTFMode(nSource, nMode);
}

// The parameter is unsigned, so a negative number from a caller arrives as a huge one: -1 becomes
// 4294967295, as unsigned long has 32 bits on Windows.
KAV_ENGINE_API int Export_Zol_SetTFSpace(void* hEngine, MMSource nSource, unsigned long nSeconds) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetTFSpace(nSource, nSeconds);
}

// The handle stays listed after this call, so the same engine can still be given to
// Export_Zol_StartTimeShift.
KAV_ENGINE_API int Export_Zol_StopTimeShift(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StopTimeShift(nSource);
}

KAV_ENGINE_API int Export_Zol_PauseTimeShift(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->PauseTimeShift(nSource);
}

KAV_ENGINE_API int Export_Zol_StartTimeShift(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StartTimeShift(nSource);
}

KAV_ENGINE_API void Export_Zol_TriggerRemotCtrl(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->TriggerRemotCtrl(nSource);
}

KAV_ENGINE_API void Export_Zol_SetTunerVideoStandard(void* hEngine, MMSource nSource, VideoStandard nStandard) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetTunerVideoStandard(nSource, nStandard);
}

KAV_ENGINE_API void Export_Zol_SetVolumeMute(void* hEngine, MMSource nSource, int bMute) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetVolumeMute(nSource, bMute);
}

// The 0 for an unknown handle reads like an engine's own 0, so a mute button driven by this export
// shows that state once the engine is destroyed.
KAV_ENGINE_API int Export_Zol_GetVolumeMute(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetVolumeMute(nSource);
}

// Both out values are tested before the engine gets either, so with one missing the other is not
// written. There is no result to tell, so a caller should preset nMin and nMax to recognise a
// range that was not filled.
KAV_ENGINE_API void Export_Zol_GetFreqScope(void* hEngine, MMSource nSource, long& nMin, long& nMax) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL && !IsNullReference(nMin) && !IsNullReference(nMax)) pEngine->GetFreqScope(nSource, nMin, nMax);
}

KAV_ENGINE_API int Export_Zol_SetFrequence(void* hEngine, MMSource nSource, long nKHz) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetFrequence(nSource, nKHz);
}

KAV_ENGINE_API int Export_Zol_SetCountryCodeByTuner(void* hEngine, MMSource nSource, unsigned long nCountry) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetCountryCodeByTuner(nSource, nCountry);
}

// Unlike the start, the stop has no result: on an unknown handle it simply returns.
KAV_ENGINE_API void Export_Zol_StopChannelSearch(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->StopChannelSearch(nSource);
}

KAV_ENGINE_API int Export_Zol_StartChannelSearch(void* hEngine, MMSource nSource, int bTv, int bFullBand) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StartChannelSearch(nSource, bTv, bFullBand);
}

// The array and its count belong together and neither is checked here: nCount must not exceed the
// number of floats behind pFrequencies.
KAV_ENGINE_API int Export_Zol_SetChannelTable(void* hEngine, MMSource nSource, float* pFrequencies, long nCount) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetChannelTable(nSource, pFrequencies, nCount);
}

KAV_ENGINE_API void Export_Zol_HideRecordPrev(void* hEngine, MMSource nSource, int bHide) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->HideRecordPrev(nSource, bHide);
}

// Gives a reference, not a copy. For an unknown handle it is the shared empty list, valid for the
// whole run. For a live engine it is what the engine's method returns, so that method has to
// return a reference to an object that outlives the call; a result by value would leave the caller
// with a dead temporary.
KAV_ENGINE_API const CStringArray& Export_Zol_GetAudioInputArray(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return g_arrNoNames;
    return pEngine->GetAudioInputArray(nSource);
}

KAV_ENGINE_API void Export_Zol_SetPreviewSize(void* hEngine, MMSource nSource, int nIndex) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetPreviewSize(nSource, nIndex);
}

// The DV graph also answers -1 when it has no camera, so one test covers both cases.
KAV_ENGINE_API long Export_Zol_GetDVPlayState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return -1;
    return pEngine->GetDVPlayState(nSource);
}

KAV_ENGINE_API void Export_Zol_SetDefaultViewSize(void* hEngine, MMSource nSource, int nIndex) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetDefaultViewSize(nSource, nIndex);
}

// The -1 marks an unknown handle and leaves 0 free as an answer of the engine; Export_Zol_GetMode
// does the same.
KAV_ENGINE_API int Export_Zol_GetDataSignal(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return -1;
    return pEngine->GetDataSignal(nSource);
}

KAV_ENGINE_API int Export_Zol_GetMode(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return -1;
    return pEngine->GetMode(nSource);
}

// The DV graph also answers 0 when it has no camera, so 0 alone does not show that an engine was
// asked.
KAV_ENGINE_API int Export_Zol_DVActiveDeviceLost(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->DVActiveDeviceLost(nSource);
}

// A 0 comes with *pRate untouched. The DV graph keeps to this too: no camera, a null pointer or a
// camera that gives no rate all answer 0 without a write.
KAV_ENGINE_API int Export_Zol_GetDVPlayRate(void* hEngine, MMSource nSource, unsigned long* pRate) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetDVPlayRate(nSource, pRate);
}

// The buffer needs room for DV_TIMECODE_TEXT_SIZE bytes, the most the DV graph writes, terminator
// included. An unknown handle writes nothing, so put an empty string in the buffer first.
KAV_ENGINE_API void Export_Zol_GetDVTimeCode(void* hEngine, MMSource nSource, char* pszTimeCode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->GetDVTimeCode(nSource, pszTimeCode);
}

// E_FAIL is negative, so FAILED catches an unknown handle here, which it does not for the exports
// that fall back to 1.
KAV_ENGINE_API long Export_Zol_GetColorKey(void* hEngine, MMSource nSource, tagCOLORKEY* pColorKey) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->GetColorKey(nSource, pColorKey);
}

KAV_ENGINE_API void Export_Zol_SetMPeg4Size(void* hEngine, MMSource nSource, int nWidth, int nHeight) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetMPeg4Size(nSource, nWidth, nHeight);
}

// Despite the name this comes after Initialize: a caller has no handle until the creating export
// returns, and that export has called Initialize by then.
KAV_ENGINE_API int Export_Zol_PreInitialize(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->PreInitialize(nSource);
}

KAV_ENGINE_API int Export_Zol_StartAccessZol(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StartAccessZol(nSource);
}

KAV_ENGINE_API int Export_Zol_StopAccessZol(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StopAccessZol(nSource);
}

KAV_ENGINE_API Device1394_Type Export_Zol_GetDVWorkMode(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return DEV1394_NONE;
    return pEngine->GetDVWorkMode(nSource);
}

// The DV graph accepts the seven ED_MODE values of its table and answers 0 for any other, while
// recording, or without a camera. An unknown handle gives the same 0.
KAV_ENGINE_API int Export_Zol_SetTransportMode(void* hEngine, MMSource nSource, long nMode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetTransportMode(nSource, nMode);
}

KAV_ENGINE_API int Export_Zol_SetVideoPropertyValue(void* hEngine, MMSource nSource, VideoProperty nProperty,
                                                    long nValue) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetVideoPropertyValue(nSource, nProperty, nValue);
}

KAV_ENGINE_API void Export_Zol_SetAudioDevInput(void* hEngine, MMSource nSource, const char* pszDevice) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetAudioDevInput(nSource, pszDevice);
}

KAV_ENGINE_API void Export_Zol_SetAudioInput(void* hEngine, MMSource nSource, const char* pszInput) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetAudioInput(nSource, pszInput);
}

// There is no result, so the caller does not learn here whether the path can be used.
KAV_ENGINE_API void Export_Zol_SetRecordFilePath(void* hEngine, MMSource nSource, const char* pszPath) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetRecordFilePath(nSource, pszPath);
}

// Open to file players and capture engines alike. nFlag goes on without being interpreted, as in
// Export_Zol_Stop.
KAV_ENGINE_API int Export_Zol_Run(void* hEngine, MMSource nSource, int nFlag) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->Run(nSource, nFlag);
}

KAV_ENGINE_API void Export_Zol_SwitchSourVideo(void* hEngine, MMSource nSource, Switch_Mode nMode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SwitchSourVideo(nSource, nMode);
}

KAV_ENGINE_API void Export_Zol_SetMode(void* hEngine, MMSource nSource, MMModes nMode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetMode(nSource, nMode);
}

// nUnused is forwarded all the same. It is part of the exported signature, so dropping it would
// change what existing callers have to pass.
KAV_ENGINE_API int Export_Zol_GetRecordPauseState(void* hEngine, MMSource nSource, int nUnused) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetRecordPauseState(nSource, nUnused);
}

KAV_ENGINE_API int Export_Zol_GetRecordRunState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetRecordRunState(nSource);
}

KAV_ENGINE_API int Export_Zol_PauseRecord(void* hEngine, MMSource nSource, int bPause) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->PauseRecord(nSource, bPause);
}

KAV_ENGINE_API int Export_Zol_StartRecord(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->StartRecord(nSource);
}

KAV_ENGINE_API int Export_Zol_Pause(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->Pause(nSource);
}

KAV_ENGINE_API int Export_Zol_Stop(void* hEngine, MMSource nSource, int nFlag) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->Stop(nSource, nFlag);
}

KAV_ENGINE_API TVRecordFormat Export_Zol_GetRecordFormat(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return TVRF_NONE;
    return pEngine->GetRecordFormat(nSource);
}

KAV_ENGINE_API int Export_Zol_SetRecordFormat(void* hEngine, MMSource nSource, TVRecordFormat nFormat) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetRecordFormat(nSource, nFormat);
}

KAV_ENGINE_API void Export_Zol_SetRecdDispQuality(void* hEngine, MMSource nSource, GoodDisplay nQuality) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetRecdDispQuality(nSource, nQuality);
}

KAV_ENGINE_API int Export_Zol_SetCardPreviewSize(void* hEngine, MMSource nSource, int nWidth, int nHeight) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetCardPreviewSize(nSource, nWidth, nHeight);
}

KAV_ENGINE_API void Export_Zol_SetOverlay(void* hEngine, MMSource nSource, int nOverlay) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetOverlay(nSource, nOverlay);
}

KAV_ENGINE_API int Export_Zol_SetHalfRate(void* hEngine, MMSource nSource, int nHalfRate) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SetHalfRate(nSource, nHalfRate);
}

// The argument order departs from the other exports: hDC stands before nSource, both here and in
// the engine's method.
KAV_ENGINE_API int Export_Zol_SnapToFile(void* hEngine, HDC hDC, MMSource nSource, const char* pszPath, int bBitmap,
                                         int nQuality) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->SnapToFile(hDC, nSource, pszPath, bBitmap, nQuality);
}

KAV_ENGINE_API void Export_Zol_SetNoiseReduceValue(void* hEngine, MMSource nSource, long nLevel) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetNoiseReduceValue(nSource, nLevel);
}

KAV_ENGINE_API void Export_Zol_SetShowQuality(void* hEngine, MMSource nSource, int nQuality) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetShowQuality(nSource, nQuality);
}

KAV_ENGINE_API void Export_Zol_SetVidoViewSize(void* hEngine, MMSource nSource, int nIndex) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetVidoViewSize(nSource, nIndex);
}

// Takes no source, so the call is made for the engine as a whole. The handle stays listed and
// usable.
KAV_ENGINE_API void Export_Zol_DeleteOverlay(void* hEngine) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->DeleteOverlay();
}

// An unknown handle gives 1, not 0. Do not count on the file being there after a stop: a recording
// that holds no data is meant to be removed, as EmptyRecording.h describes.
KAV_ENGINE_API long Export_Zol_StopRecord(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 1;
    return pEngine->StopRecord(nSource);
}

KAV_ENGINE_API void Export_Zol_SetRecordState(void* hEngine, MMSource nSource, int nState) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetRecordState(nSource, nState);
}

KAV_ENGINE_API int Export_Zol_GetRecordState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetRecordState(nSource);
}

KAV_ENGINE_API int Export_Zol_IsHaveCard(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->IsHaveCard(nSource);
}

// Read as an HRESULT, the 1 for an unknown handle is S_FALSE, which SUCCEEDED accepts; compare
// with S_OK instead.
KAV_ENGINE_API long Export_Zol_ShowVideoWnd(void* hEngine, int bShow) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 1;
    return pEngine->ShowVideoWnd(bShow);
}

KAV_ENGINE_API void Export_Zol_SendMsgWnd(void* hEngine, HWND hWnd) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SendMsgWnd(hWnd);
}

KAV_ENGINE_API long Export_Zol_FreeGraphEvent(void* hEngine, MMSource nSource, long* plEventCode, long* plParam1,
                                              long* plParam2) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 1;
    return pEngine->FreeGraphEvent(nSource, plEventCode, plParam1, plParam2);
}

// An unknown handle gives 1 and leaves the three out values untouched. SUCCEEDED is true for 1, so
// a loop that drains events has to run while the result is S_OK, or it would not end on a
// destroyed engine.
KAV_ENGINE_API long Export_Zol_GetGraphEvent(void* hEngine, MMSource nSource, long* plEventCode, long* plParam1,
                                             long* plParam2) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return 1;
    return pEngine->GetGraphEvent(nSource, plEventCode, plParam1, plParam2);
}

// A destroyed engine looks like a stopped graph, so a caller waiting for the graph to stop gets
// its answer instead of waiting on.
KAV_ENGINE_API _FilterState Export_Zol_GetGraphState(void* hEngine, MMSource nSource) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return State_Stopped;
    return pEngine->GetGraphState(nSource);
}

KAV_ENGINE_API void Export_Zol_SetSnapEnable(void* hEngine, int bEnable) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetSnapEnable(bEnable);
}

// From here to the stream duration the lookup is PlayerOf: a live capture engine gets the same
// answer as a null handle, and pMediaType is not touched.
KAV_ENGINE_API EMFileMediaType Export_Zol_GetMediaFileFormat(void* hEngine, _AMMediaType* pMediaType) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return EMFMT_UNKNOWN;
    return pEngine->GetMediaFileFormat(pMediaType);
}

// E_POINTER stands for a null handle, a destroyed engine and a live capture engine alike, so it
// does not prove that the handle itself was bad.
KAV_ENGINE_API long Export_Zol_SpeedMoveByRate(void* hEngine, MMSource nSource, int nDirection, double dRate) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return E_POINTER;
    return pEngine->SpeedMoveByRate(nSource, nDirection, dRate);
}

KAV_ENGINE_API long Export_Zol_SingleFrameToStep(void* hEngine, int nDirection, int nFrames) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return E_POINTER;
    return pEngine->SingleFrameToStep(nDirection, nFrames);
}

// A handle that is no player and a null size both give E_POINTER, and the engine is not called in
// either case.
KAV_ENGINE_API long Export_Zol_GetVideoSourceSize(void* hEngine, tagSIZE& size) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL || IsNullReference(size)) return E_POINTER;
    return pEngine->GetVideoSourceSize(size);
}

KAV_ENGINE_API long Export_Zol_SetCurrentPosition(void* hEngine, __int64 llPosition) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return E_POINTER;
    return pEngine->SetCurrentPosition(llPosition);
}

// The 0 for a handle that is no player equals the position at the start of a file.
KAV_ENGINE_API __int64 Export_Zol_GetCurrentPosition(void* hEngine) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetCurrentPosition();
}

// A handle that is no player gives 0, so a caller working out progress as position divided by
// duration has to test for it first.
KAV_ENGINE_API __int64 Export_Zol_GetStreamDuration(void* hEngine) {
    CMediaEngine* pEngine = PlayerOf(hEngine);
    if (pEngine == NULL) return 0;
    return pEngine->GetStreamDuration();
}

// The handle is not taken off the list: the engine object lives on and still has to go through
// Export_Zol_DestoryMediaPlayer.
KAV_ENGINE_API long Export_Zol_DestoryGraph(void* hEngine) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->DestoryGraph();
}

// The graph and window exports take engines of any kind and answer E_FAIL for an unknown handle,
// where the playback exports answer E_POINTER.
KAV_ENGINE_API long Export_Zol_CreateGraph(void* hEngine) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->CreateGraph();
}

// The rectangle comes by value, so there is no null case to test, unlike the size in
// Export_Zol_GetVideoSourceSize.
KAV_ENGINE_API long Export_Zol_ResetWindowPosition(void* hEngine, MMSource nSource, tagRECT rcVideo) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->ResetWindowPosition(nSource, rcVideo);
}

KAV_ENGINE_API long Export_Zol_SetNotifyWindow(void* hEngine, MMSource nSource, HWND hWnd) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->SetNotifyWindow(nSource, hWnd);
}

KAV_ENGINE_API long Export_Zol_SetDisplayWindow(void* hEngine, MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->SetDisplayWindow(nSource, hVideoWnd, hOwnerWnd);
}

// Looked up with EngineOf, not PlayerOf, so a capture engine gets the call too and decides itself
// what to do with a path.
KAV_ENGINE_API long Export_Zol_LoadMediaFile(void* hEngine, const char* pszPath) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return E_FAIL;
    return pEngine->LoadMediaFile(pszPath);
}

KAV_ENGINE_API void Export_Zol_SetCMTMode(void* hEngine, EMControlManagerType nMode) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine != NULL) pEngine->SetCMTMode(nMode);
}

// EMCMT_NONE answers for an unknown handle; a mode set through such a handle was dropped, so it
// does not show up here.
KAV_ENGINE_API EMControlManagerType Export_Zol_GetCMTMode(void* hEngine) {
    CMediaEngine* pEngine = EngineOf(hEngine);
    if (pEngine == NULL) return EMCMT_NONE;
    return pEngine->GetCMTMode();
}
