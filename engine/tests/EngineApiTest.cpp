// The exported engine API against engines written for the test: fixed
// defaults for a null handle, one call of the same-named operation with the
// arguments unchanged otherwise, the base engine's defaults, and creation and
// destruction through the engine table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "EngineFactory.h"
#include "MediaEngine.h"

namespace {

// Drives the exported functions with test engines and compares what reached the engine with what
// came back to the caller. A recording engine, put into the engine factory's slot for a kind and
// made by the create export, appends a line to g_log for each operation it receives; the tests
// read that log together with the return value and a byte snapshot of the output arguments. g_log
// is shared by the tests, so the fixtures empty it in SetUp and a test empties it again before the
// calls it wants to judge. A creator registered in the factory is process-wide state and has to be
// put back afterwards.
std::vector<std::string> g_log;  // calls that reached a recording engine

// Takes long long so that enum, int, unsigned long and __int64 arguments print with their own
// value. The unsigned 4000000000 stays "4000000000", and 0xFFFFFFF9u prints as "4294967289", where
// a detour through a signed 32-bit type would print "-7".
std::string Num(long long v) { return std::to_string(v); }
// The text of an address is compared only with another text made here in the same run, so the
// platform's form of %p does not matter.
std::string Ptr(const void* p) {
    char sz[32];
    snprintf(sz, sizeof(sz), "%p", p);
    return sz;
}
// 17 significant digits tell any two doubles apart, so a rate that went through float on its way
// would show if float cannot hold it. Short values stay short: 2.5 prints as "2.5", the form the
// expected call uses.
std::string Real(double d) {
    char sz[40];
    snprintf(sz, sizeof(sz), "%.17g", d);
    return sz;
}
// Colons separate the four edges so that they are not mistaken for further arguments in the
// comma-separated call text. Four 32-bit numbers take at most 4 * 11 characters, which with three
// colons and the terminator makes 48 of the 64 bytes.
std::string Rect(const RECT& rc) {
    char sz[64];
    snprintf(sz, sizeof(sz), "%ld:%ld:%ld:%ld", rc.left, rc.top, rc.right, rc.bottom);
    return sz;
}

// Logs every operation with its arguments (pointers and references by
// address) and answers with a value no default has.
class CRecordingEngine : public CMediaEngine {
public:
    // Gives the list one entry, so that it differs in size as well as in address from the empty
    // list of a null handle. Construction is not logged: after a creation the log holds only what
    // the create export itself called.
    CRecordingEngine() { m_arrRecorded.Add("recorded input"); }
    // Logged so that a test can see that an engine was deleted, and in which order relative to
    // Uninitialize().
    ~CRecordingEngine() override { Record("~CRecordingEngine()"); }
    // Has the signature of PFN_CREATE_ENGINE, so its address can go into a factory slot. The
    // engine comes from new; the one who receives it must delete it, which the destroy export does
    // for engines made through the exports.
    static CMediaEngine* CreateEngine() { return new CRecordingEngine; }

