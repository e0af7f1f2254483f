// The capture engine's one way to the card graph it found at start-up. The
// graph classes share no base class (each embeds a CCardGraphCore); the
// engine keeps one pointer per class and reaches the one that is set
// through ICardGraph, which a template route implements over the engine's
// pointer of any graph class of the common operation set.
//
// Operations only some classes have (the encoder cards' settings, the
// SAA713x card queries) are looked up on the class: a class without one
// answers the engine's fixed value.
#pragma once

#include <windows.h>

#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "Afx.h"
#include "EngineTypes.h"
#include "VideoPropertyRange.h"

// Enumerations travel as plain int or long here, and the source is passed on only where the graph
// needs it, since the engine has already used it for routing. A new pure virtual method needs an
// override in CCardGraphRoute, or the route stays abstract and the engine's four route members no
// longer compile. If that override is a plain forward, all four graph classes must have the
// method; otherwise it needs a trait like those below.
class ICardGraph {
public:
    virtual ~ICardGraph() {}

    // ---- windows
    virtual void SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) = 0;
    virtual long SetNotifyWindow(HWND hWnd) = 0;
    virtual void SetMsgWindow(HWND hWnd) = 0;
    virtual long ResetWindowPosition(const RECT& rc) = 0;

    // ---- graph state and events
    virtual int Run(int nRebuild, int nShow) = 0;
    virtual int Stop(int nFlag) = 0;
    virtual int Pause() = 0;
    virtual int GetGraphState() = 0;
    // The event parameters are pointer-sized here, while the engine's own GetGraphEvent hands out
    // long. On 64-bit Windows a LONG_PTR is 8 bytes and a long 4, so the full values must be kept
    // somewhere until the event is freed.
    virtual HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) = 0;
    // DirectShow frees what an event carries, such as a BSTR, from the same code and parameters
    // that GetGraphEvent delivered, so the three values must come back unchanged.
    virtual HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;

    // ---- source, preview and snapshot
    virtual int IsHaveCard() = 0;
    virtual void SwitchSourVideo(int nSource) = 0;
    virtual void SetMode(int nSource, int nMode) = 0;
    virtual int GetMode() = 0;
    virtual int GetDataSignal() = 0;
    virtual void SetVidoViewSize(int nSource, int nIndex) = 0;
    virtual void SetShowQuality(int nValue) = 0;
    virtual void SetDefaultViewSize(int nIndex) = 0;
    virtual int SetHalfRate(int nValue) = 0;
    virtual void SetNoiseReduceValue(long lLevel) = 0;
    virtual int SnapToFile(HDC hDC, const char* pszPath, int nType, int nQuality) = 0;

    // ---- recording
    virtual int SetRecordFormat(int nFormat) = 0;
    virtual int GetRecordFormat() = 0;
    virtual void SetRecdDispQuality(int nValue) = 0;
    virtual void SetRecordFilePath(const char* pszPath) = 0;
    virtual int StartRecord() = 0;
    virtual int StopRecord() = 0;
    // The file the recording writes (the path last set).
    virtual std::string RecordFilePath() = 0;
    virtual int PauseRecord(int bPause) = 0;
    virtual int GetRecordState() = 0;
    virtual int GetRecordPauseState() = 0;
    virtual void SetRecordState(int nValue) = 0;
    virtual void SetMPeg4Size(int nWidth, int nHeight) = 0;

    // ---- card queries, picture and audio settings
    virtual int bHALCard() = 0;
    virtual int bHaveTune() = 0;
    virtual int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) = 0;
    virtual int SetVideoPropertyValue(int nProperty, long lValue) = 0;
    virtual int MuteCard(int bMute) = 0;
    virtual void SetTunerVideoStandard(int nSource, long lStandard) = 0;
    // The answer is a reference, so it must not be used after the graph object has been taken
    // down; a caller that needs the names longer has to copy them.
    virtual const CStringArray& GetAudioInputArray() = 0;
    virtual void SetAudioInput(const char* pszName) = 0;
    virtual void SetAudioDevInput(const char* pszName) = 0;
    virtual void SetAudioPlayDev(const char* pszDevice) = 0;
    virtual void SetAudioPlayOutput(const char* pszOutput) = 0;
    virtual void SetTFVolumeParam(int nVolume, int nMute) = 0;

    // ---- operations of some classes only (fixed answers otherwise)
    virtual int GetCardType() = 0;        // SAA713x cards; DVHAL_MAKER otherwise
    virtual int Is7134Card() = 0;         // SAA713x cards; 0 otherwise
    virtual int GetHALChipType() = 0;     // encoder cards; KSHAL_NONE otherwise
    virtual long GetVideoStandard() = 0;  // encoder cards; 0 otherwise
    virtual int SetCustionRecFormatParam(CPlenarBoxRecordParm* pParam) = 0;  // encoder cards; 0 otherwise
    // This operation and the three after it return nothing, so a caller cannot tell a class that
    // applied the value from one that lacks the operation and ignored the call.
    virtual void SetMPEG4AudioCode(const char* pszCodec) = 0;
    virtual void SetMPEG4Param(unsigned int nMode, unsigned int nValue) = 0;
    virtual void SetDVDParam(str23418Param* pParam) = 0;
    virtual void Set3DComb(int nSource, int bEnable) = 0;

    // ---- time shift
    virtual int StartTimeShift() = 0;
    virtual int PauseTimeShift() = 0;
    virtual int StopTimeShift() = 0;
    virtual int GetTFState() = 0;
    virtual int SetTFMode(int nMode) = 0;
    virtual int SetTFSpace(unsigned long ulSeconds) = 0;
    virtual int SetTFReadPos(__int64& llPos) = 0;
    virtual int GetTFCurBufLen(__int64& llLen) = 0;
    virtual int GetTFCurReadPos(__int64& llPos) = 0;
    virtual int GetTFCurWritePos(__int64& llPos) = 0;
    virtual int GetTFTotalSize(__int64& llSize) = 0;
    virtual long GetTFBufFileSize() = 0;
    virtual void SetTFFilePath(const char* pszPath) = 0;

    // ---- tuner and channels
    virtual int SetFrequence(long lKHz) = 0;
    virtual int SetCountryCodeByTuner(unsigned long ulCode) = 0;
    virtual int StartChannelSearch(int bTv, int bFullBand) = 0;
    virtual int SetChannelTable(float* pFrequencies, long lCount) = 0;
    virtual int GetVolumeMute() = 0;
    virtual void GetFreqScope(long& lMin, long& lMax) = 0;
    virtual void StopChannelSearch() = 0;
    virtual void TriggerRemotCtrl() = 0;
};

