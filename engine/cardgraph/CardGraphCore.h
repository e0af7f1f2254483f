// CCardGraphCore: what every card and camcorder graph class keeps and does in
// the same way. The graph classes have no common base class; each embeds one
// core as its member m_core and forwards the shared operations to it.
//
// The core owns the filter-graph wrapper, the device-name lists, the record
// and time-shift state, the audio capture device with its mixer input line,
// and the list of audio input names.
#pragma once

#include <windows.h>

#include "Afx.h"
#include "AudioCaptureWrapper.h"
#include "CaptureWrapper.h"
#include "DeviceNameLists.h"
#include "FilterGraphWrapper.h"
#include "TimeShiftBuffer.h"

#define KAV_CARD_NAME_SIZE 128

// Proc-amp values in the order brightness, contrast, hue, saturation,
// sharpness.
#define KAV_PROC_AMP_COUNT 5

class CDeinterlaceFilterWrapper;
class CUpstreamFiltersCaptureWrapper;

class CCardGraphCore {
public:
    CCardGraphCore();
    ~CCardGraphCore();

    // Record state and settings back to their defaults (the device names,
    // the capture line and the audio compressor name stay).
    void ResetMembers();

    // ---- record settings ----
    BOOL SetRecordFormat(int nFormat);
    int GetRecordFormat() const { return m_nRecordFormat; }
    // 2 selects step table 1, any other value table 2.
    void SetRecdDispQuality(int nValue);
    // The whole path is kept, whatever its length (a null path: none).
    void SetRecordFilePath(const char* pszPath);
    // Playback mixer device and output line of the time-shift sound (a null
    // name changes nothing).
    void SetPlayDevice(const char* pszDevice);
    void SetPlayOutput(const char* pszOutput);
    BOOL HasRecordPath() const { return !m_strRecordPath.IsEmpty(); }
    const char* RecordFilePath() const { return m_strRecordPath; }
    int GetRecordState() const { return m_bRecording; }
    // Stores the value; the card classes' paused flag follows (1 when the
    // value is 0, else 0).
    void SetRecordState(int nValue, BOOL bCardClass);
    int GetRecordPauseState() const { return m_bRecordPaused; }

