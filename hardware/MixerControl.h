// CMixerControl: one destination line of a winmm mixer device (the recording
// destination of a sound card, for example) with its source lines. Lines are
// addressed by the names the mixer reports, controls by their winmm types.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

// The winmm mixer functions the wrapper calls. Tests that need lines no
// installed mixer has (a "Line In" source, a machine without mixers) put a
// table of their own in with SetMixerApi; null restores winmm.
struct MixerApi {
    UINT(WINAPI* GetNumDevs)();
    MMRESULT(WINAPI* GetID)(HMIXEROBJ, UINT*, DWORD);
    MMRESULT(WINAPI* GetDevCaps)(UINT_PTR, LPMIXERCAPSA, UINT);
    MMRESULT(WINAPI* Open)(LPHMIXER, UINT, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI* Close)(HMIXER);
    MMRESULT(WINAPI* GetLineInfo)(HMIXEROBJ, LPMIXERLINEA, DWORD);
    MMRESULT(WINAPI* GetLineControls)(HMIXEROBJ, LPMIXERLINECONTROLSA, DWORD);
    MMRESULT(WINAPI* GetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
    MMRESULT(WINAPI* SetControlDetails)(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD);
};
void SetMixerApi(const MixerApi* pApi);

class CMixerControl {
public:
    CMixerControl();
    virtual ~CMixerControl();

    // Opens the first device (of that product name, when given) with a
    // destination of the component type; with a window, the window receives
    // the mixer's line and control change messages.
    BOOL Open(LPCSTR pszDevice, DWORD dwComponentType, HWND hCallback);
    MMRESULT Close();

    BOOL GetDeviceNames(std::vector<std::string>& names);
    BOOL GetSourceLineNames(std::vector<std::string>& names);
    // Name of the device's line of that component type; pszName holds at
    // least MIXER_LONG_NAME_CHARS characters.
    BOOL GetLineName(DWORD dwComponentType, LPSTR pszName);
    BOOL GetControlIdByType(DWORD dwComponentType, DWORD dwControlType, DWORD* pdwControlId);
    BOOL FindSourceControl(LPCSTR pszSource, DWORD dwControlType, DWORD* pdwControlId);
    BOOL GetSourceControlId(DWORD dwSource, DWORD dwControlType, DWORD* pdwControlId);

    // Null or the destination's own name: the destination line; any other
    // name: the source line of that name.
    BOOL GetVolume(LPCSTR pszLine, DWORD* pdwValue);
    BOOL SetVolume(LPCSTR pszLine, DWORD dwValue);
    BOOL GetControlValue(DWORD dwControlType, LPCSTR pszLine, DWORD* pdwValue);
    BOOL SetControlValue(DWORD dwControlType, LPCSTR pszLine, DWORD dwValue);

    HMIXER m_hMixer;
    DWORD m_dwDestination;
    DWORD m_dwComponentType;
    DWORD m_dwSourceCount;
    char m_szName[MIXER_LONG_NAME_CHARS];

private:
    BOOL ControlOfLine(const MIXERLINEA& line, DWORD dwControlType, DWORD* pdwControlId);
    BOOL FindLineControl(DWORD dwControlType, LPCSTR pszLine, DWORD* pdwControlId);

    CMixerControl(const CMixerControl&) = delete;
    CMixerControl& operator=(const CMixerControl&) = delete;
};
