// The settings copied from "ZolMaster.ini" into the frame and the capture
// engine at start-up, and the order in which the settings pages' shares are
// loaded.
#include "MainFrame.h"

#include <mmsystem.h>

#include <climits>

#include "MixerControl.h"
#include "SettingsReading.h"
#include "SettingsResource.h"

BOOL CMainFrame::LoadDiskAndChannelFiles() {
    m_strProgramFolder = GetModuleDirectory();
    m_strValidDisks = ReadSettingString("Disk", "ValidDisk");
    m_nDiskCount = m_diskMonitor.GetDiskList().GetCount();
    if (m_nDiskCount == 0) {
        m_strValidDisks.Empty();
    } else if (m_strValidDisks.IsEmpty()) {
        for (int i = 0; i < m_nDiskCount; ++i) {
            CString strIndex;
            strIndex.Format(i + 1 < m_nDiskCount ? "%d&" : "%d", i);
            m_strValidDisks += strIndex;
        }
    }
    m_nReservedSpaceMB = ReadSettingInt("Disk", "ReservedSpace");
    m_strDiskFolder = ReadSettingString("Disk", "strFolder");
    if (m_strDiskFolder.IsEmpty()) m_strDiskFolder = "Video";
    m_bSplitAtMaxLength = ReadSettingInt("Disk", "MaxStop") != 1;
    m_bSwitchDiskWhenFull = ReadSettingInt("Disk", "NoSpaceStop") != 1;
    m_nSegmentMs = ReadSettingInt("Disk", "MaxLength") * 60000;
    m_channelList.m_entries.clear();
    CString strChannels = m_strProgramFolder + "\\TVChannel.txt";
    if (::GetFileAttributesA(strChannels) != INVALID_FILE_ATTRIBUTES) m_channelList.Load(strChannels);
    m_strChannelPointFile = m_strProgramFolder + "\\ChannelPoint.ini";
    m_strChannelAddressFile = m_strProgramFolder + "\\ChannelAddress.ini";
    m_channelTableService.SetChannelPointFile(m_strChannelPointFile);
    m_channelTableService.SetChannelAddressFile(m_strChannelAddressFile);
    return TRUE;
}

void CMainFrame::LoadSettings() {
    CSettingsLoad load(this);
    LoadVideoSettings();
    LoadPageSettings();
    m_diskStatusBar.ShowButtonsForMode(this);
    if (m_playbackBar.m_hWnd != NULL) m_playbackBar.ShowTunerButtons();
    // The tuner is known now: the channel list joins the browser's modes,
    // whose lists are filled from the start on.
    m_mediaBrowserBar.InitModes(m_bHasTuner);
    // The media folders come with the view's first layout.
}

// The frame's and the settings pages' shares, in this order.
void CMainFrame::LoadPageSettings() {
    SetSettingsFrame(this);
    LoadSnapAndStreamSettings();
    LoadMpeg4Settings();
    LoadScheduleDefaults();
    LoadRecordSettings();
    LoadTvSettings();
    LoadDiskSettings();
    LoadDvdProfiles();
}

void CMainFrame::LoadVideoSettings() {
    static const char* const c_apszKeys[5] = {"Brightness", "Contrast", "Hue", "Saturation", "Sharpness"};
    for (int i = 0; i < 5; ++i) {
        m_videoProps[i] = ReadSettingInt("Video", c_apszKeys[i]);
        m_captureBar.ShowVideoProperty(m_videoProps[i], i + 1);
    }
}

BOOL CMainFrame::LoadRecordFolder() {
    m_strRecordFolder = ReadSettingString("Format 0", "File");
    if (!m_strRecordFolder.IsEmpty()) return FALSE;
    m_strRecordFolder = GetModuleDirectory().Left(1) + ":\\Video";
    ::CreateDirectoryA(m_strRecordFolder, NULL);
    WriteSettingString("Format 0", "File", m_strRecordFolder);
    return TRUE;
}

namespace {
// The shortest line an entry of the city file can take: "Channel-0=".
const LONGLONG c_llShortestCityLine = 10;

// The frequency after the comma's next character, digit by digit (any other
// character counts as 0); one past 32 bits reads 0.
int CityFrequency(const char* pszDigits) {
    LONGLONG llKHz = 0;
    for (const char* p = pszDigits; *p != 0; ++p) {
        llKHz = llKHz * 10 + (isdigit((unsigned char)*p) ? *p - '0' : 0);
        if (llKHz > INT_MAX) return 0;
    }
    return (int)llKHz;
}
}  // namespace

