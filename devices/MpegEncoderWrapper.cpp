/*
 * Builds presets for the MPEG targets and loads them into the software encoder filter. The Fill
 * functions write a plain structure and touch no filter; ApplyPreset later turns it into the
 * encoder's own video, audio and multiplexer settings. Init collects the interfaces that these
 * steps use, and each step checks the pointer it needs. ApplyPreset stops at the first refusal.
 */
#include "MpegEncoderWrapper.h"

#include <string.h>

#include "ComHelpers.h"

namespace {

// Shared body of the six Fill functions. The maximum rate and the audio rate index are the same
// for each target; the rest comes from the caller. FALSE, with nothing written, for a NULL preset.
BOOL FillPreset(MpegEncoderPreset* p, BOOL bPal, int nType, int bMpeg2, int nMode, double dAverage, int cx, int cyPal,
                int cyNtsc, int nReserved) {
    if (!p) return FALSE;
    p->nStreamType = nType;
    p->bPal = bPal;
    p->bMpeg2 = bMpeg2;
    p->nMode = nMode;
    p->dAverageBitRate = dAverage;
    p->dMaximumBitRate = 9800000.0;
    p->nWidth = cx;
    // Only the height depends on the TV standard: a VCD preset is 352x288 for PAL and 352x240
    // otherwise.
    p->nHeight = bPal ? cyPal : cyNtsc;
    p->nAudioRate = 11;
    p->nReserved = nReserved;
    return TRUE;
}

// Writes a value at a byte offset of a settings block. memcpy lets the offset be unaligned for T.
// T is spelled out at each call because it fixes how many bytes are overwritten: 4 for int32_t, 8
// for double.
template <class T>
void Put(BYTE* pBlock, size_t offset, T value) {
    memcpy(pBlock + offset, &value, sizeof(value));
}

}  // namespace

BOOL FillVcdPreset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_VCD, 0, 1, 1150000.0, 352, 288, 240, 2); }
BOOL FillSvcdPreset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_SVCD, 1, 1, 2200000.0, 480, 576, 480, 2); }
BOOL FillDvdPreset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_DVD, 1, 1, 4500000.0, 720, 576, 480, 4); }
BOOL FillDvdHighPreset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_DVD, 1, 1, 7200000.0, 720, 576, 480, 4); }
BOOL FillMpeg1Preset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_MPEG1, 0, 2, 4500000.0, 352, 288, 240, 2); }
BOOL FillMpeg2Preset(MpegEncoderPreset* p, BOOL bPal) { return FillPreset(p, bPal, MC_STREAM_MPEG2, 1, 2, 4500000.0, 720, 576, 480, 2); }

