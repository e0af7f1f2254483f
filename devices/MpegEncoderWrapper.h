// The software MPEG encoder ("MainConcept Demo MPEG Encoder": video encoder,
// audio encoder and multiplexer in one filter) and the presets of the
// system's MPEG targets.
#pragma once

#include <stdint.h>

#include "FilterWrapper.h"
#include "contracts/MainConceptFilters.h"

struct MpegEncoderPreset {
    int32_t nStreamType;  // 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD
    int32_t bPal;
    int32_t bMpeg2;
    int32_t nMode;  // 1 disc formats, 2 plain MPEG
    double dAverageBitRate;
    double dMaximumBitRate;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nAudioRate;  // index in the encoder's table
    int32_t nReserved;
};
static_assert(sizeof(MpegEncoderPreset) == 48, "twelve words");

BOOL FillVcdPreset(MpegEncoderPreset* pPreset, BOOL bPal);
BOOL FillSvcdPreset(MpegEncoderPreset* pPreset, BOOL bPal);
BOOL FillDvdPreset(MpegEncoderPreset* pPreset, BOOL bPal);
BOOL FillDvdHighPreset(MpegEncoderPreset* pPreset, BOOL bPal);
BOOL FillMpeg1Preset(MpegEncoderPreset* pPreset, BOOL bPal);
BOOL FillMpeg2Preset(MpegEncoderPreset* pPreset, BOOL bPal);

class CMainConceptDemoMpegEncoderWrapper : public CFilterWrapper {
public:
    CMainConceptDemoMpegEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CMainConceptDemoMpegEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                       BOOL bExclude);
    ~CMainConceptDemoMpegEncoderWrapper() override;
    BOOL Init() override;

    BOOL SetAudioParameter(LONG lId, LONG lValue);
    BOOL SetVideoParameter(LONG lId, LONG lValue);
    BOOL SetParam1(LONG lValue) { return SetAudioParameter(1, lValue); }
    // Video, audio and multiplex settings from the encoder's defaults for
    // the preset's stream type, with the preset's fields written over them.
    BOOL ApplyPreset(const MpegEncoderPreset* pPreset);

    IMcAudioSettings* m_pAudioSettings = NULL;
    IMcAudioParams* m_pAudioParams = NULL;
    IMcMuxSettings* m_pMuxSettings = NULL;
    IFileSinkFilter* m_pFileSink = NULL;
    IMcVideoSettings* m_pVideoSettings = NULL;
    IMcVideoParams* m_pVideoParams = NULL;

private:
    void ReleaseInterfaces();
};