    // A void operation has no answer to check, so its log line is the only proof that it was
    // reached. The text must match the strExpected of the forwarding table character by character:
    // no blanks after commas, and the arguments in the order of the declaration.
    void SetTFVolumeParam(MMSource nSource, int nVolume, int nMute) override {
        Record(std::string("SetTFVolumeParam(") + Num(nSource) + "," + Num(nVolume) + "," + Num(nMute) + ")");
    }
    void SetAudioPlayOutput(MMSource nSource, const char* pszOutput) override {
        Record(std::string("SetAudioPlayOutput(") + Num(nSource) + "," + Ptr(pszOutput) + ")");
    }
    void SetAudioPlayDev(MMSource nSource, const char* pszDevice) override {
        Record(std::string("SetAudioPlayDev(") + Num(nSource) + "," + Ptr(pszDevice) + ")");
    }
    // The answers are numbered by the position of the override, counted from 0: this is the
    // fourth, so 1003. An int answer adds 1000, a long 2000, an enum 3000 and an __int64
    // 10000000000. As the numbers differ, an export wired to the wrong operation is caught by its
    // result as well as by the log. A new override needs a number that no other one uses.
    int GetFilePlayGraphState(MMSource nSource) override {
        Record(std::string("GetFilePlayGraphState(") + Num(nSource) + ")");
        return 1003;
    }
    // Position 4 with the 3000 of the enum answers. The cast makes a value that is told apart from
    // DVHAL_MAKER, the answer of a null handle.
    DVHAL_TYPE GetCardType(MMSource nSource) override {
        Record(std::string("GetCardType(") + Num(nSource) + ")");
        return static_cast<DVHAL_TYPE>(3004);
    }
    void Set3DComb(MMSource nSource, int bEnable) override {
        Record(std::string("Set3DComb(") + Num(nSource) + "," + Num(bEnable) + ")");
    }
    // Only the address of the structure is logged. The engine does not read through it, so the
    // fixture can pass a block filled with a byte pattern.
    void SetDVDParam(MMSource nSource, str23418Param* pParam) override {
        Record(std::string("SetDVDParam(") + Num(nSource) + "," + Ptr(pParam) + ")");
    }
    KSHALTPYE GetHALChipType(MMSource nSource) override {
        Record(std::string("GetHALChipType(") + Num(nSource) + ")");
        return static_cast<KSHALTPYE>(3007);
    }
    // Both values are unsigned in the signature and must be logged that way: the table passes
    // 0xFFFFFFF9u and expects 4294967289.
    void SetMPEG4Param(MMSource nSource, unsigned int nMode, unsigned int nValue) override {
        Record(std::string("SetMPEG4Param(") + Num(nSource) + "," + Num(nMode) + "," + Num(nValue) + ")");
    }
    void SetMPEG4AudioCode(MMSource nSource, const char* pszCodec) override {
        Record(std::string("SetMPEG4AudioCode(") + Num(nSource) + "," + Ptr(pszCodec) + ")");
    }
    VideoStandard GetVideoStandard(MMSource nSource) override {
        Record(std::string("GetVideoStandard(") + Num(nSource) + ")");
        return static_cast<VideoStandard>(3010);
    }
    int SetCustionRecFormatParam(MMSource nSource, CPlenarBoxRecordParm* pParam) override {
        Record(std::string("SetCustionRecFormatParam(") + Num(nSource) + "," + Ptr(pParam) + ")");
        return 1011;
    }
    int bHALCard(MMSource nSource) override {
        Record(std::string("bHALCard(") + Num(nSource) + ")");
        return 1012;
    }
    int GetVideoPropValue(MMSource nSource, VideoProperty nProperty, VIDEOPROPERTYRANGE* pRange) override {
        Record(std::string("GetVideoPropValue(") + Num(nSource) + "," + Num(nProperty) + "," + Ptr(pRange) + ")");
        return 1013;
    }
    int bHaveTune(MMSource nSource) override {
        Record(std::string("bHaveTune(") + Num(nSource) + ")");
        return 1014;
    }
    int MuteCard(MMSource nSource, int bMute) override {
        Record(std::string("MuteCard(") + Num(nSource) + "," + Num(bMute) + ")");
        return 1015;
    }
    int Is7134Card(MMSource nSource) override {
        Record(std::string("Is7134Card(") + Num(nSource) + ")");
        return 1016;
    }
    // The null-handle answer here is -1 and not 0, so 2017 has to differ from both.
    long GetTFBufFileSize(MMSource nSource) override {
        Record(std::string("GetTFBufFileSize(") + Num(nSource) + ")");
        return 2017L;
    }
    // The reference is logged by address. An export that handed over a local copy of the caller's
    // variable would log another address and fail, even if the copied value were right.
    int SetTFReadPos(MMSource nSource, __int64& llPos) override {
        Record(std::string("SetTFReadPos(") + Num(nSource) + "," + Ptr(&llPos) + ")");
        return 1018;
    }
    int GetTFCurBufLen(MMSource nSource, __int64& llLen) override {
        Record(std::string("GetTFCurBufLen(") + Num(nSource) + "," + Ptr(&llLen) + ")");
        return 1019;
    }
    int GetTFCurReadPos(MMSource nSource, __int64& llPos) override {
        Record(std::string("GetTFCurReadPos(") + Num(nSource) + "," + Ptr(&llPos) + ")");
        return 1020;
    }
    int GetTFCurWritePos(MMSource nSource, __int64& llPos) override {
        Record(std::string("GetTFCurWritePos(") + Num(nSource) + "," + Ptr(&llPos) + ")");
        return 1021;
    }
    int GetTFTotalSize(MMSource nSource, __int64& llSize) override {
        Record(std::string("GetTFTotalSize(") + Num(nSource) + "," + Ptr(&llSize) + ")");
        return 1022;
    }
    void SetTFFilePath(MMSource nSource, const char* pszPath) override {
        Record(std::string("SetTFFilePath(") + Num(nSource) + "," + Ptr(pszPath) + ")");
    }
    int GetTFState(MMSource nSource) override {
        Record(std::string("GetTFState(") + Num(nSource) + ")");
        return 1024;
    }
    int SetTFMode(MMSource nSource, int nMode) override {
        Record(std::string("SetTFMode(") + Num(nSource) + "," + Num(nMode) + ")");
        return 1025;
    }
    // The table passes 4000000000, which does not fit a signed 32-bit number, so a signed
    // conversion on the way would show up as -294967296.
    int SetTFSpace(MMSource nSource, unsigned long nSeconds) override {
        Record(std::string("SetTFSpace(") + Num(nSource) + "," + Num(nSeconds) + ")");
        return 1026;
    }
    int StopTimeShift(MMSource nSource) override {
        Record(std::string("StopTimeShift(") + Num(nSource) + ")");
        return 1027;
    }
    int PauseTimeShift(MMSource nSource) override {
        Record(std::string("PauseTimeShift(") + Num(nSource) + ")");
        return 1028;
    }
    int StartTimeShift(MMSource nSource) override {
        Record(std::string("StartTimeShift(") + Num(nSource) + ")");
        return 1029;
    }
    void TriggerRemotCtrl(MMSource nSource) override { Record(std::string("TriggerRemotCtrl(") + Num(nSource) + ")"); }
    void SetTunerVideoStandard(MMSource nSource, VideoStandard nStandard) override {
        Record(std::string("SetTunerVideoStandard(") + Num(nSource) + "," + Num(nStandard) + ")");
    }
    void SetVolumeMute(MMSource nSource, int bMute) override {
        Record(std::string("SetVolumeMute(") + Num(nSource) + "," + Num(bMute) + ")");
    }
    int GetVolumeMute(MMSource nSource) override {
        Record(std::string("GetVolumeMute(") + Num(nSource) + ")");
        return 1033;
    }
    // Both limits go out through references and there is no result. The log line proves which two
    // variables were handed over and in which order.
    void GetFreqScope(MMSource nSource, long& nMin, long& nMax) override {
        Record(std::string("GetFreqScope(") + Num(nSource) + "," + Ptr(&nMin) + "," + Ptr(&nMax) + ")");
    }
    int SetFrequence(MMSource nSource, long nKHz) override {
        Record(std::string("SetFrequence(") + Num(nSource) + "," + Num(nKHz) + ")");
        return 1035;
    }
    int SetCountryCodeByTuner(MMSource nSource, unsigned long nCountry) override {
        Record(std::string("SetCountryCodeByTuner(") + Num(nSource) + "," + Num(nCountry) + ")");
        return 1036;
    }
    void StopChannelSearch(MMSource nSource) override {
        Record(std::string("StopChannelSearch(") + Num(nSource) + ")");
    }
    // The two flags are passed on as plain numbers. The table uses 3 and -7, which would not
    // survive a reduction to 0 or 1 or a swap of the two.
    int StartChannelSearch(MMSource nSource, int bTv, int bFullBand) override {
        Record(std::string("StartChannelSearch(") + Num(nSource) + "," + Num(bTv) + "," + Num(bFullBand) + ")");
        return 1038;
    }
    int SetChannelTable(MMSource nSource, float* pFrequencies, long nCount) override {
        Record(std::string("SetChannelTable(") + Num(nSource) + "," + Ptr(pFrequencies) + "," + Num(nCount) + ")");
        return 1039;
    }
    void HideRecordPrev(MMSource nSource, int bHide) override {
        Record(std::string("HideRecordPrev(") + Num(nSource) + "," + Num(bHide) + ")");
    }
    // Returns a reference to the engine's own member, so the caller can compare addresses. The
    // reference is valid only as long as the engine lives.
    const CStringArray& GetAudioInputArray(MMSource nSource) override {
        Record(std::string("GetAudioInputArray(") + Num(nSource) + ")");
        return m_arrRecorded;
    }
    void SetPreviewSize(MMSource nSource, int nIndex) override {
        Record(std::string("SetPreviewSize(") + Num(nSource) + "," + Num(nIndex) + ")");
    }
    long GetDVPlayState(MMSource nSource) override {
        Record(std::string("GetDVPlayState(") + Num(nSource) + ")");
        return 2043L;
    }
    void SetDefaultViewSize(MMSource nSource, int nIndex) override {
        Record(std::string("SetDefaultViewSize(") + Num(nSource) + "," + Num(nIndex) + ")");
    }
    int GetDataSignal(MMSource nSource) override {
        Record(std::string("GetDataSignal(") + Num(nSource) + ")");
        return 1045;
    }
    int GetMode(MMSource nSource) override {
        Record(std::string("GetMode(") + Num(nSource) + ")");
        return 1046;
    }
    int DVActiveDeviceLost(MMSource nSource) override {
        Record(std::string("DVActiveDeviceLost(") + Num(nSource) + ")");
        return 1047;
    }
    int GetDVPlayRate(MMSource nSource, unsigned long* pRate) override {
        Record(std::string("GetDVPlayRate(") + Num(nSource) + "," + Ptr(pRate) + ")");
        return 1048;
    }
    void GetDVTimeCode(MMSource nSource, char* pszTimeCode) override {
        Record(std::string("GetDVTimeCode(") + Num(nSource) + "," + Ptr(pszTimeCode) + ")");
    }
    // A null handle gets E_FAIL here, so the test expects 2050 to come back unchanged and not be
    // turned into a failure code or S_OK.
    long GetColorKey(MMSource nSource, tagCOLORKEY* pColorKey) override {
        Record(std::string("GetColorKey(") + Num(nSource) + "," + Ptr(pColorKey) + ")");
        return 2050L;
    }
    void SetMPeg4Size(MMSource nSource, int nWidth, int nHeight) override {
        Record(std::string("SetMPeg4Size(") + Num(nSource) + "," + Num(nWidth) + "," + Num(nHeight) + ")");
    }
    int PreInitialize(MMSource nSource) override {
        Record(std::string("PreInitialize(") + Num(nSource) + ")");
        return 1052;
    }
    int StartAccessZol(MMSource nSource) override {
        Record(std::string("StartAccessZol(") + Num(nSource) + ")");
        return 1053;
    }
    int StopAccessZol(MMSource nSource) override {
        Record(std::string("StopAccessZol(") + Num(nSource) + ")");
        return 1054;
    }
    Device1394_Type GetDVWorkMode(MMSource nSource) override {
        Record(std::string("GetDVWorkMode(") + Num(nSource) + ")");
        return static_cast<Device1394_Type>(3055);
    }
    int SetTransportMode(MMSource nSource, long nMode) override {
        Record(std::string("SetTransportMode(") + Num(nSource) + "," + Num(nMode) + ")");
        return 1056;
    }
    int SetVideoPropertyValue(MMSource nSource, VideoProperty nProperty, long nValue) override {
        Record(std::string("SetVideoPropertyValue(") + Num(nSource) + "," + Num(nProperty) + "," + Num(nValue) + ")");
        return 1057;
    }
    void SetAudioDevInput(MMSource nSource, const char* pszDevice) override {
        Record(std::string("SetAudioDevInput(") + Num(nSource) + "," + Ptr(pszDevice) + ")");
    }
    void SetAudioInput(MMSource nSource, const char* pszInput) override {
        Record(std::string("SetAudioInput(") + Num(nSource) + "," + Ptr(pszInput) + ")");
    }
    void SetRecordFilePath(MMSource nSource, const char* pszPath) override {
        Record(std::string("SetRecordFilePath(") + Num(nSource) + "," + Ptr(pszPath) + ")");
    }
    int Run(MMSource nSource, int nFlag) override {
        Record(std::string("Run(") + Num(nSource) + "," + Num(nFlag) + ")");
        return 1061;
    }
    void SwitchSourVideo(MMSource nSource, Switch_Mode nMode) override {
        Record(std::string("SwitchSourVideo(") + Num(nSource) + "," + Num(nMode) + ")");
    }
    void SetMode(MMSource nSource, MMModes nMode) override {
        Record(std::string("SetMode(") + Num(nSource) + "," + Num(nMode) + ")");
    }
    int GetRecordPauseState(MMSource nSource, int nUnused) override {
        Record(std::string("GetRecordPauseState(") + Num(nSource) + "," + Num(nUnused) + ")");
        return 1064;
    }
    int GetRecordRunState(MMSource nSource) override {
        Record(std::string("GetRecordRunState(") + Num(nSource) + ")");
        return 1065;
    }
    int PauseRecord(MMSource nSource, int bPause) override {
        Record(std::string("PauseRecord(") + Num(nSource) + "," + Num(bPause) + ")");
        return 1066;
    }
    int StartRecord(MMSource nSource) override {
        Record(std::string("StartRecord(") + Num(nSource) + ")");
        return 1067;
    }
    int Pause(MMSource nSource) override {
        Record(std::string("Pause(") + Num(nSource) + ")");
        return 1068;
    }
    int Stop(MMSource nSource, int nFlag) override {
        Record(std::string("Stop(") + Num(nSource) + "," + Num(nFlag) + ")");
        return 1069;
    }
    TVRecordFormat GetRecordFormat(MMSource nSource) override {
        Record(std::string("GetRecordFormat(") + Num(nSource) + ")");
        return static_cast<TVRecordFormat>(3070);
    }
    int SetRecordFormat(MMSource nSource, TVRecordFormat nFormat) override {
        Record(std::string("SetRecordFormat(") + Num(nSource) + "," + Num(nFormat) + ")");
        return 1071;
    }
    void SetRecdDispQuality(MMSource nSource, GoodDisplay nQuality) override {
        Record(std::string("SetRecdDispQuality(") + Num(nSource) + "," + Num(nQuality) + ")");
    }
    int SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight) override {
        Record(std::string("SetCardPreviewSize(") + Num(nSource) + "," + Num(nWidth) + "," + Num(nHeight) + ")");
        return 1073;
    }
    void SetOverlay(MMSource nSource, int nOverlay) override {
        Record(std::string("SetOverlay(") + Num(nSource) + "," + Num(nOverlay) + ")");
    }
    int SetHalfRate(MMSource nSource, int nHalfRate) override {
        Record(std::string("SetHalfRate(") + Num(nSource) + "," + Num(nHalfRate) + ")");
        return 1075;
    }
    // The device context comes before the source here, unlike the other operations that take a
    // source, which have it first. The log keeps that order, so the expected text reads
    // "SnapToFile(<hDC>,4,<text>,3,-7)".
    int SnapToFile(HDC hDC, MMSource nSource, const char* pszPath, int bBitmap, int nQuality) override {
        Record(std::string("SnapToFile(") + Ptr(hDC) + "," + Num(nSource) + "," + Ptr(pszPath) + "," + Num(bBitmap) +
               "," + Num(nQuality) + ")");
        return 1076;
    }
    void SetNoiseReduceValue(MMSource nSource, long nLevel) override {
        Record(std::string("SetNoiseReduceValue(") + Num(nSource) + "," + Num(nLevel) + ")");
    }
    void SetShowQuality(MMSource nSource, int nQuality) override {
        Record(std::string("SetShowQuality(") + Num(nSource) + "," + Num(nQuality) + ")");
    }
    void SetVidoViewSize(MMSource nSource, int nIndex) override {
        Record(std::string("SetVidoViewSize(") + Num(nSource) + "," + Num(nIndex) + ")");
    }
    void DeleteOverlay() override { Record("DeleteOverlay()"); }
    long StopRecord(MMSource nSource) override {
        Record(std::string("StopRecord(") + Num(nSource) + ")");
        return 2081L;
    }
    void SetRecordState(MMSource nSource, int nState) override {
        Record(std::string("SetRecordState(") + Num(nSource) + "," + Num(nState) + ")");
    }
    int GetRecordState(MMSource nSource) override {
        Record(std::string("GetRecordState(") + Num(nSource) + ")");
        return 1083;
    }
    int IsHaveCard(MMSource nSource) override {
        Record(std::string("IsHaveCard(") + Num(nSource) + ")");
        return 1084;
    }
    long ShowVideoWnd(int bShow) override {
        Record(std::string("ShowVideoWnd(") + Num(bShow) + ")");
        return 2085L;
    }
    void SendMsgWnd(HWND hWnd) override { Record(std::string("SendMsgWnd(") + Ptr(hWnd) + ")"); }
    // Not called by an export of its own: the create export calls it on a new engine, so this line
    // is already in the log when a test receives the handle.
    void Initialize() override { Record("Initialize()"); }
    long FreeGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) override {
        Record(std::string("FreeGraphEvent(") + Num(nSource) + "," + Ptr(plEventCode) + "," + Ptr(plParam1) + "," +
               Ptr(plParam2) + ")");
        return 2088L;
    }
    long GetGraphEvent(MMSource nSource, long* plEventCode, long* plParam1, long* plParam2) override {
        Record(std::string("GetGraphEvent(") + Num(nSource) + "," + Ptr(plEventCode) + "," + Ptr(plParam1) + "," +
               Ptr(plParam2) + ")");
        return 2089L;
    }
    // Uses a real state instead of a numbered answer. It has to be something other than
    // State_Stopped, which is what a null handle gets.
    _FilterState GetGraphState(MMSource nSource) override {
        Record(std::string("GetGraphState(") + Num(nSource) + ")");
        return State_Running;
    }
    void SetSnapEnable(int bEnable) override { Record(std::string("SetSnapEnable(") + Num(bEnable) + ")"); }
    // Takes no source, so the text holds just the address of the media type. Nothing is read
    // through that pointer.
    EMFileMediaType GetMediaFileFormat(_AMMediaType* pMediaType) override {
        Record(std::string("GetMediaFileFormat(") + Ptr(pMediaType) + ")");
        return static_cast<EMFileMediaType>(3092);
    }
    long SpeedMoveByRate(MMSource nSource, int nDirection, double dRate) override {
        Record(std::string("SpeedMoveByRate(") + Num(nSource) + "," + Num(nDirection) + "," + Real(dRate) + ")");
        return 2093L;
    }
    long SingleFrameToStep(int nDirection, int nFrames) override {
        Record(std::string("SingleFrameToStep(") + Num(nDirection) + "," + Num(nFrames) + ")");
        return 2094L;
    }
    long GetVideoSourceSize(tagSIZE& size) override {
        Record(std::string("GetVideoSourceSize(") + Ptr(&size) + ")");
        return 2095L;
    }
    // The position is 64 bits wide. The table passes 0x123456789A, logged as 78187493530; if only
    // the low 32 bits arrived, the log would say 878082202.
    long SetCurrentPosition(__int64 llPosition) override {
        Record(std::string("SetCurrentPosition(") + Num(llPosition) + ")");
        return 2096L;
    }
    // The answer needs more than 32 bits, so that a loss of the upper half is noticed: 10000000097
    // cut to 32 bits would be 1410065505.
    __int64 GetCurrentPosition() override {
        Record("GetCurrentPosition()");
        return 10000000097LL;
    }
    __int64 GetStreamDuration() override {
        Record("GetStreamDuration()");
        return 10000000098LL;
    }
    long DestoryGraph() override {
        Record("DestoryGraph()");
        return 2099L;
    }
    long CreateGraph() override {
        Record("CreateGraph()");
        return 2100L;
    }
    // The rectangle comes by value, so its edges are logged instead of an address. The fixture's
    // rectangle gives "ResetWindowPosition(4,1:2:640:480)".
    long ResetWindowPosition(MMSource nSource, tagRECT rcVideo) override {
        Record(std::string("ResetWindowPosition(") + Num(nSource) + "," + Rect(rcVideo) + ")");
        return 2101L;
    }
    long SetNotifyWindow(MMSource nSource, HWND hWnd) override {
        Record(std::string("SetNotifyWindow(") + Num(nSource) + "," + Ptr(hWnd) + ")");
        return 2102L;
    }
    // Two window handles of the same type are easy to swap without the compiler noticing. They are
    // logged in order, and the fixture gives them different values.
    long SetDisplayWindow(MMSource nSource, HWND hVideoWnd, HWND hOwnerWnd) override {
        Record(std::string("SetDisplayWindow(") + Num(nSource) + "," + Ptr(hVideoWnd) + "," + Ptr(hOwnerWnd) + ")");
        return 2103L;
    }
    long LoadMediaFile(const char* pszPath) override {
        Record(std::string("LoadMediaFile(") + Ptr(pszPath) + ")");
        return 2104L;
    }
    // Called by the destroy export before the engine is deleted, and not by an export of its own.
    // Together with Initialize() and the name list, this is why the tables hold 105 rows for 108
    // overridden operations.
    void Uninitialize() override { Record("Uninitialize()"); }
    void SetCMTMode(EMControlManagerType nMode) override { Record(std::string("SetCMTMode(") + Num(nMode) + ")"); }
    EMControlManagerType GetCMTMode() override {
        Record("GetCMTMode()");
        return static_cast<EMControlManagerType>(3107);
    }

    // Public so that a test can compare its address with the reference the export returns.
    CStringArray m_arrRecorded;

