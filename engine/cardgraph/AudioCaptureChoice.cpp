// The audio capture device of a card graph and its mixer input line.
#include <string.h>

#include <string>
#include <vector>

#include "CardGraphCore.h"
#include "DeviceText.h"
#include "MixerControl.h"

// The answer tells only whether a capture filter is held; an input line that cannot be enabled
// does not fail the call. With a filter already present, AddAudioCaptureDevice answers FALSE, the
// line is left alone and the result is still TRUE.
BOOL CCardGraphCore::AddAudioCapture() {
    if (AddAudioCaptureDevice() && !EnableCaptureInput() && HasLineInSource()) EnableCaptureInput();
    return m_pAudioCapture != NULL;
}

BOOL CCardGraphCore::AddAudioCaptureDevice() {
    DeviceNameNode* pFirst = m_lists.GetHead(DEVICE_LIST_AUDIO_INPUTS);
    if (m_pAudioCapture || !pFirst) return FALSE;
    const GUID* pCategory = &CLSID_AudioInputDeviceCategory;
    if (!m_szAudioDevice[0]) CopyAnsiBounded(m_szAudioDevice, (int)sizeof(m_szAudioDevice), pFirst->szName);
    // The remembered name goes first, or the first listed one when none is remembered. Only if
    // that fails is the list walked, with m_szAudioDevice following each name so that it ends up
    // naming the device taken.
    m_pAudioCapture = AddByNameAs<CAudioCaptureWrapper>(pCategory, m_szAudioDevice, "AudioDevice");
    for (DeviceNameNode* p = pFirst; !m_pAudioCapture && p; p = p->pNext) {
        CopyAnsiBounded(m_szAudioDevice, (int)sizeof(m_szAudioDevice), p->szName);
        CAudioCaptureWrapper* pAudio = AddByNameAs<CAudioCaptureWrapper>(pCategory, p->szName, "AudioDevice");
        DWORD dwVolume = 0;
        // In the walk a device also has to report its volume; one that does not is removed from
        // the graph before the next is tried.
        if (pAudio && pAudio->GetVolume(&dwVolume))
            m_pAudioCapture = pAudio;
        else if (pAudio)
            m_graph.RemoveFilterWrapper(pAudio);
    }
    return m_pAudioCapture != NULL;
}

BOOL CCardGraphCore::EnableCaptureInput() {
    return m_pAudioCapture && m_pAudioCapture->EnableInput(m_szCaptureLine, TRUE);
}

BOOL CCardGraphCore::HasLineInSource() const {
    CMixerControl mixer;
    std::vector<std::string> names;
    if (!m_szAudioDevice[0] || !mixer.GetDeviceNames(names)) return FALSE;
    for (size_t i = 0; i < names.size(); i++) {
        // The comparison is exact, so a device the mixer lists under another name answers FALSE
        // without being opened.
        if (names[i] != m_szAudioDevice) continue;
        if (!mixer.Open(m_szAudioDevice, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL)) return FALSE;
        char szLine[MIXER_LONG_NAME_CHARS];
        return mixer.GetLineName(MIXERLINE_COMPONENTTYPE_SRC_LINE, szLine);
    }
    return FALSE;
}

