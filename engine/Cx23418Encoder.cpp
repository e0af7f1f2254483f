// CCx23418Graph: the hardware encoder's settings. The DVD parameter record,
// the MPEG-1 and MPEG-2 profiles, the input format and picture size the
// encoder and the capture filter's pins are set to, the property sequences
// of preview, recording and time shift, and the 3D comb filter switch.
#include "Cx23418Graph.h"

#include <string.h>

#include "CaptureSize.h"
#include "Cx23418Names.h"
#include "DebugTrace.h"
#include "RecordProfiles.h"

namespace {

// {ACBFD244-0962-4FBC-B855-2F2BD80D5083} the capture filter's 3D comb switch (id 0)
const GUID kPropSet3DComb = {0xacbfd244, 0x0962, 0x4fbc, {0xb8, 0x55, 0x2f, 0x2b, 0xd8, 0x0d, 0x50, 0x83}};

const DWORD kVideoVbr = 7000000;
const DWORD kDvdPeakRate = 9800000;

GUID FourCcSubtype(DWORD dwFourCc) {
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = dwFourCc;
    return subtype;
}

// The whole Mbit/s of a rate, as bit/s in the encoder's 32-bit word (10.08
// gives 10,000,000). A value without a whole part in 32 bits counts as 0.
DWORD WholeMbitToBits(float fMbit) {
    if (!(fMbit > -2147483648.0f && fMbit < 2147483648.0f)) return 0;
    return (DWORD)(LONG)fMbit * 1000000u;
}

}  // namespace

// ---------------------------------------------------------------- records

void CCx23418Graph::InitDefaultDvdParam(str23418Param* pParam) {
    memset(pParam, 0, sizeof(*pParam));
    pParam->bVideoCBR = 1;
    pParam->nAudioBit = 1;
    pParam->nVideoBit = 5;
    pParam->fMuxData = 0.0f;
    pParam->fPeakData = 9.8f;
    pParam->nProfileKind = 1;
}

void CCx23418Graph::SetDVDParam(const str23418Param* pParam) {
    if (pParam) m_dvdParam = *pParam;
}

void CCx23418Graph::Set3DComb(int, int bEnable) { m_b3DComb = bEnable; }

void CCx23418Graph::InitDefaultProfiles() { InitRecordProfiles(&m_mpeg1Profile, 5000000, &m_mpeg2Profile, 5000000); }

int CCx23418Graph::SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam) {
    CPlenarBoxRecordParm* pTarget = CopyRecordProfileByName(pParam, &m_mpeg1Profile, &m_mpeg2Profile);
    if (!pTarget) return 0;
    pTarget->VideoVBR = kVideoVbr;
    return 1;
}

void CCx23418Graph::ProfileFrameSize(DWORD dwIndex, int* pnWidth, int* pnHeight) {
    RecordProfileFrameSize(dwIndex, pnWidth, pnHeight);
}

