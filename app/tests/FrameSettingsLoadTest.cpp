// The frame's start-up loading of "ZolMaster.ini" on its edge cases (a
// missing key, a name in capitals, an index out of range, an empty folder, a
// city entry with a name, a count or a frequency past what the file holds),
// and the MPEG-1/MPEG-2 profile of a hardware encoder edited on the encoder
// page: shown from the frame's record, stored into it and into
// [MPEGONE]/[MPEGTWO] when the page is left, loaded back from the file. In
// this process, with the settings dialog's pages and no engine.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "FakeMixer.h"
#include "MainFrame.h"
#include "RecordFormatPage.h"
#include "SettingsFilePath.h"
#include "SettingsResource.h"
#include "TestSupport.h"

namespace {

class FrameSettingsLoad : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileA(SettingsPath().c_str());
        m_frame.BuildDefaultSettings();
        SetSettingsFrame(&m_frame);
    }
    void TearDown() override {
        if (m_frame.m_settingsDialog.GetSafeHwnd() != NULL) m_frame.m_settingsDialog.DestroyWindow();
        SetSettingsFrame(NULL);
        DeleteFileA(SettingsPath().c_str());
    }
    void Set(const char* pszSection, const char* pszKey, const char* pszValue) {
        WritePrivateProfileStringA(pszSection, pszKey, pszValue, SettingsPath().c_str());
    }
    std::string Get(const char* pszSection, const char* pszKey) {
        char sz[256] = "";
        GetPrivateProfileStringA(pszSection, pszKey, "<none>", sz, sizeof(sz), SettingsPath().c_str());
        return sz;
    }

    CMainFrame m_frame;
};

// Counts this process's opens of the settings file while the object lives:
// the process's import of CreateFileA, through which the frame opens it,
// points to a counter meanwhile.
class CSettingsFileOpens {
public:
    CSettingsFileOpens() : m_ppImport(CreateFileImport()) {
        s_nOpens = 0;
        if (m_ppImport == NULL) return;
        s_pfnReal = (CreateFileAFn)*m_ppImport;
        Patch((void*)&Counting);
    }
    ~CSettingsFileOpens() {
        if (m_ppImport != NULL) Patch((void*)s_pfnReal);
    }
    bool Hooked() const { return m_ppImport != NULL; }
    int Count() const { return s_nOpens; }

private:
    typedef HANDLE(WINAPI* CreateFileAFn)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);

    static HANDLE WINAPI Counting(LPCSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                                  DWORD dwCreation, DWORD dwFlags, HANDLE hTemplate) {
        const size_t cch = pszPath != NULL ? strlen(pszPath) : 0;
        if (cch >= 14 && _stricmp(pszPath + cch - 14, "\\ZolMaster.ini") == 0) ++s_nOpens;
        return s_pfnReal(pszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
    }
    // The slot of CreateFileA in the import table of this program.
    static void** CreateFileImport() {
        BYTE* pBase = (BYTE*)GetModuleHandleA(NULL);
        const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(pBase + ((const IMAGE_DOS_HEADER*)pBase)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (const IMAGE_IMPORT_DESCRIPTOR* pDesc = (const IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress);
             pDesc->Name != 0; ++pDesc) {
            const IMAGE_THUNK_DATA* pName = (const IMAGE_THUNK_DATA*)(pBase + pDesc->OriginalFirstThunk);
            IMAGE_THUNK_DATA* pSlot = (IMAGE_THUNK_DATA*)(pBase + pDesc->FirstThunk);
            for (; pDesc->OriginalFirstThunk != 0 && pName->u1.AddressOfData != 0; ++pName, ++pSlot) {
                if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal)) continue;
                const IMAGE_IMPORT_BY_NAME* pByName = (const IMAGE_IMPORT_BY_NAME*)(pBase + pName->u1.AddressOfData);
                if (strcmp((const char*)pByName->Name, "CreateFileA") == 0) return (void**)&pSlot->u1.Function;
            }
        }
        return NULL;
    }
    void Patch(void* pfn) {
        DWORD dwOld = 0;
        VirtualProtect(m_ppImport, sizeof(void*), PAGE_READWRITE, &dwOld);
        *m_ppImport = pfn;
        VirtualProtect(m_ppImport, sizeof(void*), dwOld, &dwOld);
    }

    void** m_ppImport;
    static CreateFileAFn s_pfnReal;
    static int s_nOpens;
};