private:
    // Static and writing to the global log instead of a member, so the entries, the destructor's
    // included, can still be read when the engine is gone.
    static void Record(const std::string& strCall) { g_log.push_back(strCall); }
};

// Overrides nothing: the base's defaults.
class CPlainEngine : public CMediaEngine {
public:
    // This and the accessors below read members the base keeps from outside callers, so a test can
    // compare what is stored with what the public getters answer. For the mode the two are checked
    // separately.
    EMControlManagerType StoredMode() const { return m_nCMTMode; }
    HWND VideoWnd() const { return m_hVideoWnd; }
    HWND OwnerWnd() const { return m_hOwnerWnd; }
    HWND MsgWnd() const { return m_hMsgWnd; }
    int RecordState() const { return m_nRecordState; }
    // Returned by reference, as the tests compare the address of the base's list with other lists.
    const CStringArray& Names() const { return m_arrNames; }
};

// Arguments handed to every operation; outputs hold patterns that a call
// which does nothing leaves alone.
class EngineApiTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so the members with
    // initialisers start fresh; only the log and the members without initialisers need work here.
    void SetUp() override {
        g_log.clear();
        // The memset calls fill whole objects, padding included. Outputs() copies raw bytes, so
        // two snapshots are equal exactly when no byte was written in between, and no byte of
        // these structures is left undefined.
        memset(&dvd, 0x11, sizeof(dvd));
        memset(&parm, 0x22, sizeof(parm));
        memset(&range, 0x33, sizeof(range));
        memset(szTimeCode, 0x44, sizeof(szTimeCode));
        memset(&colorKey, 0x55, sizeof(colorKey));
        // With this pattern the format and interface pointers inside the structure are not valid
        // addresses. Code under test that freed or followed them would go wrong at once, so the
        // structure must only be passed by address.
        memset(&mediaType, 0x66, sizeof(mediaType));
    }

    // Everything a call might write through, as bytes.
    std::string Outputs() const {
        // Built anew on each call from the present contents. A test takes one snapshot before the
        // calls and compares it with a second one after them.
        std::string s;
        // Appends with an explicit length because the data holds zero bytes. The first table
        // entry, 49750.0f, is stored as 00 56 42 47, and an append of a C string would stop before
        // its first byte.
        auto add = [&s](const void* p, size_t cb) { s.append(static_cast<const char*>(p), cb); };
        add(afTable, sizeof(afTable));
        add(&dvd, sizeof(dvd));
        add(&parm, sizeof(parm));
        add(&range, sizeof(range));
        add(&ulRate, sizeof(ulRate));
        add(szTimeCode, sizeof(szTimeCode));
        add(&colorKey, sizeof(colorKey));
        add(&mediaType, sizeof(mediaType));
        // From here on the members have initialisers of their own, and these serve as the pattern.
        // The device context, the window handles and the rectangle are missing from the snapshot
        // because they are passed by value and cannot be written through.
        add(&size, sizeof(size));
        add(&llRef, sizeof(llRef));
        add(&lMin, sizeof(lMin));
        add(&lMax, sizeof(lMax));
        add(&lCode, sizeof(lCode));
        add(&lParam1, sizeof(lParam1));
        add(&lParam2, sizeof(lParam2));
        return s;
    }

    // The calls and the expected texts use this one pointer. Since addresses are compared and not
    // characters, an export that copied or converted the text before passing it on would fail.
    static constexpr const char* c_szText = "\xB2\xE2\xCA\xD4 input";  // CP936 text
    // Not constant, because the channel table export takes a pointer to non-constant floats. It is
    // therefore part of the snapshot too.
    float afTable[3] = {49750.0f, 57750.0f, 65750.0f};
    str23418Param dvd;
    CPlenarBoxRecordParm parm;
    VIDEOPROPERTYRANGE range;
    // The pattern fills all four bytes, so a rate of 0 written by a call that should do nothing is
    // seen.
    unsigned long ulRate = 0xA5A5A5A5UL;
    char szTimeCode[32];
    COLORKEY colorKey;
    AM_MEDIA_TYPE mediaType;
    SIZE size = {-3, -4};
    // Shared by the time-shift position calls, which take it by reference. Its eight bytes are all
    // different and none is zero, so clearing even a part of it changes the snapshot.
    __int64 llRef = 0x0102030405060708LL;
    // Negative and different from one another, so that neither zeroing nor copying one limit or
    // parameter over another goes unnoticed.
    long lMin = -11, lMax = -12;
    long lCode = -21, lParam1 = -22, lParam2 = -23;
    // Made-up values for the device context and the two windows. The tests only pass them on and
    // compare them, so they need not name real objects and must not be handed to a window or
    // drawing function.
    HDC hDC = reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1234));
    HWND hWndA = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x5678));
    HWND hWndB = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x9ABC));
    // Four different edges, so that a swapped field shows in the logged text.
    RECT rc = {1, 2, 640, 480};
};

// One row of the table for handles that reach no engine. The handle is a parameter of the call, so
// the same rows serve the null handle, a destroyed engine and pointers to other things.
struct NullCase {
    const char* pszName;
    // A row for a void export returns true whatever happens; such an export is judged by the
    // untouched outputs and the empty log that ExpectDefaults checks after the whole table.
    std::function<bool(void*)> call;  // true when the result is the fixed default
};