void CCx23418Graph::AdjustProfileResolution(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const {
    pProfile->VideoResolution = AdjustRecordProfileResolution(pProfile->VideoResolution, bMpeg2, GetVideoStandard());
}

// ---------------------------------------------------------------- input format and picture size

// Without an encoder that can be added there is nothing to write: TRUE.
BOOL CCx23418Graph::SetEncoderInputFormat(const char* pszName) {
    BOOL bAdded = m_pEncoder == NULL;
    if (bAdded && !AddEncoder()) {
        DebugTrace("CX23418: no encoder for the input format %s", pszName);
        return TRUE;
    }
    Cx23418Property write = {9, 4, {strcmp(pszName, "CFX1") == 0 ? (DWORD)CX18_INPUT_CFX1 : (DWORD)CX18_INPUT_CFX2}};
    BOOL bOk = WriteProperties(&write, 1);
    if (bAdded) m_core.RemoveFilter(m_pEncoder);
    return bOk;
}

// The capture pin's format: the format id, the size and the frame duration
// of the standard; empty rectangles (the whole picture).
BOOL CCx23418Graph::WriteCaptureFormat(int nFormatId, int nWidth, int nHeight) {
    CaptureFormatInfo info;
    if (FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return FALSE;
    info.nFormatId = nFormatId;
    info.llAvgTimePerFrame = FrameDurationOf(Is525Lines());
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = CaptureSubtypeOfFormatId(nFormatId).Data1;
    SetRectEmpty(&info.rcSource);
    SetRectEmpty(&info.rcTarget);
    return SUCCEEDED(m_pCapture->SetCaptureFormat(info, 1));
}

// The "656" pin's picture: 'CXF1' for format id 7, 'CXF2' otherwise.
BOOL CCx23418Graph::SetPortFormat(int nFormatId, int nWidth, int nHeight) {
    CPinWrapper* pPort = m_pCapture ? m_pCapture->FindPinByName(kCx18VideoPortPin) : NULL;
    IAMStreamConfig* pConfig = NULL;
    if (!pPort || !pPort->m_pPin || FAILED(pPort->m_pPin->QueryInterface(IID_IAMStreamConfig, (void**)&pConfig)))
        return FALSE;
    AM_MEDIA_TYPE* pType = NULL;
    BOOL bOk = FALSE;
    if (SUCCEEDED(pConfig->GetFormat(&pType)) && pType) {
        if (IsEqualGUID(pType->formattype, FORMAT_VideoInfo) && pType->cbFormat >= sizeof(VIDEOINFOHEADER)) {
            DWORD dwFourCc = nFormatId == CX18_FORMAT_CXF1 ? MAKEFOURCC('C', 'X', 'F', '1') : MAKEFOURCC('C', 'X', 'F', '2');
            VIDEOINFOHEADER* pvi = reinterpret_cast<VIDEOINFOHEADER*>(pType->pbFormat);
            pType->subtype = FourCcSubtype(dwFourCc);
            pvi->bmiHeader.biCompression = dwFourCc;
            pvi->bmiHeader.biWidth = nWidth;
            pvi->bmiHeader.biHeight = nHeight;
            bOk = SUCCEEDED(pConfig->SetFormat(pType));
        }
        FreeCaptureMediaType(pType);
    }
    pConfig->Release();
    return bOk;
}

// CIF is a mapped size of 352 by 288 or 240 or 320 by 240, and a request of
// 320 by 240 on a 625-line standard too (mapped to 320 by 288). The size is
// mapped in place.
BOOL CCx23418Graph::MapCifSize(int* pnWidth, int* pnHeight) const {
    const BOOL bCifRequest = *pnWidth == 320 && *pnHeight == 240;
    MapCaptureSize(pnWidth, pnHeight);
    return bCifRequest || (*pnWidth == 352 && (*pnHeight == 288 || *pnHeight == 240)) ||
           (*pnWidth == 320 && *pnHeight == 240);
}

// CIF pictures go to the encoder as 'CFX1' at 352 wide; every other size as
// 'CFX2'.
BOOL CCx23418Graph::SetCaptureSize(int nWidth, int nHeight) {
    CaptureFormatInfo info;
    if (!m_pCapture || FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return FALSE;
    const BOOL bCif = MapCifSize(&nWidth, &nHeight);
    int nFormatId = CX18_FORMAT_CXF2;
    if (bCif) {
        nWidth = 352;
        nHeight = Is525Lines() ? 240 : 288;
        if (!SetEncoderInputFormat("CFX1")) return FALSE;
        nFormatId = CX18_FORMAT_CXF1;
    } else {
        SetEncoderInputFormat("CFX2");
    }
    if (!WriteCaptureFormat(nFormatId, nWidth, nHeight)) return FALSE;
    SetPortFormat(nFormatId, nWidth, nHeight);
    return TRUE;
}

// As SetCaptureSize for a record or time-shift graph: the input format is
// written only when the capture pin does not have it yet, and the "656" pin
// follows the record format.
BOOL CCx23418Graph::SetEncoderInputSize(int nWidth, int nHeight) {
    CaptureFormatInfo info;
    if (!m_pCapture || FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return FALSE;
    int nCurrent = info.nFormatId;
    if (nCurrent != CX18_FORMAT_UYVY && nCurrent != CX18_FORMAT_CXF1) nCurrent = CX18_FORMAT_CXF2;
    const BOOL bCif = MapCifSize(&nWidth, &nHeight);
    int nFormatId = bCif ? CX18_FORMAT_CXF1 : CX18_FORMAT_CXF2;
    if (bCif) {
        nWidth = 352;
        nHeight = Is525Lines() ? 240 : 288;
    }
    if (nCurrent != nFormatId && !SetEncoderInputFormat(bCif ? "CFX1" : "CFX2") && bCif) return FALSE;
    BOOL bOk = WriteCaptureFormat(nFormatId, nWidth, nHeight);
    Set656PinFormat();
    return bOk;
}

BOOL CCx23418Graph::Set656PinFormat() {
    CaptureFormatInfo info;
    if (!m_pCapture || FAILED(m_pCapture->GetCaptureFormat(&info, 1))) return FALSE;
    int nFormatId = m_core.m_nRecordFormat == TVRF_VCD ? CX18_FORMAT_CXF1 : CX18_FORMAT_CXF2;
    return SetPortFormat(nFormatId, info.bmiHeader.biWidth, labs(info.bmiHeader.biHeight));
}

// ---------------------------------------------------------------- property sequences

BOOL CCx23418Graph::WriteProperties(const Cx23418Property* pWrites, int nCount) {
    if (!m_pEncoder) return FALSE;
    for (int i = 0; i < nCount; i++) {
        const Cx23418Property& w = pWrites[i];
        BYTE abData[12];
        if (w.cbSize == 1)
            abData[0] = (BYTE)w.adwValue[0];
        else
            memcpy(abData, w.adwValue, w.cbSize);
        if (!m_pEncoder->SetProperty(w.ulId, abData, w.cbSize)) {
            DebugTrace("CX23418 encoder: property %lu refused", w.ulId);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CCx23418Graph::WriteProfileSettings(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) {
    AdjustProfileResolution(pProfile, bMpeg2);
    const CPlenarBoxRecordParm& p = *pProfile;
    const Cx23418Property writes[] = {
        {9, 4, {p.streamType}},   {8, 4, {p.VideoResolution}}, {6, 4, {p.AudioPut}},
        {5, 4, {p.AudioCrc}},     {4, 1, {p.AudioDataRate}},   {2, 1, {p.GOPSIZE}},
        {1, 4, {p.CloseGop}},     {7, 4, {0}},                 {0, 12, {p.VideoEncode, p.VideoRate, p.VideoVBR}},
    };
    return WriteProperties(writes, (int)(sizeof(writes) / sizeof(writes[0])));
}

// The stream type stays the one SetEncoderInputFormat left: 11 for the CIF
// input of VCD.
BOOL CCx23418Graph::WriteVcdSettings() {
    const Cx23418Property writes[] = {
        {7, 4, {0}},  {8, 4, {0}}, {6, 1, {0}}, {5, 1, {11}},
        {13, 4, {0}}, {3, 1, {15}}, {2, 4, {0}}, {1, 12, {1, 4000000, 6000000}},
    };
    return WriteProperties(writes, (int)(sizeof(writes) / sizeof(writes[0])));
}

// The DVD writes after the stream type, in the encoder's order: the peak
// rate is always 9.8 Mbit/s (the record's own is kept, not sent) and the mux
// rate is the record's whole Mbit/s.
void CCx23418Graph::DvdProperties(const str23418Param& d, Cx23418Property* pWrites, int* pnCount) {
    static const DWORD kAudioModes[3] = {0, 3, 2};
    static const DWORD kSampleRates[3] = {1, 0, 2};
    DWORD dwAudioMode = d.nAudioMode >= 0 && d.nAudioMode <= 2 ? kAudioModes[d.nAudioMode] : 0;
    DWORD dwSampleRate = d.nAudioSMBit >= 0 && d.nAudioSMBit <= 2 ? kSampleRates[d.nAudioSMBit] : 1;
    DWORD dwAudioRate = d.nAudioBit >= 0 && d.nAudioBit <= 4 ? 10 + (DWORD)d.nAudioBit : 11;
    DWORD dwVideoRate = d.nVideoBit == 0 ? 1000000 : d.nVideoBit == 1 ? 1500000 : (DWORD)d.nVideoBit * 1000000u;
    const Cx23418Property writes[] = {
        {7, 4, {dwAudioMode}},
        {8, 4, {dwSampleRate}},
        {6, 1, {d.bAudioCRC ? 1u : 0u}},
        {5, 1, {dwAudioRate}},
        {13, 4, {d.bAC3 ? 1u : 0u}},
        {3, 1, {15}},
        {2, 4, {0}},
        {1, 12, {d.bVideoCBR ? 1u : 0u, dwVideoRate, kDvdPeakRate}},
        {12, 4, {d.bNAVPack ? 1u : 0u}},
        {11, 4, {WholeMbitToBits(d.fMuxData)}},
    };
    *pnCount = (int)(sizeof(writes) / sizeof(writes[0]));
    memcpy(pWrites, writes, sizeof(writes));
}

DWORD CCx23418Graph::DvdStreamType(int nProfileKind) {
    switch (nProfileKind) {
    case 2: return 13;
    case 3: return 14;
    }
    return 10;
}

// The profile kind's stream type first; the capture-size calls then write
// the input format's stream type (10 for the full-size 'CFX2' input) over
// it, so every DVD recording leaves 10 with the encoder; then the record's
// values.
BOOL CCx23418Graph::WriteDvdSettings() {
    Cx23418Property streamType = {9, 4, {DvdStreamType(m_dvdParam.nProfileKind)}};
    if (!WriteProperties(&streamType, 1)) return FALSE;
    if (!SetCaptureSize(720, 576) || !SetEncoderInputSize(720, 576)) return FALSE;
    Cx23418Property writes[16];
    int nCount = 0;
    DvdProperties(m_dvdParam, writes, &nCount);
    return WriteProperties(writes, nCount);
}

// Preview and time shift: full-rate MPEG-2 at 4.5 Mbit/s.
static const Cx23418Property kLiveSettings[] = {
    {7, 4, {0}},  {8, 4, {1}},  {6, 1, {1}}, {5, 1, {11}},
    {13, 4, {0}}, {3, 1, {15}}, {2, 4, {0}}, {1, 12, {1, 4500000, 9800000}},
};

BOOL CCx23418Graph::WritePreviewEncoderSettings(int nWidth, int nHeight) {
    BOOL bOk = m_pDeinterlace && m_pDeinterlace->SetOption13(FALSE);
    EnableDeinterlace();
    bOk = SetCaptureSize(nWidth, nHeight) && bOk;
    bOk = SetEncoderInputSize(nWidth, nHeight) && bOk;
    if (!bOk) return FALSE;
    Cx23418Property streamType = {9, 4, {nWidth >= 720 ? 10u : 14u}};
    return WriteProperties(&streamType, 1) &&
           WriteProperties(kLiveSettings, (int)(sizeof(kLiveSettings) / sizeof(kLiveSettings[0])));
}

BOOL CCx23418Graph::WriteTimeShiftEncoderSettings() {
    int nHeight = Is525Lines() ? 480 : 576;
    BOOL bOk = m_pDeinterlace && m_pDeinterlace->SetOption13(FALSE);
    EnableDeinterlace();
    bOk = SetCaptureSize(720, nHeight) && bOk;
    bOk = SetEncoderInputSize(720, nHeight) && bOk;
    if (!bOk) return FALSE;
    Cx23418Property streamType = {9, 4, {10}};
    return WriteProperties(&streamType, 1) &&
           WriteProperties(kLiveSettings, (int)(sizeof(kLiveSettings) / sizeof(kLiveSettings[0])));
}

// ---------------------------------------------------------------- 3D comb filter

// On only for S-Video or composite with NTSC-M as that input's standard and
// the switch set.
BOOL CCx23418Graph::Apply3DComb() {
    if (!m_pCapture || !m_pCapture->GetFilter()) return FALSE;
    long lStandard = 0;
    BOOL bCamera = m_nCurrentSource == MMS_SVIDEO || m_nCurrentSource == MMS_COMPOSITE;
    DWORD dwOn = bCamera && CurrentStandard(&lStandard) && lStandard == AnalogVideo_NTSC_M && m_b3DComb ? 1 : 0;
    IKsPropertySet* pSet = NULL;
    if (FAILED(m_pCapture->GetFilter()->QueryInterface(IID_IKsPropertySet, (void**)&pSet))) return FALSE;
    DWORD dwInstance = dwOn;
    HRESULT hr = pSet->Set(kPropSet3DComb, 0, &dwInstance, sizeof(dwInstance), &dwOn, sizeof(dwOn));
    pSet->Release();
    return SUCCEEDED(hr);
}
