/*
 * Finds a mixer device by name and destination type, then reads and sets controls on that
 * destination or on its source lines. Open fixes the handle, destination and source count that the
 * later lookups depend on. A value access first turns a line name into a control ID, through
 * FindLineControl, and then transfers one unsigned value for that ID. Mixer calls go through the
 * function table in g_pApi, which can be replaced.
 */
#include "MixerControl.h"

#include <cstring>

namespace {

// The entries are matched to the MixerApi fields by position, so both must keep the same order.
const MixerApi kWinmm = {
    &mixerGetNumDevs, &mixerGetID, &mixerGetDevCapsA, &mixerOpen, &mixerClose,
    &mixerGetLineInfoA, &mixerGetLineControlsA, &mixerGetControlDetailsA, &mixerSetControlDetails,
};

const MixerApi* volatile g_pApi = &kWinmm;

}  // namespace

// Only the pointer is kept, so the table must outlive its use. Change it while no mixer is open,
// or a handle opened through one table is closed through another. NULL brings back the winmm
// functions.
void SetMixerApi(const MixerApi* pApi) { g_pApi = pApi ? pApi : &kWinmm; }

CMixerControl::CMixerControl() : m_hMixer(NULL), m_dwDestination(0), m_dwComponentType(0), m_dwSourceCount(0) {
    m_szName[0] = '\0';
}

CMixerControl::~CMixerControl() { Close(); }

// Can be called repeatedly; without a handle it returns 0. Only the handle is cleared: the
// destination, source count and name keep their last values, so m_hMixer is what tells whether
// they apply.
MMRESULT CMixerControl::Close() {
    MMRESULT result = 0;
    if (m_hMixer) {
        result = g_pApi->Close(m_hMixer);
        m_hMixer = NULL;
    }
    return result;
}

