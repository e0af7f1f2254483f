// The main window and the owner of the program's whole state: the settings
// loaded at start-up, the hardware found, the current source, record format,
// channel and every run-time flag are members here; bars, pages and dialogs
// reach them through the main window. Its work is split by concern:
//   MainFrame.cpp              construction, message map, frame messages
//   MainFrameLifeCycle.cpp     creation, devices, no-device exit, exit sequence
//   MainFrameSettings.cpp      the settings file ZolMaster.ini
//   MainFrameSettingsLoad.cpp  settings copied into the frame at start-up
//   MainFrameProfiles.cpp      the encoders' profiles from the settings
//   MainFrameSettingsDialog.cpp the settings dialog's commands and the pages'
//                              share of the start-up
//   MainFrameAudioLines.cpp    the mixer lines for recording and volume
//   MainFrameWindows.cpp       frame modes, full screen, minimise and restore
//   MainFrameSources.cpp       the live source
//   MainFrameChannels.cpp      the TV channels
//   MainFrameTimers.cpp        the frame's timers and the engines' release
//   MainFrameDv.cpp            the DV camcorder and device notices
//   MainFrameDvEvents.cpp      the camcorder's graph notices, work mode,
//                              time code and tape status
//   MainFrameShutdown.cpp      switching the machine off
//   MainFrameSchedule.cpp      timed recordings: the scheduling library, the
//                              schedule list and the items' events
//   MainFrameRecording.cpp     recording, its segments and its OSD clock
//   MainFrameSnapshots.cpp     snapshots and folders made level by level
//   MainFrameStates.cpp        control states by source and mode
//   MainFrameCommands.cpp      pause and play by what runs, the browser's
//                              video list after a recording
//   MainFrameDiskPolicy.cpp    the record disk and the disk-space policy
//   MainFramePlayback.cpp      files and the transport commands
//   MainFrameRemote.cpp        the remote control's keys
//   MainFrameTimeShift.cpp     time shift and its slider
//   MainFrameEditing.cpp       the export job and the edit bar's commands
//   MainFrameMedia.cpp         the media folders, opening a file and seeking
#pragma once

#include <memory>
#include <vector>

#include "BaseMainFrame.h"
#include "CaptureControlBar.h"
#include "ChannelList.h"
#include "ChannelTableService.h"
#include "CutJoinLibrary.h"
#include "EditTimeline.h"
#include "ProgressDialog.h"
#include "SettingsFileText.h"
#include "DiskList.h"
#include "FrameControlSets.h"
#include "SystemLoadMonitor.h"
#include "WorkerThread.h"

class CPlenarBoxView;

class CMainFrame : public CBaseMainFrame, public CExportHost {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- creation and start-up (MainFrameLifeCycle.cpp)
    void InitRuntimeState();
    void InitDevices();
    void CreateGraphsAndDetectCards();
    BOOL ProbeTuner();
    void ExitNoDevice();
    void RegisterEngineNotifyWindow();
    void SaveExitSettings();
    void SaveColourSliders();
    // The controls' calls into the frame: the video window's close button
    // (back to capture), the time-shift slider's double click (its position
    // timer stops).
    static void InstallControlHooks();

    // ---- settings store (MainFrameSettings.cpp)
    CString GetModuleDirectory() const;
    CString GetSettingsFilePath() const;
    void WriteSettingString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
    void WriteSettingInt(LPCSTR pszSection, LPCSTR pszKey, int nValue);
    int ReadSettingInt(LPCSTR pszSection, LPCSTR pszKey);
    int ReadSettingBool(LPCSTR pszSection, LPCSTR pszKey);
    float ReadSettingFloat(LPCSTR pszSection, LPCSTR pszKey);
    CString ReadSettingString(LPCSTR pszSection, LPCSTR pszKey);
    CString DefaultSettingText(LPCSTR pszSection, LPCSTR pszKey) const;
    void BuildDefaultSettings();
    void WriteDefaultSettingsIfMissing();
    BOOL SettingsFileOpens();
    void CheckCardKind();
    void ResetSettingsForCardKind(int nKind);
    // A settings file that is not text is renamed (the name it got, or empty
    // when it stays): the defaults written next never overwrite it.
    CString KeepUnreadableSettingsAside();
    // A load reads the settings file once: while loads run (they nest; a
    // read or write on its own is a load of its own), keys are looked up in
    // the text read at the load's first access, and a write changes the file
    // and that text together (CSettingsLoad).
    void BeginSettingsLoad();
    void EndSettingsLoad();
    const CSettingTextIndex* LoadedSettings();