CSettingsFileOpens::CreateFileAFn CSettingsFileOpens::s_pfnReal = NULL;
int CSettingsFileOpens::s_nOpens = 0;

// The start-up's settings load opens the file once, however many keys it
// reads and however long the file is (before, every key read read the whole
// file again): a file of the defaults, then a section of 20,000 lines and a
// second [Snap] whose keys are not read.
TEST_F(FrameSettingsLoad, TheLoadOpensTheFileOnce) {
    Set("Snap", "Quality", "77");
    std::string text = kavtest::ReadWholeFile(SettingsPath()) + "\r\n[Many]\r\n";
    for (int i = 0; i < 20000; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "[Snap]\r\nQuality=11\r\n";
    kavtest::WriteWholeFile(SettingsPath(), text);
    CSettingsFileOpens opens;
    ASSERT_TRUE(opens.Hooked());
    m_frame.m_nSnapQuality = -1;
    m_frame.LoadSettings();
    EXPECT_EQ(1, opens.Count());
    EXPECT_EQ(77, m_frame.m_nSnapQuality) << "the first [Snap]";
    EXPECT_EQ(text, kavtest::ReadWholeFile(SettingsPath())) << "nothing written";
}

// A write in a load goes to the file at once, and the load reads it back
// without opening the file again; a write that fails (another program holds
// the file against writers) leaves the load with what the file holds.
TEST_F(FrameSettingsLoad, AWriteInALoadReachesTheFileAndTheLoad) {
    CSettingsFileOpens opens;
    ASSERT_TRUE(opens.Hooked());
    CSettingsLoad load(&m_frame);
    EXPECT_EQ(85, m_frame.ReadSettingInt("Snap", "Quality"));
    m_frame.WriteSettingInt("Snap", "Quality", 55);
    EXPECT_NE(std::string::npos, kavtest::ReadWholeFile(SettingsPath()).find("\r\nQuality=55\r\n"));
    EXPECT_EQ(55, m_frame.ReadSettingInt("Snap", "Quality"));
    EXPECT_EQ(2, opens.Count()) << "one read, one write";
    HANDLE hHeld = CreateFileA(SettingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    m_frame.WriteSettingInt("Snap", "Quality", 66);
    EXPECT_EQ(55, m_frame.ReadSettingInt("Snap", "Quality"));
    CloseHandle(hHeld);
    EXPECT_NE(std::string::npos, kavtest::ReadWholeFile(SettingsPath()).find("\r\nQuality=55\r\n"));
}

TEST_F(FrameSettingsLoad, DiskKeys) {
    const struct {
        const char* pszMaxLength;  // NULL: no key
        const char* pszNoSpaceStop;
        int nSegmentMs;
        BOOL bSwitchDisk;
    } c_cases[] = {{NULL, "1", 0, FALSE}, {"120", "0", 120 * 60000, TRUE}, {"7", NULL, 7 * 60000, TRUE},
                   {"30", "2", 30 * 60000, TRUE}};
    for (const auto& c : c_cases) {
        Set("Disk", "MaxLength", c.pszMaxLength);
        Set("Disk", "NoSpaceStop", c.pszNoSpaceStop);
        m_frame.m_nSegmentMs = -1;
        m_frame.LoadDiskAndChannelFiles();
        EXPECT_EQ(c.nSegmentMs, m_frame.m_nSegmentMs) << (c.pszMaxLength ? c.pszMaxLength : "no MaxLength");
        EXPECT_EQ(c.bSwitchDisk, m_frame.m_bSwitchDiskWhenFull) << (c.pszNoSpaceStop ? c.pszNoSpaceStop : "no key");
    }
}

TEST_F(FrameSettingsLoad, RecordFormatNamesCompareExactly) {
    const struct {
        const char* pszName;
        int nFormat;  // from TVRF_AVI before the load
    } c_cases[] = {{"dvd", TVRF_DVD},     {"DVD", TVRF_AVI},     {"mpeg1", TVRF_MPEG1}, {"Mpeg4", TVRF_AVI},
                   {"hidvd", TVRF_HIDVD}, {"svcd", TVRF_SVCD},   {"", TVRF_AVI}};
    for (const auto& c : c_cases) {
        Set("Record", "RecordFormat", c.pszName);
        m_frame.m_nRecordFormat = TVRF_AVI;
        m_frame.LoadRecordSettings();
        EXPECT_EQ(c.nFormat, (int)m_frame.m_nRecordFormat) << c.pszName;
    }
}

TEST_F(FrameSettingsLoad, CountryOutOfRangeIsCountry66) {
    ASSERT_TRUE(m_frame.m_settingsDialog.Create(IDD_SETTINGS, NULL));
    const HWND hPage = m_frame.m_settingsDialog.m_channelPage.GetSafeHwnd();
    const int nCountries = (int)SendDlgItemMessageA(hPage, IDC_CH_COUNTRY, CB_GETCOUNT, 0, 0);
    ASSERT_GT(nCountries, 2);
    const struct {
        std::string value;
        int nIndex;
    } c_cases[] = {{"-5", 66}, {std::to_string(nCountries), 66}, {"1", 1}, {"0", 0}, {"", 0}};
    for (const auto& c : c_cases) {
        Set("TVSet", "Country", c.value.c_str());
        m_frame.LoadTvSettings();
        EXPECT_EQ(c.nIndex, m_frame.m_nCountryIndex) << c.value;
        EXPECT_EQ(c.nIndex, m_frame.m_settingsDialog.m_channelPage.m_nCountryIndex) << c.value;
        if (c.nIndex < nCountries) {
            EXPECT_EQ(c.nIndex, (int)SendDlgItemMessageA(hPage, IDC_CH_COUNTRY, CB_GETCURSEL, 0, 0)) << c.value;
        }
    }
}

TEST_F(FrameSettingsLoad, EmptySnapshotFolderIsTheProgramFolder) {
    m_frame.m_strOpenFolder = "C:\\Program";
    Set("Snap", "FilePath", "");
    m_frame.LoadSnapAndStreamSettings();
    EXPECT_STREQ("C:\\Program", m_frame.m_strSnapFolder);
    Set("Snap", "FilePath", "D:\\Shots");
    Set("StreamProp", "AVStreamSize", "7");
    m_frame.LoadSnapAndStreamSettings();
    EXPECT_STREQ("D:\\Shots", m_frame.m_strSnapFolder);
    EXPECT_EQ(0, m_frame.m_nCardViewSize) << "a size past the list";
}

// The browser's folders are [ShowPic] PicDirectory and VideoDirectory as the
// file holds them, empty ones too (not the snapshot and record folders).
TEST_F(FrameSettingsLoad, TheBrowsersFoldersAreTheFilesValues) {
    Set("Snap", "FilePath", "C:\\Shots");
    Set("Format 0", "File", "C:\\Recordings");
    const struct {
        const char *pszType, *pszPictures, *pszVideos;
    } c_cases[] = {{"1", "", ""}, {"0", "", ""}, {"1", "C:\\Pics", "C:\\Vids"}, {"0", "C:\\Pics", ""}};
    for (const auto& c : c_cases) {
        Set("ShowPic", "ShowPicType", c.pszType);
        Set("ShowPic", "PicDirectory", c.pszPictures);
        Set("ShowPic", "VideoDirectory", c.pszVideos);
        m_frame.m_strSnapFolder = "C:\\Program\\Picture";
        m_frame.m_mediaBrowserBar.m_strPictureFolder = m_frame.m_mediaBrowserBar.m_strVideoFolder = "unset";
        m_frame.LoadMediaFolders();
        const std::string where = std::string("type ") + c.pszType + " " + c.pszPictures + "|" + c.pszVideos;
        EXPECT_STREQ(c.pszPictures, m_frame.m_mediaBrowserBar.m_strPictureFolder) << where;
        EXPECT_STREQ(c.pszVideos, m_frame.m_mediaBrowserBar.m_strVideoFolder) << where;
        EXPECT_STREQ("C:\\Recordings", m_frame.m_strRecordFolder) << where;
    }
}

TEST_F(FrameSettingsLoad, CityNamesFromTheAddressFile) {
    const std::string file = kavtest::MakeTempDir("city_names") + "\\ChannelAddress.ini";
    const char* c_entries[][2] = {{"Channel-0", "Pearl, 49750"}, {"Channel-1", "No comma"}, {"Channel-2", "X,,57a5"}};
    for (const auto& e : c_entries) WritePrivateProfileStringA("深圳sz", e[0], e[1], file.c_str());
    WritePrivateProfileStringA("深圳sz", "Total", "3", file.c_str());
    m_frame.m_strChannelAddressFile = file.c_str();
    m_frame.LoadCityNames();
    ASSERT_EQ(3, (int)m_frame.m_cityNames.GetSize());
    EXPECT_STREQ("Pearl", m_frame.m_cityNames[0].szName);
    EXPECT_EQ(49750u, (UINT)m_frame.m_cityNames[0].nKHz);
    EXPECT_STREQ("No comma", m_frame.m_cityNames[1].szName);
    EXPECT_EQ(0u, (UINT)m_frame.m_cityNames[1].nKHz);
    EXPECT_EQ(5705u, (UINT)m_frame.m_cityNames[2].nKHz) << "a letter counts as the digit 0";
    // Total as written while the file could hold that many entries (the
    // missing ones empty); one that would size the list beyond the file, or
    // past 32 bits, reads 0. A frequency past 32 bits reads 0.
    WritePrivateProfileStringA("深圳sz", "Channel-3", "Edge, 2147483647", file.c_str());
    WritePrivateProfileStringA("深圳sz", "Channel-4", "Past, 2147483648", file.c_str());
    const struct {
        const char* pszTotal;
        int nEntries;
    } c_totals[] = {{"6", 6}, {"-1", 0}, {"2147483647", 0}, {"4294967299", 0}, {"99999999999", 0}, {"", 0}};
    for (const auto& t : c_totals) {
        WritePrivateProfileStringA("深圳sz", "Total", t.pszTotal, file.c_str());
        m_frame.LoadCityNames();
        EXPECT_EQ(t.nEntries, (int)m_frame.m_cityNames.GetSize()) << "Total=" << t.pszTotal;
    }
    WritePrivateProfileStringA("深圳sz", "Total", "6", file.c_str());
    m_frame.LoadCityNames();
    ASSERT_EQ(6, (int)m_frame.m_cityNames.GetSize());
    EXPECT_EQ(2147483647u, (UINT)m_frame.m_cityNames[3].nKHz);
    EXPECT_STREQ("Past", m_frame.m_cityNames[4].szName);
    EXPECT_EQ(0u, (UINT)m_frame.m_cityNames[4].nKHz);
    EXPECT_STREQ("", m_frame.m_cityNames[5].szName) << "an entry the file does not hold";
    EXPECT_EQ(0u, (UINT)m_frame.m_cityNames[5].nKHz);
    WritePrivateProfileStringA("深圳sz", "Total", "3", file.c_str());
    m_frame.LoadCityNames();
    // The city's names go to the shown channels within 2 MHz; a channel not
    // shown keeps its own.
    m_frame.m_channelList.m_entries = {CChannelEntry(49000, "Shown", CChannelEntry::kShown),
                                       CChannelEntry(50500, "Hidden", CChannelEntry::kFavourite),
                                       CChannelEntry(60000, "Far", CChannelEntry::kShown)};
    m_frame.NameChannelsForCity("深圳sz", FALSE);
    EXPECT_STREQ("Pearl", m_frame.m_channelList.m_entries[0].m_strName);
    EXPECT_STREQ("Hidden", m_frame.m_channelList.m_entries[1].m_strName);
    EXPECT_STREQ("Far", m_frame.m_channelList.m_entries[2].m_strName);
}

// The MPEG-2 profile of a CX23416 card on the encoder page: the page shows
// the frame's record; a change leaves Apply disabled and Discard enabled, and
// leaving the page stores the profile into the record and [MPEGTWO].
TEST_F(FrameSettingsLoad, Mpeg12ProfileOnAHardwareEncoderIsStoredOnPageSwitch) {
    const BOOL bHalCard = g_bHalCard;
    const int nChip = g_nHalChipType;
    g_bHalCard = TRUE;
    g_nHalChipType = KSHAL_CX23416;
    ASSERT_TRUE(m_frame.m_settingsDialog.Create(IDD_SETTINGS, NULL));
    CSettingsDialog& dlg = m_frame.m_settingsDialog;
    dlg.ShowWindow(SW_SHOWNOACTIVATE);  // a page counts as shown only in a shown dialog
    m_frame.LoadMpegProfiles();
    m_frame.LoadMpeg4Settings();
    struct Case {
        const char* pszFormat;
        const char* pszSection;
        CPlenarBoxRecordParm CMainFrame::*pProfile;
        int nRecordFormat;
    };
    const Case c_cases[] = {{"Mpeg2", "MPEGTWO", &CMainFrame::m_mpeg2Params, TVRF_MPEG2},
                            {"Mpeg1", "MPEGONE", &CMainFrame::m_mpeg1Params, TVRF_MPEG1}};
    for (const Case& c : c_cases) {
        g_strEncoderFormat = c.pszFormat;
        CString strTitle;
        strTitle.LoadString(IDS_PAGE_ENCODER);
        dlg.ShowPage(strTitle);
        const HWND hPage = dlg.m_encoderPage.GetSafeHwnd();
        ASSERT_TRUE(IsWindowVisible(hPage));
        const CPlenarBoxRecordParm& profile = m_frame.*c.pProfile;
        // The defaults' record: CRC on, 44.1 kHz, stereo, constant rate.
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hPage, IDC_ENC_CRC_ON)) << c.pszFormat;
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hPage, IDC_ENC_44K)) << c.pszFormat;
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hPage, IDC_ENC_CBR)) << c.pszFormat;
        EXPECT_EQ((int)(profile.VideoRate / 1000000), (int)SendDlgItemMessageA(hPage, IDC_ENC_BITRATE, CB_GETCURSEL, 0, 0));
        // Mono, 32 kHz, CRC off, variable rate 5, GOP 6, closed GOP, 4.00 Mbit/s.
        auto click = [&](int nID) { SendMessageA(GetDlgItem(hPage, nID), BM_CLICK, 0, 0); };
        for (int nID : {IDC_ENC_MONO, IDC_ENC_32K, IDC_ENC_CRC_OFF, IDC_ENC_VBR, IDC_ENC_CLOSED_GOP}) click(nID);
        SendDlgItemMessageA(hPage, IDC_ENC_VBR_SLIDER, TBM_SETPOS, TRUE, 5);
        SendDlgItemMessageA(hPage, IDC_ENC_GOP, CB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(hPage, IDC_ENC_BITRATE, CB_SETCURSEL, 4, 0);
        EXPECT_FALSE(dlg.IsButtonEnabled(IDC_SET_APPLY)) << c.pszFormat;
        EXPECT_TRUE(dlg.IsButtonEnabled(IDC_SET_DISCARD)) << c.pszFormat;
        EXPECT_EQ("FALSE", Get(c.pszSection, "Custom")) << "nothing stored before the page is left";
        strTitle.LoadString(IDS_PAGE_RECORD_FORMAT);
        dlg.ShowPage(strTitle);
        EXPECT_EQ(3u, profile.AudioPut) << c.pszFormat;
        EXPECT_EQ(2u, profile.AudioRate);
        EXPECT_EQ(0u, profile.AudioCrc);
        EXPECT_EQ(0u, profile.VideoEncode);
        EXPECT_EQ(5000000u, profile.VideoVBR);
        EXPECT_EQ(6u, profile.GOPSIZE);
        EXPECT_EQ(1u, profile.CloseGop);
        EXPECT_EQ(4000000u, profile.VideoRate);
        EXPECT_EQ("TRUE", Get(c.pszSection, "Custom"));
        EXPECT_EQ("1D", Get(c.pszSection, "AudioPut"));
        EXPECT_EQ("32", Get(c.pszSection, "AudioRate"));
        EXPECT_EQ("off", Get(c.pszSection, "AudioCrc"));
        EXPECT_EQ("FALSE", Get(c.pszSection, "VideoEncode"));
        EXPECT_EQ("5", Get(c.pszSection, "VideoVBR"));
        EXPECT_EQ("6", Get(c.pszSection, "GOPSIZE"));
        EXPECT_EQ("TRUE", Get(c.pszSection, "CloseGop"));
        EXPECT_EQ("5", Get(c.pszSection, "VideoRate"));
        EXPECT_EQ(c.nRecordFormat, (int)m_frame.m_nRecordFormat);
        // What the file holds is what the next start loads: the record
        // emptied, then loaded from the file.
        memset(&(m_frame.*c.pProfile), 0, sizeof(CPlenarBoxRecordParm));
        m_frame.LoadMpegProfiles();
        EXPECT_EQ(3u, profile.AudioPut) << c.pszFormat << " loaded";
        EXPECT_EQ(2u, profile.AudioRate);
        EXPECT_EQ(0u, profile.AudioCrc);
        EXPECT_EQ(0u, profile.VideoEncode);
        EXPECT_EQ(5000000u, profile.VideoVBR);
        EXPECT_EQ(6u, profile.GOPSIZE);
        EXPECT_EQ(1u, profile.CloseGop);
        EXPECT_EQ(4000000u, profile.VideoRate);
    }
    EXPECT_EQ("1", Get("MPEGTWO", "VideoResolution")) << "while the record holds 0";
    EXPECT_EQ(0u, m_frame.m_mpeg2Params.VideoResolution);
    g_strEncoderFormat.Empty();
    g_bHalCard = bHalCard;
    g_nHalChipType = nChip;
}