// Takes the first device that matches the name, can be opened and has a destination of the wanted
// type. The previous mixer is closed first, so a failed call leaves none open.
BOOL CMixerControl::Open(LPCSTR pszDevice, DWORD dwComponentType, HWND hCallback) {
    Close();
    UINT count = g_pApi->GetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        UINT id = 0;
        // With MIXER_OBJECTF_MIXER the handle argument is read as a device index. An error here or
        // in GetDevCaps ends the whole search, whereas a device that won't open is merely skipped.
        // No handle can leak, since the previous candidate was closed at the end of its pass.
        if (g_pApi->GetID((HMIXEROBJ)(UINT_PTR)device, &id, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return FALSE;
        MIXERCAPSA caps;
        if (g_pApi->GetDevCaps(id, &caps, sizeof(caps)) != MMSYSERR_NOERROR) return FALSE;
        // A NULL name accepts any device. The comparison ignores case, and szPname holds at most
        // 31 characters, so a longer name never matches.
        if (pszDevice && lstrcmpiA(caps.szPname, pszDevice) != 0) continue;
        HMIXER hMixer = NULL;
        DWORD_PTR callback = hCallback ? (DWORD_PTR)hCallback : 0;
        // With a window given, winmm posts its line and control change messages to it; without
        // one, no callback is set up.
        DWORD flags = MIXER_OBJECTF_MIXER | (hCallback ? CALLBACK_WINDOW : 0);
        if (g_pApi->Open(&hMixer, id, callback, 0, flags) != MMSYSERR_NOERROR) continue;
        for (DWORD dest = 0; dest < caps.cDestinations; ++dest) {
            MIXERLINEA line;
            ZeroMemory(&line, sizeof(line));
            line.cbStruct = sizeof(line);
            line.dwDestination = dest;
            if (g_pApi->GetLineInfo((HMIXEROBJ)hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) continue;
            if (line.dwComponentType != dwComponentType) continue;
            // Ownership of the handle passes to the object only here; Close releases it later.
            m_hMixer = hMixer;
            m_dwDestination = dest;
            m_dwComponentType = line.dwComponentType;
            m_dwSourceCount = line.cConnections;
            lstrcpynA(m_szName, line.szName, sizeof(m_szName));
            return TRUE;
        }
        // No destination had the wanted type, so this handle is given back before the next device
        // is tried.
        g_pApi->Close(hMixer);
    }
    return FALSE;
}

// Works without Open. Names are appended to whatever the vector already holds, and those added
// before a failure stay in it.
BOOL CMixerControl::GetDeviceNames(std::vector<std::string>& names) {
    UINT count = g_pApi->GetNumDevs();
    for (UINT device = 0; device < count; ++device) {
        UINT id = 0;
        if (g_pApi->GetID((HMIXEROBJ)(UINT_PTR)device, &id, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return FALSE;
        MIXERCAPSA caps;
        if (g_pApi->GetDevCaps(id, &caps, sizeof(caps)) != MMSYSERR_NOERROR) return FALSE;
        names.push_back(caps.szPname);
    }
    return TRUE;
}

// Lines that can't be queried are left out, so a position in the vector need not equal the source
// number.
BOOL CMixerControl::GetSourceLineNames(std::vector<std::string>& names) {
    if (!m_hMixer) return FALSE;
    for (DWORD source = 0; source < m_dwSourceCount; ++source) {
        MIXERLINEA line;
        ZeroMemory(&line, sizeof(line));
        line.cbStruct = sizeof(line);
        line.dwDestination = m_dwDestination;
        line.dwSource = source;
        if (g_pApi->GetLineInfo((HMIXEROBJ)m_hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) continue;
        names.push_back(line.szName);
    }
    return TRUE;
}

// pszName must have room for MIXER_LONG_NAME_CHARS characters, including the terminator.
BOOL CMixerControl::GetLineName(DWORD dwComponentType, LPSTR pszName) {
    if (!pszName) return FALSE;
    MIXERLINEA line;
    ZeroMemory(&line, sizeof(line));
    line.cbStruct = sizeof(line);
    line.dwComponentType = dwComponentType;
    if (g_pApi->GetLineInfo((HMIXEROBJ)m_hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) return FALSE;
    lstrcpynA(pszName, line.szName, MIXER_LONG_NAME_CHARS);
    return TRUE;
}

// Leaves *pdwControlId untouched on failure. The callers have already checked the handle and the
// pointer.
BOOL CMixerControl::ControlOfLine(const MIXERLINEA& line, DWORD dwControlType, DWORD* pdwControlId) {
    MIXERCONTROLA control;
    ZeroMemory(&control, sizeof(control));
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLSA controls;
    ZeroMemory(&controls, sizeof(controls));
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = dwControlType;
    // ONEBYTYPE returns a single control, so one structure is enough, and cbmxctrl gives the size
    // of that one element.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (g_pApi->GetLineControls((HMIXEROBJ)m_hMixer, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
        return FALSE;
    *pdwControlId = control.dwControlID;
    return TRUE;
}

BOOL CMixerControl::GetControlIdByType(DWORD dwComponentType, DWORD dwControlType, DWORD* pdwControlId) {
    if (!m_hMixer || !pdwControlId) return FALSE;
    MIXERLINEA line;
    ZeroMemory(&line, sizeof(line));
    line.cbStruct = sizeof(line);
    line.dwComponentType = dwComponentType;
    if (g_pApi->GetLineInfo((HMIXEROBJ)m_hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) return FALSE;
    return ControlOfLine(line, dwControlType, pdwControlId);
}

// dwSource is a zero-based index below the destination chosen by Open, not a line ID.
BOOL CMixerControl::GetSourceControlId(DWORD dwSource, DWORD dwControlType, DWORD* pdwControlId) {
    if (!m_hMixer || !pdwControlId) return FALSE;
    MIXERLINEA line;
    ZeroMemory(&line, sizeof(line));
    line.cbStruct = sizeof(line);
    line.dwDestination = m_dwDestination;
    line.dwSource = dwSource;
    if (g_pApi->GetLineInfo((HMIXEROBJ)m_hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) return FALSE;
    return ControlOfLine(line, dwControlType, pdwControlId);
}

BOOL CMixerControl::FindSourceControl(LPCSTR pszSource, DWORD dwControlType, DWORD* pdwControlId) {
    if (!m_hMixer || !pszSource) return FALSE;
    for (DWORD source = 0; source < m_dwSourceCount; ++source) {
        MIXERLINEA line;
        ZeroMemory(&line, sizeof(line));
        line.cbStruct = sizeof(line);
        line.dwDestination = m_dwDestination;
        line.dwSource = source;
        if (g_pApi->GetLineInfo((HMIXEROBJ)m_hMixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) continue;
        // The first source with this name decides the result. If it lacks the control, later
        // sources of the same name are not tried.
        if (lstrcmpiA(line.szName, pszSource) == 0) return GetSourceControlId(source, dwControlType, pdwControlId);
    }
    return FALSE;
}

// NULL or the destination's own name selects the destination, so a source that shares that name
// can't be reached here. Both branches fail while no mixer is open, which is the check
// GetControlValue and SetControlValue rely on.
BOOL CMixerControl::FindLineControl(DWORD dwControlType, LPCSTR pszLine, DWORD* pdwControlId) {
    if (pszLine && lstrcmpiA(pszLine, m_szName) != 0) return FindSourceControl(pszLine, dwControlType, pdwControlId);
    return GetControlIdByType(m_dwComponentType, dwControlType, pdwControlId);
}

// *pdwValue is written only on success. The value is in the control's own units, without scaling.
BOOL CMixerControl::GetControlValue(DWORD dwControlType, LPCSTR pszLine, DWORD* pdwValue) {
    if (!pdwValue) return FALSE;
    DWORD controlId = 0;
    if (!FindLineControl(dwControlType, pszLine, &controlId)) return FALSE;
    MIXERCONTROLDETAILS_UNSIGNED value = {0};
    MIXERCONTROLDETAILS details;
    ZeroMemory(&details, sizeof(details));
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    if (g_pApi->GetControlDetails((HMIXEROBJ)m_hMixer, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return FALSE;
    *pdwValue = value.dwValue;
    return TRUE;
}

BOOL CMixerControl::SetControlValue(DWORD dwControlType, LPCSTR pszLine, DWORD dwValue) {
    DWORD controlId = 0;
    if (!FindLineControl(dwControlType, pszLine, &controlId)) return FALSE;
    MIXERCONTROLDETAILS_UNSIGNED value = {dwValue};
    MIXERCONTROLDETAILS details;
    ZeroMemory(&details, sizeof(details));
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    // One channel on a set applies the value to all channels of the line alike, so any left and
    // right balance is lost.
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    return g_pApi->SetControlDetails((HMIXEROBJ)m_hMixer, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

BOOL CMixerControl::GetVolume(LPCSTR pszLine, DWORD* pdwValue) {
    return GetControlValue(MIXERCONTROL_CONTROLTYPE_VOLUME, pszLine, pdwValue);
}

// dwValue goes to the driver unchanged; no range check or conversion from percent takes place on
// the way.
BOOL CMixerControl::SetVolume(LPCSTR pszLine, DWORD dwValue) {
    return SetControlValue(MIXERCONTROL_CONTROLTYPE_VOLUME, pszLine, dwValue);
}