    // ---- encoder profiles from the settings (MainFrameProfiles.cpp)
    void LoadMpegProfiles();
    void LoadDvdProfiles();
    void SaveDvdProfile(int nKind);

    // ---- settings into the frame at start-up (MainFrameSettingsLoad.cpp)
    BOOL LoadDiskAndChannelFiles();
    void LoadSettings();
    void LoadVideoSettings();
    void LoadSnapAndStreamSettings();
    void LoadRecordSettings();
    void LoadTvSettings();
    void ApplyCompositeDefaults();
    void LoadPageSettings();
    void LoadScheduleDefaults();
    void LoadCityNames();
    void ApplySavedVolume();
    void FillAudioInputLines();
    // The record folder of [Format 0] File, or first letter of the program
    // folder + ":\Video" (created and written back) when it is empty: then
    // TRUE.
    BOOL LoadRecordFolder();

    // ---- the settings dialog and its pages (MainFrameSettingsDialog.cpp)
    void LoadMpeg4Settings();
    // The storage page's own share of the start-up loading.
    void LoadDiskSettings();
    // The channel page's standard (its combo index: 0 NTSC, 1 PAL, 2 AUTO)
    // on the tuner's card and the capture bar, while TV is the source.
    void ApplyTunerStandardIndex(int nIndex);
    void ResetSettingsButtons(BOOL bEnable);
    void ShowSettingsPage(UINT nTitleID);
    void ShowSettingsPageByTitle(LPCSTR pszTitle);
    // 1 NTSC, 0 PAL, 2 AUTO on the capture bar (exactly one of its three
    // buttons checked) and the channel page; the index is the page combo's
    // (0 NTSC, 1 PAL, 2 AUTO).
    void ShowVideoStandard(int nStandard);
    void ShowVideoStandardIndex(int nIndex);
    void ShowFavouriteFilter(BOOL bOn);
    // The MPEG-4 encoder's rate control in the XviD settings library:
    // mode 1 quantizer (1..31), 2 bit rate (kbit/s).
    void SetXvidRateControl(int nMode, int nValue);
    afx_msg void OnShowGeneralPage();
    afx_msg void OnShowRecordFormatPage();
    afx_msg void OnShowStoragePage();
    afx_msg void OnShowChannelPage();

    // ---- frame modes, full screen, windows (MainFrameWindows.cpp)
    void SetMode(int nMode, BOOL bPrepared) override;
    BOOL LoadSkin() override;
    void ReturnToCapture();
    void CloseSettingsDialog();
    void SetFullScreen(BOOL bFull);
    void SetViewMode(EMControlManagerType nMode);
    void EnableFullScreenButtons(EMControlManagerType nMode, BOOL bEnable);
    void SetDvControlsForMode(BOOL bVcr);
    void UpdateVideoMenu();
    // The video window's menu and the full-screen bar's buttons follow the
    // engine's mode and the source (each change of the two calls it).
    void RefreshVideoWindowForMode();
    void ShowTunerControls(BOOL bShow);
    BOOL ShowMessage(UINT nStringID, BOOL bTwoButtons);
    BOOL ShowMessageText(LPCSTR pszText, BOOL bTwoButtons);
    void RestartDvTimecodeTimer();

