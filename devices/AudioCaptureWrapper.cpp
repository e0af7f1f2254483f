/*
 * Reads the mixer state of an audio capture device, reads and sets its wave format, and controls
 * the inputs of its filter. Init has to run first: it finds the stream configuration and capture
 * pin through the owner graph's builder, then picks a mixer and stores the source lines and
 * controls of its first destination. Mute and volume calls search those stored controls but open
 * the mixer anew for each read, so the values are current while the list dates from the last Init.
 * The format calls share one lookup of the current media type, and the input calls share one
 * lookup of the pin's mixer interface.
 */
#include "AudioCaptureWrapper.h"

#include <string.h>

#include "ComHelpers.h"
#include "FilterGraphWrapper.h"

// Line queries in this code go through this pointer, so they can be redirected; the other mixer
// calls are made directly.
MixerGetLineInfoFn g_pfnMixerGetLineInfo = mixerGetLineInfoA;

// Frees a media type with what it owns. The format block and pUnk go first because their pointers
// are stored in the structure freed last. Null is accepted.
void DeleteAudioMediaType(AM_MEDIA_TYPE* pType) {
    if (!pType) return;
    if (pType->cbFormat && pType->pbFormat) CoTaskMemFree(pType->pbFormat);
    if (pType->pUnk) pType->pUnk->Release();
    CoTaskMemFree(pType);
}

namespace {

// The 18 bytes of WAVEFORMATEX that describe the wave format.
const size_t c_cbWaveFormat = 18;
// The format calls copy exactly this many bytes to and from a WAVEFORMATEX, so a different
// structure size must stop the build.
static_assert(sizeof(WAVEFORMATEX) == c_cbWaveFormat, "WAVEFORMATEX");

// A mixer opened for one operation.
class CMixerHandle {
public:
    explicit CMixerHandle(UINT uMixerId) {
        // A failed open leaves the handle NULL, which IsOpen reports and the destructor relies on
        // to skip the close.
        if (mixerOpen(&m_hMixer, uMixerId, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) m_hMixer = NULL;
    }
    ~CMixerHandle() {
        if (m_hMixer) mixerClose(m_hMixer);
    }
    HMIXEROBJ Object() const { return (HMIXEROBJ)m_hMixer; }
    BOOL IsOpen() const { return m_hMixer != NULL; }

private:
    HMIXER m_hMixer = NULL;
};

// Reads one control's single value (one channel, no items).
BOOL ReadValue(HMIXEROBJ hMixer, DWORD dwControlId, DWORD* pdwValue) {
    MIXERCONTROLDETAILS details;
    memset(&details, 0, sizeof(details));
    details.cbStruct = sizeof(details);
    details.dwControlID = dwControlId;
    // One channel and no multiple items make the result a single DWORD, which is all the room
    // pdwValue offers.
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(DWORD);
    details.paDetails = pdwValue;
    return mixerGetControlDetailsA(hMixer, &details, MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) ==
           MMSYSERR_NOERROR;
}

// Reads all cControls controls of a line into pControls.
BOOL ReadLineControls(HMIXEROBJ hMixer, DWORD dwLineId, DWORD cControls, MIXERCONTROLA* pControls) {
    MIXERLINECONTROLSA controls;
    memset(&controls, 0, sizeof(controls));
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = dwLineId;
    // With the ALL flag this must be the line's own control count, and pControls needs room for
    // that many entries.
    controls.cControls = cControls;
    controls.cbmxctrl = sizeof(MIXERCONTROLA);
    controls.pamxctrl = pControls;
    return mixerGetLineControlsA(hMixer, &controls, MIXER_GETLINECONTROLSF_ALL | MIXER_OBJECTF_HMIXER) ==
           MMSYSERR_NOERROR;
}

}  // namespace

CAudioCaptureWrapper::~CAudioCaptureWrapper() {
    FreeMixerArrays();
    ReleaseInterface(m_pStreamConfig);
}

// Pointers and counts are reset together, so a second call does no harm and later searches run
// over zero entries.
void CAudioCaptureWrapper::FreeMixerArrays() {
    delete[] m_pControls;
    m_pControls = NULL;
    m_nControls = 0;
    delete[] m_pSourceLines;
    m_pSourceLines = NULL;
    m_nSourceLines = 0;
}

// "Capture" stands for the pin found by Init, whatever that pin's real name is. Before that pin is
// known, and for other names, the base class does the search.
CPinWrapper* CAudioCaptureWrapper::FindPinByName(const char* pszName) {
    if (pszName && strcmp(pszName, "Capture") == 0 && m_pCapturePin) return m_pCapturePin;
    return CFilterWrapper::FindPinByName(pszName);
}

// Can be called again, as it first drops what an earlier call found. A missing stream
// configuration or capture pin does not make it fail; the result depends on the mixer steps alone.
BOOL CAudioCaptureWrapper::Init() {
    FreeMixerArrays();
    ReleaseInterface(m_pStreamConfig);
    m_pCapturePin = NULL;

    ICaptureGraphBuilder2* pBuilder = m_pOwnerGraph ? m_pOwnerGraph->GetBuilder() : NULL;
    if (m_pFilter && pBuilder) {
        if (FAILED(pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_pFilter, IID_IAMStreamConfig,
                                           (void**)&m_pStreamConfig)))
            m_pStreamConfig = NULL;
        if (m_pStreamConfig) {
            IPin* pPin = NULL;
            if (SUCCEEDED(pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_pFilter, IID_IPin,
                                                  (void**)&pPin)) &&
                pPin) {
                m_pCapturePin = FindPinByIPin(pPin);
                // FindInterface returned a counted reference that served only to find the wrapper,
                // so it is given back whether or not one was found.
                pPin->Release();
            }
        }
    }
    return ChooseMixer() && ReadMixerLines();
}

