// CMediaEngine: the engine behind every engine handle of the exported API.
// One virtual operation per handle export plus the engine's life cycle
// (Initialize right after construction, Uninitialize right before the
// destructor). Every operation has a harmless default, so a concrete engine
// (the capture engine, the file player) overrides only what it serves.
#pragma once

#include "Afx.h"
#include "EngineTypes.h"

// No method is pure virtual, so a derived class compiles even when it overrides nothing. The price
// is that an override whose signature differs slightly, say long for int, becomes a new function
// while the default goes on answering; marking overrides with the override keyword lets the
// compiler catch that. The order of declarations fixes the table slots, so inserting a method in
// the middle shifts all later ones, and every module that uses the class must then be rebuilt.
class CMediaEngine {
public:
    // Virtual, so deleting through a CMediaEngine pointer runs the derived destructor too. By the
    // time the base part runs, virtual calls no longer reach the derived class, which is why
    // Uninitialize has to be called before the delete.
    virtual ~CMediaEngine();

    // Operations in the order of the virtual table. Arguments are those of the
    // same-named export without the handle.
    virtual void SetTFVolumeParam(MMSource nSource, int nVolume, int nMute);
    virtual void SetAudioPlayOutput(MMSource nSource, const char* pszOutput);
    virtual void SetAudioPlayDev(MMSource nSource, const char* pszDevice);
    virtual int GetFilePlayGraphState(MMSource nSource);
    virtual DVHAL_TYPE GetCardType(MMSource nSource);
    virtual void Set3DComb(MMSource nSource, int bEnable);
    virtual void SetDVDParam(MMSource nSource, str23418Param* pParam);
    virtual KSHALTPYE GetHALChipType(MMSource nSource);
    virtual void SetMPEG4Param(MMSource nSource, unsigned int nMode, unsigned int nValue);
    virtual void SetMPEG4AudioCode(MMSource nSource, const char* pszCodec);
    virtual VideoStandard GetVideoStandard(MMSource nSource);
    // The structure is passed by pointer and the default never reads it. An override has to decide
    // for itself what a null pointer means.
    virtual int SetCustionRecFormatParam(MMSource nSource, CPlenarBoxRecordParm* pParam);
    virtual int bHALCard(MMSource nSource);
    virtual int GetVideoPropValue(MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange);
    virtual int bHaveTune(MMSource nSource);
    virtual int MuteCard(MMSource nSource, int bMute);
    virtual int Is7134Card(MMSource nSource);
    virtual long GetTFBufFileSize(MMSource nSource);
    // The position is taken by non-const reference, so callers need a variable of type __int64 and
    // cannot pass a literal or an int.
    virtual int SetTFReadPos(MMSource nSource, __int64& llPos);
    virtual int GetTFCurBufLen(MMSource nSource, __int64& llLen);
    virtual int GetTFCurReadPos(MMSource nSource, __int64& llPos);
    virtual int GetTFCurWritePos(MMSource nSource, __int64& llPos);
    // The size comes back through the reference and the return value is a separate status. An
    // override should write the reference whenever it reports success.
    virtual int GetTFTotalSize(MMSource nSource, __int64& llSize);
    virtual void SetTFFilePath(MMSource nSource, const char* pszPath);
    virtual int GetTFState(MMSource nSource);
    virtual int SetTFMode(MMSource nSource, int nMode);
    virtual int SetTFSpace(MMSource nSource, unsigned long nSeconds);
    virtual int StopTimeShift(MMSource nSource);
    virtual int PauseTimeShift(MMSource nSource);
    virtual int StartTimeShift(MMSource nSource);
    virtual void TriggerRemotCtrl(MMSource nSource);
    virtual void SetTunerVideoStandard(MMSource nSource, VideoStandard nStandard);
    virtual void SetVolumeMute(MMSource nSource, int bMute);
    virtual int GetVolumeMute(MMSource nSource);
    virtual void GetFreqScope(MMSource nSource, long& nMin, long& nMax);
    virtual int SetFrequence(MMSource nSource, long nKHz);
    virtual int SetCountryCodeByTuner(MMSource nSource, unsigned long nCountry);
    virtual void StopChannelSearch(MMSource nSource);
    virtual int StartChannelSearch(MMSource nSource, int bTv, int bFullBand);
    // The table is a bare pointer with a count, so the two must agree: with nCount 5 an override
    // may read pFrequencies[0] to pFrequencies[4].
    virtual int SetChannelTable(MMSource nSource, float* pFrequencies, long nCount);
    virtual void HideRecordPrev(MMSource nSource, int bHide);
    // Because a reference is returned, an override must hand out an array that outlives the call,
    // such as a member, and never a local one.
    virtual const CStringArray& GetAudioInputArray(MMSource nSource);
    virtual void SetPreviewSize(MMSource nSource, int nIndex);
    virtual long GetDVPlayState(MMSource nSource);
    virtual void SetDefaultViewSize(MMSource nSource, int nIndex);
    virtual int GetDataSignal(MMSource nSource);
    virtual int GetMode(MMSource nSource);
    virtual int DVActiveDeviceLost(MMSource nSource);
    virtual int GetDVPlayRate(MMSource nSource, unsigned long* pRate);
    // No buffer length is passed, so an override cannot check the space. Caller and override must
    // agree on a size that includes the terminating zero.
    virtual void GetDVTimeCode(MMSource nSource, char* pszTimeCode);
    virtual long GetColorKey(MMSource nSource, tagCOLORKEY* pColorKey);
    virtual void SetMPeg4Size(MMSource nSource, int nWidth, int nHeight);
    virtual int PreInitialize(MMSource nSource);
    virtual int StartAccessZol(MMSource nSource);
    virtual int StopAccessZol(MMSource nSource);
    virtual Device1394_Type GetDVWorkMode(MMSource nSource);
    virtual int SetTransportMode(MMSource nSource, long nMode);
    virtual int SetVideoPropertyValue(MMSource nSource, VideoProperty nProperty, long nValue);
    virtual void SetAudioDevInput(MMSource nSource, const char* pszDevice);
    virtual void SetAudioInput(MMSource nSource, const char* pszInput);
    virtual void SetRecordFilePath(MMSource nSource, const char* pszPath);
    virtual int Run(MMSource nSource, int nFlag);
    virtual void SwitchSourVideo(MMSource nSource, Switch_Mode nMode);
    virtual void SetMode(MMSource nSource, MMModes nMode);
    virtual int GetRecordPauseState(MMSource nSource, int nUnused);
    virtual int GetRecordRunState(MMSource nSource);
    virtual int PauseRecord(MMSource nSource, int bPause);
    virtual int StartRecord(MMSource nSource);
    virtual int Pause(MMSource nSource);
    virtual int Stop(MMSource nSource, int nFlag);
    virtual TVRecordFormat GetRecordFormat(MMSource nSource);
    virtual int SetRecordFormat(MMSource nSource, TVRecordFormat nFormat);
    virtual void SetRecdDispQuality(MMSource nSource, GoodDisplay nQuality);
    virtual int SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight);
    virtual void SetOverlay(MMSource nSource, int nOverlay);
    virtual int SetHalfRate(MMSource nSource, int nHalfRate);
    // The device context comes first and the source second, unlike the other operations that take
    // a source.
    virtual int SnapToFile(HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality);
    virtual void SetNoiseReduceValue(MMSource nSource, long nLevel);
    virtual void SetShowQuality(MMSource nSource, int nQuality);
    virtual void SetVidoViewSize(MMSource nSource, int nIndex);
    // Takes no source, so an override acts on the engine as a whole.
    virtual void DeleteOverlay();
    virtual long StopRecord(MMSource nSource);
    virtual void SetRecordState(MMSource nSource, int nState);
    virtual int GetRecordState(MMSource nSource);
    virtual int IsHaveCard(MMSource nSource);
    virtual long ShowVideoWnd(int bShow);
    virtual void SendMsgWnd(HWND hWnd);
    // Kept apart from the constructor because a virtual call made while the base is being
    // constructed would run the base version and not the derived one.
    virtual void Initialize();
    virtual long FreeGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2);
    // The codes and parameters are long, which is 32 bits wide on Windows, so a pointer in an
    // event parameter fits only in a 32-bit build.
    virtual long GetGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2);
    virtual _FilterState GetGraphState(MMSource nSource);
    virtual void SetSnapEnable(int bEnable);
    virtual EMFileMediaType GetMediaFileFormat(_AMMediaType* pMediaType);
    virtual long SpeedMoveByRate(MMSource nSource, int nDirection, double dRate);
    virtual long SingleFrameToStep(int nDirection, int nFrames);
    virtual long GetVideoSourceSize(tagSIZE& size);
    // Position and duration are 64-bit, so they must not be passed through a long on the way.
    virtual long SetCurrentPosition(__int64 llPosition);
    virtual __int64 GetCurrentPosition();
    virtual __int64 GetStreamDuration();
    virtual long DestoryGraph();
    virtual long CreateGraph();
    // The rectangle is passed by value, so an override may adjust its copy without changing the
    // caller's.
    virtual long ResetWindowPosition(MMSource nSource, tagRECT rcVideo);
    virtual long SetNotifyWindow(MMSource nSource, HWND hWnd);
    virtual long SetDisplayWindow(MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd);
    virtual long LoadMediaFile(const char* pszPath);
    virtual void Uninitialize();
    virtual void SetCMTMode(EMControlManagerType nMode);
    virtual EMControlManagerType GetCMTMode();

protected:
    // Protected, so only derived classes can be created, although the class has no pure virtual
    // method.
    CMediaEngine();

    EMControlManagerType m_nCMTMode;  // user-interface mode kept for the caller
    // Both display windows belong to the caller. The base only remembers the handles and never
    // destroys the windows, so they can outlive or predate the engine.
    HWND m_hVideoWnd;                 // video window of SetDisplayWindow
    HWND m_hOwnerWnd;                 // owner (message) window of SetDisplayWindow
    // One value for the whole engine, not one for each source. It starts at 0.
    int m_nRecordState;               // value of SetRecordState
    // Protected and not const, so a derived class that fills it changes what the default getter
    // returns.
    CStringArray m_arrNames;          // list of the default GetAudioInputArray; stays empty
    HWND m_hMsgWnd;                   // window of SendMsgWnd

private:
    // Copying is ruled out, since a copy would share window handles and whatever a derived engine
    // holds. Engines are passed by pointer or reference.
    CMediaEngine(const CMediaEngine&) = delete;
    CMediaEngine& operator=(const CMediaEngine&) = delete;
};
