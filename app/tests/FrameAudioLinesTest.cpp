// The general page's four mixer lists and the frame's audio lines on the
// scripted sound cards (Wine's own mixers have no "Line In"): the lists
// filled from the devices that have the destination and from their lines,
// the record ports filled at start-up, the line input chosen for a negative
// stored port ("Line In" or "线路输入", else the first port), a stored index
// kept or, past the list's end, replaced by the first port, an empty list
// skipped, and the frame's names and volume taken from the page's lists.
// The settings files left are copied to audio_lines/ beside the test
// program, where check_audio_lines.py reads them with configparser.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EngineApi.h"
#include "EngineFactory.h"
#include "FakeMixer.h"
#include "MainFrame.h"
#include "MediaEngine.h"
#include "SettingsResource.h"
#include "SettingsFilePath.h"
#include "TestSupport.h"

using kavtest::CFakeMixer;
using kavtest::FakeMixerDevice;

namespace {

// Writes down the audio routing the frame gives the capture engine.
class CRoutingEngine : public CMediaEngine {
public:
    void SetAudioDevInput(MMSource n, const char* psz) override { Note("record device", n, psz); }
    void SetAudioInput(MMSource n, const char* psz) override { Note("record port", n, psz); }
    void SetAudioPlayDev(MMSource n, const char* psz) override { Note("volume device", n, psz); }
    void SetAudioPlayOutput(MMSource n, const char* psz) override { Note("volume port", n, psz); }
    std::vector<std::string> m_calls;

private:
    void Note(const char* pszWhat, MMSource n, const char* psz) {
        m_calls.push_back(std::string(pszWhat) + " " + std::to_string((int)n) + " " + psz);
    }
};

// Kept for check_audio_lines.py under the name.
void KeepSettings(const std::string& name) {
    const std::string dir = kavtest::ModuleFolder() + "audio_lines";
    CreateDirectoryA(dir.c_str(), NULL);
    EXPECT_TRUE(CopyFileA(SettingsPath().c_str(), (dir + "\\" + name).c_str(), FALSE)) << name;
}

// The key as the file holds it; "missing" when it has none.
std::string StoredKey(const char* pszKey) {
    char sz[64] = {0};
    GetPrivateProfileStringA("StreamProp", pszKey, "missing", sz, sizeof(sz), SettingsPath().c_str());
    return sz;
}

FakeMixerDevice SpeakersOnly() {
    FakeMixerDevice d;
    d.name = "Speakers only";
    d.destinations = {{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Volume Control", {{kavtest::c_dwFakeVolume, 100}}, {}}};
    return d;
}

// Speakers only; a sound card (its playback lines with a "Monitor" that has
// no volume); the same card refusing to open; a microphone with a recording
// destination only.
std::vector<FakeMixerDevice> Machine(const std::string& lineIn = "Line In") {
    FakeMixerDevice card = kavtest::SoundCardWithLineIn("Sound Card", lineIn);
    card.destinations[0].sources.push_back({MIXERLINE_COMPONENTTYPE_SRC_ANALOG, "Monitor", {}, {}});
    FakeMixerDevice busy = kavtest::SoundCardWithLineIn("Busy Card", lineIn);
    busy.bOpenFails = true;
    FakeMixerDevice mic;
    mic.name = "USB Mic";
    mic.destinations = {{MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                         "Capture",
                         {{kavtest::c_dwFakeVolume, 1}},
                         {{MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "Mic", {{kavtest::c_dwFakeVolume, 2}}, {}}}}};
    return {SpeakersOnly(), card, busy, mic};
}

class FrameAudioLines : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileA(SettingsPath().c_str());
        m_frame.BuildDefaultSettings();
        SetSettingsFrame(&m_frame);
        ASSERT_TRUE(m_frame.m_settingsDialog.Create(IDD_SETTINGS, NULL));
    }
    void TearDown() override {
        m_frame.m_settingsDialog.DestroyWindow();
        SetSettingsFrame(NULL);
        DeleteFileA(SettingsPath().c_str());
    }

    CAdvancedPage& Page() { return m_frame.m_settingsDialog.m_advancedPage; }
    HWND Combo(int nID) { return ::GetDlgItem(Page().GetSafeHwnd(), nID); }
    std::vector<std::string> Items(int nID) {
        std::vector<std::string> items;
        for (int i = 0; i < (int)SendMessageA(Combo(nID), CB_GETCOUNT, 0, 0); ++i) {
            char sz[128] = {0};
            SendMessageA(Combo(nID), CB_GETLBTEXT, i, (LPARAM)sz);
            items.push_back(sz);
        }
        return items;
    }
    int Selection(int nID) { return (int)SendMessageA(Combo(nID), CB_GETCURSEL, 0, 0); }
    // The volume-control device chosen in its list, and its ports filled.
    void ChooseVolumeDevice(int i) {
        SendMessageA(Combo(IDC_GEN_VOLUME_DEVICE), CB_SETCURSEL, i, 0);
        Page().FillVolumePorts();
    }

    CMainFrame m_frame;
};

}  // namespace

