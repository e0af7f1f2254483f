// The engine's exported API. Every Export_Zol_* function is exported by name
// (plain C names) from the program that links the engine (kav_engine_whole).
// A handle function returns its fixed default for a null handle and otherwise
// makes exactly one call of the same-named CMediaEngine operation. A handle
// that is not a live engine of Export_Zol_CreateMediaPlayer (destroyed, or
// never one) answers as a null handle; so does a capture engine's handle
// given to a playback export (GetStreamDuration, GetCurrentPosition,
// SetCurrentPosition, GetVideoSourceSize, SingleFrameToStep, SpeedMoveByRate,
// GetMediaFileFormat).
//
// The handle-free tuner probe is exported as Export_Zol_bHaveTuneProbe; the
// program's own code may call it under its overloaded name
// Export_Zol_bHaveTune().
#pragma once

#include "Afx.h"
#include "EngineTypes.h"

// Flat C-style entry points through which the program drives a media engine behind an opaque
// handle. Reference parameters and one returned MFC array mean that only C++ callers can include
// it, even though the names are plain C names. For file playback the calls build on each other:
// create the player, create its graph, load the file, attach the windows, then run, seek or step,
// and destroy the graph before creating another. Events follow a cycle of their own, in which each
// one fetched is handed back for freeing. Results declared long are mostly HRESULTs, where a
// positive value is not a failure.
#define KAV_ENGINE_API extern "C" __declspec(dllexport)

// Creation and destruction. Kind 1 creates the capture engine, 2 the file
// player; any other kind, or an engine that cannot be created, gives NULL.
KAV_ENGINE_API void* Export_Zol_CreateMediaPlayer(EMPlayMediaSource nKind);
// A file player that still has a graph tears it down in its own destructor, after stopping its
// speed mover, so a separate Export_Zol_DestoryGraph beforehand is not required.
KAV_ENGINE_API void Export_Zol_DestoryMediaPlayer(void* hEngine);

// TRUE when one of the video capture devices has a TV tuner.
KAV_ENGINE_API int Export_Zol_bHaveTuneProbe(void);
// C linkage leaves no room for two functions of one name, since the plain name carries no
// parameter types. This overload is therefore an inline C++ function, and the probe behind it has
// an exported name of its own.
inline int Export_Zol_bHaveTune() { return Export_Zol_bHaveTuneProbe(); }

