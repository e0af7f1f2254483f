// The mixer wrapper on Wine's real winmm mixers ("Out: default" with a
// speakers destination, "In: default" with a wave-in destination, each with one
// source named like its destination), and on a small fake mixer for what Wine
// has none of: a recording destination with "Line In" and "Microphone"
// sources, and a machine without mixers.
#include <gtest/gtest.h>

#include <string>

#include "FakeMixer.h"
#include "MixerControl.h"

TEST(MixerControlWine, DeviceNames) {
    CMixerControl mixer;
    std::vector<std::string> names;
    ASSERT_TRUE(mixer.GetDeviceNames(names));
    // The order matters too: the next test counts on the recording destination being on the second
    // mixer.
    EXPECT_EQ((std::vector<std::string>{"Out: default", "In: default"}), names);
}

TEST(MixerControlWine, OpenFindsTheRecordingDestinationOnTheSecondMixer) {
    CMixerControl mixer;
    // Without a device name the mixers are tried in turn until one has a destination of the wanted
    // type.
    ASSERT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    EXPECT_EQ((DWORD)MIXERLINE_COMPONENTTYPE_DST_WAVEIN, mixer.m_dwComponentType);
    EXPECT_EQ(1u, mixer.m_dwSourceCount);
    char name[MIXER_LONG_NAME_CHARS] = "";
    EXPECT_TRUE(mixer.GetLineName(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, name));
    EXPECT_STREQ(mixer.m_szName, name);
    EXPECT_FALSE(mixer.GetLineName(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, name));  // that is on the first mixer
    std::vector<std::string> sources;
    ASSERT_TRUE(mixer.GetSourceLineNames(sources));
    EXPECT_EQ(1u, sources.size());

    // A given name limits the search to that mixer, which has no recording destination. The failed
    // call also drops the mixer opened above, so the handle is null afterwards.
    EXPECT_FALSE(mixer.Open("Out: default", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    EXPECT_EQ(nullptr, mixer.m_hMixer);
    // Device names are compared without regard to case.
    EXPECT_TRUE(mixer.Open("out: DEFAULT", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
    EXPECT_FALSE(mixer.Open("No such mixer", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
}

TEST(MixerControlWine, VolumeAndMuteOfTheDestination) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open("In: default", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    DWORD id = 0;
    EXPECT_TRUE(mixer.GetControlIdByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));
    EXPECT_TRUE(mixer.GetSourceControlId(0, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));
    // The destination has a single source, so index 5 is out of range and must be refused.
    EXPECT_FALSE(mixer.GetSourceControlId(5, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));

    DWORD original = 0, value = 0;
    // These are the real mixer settings of the running system, so the volume is saved here and put
    // back at the end of the volume checks.
    ASSERT_TRUE(mixer.GetVolume(NULL, &original));
    ASSERT_TRUE(mixer.SetVolume(NULL, 0x4000));
    ASSERT_TRUE(mixer.GetVolume(NULL, &value));
    // The mixer may not hold the exact value written, so a difference of up to 0x200 is accepted.
    EXPECT_NEAR(0x4000, (long)value, 0x200);
    ASSERT_TRUE(mixer.SetVolume(mixer.m_szName, 0xC000));  // the destination by its own name
    ASSERT_TRUE(mixer.GetVolume(NULL, &value));
    EXPECT_NEAR(0xC000, (long)value, 0x200);
    EXPECT_TRUE(mixer.SetVolume(NULL, original));

    DWORD mute = 7;
    ASSERT_TRUE(mixer.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &mute));
    // Writes back the value just read, which exercises the setter without changing the mute state.
    EXPECT_TRUE(mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, mute));

    value = 0x1234;
    EXPECT_FALSE(mixer.GetVolume("Line In", &value));  // no such source: output untouched
    EXPECT_EQ(0x1234u, value);
    EXPECT_FALSE(mixer.SetVolume("Line In", 1));
    // The volume and mute controls exist on this line, but an on/off control does not, and asking
    // for it fails.
    EXPECT_FALSE(mixer.GetControlValue(MIXERCONTROL_CONTROLTYPE_ONOFF, NULL, &value));
}

// Covers an object that was never opened: each line operation has to fail, and Close must still
// report success.
TEST(MixerControlWine, ClosedObjectRefusesLineOperations) {
    CMixerControl mixer;
    std::vector<std::string> sources;
    DWORD value = 0, id = 0;
    EXPECT_FALSE(mixer.GetSourceLineNames(sources));
    EXPECT_FALSE(mixer.GetVolume(NULL, &value));
    EXPECT_FALSE(mixer.GetControlIdByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));
    char name[MIXER_LONG_NAME_CHARS] = "unchanged";
    EXPECT_FALSE(mixer.GetLineName(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, name));  // a null handle is no device
    EXPECT_STREQ("unchanged", name);
    EXPECT_EQ(0u, mixer.Close());
    ASSERT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
    EXPECT_EQ(0u, mixer.Close());
    // Close has to clear the handle, as the null handle is what marks the object as closed.
    EXPECT_EQ(nullptr, mixer.m_hMixer);
}

TEST(MixerControlWine, CallbackWindowOpen) {
    HWND hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    CMixerControl mixer;
    // Checks only that opening with a window for notifications succeeds; no notification is waited
    // for.
    EXPECT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, hWnd));
    // Closed before the window is destroyed, so the mixer does not hold a handle to a window that
    // is gone.
    mixer.Close();
    DestroyWindow(hWnd);
}