// The answers of a null handle, which every handle the program did not make
// gets as well.
class EngineApiDefaultsTest : public EngineApiTest {
protected:
    // The calls capture the fixture by reference and pass the addresses of its members, so the
    // returned table must not outlive the fixture object. The answers follow no single rule: most
    // are 0, but there are also -1, 1, E_FAIL, E_POINTER and named enum values, which is why each
    // row spells out its own.
    std::vector<NullCase> DefaultCases() {
        // clang-format off
        return {
        {"SetTFVolumeParam", [&](void* h) { Export_Zol_SetTFVolumeParam(h, MMS_TUNER, 3, -7); return true; }},
        {"SetAudioPlayOutput", [&](void* h) { Export_Zol_SetAudioPlayOutput(h, MMS_TUNER, c_szText); return true; }},
        {"SetAudioPlayDev", [&](void* h) { Export_Zol_SetAudioPlayDev(h, MMS_TUNER, c_szText); return true; }},
        {"GetFilePlayGraphState", [&](void* h) { return Export_Zol_GetFilePlayGraphState(h, MMS_TUNER) == 0; }},
        {"GetCardType", [&](void* h) { return Export_Zol_GetCardType(h, MMS_TUNER) == DVHAL_MAKER; }},
        {"Set3DComb", [&](void* h) { Export_Zol_Set3DComb(h, MMS_TUNER, 3); return true; }},
        {"SetDVDParam", [&](void* h) { Export_Zol_SetDVDParam(h, MMS_TUNER, &dvd); return true; }},
        {"GetHALChipType", [&](void* h) { return Export_Zol_GetHALChipType(h, MMS_TUNER) == KSHAL_NONE; }},
        {"SetMPEG4Param", [&](void* h) { Export_Zol_SetMPEG4Param(h, MMS_TUNER, 3u, 0xFFFFFFF9u); return true; }},
        {"SetMPEG4AudioCode", [&](void* h) { Export_Zol_SetMPEG4AudioCode(h, MMS_TUNER, c_szText); return true; }},
        {"GetVideoStandard", [&](void* h) { return Export_Zol_GetVideoStandard(h, MMS_TUNER) == VS_NONE; }},
        {"SetCustionRecFormatParam", [&](void* h) { return Export_Zol_SetCustionRecFormatParam(h, MMS_TUNER, &parm) == 0; }},
        {"bHALCard", [&](void* h) { return Export_Zol_bHALCard(h, MMS_TUNER) == 0; }},
        {"GetVideoPropValue", [&](void* h) { return Export_Zol_GetVideoPropValue(h, MMS_TUNER, VP_SATURATION, &range) == 0; }},
        {"bHaveTune", [&](void* h) { return Export_Zol_bHaveTune(h, MMS_TUNER) == 0; }},
        {"MuteCard", [&](void* h) { return Export_Zol_MuteCard(h, MMS_TUNER, 3) == 0; }},
        {"Is7134Card", [&](void* h) { return Export_Zol_Is7134Card(h, MMS_TUNER) == 0; }},
        {"GetTFBufFileSize", [&](void* h) { return Export_Zol_GetTFBufFileSize(h, MMS_TUNER) == -1; }},
        {"SetTFReadPos", [&](void* h) { return Export_Zol_SetTFReadPos(h, MMS_TUNER, llRef) == 0; }},
        {"GetTFCurBufLen", [&](void* h) { return Export_Zol_GetTFCurBufLen(h, MMS_TUNER, llRef) == 0; }},
        {"GetTFCurReadPos", [&](void* h) { return Export_Zol_GetTFCurReadPos(h, MMS_TUNER, llRef) == 0; }},
        {"GetTFCurWritePos", [&](void* h) { return Export_Zol_GetTFCurWritePos(h, MMS_TUNER, llRef) == 0; }},
        {"GetTFTotalSize", [&](void* h) { return Export_Zol_GetTFTotalSize(h, MMS_TUNER, llRef) == 0; }},
        {"SetTFFilePath", [&](void* h) { Export_Zol_SetTFFilePath(h, MMS_TUNER, c_szText); return true; }},
        {"GetTFState", [&](void* h) { return Export_Zol_GetTFState(h, MMS_TUNER) == 0; }},
        {"SetTFMode", [&](void* h) { return Export_Zol_SetTFMode(h, MMS_TUNER, 3) == 0; }},
        {"SetTFSpace", [&](void* h) { return Export_Zol_SetTFSpace(h, MMS_TUNER, 4000000000UL) == 0; }},
        {"StopTimeShift", [&](void* h) { return Export_Zol_StopTimeShift(h, MMS_TUNER) == 0; }},
        {"PauseTimeShift", [&](void* h) { return Export_Zol_PauseTimeShift(h, MMS_TUNER) == 0; }},
        {"StartTimeShift", [&](void* h) { return Export_Zol_StartTimeShift(h, MMS_TUNER) == 0; }},
        {"TriggerRemotCtrl", [&](void* h) { Export_Zol_TriggerRemotCtrl(h, MMS_TUNER); return true; }},
        {"SetTunerVideoStandard", [&](void* h) { Export_Zol_SetTunerVideoStandard(h, MMS_TUNER, VS_SECAM_L1); return true; }},
        {"SetVolumeMute", [&](void* h) { Export_Zol_SetVolumeMute(h, MMS_TUNER, 3); return true; }},
        {"GetVolumeMute", [&](void* h) { return Export_Zol_GetVolumeMute(h, MMS_TUNER) == 0; }},
        {"GetFreqScope", [&](void* h) { Export_Zol_GetFreqScope(h, MMS_TUNER, lMin, lMax); return true; }},
        {"SetFrequence", [&](void* h) { return Export_Zol_SetFrequence(h, MMS_TUNER, 300L) == 0; }},
        {"SetCountryCodeByTuner", [&](void* h) { return Export_Zol_SetCountryCodeByTuner(h, MMS_TUNER, 4000000000UL) == 0; }},
        {"StopChannelSearch", [&](void* h) { Export_Zol_StopChannelSearch(h, MMS_TUNER); return true; }},
        {"StartChannelSearch", [&](void* h) { return Export_Zol_StartChannelSearch(h, MMS_TUNER, 3, -7) == 0; }},
        {"SetChannelTable", [&](void* h) { return Export_Zol_SetChannelTable(h, MMS_TUNER, afTable, 300L) == 0; }},
        {"HideRecordPrev", [&](void* h) { Export_Zol_HideRecordPrev(h, MMS_TUNER, 3); return true; }},
        {"SetPreviewSize", [&](void* h) { Export_Zol_SetPreviewSize(h, MMS_TUNER, 3); return true; }},
        {"GetDVPlayState", [&](void* h) { return Export_Zol_GetDVPlayState(h, MMS_TUNER) == -1; }},
        {"SetDefaultViewSize", [&](void* h) { Export_Zol_SetDefaultViewSize(h, MMS_TUNER, 3); return true; }},
        {"GetDataSignal", [&](void* h) { return Export_Zol_GetDataSignal(h, MMS_TUNER) == -1; }},
        {"GetMode", [&](void* h) { return Export_Zol_GetMode(h, MMS_TUNER) == -1; }},
        {"DVActiveDeviceLost", [&](void* h) { return Export_Zol_DVActiveDeviceLost(h, MMS_TUNER) == 0; }},
        {"GetDVPlayRate", [&](void* h) { return Export_Zol_GetDVPlayRate(h, MMS_TUNER, &ulRate) == 0; }},
        {"GetDVTimeCode", [&](void* h) { Export_Zol_GetDVTimeCode(h, MMS_TUNER, szTimeCode); return true; }},
        {"GetColorKey", [&](void* h) { return Export_Zol_GetColorKey(h, MMS_TUNER, &colorKey) == E_FAIL; }},
        {"SetMPeg4Size", [&](void* h) { Export_Zol_SetMPeg4Size(h, MMS_TUNER, 3, -7); return true; }},
        {"PreInitialize", [&](void* h) { return Export_Zol_PreInitialize(h, MMS_TUNER) == 0; }},
        {"StartAccessZol", [&](void* h) { return Export_Zol_StartAccessZol(h, MMS_TUNER) == 0; }},
        {"StopAccessZol", [&](void* h) { return Export_Zol_StopAccessZol(h, MMS_TUNER) == 0; }},
        {"GetDVWorkMode", [&](void* h) { return Export_Zol_GetDVWorkMode(h, MMS_TUNER) == DEV1394_NONE; }},
        {"SetTransportMode", [&](void* h) { return Export_Zol_SetTransportMode(h, MMS_TUNER, 300L) == 0; }},
        {"SetVideoPropertyValue", [&](void* h) { return Export_Zol_SetVideoPropertyValue(h, MMS_TUNER, VP_SATURATION, 300L) == 0; }},
        {"SetAudioDevInput", [&](void* h) { Export_Zol_SetAudioDevInput(h, MMS_TUNER, c_szText); return true; }},
        {"SetAudioInput", [&](void* h) { Export_Zol_SetAudioInput(h, MMS_TUNER, c_szText); return true; }},
        {"SetRecordFilePath", [&](void* h) { Export_Zol_SetRecordFilePath(h, MMS_TUNER, c_szText); return true; }},
        {"Run", [&](void* h) { return Export_Zol_Run(h, MMS_TUNER, 3) == 0; }},
        {"SwitchSourVideo", [&](void* h) { Export_Zol_SwitchSourVideo(h, MMS_TUNER, SWITCHMODE_2); return true; }},
        {"SetMode", [&](void* h) { Export_Zol_SetMode(h, MMS_TUNER, MM_NTSC); return true; }},
        {"GetRecordPauseState", [&](void* h) { return Export_Zol_GetRecordPauseState(h, MMS_TUNER, 3) == 0; }},
        {"GetRecordRunState", [&](void* h) { return Export_Zol_GetRecordRunState(h, MMS_TUNER) == 0; }},
        {"PauseRecord", [&](void* h) { return Export_Zol_PauseRecord(h, MMS_TUNER, 3) == 0; }},
        {"StartRecord", [&](void* h) { return Export_Zol_StartRecord(h, MMS_TUNER) == 0; }},
        {"Pause", [&](void* h) { return Export_Zol_Pause(h, MMS_TUNER) == 0; }},
        {"Stop", [&](void* h) { return Export_Zol_Stop(h, MMS_TUNER, 3) == 0; }},
        {"GetRecordFormat", [&](void* h) { return Export_Zol_GetRecordFormat(h, MMS_TUNER) == TVRF_NONE; }},
        {"SetRecordFormat", [&](void* h) { return Export_Zol_SetRecordFormat(h, MMS_TUNER, TVRF_HIDVD) == 0; }},
        {"SetRecdDispQuality", [&](void* h) { Export_Zol_SetRecdDispQuality(h, MMS_TUNER, GOODDISPLAY_1); return true; }},
        {"SetCardPreviewSize", [&](void* h) { return Export_Zol_SetCardPreviewSize(h, MMS_TUNER, 3, -7) == 0; }},
        {"SetOverlay", [&](void* h) { Export_Zol_SetOverlay(h, MMS_TUNER, 3); return true; }},
        {"SetHalfRate", [&](void* h) { return Export_Zol_SetHalfRate(h, MMS_TUNER, 3) == 0; }},
        {"SnapToFile", [&](void* h) { return Export_Zol_SnapToFile(h, hDC, MMS_TUNER, c_szText, 3, -7) == 0; }},
        {"SetNoiseReduceValue", [&](void* h) { Export_Zol_SetNoiseReduceValue(h, MMS_TUNER, 300L); return true; }},
        {"SetShowQuality", [&](void* h) { Export_Zol_SetShowQuality(h, MMS_TUNER, 3); return true; }},
        {"SetVidoViewSize", [&](void* h) { Export_Zol_SetVidoViewSize(h, MMS_TUNER, 3); return true; }},
        {"DeleteOverlay", [&](void* h) { Export_Zol_DeleteOverlay(h); return true; }},
        {"StopRecord", [&](void* h) { return Export_Zol_StopRecord(h, MMS_TUNER) == 1; }},
        {"SetRecordState", [&](void* h) { Export_Zol_SetRecordState(h, MMS_TUNER, 3); return true; }},
        {"GetRecordState", [&](void* h) { return Export_Zol_GetRecordState(h, MMS_TUNER) == 0; }},
        {"IsHaveCard", [&](void* h) { return Export_Zol_IsHaveCard(h, MMS_TUNER) == 0; }},
        {"ShowVideoWnd", [&](void* h) { return Export_Zol_ShowVideoWnd(h, 3) == 1; }},
        {"SendMsgWnd", [&](void* h) { Export_Zol_SendMsgWnd(h, hWndA); return true; }},
        {"FreeGraphEvent", [&](void* h) { return Export_Zol_FreeGraphEvent(h, MMS_TUNER, &lCode, &lParam1, &lParam2) == 1; }},
        {"GetGraphEvent", [&](void* h) { return Export_Zol_GetGraphEvent(h, MMS_TUNER, &lCode, &lParam1, &lParam2) == 1; }},
        {"GetGraphState", [&](void* h) { return Export_Zol_GetGraphState(h, MMS_TUNER) == State_Stopped; }},
        {"SetSnapEnable", [&](void* h) { Export_Zol_SetSnapEnable(h, 3); return true; }},
        {"GetMediaFileFormat", [&](void* h) { return Export_Zol_GetMediaFileFormat(h, &mediaType) == EMFMT_UNKNOWN; }},
        {"SpeedMoveByRate", [&](void* h) { return Export_Zol_SpeedMoveByRate(h, MMS_TUNER, 3, 2.5) == E_POINTER; }},
        {"SingleFrameToStep", [&](void* h) { return Export_Zol_SingleFrameToStep(h, 3, -7) == E_POINTER; }},
        {"GetVideoSourceSize", [&](void* h) { return Export_Zol_GetVideoSourceSize(h, size) == E_POINTER; }},
        {"SetCurrentPosition", [&](void* h) { return Export_Zol_SetCurrentPosition(h, 0x123456789ALL) == E_POINTER; }},
        {"GetCurrentPosition", [&](void* h) { return Export_Zol_GetCurrentPosition(h) == 0; }},
        {"GetStreamDuration", [&](void* h) { return Export_Zol_GetStreamDuration(h) == 0; }},
        {"DestoryGraph", [&](void* h) { return Export_Zol_DestoryGraph(h) == E_FAIL; }},
        {"CreateGraph", [&](void* h) { return Export_Zol_CreateGraph(h) == E_FAIL; }},
        {"ResetWindowPosition", [&](void* h) { return Export_Zol_ResetWindowPosition(h, MMS_TUNER, rc) == E_FAIL; }},
        {"SetNotifyWindow", [&](void* h) { return Export_Zol_SetNotifyWindow(h, MMS_TUNER, hWndA) == E_FAIL; }},
        {"SetDisplayWindow", [&](void* h) { return Export_Zol_SetDisplayWindow(h, MMS_TUNER, hWndA, hWndB) == E_FAIL; }},
        {"LoadMediaFile", [&](void* h) { return Export_Zol_LoadMediaFile(h, c_szText) == E_FAIL; }},
        {"SetCMTMode", [&](void* h) { Export_Zol_SetCMTMode(h, EMCMT_PICTURE); return true; }},
        {"GetCMTMode", [&](void* h) { return Export_Zol_GetCMTMode(h) == EMCMT_NONE; }},
        };
        // clang-format on
    }
    // Every export answers its row's default through the handle and nothing
    // is written or called.
    void ExpectDefaults(void* h, const char* pszWhat) {
        // The snapshot has to come before the first call. It is compared once after the whole
        // table, so a difference tells that some export wrote to an output but not which one.
        const std::string strBefore = Outputs();
        // Removes what creating or destroying an engine has logged, so that the log can be
        // expected to stay empty to the end of this method.
        g_log.clear();
        const std::vector<NullCase> cases = DefaultCases();
        // CRecordingEngine overrides 108 operations. Initialize and Uninitialize are run by the
        // create and destroy exports, and the name list is checked further down, which leaves 105.
        // A new export needs a row in this table and in the forwarding table, and a new count in
        // both.
        EXPECT_EQ(105u, cases.size());  // every handle export but the name list
        // A wrong answer does not stop the loop, so one run names every export that fails, along
        // with the kind of handle it was given.
        for (const NullCase& c : cases) EXPECT_TRUE(c.call(h)) << pszWhat << ": " << c.pszName;
        EXPECT_EQ(strBefore, Outputs()) << pszWhat;
        // The log is filled only by recording engines, so this matters most for the handles that
        // point, or once pointed, to one. The first entry names the operation that got through.
        EXPECT_TRUE(g_log.empty()) << pszWhat << ": " << (g_log.empty() ? "" : g_log[0]);
        EXPECT_EQ(0, Export_Zol_GetAudioInputArray(h, MMS_TUNER).GetSize()) << pszWhat;
        // Size 0 alone would also fit the list of some idle engine. The equal address shows that
        // this handle gets the very list a null handle gets.
        EXPECT_EQ(&Export_Zol_GetAudioInputArray(NULL, MMS_TUNER), &Export_Zol_GetAudioInputArray(h, MMS_TUNER))
            << pszWhat;
        // Destroying such a handle must do nothing either. For a stack object a delete would be
        // fatal, and for a destroyed engine it would be a second delete; an Uninitialize() or
        // destructor entry in the log would give either away.
        Export_Zol_DestoryMediaPlayer(h);
        EXPECT_TRUE(g_log.empty()) << pszWhat << ": destroyed";
    }
};