// Whether a graph class offers an operation of the optional set.
#define KAV_CARD_GRAPH_OFFERS(trait, call)                         \
    template <class T, class = void>                               \
    struct trait : std::false_type {};                             \
    template <class T>                                             \
    struct trait<T, std::void_t<decltype(std::declval<T&>().call)>> : std::true_type {}

// Each trait is false by default; the specialisation is chosen when the call expression compiles
// for T. For CCx23416Graph, GetHALChipType() exists, so its trait is true, while GetCardType()
// does not, so that trait is false. The graph class must be complete where a trait is first
// evaluated: on a class that is only forward-declared the expression fails as well, and the trait
// would quietly be false. A private method also counts as not offered.
KAV_CARD_GRAPH_OFFERS(OffersGetCardType, GetCardType());
KAV_CARD_GRAPH_OFFERS(OffersIs7134Card, Is7134Card());
KAV_CARD_GRAPH_OFFERS(OffersGetHALChipType, GetHALChipType());
KAV_CARD_GRAPH_OFFERS(OffersGetVideoStandard, GetVideoStandard());
// The null pointer is typed so that the parameter type is tested too, as a bare 0 would convert to
// any pointer. CCx23416Graph takes a const CPlenarBoxRecordParm*, to which this pointer converts,
// so the trait is true. Nothing is called, because decltype does not evaluate its operand.
KAV_CARD_GRAPH_OFFERS(OffersSetCustionRecFormatParam, SetCustionRecFormatParam((CPlenarBoxRecordParm*)0));
KAV_CARD_GRAPH_OFFERS(OffersSetMPEG4AudioCode, SetMPEG4AudioCode((const char*)0));
KAV_CARD_GRAPH_OFFERS(OffersSetMPEG4Param, SetMPEG4Param(0u, 0u));
KAV_CARD_GRAPH_OFFERS(OffersSetDVDParam, SetDVDParam((str23418Param*)0));
// The test covers the argument list as well as the name. If a class changed its Set3DComb to need
// three arguments, this trait would turn false without a compile error and the route would
// silently drop the call.
KAV_CARD_GRAPH_OFFERS(OffersSet3DComb, Set3DComb(0, 0));