    // ---- sources, standard, video properties and audio lines (MainFrameSources.cpp)
    void SetVideoProperty(int nProperty, long nValue);
    void ApplyVideoProperties();
    void SetVideoStandardByIndex(int nIndex);
    void SelectNtsc();
    void SelectPal();
    void WriteModeSetting(LPCSTR pszKey, LPCSTR pszValue);
    CString GetRecordDeviceName();
    CString GetRecordPortName();
    CString GetVolumeDeviceName();
    CString GetVolumePortName();
    void SetRecordLineVolume(int nVolume);
    void UnmuteRecordLine();
    void ReadLineVolumeToSlider();
    HWND GetVideoWindowHandle() const { return m_videoWindow.m_hWnd; }
    // The settings pages' engine settings, one engine call each.
    void SetNoiseReduceValue(MMSource nSource, int nLevel);
    void SetHalfRate(MMSource nSource, BOOL bOn);
    void SetOverlay(MMSource nSource, BOOL bOn);
    void SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight);
    void SetMpeg4Size(MMSource nSource, int nWidth, int nHeight);
    void SetAudioInput(MMSource nSource, LPCSTR pszName);
    void SetAudioDevInput(MMSource nSource, LPCSTR pszName);
    void SetAudioPlayDev(MMSource nSource, LPCSTR pszName);
    void SetAudioPlayOutput(MMSource nSource, LPCSTR pszName);
    void SetVideoViewSize(MMSource nSource, int nSize);
    // The general page's record and volume lines on the engine (first layout).
    void ApplyAudioRouting();
    void SelectInitialSource();
    // The common first steps of a source change; FALSE when it stops there.
    BOOL PrepareSourceChange(MMSource nNew, int nButtonID);
    void SwitchCardSource(MMSource nNew, int nButtonID, int nInputSource);
    void SelectSVideoSource();
    void SelectVideoInSource();
    void SelectDvSource();
    void SelectTvSource();
    void SelectLineInPorts();
    void ShowStandardForSource();
    void ResetVideoPropertiesOnCard();
    void ToggleCaptureMute();
    void StepCaptureVolume(BOOL bDown);
    // The capture bar's source buttons: the current source's checked.
    void ShowSourceButtons();
    // The DV source button checked and enabled, or unchecked and disabled.
    void ShowDvSourceButton(BOOL bPresent);

    // ---- TV channels (MainFrameChannels.cpp)
    void ChannelUp();
    void ChannelDown();
    void ChannelSearch();
    void TuneToChannel(int nChannel);
    void TuneFrequency(UINT nKHz);
    // The tuner on the frequency; m_nTunedKHz follows when the tuner takes
    // it. FALSE when it refuses it (outside its bands): it stays where it was.
    BOOL SetTunerFrequency(int nKHz);
    void LoadCountryChannelTable();
    void NameChannelsForCity(const CString& strCity, BOOL bNumberOthers);
    void SetTvSignalType(int nType);
    void MuteForChannelChange();
    void ApplyTunerCountry();
    void RecallPreviousChannel();
    void CreateChannelFileIfMissing();
    // The current channel's frequency (kHz), or 0 when there is none.
    UINT CurrentChannelFrequency();
    BOOL CanTuneChannels();
    void OnUnmuteTimer();
    void ChannelStepCommand(int nDelta);
    void GoToChannelNumber(int nNumber);
    void GoToVisibleChannel(int nNumber);
    void FillChannelLists();
    void SelectChannelListItem(int n);
    void DeleteChannelListBoxItem(int n);
    void DeleteChannelComboItem(int n);
    void SelectChannelComboItem(int n);
    void SelectCurrentChannelInListBox();
    // The channel's position in the favourites list: the favourites at or
    // before it, less one (-1 when there are none).
    int FavouritePosition(int nChannel) const;
    // After a change of the current channel: the browser's list box and the
    // channel page select it, [TVSet] channel keeps it.
    void FollowCurrentChannel();
    void StartChannelScan();
    void FinishChannelScan();
    afx_msg LRESULT OnScanProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScanFinished(WPARAM wParam, LPARAM lParam);

    // ---- remote-control keys (MainFrameRemote.cpp)
    void ProcessRemoteCode(int nCode);
    void ProcessTvRemoteCode(int nCode);
    void ToggleDigitMode();
    void StepFocusedColourSlider(BOOL bDown);
    int RemoteFamilyOffset() const;
    BOOL HandleFamilyKey(int nRaw);

    // ---- timers and the engines' release (MainFrameTimers.cpp)
    void ShowLoad();
    void KillFrameTimers();
    void ReleaseEngines();

    // ---- DV camcorder and device notices (MainFrameDv.cpp)
    BOOL RegisterDvDeviceNotification();
    BOOL UnregisterDvDeviceNotification();
    BOOL IsNtPlatform() const;
    int ConnectDvDevice();
    void StopDvTimeCode();

    // ---- the camcorder's events (MainFrameDvEvents.cpp)
    void StopDvRecordingAndGraph();
    void WatchDvWorkMode();
    void ShowDvTimeCode();
    void ShowClockInsteadOfTapeTime(BOOL bClock);
    static CString FormatTapeTime(DWORD dwTimeCode);
    void ShowTapeTimeOrClock(BOOL bTapeTime);
    void SetFullScreenDvButtons(int nForm, BOOL bEnable);
    void OnDvTimer(UINT nIDEvent);
    afx_msg LRESULT OnDvGraphNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDvTapeStatus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshOsdState(WPARAM wParam, LPARAM lParam);
    // Whether a WM_DEVICECHANGE notice is about a capture device interface.
    static BOOL IsCaptureDeviceNotice(WPARAM wParam, LPARAM lParam);
    void OnCaptureDeviceChange(WPARAM wParam);

    // ---- switching the machine off (MainFrameShutdown.cpp)
    BOOL ConfirmShutdown(BOOL bTwoButtons);
    void ShutdownAfterRecording();
    void PowerOffOnRequest();
    static void EnableShutdownPrivilege();
    // The one call that switches the machine off (ExitWindowsEx by default).
    static BOOL(WINAPI* s_pfnExitWindows)(UINT uFlags, DWORD dwReason);

    // ---- timed recordings (MainFrameSchedule.cpp)
    // The program's folder followed by "\RecordInfo.dat".
    CString GetScheduleFilePath() const;
    void StartScheduler();
    void FillScheduleList();
    afx_msg LRESULT OnScheduleEvent(WPARAM wParam, LPARAM lParam);
    // Tells the user that the library could not read all stored items.
    afx_msg LRESULT OnScheduleStoreDamaged(WPARAM wParam, LPARAM lParam);
    // The item's row and the item itself go; TRUE.
    BOOL RemoveScheduleItem(void* pItem);
    afx_msg void OnTimeChange();
    afx_msg void OnShowScheduleListPage();
    // The record folder from the schedule item page: the frame's, the page's
    // and the settings file's.
    void SetScheduleRecordFolder(const CString& strFolder);
    // The events' work: an item starts (the result the event returns), its
    // length elapsed, a one-time item is over.
    LRESULT StartTimedItem(void* pItem);
    void EndTimedItem(void* pItem);
    void ExpireTimedItem(void* pItem);
    // The record folder's disk has room, or the user moves it to the next
    // disk with room: 1; 5 when the user declines, 6 without such a disk.
    LRESULT ChooseTimedRecordDisk();
    // TRUE when a start is refused because time shift, a search or a
    // recording runs (the item cancelled, a one-time item removed).
    BOOL RefuseBusyTimedStart(void* pItem);
    // The first shown channel of the frequency becomes the current channel:
    // TIMED_CHANNEL_SELECTED; TIMED_CHANNEL_MISSING when no shown channel has
    // it.
    enum { TIMED_CHANNEL_SELECTED, TIMED_CHANNEL_MISSING };
    int SelectTimedChannel(UINT nFrequency);

    // ---- recording (MainFrameRecording.cpp)
    void OnRecordCommand();
    void StopRecordingByCommand();
    void ToggleManualRecording();
    void ToggleRecording();
    BOOL StartRecording();
    BOOL StartRecordingCore();
    BOOL StartRecordingWithStatus();
    BOOL StopAnyRecording();
    void StopManualRecording();
    void StopTimedRecording(void* pItem);
    BOOL StopRecordingCore();
    // The engine's format for a record format: MPEG-1 and MPEG-2 go through
    // the DVD chain on the CX23418 card.
    TVRecordFormat EngineRecordFormat(int nFormat) const;
    // folder\prefix<local time>.avi|.mpg; a path character in the prefix is
    // dropped, and a name already taken gets "_1", "_2", ... before the
    // extension. Empty when the system refuses the name (a path past what
    // its file calls take): no file could be checked as free or watched.
    CString BuildRecordFileName(const CString& strFolder, int nFormat, const CString& strPrefix) const;
    void SelectRecordFormatButton(int nCode);
    void SetRecordFormatFromButton(int nCode);
    void SetRecordFormatByName(const CString& strName);
    void SetTimedRecordFormat(const CString& strName);
    void HighlightRecordFormatButton(int nFormat);
    void TogglePauseRecording();
    void StartRecordTimeOsd();
    void ResumeRecordTimeOsd();
    void OnSegmentTimer();
    void OnRecordClockTimer();
    BOOL RecordFileTakesNoData(BOOL bPaused);
    // Uncheck (or check) the record buttons of both transport bars.
    void CheckRecordButtons(BOOL bChecked);
    void ShowRecordStandard();
    // The schedule item that runs is cancelled (and a one-time item removed).
    void CancelRunningScheduleItem();
    // The media browser shows the record folder again when it shows it now.
    void ReloadVideoFolderIfShown();
    // The storage page's record-folder change that waited for the stop.
    void ApplyPendingRecordFolder();

    // ---- disk-space policy (MainFrameDiskPolicy.cpp)
    int GetRecordDiskIndex();
    // Free megabytes of the disk that holds the record folder, read again
    // now (the disk list refreshed): its listed disk; a drive the list lacks
    // (a network or removable drive, one added since the start) measured
    // itself; otherwise (no drive letter, a drive that is not there) the
    // first disk's. FALSE when there is none to measure.
    BOOL MeasureRecordDiskFreeMB(__int64& nFreeMB);
    // Free megabytes of a drive by its letter, read again now (0 for no
    // letter); a letter no disk has gives the first disk's.
    int GetDriveFreeMB(char cDrive);
    int FindNextDiskWithSpace();
    void SelectDiskForPath(const CString& strPath);
    BOOL MoveRecordFolderToDisk(const CDiskInfo& disk);
    void CheckDiskSpace();

    // ---- snapshots (MainFrameSnapshots.cpp)
    void OnSnapshotCommand();
    void TakeSnapshot();
    CString BuildSnapshotFileName(BOOL bBmp, int nQuality) const;
    // Creates every missing level of a folder (the server and share of a UNC
    // path are never created); TRUE when the folder exists afterwards.
    static BOOL CreateFolderLevels(const CString& strFolder);
    // The path itself when no file has it, else the first of path_1.ext,
    // path_2.ext, ... that no file has.
    static CString UniqueFilePath(const CString& strPath);

    // ---- control states by source and mode (MainFrameStates.cpp)
    void EnableColourControls(BOOL bOn);
    void EnableStandardControls(BOOL bOn);
    void EnableRecordFormatButtons(BOOL bOn);
    void EnableVolumeControls(BOOL bOn);
    void EnableTuningButtons(BOOL bOn);
    void EnableChannelButtons(BOOL bOn);
    void EnableAllTransport(BOOL bOn);
    void SetPlaybackTransport(BOOL bOn);
    void SetLiveTransport(BOOL bOn);
    void SetDvTransportButtons(BOOL bOn);
    void EnableDvTransport(BOOL bOn);
    void EnableSideBarButtons(BOOL bOn, int nKind);
    void EnableSourceButtons(int nSource, BOOL bOn);
    void EnableControlsForRecording(BOOL bOn);
    void EnableControlsForTimeShift(BOOL bOn);
    void EnableCaptureCommands(BOOL bOn);
    void UpdateTransportButtons(BOOL bOn);
    void SetSVideoControls(BOOL bLocked);
    void SetVideoInControls(BOOL bLocked);
    void SetTvControls(BOOL bLocked);
    void SetDvVcrControls(BOOL bLocked);
    void SetDvCameraControls(BOOL bLocked);
    void SetCardSourceControls(int nButtonID, BOOL bLocked);
    void SetDvControls(BOOL bLocked, BOOL bVcrForm);
    void SetPlaybackControls(BOOL bLocked);
    void SetPictureControls(BOOL bLocked);
    void ApplyDvModeControls(BOOL bLocked);
    void ApplySourceControlSet();
    // A set of the control table (FrameControlSets.h) on the bars, the
    // transport bars' buttons by the rule of the set: the camcorder's
    // (SetDvTransportButtons), live (SetLiveTransport), files
    // (SetPlaybackTransport), a picture (EnableAllTransport).
    enum TransportRule { TRANSPORT_DV, TRANSPORT_LIVE, TRANSPORT_PLAYBACK, TRANSPORT_PICTURE };
    void ApplyControlSet(const FrameControlSet& set, TransportRule nRule);
    FrameFacts ControlFacts();
    // A control of a bar (the playback bar, the full-screen bar, the side
    // bars) by its id: enabled, shown or checked.
    static void EnableBarControl(CWnd& bar, int nID, BOOL bOn);
    static void ShowBarControl(CWnd& bar, int nID, BOOL bShow);
    static void CheckBarButton(CWnd& bar, int nID, BOOL bChecked);
    // The same on both transport bars (the playback bar and the full-screen bar).
    void EnableTransportControl(int nID, BOOL bOn);
    void CheckTransportButton(int nID, BOOL bChecked);
    BOOL IsRecording();
    BOOL IsDvVcrMode();

    // ---- the bars' commands (MainFrameCommands.cpp)
    void OnPauseCommand();
    void OnPlayCommand();

    // ---- file playback and the transport (MainFramePlayback.cpp)
    void CheckPlayMenuItem(BOOL bChecked);
    // ---- time shift (MainFrameTimeShift.cpp)
    BOOL CanUseTimeShift();
    void UpdateTimeShiftPosition();
    void ResetTimeShiftSlider(BOOL bShow);
    int TimeShiftSliderPos(__int64 llBytes) const;
    __int64 TimeShiftBytes(int nSliderPos) const;
    void StartTimeShift();
    void PauseTimeShift();
    void StopTimeShift();
    void StopTimeShiftTimer();
    void RestartTimeShiftTimer();
    void StartPlayback();
    void PausePlayback();
    void StopPlaybackCommand();
    void FrameForward();
    void FrameBackward();
    void FastForward();
    void FastBackward();
    void SlowForward();
    void SlowBackward();
    LRESULT OnRemoteKey(WPARAM wParam, LPARAM lParam);
    void DigitEntry(int nDigit);
    void DisableAllTransport();

    // ---- the export job and the edit bar's commands (MainFrameEditing.cpp)
    void BeginExportProgress() override;
    BOOL ResetExportTimeline() override;
    void AddExportSegment(LPCSTR pszSource, const ClipSegment& segment) override;
    void ShowExportRunning() override;
    void SetExportProgress(int nPercent);
    BOOL StartExport(LPCSTR pszOutput) override;
    void ReleaseExportThread();
    // Runs on the export thread once the rendering ended.
    void EndExport(BOOL bResult);
    // The progress dialog hidden and the main window given back, as by its button.
    void CloseExportProgress();
    static BOOL IsExportBusy();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnBurnToDisc();
    void OnBurnSettings();
    // Enables or runs a disc command (4012, 4015, 4016, 4018); FALSE for others.
    BOOL RouteDiscCommand(UINT nID, int nCode, void* pExtra);

    // ---- media folders, opening and seeking (MainFrameMedia.cpp)
    // The record and snapshot folders, and the media browser's folders
    // from [ShowPic] of the settings.
    void LoadMediaFolders();
    // File kinds by extension (any case).
    enum { MEDIA_NONE = 0, MEDIA_PICTURE, MEDIA_VIDEO, MEDIA_AUDIO };
    static int MediaKindOfPath(LPCSTR pszPath);
    // 0 refused or failed; 1 the picture shown or the file playing.
    int OpenMediaFile(LPCSTR pszPath);
    int OpenFileDialog();
    int ShowPicture(LPCSTR pszPath);
    int PlayMediaFile(LPCSTR pszPath);
    void StopForMediaFile(BOOL bRewind);
    void SeekPlayback(__int64 llPosition);

    // ---- the transport by the engine's mode (MainFramePlayback.cpp)
    BOOL IsFilePlayback();
    void StopPlayback();
    void SpeedMove(double dRate, BOOL bBackward);
    // The shared rate times the factor, kept within 1/8 and 8.
    void ChangePlayRate(double dFactor, BOOL bBackward);
    void StepFrame(BOOL bForward);
    void ShowPlaybackPosition(__int64 llPosition);
    void UpdatePlaybackPosition();
    afx_msg LRESULT OnPlayerGraphNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpeedMoveDone(WPARAM wParam, LPARAM lParam);

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- members, in the order of the frame's data model
    CPlenarBoxView* m_pView;
    CString m_strOpenFolder;
    char* m_strDvTimeCode;  // 256 bytes, owned
    CSystemLoadMonitor m_loadMonitor;
    CString m_strTimedName;
    CString m_strProgramFolder;
    HWND m_hNotifyWnd;
    CMap<int, int, long, long> m_videoPropMap;
    CString m_strRecordFile;
    CString m_strSnapFolder;
    CString m_strPlayFile, m_strPictureFile;
    double m_dPlayRate;
    BOOL m_bPlayBackward;  // the last rate change went backward
    __int64 m_nDuration;
    CRect m_videoRect;     // the player's video rectangle
    BOOL m_bHasDvDevice, m_bHasCaptureCard;
    BOOL m_bSnapBmp;
    int m_nSnapQuality;
    BOOL m_bFullScreen;
    MMSource m_nLastSource;
    int m_nNoise;
    BOOL m_bOverlay, m_bNoise;
    int m_nDvPreviewHeight, m_nDvPreviewWidth;
    BOOL m_bShutdownAfterRecording;
    int m_nReservedSpaceMB;
    CDiskSpaceMonitor m_diskMonitor;
    int m_nSegmentMs;
    BOOL m_bSwitchDiskWhenFull, m_bSplitAtMaxLength;
    TVRecordFormat m_nRecordFormat;
    MMSource m_nSource;
    CString m_strValidDisks;
    BOOL m_bIsNtPlatform;
    CString m_strRecordFolder;
    BOOL m_bTimedRecording, m_bOneTimeItem;
    void* m_pScheduleItem;
    int m_nTimedFormat;
    BOOL m_bSettingsShown;
    BOOL m_bViewReady;
    int m_nMpeg4Height, m_nMpeg4Width;
    CString m_strDiskFolder;
    int m_nPreviewSize;
    int m_nCardViewSize, m_nDvViewSize;
    BOOL m_bDVRecordShow, m_bShowQuality, m_bHalfFrame;
    int m_nVolume;
    // The volume slider's position while it shows no volume of the user's
    // (the saved one could not be put on it); -1 once it does.
    int m_nVolumeSliderUnset;
    int m_nRecordDevice, m_nRecordPort, m_nVolumeDevice, m_nVolumePort;
    int m_nInputSource;
    CStringArray m_defaultSettings;
    // The settings loads running and the text they read (LoadedSettings).
    int m_nSettingsLoads;
    std::unique_ptr<CSettingTextIndex> m_pLoadedSettings;  // NULL until the load's first access
    BOOL m_bLoadedSettingsEncoded;                         // the profile functions read and write it
    int m_videoProps[5];
    int m_nDiskCount;
    BOOL m_bRestoreTimeCode;
    // The camcorder's work mode and tape (MainFrameDvEvents.cpp).
    int m_nLastDvWorkMode;
    CString m_strTapeTime;
    int m_nTapeState;
    BOOL m_bTapeTimeShown;
    UINT_PTR m_nClockTimer, m_nTapeTimer;  // timers 24 and 23 while they run, else 0
    struct CityName {
        char szName[128];
        int nKHz;
    };
    CArray<CityName> m_cityNames;
    CString m_strChannelAddressFile, m_strChannelPointFile;
    BOOL m_bKeepNames;
    BOOL m_bScanning;
    CChannelList m_channelList;
    CChannelTableService m_channelTableService;
    CChannelTable m_countryTable;
    int m_nTvSignalType, m_nCountryIndex, m_nCity;
    BOOL m_bFavouritesOnly;
    BOOL m_bKeepTimeShift;
    int m_nTimeShiftLengthSel;
    BOOL m_bTimeShifting, m_bTimeShiftPlaying;
    BOOL m_bTwoDigitMode;
    int m_nCurrentChannel;
    int m_n3DComb;
    float* m_scanTableMHz;  // owned
    int m_nDvdProfileIndex;
    int m_nCurrentFrequency;
    // The frequency (kHz) the tuner is on: the last one it took (the probe's
    // carrier when the tuner refuses the frequency 0 after it); 0 none.
    int m_nTunedKHz;
    HANDLE m_hExportEvent;
    CWorkerThread* m_pExportThread;
    CCutJoinLibrary m_cutJoinLibrary;
    CString m_strExportPath;
    BOOL m_bPendingDisc;
    CString m_strPendingDiscPath;
    CPlenarBoxRecordParm m_mpeg1Params, m_mpeg2Params;
    str23418Param m_dvdProfiles[5];

    int m_nDvWorkModeAtStart;  // 0 the camcorder was in VCR mode at start, 1 camera mode
    HDEVNOTIFY m_hDevNotify;   // the capture devices' notification
    // The time-shift buffer as the last tick read it: total size, bytes held
    // (the live edge, where the write position is) and the read position.
    __int64 m_tsTotal, m_tsBufLen, m_tsReadPos;
    int m_nTimeShiftScale;  // slider position = bytes >> this
    // A close asked for before the view's first layout ended: it runs then
    // (the layout's engine calls serve messages while they wait).
    BOOL m_bClosePending;
    // A mode button released before the view's first layout ended (-1
    // none): the last one is taken then, for the same reason.
    int m_nPendingFrameMode;
    void ApplyPendingFrameMode();
    // The storage page's record folder waits for the recording to stop.
    BOOL m_bRecordFolderPending;
    int m_nRecordDiskFreeMB;  // free space of the record folder's disk

    // Recording (MainFrameRecording.cpp)
    BOOL m_bManualRecording;
    __int64 m_nRecordBudgetMs;       // what is left of this recording's budget
    DWORD m_dwLastRecordToggle;      // timeGetTime of the last start or stop
    __time64_t m_tRecordStart;       // start or last resume
    int m_nElapsedAtPause, m_nElapsed;  // seconds
    __int64 m_llRecordFileSize;      // the record file's size at the last look (-1: not yet)
    int m_nRecordGrewAt;             // the elapsed second it last grew
    CString m_strWatchedRecordFile;  // the file those two are of
    BOOL m_bPauseButtonWasEnabled;
    int m_nRecordDiskIndex;
    BOOL m_bCaptureMuted;

    // Channels and remote keys (MainFrameChannels.cpp, MainFrameRemote.cpp)
    int m_nCountryCode;
    int m_nScanTableAlloc, m_nScanMinKHz, m_nScanSteps;
    BOOL m_bScanFullBand;
    CChannelList m_scanResults;
    BOOL m_bFirstDigitPending;
    int m_nFirstDigit, m_nSecondDigit;
    int m_nColourSliderStep;
    int m_nFocusedColourSlider;


protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnRestoreVideoWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowVideoWindow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelpFile();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// One load of the settings file for as long as the object lives.
class CSettingsLoad {
public:
    explicit CSettingsLoad(CMainFrame* pFrame) : m_pFrame(pFrame) { m_pFrame->BeginSettingsLoad(); }
    ~CSettingsLoad() { m_pFrame->EndSettingsLoad(); }
    CSettingsLoad(const CSettingsLoad&) = delete;
    CSettingsLoad& operator=(const CSettingsLoad&) = delete;

private:
    CMainFrame* m_pFrame;
};

// The application's main window as the main frame, or NULL.
CMainFrame* GetMainFrame();