// ---- fake mixers --------------------------------------------------------------

namespace {

using kavtest::CFakeMixer;
using kavtest::FakeMixerDevice;

const DWORD kVol = kavtest::c_dwFakeVolume, kMute = kavtest::c_dwFakeMute, kOnOff = kavtest::c_dwFakeOnOff;

// "Speakers only" has one destination; "Sound Card" a playback destination
// with its own "Line In" and a recording one with "Line In" and "Microphone".
std::vector<FakeMixerDevice> TwoDevices() {
    FakeMixerDevice speakers;
    speakers.name = "Speakers only";
    // The fields are the line type, its name, its controls as pairs of type and value, and its
    // sources.
    speakers.destinations = {{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Volume Control", {{kVol, 100}}, {}}};
    FakeMixerDevice card;
    card.name = "Sound Card";
    // The volumes all differ (1, 5, 500, 700, 900), so a value read back tells which line was
    // reached. "Line In" exists under both destinations to catch a lookup by name alone.
    card.destinations = {
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
         "Playback",
         {{kVol, 1}, {kMute, 0}},
         {{MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 5}}, {}}}},
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
         "Recording",
         {{kVol, 500}},
         {{MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 700}, {kOnOff, 0}}, {}},
          {MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "Microphone", {{kVol, 900}, {kMute, 1}}, {}}}},
    };
    // The card comes second, so a search for a recording destination has to get past a device that
    // has none.
    return {speakers, card};
}

// gtest builds a new fixture for each test, so changes to the fake's devices do not carry over.
// The mixer objects are locals of the test bodies and go before the fake does.
class MixerControlFake : public ::testing::Test {
protected:
    // Reads the value from the fake itself and not through CMixerControl, so a check does not lean
    // on the code it is checking.
    long Recording(const char* pszSource, DWORD dwType) { return m_fake.Value("Sound Card", "Recording", pszSource, dwType); }

    CFakeMixer m_fake{TwoDevices()};
};

}  // namespace

TEST_F(MixerControlFake, OpensTheSecondDeviceForItsRecordingDestination) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    // Destinations count from 0: "Playback" is 0 and "Recording" is 1.
    EXPECT_EQ(1u, mixer.m_dwDestination);
    EXPECT_STREQ("Recording", mixer.m_szName);
    EXPECT_EQ(2u, mixer.m_dwSourceCount);
    std::vector<std::string> sources;
    ASSERT_TRUE(mixer.GetSourceLineNames(sources));
    EXPECT_EQ((std::vector<std::string>{"Line In", "Microphone"}), sources);
}

