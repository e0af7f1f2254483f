// The hardware encoders' parameter records from the settings: the MPEG-1 and
// MPEG-2 profiles ([MPEGONE], [MPEGTWO]) and the four DVD-parameter records
// ([DVD], [DVDS], [DVDM], [DVDV]), which the DVD parameters page saves back.
#include "MainFrame.h"

namespace {
// Indexed by profile kind, 1 to 4; slot 0 is never read. The order must stay as it is, because
// StartRecordingCore picks the matching m_dvdProfiles records by number.
const char* const c_dvdSections[] = {"", "DVD", "DVDS", "DVDM", "DVDV"};

// Every choice has a fallback, so an unknown or mistyped setting still yields a value from the
// fixed set for its field.
void LoadMpegProfile(CMainFrame& frame, LPCSTR pszSection, CPlenarBoxRecordParm& p, BOOL bMpeg2) {
    // Lowercases a copy of the setting, so "On" and "ON" both match "on".
    auto lower = [&](LPCSTR pszKey) {
        CString str = frame.ReadSettingString(pszSection, pszKey);
        str.MakeLower();
        return str;
    };
    p.AudioCrc = lower("AudioCrc") == "on";
    strcpy_s(p.name, sizeof(p.name), bMpeg2 ? "Mpeg2" : "Mpeg1");
    p.streamType = bMpeg2 ? 10 : 2;
    CString strPut = lower("AudioPut");
    p.AudioPut = strPut == "3d" ? 0 : strPut == "2d" ? 2 : 3;
    CString strRate = frame.ReadSettingString(pszSection, "AudioRate");
    p.AudioRate = strRate == "32" ? 2 : strRate == "44" ? 0 : 1;
    CString strDataRate = frame.ReadSettingString(pszSection, "AudioDataRate");
    // 14 stands unless the setting is exactly one digit from 0 to 3: "2" gives 12, while "4" or
    // "02" keeps 14.
    p.AudioDataRate = 14;
    for (int i = 0; i < 4; ++i)
        if (strDataRate == CString((char)('0' + i))) p.AudioDataRate = 10 + i;
    p.VideoEncode = lower("VideoEncode") == "true";
    p.GOPSIZE = frame.ReadSettingString(pszSection, "GOPSIZE") == "15" ? 15 : 6;
    p.CloseGop = lower("CloseGop") == "true";
    // The setting is a step, not a rate: 1 gives 1000000, 2 gives 1500000, 3 gives 2000000 and 13
    // gives 12000000. Anything else, such as 0 or 14, gives 2000000.
    int nRate = frame.ReadSettingInt(pszSection, "VideoRate");
    if (nRate == 1)
        p.VideoRate = 1000000;
    else if (nRate == 2)
        p.VideoRate = 1500000;
    else if (nRate >= 3 && nRate <= 13)
        p.VideoRate = (nRate - 1) * 1000000;
    else
        p.VideoRate = 2000000;
    p.VideoResolution = bMpeg2 ? 0 : 6;
    int nVbr = frame.ReadSettingInt(pszSection, "VideoVBR");
    // Here the setting counts millions directly: 3 gives 3000000, and a value outside 3 to 9 gives
    // 7000000.
    p.VideoVBR = nVbr >= 3 && nVbr <= 9 ? nVbr * 1000000 : 7000000;
}
}  // namespace

// StartRecordingCore hands these records to the engine on hardware-encoder cards whose chip is not
// the CX23418; that chip takes the DVD records instead.
void CMainFrame::LoadMpegProfiles() {
    LoadMpegProfile(*this, "MPEGONE", m_mpeg1Params, FALSE);
    LoadMpegProfile(*this, "MPEGTWO", m_mpeg2Params, TRUE);
}

void CMainFrame::LoadDvdProfiles() {
    for (int k = 1; k <= 4; ++k) {
        LPCSTR pszSection = c_dvdSections[k];
        str23418Param& p = m_dvdProfiles[k];
        p.nProfileKind = k;
        p.bAC3 = ReadSettingInt(pszSection, "bAC3") == 1;
        p.bVideoCBR = ReadSettingInt(pszSection, "bVideoCBR") == 1;
        // Any nonzero setting counts as on here, whereas the other flags need exactly 1.
        p.bNAVPack = ReadSettingInt(pszSection, "bNAVPack") != 0;
        p.bAudioCRC = ReadSettingInt(pszSection, "bAudioCRC") == 1;
        p.nAudioMode = ReadSettingInt(pszSection, "nAudioMode");
        p.nAudioBit = ReadSettingInt(pszSection, "nAudioBit");
        p.nAudioSMBit = ReadSettingInt(pszSection, "nAudioSMBit");
        p.nVideoBit = ReadSettingInt(pszSection, "nVideoBit");
        p.fMuxData = ReadSettingFloat(pszSection, "fMuxData");
        p.fPeakData = ReadSettingFloat(pszSection, "fPeakData");
    }
}

// Writes what m_dvdProfiles holds now, so edits must be in the record before the call.
void CMainFrame::SaveDvdProfile(int nKind) {
    WriteDefaultSettingsIfMissing();
    if (nKind < 1 || nKind > 4) return;  // no record of that kind to write
    LPCSTR pszSection = c_dvdSections[nKind];
    const str23418Param& p = m_dvdProfiles[nKind];
    WriteSettingInt(pszSection, "bAC3", p.bAC3 == 1);
    WriteSettingInt(pszSection, "bVideoCBR", p.bVideoCBR == 1);
    WriteSettingInt(pszSection, "bNAVPack", p.bNAVPack == 1);
    WriteSettingInt(pszSection, "bAudioCRC", p.bAudioCRC == 1);
    WriteSettingInt(pszSection, "nAudioMode", p.nAudioMode);
    WriteSettingInt(pszSection, "nAudioBit", p.nAudioBit);
    WriteSettingInt(pszSection, "nAudioSMBit", p.nAudioSMBit);
    WriteSettingInt(pszSection, "nVideoBit", p.nVideoBit);
    CString str;
    // "%f" keeps six decimals, so 1.5 is stored as "1.500000".
    str.Format("%f", p.fMuxData);
    WriteSettingString(pszSection, "fMuxData", str);
    str.Format("%f", p.fPeakData);
    WriteSettingString(pszSection, "fPeakData", str);
}