// Handle functions, in the order of the engine's operations.
KAV_ENGINE_API void Export_Zol_SetTFVolumeParam(void* hEngine, MMSource nSource, int nVolume, int nMute);
KAV_ENGINE_API void Export_Zol_SetAudioPlayOutput(void* hEngine, MMSource nSource, const char* pszOutput);
KAV_ENGINE_API void Export_Zol_SetAudioPlayDev(void* hEngine, MMSource nSource, const char* pszDevice);
// The file player answers 1 as soon as its graph's event interface exists, which is before a file
// is loaded. It says nothing about whether anything is playing.
KAV_ENGINE_API int Export_Zol_GetFilePlayGraphState(void* hEngine, MMSource nSource);
KAV_ENGINE_API DVHAL_TYPE Export_Zol_GetCardType(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_Set3DComb(void* hEngine, MMSource nSource, int bEnable);
KAV_ENGINE_API void Export_Zol_SetDVDParam(void* hEngine, MMSource nSource, str23418Param* pParam);
KAV_ENGINE_API KSHALTPYE Export_Zol_GetHALChipType(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_SetMPEG4Param(void* hEngine, MMSource nSource, unsigned int nMode, unsigned int nValue);
KAV_ENGINE_API void Export_Zol_SetMPEG4AudioCode(void* hEngine, MMSource nSource, const char* pszCodec);
KAV_ENGINE_API VideoStandard Export_Zol_GetVideoStandard(void* hEngine, MMSource nSource);
// The record is byte-packed, so caller and engine must share the definition in EngineTypes.h: 4
// bytes of header, 260 of name and eleven 4-byte values make 308.
KAV_ENGINE_API int Export_Zol_SetCustionRecFormatParam(void* hEngine, MMSource nSource, CPlenarBoxRecordParm* pParam);
KAV_ENGINE_API int Export_Zol_bHALCard(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_GetVideoPropValue(void* hEngine, MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange);
KAV_ENGINE_API int Export_Zol_bHaveTune(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_MuteCard(void* hEngine, MMSource nSource, int bMute);
KAV_ENGINE_API int Export_Zol_Is7134Card(void* hEngine, MMSource nSource);
KAV_ENGINE_API long Export_Zol_GetTFBufFileSize(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_SetTFReadPos(void* hEngine, MMSource nSource, __int64& llPos);
KAV_ENGINE_API int Export_Zol_GetTFCurBufLen(void* hEngine, MMSource nSource, __int64& llLen);
KAV_ENGINE_API int Export_Zol_GetTFCurReadPos(void* hEngine, MMSource nSource, __int64& llPos);
KAV_ENGINE_API int Export_Zol_GetTFCurWritePos(void* hEngine, MMSource nSource, __int64& llPos);
KAV_ENGINE_API int Export_Zol_GetTFTotalSize(void* hEngine, MMSource nSource, __int64& llSize);
KAV_ENGINE_API void Export_Zol_SetTFFilePath(void* hEngine, MMSource nSource, const char* pszPath);
KAV_ENGINE_API int Export_Zol_GetTFState(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_SetTFMode(void* hEngine, MMSource nSource, int nMode);
KAV_ENGINE_API int Export_Zol_SetTFSpace(void* hEngine, MMSource nSource, unsigned long nSeconds);
KAV_ENGINE_API int Export_Zol_StopTimeShift(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_PauseTimeShift(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_StartTimeShift(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_TriggerRemotCtrl(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_SetTunerVideoStandard(void* hEngine, MMSource nSource, VideoStandard nStandard);
KAV_ENGINE_API void Export_Zol_SetVolumeMute(void* hEngine, MMSource nSource, int bMute);
KAV_ENGINE_API int Export_Zol_GetVolumeMute(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_GetFreqScope(void* hEngine, MMSource nSource, long& nMin, long& nMax);
KAV_ENGINE_API int Export_Zol_SetFrequence(void* hEngine, MMSource nSource, long nKHz);
KAV_ENGINE_API int Export_Zol_SetCountryCodeByTuner(void* hEngine, MMSource nSource, unsigned long nCountry);
KAV_ENGINE_API void Export_Zol_StopChannelSearch(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_StartChannelSearch(void* hEngine, MMSource nSource, int bTv, int bFullBand);
KAV_ENGINE_API int Export_Zol_SetChannelTable(void* hEngine, MMSource nSource, float* pFrequencies, long nCount);
KAV_ENGINE_API void Export_Zol_HideRecordPrev(void* hEngine, MMSource nSource, int bHide);
// The list is lent by reference and not handed over. The caller frees nothing, and should copy the
// strings it wants to keep beyond the engine's life.
KAV_ENGINE_API const CStringArray& Export_Zol_GetAudioInputArray(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_SetPreviewSize(void* hEngine, MMSource nSource, int nIndex);
KAV_ENGINE_API long Export_Zol_GetDVPlayState(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_SetDefaultViewSize(void* hEngine, MMSource nSource, int nIndex);
KAV_ENGINE_API int Export_Zol_GetDataSignal(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_GetMode(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_DVActiveDeviceLost(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_GetDVPlayRate(void* hEngine, MMSource nSource, unsigned long* pRate);
KAV_ENGINE_API void Export_Zol_GetDVTimeCode(void* hEngine, MMSource nSource, char* pszTimeCode);
// With the file player this needs a loaded file or at least an overlay filter in the graph;
// without a suitable input pin it gives E_FAIL.
KAV_ENGINE_API long Export_Zol_GetColorKey(void* hEngine, MMSource nSource, tagCOLORKEY* pColorKey);
KAV_ENGINE_API void Export_Zol_SetMPeg4Size(void* hEngine, MMSource nSource, int nWidth, int nHeight);
KAV_ENGINE_API int Export_Zol_PreInitialize(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_StartAccessZol(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_StopAccessZol(void* hEngine, MMSource nSource);
KAV_ENGINE_API Device1394_Type Export_Zol_GetDVWorkMode(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_SetTransportMode(void* hEngine, MMSource nSource, long nMode);
KAV_ENGINE_API int Export_Zol_SetVideoPropertyValue(void* hEngine, MMSource nSource, VideoProperty nProperty, long nValue);
KAV_ENGINE_API void Export_Zol_SetAudioDevInput(void* hEngine, MMSource nSource, const char* pszDevice);
KAV_ENGINE_API void Export_Zol_SetAudioInput(void* hEngine, MMSource nSource, const char* pszInput);
KAV_ENGINE_API void Export_Zol_SetRecordFilePath(void* hEngine, MMSource nSource, const char* pszPath);
// The file player ignores nFlag. A graph that is already running gives 0, and a player without a
// graph gives E_FAIL.
KAV_ENGINE_API int Export_Zol_Run(void* hEngine, MMSource nSource, int nFlag);
KAV_ENGINE_API void Export_Zol_SwitchSourVideo(void* hEngine, MMSource nSource, Switch_Mode nMode);
KAV_ENGINE_API void Export_Zol_SetMode(void* hEngine, MMSource nSource, MMModes nMode);
KAV_ENGINE_API int Export_Zol_GetRecordPauseState(void* hEngine, MMSource nSource, int nUnused);
KAV_ENGINE_API int Export_Zol_GetRecordRunState(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_PauseRecord(void* hEngine, MMSource nSource, int bPause);
KAV_ENGINE_API int Export_Zol_StartRecord(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_Pause(void* hEngine, MMSource nSource);
// Unlike Run and Pause, the file player treats a stop without a graph as done and returns 0, so
// cleanup code may call it at any time.
KAV_ENGINE_API int Export_Zol_Stop(void* hEngine, MMSource nSource, int nFlag);
KAV_ENGINE_API TVRecordFormat Export_Zol_GetRecordFormat(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_SetRecordFormat(void* hEngine, MMSource nSource, TVRecordFormat nFormat);
KAV_ENGINE_API void Export_Zol_SetRecdDispQuality(void* hEngine, MMSource nSource, GoodDisplay nQuality);
KAV_ENGINE_API int Export_Zol_SetCardPreviewSize(void* hEngine, MMSource nSource, int nWidth, int nHeight);
KAV_ENGINE_API void Export_Zol_SetOverlay(void* hEngine, MMSource nSource, int nOverlay);
KAV_ENGINE_API int Export_Zol_SetHalfRate(void* hEngine, MMSource nSource, int nHalfRate);
// The device context comes before the source here, whereas the other handle functions that take a
// source have it directly after the handle.
KAV_ENGINE_API int Export_Zol_SnapToFile(void* hEngine, HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality);
KAV_ENGINE_API void Export_Zol_SetNoiseReduceValue(void* hEngine, MMSource nSource, long nLevel);
KAV_ENGINE_API void Export_Zol_SetShowQuality(void* hEngine, MMSource nSource, int nQuality);
KAV_ENGINE_API void Export_Zol_SetVidoViewSize(void* hEngine, MMSource nSource, int nIndex);
KAV_ENGINE_API void Export_Zol_DeleteOverlay(void* hEngine);
KAV_ENGINE_API long Export_Zol_StopRecord(void* hEngine, MMSource nSource);
KAV_ENGINE_API void Export_Zol_SetRecordState(void* hEngine, MMSource nSource, int nState);
KAV_ENGINE_API int Export_Zol_GetRecordState(void* hEngine, MMSource nSource);
KAV_ENGINE_API int Export_Zol_IsHaveCard(void* hEngine, MMSource nSource);
KAV_ENGINE_API long Export_Zol_ShowVideoWnd(void* hEngine, int bShow);
KAV_ENGINE_API void Export_Zol_SendMsgWnd(void* hEngine, HWND hWnd);
// Pass the three values exactly as Export_Zol_GetGraphEvent returned them: the file player uses
// them to look up the event it handed out, and answers S_FALSE when it knows no such event.
KAV_ENGINE_API long Export_Zol_FreeGraphEvent(void* hEngine, MMSource nSource, long* plEventCode, long* plParam1, long* plParam2);
// The file player does not wait for an event. It returns 1 and leaves the outputs untouched when
// the source is not the media file or there is no graph, so a loop that drains the queue should go
// on only while the result is 0.
KAV_ENGINE_API long Export_Zol_GetGraphEvent(void* hEngine, MMSource nSource, long* plEventCode, long* plParam1, long* plParam2);
// The file player may wait up to 500 ms here for a state change to finish, which matters when a
// user-interface thread polls it.
KAV_ENGINE_API _FilterState Export_Zol_GetGraphState(void* hEngine, MMSource nSource);
// For the file player, set this before Export_Zol_LoadMediaFile: the flag is looked at while the
// graph is being built, and a later change does not rebuild it.
KAV_ENGINE_API void Export_Zol_SetSnapEnable(void* hEngine, int bEnable);
KAV_ENGINE_API EMFileMediaType Export_Zol_GetMediaFileFormat(void* hEngine, _AMMediaType* pMediaType);
KAV_ENGINE_API long Export_Zol_SpeedMoveByRate(void* hEngine, MMSource nSource, int nDirection, double dRate);
// A direction of 0 steps back and any other value steps forward. The file player stops at the ends
// of the file.
KAV_ENGINE_API long Export_Zol_SingleFrameToStep(void* hEngine, int nDirection, int nFrames);
KAV_ENGINE_API long Export_Zol_GetVideoSourceSize(void* hEngine, tagSIZE& size);
// The file player counts positions in units of 100 ns, so 90 seconds is 900000000. Values outside
// the file are moved to its nearer end.
KAV_ENGINE_API long Export_Zol_SetCurrentPosition(void* hEngine, __int64 llPosition);
KAV_ENGINE_API __int64 Export_Zol_GetCurrentPosition(void* hEngine);
// The file player returns 0 both for a missing graph and for a length it cannot get, so 0 has to
// be read as unknown.
KAV_ENGINE_API __int64 Export_Zol_GetStreamDuration(void* hEngine);
KAV_ENGINE_API long Export_Zol_DestoryGraph(void* hEngine);
// A file player that already has a graph answers E_FAIL and keeps it; call Export_Zol_DestoryGraph
// first to start afresh.
KAV_ENGINE_API long Export_Zol_CreateGraph(void* hEngine);
KAV_ENGINE_API long Export_Zol_ResetWindowPosition(void* hEngine, MMSource nSource, tagRECT rcVideo);
KAV_ENGINE_API long Export_Zol_SetNotifyWindow(void* hEngine, MMSource nSource, HWND hWnd);
// Call this after Export_Zol_CreateGraph. Before that the file player only notes the handles and
// returns 0, and creating the graph does not apply them. A NULL video window hides the picture.
KAV_ENGINE_API long Export_Zol_SetDisplayWindow(void* hEngine, MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd);
// Test the result with FAILED and not against 0: the file player returns S_OK for a file with
// video and S_FALSE for one that plays without it.
KAV_ENGINE_API long Export_Zol_LoadMediaFile(void* hEngine, const char* pszPath);
KAV_ENGINE_API void Export_Zol_SetCMTMode(void* hEngine, EMControlManagerType nMode);
KAV_ENGINE_API EMControlManagerType Export_Zol_GetCMTMode(void* hEngine);