BOOL CCardGraphCore::ChooseCaptureInputLine(BOOL bPreferredAfterLineIn) {
    CMixerControl mixer;
    std::vector<std::string> sources;
    if (!mixer.Open(m_szAudioDevice[0] ? m_szAudioDevice : NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL) ||
        !mixer.GetSourceLineNames(sources))
        return FALSE;
    const char* pszPreferred = NULL;
    // Sources "Microphone" and "Line In" give "Line In"; "Microphone" and "CD Audio" give the
    // first, "Microphone". The pointer refers into sources, which must stay unchanged while it is
    // used.
    for (size_t i = 0; i < sources.size() && !pszPreferred; i++)
        if (sources[i] == "Line In" || sources[i] == "线路输入") pszPreferred = sources[i].c_str();
    if (!pszPreferred && !sources.empty()) pszPreferred = sources[0].c_str();
    // A line chosen earlier is replaced by the preferred one, which is also switched on. With none
    // chosen, the mixer's own line name is taken, and the preferred one overrides it only if the
    // caller asks.
    if (m_szCaptureLine[0]) {
        if (pszPreferred) {
            CopyAnsiBounded(m_szCaptureLine, (int)sizeof(m_szCaptureLine), pszPreferred);
            mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_ONOFF, m_szCaptureLine, 1);
        }
    } else {
        char szLine[MIXER_LONG_NAME_CHARS] = "";
        if (mixer.GetLineName(MIXERLINE_COMPONENTTYPE_SRC_LINE, szLine) || mixer.GetLineName(MIXERLINE_COMPONENTTYPE_DST_LINE, szLine))
            CopyAnsiBounded(m_szCaptureLine, (int)sizeof(m_szCaptureLine), szLine);
        if (bPreferredAfterLineIn && pszPreferred)
            CopyAnsiBounded(m_szCaptureLine, (int)sizeof(m_szCaptureLine), pszPreferred);
    }
    return TRUE;
}

int CCardGraphCore::LevelPercent(double dLevel) {
    // Automatic gain answers -1; a level past either end (or no number)
    // goes to the nearer end before it is converted.
    if (!(dLevel > 0)) return 0;
    if (dLevel >= 1) return 100;
    // The fraction is dropped: 0.756 gives 75.
    return (int)(dLevel * 100);
}

BOOL CCardGraphCore::ReadRecordingLevel(int* pnPercent) const {
    double dLevel = 1.0;
    if (!m_pAudioCapture || !m_pAudioCapture->GetInputMixLevel(m_szCaptureLine, &dLevel)) return FALSE;
    if (pnPercent) *pnPercent = LevelPercent(dLevel);
    return TRUE;
}

BOOL CCardGraphCore::ApplyRecordingLevel(int nPercent, const char* pszLine) {
    CMixerControl mixer;
    if (!mixer.Open(m_szAudioDevice, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL)) return FALSE;
    // Scales 0 to 100 to the mixer's range of 0 to 65535, so 50 becomes 32767. The percentage is
    // not limited here and has to be in range already.
    return mixer.SetVolume(pszLine && *pszLine ? pszLine : NULL, (DWORD)(nPercent * 655.35));
}

BOOL CCardGraphCore::ApplyInputLevel(int* pnPercent) {
    int nPercent = 0;
    if (!ReadRecordingLevel(&nPercent)) return FALSE;
    // Handed out before the mixer is set, so the caller gets the level read even if applying it
    // fails.
    if (pnPercent) *pnPercent = nPercent;
    return ApplyRecordingLevel(nPercent);
}

BOOL CCardGraphCore::ReplaceAudioCapture(const char* pszName, const char* pszGraphName) {
    if (!pszName || !*pszName) return FALSE;
    // The graph is stopped and disconnected before the new device is tried, so even after a FALSE
    // from here on the caller has to connect and run it again.
    m_graph.Stop();
    m_graph.DisconnectAll();
    CAudioCaptureWrapper* pDevice = AddByNameAs<CAudioCaptureWrapper>(&CLSID_AudioInputDeviceCategory, pszName,
                                                                     pszGraphName);
    DWORD dwVolume = 0;
    if (!pDevice) return FALSE;
    if (!pDevice->GetVolume(&dwVolume)) {
        m_graph.RemoveFilterWrapper(pDevice);
        return FALSE;
    }
    // The old device goes only once the new one has reported its volume; a refusal above leaves
    // the old filter and its name in place.
    if (m_pAudioCapture) m_graph.RemoveFilterWrapper(m_pAudioCapture);
    m_pAudioCapture = pDevice;
    CopyAnsiBounded(m_szAudioDevice, (int)sizeof(m_szAudioDevice), pszName);
    return TRUE;
}
