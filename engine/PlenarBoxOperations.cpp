// CPlenarBoxGraph: sources and standards, tuning and channel search, the
// audio capture device and the box's sound, picture settings, snapshots and
// the signal.
#include "PlenarBoxGraph.h"

#include "CaptureSize.h"
#include "DebugTrace.h"
#include "DeviceText.h"
#include "PlenarBoxNames.h"

// ---------------------------------------------------------------- sources and standards

// Mode 1 is NTSC-M; every other mode is taken as PAL-D, so the source always
// keeps a standard.
void CPlenarBoxGraph::SetMode(int nSource, int nMode) {
    m_nCurrentSource = nSource;
    const long lStandard = nMode == MM_NTSC ? AnalogVideo_NTSC_M : AnalogVideo_PAL_D;
    m_core.m_graph.DisconnectAll();
    if (!m_pCapture) return;
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
    if (nSource == MMS_TUNER) m_pCapture->SetTunerStandard(lStandard);
    m_pCapture->SetVideoStandard(lStandard);
    CaptureFormatInfo info;
    if (SUCCEEDED(m_pCapture->GetCaptureFormat(&info, 1)))
        WriteYuy2CaptureFormat(m_pCapture, info, info.bmiHeader.biWidth, labs(info.bmiHeader.biHeight),
                               FrameDurationOf(IsNtsc()));
    Run(0, 0);
}

// Not while recording or shifting time; the caller runs the graph again.
void CPlenarBoxGraph::SwitchSourVideo(int nSource) {
    if (m_core.m_bRecording || m_core.m_timeShift.m_bRunning || !m_pCrossbar) return;
    const int nInput = CrossbarInputOfSource(nSource);
    if (nInput) RouteCrossbar(nInput);
    m_nCurrentSource = nSource;
    if (nSource != MMS_TUNER) return;
    SetCountryCodeByTuner(m_ulCountryCode);
    ApplySourceStandard();
    SetFrequence(m_lFrequency);
}

// The current source's standard on the box's decoder (the VCD configure
// step); ApplySourceStandard first disconnects the graph and also gives the
// tuner its standard.
void CPlenarBoxGraph::ApplyDecoderStandard() {
    if (!m_pCapture) return;
    if (StandardOfSource(m_nCurrentSource)) m_pCapture->SetVideoStandard(GetSourceStandard());
}

void CPlenarBoxGraph::ApplySourceStandard() {
    m_core.m_graph.DisconnectAll();
    if (m_pCapture && m_nCurrentSource == MMS_TUNER) m_pCapture->SetTunerStandard(m_lTunerStandard);
    ApplyDecoderStandard();
}

int CPlenarBoxGraph::GetMode() {
    if (m_pCapture) {
        long lCurrent = 0;
        m_pCapture->GetVideoStandards(&lCurrent, NULL);
    }
    return IsNtsc() ? 1 : 0;
}

void CPlenarBoxGraph::SetTunerVideoStandard(int nSource, long lStandard) {
    if (long* pStandard = StandardOfSource(nSource)) *pStandard = lStandard;
}

// ---------------------------------------------------------------- tuning

// Hong Kong (1201) is kept as 852 with PAL-I, the mainland (86) with PAL-D;
// other codes change nothing. The next preview on the tuner applies it.
int CPlenarBoxGraph::SetCountryCodeByTuner(unsigned long ulCode) {
    if (ulCode == 1201) {
        m_ulCountryCode = 852;
        m_lTunerStandard = AnalogVideo_PAL_I;
    } else if (ulCode == 86) {
        m_ulCountryCode = 86;
        m_lTunerStandard = AnalogVideo_PAL_D;
    }
    m_bFirstPreviewDone = FALSE;
    return 1;
}

void CPlenarBoxGraph::ApplyTunerCountry() {
    IAMTVTuner* pTuner = NULL;
    if (!m_pCapture || FAILED(m_pCapture->GetTvTunerInterface(&pTuner)) || !pTuner) return;
    pTuner->put_CountryCode((long)m_ulCountryCode);
    pTuner->put_Channel(10, 0, 0);
    pTuner->Release();
}

