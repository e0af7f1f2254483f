// Time-shift sound on the mixers: the scripted sound card (playback
// destination with a "Line In" monitor, recording destination whose
// "Line In" may or may not have a recording switch) logs every control
// written, and Wine's own mixers show the playback mute left off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardGraphCore.h"
#include "Cx23416Graph.h"
#include "FakeMixer.h"
#include "MixerControl.h"
#include "TimeShiftMixer.h"

namespace {

using kavtest::FakeMixerControl;

const DWORD kVol = kavtest::c_dwFakeVolume, kMute = kavtest::c_dwFakeMute, kOnOff = kavtest::c_dwFakeOnOff;

class TimeShiftMixerTest : public ::testing::Test {
protected:
    // One device "Card": speakers "Volume" with a "Line In" monitor, and
    // "Recording" whose "Line In" may have a recording switch.
    void SetUpCard(bool bRecordingSwitch) {
        std::vector<FakeMixerControl> recordLine = {{kVol, 30000}};
        if (bRecordingSwitch) recordLine.push_back({kOnOff, 1});
        kavtest::FakeMixerDevice card;
        card.name = "Card";
        card.destinations = {
            {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
             "Volume",
             {{kVol, 32768}, {kMute, 0}},
             {{MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 40000}, {kMute, 0}}, {}}}},
            {MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
             "Recording",
             {{kVol, 50000}},
             {{MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", recordLine, {}}}},
        };
        m_pFake.reset(new kavtest::CFakeMixer({card}));
        strcpy(m_core.m_szAudioDevice, "Card");
        strcpy(m_core.m_szCaptureLine, "Line In");
    }
    const std::vector<std::string>& Writes() const { return m_pFake->m_writes; }
    void ClearWrites() { m_pFake->m_writes.clear(); }

    std::unique_ptr<kavtest::CFakeMixer> m_pFake;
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
    EXPECT_TRUE(Writes().empty());
}

TEST_F(TimeShiftMixerTest, RecordingSwitchOffThenMuteAroundTheStop) {
    SetUpCard(true);
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    EXPECT_TRUE(mixer.IsCaptureLineOff());
    EXPECT_EQ((std::vector<std::string>{"Line In onoff 0"}), Writes());
    ClearWrites();
    mixer.BeginStop(m_core, TRUE);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1"}), Writes());
    ClearWrites();
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 0", "Line In onoff 1", "Line In volume 65535"}), Writes());
    EXPECT_FALSE(mixer.IsCaptureLineOff());
}

// A line without a recording switch: switched off or on again, its monitor
// volume goes to 0; the end then gives it full volume.
TEST_F(TimeShiftMixerTest, WithoutRecordingSwitchTheMonitorVolumeGoesDownThenComesBackFull) {
    SetUpCard(false);
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    EXPECT_EQ((std::vector<std::string>{"Line In volume 0"}), Writes());
    ClearWrites();
    mixer.BeginStop(m_core, TRUE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0", "Line In volume 0", "Line In volume 65535"}),
              Writes());
    ClearWrites();
    EXPECT_TRUE(CTimeShiftMixer::SwitchInputLine(m_core, FALSE));
    EXPECT_EQ((std::vector<std::string>{"Line In volume 0"}), Writes());
}

TEST_F(TimeShiftMixerTest, StopOfATimeShiftThatNeverStartedOnlyRestoresTheMonitor) {
    SetUpCard(true);
    CTimeShiftMixer mixer;
    mixer.BeginStop(m_core, FALSE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Line In volume 65535"}), Writes());
}

// A start that switched the line off and then failed (its graph did not
// run): the stop switches the line on again, muted around the rebuild.
TEST_F(TimeShiftMixerTest, StartThatFailedAfterSwitchingTheLineOffSwitchesItOnAgain) {
    SetUpCard(true);
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    ClearWrites();
    mixer.BeginStop(m_core, FALSE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0", "Line In onoff 1", "Line In volume 65535"}),
              Writes());
}

// The CX23416 card's stop mutes the playback around the rebuild and switches
// the capture line on at every stop, a time shift running or not.
TEST_F(TimeShiftMixerTest, Cx23416StopMutesAndSwitchesTheLineOnEveryTime) {
    SetUpCard(true);
    CCx23416Graph graph;
    strcpy(graph.m_core.m_szAudioDevice, "Card");
    strcpy(graph.m_core.m_szCaptureLine, "Line In");
    graph.StopTimeShift();
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0", "Line In onoff 1", "Line In volume 65535"}),
              Writes());
}

TEST_F(TimeShiftMixerTest, CaptureLineNamedLikeTheSpeakersIsLeftAlone) {
    SetUpCard(false);
    strcpy(m_core.m_szCaptureLine, "Volume");
    CTimeShiftMixer mixer;
    mixer.SwitchCaptureLineOff(m_core);
    mixer.BeginStop(m_core, TRUE);
    mixer.EndStop(m_core);
    EXPECT_EQ((std::vector<std::string>{"Volume mute 1", "Volume mute 0"}), Writes());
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
