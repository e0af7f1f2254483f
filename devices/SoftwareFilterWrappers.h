// Wrappers of the software filters the graphs add by class identifier: the
// Orvanta deinterlace, snap-picture and AV-switch filters, the writers, the
// sample grabber, the AVI multiplexer, the ACM wrapper, and the plain
// classes whose filters need nothing more than the root wrapper.
#pragma once

#include <qedit.h>

#include "FilterWrapper.h"
#include "contracts/AvSwitchFilter.h"
#include "contracts/DeinterlaceFilter.h"

// The two constructors every wrapper class has; each runs Configure and Init
// and leaves the wrapper unbound when Init fails.
#define KAV_WRAPPER_CONSTRUCTORS(cls) KAV_WRAPPER_CONSTRUCTORS_OF(cls, CFilterWrapper)
#define KAV_WRAPPER_CONSTRUCTORS_OF(cls, base)                                                        \
    cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) { Start(); }         \
    cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)      \
        : base(pOwner, pCategory, pszName, bExclude) {                                                \
        Start();                                                                                      \
    }                                                                                                 \
                                                                                                      \
private:                                                                                              \
    void Start() {                                                                                    \
        Configure();                                                                                  \
        if (!Init()) m_bBound = FALSE;                                                                \
    }                                                                                                 \
                                                                                                      \
public:

// A class that adds nothing to the root wrapper; bDynamic turns the pin
// list's rebuilding on for filters that make pins on connection.
#define KAV_PLAIN_WRAPPER(cls, bDynamic)                                                       \
    class cls : public CFilterWrapper {                                                        \
    public:                                                                                    \
        KAV_WRAPPER_CONSTRUCTORS(cls)                                                          \
        BOOL Init() override { return bDynamic ? InitDynamicPins() : CFilterWrapper::Init(); } \
    }

KAV_PLAIN_WRAPPER(CMainConceptDemoMpegAudioDecoderWrapper, FALSE);
KAV_PLAIN_WRAPPER(CInterVideoAudioEncoderWrapper, FALSE);
KAV_PLAIN_WRAPPER(CInterVideoVideoEncoderWrapper, FALSE);
KAV_PLAIN_WRAPPER(CInterVideoStillCaptureWrapper, FALSE);
KAV_PLAIN_WRAPPER(CColorConvertWrapper, FALSE);
KAV_PLAIN_WRAPPER(CTimeDelayWrapper, FALSE);
KAV_PLAIN_WRAPPER(CInterVideoMultiplexerWrapper, TRUE);
KAV_PLAIN_WRAPPER(CMpeg2SplitterWrapper, TRUE);
KAV_PLAIN_WRAPPER(CMpeg1SplitterWrapper, TRUE);
KAV_PLAIN_WRAPPER(CInterVideoVideoDecoderWrapper, TRUE);
KAV_PLAIN_WRAPPER(CInfinitePinTeeFilterWrapper, TRUE);

class CDeinterlaceFilterWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CDeinterlaceFilterWrapper)
    ~CDeinterlaceFilterWrapper() override;
    BOOL Init() override;

    BOOL EnableDeinterlace(BOOL bOn);
    BOOL EnableNoiseReduction(BOOL bOn);
    // 0..10; level 0 also turns noise reduction off.
    BOOL SetNoiseReductionLevel(int nLevel);
    BOOL SetOption8(BOOL bOn);
    BOOL SetOption13(BOOL bOn);
    // nKind 1 BMP, 2 JPEG; quality as the engine passes it.
    BOOL SnapToFile(const char* pszPath, int nKind, int nQuality);

    IDeinterlaceControl* m_pDeinterlace = NULL;
};

class CSnapPictureFilterWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CSnapPictureFilterWrapper)
    ~CSnapPictureFilterWrapper() override;
    BOOL Init() override;

    ISnapPicture* m_pSnap = NULL;
};

class CAvSwitchWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CAvSwitchWrapper)
    ~CAvSwitchWrapper() override;
    BOOL Init() override;

    BOOL Select(BOOL bOn);

    IAvSwitchControl* m_pSwitch = NULL;
};

class CFileWriteFilterWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CFileWriteFilterWrapper)
    ~CFileWriteFilterWrapper() override;
    BOOL Init() override;

    // A null path passes a null name.
    BOOL SetFileName(const char* pszPath);

    IFileSinkFilter* m_pFileSink = NULL;
};

class CDumpWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CDumpWrapper)

    BOOL SetFileName(const char* pszPath);
};

class CSampleGrabberWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CSampleGrabberWrapper)
    ~CSampleGrabberWrapper() override;
    BOOL Init() override;

    ISampleGrabber* m_pGrabber = NULL;
};

class CMicrosoftMuxFilterWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CMicrosoftMuxFilterWrapper)
    BOOL Init() override;

    // Compatibility index, master stream and interleaving of the AVI output.
    BOOL Configure(int nMasterStream);
    using CFilterWrapper::Configure;
};

class CAcmWrapperWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CAcmWrapperWrapper)
    ~CAcmWrapperWrapper() override;
    BOOL Init() override;

    IAMStreamConfig* m_pStreamConfig = NULL;  // null when the output offers none
};

// Passes a file name to IFileSinkFilter (UTF-16 of the system code page, the
// buffer sized from the path; a null path passes a null name).
BOOL SetSinkFileName(IFileSinkFilter* pSink, const char* pszPath);