TEST_F(FrameAudioLines, ListsAreTheMixersWithTheDestinationAndTheirLines) {
    CFakeMixer mixer(Machine());
    m_frame.WriteDefaultSettingsIfMissing();
    Page().InitControls();
    EXPECT_EQ((std::vector<std::string>{"Sound Card", "USB Mic"}), Items(IDC_GEN_RECORD_DEVICE));
    EXPECT_EQ((std::vector<std::string>{"Speakers only", "Sound Card"}), Items(IDC_GEN_VOLUME_DEVICE));
    EXPECT_EQ(0, Selection(IDC_GEN_RECORD_DEVICE));
    EXPECT_EQ(0, Selection(IDC_GEN_VOLUME_DEVICE));
    EXPECT_EQ((std::vector<std::string>{"Volume Control"}), Items(IDC_GEN_VOLUME_PORT));
    EXPECT_TRUE(Items(IDC_GEN_RECORD_PORT).empty()) << "the record ports come with the start-up's fill";

    // Start-up with a settings file: the first record device's lines, the
    // file left as it was.
    m_frame.FillAudioInputLines();
    EXPECT_EQ((std::vector<std::string>{"Microphone", "Line In", "CD Audio"}), Items(IDC_GEN_RECORD_PORT));
    EXPECT_EQ("-1", StoredKey("AudioRecdPort"));

    // The sound card's playback destination and its lines with a volume.
    ChooseVolumeDevice(1);
    EXPECT_EQ((std::vector<std::string>{"Volume", "Line In", "CD Audio", "Wave"}), Items(IDC_GEN_VOLUME_PORT));
    EXPECT_EQ(0, Selection(IDC_GEN_VOLUME_PORT));

    // The frame names the lines by the page's lists: index 0 of the record
    // devices is the sound card (the first mixer has no recording line), and
    // port 1 of the volume control is the playback "Line In" (port 0 is the
    // destination itself).
    m_frame.m_nRecordDevice = 0;
    m_frame.m_nRecordPort = 1;
    m_frame.m_nVolumeDevice = 1;
    m_frame.m_nVolumePort = 1;
    EXPECT_STREQ("Sound Card", m_frame.GetRecordDeviceName());
    EXPECT_STREQ("Line In", m_frame.GetRecordPortName());
    EXPECT_STREQ("Sound Card", m_frame.GetVolumeDeviceName());
    EXPECT_STREQ("Line In", m_frame.GetVolumePortName());
    // The first layout routes the engine's sound by these choices.
    // Made through the exports, as the program's engines are.
    PFN_CREATE_ENGINE pfnOld =
        CEngineFactory::Register(EMPMS_CAPTURE, [] { return static_cast<CMediaEngine*>(new CRoutingEngine); });
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    CEngineFactory::Register(EMPMS_CAPTURE, pfnOld);
    ASSERT_TRUE(hEngine != NULL);
    CRoutingEngine& engine = *static_cast<CRoutingEngine*>(static_cast<CMediaEngine*>(hEngine));
    m_frame.m_pCaptureEngine = hEngine;
    m_frame.m_nSource = MMS_TUNER;
    m_frame.ApplyAudioRouting();
    EXPECT_EQ((std::vector<std::string>{"record device 4 Sound Card", "record port 4 Line In",
                                        "volume device 4 Sound Card", "volume port 4 Line In"}),
              engine.m_calls);
    m_frame.SetRecordLineVolume(25);
    EXPECT_EQ((std::vector<std::string>{"Line In volume 49151"}), mixer.m_writes);
    EXPECT_EQ(49151, mixer.Value("Sound Card", "Volume", "Line In", kavtest::c_dwFakeVolume));
    EXPECT_EQ(30000, mixer.Value("Sound Card", "Recording", "Line In", kavtest::c_dwFakeVolume));

    for (int nIndex : {-1, 4, 9}) {
        m_frame.m_nRecordDevice = m_frame.m_nRecordPort = m_frame.m_nVolumeDevice = m_frame.m_nVolumePort = nIndex;
        EXPECT_STREQ("", m_frame.GetRecordDeviceName()) << nIndex;
        EXPECT_STREQ("", m_frame.GetRecordPortName()) << nIndex;
        EXPECT_STREQ("", m_frame.GetVolumeDeviceName()) << nIndex;
        EXPECT_STREQ("", m_frame.GetVolumePortName()) << nIndex;
    }
    // Nothing chosen: nothing routed.
    engine.m_calls.clear();
    m_frame.ApplyAudioRouting();
    EXPECT_TRUE(engine.m_calls.empty());
    m_frame.m_pCaptureEngine = NULL;
    Export_Zol_DestoryMediaPlayer(hEngine);
    m_frame.SetRecordLineVolume(50);
    EXPECT_EQ(1u, mixer.m_writes.size()) << "no port named: no volume set";
}