// The baseline of the group: the other kinds of handle are measured by the same table.
TEST_F(EngineApiDefaultsTest, NullHandleGivesTheFixedDefaultAndTouchesNothing) { ExpectDefaults(NULL, "null"); }

// A handle the program did not make, or one it has destroyed, is never used:
// each export answers as for a null handle.
TEST_F(EngineApiDefaultsTest, HandlesOfNoLiveEngineAnswerAsNull) {
    // The slot is changed only for the moment of creation and restored before the assertion below,
    // which leaves the test when it fails and would otherwise leave the recording engine in place
    // for later tests.
    PFN_CREATE_ENGINE pfnOld = CEngineFactory::Register(EMPMS_MEDIAFILE, &CRecordingEngine::CreateEngine);
    void* hStale = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    CEngineFactory::Register(EMPMS_MEDIAFILE, pfnOld);
    ASSERT_NE(nullptr, hStale);
    // From here on hStale is just a number whose engine is gone. No further engine may be made
    // through the exports before it has been checked, since a new one could be given the same
    // address and turn the handle into a live one.
    Export_Zol_DestoryMediaPlayer(hStale);
    // A complete, working engine that would log any call. An empty log therefore proves that the
    // exports look at where a handle came from and not only at whether it works as an engine.
    CRecordingEngine notMade;  // an engine, but not one of the exports
    // Readable memory without an engine in it. Treating it as one would take its contents for the
    // address of a function table.
    int nNotAnEngine = 7;
    ExpectDefaults(hStale, "destroyed engine");
    // Goes through CMediaEngine* because a handle is the address of the base part of the engine,
    // and that is the address the exports would compare.
    ExpectDefaults(static_cast<CMediaEngine*>(&notMade), "engine the program did not make");
    ExpectDefaults(&nNotAnEngine, "pointer to something else");
    // Windows keeps the lowest 64 KB of the address space unmapped, so merely reading through this
    // handle would fault. An answer can come only if the handle is checked without being followed.
    ExpectDefaults(reinterpret_cast<void*>(static_cast<INT_PTR>(0x10)), "small number");
    // notMade is destroyed after this line and still logs its destructor. That entry stays until
    // the next fixture's SetUp empties the log.
    g_log.clear();
}

TEST_F(EngineApiTest, NullHandleNameListIsOneEmptyListForTheWholeRun) {
    // The references are bound once and compared by address below. The different sources show that
    // the list does not depend on the input that was asked for.
    const CStringArray& first = Export_Zol_GetAudioInputArray(NULL, MMS_TUNER);
    const CStringArray& second = Export_Zol_GetAudioInputArray(NULL, MMS_DV1394);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(0, first.GetSize());
    // Not the list of an engine either.
    CPlainEngine engine;
    // Guards against a shared list that an engine could fill and a null handle would then show.
    // The two must be separate objects.
    EXPECT_NE(&first, &engine.Names());
}

TEST_F(EngineApiTest, DestroyingANullHandleDoesNothing) {
    // The interesting part is that the call returns at all; the log then shows that no engine was
    // shut down in place of the missing one.
    Export_Zol_DestoryMediaPlayer(NULL);
    EXPECT_TRUE(g_log.empty());
}

// One row of the forwarding table. It differs from NullCase in that the call's result is compared
// with the recording engine's number and the logged text is checked as well.
struct ForwardCase {
    const char* pszName;
    std::function<bool(void*)> call;  // true when the engine's answer came back
    // Put together while the table is built, from the addresses of the fixture members that the
    // call will pass. Both sides must name the same member, or the row fails although the export
    // is right.
    std::string strExpected;          // the one call the engine must see
};

// An engine made through the exports, with the recording engine in the
// kind's slot for the moment of its creation.
void* CreateRecordingEngine(EMPlayMediaSource nKind) {
    // The old creator goes back before the function returns, even if the creation gave null. The
    // engine does not need its creator any more once it exists. The caller owns the handle and
    // ends it with the destroy export; the log already holds "Initialize()" on return, so a caller
    // that judges the log has to empty it first.
    PFN_CREATE_ENGINE pfnOld = CEngineFactory::Register(nKind, &CRecordingEngine::CreateEngine);
    void* h = Export_Zol_CreateMediaPlayer(nKind);
    CEngineFactory::Register(nKind, pfnOld);
    return h;
}

