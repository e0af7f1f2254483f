// Wrappers of the MainConcept, InterVideo and Ligos filters: each holds the
// private interfaces that prove, at construction, that the installed filter
// is the expected one; the MPEG video decoder also sets its output formats.
#pragma once

#include "FilterWrapper.h"
#include "SoftwareFilterWrappers.h"
#include "contracts/InterVideoFilters.h"
#include "contracts/LigosFilters.h"
#include "contracts/MainConceptFilters.h"

// Has its own class rather than the querying template below because its Init also configures the
// decoder after obtaining the interfaces.
class CMainConceptDemoMpegVideoDecoderWrapper : public CFilterWrapper {
public:
    // The macro ends with a public label, so the members after it stay public while its Start
    // helper is private.
    KAV_WRAPPER_CONSTRUCTORS(CMainConceptDemoMpegVideoDecoderWrapper)
    ~CMainConceptDemoMpegVideoDecoderWrapper() override;
    BOOL Init() override;

    // Usable only while the configuration interface is held. Init itself calls it once for each
    // format in its table.
    BOOL EnableOutputFormat(DWORD dwFourCC, BOOL bOn);
    // nFlag 0 for 240/480-line video, 1 for 288/576-line video.
    BOOL SetPalMode(int nFlag);

    // Both are owned references. The initializers matter: the constructor runs Init, which tests
    // these pointers before anything else sets them.
    IMcDecoderParams* m_pDecoderParams = NULL;
    IMcDecoderConfig* m_pDecoderConfig = NULL;
};

// A class holding interfaces queried in order; Init succeeds when root Init
// does and every query succeeds (bExact: with S_OK).
template <int N>
class CQueryingWrapper : public CFilterWrapper {
public:
    // Init is not run here, because during base construction a virtual call would not reach the
    // derived class. The macro below makes the final class's constructor do it.
    CQueryingWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CFilterWrapper(pOwner, pClsid) {}
    CQueryingWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CFilterWrapper(pOwner, pCategory, pszName, bExclude) {}
    // Runs before the root class's destructor, so the interfaces are let go first.
    ~CQueryingWrapper() override { ReleaseAll(); }

protected:
    // Fills the slots in the order of apIids, which must hold N valid pointers. Returns TRUE only
    // when all queries meet the requirement, and can run again because it starts by releasing the
    // old references.
    BOOL QueryAll(const GUID* const* apIids, BOOL bExact, BOOL bDynamic, BOOL bRootInit = TRUE) {
        ReleaseAll();
        // Only ever turns the flag on, and does so ahead of the root Init; passing FALSE leaves
        // the flag as it was.
        if (bDynamic) m_bDynamicPins = TRUE;
        // With bRootInit FALSE the root Init is skipped and a bound filter is the only
        // precondition.
        if (bRootInit ? !CFilterWrapper::Init() : !m_pFilter) return FALSE;
        BOOL bAll = TRUE;
        for (int i = 0; i < N; i++) {
            HRESULT hr = m_pFilter->QueryInterface(*apIids[i], (void**)&m_apInterfaces[i]);
            // A success code with a null pointer also counts as missing. The loop goes on, so the
            // remaining interfaces are still obtained when one is absent.
            if (FAILED(hr) || !m_apInterfaces[i]) {
                m_apInterfaces[i] = NULL;
                bAll = FALSE;
            } else if (bExact && hr != S_OK) {
                // The pointer is kept although the result is FALSE; it is a real reference, and
                // ReleaseAll frees it later.
                bAll = FALSE;
            }
        }
        return bAll;
    }
    // Clearing each slot after its release makes repeated calls harmless, as when Init is followed
    // by the destructor.
    void ReleaseAll() {
        for (int i = 0; i < N; i++)
            if (m_apInterfaces[i]) {
                m_apInterfaces[i]->Release();
                m_apInterfaces[i] = NULL;
            }
    }

public:
    // Each slot holds the pointer returned for the identifier at the same index, stored as
    // IUnknown. Callers cast by position, so reordering a class's identifiers changes what its
    // slots mean.
    IUnknown* m_apInterfaces[N] = {};
};