BOOL CAudioCaptureWrapper::ChooseMixer() {
    UINT uCount = mixerGetNumDevs();
    // Runs from the last device to the first, so of two mixers with the same name the one with the
    // higher index is chosen. With no devices the loop is skipped and the fallback below returns
    // FALSE when it gets no ID.
    for (int i = (int)uCount - 1; i >= 0; i--) {
        UINT uId = 0;
        MIXERCAPSA caps;
        if (mixerGetID((HMIXEROBJ)(UINT_PTR)i, &uId, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return FALSE;
        if (mixerGetDevCapsA(uId, &caps, sizeof(caps)) != MMSYSERR_NOERROR) return FALSE;
        m_uMixerId = uId;
        if (strcmp(caps.szPname, m_szDeviceName) == 0) {
            m_nMixerIndex = i;
            return TRUE;
        }
    }
    // No mixer of the device's name: the first one.
    MIXERCAPSA caps;
    m_nMixerIndex = 0;
    if (mixerGetID((HMIXEROBJ)(UINT_PTR)0, &m_uMixerId, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return FALSE;
    return mixerGetDevCapsA(m_uMixerId, &caps, sizeof(caps)) == MMSYSERR_NOERROR;
}

BOOL CAudioCaptureWrapper::ReadMixerLines() {
    CMixerHandle mixer(m_uMixerId);
    if (!mixer.IsOpen()) return FALSE;
    MIXERLINEA destination;
    memset(&destination, 0, sizeof(destination));
    destination.cbStruct = sizeof(destination);
    destination.dwDestination = 0;
    if (g_pfnMixerGetLineInfo(mixer.Object(), &destination, MIXER_GETLINEINFOF_DESTINATION | MIXER_OBJECTF_HMIXER) !=
        MMSYSERR_NOERROR)
        return FALSE;

    m_nSourceLines = (int)destination.cConnections;
    m_pSourceLines = m_nSourceLines ? new MIXERLINEA[m_nSourceLines] : NULL;
    for (int i = 0; i < m_nSourceLines; i++) {
        memset(&m_pSourceLines[i], 0, sizeof(MIXERLINEA));
        m_pSourceLines[i].cbStruct = sizeof(MIXERLINEA);
        m_pSourceLines[i].dwDestination = 0;
        // The array index equals the source number. The result of the query is not checked, so a
        // line that cannot be read keeps its slot and the later ones do not shift.
        m_pSourceLines[i].dwSource = i;
        g_pfnMixerGetLineInfo(mixer.Object(), &m_pSourceLines[i], MIXER_GETLINEINFOF_SOURCE | MIXER_OBJECTF_HMIXER);
    }

    MIXERLINEA line;
    memset(&line, 0, sizeof(line));
    line.cbStruct = sizeof(line);
    line.dwLineID = destination.dwLineID;
    // Asks for the destination again by its line ID to get the control count. A count above
    // KAV_MAX_MIXER_CONTROLS is treated as a failure before anything is allocated for it.
    BOOL bOk = g_pfnMixerGetLineInfo(mixer.Object(), &line, MIXER_GETLINEINFOF_LINEID | MIXER_OBJECTF_HMIXER) ==
                   MMSYSERR_NOERROR &&
               line.cControls <= KAV_MAX_MIXER_CONTROLS;
    if (bOk) {
        m_nControls = (int)line.cControls;
        m_pControls = new MIXERCONTROLA[m_nControls ? m_nControls : 1];
        bOk = ReadLineControls(mixer.Object(), line.dwLineID, line.cControls, m_pControls);
    }
    // A failure here also discards the source lines already read, so a caller never sees lines
    // without the matching controls.
    if (!bOk) FreeMixerArrays();
    return bOk;
}

// Returns the index of the first line with exactly this name, or -1 for null or no match.
int CAudioCaptureWrapper::FindSourceLine(const char* pszName) const {
    if (!pszName) return -1;
    for (int i = 0; i < m_nSourceLines; i++)
        if (strcmp(m_pSourceLines[i].szName, pszName) == 0) return i;
    return -1;
}

// Reads the first control of the given type. If that read fails the search ends there, without
// trying a later control of the same type.
BOOL CAudioCaptureWrapper::ReadControlValue(const MIXERCONTROLA* pControls, int nControls, DWORD dwType,
                                            DWORD* pdwValue) {
    CMixerHandle mixer(m_uMixerId);
    if (!mixer.IsOpen()) return FALSE;
    for (int i = 0; i < nControls; i++)
        if (pControls[i].dwControlType == dwType) return ReadValue(mixer.Object(), pControls[i].dwControlID, pdwValue);
    return FALSE;
}

// The caller's variable is written only on success, because the value is read into a local first.
BOOL CAudioCaptureWrapper::GetMute(BOOL* pbMuted) {
    if (!pbMuted) return FALSE;
    DWORD dwValue = 0;
    if (!ReadControlValue(m_pControls, m_nControls, MIXERCONTROL_CONTROLTYPE_MUTE, &dwValue)) return FALSE;
    *pbMuted = (BOOL)dwValue;
    return TRUE;
}

// Unlike GetMute, this changes the output even on failure: it is set to 0xFFFFFFFF before the
// read.
BOOL CAudioCaptureWrapper::GetVolume(DWORD* pdwVolume) {
    if (!pdwVolume) return FALSE;
    *pdwVolume = 0xFFFFFFFF;
    return ReadControlValue(m_pControls, m_nControls, MIXERCONTROL_CONTROLTYPE_VOLUME, pdwVolume);
}

// Init stores only the destination's controls, so those of a source line are fetched anew on each
// call, using the line ID and control count kept from Init.
BOOL CAudioCaptureWrapper::GetLineMute(const char* pszLineName, BOOL* pbMuted) {
    int nLine = FindSourceLine(pszLineName);
    if (nLine < 0 || !pbMuted) return FALSE;
    const MIXERLINEA& source = m_pSourceLines[nLine];
    if (source.cControls == 0) return FALSE;
    CMixerHandle mixer(m_uMixerId);
    if (!mixer.IsOpen()) return FALSE;
    MIXERCONTROLA* pControls = new MIXERCONTROLA[source.cControls];
    BOOL bOk = FALSE;
    if (ReadLineControls(mixer.Object(), source.dwLineID, source.cControls, pControls)) {
        for (DWORD i = 0; i < source.cControls; i++) {
            if (pControls[i].dwControlType != MIXERCONTROL_CONTROLTYPE_MUTE) continue;
            DWORD dwValue = 0;
            bOk = ReadValue(mixer.Object(), pControls[i].dwControlID, &dwValue);
            if (bOk) *pbMuted = (BOOL)dwValue;
            // The first mute control decides the result, even when reading it failed.
            break;
        }
    }
    delete[] pControls;
    return bOk;
}

// Prefers the format reported by the stream configuration and falls back to the first type the
// capture pin lists. On success the caller owns the result and frees it with DeleteAudioMediaType.
BOOL CAudioCaptureWrapper::GetCurrentMediaType(AM_MEDIA_TYPE** ppType) {
    if (!ppType || !m_pCapturePin || !m_pCapturePin->m_pPin || !m_pStreamConfig) return FALSE;
    *ppType = NULL;
    if (SUCCEEDED(m_pStreamConfig->GetFormat(ppType)) && *ppType) return TRUE;
    *ppType = NULL;
    IEnumMediaTypes* pEnum = NULL;
    if (FAILED(m_pCapturePin->m_pPin->EnumMediaTypes(&pEnum)) || !pEnum) return FALSE;
    HRESULT hr = pEnum->Next(1, ppType, NULL);
    pEnum->Release();
    // Next returns S_FALSE, a success code, when the pin lists no type, so only S_OK counts.
    if (hr != S_OK) {
        *ppType = NULL;
        return FALSE;
    }
    return TRUE;
}

// TRUE means that a media type was obtained. The structure is filled only if that type carries a
// wave format of at least 18 bytes, and otherwise keeps its contents.
BOOL CAudioCaptureWrapper::GetAudioFormat(WAVEFORMATEX* pFormat) {
    if (!pFormat) return FALSE;
    AM_MEDIA_TYPE* pType = NULL;
    if (!GetCurrentMediaType(&pType)) return FALSE;
    if (pType->formattype == FORMAT_WaveFormatEx && pType->pbFormat && pType->cbFormat >= c_cbWaveFormat)
        memcpy(pFormat, pType->pbFormat, c_cbWaveFormat);
    DeleteAudioMediaType(pType);
    return TRUE;
}

BOOL CAudioCaptureWrapper::SetAudioFormat(const WAVEFORMATEX* pFormat) {
    if (!pFormat) return FALSE;
    AM_MEDIA_TYPE* pType = NULL;
    if (!GetCurrentMediaType(&pType)) return FALSE;
    BOOL bOk = TRUE;
    if (pType->formattype == FORMAT_WaveFormatEx && pType->pbFormat && pType->cbFormat >= c_cbWaveFormat) {
        // Only the first 18 bytes are replaced in the current type; the rest of the format block
        // and the other fields go back as they were read.
        memcpy(pType->pbFormat, pFormat, c_cbWaveFormat);
        bOk = m_pStreamConfig->SetFormat(pType) == S_OK;
    }
    DeleteAudioMediaType(pType);
    return bOk;
}

// Returns a counted reference that the caller must release. The result is NULL for an unknown
// name, for a pin that is not an input, and for an input without this interface.
IAMAudioInputMixer* CAudioCaptureWrapper::InputMixer(const char* pszPinName) {
    CPinWrapper* pEntry = FindPinByName(pszPinName);
    if (!pEntry || !pEntry->m_pPin) return NULL;
    PIN_DIRECTION direction;
    if (!pEntry->QueryDirection(&direction) || direction != PINDIR_INPUT) return NULL;
    IAMAudioInputMixer* pMixer = NULL;
    if (FAILED(pEntry->m_pPin->QueryInterface(IID_IAMAudioInputMixer, (void**)&pMixer))) return NULL;
    return pMixer;
}

BOOL CAudioCaptureWrapper::EnableInput(const char* pszPinName, BOOL bEnable) {
    IAMAudioInputMixer* pMixer = InputMixer(pszPinName);
    if (!pMixer) return FALSE;
    HRESULT hr = pMixer->put_Enable(bEnable);
    pMixer->Release();
    return hr == S_OK;
}

BOOL CAudioCaptureWrapper::GetInputMixLevel(const char* pszPinName, double* pLevel) {
    // Checked before InputMixer is called, so no reference is held on this early return.
    if (!pLevel) return FALSE;
    IAMAudioInputMixer* pMixer = InputMixer(pszPinName);
    if (!pMixer) return FALSE;
    HRESULT hr = pMixer->get_MixLevel(pLevel);
    pMixer->Release();
    return hr == S_OK;
}