// The rows pass MMS_TUNER, which is logged as 4, and otherwise mostly values that are neither 0
// nor 1. Named constants appear as numbers too: VS_SECAM_L1 as 524288, TVRF_HIDVD as 7,
// EMCMT_PICTURE as 4. Renumbering one of these enums breaks the rows that use it, which also
// guards the values callers pass in.
TEST_F(EngineApiTest, EachExportMakesOneCallOfItsOperationAndReturnsItsResult) {
    // It has to be the file kind. Seven playback exports, such as SetCurrentPosition, answer a
    // capture engine's handle as if it were null, so with EMPMS_CAPTURE their rows would fail.
    void* h = CreateRecordingEngine(EMPMS_MEDIAFILE);
    ASSERT_NE(nullptr, h);
    // Two steps, since the handle is a CMediaEngine* stored as void*. It must become that type
    // again before the cast down to the derived class, which may have its base part at another
    // address.
    CRecordingEngine& engine = *static_cast<CRecordingEngine*>(static_cast<CMediaEngine*>(h));
    // clang-format off
    const std::vector<ForwardCase> cases = {
        {"SetTFVolumeParam", [&](void* h) { Export_Zol_SetTFVolumeParam(h, MMS_TUNER, 3, -7); return true; },
         "SetTFVolumeParam(4,3,-7)"},
        {"SetAudioPlayOutput", [&](void* h) { Export_Zol_SetAudioPlayOutput(h, MMS_TUNER, c_szText); return true; },
         std::string("SetAudioPlayOutput(4,") + Ptr(c_szText) + ")"},
        {"SetAudioPlayDev", [&](void* h) { Export_Zol_SetAudioPlayDev(h, MMS_TUNER, c_szText); return true; },
         std::string("SetAudioPlayDev(4,") + Ptr(c_szText) + ")"},
        {"GetFilePlayGraphState", [&](void* h) { return Export_Zol_GetFilePlayGraphState(h, MMS_TUNER) == 1003; },
         "GetFilePlayGraphState(4)"},
        {"GetCardType", [&](void* h) { return Export_Zol_GetCardType(h, MMS_TUNER) == static_cast<DVHAL_TYPE>(3004); },
         "GetCardType(4)"},
        {"Set3DComb", [&](void* h) { Export_Zol_Set3DComb(h, MMS_TUNER, 3); return true; },
         "Set3DComb(4,3)"},
        {"SetDVDParam", [&](void* h) { Export_Zol_SetDVDParam(h, MMS_TUNER, &dvd); return true; },
         std::string("SetDVDParam(4,") + Ptr(&dvd) + ")"},
        {"GetHALChipType", [&](void* h) { return Export_Zol_GetHALChipType(h, MMS_TUNER) == static_cast<KSHALTPYE>(3007); },
         "GetHALChipType(4)"},
        {"SetMPEG4Param", [&](void* h) { Export_Zol_SetMPEG4Param(h, MMS_TUNER, 3u, 0xFFFFFFF9u); return true; },
         "SetMPEG4Param(4,3,4294967289)"},
        {"SetMPEG4AudioCode", [&](void* h) { Export_Zol_SetMPEG4AudioCode(h, MMS_TUNER, c_szText); return true; },
         std::string("SetMPEG4AudioCode(4,") + Ptr(c_szText) + ")"},
        {"GetVideoStandard", [&](void* h) { return Export_Zol_GetVideoStandard(h, MMS_TUNER) == static_cast<VideoStandard>(3010); },
         "GetVideoStandard(4)"},
        {"SetCustionRecFormatParam", [&](void* h) { return Export_Zol_SetCustionRecFormatParam(h, MMS_TUNER, &parm) == 1011; },
         std::string("SetCustionRecFormatParam(4,") + Ptr(&parm) + ")"},
        {"bHALCard", [&](void* h) { return Export_Zol_bHALCard(h, MMS_TUNER) == 1012; },
         "bHALCard(4)"},
        {"GetVideoPropValue", [&](void* h) { return Export_Zol_GetVideoPropValue(h, MMS_TUNER, VP_SATURATION, &range) == 1013; },
         std::string("GetVideoPropValue(4,3,") + Ptr(&range) + ")"},
        {"bHaveTune", [&](void* h) { return Export_Zol_bHaveTune(h, MMS_TUNER) == 1014; },
         "bHaveTune(4)"},
        {"MuteCard", [&](void* h) { return Export_Zol_MuteCard(h, MMS_TUNER, 3) == 1015; },
         "MuteCard(4,3)"},
        {"Is7134Card", [&](void* h) { return Export_Zol_Is7134Card(h, MMS_TUNER) == 1016; },
         "Is7134Card(4)"},
        {"GetTFBufFileSize", [&](void* h) { return Export_Zol_GetTFBufFileSize(h, MMS_TUNER) == 2017L; },
         "GetTFBufFileSize(4)"},
        {"SetTFReadPos", [&](void* h) { return Export_Zol_SetTFReadPos(h, MMS_TUNER, llRef) == 1018; },
         std::string("SetTFReadPos(4,") + Ptr(&llRef) + ")"},
        {"GetTFCurBufLen", [&](void* h) { return Export_Zol_GetTFCurBufLen(h, MMS_TUNER, llRef) == 1019; },
         std::string("GetTFCurBufLen(4,") + Ptr(&llRef) + ")"},
        {"GetTFCurReadPos", [&](void* h) { return Export_Zol_GetTFCurReadPos(h, MMS_TUNER, llRef) == 1020; },
         std::string("GetTFCurReadPos(4,") + Ptr(&llRef) + ")"},
        {"GetTFCurWritePos", [&](void* h) { return Export_Zol_GetTFCurWritePos(h, MMS_TUNER, llRef) == 1021; },
         std::string("GetTFCurWritePos(4,") + Ptr(&llRef) + ")"},
        {"GetTFTotalSize", [&](void* h) { return Export_Zol_GetTFTotalSize(h, MMS_TUNER, llRef) == 1022; },
         std::string("GetTFTotalSize(4,") + Ptr(&llRef) + ")"},
        {"SetTFFilePath", [&](void* h) { Export_Zol_SetTFFilePath(h, MMS_TUNER, c_szText); return true; },
         std::string("SetTFFilePath(4,") + Ptr(c_szText) + ")"},
        {"GetTFState", [&](void* h) { return Export_Zol_GetTFState(h, MMS_TUNER) == 1024; },
         "GetTFState(4)"},
        {"SetTFMode", [&](void* h) { return Export_Zol_SetTFMode(h, MMS_TUNER, 3) == 1025; },
         "SetTFMode(4,3)"},
        {"SetTFSpace", [&](void* h) { return Export_Zol_SetTFSpace(h, MMS_TUNER, 4000000000UL) == 1026; },
         "SetTFSpace(4,4000000000)"},
        {"StopTimeShift", [&](void* h) { return Export_Zol_StopTimeShift(h, MMS_TUNER) == 1027; },
         "StopTimeShift(4)"},
        {"PauseTimeShift", [&](void* h) { return Export_Zol_PauseTimeShift(h, MMS_TUNER) == 1028; },
         "PauseTimeShift(4)"},
        {"StartTimeShift", [&](void* h) { return Export_Zol_StartTimeShift(h, MMS_TUNER) == 1029; },
         "StartTimeShift(4)"},
        {"TriggerRemotCtrl", [&](void* h) { Export_Zol_TriggerRemotCtrl(h, MMS_TUNER); return true; },
         "TriggerRemotCtrl(4)"},
        {"SetTunerVideoStandard", [&](void* h) { Export_Zol_SetTunerVideoStandard(h, MMS_TUNER, VS_SECAM_L1); return true; },
         "SetTunerVideoStandard(4,524288)"},
        {"SetVolumeMute", [&](void* h) { Export_Zol_SetVolumeMute(h, MMS_TUNER, 3); return true; },
         "SetVolumeMute(4,3)"},
        {"GetVolumeMute", [&](void* h) { return Export_Zol_GetVolumeMute(h, MMS_TUNER) == 1033; },
         "GetVolumeMute(4)"},
        {"GetFreqScope", [&](void* h) { Export_Zol_GetFreqScope(h, MMS_TUNER, lMin, lMax); return true; },
         std::string("GetFreqScope(4,") + Ptr(&lMin) + "," + Ptr(&lMax) + ")"},
        {"SetFrequence", [&](void* h) { return Export_Zol_SetFrequence(h, MMS_TUNER, 300L) == 1035; },
         "SetFrequence(4,300)"},
        {"SetCountryCodeByTuner", [&](void* h) { return Export_Zol_SetCountryCodeByTuner(h, MMS_TUNER, 4000000000UL) == 1036; },
         "SetCountryCodeByTuner(4,4000000000)"},
        {"StopChannelSearch", [&](void* h) { Export_Zol_StopChannelSearch(h, MMS_TUNER); return true; },
         "StopChannelSearch(4)"},
        {"StartChannelSearch", [&](void* h) { return Export_Zol_StartChannelSearch(h, MMS_TUNER, 3, -7) == 1038; },
         "StartChannelSearch(4,3,-7)"},
        {"SetChannelTable", [&](void* h) { return Export_Zol_SetChannelTable(h, MMS_TUNER, afTable, 300L) == 1039; },
         std::string("SetChannelTable(4,") + Ptr(afTable) + ",300)"},
        {"HideRecordPrev", [&](void* h) { Export_Zol_HideRecordPrev(h, MMS_TUNER, 3); return true; },
         "HideRecordPrev(4,3)"},
        {"SetPreviewSize", [&](void* h) { Export_Zol_SetPreviewSize(h, MMS_TUNER, 3); return true; },
         "SetPreviewSize(4,3)"},
        {"GetDVPlayState", [&](void* h) { return Export_Zol_GetDVPlayState(h, MMS_TUNER) == 2043L; },
         "GetDVPlayState(4)"},
        {"SetDefaultViewSize", [&](void* h) { Export_Zol_SetDefaultViewSize(h, MMS_TUNER, 3); return true; },
         "SetDefaultViewSize(4,3)"},
        {"GetDataSignal", [&](void* h) { return Export_Zol_GetDataSignal(h, MMS_TUNER) == 1045; },
         "GetDataSignal(4)"},
        {"GetMode", [&](void* h) { return Export_Zol_GetMode(h, MMS_TUNER) == 1046; },
         "GetMode(4)"},
        {"DVActiveDeviceLost", [&](void* h) { return Export_Zol_DVActiveDeviceLost(h, MMS_TUNER) == 1047; },
         "DVActiveDeviceLost(4)"},
        {"GetDVPlayRate", [&](void* h) { return Export_Zol_GetDVPlayRate(h, MMS_TUNER, &ulRate) == 1048; },
         std::string("GetDVPlayRate(4,") + Ptr(&ulRate) + ")"},
        {"GetDVTimeCode", [&](void* h) { Export_Zol_GetDVTimeCode(h, MMS_TUNER, szTimeCode); return true; },
         std::string("GetDVTimeCode(4,") + Ptr(szTimeCode) + ")"},
        {"GetColorKey", [&](void* h) { return Export_Zol_GetColorKey(h, MMS_TUNER, &colorKey) == 2050L; },
         std::string("GetColorKey(4,") + Ptr(&colorKey) + ")"},
        {"SetMPeg4Size", [&](void* h) { Export_Zol_SetMPeg4Size(h, MMS_TUNER, 3, -7); return true; },
         "SetMPeg4Size(4,3,-7)"},
        {"PreInitialize", [&](void* h) { return Export_Zol_PreInitialize(h, MMS_TUNER) == 1052; },
         "PreInitialize(4)"},
        {"StartAccessZol", [&](void* h) { return Export_Zol_StartAccessZol(h, MMS_TUNER) == 1053; },
         "StartAccessZol(4)"},
        {"StopAccessZol", [&](void* h) { return Export_Zol_StopAccessZol(h, MMS_TUNER) == 1054; },
         "StopAccessZol(4)"},
        {"GetDVWorkMode", [&](void* h) { return Export_Zol_GetDVWorkMode(h, MMS_TUNER) == static_cast<Device1394_Type>(3055); },
         "GetDVWorkMode(4)"},
        {"SetTransportMode", [&](void* h) { return Export_Zol_SetTransportMode(h, MMS_TUNER, 300L) == 1056; },
         "SetTransportMode(4,300)"},
        {"SetVideoPropertyValue", [&](void* h) { return Export_Zol_SetVideoPropertyValue(h, MMS_TUNER, VP_SATURATION, 300L) == 1057; },
         "SetVideoPropertyValue(4,3,300)"},
        {"SetAudioDevInput", [&](void* h) { Export_Zol_SetAudioDevInput(h, MMS_TUNER, c_szText); return true; },
         std::string("SetAudioDevInput(4,") + Ptr(c_szText) + ")"},
        {"SetAudioInput", [&](void* h) { Export_Zol_SetAudioInput(h, MMS_TUNER, c_szText); return true; },
         std::string("SetAudioInput(4,") + Ptr(c_szText) + ")"},
        {"SetRecordFilePath", [&](void* h) { Export_Zol_SetRecordFilePath(h, MMS_TUNER, c_szText); return true; },
         std::string("SetRecordFilePath(4,") + Ptr(c_szText) + ")"},
        {"Run", [&](void* h) { return Export_Zol_Run(h, MMS_TUNER, 3) == 1061; },
         "Run(4,3)"},
        {"SwitchSourVideo", [&](void* h) { Export_Zol_SwitchSourVideo(h, MMS_TUNER, SWITCHMODE_2); return true; },
         "SwitchSourVideo(4,2)"},
        {"SetMode", [&](void* h) { Export_Zol_SetMode(h, MMS_TUNER, MM_NTSC); return true; },
         "SetMode(4,1)"},
        {"GetRecordPauseState", [&](void* h) { return Export_Zol_GetRecordPauseState(h, MMS_TUNER, 3) == 1064; },
         "GetRecordPauseState(4,3)"},
        {"GetRecordRunState", [&](void* h) { return Export_Zol_GetRecordRunState(h, MMS_TUNER) == 1065; },
         "GetRecordRunState(4)"},
        {"PauseRecord", [&](void* h) { return Export_Zol_PauseRecord(h, MMS_TUNER, 3) == 1066; },
         "PauseRecord(4,3)"},
        {"StartRecord", [&](void* h) { return Export_Zol_StartRecord(h, MMS_TUNER) == 1067; },
         "StartRecord(4)"},
        {"Pause", [&](void* h) { return Export_Zol_Pause(h, MMS_TUNER) == 1068; },
         "Pause(4)"},
        {"Stop", [&](void* h) { return Export_Zol_Stop(h, MMS_TUNER, 3) == 1069; },
         "Stop(4,3)"},
        {"GetRecordFormat", [&](void* h) { return Export_Zol_GetRecordFormat(h, MMS_TUNER) == static_cast<TVRecordFormat>(3070); },
         "GetRecordFormat(4)"},
        {"SetRecordFormat", [&](void* h) { return Export_Zol_SetRecordFormat(h, MMS_TUNER, TVRF_HIDVD) == 1071; },
         "SetRecordFormat(4,7)"},
        {"SetRecdDispQuality", [&](void* h) { Export_Zol_SetRecdDispQuality(h, MMS_TUNER, GOODDISPLAY_1); return true; },
         "SetRecdDispQuality(4,1)"},
        {"SetCardPreviewSize", [&](void* h) { return Export_Zol_SetCardPreviewSize(h, MMS_TUNER, 3, -7) == 1073; },
         "SetCardPreviewSize(4,3,-7)"},
        {"SetOverlay", [&](void* h) { Export_Zol_SetOverlay(h, MMS_TUNER, 3); return true; },
         "SetOverlay(4,3)"},
        {"SetHalfRate", [&](void* h) { return Export_Zol_SetHalfRate(h, MMS_TUNER, 3) == 1075; },
         "SetHalfRate(4,3)"},
        {"SnapToFile", [&](void* h) { return Export_Zol_SnapToFile(h, hDC, MMS_TUNER, c_szText, 3, -7) == 1076; },
         std::string("SnapToFile(") + Ptr(hDC) + ",4," + Ptr(c_szText) + ",3,-7)"},
        {"SetNoiseReduceValue", [&](void* h) { Export_Zol_SetNoiseReduceValue(h, MMS_TUNER, 300L); return true; },
         "SetNoiseReduceValue(4,300)"},
        {"SetShowQuality", [&](void* h) { Export_Zol_SetShowQuality(h, MMS_TUNER, 3); return true; },
         "SetShowQuality(4,3)"},
        {"SetVidoViewSize", [&](void* h) { Export_Zol_SetVidoViewSize(h, MMS_TUNER, 3); return true; },
         "SetVidoViewSize(4,3)"},
        {"DeleteOverlay", [&](void* h) { Export_Zol_DeleteOverlay(h); return true; },
         "DeleteOverlay()"},
        {"StopRecord", [&](void* h) { return Export_Zol_StopRecord(h, MMS_TUNER) == 2081L; },
         "StopRecord(4)"},
        {"SetRecordState", [&](void* h) { Export_Zol_SetRecordState(h, MMS_TUNER, 3); return true; },
         "SetRecordState(4,3)"},
        {"GetRecordState", [&](void* h) { return Export_Zol_GetRecordState(h, MMS_TUNER) == 1083; },
         "GetRecordState(4)"},
        {"IsHaveCard", [&](void* h) { return Export_Zol_IsHaveCard(h, MMS_TUNER) == 1084; },
         "IsHaveCard(4)"},
        {"ShowVideoWnd", [&](void* h) { return Export_Zol_ShowVideoWnd(h, 3) == 2085L; },
         "ShowVideoWnd(3)"},
        {"SendMsgWnd", [&](void* h) { Export_Zol_SendMsgWnd(h, hWndA); return true; },
         std::string("SendMsgWnd(") + Ptr(hWndA) + ")"},
        {"FreeGraphEvent", [&](void* h) { return Export_Zol_FreeGraphEvent(h, MMS_TUNER, &lCode, &lParam1, &lParam2) == 2088L; },
         std::string("FreeGraphEvent(4,") + Ptr(&lCode) + "," + Ptr(&lParam1) + "," + Ptr(&lParam2) + ")"},
        {"GetGraphEvent", [&](void* h) { return Export_Zol_GetGraphEvent(h, MMS_TUNER, &lCode, &lParam1, &lParam2) == 2089L; },
         std::string("GetGraphEvent(4,") + Ptr(&lCode) + "," + Ptr(&lParam1) + "," + Ptr(&lParam2) + ")"},
        {"GetGraphState", [&](void* h) { return Export_Zol_GetGraphState(h, MMS_TUNER) == State_Running; },
         "GetGraphState(4)"},
        {"SetSnapEnable", [&](void* h) { Export_Zol_SetSnapEnable(h, 3); return true; },
         "SetSnapEnable(3)"},
        {"GetMediaFileFormat", [&](void* h) { return Export_Zol_GetMediaFileFormat(h, &mediaType) == static_cast<EMFileMediaType>(3092); },
         std::string("GetMediaFileFormat(") + Ptr(&mediaType) + ")"},
        {"SpeedMoveByRate", [&](void* h) { return Export_Zol_SpeedMoveByRate(h, MMS_TUNER, 3, 2.5) == 2093L; },
         "SpeedMoveByRate(4,3,2.5)"},
        {"SingleFrameToStep", [&](void* h) { return Export_Zol_SingleFrameToStep(h, 3, -7) == 2094L; },
         "SingleFrameToStep(3,-7)"},
        {"GetVideoSourceSize", [&](void* h) { return Export_Zol_GetVideoSourceSize(h, size) == 2095L; },
         std::string("GetVideoSourceSize(") + Ptr(&size) + ")"},
        {"SetCurrentPosition", [&](void* h) { return Export_Zol_SetCurrentPosition(h, 0x123456789ALL) == 2096L; },
         "SetCurrentPosition(78187493530)"},
        {"GetCurrentPosition", [&](void* h) { return Export_Zol_GetCurrentPosition(h) == 10000000097LL; },
         "GetCurrentPosition()"},
        {"GetStreamDuration", [&](void* h) { return Export_Zol_GetStreamDuration(h) == 10000000098LL; },
         "GetStreamDuration()"},
        {"DestoryGraph", [&](void* h) { return Export_Zol_DestoryGraph(h) == 2099L; },
         "DestoryGraph()"},
        {"CreateGraph", [&](void* h) { return Export_Zol_CreateGraph(h) == 2100L; },
         "CreateGraph()"},
        {"ResetWindowPosition", [&](void* h) { return Export_Zol_ResetWindowPosition(h, MMS_TUNER, rc) == 2101L; },
         std::string("ResetWindowPosition(4,") + Rect(rc) + ")"},
        {"SetNotifyWindow", [&](void* h) { return Export_Zol_SetNotifyWindow(h, MMS_TUNER, hWndA) == 2102L; },
         std::string("SetNotifyWindow(4,") + Ptr(hWndA) + ")"},
        {"SetDisplayWindow", [&](void* h) { return Export_Zol_SetDisplayWindow(h, MMS_TUNER, hWndA, hWndB) == 2103L; },
         std::string("SetDisplayWindow(4,") + Ptr(hWndA) + "," + Ptr(hWndB) + ")"},
        {"LoadMediaFile", [&](void* h) { return Export_Zol_LoadMediaFile(h, c_szText) == 2104L; },
         std::string("LoadMediaFile(") + Ptr(c_szText) + ")"},
        {"SetCMTMode", [&](void* h) { Export_Zol_SetCMTMode(h, EMCMT_PICTURE); return true; },
         "SetCMTMode(4)"},
        {"GetCMTMode", [&](void* h) { return Export_Zol_GetCMTMode(h) == static_cast<EMControlManagerType>(3107); },
         "GetCMTMode()"},
    };
    // clang-format on
    EXPECT_EQ(105u, cases.size());
    // The handle is passed into each row, where the parameter h hides the variable of the same
    // name.
    for (const ForwardCase& c : cases) {
        // Emptied for each row, so that the comparison covers one export alone. The first time
        // round this also drops the "Initialize()" left by the creation.
        g_log.clear();
        EXPECT_TRUE(c.call(h)) << c.pszName;
        // Comparing whole vectors checks the number of calls along with the text: an export that
        // asked the engine twice, or called a second operation first, would fail even with the
        // right result.
        EXPECT_EQ(std::vector<std::string>{c.strExpected}, g_log) << c.pszName;
    }
    g_log.clear();
    // Checked outside the table because the result is a reference whose identity counts. The
    // source is MMS_COMPOSITE, logged as 2, so a fixed tuner value of 4 in the export would be
    // seen.
    const CStringArray& names = Export_Zol_GetAudioInputArray(h, MMS_COMPOSITE);
    // The engine's own list must come back, not a copy of it. The reference dies with the engine,
    // so it is compared before the destroy call below.
    EXPECT_EQ(&engine.m_arrRecorded, &names);
    EXPECT_EQ(std::vector<std::string>{"GetAudioInputArray(2)"}, g_log);
    Export_Zol_DestoryMediaPlayer(h);
}