// Takes a graph object down the way the engine takes any graph down: device
// lists, graph, members, object.
template <class TGraph>
void TearDownGraph(TGraph*& pGraph) {
    // An absent graph is accepted, and since the pointer is cleared at the end, a second call on
    // the same pointer does nothing.
    if (!pGraph) return;
    pGraph->FreeDeviceLists();
    // Close must run while the object's filter pointers are still set: the CX23416 class uses its
    // capture pointer there to stop the remote-key thread and to mute the card. ResetMembers would
    // clear that pointer, so it comes after.
    pGraph->Close();
    pGraph->ResetMembers();
    // The object is deleted as a TGraph, because the graph classes have no common base to delete
    // through. The CX23416 destructor then removes wrappers and releases the graph once more, so
    // both operations have to bear being repeated after Close.
    delete pGraph;
    // pGraph refers to the engine's own pointer, so clearing it is what marks the card as absent
    // for the engine and for the route over that pointer.
    pGraph = NULL;
}

// The route over the engine's pointer of one graph class; the engine owns
// the graph object, the route only calls it while the pointer is set.
template <class TGraph>
class CCardGraphRoute : public ICardGraph {
public:
    // The route binds to the pointer variable, not to its present value, so it can be built while
    // the pointer is still null. When DetectCardGraph later stores an object there, the route
    // reaches it without being told. The variable must outlive the route; in the engine both are
    // members of the same object.
    explicit CCardGraphRoute(TGraph*& rpGraph) : m_pGraph(rpGraph) {}
    TGraph* Graph() const { return m_pGraph; }

