/*
 * Defines the constructors of the capture card wrappers through two macros, plus the few methods
 * in which a card differs from its family. Each constructor lets the base bind its arguments, sets
 * the class's own data, and then runs Init, whose failure clears m_bBound instead of being thrown.
 * Capture classes also run Configure before Init, because Init works with the names and periods
 * set there. The audio device at the end follows the same pattern by hand, with a separate COM
 * control object that it owns.
 */
#include "CaptureCardWrappers.h"

#include <new>

#include "KsPropertyBus.h"
#include "NamedMutex.h"

// Called through a pointer so that another function with the same parameters can take its place
// and no dialog has to appear.
int (*g_pfnCardMessageBox)(HWND hWnd, LPCSTR pszText, LPCSTR pszCaption, UINT uType) = MessageBoxA;

// A capture card's constructors: the root's, then the class's data (set by
// `body`), its Configure and its Init; a failed Init leaves it unbound.
#define KAV_CAPTURE_CARD_DEFINITION(cls, base, body)                                                   \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) {                 \
        body;                                                                                          \
        cls::Configure();                                                                              \
        if (!cls::Init()) m_bBound = FALSE;                                                            \
    }                                                                                                  \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)   \
        : base(pOwner, pCategory, pszName, bExclude) {                                                 \
        body;                                                                                          \
        cls::Configure();                                                                              \
        if (!cls::Init()) m_bBound = FALSE;                                                            \
    }

// A crossbar card's constructors: the root's, the map fields, then Init.
#define KAV_CROSSBAR_CARD_DEFINITION(cls, base, body)                                                  \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) {                 \
        body;                                                                                          \
        if (!cls::Init()) m_bBound = FALSE;                                                            \
    }                                                                                                  \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)   \
        : base(pOwner, pCategory, pszName, bExclude) {                                                 \
        body;                                                                                          \
        if (!cls::Init()) m_bBound = FALSE;                                                            \
    }

// Body for classes without data of their own; it does nothing but forms a valid statement where
// the macros expect one.
#define KAV_NOTHING ((void)0)

// The body argument runs before Init, so flags, pin maps and device names are in place when the
// hardware is opened. Configure and Init are called by qualified name, which picks the version of
// the class being defined or the one it inherits. A body with two assignments stands in
// parentheses because its bare comma would otherwise split it into two macro arguments.
KAV_CAPTURE_CARD_DEFINITION(C713xTvCardCaptureWrapper, CCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C713xIoTvCardCaptureWrapper, CIoBoardEventCaptureWrapper, m_bStrobeWithoutBus = TRUE)
KAV_CAPTURE_CARD_DEFINITION(C713x3TvCardCaptureWrapper, CIoBoardACaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C713xPipTvCardCaptureWrapper, CIoBoardACaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(C713xGeniusTvCardCaptureWrapper, CCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CConexant2388xVideoCaptureWrapper, CCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CConexant2388x1VideoCaptureWrapper, CIoBoardBCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CConexant2388x3VideoCaptureWrapper, CIoBoardBCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CSelmoraCaptureWrapper, CGpioRemoteCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CUsb2800VideoWrapper, CUsb28xxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CPellanVideoWrapper, CUsb28xxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CUsb2820VideoWrapper, CUsb28xxCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CUsb2821VideoWrapper, CUsb28xxCaptureWrapper, KAV_NOTHING)

KAV_CROSSBAR_CARD_DEFINITION(C713xTvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713xIoTvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713x3TvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713xPipTvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713xGeniusTvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CSelmoraCrossbarWrapper, CGpioRemoteCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CConexant2388xCrossbarWrapper, CConexant2388xCrossbarBase, SetMap(1, 2, 0, 4, 5, 6))
KAV_CROSSBAR_CARD_DEFINITION(CConexant2388x1CrossbarWrapper, CConexant2388xCrossbarBase, SetMap(1, 2, 0, 4, 5, 6))
KAV_CROSSBAR_CARD_DEFINITION(CConexant2388x3CrossbarWrapper, CConexant2388xCrossbarBase, SetMap(1, 2, 0, 4, 5, 6))
KAV_CROSSBAR_CARD_DEFINITION(CUsb2800CrossbarWrapper, CUsb28xxCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CPellanCrossbarWrapper, CUsb28xxCrossbarWrapper,
                             (m_pszAccessName = "Orvanta Pellan TVTuner", m_pszVideoDeviceName = "Orvanta Pellan Video"))
KAV_CROSSBAR_CARD_DEFINITION(CUsb2820CrossbarWrapper, CUsb28xxCrossbarWrapper,
                             (m_pszAccessName = "USB 2820 Crossbar", m_pszVideoDeviceName = "USB 2820 Video"))
KAV_CROSSBAR_CARD_DEFINITION(CUsb2821CrossbarWrapper, CUsb28xxCrossbarWrapper,
                             (m_pszAccessName = "USB 2821 Crossbar", m_pszVideoDeviceName = "USB 2821 Video"))

// ---------------------------------------------------------------------------

BOOL C713xPipTvCardCaptureWrapper::Init() {
    // Runs the same sequence as CCaptureWrapper::Init, except that a failed lock is reported to
    // the user. Threads, tuner and bus of an earlier run go first, before the filter they were
    // attached to is bound again.
    ClearHardwareMembers();
    if (!CFilterWrapper::Init()) return FALSE;
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    if (!mutex.Lock()) {
        // The box has no owner window and blocks Init until it is dismissed; the mutex is not held
        // at that point.
        g_pfnCardMessageBox(NULL, "Initfilter lock failed", NULL, MB_OK);
        return FALSE;
    }
    // The result is kept in a variable so that the mutex is released on success and failure alike.
    BOOL bResult = OpenAndSetUpHardware();
    mutex.Unlock();
    return bResult;
}

// Writes idle, then the value, then idle again, so the pins rest in the idle pattern between
// words. If the pins read 0x3000, idle is 0x3000 | 0x8600 = 0xB600. Any refused step ends the
// sequence with FALSE, and the later writes are not made.
BOOL C713xPipTvCardCaptureWrapper::GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) {
    DWORD current = 0;
    if (!m_pBus || FAILED(m_pBus->GpioRead(&current))) return FALSE;
    DWORD idle = (current & 0x7000) | kIdle;
    if (FAILED(m_pBus->GpioWrite(idle, 0xF600))) return FALSE;
    // Bits 12 to 14 of the caller's value are replaced by those just read: value 0x0055 with mask
    // 0x00FF and pins at 0x3000 goes out as 0x3055 on mask 0x70FF.
    if (FAILED(m_pBus->GpioWriteDelayed((value & ~0x7000u) | (current & 0x7000), mask | 0x7000, dwDelayMs)))
        return FALSE;
    return SUCCEEDED(m_pBus->GpioWrite(idle, 0xF600));
}