// The playback exports act on a file player only: a capture engine's handle
// gets their null-handle answers (a seek of the capture engine answered S_OK
// with nothing done), while its own exports still reach it.
TEST_F(EngineApiTest, ACaptureHandleGivenToAPlaybackExportAnswersAsNull) {
    // Only the kind differs from the forwarding test; the engine class is the same and would
    // answer these calls. What follows is therefore decided by the kind the engine was created as.
    void* h = CreateRecordingEngine(EMPMS_CAPTURE);
    ASSERT_NE(nullptr, h);
    const std::string strBefore = Outputs();
    g_log.clear();
    EXPECT_EQ(0, Export_Zol_GetStreamDuration(h));
    EXPECT_EQ(0, Export_Zol_GetCurrentPosition(h));
    // The result must be E_POINTER, not the recording engine's 2096 and not S_OK, so a caller can
    // tell that no seek took place.
    EXPECT_EQ(E_POINTER, Export_Zol_SetCurrentPosition(h, -1000000000LL));
    EXPECT_EQ(E_POINTER, Export_Zol_GetVideoSourceSize(h, size));
    EXPECT_EQ(E_POINTER, Export_Zol_SingleFrameToStep(h, 1, 3));
    EXPECT_EQ(E_POINTER, Export_Zol_SpeedMoveByRate(h, MMS_MEDIAFILE, 0, 2.0));
    EXPECT_EQ(EMFMT_UNKNOWN, Export_Zol_GetMediaFileFormat(h, &mediaType));
    // The message is evaluated only when the check fails, and then the log has at least one entry,
    // so reading g_log[0] is valid here.
    EXPECT_TRUE(g_log.empty()) << g_log[0];
    // Covers the size and the media type, which two of the calls above were given to write to.
    EXPECT_EQ(strBefore, Outputs());
    // Shows that the handle is alive. Without this line the answers above could also come from an
    // engine the exports do not know.
    EXPECT_EQ(1029, Export_Zol_StartTimeShift(h, MMS_TUNER)) << "the capture exports reach it";
    EXPECT_EQ(std::vector<std::string>{"StartTimeShift(4)"}, g_log);
    Export_Zol_DestoryMediaPlayer(h);
}

TEST_F(EngineApiTest, BaseEngineAnswersWithItsDefaults) {
    // Called directly and not through the exports, because several answers of the base differ from
    // those of a null handle. The two sets of defaults are separate and have to be changed
    // separately.
    CPlainEngine engine;
    EXPECT_EQ(0, engine.GetFilePlayGraphState(MMS_TUNER)) << "GetFilePlayGraphState";
    EXPECT_EQ(DVHAL_MAKER, engine.GetCardType(MMS_TUNER)) << "GetCardType";
    EXPECT_EQ(KSHAL_NONE, engine.GetHALChipType(MMS_TUNER)) << "GetHALChipType";
    EXPECT_EQ(VS_NONE, engine.GetVideoStandard(MMS_TUNER)) << "GetVideoStandard";
    EXPECT_EQ(0, engine.SetCustionRecFormatParam(MMS_TUNER, &parm)) << "SetCustionRecFormatParam";
    EXPECT_EQ(0, engine.bHALCard(MMS_TUNER)) << "bHALCard";
    EXPECT_EQ(0, engine.GetVideoPropValue(MMS_TUNER, VP_SATURATION, &range)) << "GetVideoPropValue";
    EXPECT_EQ(0, engine.bHaveTune(MMS_TUNER)) << "bHaveTune";
    EXPECT_EQ(0, engine.MuteCard(MMS_TUNER, 3)) << "MuteCard";
    EXPECT_EQ(0, engine.Is7134Card(MMS_TUNER)) << "Is7134Card";
    // Not 0 like the time-shift answers around it; an export with a null handle gives -1 here as
    // well.
    EXPECT_EQ(-1, engine.GetTFBufFileSize(MMS_TUNER)) << "GetTFBufFileSize";
    EXPECT_EQ(0, engine.SetTFReadPos(MMS_TUNER, llRef)) << "SetTFReadPos";
    EXPECT_EQ(0, engine.GetTFCurBufLen(MMS_TUNER, llRef)) << "GetTFCurBufLen";
    EXPECT_EQ(0, engine.GetTFCurReadPos(MMS_TUNER, llRef)) << "GetTFCurReadPos";
    EXPECT_EQ(0, engine.GetTFCurWritePos(MMS_TUNER, llRef)) << "GetTFCurWritePos";
    EXPECT_EQ(0, engine.GetTFTotalSize(MMS_TUNER, llRef)) << "GetTFTotalSize";
    EXPECT_EQ(0, engine.GetTFState(MMS_TUNER)) << "GetTFState";
    EXPECT_EQ(0, engine.SetTFMode(MMS_TUNER, 3)) << "SetTFMode";
    EXPECT_EQ(0, engine.SetTFSpace(MMS_TUNER, 4000000000UL)) << "SetTFSpace";
    EXPECT_EQ(0, engine.StopTimeShift(MMS_TUNER)) << "StopTimeShift";
    EXPECT_EQ(0, engine.PauseTimeShift(MMS_TUNER)) << "PauseTimeShift";
    EXPECT_EQ(0, engine.StartTimeShift(MMS_TUNER)) << "StartTimeShift";
    EXPECT_EQ(0, engine.GetVolumeMute(MMS_TUNER)) << "GetVolumeMute";
    EXPECT_EQ(0, engine.SetFrequence(MMS_TUNER, 300L)) << "SetFrequence";
    EXPECT_EQ(0, engine.SetCountryCodeByTuner(MMS_TUNER, 4000000000UL)) << "SetCountryCodeByTuner";
    EXPECT_EQ(0, engine.StartChannelSearch(MMS_TUNER, 3, -7)) << "StartChannelSearch";
    EXPECT_EQ(0, engine.SetChannelTable(MMS_TUNER, afTable, 300L)) << "SetChannelTable";
    EXPECT_EQ(-1, engine.GetDVPlayState(MMS_TUNER)) << "GetDVPlayState";
    // The base says 0, while the export answers a null handle with -1. A caller can thus tell an
    // engine without a signal query of its own from no engine at all.
    EXPECT_EQ(0, engine.GetDataSignal(MMS_TUNER)) << "GetDataSignal";
    EXPECT_EQ(-1, engine.GetMode(MMS_TUNER)) << "GetMode";
    EXPECT_EQ(0, engine.DVActiveDeviceLost(MMS_TUNER)) << "DVActiveDeviceLost";
    EXPECT_EQ(0, engine.GetDVPlayRate(MMS_TUNER, &ulRate)) << "GetDVPlayRate";
    // 0 is S_OK for this long result, where the export gives E_FAIL without an engine.
    EXPECT_EQ(0, engine.GetColorKey(MMS_TUNER, &colorKey)) << "GetColorKey";
    EXPECT_EQ(0, engine.PreInitialize(MMS_TUNER)) << "PreInitialize";
    EXPECT_EQ(0, engine.StartAccessZol(MMS_TUNER)) << "StartAccessZol";
    EXPECT_EQ(0, engine.StopAccessZol(MMS_TUNER)) << "StopAccessZol";
    EXPECT_EQ(DEV1394_NONE, engine.GetDVWorkMode(MMS_TUNER)) << "GetDVWorkMode";
    EXPECT_EQ(0, engine.SetTransportMode(MMS_TUNER, 300L)) << "SetTransportMode";
    EXPECT_EQ(0, engine.SetVideoPropertyValue(MMS_TUNER, VP_SATURATION, 300L)) << "SetVideoPropertyValue";
    EXPECT_EQ(0, engine.Run(MMS_TUNER, 3)) << "Run";
    EXPECT_EQ(0, engine.GetRecordPauseState(MMS_TUNER, 3)) << "GetRecordPauseState";
    EXPECT_EQ(0, engine.GetRecordRunState(MMS_TUNER)) << "GetRecordRunState";
    EXPECT_EQ(0, engine.PauseRecord(MMS_TUNER, 3)) << "PauseRecord";
    EXPECT_EQ(0, engine.StartRecord(MMS_TUNER)) << "StartRecord";
    EXPECT_EQ(0, engine.Pause(MMS_TUNER)) << "Pause";
    EXPECT_EQ(0, engine.Stop(MMS_TUNER, 3)) << "Stop";
    EXPECT_EQ(TVRF_NONE, engine.GetRecordFormat(MMS_TUNER)) << "GetRecordFormat";
    EXPECT_EQ(0, engine.SetRecordFormat(MMS_TUNER, TVRF_HIDVD)) << "SetRecordFormat";
    EXPECT_EQ(0, engine.SetCardPreviewSize(MMS_TUNER, 3, -7)) << "SetCardPreviewSize";
    EXPECT_EQ(0, engine.SetHalfRate(MMS_TUNER, 3)) << "SetHalfRate";
    EXPECT_EQ(0, engine.SnapToFile(hDC, MMS_TUNER, c_szText, 3, -7)) << "SnapToFile";
    // 1 although nothing was recording, while StartRecord above answers 0. The null-handle table
    // expects the same 1.
    EXPECT_EQ(1, engine.StopRecord(MMS_TUNER)) << "StopRecord";
    // Asked while the stored state still has its initial value. After SetRecordState further down
    // only the stored member is read, so this test does not fix what the getter says then.
    EXPECT_EQ(0, engine.GetRecordState(MMS_TUNER)) << "GetRecordState";
    EXPECT_EQ(0, engine.IsHaveCard(MMS_TUNER)) << "IsHaveCard";
    EXPECT_EQ(1, engine.ShowVideoWnd(3)) << "ShowVideoWnd";
    // 1 is S_FALSE, which for an event query means that there is no event. As it counts as success
    // for SUCCEEDED, a caller has to compare with S_OK.
    EXPECT_EQ(1, engine.FreeGraphEvent(MMS_TUNER, &lCode, &lParam1, &lParam2)) << "FreeGraphEvent";
    EXPECT_EQ(1, engine.GetGraphEvent(MMS_TUNER, &lCode, &lParam1, &lParam2)) << "GetGraphEvent";
    EXPECT_EQ(State_Stopped, engine.GetGraphState(MMS_TUNER)) << "GetGraphState";
    EXPECT_EQ(EMFMT_UNKNOWN, engine.GetMediaFileFormat(&mediaType)) << "GetMediaFileFormat";
    // This operation and the three that follow it answer 0 in the base, but E_POINTER through the
    // export when there is no file player behind the handle.
    EXPECT_EQ(0, engine.SpeedMoveByRate(MMS_TUNER, 3, 2.5)) << "SpeedMoveByRate";
    EXPECT_EQ(0, engine.SingleFrameToStep(3, -7)) << "SingleFrameToStep";
    EXPECT_EQ(0, engine.GetVideoSourceSize(size)) << "GetVideoSourceSize";
    EXPECT_EQ(0, engine.SetCurrentPosition(0x123456789ALL)) << "SetCurrentPosition";
    EXPECT_EQ(0, engine.GetCurrentPosition()) << "GetCurrentPosition";
    EXPECT_EQ(0, engine.GetStreamDuration()) << "GetStreamDuration";
    // The group from here to LoadMediaFile reports E_FAIL, the same as a null handle, so an engine
    // that forgets to override one of them is noticed by its caller.
    EXPECT_EQ(E_FAIL, engine.DestoryGraph()) << "DestoryGraph";
    EXPECT_EQ(E_FAIL, engine.CreateGraph()) << "CreateGraph";
    EXPECT_EQ(E_FAIL, engine.ResetWindowPosition(MMS_TUNER, rc)) << "ResetWindowPosition";
    EXPECT_EQ(E_FAIL, engine.SetNotifyWindow(MMS_TUNER, hWndA)) << "SetNotifyWindow";
    EXPECT_EQ(E_FAIL, engine.LoadMediaFile(c_szText)) << "LoadMediaFile";
    EXPECT_EQ(EMCMT_NONE, engine.GetCMTMode()) << "GetCMTMode";

    // The base hands out its own member, so whatever a derived class adds to m_arrNames is visible
    // through the getter without another override.
    EXPECT_EQ(&engine.Names(), &engine.GetAudioInputArray(MMS_TUNER));
    EXPECT_EQ(0, engine.GetAudioInputArray(MMS_TUNER).GetSize());
    // The engine is a plain local variable, so its memory is not cleared beforehand. These values
    // hold only because the base initialises its members, and a member added there needs an
    // initial value as well.
    EXPECT_EQ(EMCMT_NONE, engine.StoredMode());
    EXPECT_EQ(NULL, engine.VideoWnd());
    EXPECT_EQ(NULL, engine.OwnerWnd());
    EXPECT_EQ(NULL, engine.MsgWnd());
    EXPECT_EQ(0, engine.RecordState());

    // The base stores these, and nothing else.
    EXPECT_EQ(0, engine.SetDisplayWindow(MMS_TUNER, hWndA, hWndB));
    // SetDisplayWindow keeps the first handle as the video window and the second as the owner; the
    // two differ so that a swap would fail. It answers 0 here, while its export gives E_FAIL for a
    // null handle.
    EXPECT_EQ(hWndA, engine.VideoWnd());
    EXPECT_EQ(hWndB, engine.OwnerWnd());
    // NULL is stored like any other handle, and that is how both windows are taken back. It is not
    // refused and does not mean "leave as it is".
    EXPECT_EQ(0, engine.SetDisplayWindow(MMS_TUNER, NULL, NULL));
    EXPECT_EQ(NULL, engine.VideoWnd());
    EXPECT_EQ(NULL, engine.OwnerWnd());
    engine.SetRecordState(MMS_TUNER, 5);
    // Read from the member, since the setter returns nothing. 5 shows that the number is kept as
    // given and not reduced to a flag.
    EXPECT_EQ(5, engine.RecordState());
    engine.SendMsgWnd(hWndA);
    EXPECT_EQ(hWndA, engine.MsgWnd());
    // Setting a mode does not change what the base's getter answers: it still says EMCMT_NONE. An
    // engine that has a mode must override the getter, as CRecordingEngine does.
    engine.SetCMTMode(EMCMT_FILEPLAY);
    EXPECT_EQ(EMCMT_NONE, engine.GetCMTMode());

    // Taken here, after the calls with results, so it covers just the two void operations below.
    // They have no way to report that they did nothing; the caller's variables keep their old
    // contents.
    const std::string strBefore = Outputs();
    engine.GetFreqScope(MMS_TUNER, lMin, lMax);
    engine.GetDVTimeCode(MMS_DV1394, szTimeCode);
    EXPECT_EQ(strBefore, Outputs());
}