TEST_F(MixerControlFake, LineChoiceByName) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open("sound card", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    ASSERT_TRUE(mixer.SetVolume(NULL, 111));
    EXPECT_EQ(111, Recording("", kVol));
    ASSERT_TRUE(mixer.SetVolume("RECORDING", 222));
    EXPECT_EQ(222, Recording("", kVol));
    ASSERT_TRUE(mixer.SetVolume("line in", 333));  // the recording destination's Line In, not the playback one
    EXPECT_EQ(333, Recording("Line In", kVol));
    EXPECT_EQ(5, m_fake.Value("Sound Card", "Playback", "Line In", kVol));
    DWORD value = 0;
    ASSERT_TRUE(mixer.GetVolume("Microphone", &value));
    EXPECT_EQ(900u, value);
    ASSERT_TRUE(mixer.SetControlValue(kOnOff, "Line In", 1));
    EXPECT_EQ(1, Recording("Line In", kOnOff));
    ASSERT_TRUE(mixer.GetControlValue(kMute, "Microphone", &value));
    EXPECT_EQ(1u, value);
    // A marker value: the failed lookup must leave the output as it was.
    value = 42;
    EXPECT_FALSE(mixer.GetVolume("CD Audio", &value));
    EXPECT_EQ(42u, value);
    EXPECT_FALSE(mixer.SetControlValue(kMute, "Line In", 1));  // no such control on that line
    // The two ids start out different, so they can only be equal if the calls below filled them
    // in.
    DWORD id = 0, idBySource = 1;
    ASSERT_TRUE(mixer.FindSourceControl("MICROPHONE", kMute, &id));
    // Sources count from 0, so index 1 is "Microphone", and both ways of looking up its mute
    // control must agree.
    ASSERT_TRUE(mixer.GetSourceControlId(1, kMute, &idBySource));
    EXPECT_EQ(idBySource, id);
    // The log proves that only the four successful writes reached the device; the refused mute on
    // "Line In" left no entry.
    EXPECT_EQ((std::vector<std::string>{"Recording volume 111", "Recording volume 222", "Line In volume 333",
                                        "Line In onoff 1"}),
              m_fake.m_writes);
}

TEST_F(MixerControlFake, NoMixerDevices) {
    m_fake.m_devices.clear();
    CMixerControl mixer;
    // The list starts with an entry to show that names are added to it and it is not cleared
    // first.
    std::vector<std::string> names{"kept"};
    // Having no mixers is not an error for the name list, while Open has nothing to open and
    // fails.
    EXPECT_TRUE(mixer.GetDeviceNames(names));
    EXPECT_EQ(std::vector<std::string>{"kept"}, names);
    EXPECT_FALSE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
}

TEST_F(MixerControlFake, UnreadableCapabilitiesStopTheWalk) {
    // Device 1 is the sound card, the only one with a recording destination, so Open below has no
    // other device to fall back on.
    m_fake.m_devices[1].bCapsFail = true;
    CMixerControl mixer;
    std::vector<std::string> names;
    EXPECT_FALSE(mixer.GetDeviceNames(names));
    // Names gathered before the failure stay in the list even though the call returns FALSE.
    EXPECT_EQ(std::vector<std::string>{"Speakers only"}, names);
    EXPECT_FALSE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
}

TEST_F(MixerControlFake, ADeviceThatDoesNotOpenIsSkipped) {
    // Placed first, so the walk meets it before the other two. It fails to open, "Speakers only"
    // has no recording destination, and the third device is taken.
    m_fake.m_devices.insert(m_fake.m_devices.begin(), kavtest::SoundCardWithLineIn("Busy Card"));
    m_fake.m_devices[0].bOpenFails = true;
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    std::vector<std::string> sources;
    ASSERT_TRUE(mixer.GetSourceLineNames(sources));
    EXPECT_EQ((std::vector<std::string>{"Line In", "Microphone"}), sources) << "the second card's lines";
    // When the device is asked for by name, its failure is final: Open does not move on to another
    // one.
    EXPECT_FALSE(mixer.Open("Busy Card", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
}
