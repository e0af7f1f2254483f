// The mixer wrapper on Wine's real winmm mixers ("Out: default" with a
// speakers destination, "In: default" with a wave-in destination, each with one
// source named like its destination), and on a small fake mixer for what Wine
// has none of: a recording destination with "Line In" and "Microphone"
// sources, and a machine without mixers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "MixerControl.h"

TEST(MixerControlWine, DeviceNames) {
    CMixerControl mixer;
    std::vector<std::string> names;
    ASSERT_TRUE(mixer.GetDeviceNames(names));
    EXPECT_EQ((std::vector<std::string>{"Out: default", "In: default"}), names);
}

TEST(MixerControlWine, OpenFindsTheRecordingDestinationOnTheSecondMixer) {
    CMixerControl mixer;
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

    EXPECT_FALSE(mixer.Open("Out: default", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    EXPECT_EQ(nullptr, mixer.m_hMixer);
    EXPECT_TRUE(mixer.Open("out: DEFAULT", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
    EXPECT_FALSE(mixer.Open("No such mixer", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL));
}

TEST(MixerControlWine, VolumeAndMuteOfTheDestination) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open("In: default", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    DWORD id = 0;
    EXPECT_TRUE(mixer.GetControlIdByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));
    EXPECT_TRUE(mixer.GetSourceControlId(0, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));
    EXPECT_FALSE(mixer.GetSourceControlId(5, MIXERCONTROL_CONTROLTYPE_VOLUME, &id));

    DWORD original = 0, value = 0;
    ASSERT_TRUE(mixer.GetVolume(NULL, &original));
    ASSERT_TRUE(mixer.SetVolume(NULL, 0x4000));
    ASSERT_TRUE(mixer.GetVolume(NULL, &value));
    EXPECT_NEAR(0x4000, (long)value, 0x200);
    ASSERT_TRUE(mixer.SetVolume(mixer.m_szName, 0xC000));  // the destination by its own name
    ASSERT_TRUE(mixer.GetVolume(NULL, &value));
    EXPECT_NEAR(0xC000, (long)value, 0x200);
    EXPECT_TRUE(mixer.SetVolume(NULL, original));

    DWORD mute = 7;
    ASSERT_TRUE(mixer.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &mute));
    EXPECT_TRUE(mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, mute));

    value = 0x1234;
    EXPECT_FALSE(mixer.GetVolume("Line In", &value));  // no such source: output untouched
    EXPECT_EQ(0x1234u, value);
    EXPECT_FALSE(mixer.SetVolume("Line In", 1));
    EXPECT_FALSE(mixer.GetControlValue(MIXERCONTROL_CONTROLTYPE_ONOFF, NULL, &value));
}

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
    EXPECT_EQ(nullptr, mixer.m_hMixer);
}

TEST(MixerControlWine, CallbackWindowOpen) {
    HWND hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    CMixerControl mixer;
    EXPECT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, hWnd));
    mixer.Close();
    DestroyWindow(hWnd);
}

// ---- fake mixers --------------------------------------------------------------

