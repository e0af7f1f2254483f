// Capture wrappers of the cards whose drivers publish a TV-tuner filter
// (and for two of them a crossbar and a TV-audio filter) upstream of the
// capture filter: the CX23416 "BlackBird" card, the CX23418 "Conexant
// Raptor" card and the Wendrel card. The upstream filters are found the way
// capture programs find them: the capture filter joins the graph for a moment
// and the capture graph builder is asked for their interfaces.
#pragma once

#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "CardClassDefinitions.h"

// A capture wrapper that finds the driver's tuner filter upstream of its
// capture pin (the tuner filter becomes the companion filter).
class CDriverTunerCaptureWrapper : public CCaptureWrapper {
public:
    ~CDriverTunerCaptureWrapper() override;

    // S_OK at once when the tuner is already known.
    HRESULT FindTvTunerFilter();

    IAMTVTuner* m_pTvTuner;  // one reference

protected:
    CDriverTunerCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CDriverTunerCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                               BOOL bExclude);

    // Looks for an interface upstream of the capture pin: interleaved
    // streams first, then video.
    HRESULT FindUpstream(REFIID riid, void** ppv);
    // Puts the capture filter into the owner's graph under its graph name for
    // the search (still empty while the wrapper is built), and takes it out
    // again (results not looked at).
    void JoinGraphForSearch();
    void LeaveGraphAfterSearch();
    // Removes a filter found upstream from the owner's graph and releases it.
    void DropUpstreamFilter(IBaseFilter** ppFilter);
};

// BlackBird and Raptor: the tuner, crossbar and TV-audio filters upstream.
class CUpstreamFiltersCaptureWrapper : public CDriverTunerCaptureWrapper {
public:
    ~CUpstreamFiltersCaptureWrapper() override;

    void Configure() override;
    HRESULT SetAudioInput(int, BOOL) override { return E_NOTIMPL; }
    HRESULT FindCrossbarFilter();
    HRESULT FindTvAudioFilter();
    BOOL HasTuner() const { return m_pCompanionFilter != NULL; }
    // The crossbar found upstream with one reference for the caller (null
    // when there is none); E_POINTER without an out pointer.
    HRESULT GetCrossbar(IAMCrossbar** ppCrossbar);

    IAMCrossbar* m_pCrossbar;          // one reference
    IBaseFilter* m_pCrossbarFilter;    // one reference
    IBaseFilter* m_pTvAudioFilter;     // one reference

protected:
    CUpstreamFiltersCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CUpstreamFiltersCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                   BOOL bExclude);

    // The search, then the bus on the tuner filter (or on the capture
    // filter when there is none) and the tuner put into TV mode.
    HRESULT OpenUpstreamBus(CBusAccess* pBus, int nHardwareType, BOOL bFirstChannel);
    void ReleaseUpstreamFilters();
};

class CBlackBirdVideoCaptureWrapper : public CUpstreamFiltersCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CBlackBirdVideoCaptureWrapper);
    // The poller reads keys through this class: it stops first.
    ~CBlackBirdVideoCaptureWrapper() override { StopRemoteKeyThread(); }
    void Configure() override;
    HRESULT OpenHardwareAccess() override;
    BOOL ReadRemoteKey(BYTE*) override { return FALSE; }
};

class CConexantRaptorVideoCaptureWrapper : public CUpstreamFiltersCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CConexantRaptorVideoCaptureWrapper);
    ~CConexantRaptorVideoCaptureWrapper() override { StopRemoteKeyThread(); }
    void Configure() override;
    HRESULT OpenHardwareAccess() override;
    // Key waiting: register 0xAA of the controller at 0xBA reads 1; the key
    // is register 0xAB.
    BOOL ReadRemoteKey(BYTE* pKey) override;
    BYTE ReadEepromByte7() override { return 0; }

    enum : BYTE { kRemoteAddress = 0xBA, kKeyWaiting = 0xAA, kKeyCode = 0xAB };
};

// Wendrel: the device-I/O bus of the card, a fixed tuner ('E', model 91).
class CWendrelAudioVideoCaptureWrapper : public CDriverTunerCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CWendrelAudioVideoCaptureWrapper);
    ~CWendrelAudioVideoCaptureWrapper() override { StopRemoteKeyThread(); }
    // FALSE only when the mutex cannot be taken: a card whose device cannot
    // be opened is kept, its bus unattached and its tuner reaching nothing.
    BOOL Init() override;
    HRESULT OpenHardwareAccess() override;
    BOOL ReadRemoteKey(BYTE* pKey) override;
    using CCaptureWrapper::IsSignalLocked;
    // The card counts as locked without asking its driver.
    HRESULT IsSignalLocked(long* pLocked) override {
        if (pLocked) *pLocked = 1;
        return S_OK;
    }

    enum { kTunerModel = 91 };
};

// The key of the boxes' remote-control microcontroller (read address 0xBB):
// register 0x30 reads 1 while a key waits, register 0x31 is the key.
BOOL ReadControllerKey(CBusAccess* pBus, BYTE* pKey);