// The city's channel names: [深圳sz] Total entries "Channel-%d", each a name,
// a comma and a frequency. A Total past 32 bits or larger than the file
// could hold entries reads 0: it would size the list beyond anything the
// file names (billions of entries).
void CMainFrame::LoadCityNames() {
    m_cityNames.RemoveAll();
    char szTotal[64] = "";
    ::GetPrivateProfileStringA("深圳sz", "Total", "", szTotal, sizeof(szTotal), m_strChannelAddressFile);
    int nTotal = 0;
    if (!ParseSettingNumber(szTotal, nTotal)) nTotal = 0;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    LONGLONG llFileSize = 0;
    if (::GetFileAttributesExA(m_strChannelAddressFile, GetFileExInfoStandard, &data))
        llFileSize = ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    if ((LONGLONG)nTotal > llFileSize / c_llShortestCityLine) nTotal = 0;
    for (int i = 0; i < nTotal; ++i) {
        CString strKey;
        strKey.Format("Channel-%d", i);
        char szValue[512] = "";
        ::GetPrivateProfileStringA("深圳sz", strKey, "", szValue, sizeof(szValue), m_strChannelAddressFile);
        const char* pszComma = strchr(szValue, ',');
        CityName entry = {};
        size_t nNameLength = pszComma != NULL ? (size_t)(pszComma - szValue) : strlen(szValue);
        if (nNameLength > sizeof(entry.szName) - 1) nNameLength = sizeof(entry.szName) - 1;
        memcpy(entry.szName, szValue, nNameLength);
        if (pszComma != NULL && pszComma[1] != 0) entry.nKHz = CityFrequency(pszComma + 2);
        m_cityNames.Add(entry);
    }
}

// The general page's record ports: the lines of the first record device;
// without a settings file the line input is chosen for recording.
void CMainFrame::FillAudioInputLines() {
    CAdvancedPage& page = m_settingsDialog.m_advancedPage;
    if (page.GetSafeHwnd() == NULL || !page.FillRecordPorts(page.GetRecordDeviceName(0))) return;
    if (SettingsFileOpens()) return;
    WriteDefaultSettingsIfMissing();
    const int nLineIn = page.SelectRecordLineIn();
    if (nLineIn >= 0) WriteSettingInt("StreamProp", "AudioRecdPort", nLineIn);
}

// The saved volume goes on the slider and the line only when the record
// device's mixer opens with a speaker line. Until it does, the slider shows
// none of the user's and the exit leaves the saved value in the file.
void CMainFrame::ApplySavedVolume() {
    m_nVolumeSliderUnset = m_captureBar.m_sldVolume.GetPos();
    CString strDevice = GetRecordDeviceName();
    if (strDevice.IsEmpty()) return;
    CMixerControl mixer;
    if (!mixer.Open(strDevice, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL)) return;
    const int nVolume = ReadSettingInt("StreamProp", "VolumnData");
    m_captureBar.m_sldVolume.SetPos(nVolume);
    m_nVolume = nVolume;
    m_nVolumeSliderUnset = -1;
    SetRecordLineVolume(nVolume);
}

void CMainFrame::LoadSnapAndStreamSettings() {
    m_strSnapFolder = ReadSettingString("Snap", "FilePath");
    if (m_strSnapFolder.IsEmpty()) m_strSnapFolder = m_strOpenFolder;
    m_bSnapBmp = ReadSettingBool("Snap", "SnapType");
    m_nSnapQuality = ReadSettingInt("Snap", "Quality");
    m_nCardViewSize = ReadSettingInt("StreamProp", "AVStreamSize");
    if (m_nCardViewSize < 0 || m_nCardViewSize > 2) m_nCardViewSize = 0;
    m_nDvViewSize = ReadSettingInt("StreamProp", "DVStreamSize");
    m_bDVRecordShow = ReadSettingInt("StreamProp", "bDVRecdShow");
    m_bShowQuality = ReadSettingInt("StreamProp", "bShowQuality");
    m_bHalfFrame = ReadSettingBool("StreamProp", "bHalfFrame");
    m_bOverlay = ReadSettingBool("StreamProp", "bOverlay");
    m_nNoise = ReadSettingInt("StreamProp", "Noise");
    m_bNoise = ReadSettingBool("StreamProp", "bNoise");
    m_nRecordDevice = ReadSettingInt("StreamProp", "AudioRecdDev");
    m_nRecordPort = ReadSettingInt("StreamProp", "AudioRecdPort");
    m_nVolumeDevice = ReadSettingInt("StreamProp", "AudioCtrlDev");
    m_nVolumePort = ReadSettingInt("StreamProp", "AudioCtrlPort");
    if (m_nVolumePort < 0) m_nVolumePort = 0;
    m_n3DComb = ReadSettingInt("3DC", "3DComb");
    // The general page's sliders and audio device lists; the comb filter's
    // box shows only on the CX23418 card or once chosen.
    CAdvancedPage& page = m_settingsDialog.m_advancedPage;
    if (page.GetSafeHwnd() == NULL) return;
    page.InitControls();
    if (m_n3DComb == 0 && g_nHalChipType != KSHAL_CX23418)
        if (CWnd* pComb = page.GetDlgItem(IDC_GEN_3DCOMB)) pComb->ShowWindow(SW_HIDE);
}