// Applying the general page puts the stored volume on the line of the
// volume control again (the scripted sound card records the write).
TEST_F(FrameSettingsLoad, GeneralPageApplyReappliesTheStoredVolume) {
    kavtest::CFakeMixer mixer({kavtest::SoundCardWithLineIn("Sound Card", "Line In")});
    ASSERT_TRUE(m_frame.m_settingsDialog.Create(IDD_SETTINGS, NULL));
    CAdvancedPage& page = m_frame.m_settingsDialog.m_advancedPage;
    page.InitControls();
    m_frame.FillAudioInputLines();
    const struct {
        int nRecordPort;  // -1: the list without a selection
        int nVolume;
        size_t nWrites;
    } c_cases[] = {{1, 25, 1}, {-1, 40, 0}, {0, 100, 1}};
    for (const auto& c : c_cases) {
        mixer.m_writes.clear();
        SendDlgItemMessageA(page.GetSafeHwnd(), IDC_GEN_RECORD_PORT, CB_SETCURSEL, (WPARAM)c.nRecordPort, 0);
        SendDlgItemMessageA(page.GetSafeHwnd(), IDC_GEN_VOLUME_DEVICE, CB_SETCURSEL, 0, 0);
        page.FillVolumePorts();
        SendDlgItemMessageA(page.GetSafeHwnd(), IDC_GEN_VOLUME_PORT, CB_SETCURSEL, 1, 0);
        m_frame.m_nVolume = c.nVolume;
        page.SaveChanges();
        ASSERT_EQ(c.nWrites, mixer.m_writes.size()) << c.nRecordPort;
        if (c.nWrites > 0) {
            EXPECT_EQ("Line In volume " + std::to_string((100 - c.nVolume) * 65535 / 100), mixer.m_writes[0]);
        }
        EXPECT_EQ(std::to_string(c.nRecordPort), Get("StreamProp", "AudioRecdPort"));
    }
}

}  // namespace
