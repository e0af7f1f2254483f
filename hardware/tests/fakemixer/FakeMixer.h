// A scripted set of mixer devices put behind CMixerControl for as long as a
// CFakeMixer lives: devices with destination lines, their source lines and
// the lines' controls, all by name. Every control value written is logged
// as "<line> <volume|mute|onoff|0x<type>> <value>", and failures can be
// scripted per device (capabilities unreadable, device refusing to open).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

namespace kavtest {

struct FakeMixerControl {
    DWORD dwType;  // MIXERCONTROL_CONTROLTYPE_*
    DWORD dwValue;
};

struct FakeMixerLine {
    DWORD dwComponentType;  // MIXERLINE_COMPONENTTYPE_*
    std::string name;
    std::vector<FakeMixerControl> controls;
    std::vector<FakeMixerLine> sources;  // destinations only
};

struct FakeMixerDevice {
    std::string name;
    std::vector<FakeMixerLine> destinations;
    bool bCapsFail = false;  // its identity and capabilities cannot be read
    bool bOpenFails = false;
};

const DWORD c_dwFakeVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
const DWORD c_dwFakeMute = MIXERCONTROL_CONTROLTYPE_MUTE;
const DWORD c_dwFakeOnOff = MIXERCONTROL_CONTROLTYPE_ONOFF;

class CFakeMixer {
public:
    // Installs the devices behind the wrapper; the destructor puts winmm back.
    explicit CFakeMixer(std::vector<FakeMixerDevice> devices);
    ~CFakeMixer();

    // A line by device name, destination name and source name (empty: the
    // destination itself); null when there is none.
    FakeMixerLine* Line(const std::string& device, const std::string& destination, const std::string& source = "");
    // The value of the line's control of that type; -1 when there is none.
    long Value(const std::string& device, const std::string& destination, const std::string& source, DWORD dwType);

    std::vector<FakeMixerDevice> m_devices;  // may be changed between calls
    std::vector<std::string> m_writes;       // control values written, in order

    CFakeMixer(const CFakeMixer&) = delete;
    CFakeMixer& operator=(const CFakeMixer&) = delete;
};

// A sound card as a user's machine has it: "Sound Card" with a speakers
// destination "Volume" (its sources "Line In", "CD Audio", "Wave") and a
// recording destination "Recording" (its sources "Microphone", "Line In",
// "CD Audio"); each line has a volume, the speakers lines a mute switch.
FakeMixerDevice SoundCardWithLineIn(const std::string& name = "Sound Card", const std::string& lineIn = "Line In");

}  // namespace kavtest