// Start-up without a settings file: the defaults are written and the line
// input of the record ports stored; without one the default stays.
TEST_F(FrameAudioLines, StartUpWithoutSettingsFileStoresTheLineInput) {
    const struct {
        const char* pszLineIn;
        const char* pszKept;
        const char* pszStored;
    } c_cases[] = {{"Line In", "fill_line_in.ini", "1"},
                   {"线路输入", "fill_chinese.ini", "1"},
                   {"Aux In", "fill_none.ini", "-1"}};
    for (const auto& c : c_cases) {
        DeleteFileA(SettingsPath().c_str());
        CFakeMixer mixer(Machine(c.pszLineIn));
        Page().InitControls();
        m_frame.FillAudioInputLines();
        EXPECT_EQ(c.pszStored, StoredKey("AudioRecdPort")) << c.pszKept;
        EXPECT_EQ(c.pszStored[0] == '1' ? 1 : -1, Selection(IDC_GEN_RECORD_PORT)) << c.pszKept;
        KeepSettings(c.pszKept);
    }
}

TEST_F(FrameAudioLines, LineInputChosenForANegativeStoredPort) {
    const struct {
        const char* pszLineIn;
        int nRecordStored, nVolumeStored;
        int nRecord, nVolume;
        const char* pszKept;
    } c_cases[] = {
        {"Line In", -1, -1, 1, 1, "select_line_in.ini"},
        {"线路输入", -1, -1, 1, 1, "select_chinese.ini"},
        {"Aux In", -1, -1, 0, 0, "select_none.ini"},    // no line input: the first port
        {"Line In", 2, 3, 2, 3, "select_stored.ini"},   // a stored port is kept
        {"Line In", 3, 4, 0, 0, "select_past_end.ini"},  // past the list's end: the first port
    };
    for (const auto& c : c_cases) {
        DeleteFileA(SettingsPath().c_str());
        m_frame.WriteDefaultSettingsIfMissing();
        CFakeMixer mixer(Machine(c.pszLineIn));
        Page().InitControls();
        m_frame.FillAudioInputLines();
        ChooseVolumeDevice(1);
        m_frame.m_nRecordPort = c.nRecordStored;
        m_frame.m_nVolumePort = c.nVolumeStored;
        m_frame.SelectLineInPorts();
        EXPECT_EQ(c.nRecord, m_frame.m_nRecordPort) << c.pszKept;
        EXPECT_EQ(c.nVolume, m_frame.m_nVolumePort) << c.pszKept;
        EXPECT_EQ(c.nRecord, Selection(IDC_GEN_RECORD_PORT)) << c.pszKept;
        EXPECT_EQ(c.nVolume, Selection(IDC_GEN_VOLUME_PORT)) << c.pszKept;
        EXPECT_EQ(std::to_string(c.nRecord), StoredKey("AudioRecdPort")) << c.pszKept;
        EXPECT_EQ(std::to_string(c.nVolume), StoredKey("AudioCtrlPort")) << c.pszKept;
        KeepSettings(c.pszKept);
    }
}

// A machine with speakers only: no record device, so no record ports; the
// record port stays as stored, only the volume port is chosen.
TEST_F(FrameAudioLines, AnEmptyRecordPortListIsSkipped) {
    CFakeMixer mixer({SpeakersOnly()});
    Page().InitControls();
    WritePrivateProfileStringA("StreamProp", "AudioCtrlPort", "5", SettingsPath().c_str());
    const std::string strRecordPort = StoredKey("AudioRecdPort");
    m_frame.FillAudioInputLines();
    m_frame.m_nRecordPort = -1;
    m_frame.m_nVolumePort = -1;
    m_frame.SelectLineInPorts();
    EXPECT_EQ(-1, m_frame.m_nRecordPort);
    EXPECT_EQ(0, m_frame.m_nVolumePort);
    EXPECT_EQ(strRecordPort, StoredKey("AudioRecdPort"));
    EXPECT_EQ("0", StoredKey("AudioCtrlPort"));
    KeepSettings("empty_record_list.ini");
}

// Without any mixer nothing is listed, chosen or written.
TEST_F(FrameAudioLines, WithoutMixersNothingIsChosen) {
    CFakeMixer none({});
    Page().InitControls();
    EXPECT_TRUE(Items(IDC_GEN_RECORD_DEVICE).empty());
    EXPECT_TRUE(Items(IDC_GEN_VOLUME_DEVICE).empty());
    EXPECT_TRUE(Items(IDC_GEN_VOLUME_PORT).empty());
    WritePrivateProfileStringA("StreamProp", "AudioRecdPort", "4", SettingsPath().c_str());
    WritePrivateProfileStringA("StreamProp", "AudioCtrlPort", "5", SettingsPath().c_str());
    m_frame.FillAudioInputLines();
    m_frame.m_nRecordPort = m_frame.m_nVolumePort = -1;
    m_frame.SelectLineInPorts();
    EXPECT_EQ(-1, m_frame.m_nRecordPort);
    EXPECT_EQ(-1, m_frame.m_nVolumePort);
    EXPECT_EQ("4", StoredKey("AudioRecdPort"));
    EXPECT_EQ("5", StoredKey("AudioCtrlPort"));
}
