// Time-shift sound on the mixers: a small scripted sound card (playback
// destination with a "Line In" monitor, recording destination whose
// "Line In" may or may not have a recording switch) records every control
// written, and Wine's own mixers show the playback mute left off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardGraphCore.h"
#include "MixerControl.h"
#include "TimeShiftMixer.h"

namespace {

struct Control {
    DWORD type, value;
};
struct Line {
    DWORD destination;  // index of its destination
    bool bDestination;
    DWORD componentType;
    std::string name;
    std::vector<Control> controls;
};

// One device "Card": destination 0 speakers "Volume", destination 1 wave-in
// "Recording". Line ids are indexes of g_lines; control ids are line * 16 +
// control index.
std::vector<Line> g_lines;
std::vector<std::string> g_writes;  // "<line> <control type> <value>"

const DWORD kVol = MIXERCONTROL_CONTROLTYPE_VOLUME, kMute = MIXERCONTROL_CONTROLTYPE_MUTE,
            kOnOff = MIXERCONTROL_CONTROLTYPE_ONOFF;

void Fill(DWORD id, LPMIXERLINEA l) {
    const Line& line = g_lines[id];
    l->dwLineID = id;
    l->dwDestination = line.destination;
    l->dwComponentType = line.componentType;
    l->cControls = (DWORD)line.controls.size();
    l->cConnections = 0;
    if (line.bDestination)
        for (const Line& s : g_lines) l->cConnections += !s.bDestination && s.destination == line.destination;
    lstrcpynA(l->szName, line.name.c_str(), MIXER_LONG_NAME_CHARS);
}

int FindLine(bool bDestination, DWORD destination, DWORD source) {
    DWORD n = 0;
    for (size_t i = 0; i < g_lines.size(); i++) {
        const Line& l = g_lines[i];
        if (l.bDestination != bDestination || l.destination != destination) continue;
        if (bDestination || n++ == source) return (int)i;
    }
    return -1;
}

UINT WINAPI NumDevs() { return 1; }
MMRESULT WINAPI GetID(HMIXEROBJ, UINT* id, DWORD) {
    *id = 0;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI DevCaps(UINT_PTR, LPMIXERCAPSA caps, UINT) {
    ZeroMemory(caps, sizeof(*caps));
    lstrcpynA(caps->szPname, "Card", MAXPNAMELEN);
    caps->cDestinations = 2;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Open(LPHMIXER h, UINT, DWORD_PTR, DWORD_PTR, DWORD) {
    *h = (HMIXER)(UINT_PTR)0x100;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI Close(HMIXER) { return MMSYSERR_NOERROR; }
MMRESULT WINAPI LineInfo(HMIXEROBJ, LPMIXERLINEA l, DWORD flags) {
    int i = -1;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION: i = FindLine(true, l->dwDestination, 0); break;
    case MIXER_GETLINEINFOF_SOURCE: i = FindLine(false, l->dwDestination, l->dwSource); break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        for (size_t k = 0; k < g_lines.size() && i < 0; k++)
            if (g_lines[k].componentType == l->dwComponentType) i = (int)k;
        break;
    }
    if (i < 0) return MIXERR_INVALLINE;
    Fill((DWORD)i, l);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI LineControls(HMIXEROBJ, LPMIXERLINECONTROLSA lc, DWORD) {
    if (lc->dwLineID >= g_lines.size()) return MIXERR_INVALLINE;
    const std::vector<Control>& controls = g_lines[lc->dwLineID].controls;
    for (size_t k = 0; k < controls.size(); k++)
        if (controls[k].type == lc->dwControlType) {
            lc->pamxctrl->dwControlID = lc->dwLineID * 16 + (DWORD)k;
            lc->pamxctrl->dwControlType = controls[k].type;
            return MMSYSERR_NOERROR;
        }
    return MIXERR_INVALCONTROL;
}
Control* ControlOf(DWORD id) {
    return id / 16 < g_lines.size() && id % 16 < g_lines[id / 16].controls.size() ? &g_lines[id / 16].controls[id % 16]
                                                                                  : nullptr;
}
MMRESULT WINAPI GetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS d, DWORD) {
    Control* c = ControlOf(d->dwControlID);
    if (!c) return MIXERR_INVALCONTROL;
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue = c->value;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI SetDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS d, DWORD) {
    Control* c = ControlOf(d->dwControlID);
    if (!c) return MIXERR_INVALCONTROL;
    c->value = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue;
    const char* kind = c->type == kVol ? "volume" : c->type == kMute ? "mute" : "onoff";
    g_writes.push_back(g_lines[d->dwControlID / 16].name + " " + kind + " " + std::to_string(c->value));
    return MMSYSERR_NOERROR;
}

const MixerApi kCard = {&NumDevs, &GetID, &DevCaps, &Open, &Close, &LineInfo, &LineControls, &GetDetails, &SetDetails};

class TimeShiftMixerTest : public ::testing::Test {
protected:
    void SetUpCard(bool bRecordingSwitch) {
        std::vector<Control> recordLine = {{kVol, 30000}};
        if (bRecordingSwitch) recordLine.push_back({kOnOff, 1});
        g_lines = {
            {0, true, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Volume", {{kVol, 32768}, {kMute, 0}}},
            {0, false, MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 40000}, {kMute, 0}}},
            {1, true, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "Recording", {{kVol, 50000}}},
            {1, false, MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", recordLine},
        };
        g_writes.clear();
        SetMixerApi(&kCard);
        strcpy(m_core.m_szAudioDevice, "Card");
        strcpy(m_core.m_szCaptureLine, "Line In");
    }
    void TearDown() override { SetMixerApi(nullptr); }

    CCardGraphCore m_core;
};

}  // namespace

TEST_F(TimeShiftMixerTest, PlayVolumeInPercent) {
    SetUpCard(true);
    int nPercent = 7;
    CTimeShiftMixer::ReadPlayVolume(m_core, &nPercent);
    EXPECT_EQ(32768 * 100 / 65535, nPercent);

    strcpy(m_core.m_szPlayOutput, "Line In");  // an output line of the playback device
    CTimeShiftMixer::ReadPlayVolume(m_core, &nPercent);
    EXPECT_EQ(40000 * 100 / 65535, nPercent);

    strcpy(m_core.m_szPlayOutput, "No such line");  // unreadable: 50000
    CTimeShiftMixer::ReadPlayVolume(m_core, &nPercent);
    EXPECT_EQ(76, nPercent);

    strcpy(m_core.m_szPlayDevice, "No such card");  // no mixer: the stored volume stays
    nPercent = 42;
    CTimeShiftMixer::ReadPlayVolume(m_core, &nPercent);
    EXPECT_EQ(42, nPercent);
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(TimeShiftMixerTest, RecordingSwitchOffThenMuteAroundTheStop) {
    SetUpCard(true);
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    EXPECT_TRUE(mixer.IsCaptureLineOff());
    EXPECT_EQ((std::vector<std::string>{"Line In onoff 0"}), g_writes);
    g_writes.clear();
    mixer.BeginStop(m_core, TRUE);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1"}), g_writes);
    g_writes.clear();
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 0", "Line In onoff 1", "Line In volume 65535"}), g_writes);
    EXPECT_FALSE(mixer.IsCaptureLineOff());
}

TEST_F(TimeShiftMixerTest, WithoutRecordingSwitchTheMonitorVolumeGoesDown) {
    SetUpCard(false);
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    EXPECT_EQ((std::vector<std::string>{"Line In volume 0"}), g_writes);
    g_writes.clear();
    mixer.BeginStop(m_core, TRUE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0", "Line In volume 65535", "Line In volume 65535"}),
              g_writes);
}

TEST_F(TimeShiftMixerTest, StopOfATimeShiftThatNeverStartedOnlyRestoresTheMonitor) {
    SetUpCard(true);
    CTimeShiftMixer mixer;
    mixer.BeginStop(m_core, FALSE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Line In volume 65535"}), g_writes);
}

TEST_F(TimeShiftMixerTest, CaptureLineNamedLikeTheSpeakersIsLeftAlone) {
    SetUpCard(false);
    strcpy(m_core.m_szCaptureLine, "Volume");
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    mixer.BeginStop(m_core, TRUE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0"}), g_writes);
}

// Wine's mixers: "Out: default" has the speakers destination with a mute
// switch, "In: default" a recording destination without recording switches.
TEST(TimeShiftMixerWine, PlaybackMuteIsOffAfterTheStop) {
    CCardGraphCore core;
    strcpy(core.m_szAudioDevice, "In: default");
    int nPercent = -1;
    CTimeShiftMixer::ReadPlayVolume(core, &nPercent);
    EXPECT_GE(nPercent, 0);
    EXPECT_LE(nPercent, 100);

    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(core);
    mixer.BeginStop(core, TRUE);
    CMixerControl speakers;
    ASSERT_TRUE(speakers.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
    DWORD dwMute = 0;
    ASSERT_TRUE(speakers.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &dwMute));
    EXPECT_EQ(1u, dwMute);
    mixer.EndStop(core);
    ASSERT_TRUE(speakers.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &dwMute));
    EXPECT_EQ(0u, dwMute);
}
