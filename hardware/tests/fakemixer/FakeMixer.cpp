/*
 * Answers the mixer calls made through the MixerApi table from device data held in memory.
 * Constructing a CFakeMixer points g_pMixer at it and installs c_fakeApi; the free functions then
 * turn handles and ids back into entries of m_devices, read or change them there, and append
 * control writes to m_writes. Nothing is cached between calls, so the next call sees an edit of
 * m_devices. The global pointer holds one mixer, so only one CFakeMixer should live at a time.
 */
#include "FakeMixer.h"

#include <utility>

#include "MixerControl.h"

namespace kavtest {

namespace {

CFakeMixer* g_pMixer = nullptr;

// Handles are 0x100 + the device's index. Line ids: (destination + 1) << 8
// plus source + 1 (0 for the destination itself); control ids: line id << 4
// plus the control's index.
FakeMixerDevice* DeviceOf(HMIXEROBJ h) {
    // A handle below 0x100 wraps to a huge unsigned index, so the bounds check rejects it as well;
    // 0x101 gives index 1.
    UINT_PTR i = (UINT_PTR)h - 0x100;
    return g_pMixer && i < g_pMixer->m_devices.size() ? &g_pMixer->m_devices[i] : nullptr;
}

// Source -1 means the destination itself and leaves the low byte 0: (0, -1) gives 0x100, (1, 2)
// gives 0x203.
DWORD LineId(DWORD dest, int source) { return ((dest + 1) << 8) | DWORD(source + 1); }

FakeMixerLine* LineById(FakeMixerDevice* d, DWORD id) {
    DWORD dest = (id >> 8) - 1, source = id & 0xFF;
    // An id without a destination part would wrap dest to 0xFFFFFFFF. Null devices are accepted
    // here so that callers can pass the result of DeviceOf unchecked.
    if (!d || (id >> 8) == 0 || dest >= d->destinations.size()) return nullptr;
    FakeMixerLine& line = d->destinations[dest];
    if (source == 0) return &line;
    return source - 1 < line.sources.size() ? &line.sources[source - 1] : nullptr;
}

FakeMixerControl* ControlById(FakeMixerDevice* d, DWORD id, FakeMixerLine** ppLine) {
    FakeMixerLine* line = LineById(d, id >> 4);
    if (!line || (id & 0xF) >= line->controls.size()) return nullptr;
    *ppLine = line;
    return &line->controls[id & 0xF];
}

// Takes dest and source by value because callers pass them out of the same structure that is
// overwritten here. Names too long for their field are cut and still terminated.
void Fill(const FakeMixerLine& f, DWORD dest, int source, LPMIXERLINEA l) {
    l->dwLineID = LineId(dest, source);
    l->dwComponentType = f.dwComponentType;
    l->dwDestination = dest;
    l->dwSource = source < 0 ? 0 : DWORD(source);
    l->cConnections = source < 0 ? DWORD(f.sources.size()) : 0;
    l->cControls = DWORD(f.controls.size());
    lstrcpynA(l->szName, f.name.c_str(), MIXER_LONG_NAME_CHARS);
    lstrcpynA(l->szShortName, f.name.c_str(), MIXER_SHORT_NAME_CHARS);
}

// Null for other types makes SetDetails log the type as a hexadecimal number.
const char* KindOf(DWORD dwType) {
    switch (dwType) {
    case MIXERCONTROL_CONTROLTYPE_VOLUME: return "volume";
    case MIXERCONTROL_CONTROLTYPE_MUTE: return "mute";
    case MIXERCONTROL_CONTROLTYPE_ONOFF: return "onoff";
    }
    return nullptr;
}

UINT WINAPI NumDevs() { return g_pMixer ? UINT(g_pMixer->m_devices.size()) : 0; }

MMRESULT WINAPI GetID(HMIXEROBJ h, UINT* pId, DWORD) {
    // The argument is read as a plain device index, not as a handle from Open, which starts at
    // 0x100.
    UINT i = UINT((UINT_PTR)h);
    if (!g_pMixer || i >= g_pMixer->m_devices.size() || g_pMixer->m_devices[i].bCapsFail) return MMSYSERR_BADDEVICEID;
    *pId = i;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI DevCaps(UINT_PTR id, LPMIXERCAPSA caps, UINT) {
    if (!g_pMixer || id >= g_pMixer->m_devices.size() || g_pMixer->m_devices[id].bCapsFail) return MMSYSERR_BADDEVICEID;
    ZeroMemory(caps, sizeof(*caps));
    lstrcpynA(caps->szPname, g_pMixer->m_devices[id].name.c_str(), MAXPNAMELEN);
    caps->cDestinations = DWORD(g_pMixer->m_devices[id].destinations.size());
    return MMSYSERR_NOERROR;
}

// Keeps no record of what is open: the handle is computed from the index, and Close only checks
// that it maps to a device.
MMRESULT WINAPI Open(LPHMIXER ph, UINT id, DWORD_PTR, DWORD_PTR, DWORD) {
    if (!g_pMixer || id >= g_pMixer->m_devices.size()) return MMSYSERR_BADDEVICEID;
    if (g_pMixer->m_devices[id].bOpenFails) return MMSYSERR_ALLOCATED;
    *ph = (HMIXER)(UINT_PTR)(0x100 + id);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI Close(HMIXER h) { return DeviceOf((HMIXEROBJ)h) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE; }

MMRESULT WINAPI LineInfo(HMIXEROBJ h, LPMIXERLINEA l, DWORD flags) {
    FakeMixerDevice* d = DeviceOf(h);
    if (!d) return MMSYSERR_INVALHANDLE;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (l->dwDestination >= d->destinations.size()) return MIXERR_INVALLINE;
        Fill(d->destinations[l->dwDestination], l->dwDestination, -1, l);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE: {
        if (l->dwDestination >= d->destinations.size()) return MIXERR_INVALLINE;
        const FakeMixerLine& dest = d->destinations[l->dwDestination];
        if (l->dwSource >= dest.sources.size()) return MIXERR_INVALLINE;
        Fill(dest.sources[l->dwSource], l->dwDestination, int(l->dwSource), l);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        // Searches destinations only, and the first one with the type wins; source lines are
        // reached by index.
        for (DWORD i = 0; i < d->destinations.size(); ++i)
            if (d->destinations[i].dwComponentType == l->dwComponentType) {
                Fill(d->destinations[i], i, -1, l);
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALLINE;
    }
    return MMSYSERR_INVALFLAG;
}

MMRESULT WINAPI LineControls(HMIXEROBJ h, LPMIXERLINECONTROLSA lc, DWORD) {
    FakeMixerLine* line = LineById(DeviceOf(h), lc->dwLineID);
    if (!line) return MIXERR_INVALLINE;
    for (size_t k = 0; k < line->controls.size(); ++k)
        if (line->controls[k].dwType == lc->dwControlType) {
            lc->pamxctrl->dwControlID = (lc->dwLineID << 4) | DWORD(k);
            lc->pamxctrl->dwControlType = line->controls[k].dwType;
            return MMSYSERR_NOERROR;
        }
    return MIXERR_INVALCONTROL;
}

MMRESULT WINAPI GetDetails(HMIXEROBJ h, LPMIXERCONTROLDETAILS det, DWORD) {
    FakeMixerLine* line = nullptr;
    FakeMixerControl* c = ControlById(DeviceOf(h), det->dwControlID, &line);
    if (!c) return MIXERR_INVALCONTROL;
    // Mute and on/off values go through the same unsigned field, since the boolean details
    // structure is also a single 32-bit value.
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(det->paDetails)->dwValue = c->dwValue;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI SetDetails(HMIXEROBJ h, LPMIXERCONTROLDETAILS det, DWORD) {
    FakeMixerLine* line = nullptr;
    FakeMixerControl* c = ControlById(DeviceOf(h), det->dwControlID, &line);
    // Only a single value for one channel is accepted; a refused write changes no control and adds
    // nothing to the log.
    if (!c || det->cChannels != 1 || det->cbDetails != sizeof(MIXERCONTROLDETAILS_UNSIGNED)) return MIXERR_INVALCONTROL;
    c->dwValue = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(det->paDetails)->dwValue;
    char szKind[16];
    const char* pszKind = KindOf(c->dwType);
    if (!pszKind) {
        wsprintfA(szKind, "0x%08lx", c->dwType);
        pszKind = szKind;
    }
    // The entry names the line but neither device nor destination, for example "Wave volume
    // 50000", so lines of equal name log alike.
    g_pMixer->m_writes.push_back(line->name + " " + pszKind + " " + std::to_string(c->dwValue));
    return MMSYSERR_NOERROR;
}

// The initializers are positional and must keep the member order of MixerApi.
const MixerApi c_fakeApi = {&NumDevs,  &GetID,        &DevCaps,    &Open,      &Close,
                            &LineInfo, &LineControls, &GetDetails, &SetDetails};

}  // namespace

CFakeMixer::CFakeMixer(std::vector<FakeMixerDevice> devices) : m_devices(std::move(devices)) {
    // Set before the table is installed, so that the first call through it already finds the
    // devices. The destructor undoes the two steps in reverse.
    g_pMixer = this;
    SetMixerApi(&c_fakeApi);
}

CFakeMixer::~CFakeMixer() {
    SetMixerApi(nullptr);
    g_pMixer = nullptr;
}

// The result points into the vectors of m_devices, so adding or removing entries there can leave
// it dangling. When names repeat, the first match is returned.
FakeMixerLine* CFakeMixer::Line(const std::string& device, const std::string& destination, const std::string& source) {
    for (FakeMixerDevice& d : m_devices) {
        if (d.name != device) continue;
        for (FakeMixerLine& dest : d.destinations) {
            if (dest.name != destination) continue;
            if (source.empty()) return &dest;
            for (FakeMixerLine& s : dest.sources)
                if (s.name == source) return &s;
        }
    }
    return nullptr;
}

long CFakeMixer::Value(const std::string& device, const std::string& destination, const std::string& source,
                       DWORD dwType) {
    FakeMixerLine* line = Line(device, destination, source);
    if (line)
        for (const FakeMixerControl& c : line->controls)
            if (c.dwType == dwType) return long(c.dwValue);
    // A stored value of 0xFFFFFFFF would also read as -1, because long has 32 bits on Windows.
    return -1;
}

// The lineIn name is used under both destinations with different volumes, 40000 for playback and
// 30000 for recording, so a test can tell which of the two was touched.
FakeMixerDevice SoundCardWithLineIn(const std::string& name, const std::string& lineIn) {
    const DWORD v = c_dwFakeVolume, m = c_dwFakeMute;
    FakeMixerDevice d;
    d.name = name;
    d.destinations = {
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
         "Volume",
         {{v, 32768}, {m, 0}},
         {{MIXERLINE_COMPONENTTYPE_SRC_LINE, lineIn, {{v, 40000}, {m, 0}}, {}},
          {MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, "CD Audio", {{v, 30000}, {m, 0}}, {}},
          {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, "Wave", {{v, 50000}, {m, 0}}, {}}}},
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
         "Recording",
         {{v, 45000}},
         {{MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "Microphone", {{v, 20000}}, {}},
          {MIXERLINE_COMPONENTTYPE_SRC_LINE, lineIn, {{v, 30000}}, {}},
          {MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, "CD Audio", {{v, 10000}}, {}}}},
    };
    return d;
}

}  // namespace kavtest