namespace {

struct FakeControl {
    DWORD type, id, value;
};
struct FakeLine {
    DWORD lineId, componentType;
    std::string name;
    std::vector<FakeControl> controls;
};
struct FakeDevice {
    std::string name;
    std::vector<FakeLine> destinations;        // one line per destination
    std::vector<std::vector<FakeLine>> sources;  // per destination
};

std::vector<FakeDevice> g_devices;
int g_badCaps = -1;

FakeDevice* DeviceOf(HMIXEROBJ h) {
    UINT_PTR index = (UINT_PTR)h - 0x100;
    return index < g_devices.size() ? &g_devices[index] : nullptr;
}

FakeLine* LineById(FakeDevice* d, DWORD id) {
    for (auto& l : d->destinations)
        if (l.lineId == id) return &l;
    for (auto& v : d->sources)
        for (auto& l : v)
            if (l.lineId == id) return &l;
    return nullptr;
}

FakeControl* ControlById(FakeDevice* d, DWORD id) {
    for (auto& v : d->sources)
        for (auto& l : v)
            for (auto& c : l.controls)
                if (c.id == id) return &c;
    for (auto& l : d->destinations)
        for (auto& c : l.controls)
            if (c.id == id) return &c;
    return nullptr;
}

void Fill(const FakeLine& f, LPMIXERLINEA l, DWORD dest, DWORD src, DWORD connections) {
    l->dwLineID = f.lineId;
    l->dwComponentType = f.componentType;
    l->dwDestination = dest;
    l->dwSource = src;
    l->cConnections = connections;
    l->cControls = (DWORD)f.controls.size();
    lstrcpynA(l->szName, f.name.c_str(), MIXER_LONG_NAME_CHARS);
}

UINT WINAPI FakeNumDevs() { return (UINT)g_devices.size(); }
MMRESULT WINAPI FakeGetID(HMIXEROBJ h, UINT* id, DWORD) {
    *id = (UINT)(UINT_PTR)h;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeDevCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT) {
    if ((int)id == g_badCaps || id >= g_devices.size()) return MMSYSERR_BADDEVICEID;
    ZeroMemory(caps, sizeof(*caps));
    lstrcpynA(caps->szPname, g_devices[id].name.c_str(), MAXPNAMELEN);
    caps->cDestinations = (DWORD)g_devices[id].destinations.size();
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeOpen(LPHMIXER h, UINT id, DWORD_PTR, DWORD_PTR, DWORD) {
    *h = (HMIXER)(UINT_PTR)(0x100 + id);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeClose(HMIXER) { return MMSYSERR_NOERROR; }
MMRESULT WINAPI FakeLineInfo(HMIXEROBJ h, LPMIXERLINEA l, DWORD flags) {
    FakeDevice* d = DeviceOf(h);
    if (!d) return MMSYSERR_INVALHANDLE;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (l->dwDestination >= d->destinations.size()) return MIXERR_INVALLINE;
        Fill(d->destinations[l->dwDestination], l, l->dwDestination, 0, (DWORD)d->sources[l->dwDestination].size());
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        if (l->dwDestination >= d->destinations.size() || l->dwSource >= d->sources[l->dwDestination].size())
            return MIXERR_INVALLINE;
        Fill(d->sources[l->dwDestination][l->dwSource], l, l->dwDestination, l->dwSource, 0);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        for (size_t i = 0; i < d->destinations.size(); ++i)
            if (d->destinations[i].componentType == l->dwComponentType) {
                Fill(d->destinations[i], l, (DWORD)i, 0, (DWORD)d->sources[i].size());
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALLINE;
    }
    return MMSYSERR_INVALFLAG;
}
MMRESULT WINAPI FakeLineControls(HMIXEROBJ h, LPMIXERLINECONTROLSA lc, DWORD) {
    FakeDevice* d = DeviceOf(h);
    FakeLine* line = d ? LineById(d, lc->dwLineID) : nullptr;
    if (!line) return MIXERR_INVALLINE;
    for (const FakeControl& c : line->controls)
        if (c.type == lc->dwControlType) {
            lc->pamxctrl->dwControlID = c.id;
            lc->pamxctrl->dwControlType = c.type;
            return MMSYSERR_NOERROR;
        }
    return MIXERR_INVALCONTROL;
}
MMRESULT WINAPI FakeGetDetails(HMIXEROBJ h, LPMIXERCONTROLDETAILS det, DWORD) {
    FakeDevice* d = DeviceOf(h);
    FakeControl* c = d ? ControlById(d, det->dwControlID) : nullptr;
    if (!c) return MIXERR_INVALCONTROL;
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(det->paDetails)->dwValue = c->value;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeSetDetails(HMIXEROBJ h, LPMIXERCONTROLDETAILS det, DWORD) {
    FakeDevice* d = DeviceOf(h);
    FakeControl* c = d ? ControlById(d, det->dwControlID) : nullptr;
    if (!c || det->cChannels != 1 || det->cbDetails != sizeof(MIXERCONTROLDETAILS_UNSIGNED)) return MIXERR_INVALCONTROL;
    c->value = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(det->paDetails)->dwValue;
    return MMSYSERR_NOERROR;
}

const MixerApi kFake = {&FakeNumDevs,  &FakeGetID,        &FakeDevCaps,    &FakeOpen,      &FakeClose,
                        &FakeLineInfo, &FakeLineControls, &FakeGetDetails, &FakeSetDetails};

const DWORD kVol = MIXERCONTROL_CONTROLTYPE_VOLUME, kMute = MIXERCONTROL_CONTROLTYPE_MUTE,
            kOnOff = MIXERCONTROL_CONTROLTYPE_ONOFF;

class MixerControlFake : public ::testing::Test {
protected:
    void SetUp() override {
        g_badCaps = -1;
        g_devices = {
            {"Speakers only", {{1, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Volume Control", {{kVol, 10, 100}}}}, {{}}},
            {"Sound Card",
             {{20, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Playback", {{kVol, 21, 1}, {kMute, 22, 0}}},
              {30, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "Recording", {{kVol, 31, 500}}}},
             {{{23, MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 24, 5}}}},
              {{32, MIXERLINE_COMPONENTTYPE_SRC_LINE, "Line In", {{kVol, 33, 700}, {kOnOff, 34, 0}}},
               {35, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "Microphone", {{kVol, 36, 900}, {kMute, 37, 1}}}}}},
        };
        SetMixerApi(&kFake);
    }
    void TearDown() override { SetMixerApi(nullptr); }
    DWORD ValueOf(DWORD id) { return ControlById(&g_devices[1], id)->value; }
};

}  // namespace

TEST_F(MixerControlFake, OpensTheSecondDeviceForItsRecordingDestination) {
    CMixerControl mixer;
    ASSERT_TRUE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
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
    EXPECT_EQ(111u, ValueOf(31));
    ASSERT_TRUE(mixer.SetVolume("RECORDING", 222));
    EXPECT_EQ(222u, ValueOf(31));
    ASSERT_TRUE(mixer.SetVolume("line in", 333));  // the recording destination's Line In, not the playback one
    EXPECT_EQ(333u, ValueOf(33));
    EXPECT_EQ(5u, ValueOf(24));
    DWORD value = 0;
    ASSERT_TRUE(mixer.GetVolume("Microphone", &value));
    EXPECT_EQ(900u, value);
    ASSERT_TRUE(mixer.SetControlValue(kOnOff, "Line In", 1));
    EXPECT_EQ(1u, ValueOf(34));
    ASSERT_TRUE(mixer.GetControlValue(kMute, "Microphone", &value));
    EXPECT_EQ(1u, value);
    value = 42;
    EXPECT_FALSE(mixer.GetVolume("CD Audio", &value));
    EXPECT_EQ(42u, value);
    EXPECT_FALSE(mixer.SetControlValue(kMute, "Line In", 1));  // no such control on that line
    DWORD id = 0;
    ASSERT_TRUE(mixer.FindSourceControl("MICROPHONE", kMute, &id));
    EXPECT_EQ(37u, id);
}

TEST_F(MixerControlFake, NoMixerDevices) {
    g_devices.clear();
    CMixerControl mixer;
    std::vector<std::string> names{"kept"};
    EXPECT_TRUE(mixer.GetDeviceNames(names));
    EXPECT_EQ(std::vector<std::string>{"kept"}, names);
    EXPECT_FALSE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
}

TEST_F(MixerControlFake, UnreadableCapabilitiesStopTheWalk) {
    g_badCaps = 1;
    CMixerControl mixer;
    std::vector<std::string> names;
    EXPECT_FALSE(mixer.GetDeviceNames(names));
    EXPECT_EQ(std::vector<std::string>{"Speakers only"}, names);
    EXPECT_FALSE(mixer.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
}