    // This forward and the plain ones below do not test the pointer, so a route may be called only
    // while its pointer is set. In the CX23416 class the owner window given here is also stored as
    // the message window, so a later SetMsgWindow replaces it.
    void SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) override { m_pGraph->SetDisplayWindow(hVideoWnd, hOwnerWnd); }
    // The answers keep each class's own meaning. The CX23416 class answers 1 here but 0 from
    // ResetWindowPosition, so neither value can be read as a common success code.
    long SetNotifyWindow(HWND hWnd) override { return m_pGraph->SetNotifyWindow(hWnd); }
    void SetMsgWindow(HWND hWnd) override { m_pGraph->SetMsgWindow(hWnd); }
    long ResetWindowPosition(const RECT& rc) override { return m_pGraph->ResetWindowPosition(rc); }

    int Run(int nRebuild, int nShow) override { return m_pGraph->Run(nRebuild, nShow); }
    int Stop(int nFlag) override { return m_pGraph->Stop(nFlag); }
    int Pause() override { return m_pGraph->Pause(); }
    int GetGraphState() override { return m_pGraph->GetGraphState(); }
    HRESULT GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) override {
        return m_pGraph->GetGraphEvent(plCode, plParam1, plParam2);
    }
    HRESULT FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) override {
        return m_pGraph->FreeGraphEvent(lCode, lParam1, lParam2);
    }

    // For the CX23416 class this follows the capture filter pointer: it is nonzero after a
    // successful Detect and 0 again once Close has cleared the pointers.
    int IsHaveCard() override { return m_pGraph->IsHaveCard(); }
    void SwitchSourVideo(int nSource) override { m_pGraph->SwitchSourVideo(nSource); }
    void SetMode(int nSource, int nMode) override { m_pGraph->SetMode(nSource, nMode); }
    // Unlike SetMode, this takes no source. The CX23416 class answers for its current input,
    // nonzero when that input's standard is of the NTSC family.
    int GetMode() override { return m_pGraph->GetMode(); }
    int GetDataSignal() override { return m_pGraph->GetDataSignal(); }
    // The CX23416 class returns an int here and from SetNoiseReduceValue; the interface declares
    // both as void, so those answers are dropped.
    void SetVidoViewSize(int nSource, int nIndex) override { m_pGraph->SetVidoViewSize(nSource, nIndex); }
    void SetShowQuality(int nValue) override { m_pGraph->SetShowQuality(nValue); }
    void SetDefaultViewSize(int nIndex) override { m_pGraph->SetDefaultViewSize(nIndex); }
    int SetHalfRate(int nValue) override { return m_pGraph->SetHalfRate(nValue); }
    void SetNoiseReduceValue(long lLevel) override { m_pGraph->SetNoiseReduceValue(lLevel); }
    // The CX23416 class ignores hDC and passes its deinterlace filter to the core for the picture,
    // so this argument matters only to a class that uses it.
    int SnapToFile(HDC hDC, const char* pszPath, int nType, int nQuality) override {
        return m_pGraph->SnapToFile(hDC, pszPath, nType, nQuality);
    }

    int SetRecordFormat(int nFormat) override { return m_pGraph->SetRecordFormat(nFormat); }
    int GetRecordFormat() override { return m_pGraph->GetRecordFormat(); }
    void SetRecdDispQuality(int nValue) override { m_pGraph->SetRecdDispQuality(nValue); }
    void SetRecordFilePath(const char* pszPath) override { m_pGraph->SetRecordFilePath(pszPath); }
    int StartRecord() override { return m_pGraph->StartRecord(); }
    int StopRecord() override { return m_pGraph->StopRecord(); }
    // This forward reads the graph's m_core directly instead of calling a method of the class, so
    // each graph class must keep a public m_core member. The path is returned by value and stays
    // valid after the graph changes its path or is deleted.
    std::string RecordFilePath() override { return m_pGraph->m_core.RecordFilePath(); }
    int PauseRecord(int bPause) override { return m_pGraph->PauseRecord(bPause); }
    int GetRecordState() override { return m_pGraph->GetRecordState(); }
    int GetRecordPauseState() override { return m_pGraph->GetRecordPauseState(); }
    void SetRecordState(int nValue) override { m_pGraph->SetRecordState(nValue); }
    void SetMPeg4Size(int nWidth, int nHeight) override { m_pGraph->SetMPeg4Size(nWidth, nHeight); }

    int bHALCard() override { return m_pGraph->bHALCard(); }
    int bHaveTune() override { return m_pGraph->bHaveTune(); }
    int GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) override {
        return m_pGraph->GetVideoPropValue(nProperty, pRange);
    }
    int SetVideoPropertyValue(int nProperty, long lValue) override {
        return m_pGraph->SetVideoPropertyValue(nProperty, lValue);
    }
    // The answer is not a plain yes or no. The CX23416 class returns the driver's HRESULT as an
    // int, so S_OK is 0, the same as its answer without a capture filter, and a refusal such as
    // E_NOTIMPL is negative.
    int MuteCard(int bMute) override { return m_pGraph->MuteCard(bMute); }
    void SetTunerVideoStandard(int nSource, long lStandard) override {
        m_pGraph->SetTunerVideoStandard(nSource, lStandard);
    }
    const CStringArray& GetAudioInputArray() override { return m_pGraph->GetAudioInputArray(); }
    void SetAudioInput(const char* pszName) override { m_pGraph->SetAudioInput(pszName); }
    void SetAudioDevInput(const char* pszName) override { m_pGraph->SetAudioDevInput(pszName); }
    void SetAudioPlayDev(const char* pszDevice) override { m_pGraph->SetAudioPlayDev(pszDevice); }
    void SetAudioPlayOutput(const char* pszOutput) override { m_pGraph->SetAudioPlayOutput(pszOutput); }
    void SetTFVolumeParam(int nVolume, int nMute) override { m_pGraph->SetTFVolumeParam(nVolume, nMute); }

    int GetCardType() override {
        // The branch has to be if constexpr: for a class without GetCardType it is discarded and
        // the missing method is never looked up, whereas an ordinary if would not compile. The
        // CX23416 route therefore comes down to returning DVHAL_MAKER and does not touch the
        // pointer.
        if constexpr (OffersGetCardType<TGraph>::value) return m_pGraph->GetCardType();
        return DVHAL_MAKER;
    }
    int Is7134Card() override {
        if constexpr (OffersIs7134Card<TGraph>::value) return m_pGraph->Is7134Card();
        return 0;
    }
    int GetHALChipType() override {
        // KSHAL_NONE can have two origins: a class without this query, or a CX23416 graph whose
        // capture filter has not been added yet, since its constructor starts with the same value.
        if constexpr (OffersGetHALChipType<TGraph>::value) return m_pGraph->GetHALChipType();
        return KSHAL_NONE;
    }
    long GetVideoStandard() override {
        if constexpr (OffersGetVideoStandard<TGraph>::value) return m_pGraph->GetVideoStandard();
        return 0;
    }
    int SetCustionRecFormatParam(CPlenarBoxRecordParm* pParam) override {
        if constexpr (OffersSetCustionRecFormatParam<TGraph>::value) return m_pGraph->SetCustionRecFormatParam(pParam);
        return 0;
    }
    void SetMPEG4AudioCode(const char* pszCodec) override {
        if constexpr (OffersSetMPEG4AudioCode<TGraph>::value) m_pGraph->SetMPEG4AudioCode(pszCodec);
    }
    void SetMPEG4Param(unsigned int nMode, unsigned int nValue) override {
        if constexpr (OffersSetMPEG4Param<TGraph>::value) m_pGraph->SetMPEG4Param(nMode, nValue);
    }
    void SetDVDParam(str23418Param* pParam) override {
        // For a class without the operation the body is empty. CCx23416Graph declares neither
        // SetDVDParam nor Set3DComb, so through its route both calls do nothing.
        if constexpr (OffersSetDVDParam<TGraph>::value) m_pGraph->SetDVDParam(pParam);
    }
    void Set3DComb(int nSource, int bEnable) override {
        if constexpr (OffersSet3DComb<TGraph>::value) m_pGraph->Set3DComb(nSource, bEnable);
    }

    int StartTimeShift() override { return m_pGraph->StartTimeShift(); }
    int PauseTimeShift() override { return m_pGraph->PauseTimeShift(); }
    int StopTimeShift() override { return m_pGraph->StopTimeShift(); }
    int GetTFState() override { return m_pGraph->GetTFState(); }
    int SetTFMode(int nMode) override { return m_pGraph->SetTFMode(nMode); }
    int SetTFSpace(unsigned long ulSeconds) override { return m_pGraph->SetTFSpace(ulSeconds); }
    int SetTFReadPos(__int64& llPos) override { return m_pGraph->SetTFReadPos(llPos); }
    int GetTFCurBufLen(__int64& llLen) override { return m_pGraph->GetTFCurBufLen(llLen); }
    int GetTFCurReadPos(__int64& llPos) override { return m_pGraph->GetTFCurReadPos(llPos); }
    int GetTFCurWritePos(__int64& llPos) override { return m_pGraph->GetTFCurWritePos(llPos); }
    int GetTFTotalSize(__int64& llSize) override { return m_pGraph->GetTFTotalSize(llSize); }
    long GetTFBufFileSize() override { return m_pGraph->GetTFBufFileSize(); }
    void SetTFFilePath(const char* pszPath) override { m_pGraph->SetTFFilePath(pszPath); }

    int SetFrequence(long lKHz) override { return m_pGraph->SetFrequence(lKHz); }
    int SetCountryCodeByTuner(unsigned long ulCode) override { return m_pGraph->SetCountryCodeByTuner(ulCode); }
    int StartChannelSearch(int bTv, int bFullBand) override { return m_pGraph->StartChannelSearch(bTv, bFullBand); }
    int SetChannelTable(float* pFrequencies, long lCount) override {
        return m_pGraph->SetChannelTable(pFrequencies, lCount);
    }
    int GetVolumeMute() override { return m_pGraph->GetVolumeMute(); }
    void GetFreqScope(long& lMin, long& lMax) override { m_pGraph->GetFreqScope(lMin, lMax); }
    void StopChannelSearch() override { m_pGraph->StopChannelSearch(); }
    void TriggerRemotCtrl() override { m_pGraph->TriggerRemotCtrl(); }

private:
    // A reference to the engine's pointer, so each call sees its present value: null before
    // detection, the object afterwards, null again after TearDownGraph.
    TGraph*& m_pGraph;

    // A route stays tied to the pointer it was built on, as a reference cannot be bound anew.
    // Because the engine holds routes as members, this also keeps the engine itself from being
    // copied.
    CCardGraphRoute(const CCardGraphRoute&) = delete;
    CCardGraphRoute& operator=(const CCardGraphRoute&) = delete;
};

// One step of the engine's detection: a graph object of the class is made
// into the engine's pointer and kept when its Detect succeeds; otherwise it
// is taken down and the pointer cleared. FALSE when the card is not there or
// the object cannot be made.
template <class TGraph>
BOOL DetectCardGraph(TGraph*& pGraph) {
    // An object already there is used again and only detected anew. The nothrow form turns failed
    // allocation of the object itself into a null pointer; an exception thrown by the constructor
    // would still get through.
    if (!pGraph) pGraph = new (std::nothrow) TGraph;
    if (!pGraph) return FALSE;
    if (pGraph->Detect()) return TRUE;
    // Clearing the pointer after a failed Detect lets the engine try the next class and still have
    // at most one card pointer set.
    TearDownGraph(pGraph);
    return FALSE;
}