// Builds a final class around QueryAll. The number n must equal the count of identifiers: more
// would not compile, and fewer would leave null entries that QueryAll dereferences. Start runs in
// this class's constructor body, so its own Init is the one called.
#define KAV_QUERYING_WRAPPER(cls, n, bExact, bDynamic, bRootInit, ...)                \
    class cls : public CQueryingWrapper<n> {                                          \
    public:                                                                           \
        cls(CFilterGraphWrapper* pOwner, const GUID* pClsid)                          \
            : CQueryingWrapper<n>(pOwner, pClsid) {                                   \
            Start();                                                                  \
        }                                                                             \
        cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,  \
            BOOL bExclude)                                                            \
            : CQueryingWrapper<n>(pOwner, pCategory, pszName, bExclude) {             \
            Start();                                                                  \
        }                                                                             \
        BOOL Init() override {                                                        \
            static const GUID* const s_apIids[n] = {__VA_ARGS__};                     \
            return QueryAll(s_apIids, bExact, bDynamic, bRootInit);                   \
        }                                                                             \
                                                                                      \
    private:                                                                          \
        void Start() {                                                                \
            Configure();                                                              \
            if (!Init()) m_bBound = FALSE;                                            \
        }                                                                             \
    }

// Slot 0 holds the settings, slot 1 the parameters and slot 2 the file sink. The flags ask for any
// success code, dynamic pins and the root Init.
KAV_QUERYING_WRAPPER(CMainConceptDemoMpegMultiplexerWrapper, 3, FALSE, TRUE, TRUE, &IID_IMcMuxSettings,
                     &IID_IMcMuxParams, &IID_IFileSinkFilter);
KAV_QUERYING_WRAPPER(CMainConceptDemoMpegAudioEncoderWrapper, 2, FALSE, FALSE, TRUE, &IID_IMcAudioSettings,
                     &IID_IMcAudioParams);
KAV_QUERYING_WRAPPER(CMainConceptDemoMpegSplitterWrapper, 1, FALSE, TRUE, TRUE, &IID_IMcSplitter);
KAV_QUERYING_WRAPPER(CMainConceptDemoMpegVideoEncoderWrapper, 2, FALSE, FALSE, TRUE, &IID_IMcVideoSettings,
                     &IID_IMcVideoParams);
KAV_QUERYING_WRAPPER(CMainConceptH264VideoDecoderWrapper, 1, FALSE, FALSE, TRUE, &IID_IMcH264Decoder);
// The H.264 pair comes last, in slots 5 and 6, after the audio, multiplexer and file sink
// interfaces.
KAV_QUERYING_WRAPPER(CMainConceptDemoH264EncoderWrapper, 7, FALSE, TRUE, TRUE, &IID_IMcAudioSettings,
                     &IID_IMcAudioParams, &IID_IMcMuxSettings, &IID_IMcMuxParams, &IID_IFileSinkFilter,
                     &IID_IMcH264Settings, &IID_IMcH264Params);
KAV_QUERYING_WRAPPER(CInterVideoFileWriterWrapper, 1, FALSE, FALSE, TRUE, &IID_IIviFileWriter);
// Exact matching: a query that succeeds with anything but S_OK makes Init fail.
KAV_QUERYING_WRAPPER(CInterVideoDownScaleFilterWrapper, 1, TRUE, FALSE, TRUE, &IID_IIviDownScale);
KAV_QUERYING_WRAPPER(CInterVideoTimeShiftFilterWrapper, 1, FALSE, FALSE, TRUE, &IID_IIviTimeShift);
// This wrapper and the next skip the root Init, so nothing that Init sets up may be relied on; a
// bound filter and an exact S_OK suffice.
KAV_QUERYING_WRAPPER(CLigosGoMotionCaptureEncoderFilterWrapper, 1, TRUE, FALSE, FALSE, &IID_ILigosCaptureEncoder);
KAV_QUERYING_WRAPPER(CLigosGoMotionMpgSdkTranscodeSampleWrapper, 1, TRUE, FALSE, FALSE, &IID_ILigosTranscodeSample);