CMainConceptDemoMpegEncoderWrapper::CMainConceptDemoMpegEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CMainConceptDemoMpegEncoderWrapper::CMainConceptDemoMpegEncoderWrapper(CFilterGraphWrapper* pOwner,
                                                                       const GUID* pCategory, const char* pszName,
                                                                       BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CMainConceptDemoMpegEncoderWrapper::~CMainConceptDemoMpegEncoderWrapper() { ReleaseInterfaces(); }

void CMainConceptDemoMpegEncoderWrapper::ReleaseInterfaces() {
    ReleaseInterface(m_pAudioSettings);
    ReleaseInterface(m_pAudioParams);
    ReleaseInterface(m_pMuxSettings);
    ReleaseInterface(m_pFileSink);
    ReleaseInterface(m_pVideoSettings);
    ReleaseInterface(m_pVideoParams);
}

BOOL CMainConceptDemoMpegEncoderWrapper::Init() {
    // Set before the base Init, so that the flag already holds while it runs.
    m_bDynamicPins = TRUE;
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return FALSE;
    struct {
        const GUID* piid;
        IUnknown** pp;
    } queries[] = {
        {&IID_IMcAudioSettings, (IUnknown**)&m_pAudioSettings}, {&IID_IMcAudioParams, (IUnknown**)&m_pAudioParams},
        {&IID_IMcMuxSettings, (IUnknown**)&m_pMuxSettings},     {&IID_IFileSinkFilter, (IUnknown**)&m_pFileSink},
        {&IID_IMcVideoSettings, (IUnknown**)&m_pVideoSettings}, {&IID_IMcVideoParams, (IUnknown**)&m_pVideoParams},
    };
    // A missing interface does not end the loop: the others are still fetched and stay held until
    // the next Init or the destructor. One miss is enough for FALSE, on which the constructors
    // clear m_bBound.
    BOOL bAll = TRUE;
    for (auto& q : queries) {
        if (FAILED(m_pFilter->QueryInterface(*q.piid, (void**)q.pp)) || !*q.pp) {
            *q.pp = NULL;
            bAll = FALSE;
        }
    }
    return bAll;
}

// FALSE both when the interface is missing and when the encoder refuses the value.
BOOL CMainConceptDemoMpegEncoderWrapper::SetAudioParameter(LONG lId, LONG lValue) {
    return m_pAudioParams && SUCCEEDED(m_pAudioParams->SetParameter(lId, lValue));
}

BOOL CMainConceptDemoMpegEncoderWrapper::SetVideoParameter(LONG lId, LONG lValue) {
    return m_pVideoParams && SUCCEEDED(m_pVideoParams->SetParameter(lId, lValue));
}

// The order is video settings, single parameters, audio settings, stream type. Nothing is rolled
// back, so FALSE can leave the encoder with the new video settings and the old audio ones.
BOOL CMainConceptDemoMpegEncoderWrapper::ApplyPreset(const MpegEncoderPreset* p) {
    if (!p || !m_pVideoSettings) return FALSE;
    BYTE abBlock[MC_VIDEO_SETTINGS_SIZE];
    memset(abBlock, 0, sizeof(abBlock));
    // The defaults fill the block first; the writes below replace only the preset's fields, and
    // what they do not cover keeps the encoder's default for this stream type and TV standard.
    if (FAILED(m_pVideoSettings->GetDefaults(p->nStreamType, p->bPal ? 1 : 0, abBlock))) return FALSE;
    if (p->nStreamType == MC_STREAM_VCD) Put<int32_t>(abBlock, MC_VS_VCD_FLAG, 1);
    Put<int32_t>(abBlock, MC_VS_WIDTH, p->nWidth);
    Put<int32_t>(abBlock, MC_VS_HEIGHT, p->nHeight);
    Put<double>(abBlock, MC_VS_AVERAGE_RATE, p->dAverageBitRate);
    Put<double>(abBlock, MC_VS_AVERAGE_RATE2, p->dAverageBitRate);
    Put<double>(abBlock, MC_VS_MAXIMUM_RATE, p->dMaximumBitRate);
    // The mode occupies bits 1 to 4 of this byte; bit 0 and bits 5 to 7 keep their defaults. With
    // a default of 0xFF and mode 2, 0xFF becomes 0xE1, and 2 shifted to 0x04 gives 0xE5.
    abBlock[MC_VS_MODE_BYTE] = (BYTE)((abBlock[MC_VS_MODE_BYTE] & ~0x1E) | ((p->nMode & 0xF) << 1));
    if (FAILED(m_pVideoSettings->SetSettings(abBlock))) return FALSE;
    if (!SetVideoParameter(97, 0) || !SetVideoParameter(96, 1) || !SetAudioParameter(96, 1)) return FALSE;
    if (!m_pAudioSettings) return FALSE;
    DWORD adwAudio[MC_AUDIO_SETTINGS_WORDS];
    memset(adwAudio, 0, sizeof(adwAudio));
    if (FAILED(m_pAudioSettings->GetDefaults(p->nStreamType, adwAudio))) return FALSE;
    // Words 0, 1 and 3 are replaced; the others go back as GetDefaults delivered them.
    adwAudio[0] = 0;
    adwAudio[1] = 2;
    adwAudio[3] = (DWORD)p->nAudioRate;
    if (FAILED(m_pAudioSettings->SetSettings(adwAudio))) return FALSE;
    return m_pMuxSettings && SUCCEEDED(m_pMuxSettings->SetStreamType(p->nStreamType));
}