    // ---- graph ----
    int Pause() { return m_graph.Pause(); }
    int GetGraphState() const { return m_graph.GetState(); }
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2);
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2);
    // Connects the named output pin of one filter (its first output pin when
    // the name is empty) to the named input pin of the other (its first
    // input pin when empty).
    BOOL ConnectByPinNames(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin);
    // The same; a failure is traced with the filters and pins.
    BOOL ConnectTraced(CFilterWrapper* pOut, CFilterWrapper* pIn, const char* pszOutPin, const char* pszInPin);
    // The NTSC family (AnalogVideoStandard bits 1, 2, 4, 30 frames per second).
    static BOOL IsNtsc(long lStandard);
    // Adds a filter by class identifier (or by category and friendly name)
    // under the graph name and gives it as the wrapper class expected; a
    // filter whose wrapper is of another class is taken out again.
    template <class T>
    T* AddByClsidAs(const GUID* pClsid, const char* pszGraphName) {
        return KeepAs<T>(m_graph.AddFilterByClsid(pClsid, pszGraphName));
    }
    template <class T>
    T* AddByNameAs(const GUID* pCategory, const char* pszFriendlyName, const char* pszGraphName) {
        return KeepAs<T>(m_graph.AddFilterByName(pCategory, pszFriendlyName, pszGraphName));
    }
    // Takes a filter wrapper out of the graph and clears the reference.
    template <class T>
    void RemoveFilter(T*& pWrapper) {
        if (pWrapper) m_graph.RemoveFilterWrapper(pWrapper);
        pWrapper = NULL;
    }
    // The XviD codec (when missing) and, when no audio compressor is there
    // and an audio codec name is set, the "Microsoft ADPCM" compressor: the
    // name becomes "Microsoft ADPCM" whatever it was (an empty name adds
    // none). Each is kept in its reference. 0 without XviD or when the audio
    // compressor cannot be added, else 1.
    int AddXvidAndAudioCodec(CFilterWrapper*& pXvid, CFilterWrapper*& pAudioCompressor);
    // Stops the graph, its source filter first once the graph runs (Wine's
    // AVI mux does not survive a sample that arrives while it stops).
    void StopSourceFirst(CFilterWrapper* pSource, CFilterWrapper* pThen = NULL);
    // A running recording goes on in the file now set (m_strRecordPath): the
    // graph stops (its source first, then pThen), the file sink takes the new
    // name and the graph runs again. Nothing is built again, so the capture
    // stands only for the stop and the run. FALSE when no recording runs into
    // a file sink or the sink or the graph refuses (the graph may be stopped).
    BOOL ContinueRecordInFile(CFilterWrapper* pSource, CFilterWrapper* pThen, CFilterWrapper* pSink);
    // Places the video inside the video window: owned by it, messages to
    // the message window, child style, filling its client area. Nothing
    // without a video window.
    void PlaceVideoInWindow();

    // ---- the capture filter's picture, signal and crossbar ----
    // The stored proc-amp values on the capture filter (nothing without one).
    void ApplyProcAmpValues(CCaptureWrapper* pCapture) const;
    // One proc-amp value on the capture filter, stored for the next graph
    // whatever the filter answers; 1 when the filter takes it (S_OK).
    int SetVideoPropertyValue(CCaptureWrapper* pCapture, int nProperty, long lValue);
    // The range of one proc-amp value; 1 when the filter answers.
    static int GetVideoPropValue(CCaptureWrapper* pCapture, int nProperty, VIDEOPROPERTYRANGE* pRange);
    // -1 without capture filter, else 1 when its decoder is locked.
    static int GetDataSignal(CCaptureWrapper* pCapture);
    // Routes an encoder card's crossbar for a crossbar code (3 tuner, 1
    // composite, 2 S-Video): video output 0 from the card's video input for
    // it (none when negative), audio output 1 from the tuner's sound (input
    // 3) or the line (input 4). The code is stored once the crossbar is
    // found. The result of the last route; 0 without crossbar.
    static HRESULT RouteCardCrossbar(CUpstreamFiltersCaptureWrapper* pCapture, int nCode, int nVideoInput,
                                     int* pnCrossbarCode);

    // ---- the capture filter's tuner, the deinterlace filter (CardGraphTuner.cpp) ----
    // Whether the capture filter found its tuner; the tuner's band; the
    // channel table the tuner copies (0 for none or without tuner); its
    // channel search (0 without tuner); the remote-key polling thread.
    static int HasTuner(CUpstreamFiltersCaptureWrapper* pCapture);
    static void GetFreqScope(CCaptureWrapper* pCapture, long& lMin, long& lMax);
    static int SetChannelTable(CCaptureWrapper* pCapture, float* pFrequencies, long lCount);
    static int StartChannelSearch(CCaptureWrapper* pCapture, int bTv, int bFullBand);
    static void TriggerRemotCtrl(CCaptureWrapper* pCapture);
    // The stored noise level on a deinterlace filter: a level of 0 or more
    // on, a negative one off (nothing without the filter).
    void ApplyNoiseReduction(CDeinterlaceFilterWrapper* pFilter) const;
    // The picture the deinterlace filter last handed on, only while it is
    // shown (bShown); 1 when the file was written.
    static int SnapToFile(CDeinterlaceFilterWrapper* pFilter, BOOL bShown, const char* pszPath, int nType,
                          int nQuality);

    // ---- audio capture device and mixer line ----
    // Adds the audio capture device (the stored name, else the first of
    // list 2; when that cannot be added, the first device of list 2 that
    // answers a volume query) and enables the capture input line on it.
    // TRUE when an audio capture wrapper exists.
    BOOL AddAudioCapture();
    // Its two steps: the device added when none is there yet (TRUE when this
    // call added one), and the capture input line enabled on it.
    BOOL AddAudioCaptureDevice();
    BOOL EnableCaptureInput();
    // Whether the mixer of the audio capture device's name has a line-in
    // source line.
    BOOL HasLineInSource() const;
    // Chooses the capture input line on the audio capture device's recording
    // destination: with a line name stored, "Line In" or "线路输入" among
    // the source lines, else the first, switched on for recording; without
    // one, the destination's line-in (or line) name, which the preferred
    // source line then replaces when bPreferredAfterLineIn (nothing is
    // switched then). FALSE when the mixer could not be opened or its lines
    // read.
    BOOL ChooseCaptureInputLine(BOOL bPreferredAfterLineIn = FALSE);
    // The capture line's input level on the audio capture device as a
    // percent (0..100) into *pnPercent; FALSE when it cannot be read.
    BOOL ReadRecordingLevel(int* pnPercent) const;
    // A capture line's mix level (a fraction of 1) as a percent, truncated,
    // within 0..100.
    static int LevelPercent(double dLevel);
    // The percent as a volume (x 655.35) on the audio device's recording
    // destination, or on its source line of that name.
    BOOL ApplyRecordingLevel(int nPercent, const char* pszLine = NULL);
    // Reads the capture line's input level and writes it back.
    BOOL ApplyInputLevel(int* pnPercent);
    // The audio input device of that friendly name, added under the graph
    // name, replaces the audio capture device when its input volume can be
    // read; otherwise it goes again and the device stays. The graph is
    // stopped and disconnected first. TRUE when the device was replaced.
    BOOL ReplaceAudioCapture(const char* pszName, const char* pszGraphName);
    // With an audio capture wrapper, its input pin names, in pin order,
    // replace the list (without one the list stays).
    void FillAudioInputNames();
    const CStringArray& GetAudioInputArray() const { return m_arrAudioInputs; }

    CFilterGraphWrapper m_graph;
    CDeviceNameLists m_lists;
    CTimeShiftSettings m_timeShift;
    CAudioCaptureWrapper* m_pAudioCapture;  // owned by m_graph

    BOOL m_bUseTable1;
    int m_nDisplayQuality;
    int m_nRecordFormat;
    BOOL m_bRecording;
    BOOL m_bRecordPaused;
    CString m_strRecordPath;
    HWND m_hVideoWnd;
    HWND m_hMsgWnd;
    HWND m_hNotifyWnd;
    char m_szCaptureLine[KAV_CARD_NAME_SIZE];
    char m_szAudioDevice[KAV_CARD_NAME_SIZE];
    char m_szPlayDevice[KAV_CARD_NAME_SIZE];
    char m_szPlayOutput[KAV_CARD_NAME_SIZE];
    char m_szAudioCompressor[KAV_CARD_NAME_SIZE];
    long m_alProcAmp[KAV_PROC_AMP_COUNT];
    int m_nNoiseLevel;
    int m_nCaptureWidth;
    int m_nCaptureHeight;
    CStringArray m_arrAudioInputs;

private:
    template <class T>
    T* KeepAs(CFilterWrapper* pWrapper) {
        T* pTyped = dynamic_cast<T*>(pWrapper);
        if (pWrapper && !pTyped) m_graph.RemoveFilterWrapper(pWrapper);
        return pTyped;
    }

    CCardGraphCore(const CCardGraphCore&);
    CCardGraphCore& operator=(const CCardGraphCore&);
};