int CPlenarBoxGraph::SetFrequence(long lKHz) {
    m_lFrequency = lKHz;
    if (!m_pCapture) return 0;
    return m_pCapture->SetTvFrequency((float)lKHz) ? 1 : 0;
}

void CPlenarBoxGraph::StopChannelSearch() {
    if (m_pCapture && m_pCapture->GetTuner()) m_pCapture->GetTuner()->StopChannelSearch();
    Stop(TRUE);
    Run(0, 0);
    RouteCrossbar(3);
}

// ---------------------------------------------------------------- sound

// The box's sound of the routed input (line 0 for the tuner, 2 otherwise):
// the flag goes to the box's audio-input switch as the frame gives it
// (MuteCard(TRUE) on the tuner route is SetAudioInput(0, TRUE)); the
// driver's answer is returned as it is (S_OK is 0). 0 without a box.
int CPlenarBoxGraph::MuteCard(int bOn) {
    if (!m_pCapture) return 0;
    return (int)m_pCapture->SetAudioInput(m_nCrossbarRoute == 3 ? 0 : 2, bOn);
}

void CPlenarBoxGraph::SetAudioInput(const char* pszName) {
    if (!pszName || !*pszName) return;
    CopyAnsiBounded(m_core.m_szCaptureLine, (int)sizeof(m_core.m_szCaptureLine), pszName);
    if (m_core.m_pAudioCapture) m_core.m_pAudioCapture->EnableInput(m_core.m_szCaptureLine, TRUE);
}

// The device of that name replaces the audio capture device when its
// volume can be read (the device name follows it). The graph stays stopped
// and disconnected: the caller runs it again.
void CPlenarBoxGraph::SetAudioDevInput(const char* pszName) {
    if (m_core.ReplaceAudioCapture(pszName, pszName)) FillAudioInputNames();
}

// Whether the audio capture device or the capture line is muted; 0 when
// either cannot be read. A box with its own "Audio" pin switches the graph
// to synchronise by stream offsets and answers with its sound renderer's
// volume (muted at -10000).
int CPlenarBoxGraph::GetVolumeMute() {
    CAudioCaptureWrapper* pDevice = m_core.m_pAudioCapture;
    BOOL bDeviceMuted = FALSE, bSecondMuted = FALSE;
    if (!pDevice || !pDevice->GetMute(&bDeviceMuted)) return 0;
    if (m_pCapture && m_pCapture->FindPinByName("Audio")) {
        m_core.m_graph.SyncUsingStreamOffset(TRUE);
        long lVolume = 0;
        if (!m_pSound || !m_pSound->m_pBasicAudio || FAILED(m_pSound->m_pBasicAudio->get_Volume(&lVolume))) return 0;
        bSecondMuted = lVolume == KAV_VOLUME_MUTED;
    } else if (!pDevice->GetLineMute(m_core.m_szCaptureLine, &bSecondMuted)) {
        return 0;
    }
    return bDeviceMuted || bSecondMuted ? 1 : 0;
}

// ---------------------------------------------------------------- picture and signal

int CPlenarBoxGraph::SetVideoPropertyValue(int nProperty, long lValue) {
    return m_core.SetVideoPropertyValue(m_pCapture, nProperty, lValue);
}

int CPlenarBoxGraph::GetVideoPropValue(int nProperty, VIDEOPROPERTYRANGE* pRange) {
    return CCardGraphCore::GetVideoPropValue(m_pCapture, nProperty, pRange);
}

int CPlenarBoxGraph::SetNoiseReduceValue(long lLevel) {
    m_core.m_nNoiseLevel = (int)lLevel;
    ApplyNoiseReduction();
    return 1;
}

int CPlenarBoxGraph::GetDataSignal() { return CCardGraphCore::GetDataSignal(m_pCapture); }