// Takes the place of the property set probing in CCaptureWrapper: the bus is opened through the
// companion device, whose name Configure has set.
HRESULT CConexant2388xVideoCaptureWrapper::OpenHardwareAccess() {
    delete m_pBus;
    // Cleared at once, so that no dangling pointer remains if the opening below fails.
    m_pBus = NULL;
    return OpenCompanionBus(this, new (std::nothrow) CLockedKsPropertyBus);
}

// Switches the crossbar pin first and the decoder second; the return value is that of the decoder
// step alone.
BOOL CUsb2820CrossbarWrapper::RouteVideo(int nSource) {
    CCrossbarWrapper::RouteVideo(nSource);
    return RouteDecoder(nSource);
}

// ---------------------------------------------------------------------------

CUsbEmpAudioDeviceWrapper::CUsbEmpAudioDeviceWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid), m_pEmpControl(NULL) {
    if (!CUsbEmpAudioDeviceWrapper::Init()) m_bBound = FALSE;
}

CUsbEmpAudioDeviceWrapper::CUsbEmpAudioDeviceWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                     const char* pszName, BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pEmpControl(NULL) {
    if (!CUsbEmpAudioDeviceWrapper::Init()) m_bBound = FALSE;
}

// Releases the control object before the base destructor deals with the filter.
CUsbEmpAudioDeviceWrapper::~CUsbEmpAudioDeviceWrapper() {
    if (m_pEmpControl) m_pEmpControl->Release();
    m_pEmpControl = NULL;
}

BOOL CUsbEmpAudioDeviceWrapper::Init() {
    if (!CFilterWrapper::Init()) return FALSE;
    // A repeated Init replaces the control object, so the old reference is released before the
    // pointer is overwritten.
    if (m_pEmpControl) {
        m_pEmpControl->Release();
        m_pEmpControl = NULL;
    }
    // The object is created in-process, separately from the filter, so COM must be initialised on
    // the calling thread.
    if (FAILED(CoCreateInstance(CLSID_EmpAudioControl, NULL, CLSCTX_INPROC_SERVER, IID_IEmpAudioControl,
                                reinterpret_cast<void**>(&m_pEmpControl))) ||
        !m_pEmpControl) {
        m_pEmpControl = NULL;
        return FALSE;
    }
    // If enabling fails the object stays in m_pEmpControl, and the next Init or the destructor
    // releases it.
    return SUCCEEDED(m_pEmpControl->Enable(1));
}