void CMainFrame::LoadRecordSettings() {
    static const struct {
        const char* pszName;
        TVRecordFormat nFormat;
        int nDvdProfile;  // CX23418 card: the profile chosen with the format
    } c_formats[] = {{"vcd", TVRF_VCD, -1},   {"dvd", TVRF_DVD, 1},     {"svcd", TVRF_SVCD, -1},
                     {"mpeg4", TVRF_MPEG4, -1}, {"mpeg1", TVRF_MPEG1, 2}, {"mpeg2", TVRF_MPEG2, 3},
                     {"avi", TVRF_AVI, -1},   {"hidvd", TVRF_HIDVD, -1}};
    CString strFormat = ReadSettingString("Record", "RecordFormat");
    for (const auto& f : c_formats) {
        if (strFormat != f.pszName) continue;
        m_nRecordFormat = f.nFormat;
        if (g_nHalChipType == KSHAL_CX23418 && f.nDvdProfile > 0) m_nDvdProfileIndex = f.nDvdProfile;
        HighlightRecordFormatButton(m_nRecordFormat);
        break;
    }
    m_nTimeShiftLengthSel = ReadSettingInt("Record", "nTimeShiftLengthSel");
    m_nPreviewSize = ReadSettingInt("Record", "Mpeg4Size");
    m_bKeepTimeShift = ReadSettingInt("Record", "bReseverTimeShift") == 1;
}

void CMainFrame::LoadTvSettings() {
    CChannelPage& page = m_settingsDialog.m_channelPage;
    const HWND hPage = page.GetSafeHwnd();
    // An index past the country list falls back to the default country.
    m_nCountryIndex = ReadSettingInt("TVSet", "Country");
    const int nCountries = (int)::SendDlgItemMessageA(hPage, IDC_CH_COUNTRY, CB_GETCOUNT, 0, 0);
    if (m_nCountryIndex < 0 || m_nCountryIndex >= nCountries) m_nCountryIndex = 66;
    ::SendDlgItemMessageA(hPage, IDC_CH_COUNTRY, CB_SETCURSEL, (WPARAM)m_nCountryIndex, 0);
    page.m_nCountryIndex = m_nCountryIndex;
    if (m_pCaptureEngine != NULL) ApplyTunerCountry();
    m_nCity = ReadSettingInt("TVSet", "City");
    page.m_nCityIndex = m_nCity;
    if (hPage != NULL) {
        page.FillCityCombo();
        ::SendDlgItemMessageA(hPage, IDC_CH_CITY, CB_SETCURSEL, (WPARAM)m_nCity, 0);
    }
    // The standard last chosen for TV is the tuner card's from the start (a
    // file without the key leaves the card's own).
    page.m_nStandardIndex = ReadSettingInt("TVSet", "Mode");
    ::SendDlgItemMessageA(hPage, IDC_CH_STANDARD, CB_SETCURSEL, (WPARAM)page.m_nStandardIndex, 0);
    if (!ReadSettingString("TVSet", "Mode").IsEmpty()) ApplyTunerStandardIndex(page.m_nStandardIndex);
    m_bFavouritesOnly = ReadSettingInt("TVSet", "bFavor") == 1;
    page.m_bFavouritesOnly = m_bFavouritesOnly;
    ShowFavouriteFilter(m_bFavouritesOnly);
    if (m_bHasTuner) {
        LoadCityNames();
        FillChannelLists();
    }
    m_nCurrentChannel = ReadSettingInt("TVSet", "channel");
    if (m_mediaBrowserBar.m_lstChannels.m_hWnd != NULL && m_mediaBrowserBar.m_lstChannels.GetCount() > 0)
        SelectCurrentChannelInListBox();
    m_bKeepNames = ReadSettingInt("TVSet", "bReserveName") == 1;
    page.m_bKeepNames = m_bKeepNames;
    ::CheckDlgButton(hPage, IDC_CH_KEEP_NAMES, m_bKeepNames ? BST_CHECKED : BST_UNCHECKED);
    page.m_nSignalType = ReadSettingInt("TVSet", "Source");
    SetTvSignalType(page.m_nSignalType);
    LoadCountryChannelTable();
}

void CMainFrame::ApplyCompositeDefaults() {
    int nSize = ReadSettingInt("StreamProp", "AVStreamSize");
    if (nSize < 0 || nSize > 2) nSize = 2;
    Export_Zol_SetDefaultViewSize(m_pCaptureEngine, MMS_COMPOSITE, nSize);
    Export_Zol_SetNoiseReduceValue(m_pCaptureEngine, MMS_COMPOSITE, ReadSettingInt("VideoSet", "Noise"));
    Export_Zol_SetHalfRate(m_pCaptureEngine, MMS_COMPOSITE, TRUE);
    m_nInputSource = ReadSettingInt("VideoSet", "InputSource");
    if (m_nInputSource < 0 || m_nInputSource > 3) m_nInputSource = 3;
}