// Puts the recording engine (or another creator) in both slots and gives
// the old ones back afterwards.
class EngineCreationTest : public ::testing::Test {
protected:
    // Both slots are saved, since a test may replace either. The tests of this fixture can
    // therefore register what they like without cleaning up.
    void SetUp() override {
        g_log.clear();
        m_pfnOldCapture = CEngineFactory::Register(EMPMS_CAPTURE, &CRecordingEngine::CreateEngine);
        m_pfnOldFile = CEngineFactory::Register(EMPMS_MEDIAFILE, &CRecordingEngine::CreateEngine);
    }
    // Runs even when an assertion has ended the test early. Without it the recording engine, or an
    // empty slot, would stay in the factory for the rest of the process.
    void TearDown() override {
        CEngineFactory::Register(EMPMS_CAPTURE, m_pfnOldCapture);
        CEngineFactory::Register(EMPMS_MEDIAFILE, m_pfnOldFile);
    }
    PFN_CREATE_ENGINE m_pfnOldCapture = NULL;
    PFN_CREATE_ENGINE m_pfnOldFile = NULL;
};

TEST_F(EngineCreationTest, BothKindsAreCreatedInitialisedAndDestroyedInOrder) {
    // The recording engine sits in both slots, so the two rounds differ only in the kind passed to
    // the create export.
    for (EMPlayMediaSource nKind : {EMPMS_CAPTURE, EMPMS_MEDIAFILE}) {
        g_log.clear();
        void* h = Export_Zol_CreateMediaPlayer(nKind);
        ASSERT_NE(nullptr, h) << nKind;
        // A dynamic cast cannot start from void*, so the handle first becomes the CMediaEngine* it
        // was made from. The result shows that the engine came from the registered creator and not
        // from a built-in one.
        EXPECT_NE(nullptr, dynamic_cast<CRecordingEngine*>(static_cast<CMediaEngine*>(h)));
        // Creation calls Initialize() exactly once and no other operation.
        EXPECT_EQ(std::vector<std::string>{"Initialize()"}, g_log);
        g_log.clear();
        Export_Zol_DestoryMediaPlayer(h);
        // Uninitialize() must come first, while the derived object is still whole; called from the
        // base destructor it would no longer reach the override. The additional parentheses keep
        // the preprocessor from splitting the macro argument at the comma inside the braces.
        EXPECT_EQ((std::vector<std::string>{"Uninitialize()", "~CRecordingEngine()"}), g_log);
    }
}

TEST_F(EngineCreationTest, OtherKindsCreateNothing) {
    // Values around and far outside the valid kinds. A negative or very large one would leave a
    // table that was indexed without a range check.
    for (int nKind : {0, 3, -1, 6, 0x7FFFFFFF}) {
        EXPECT_EQ(nullptr, Export_Zol_CreateMediaPlayer(static_cast<EMPlayMediaSource>(nKind))) << nKind;
        // Registering for such a kind gives NULL back, the same as for a valid kind whose slot was
        // empty, so the return value alone does not tell the two apart.
        EXPECT_EQ(NULL,
                  CEngineFactory::Register(static_cast<EMPlayMediaSource>(nKind), &CRecordingEngine::CreateEngine));
    }
    // Asked again after the loop has tried to register a creator for kind 3: the creator was
    // dropped, not stored.
    EXPECT_EQ(nullptr, Export_Zol_CreateMediaPlayer(static_cast<EMPlayMediaSource>(3)));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EngineCreationTest, AnEngineThatCannotBeMadeGivesNull) {
    // A creator that runs but delivers nothing; the export must not call Initialize() on its
    // result. The cast gives the lambda the return type CMediaEngine*, which it needs to convert
    // to a PFN_CREATE_ENGINE.
    CEngineFactory::Register(EMPMS_CAPTURE, [] { return static_cast<CMediaEngine*>(NULL); });
    // An empty slot is the other way to fail: here there is no function to call at all.
    CEngineFactory::Register(EMPMS_MEDIAFILE, NULL);
    EXPECT_EQ(nullptr, Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE));
    EXPECT_EQ(nullptr, Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EngineCreationTest, RegistrationGivesThePreviousCreatorBack) {
    // Find only reads the slot. The next line relies on the creator still being there.
    EXPECT_EQ(&CRecordingEngine::CreateEngine, CEngineFactory::Find(EMPMS_CAPTURE));
    // Returning the old creator is what lets the helpers here change a slot and restore it later.
    // Registering NULL is allowed and empties the slot, as the following line shows.
    EXPECT_EQ(&CRecordingEngine::CreateEngine, CEngineFactory::Register(EMPMS_CAPTURE, NULL));
    EXPECT_EQ(NULL, CEngineFactory::Find(EMPMS_CAPTURE));
    EXPECT_EQ(NULL, CEngineFactory::Find(static_cast<EMPlayMediaSource>(3)));
}

// Creation initialises COM on the calling thread, whatever the kind.
DWORD WINAPI CreateOnNewThread(LPVOID pResult) {
    // Kind 3 makes no engine, so whatever COM state is found next was set by the export itself and
    // not by an engine's Initialize(). The thread must be a new one, because a test thread may
    // already have COM initialised.
    void* h = Export_Zol_CreateMediaPlayer(static_cast<EMPlayMediaSource>(3));
    // On a thread without COM this would return S_OK. S_FALSE further shows that the export chose
    // a single-threaded apartment, since a multithreaded one would give RPC_E_CHANGED_MODE.
    HRESULT hr = CoInitialize(NULL);  // S_FALSE: already initialised
    *static_cast<HRESULT*>(pResult) = h == NULL ? hr : E_UNEXPECTED;
    // Two calls, because S_FALSE counts as a successful initialisation and needs its own
    // counterpart: one is for the CoInitialize above, the other for the one made during creation.
    CoUninitialize();
    CoUninitialize();
    return 0;
}

// A plain TEST in a suite of its own name, as the framework does not allow TEST and TEST_F to be
// mixed in one suite. It needs neither the recording engine nor the log.
TEST(EngineCreation, InitialisesComOnTheCallingThread) {
    // Starts as a failure, so the test cannot pass if the thread ends without storing a result.
    HRESULT hr = E_FAIL;
    HANDLE hThread = CreateThread(NULL, 0, CreateOnNewThread, &hr, 0, NULL);
    ASSERT_NE(nullptr, hThread);
    // The thread writes into the local hr through its parameter. The wait must end before hr is
    // read, and before this function returns and the variable is gone.
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_EQ(S_FALSE, hr);
}

}  // namespace
