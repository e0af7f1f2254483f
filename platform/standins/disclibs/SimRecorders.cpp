/*
 * Describes each simulated recorder in two layers: defaults fixed in code by the device index,
 * then whatever the device's own settings key holds on top. Nothing is cached here, so a
 * SimRecorder is a snapshot, and changes made to it reach later readers only through StoreDisc or
 * PutInNewDisc. The image recorder, index 0, takes no disc fields from the settings, and neither
 * method does anything for it.
 */
#include "SimRecorders.h"

#include <algorithm>
#include <stdio.h>

namespace {

const int c_nMaxDevices = 8;

CStandinSettings DeviceSettings(int nIndex) {
    char szKey[32];
    snprintf(szKey, sizeof(szKey), "Burner\\Device%d", nIndex);
    return CStandinSettings(szKey);
}

// CD speed bits 48x, 40x, 32x, 24x, 16x, 8x, 4x; rewrite 24x, 16x, 10x, 4x.
const DWORD c_dwCdWrite = 0x2E94, c_dwCdRewrite = 0x02A4;
// DVD speed bits 4x, 2.4x, 2x, 1x; rewrite 2x, 1x.
const DWORD c_dwDvdWrite = 0xF00000, c_dwDvdRewrite = 0x300000;

SimRecorder Default(int nIndex) {
    SimRecorder r;
    r.nIndex = nIndex;
    if (nIndex == 0) {
        r.strName = "Orvanta Image Recorder";
        r.dwCapability = 1 | 4;
        r.dwSpeedMask1 = 0x3FFF | c_dwDvdWrite;
        r.dwSpeedMask2 = 0;
        r.bPresent = r.bBlank = r.bDvd = TRUE;
        r.bErasable = FALSE;
        r.dwMediaType = SIM_MEDIA_DVD_PLUS_R;
        r.dwFreeSectors = r.dwCapacitySectors = SIM_DVD_SECTORS;
    } else if (nIndex == 2) {
        r.strName = "KAVSIM CD-RW CRW-5232";
        r.dwCapability = 1 | 2;
        r.dwSpeedMask1 = c_dwCdWrite;
        r.dwSpeedMask2 = 0xA4;
        r.bPresent = r.bBlank = TRUE;
        r.bErasable = r.bDvd = FALSE;
        r.dwMediaType = SIM_MEDIA_CD_R;
        r.dwFreeSectors = r.dwCapacitySectors = SIM_CD_SECTORS;
    } else {
        char szName[64];
        // For index 1 the format has no conversion, so the extra argument is ignored; index 3
        // gives "KAVSIM DVD-RW DRW-1814 #3".
        snprintf(szName, sizeof(szName), nIndex == 1 ? "KAVSIM DVD-RW DRW-1814" : "KAVSIM DVD-RW DRW-1814 #%d", nIndex);
        r.strName = szName;
        r.dwCapability = 1 | 2 | 4 | 8;
        r.dwSpeedMask1 = c_dwCdWrite | c_dwDvdWrite;
        r.dwSpeedMask2 = c_dwCdRewrite | c_dwDvdRewrite;
        r.bPresent = r.bBlank = r.bErasable = r.bDvd = TRUE;
        r.dwMediaType = SIM_MEDIA_DVD_PLUS_RW;
        r.dwFreeSectors = r.dwCapacitySectors = SIM_DVD_SECTORS;
    }
    return r;
}

}  // namespace

int SimRecorderCount() {
    // The minimum is taken on unsigned values before the cast, so a stored 0xFFFFFFFF gives 8 and
    // not a negative count.
    return (int)std::min<DWORD>(CStandinSettings("Burner").GetDword("DeviceCount", 3), c_nMaxDevices);
}

// On FALSE *pRecorder is left untouched; on TRUE every field of it has been replaced.
BOOL ReadSimRecorder(int nIndex, SimRecorder* pRecorder) {
    if (nIndex < 0 || nIndex >= SimRecorderCount()) return FALSE;
    SimRecorder r = Default(nIndex);
    CStandinSettings s = DeviceSettings(nIndex);
    r.strName = s.GetString("Name", r.strName);
    r.dwCapability = s.GetDword("Capability", r.dwCapability);
    r.dwSpeedMask1 = s.GetDword("SpeedMask1", r.dwSpeedMask1);
    r.dwSpeedMask2 = s.GetDword("SpeedMask2", r.dwSpeedMask2);
    if (!r.IsImageRecorder()) {
        r.bPresent = s.GetDword("Present", r.bPresent);
        r.bBlank = s.GetDword("Blank", r.bBlank);
        r.bErasable = s.GetDword("Erasable", r.bErasable);
        r.bDvd = s.GetDword("Dvd", r.bDvd);
        r.dwMediaType = s.GetDword("MediaType", r.dwMediaType);
        r.dwCapacitySectors = s.GetDword("CapacitySectors", r.dwCapacitySectors);
        r.dwFreeSectors = s.GetDword("FreeSectors", r.dwFreeSectors);
    }
    *pRecorder = r;
    return TRUE;
}

std::string SimRecorder::DiscFolder() const {
    char szName[32];
    snprintf(szName, sizeof(szName), "\\Device%d", nIndex);
    // With nothing configured, device 1 gets "C:\KavDiscs\Device1". The path is only composed
    // here; no folder is created.
    return CStandinSettings("Burner").GetString("DiscFolder", "C:\\KavDiscs") + szName;
}

// Writes just the values that use of a disc changes; its kind and capacity are stored by
// PutInNewDisc.
void SimRecorder::StoreDisc() const {
    if (IsImageRecorder()) return;
    CStandinSettings s = DeviceSettings(nIndex);
    s.SetDword("Present", bPresent);
    s.SetDword("Blank", bBlank);
    s.SetDword("FreeSectors", dwFreeSectors);
}

void SimRecorder::PutInNewDisc() {
    if (IsImageRecorder()) return;
    // The new disc comes from the defaults in code, not from the settings: if a test had made
    // device 1 hold a CD-R, it holds a DVD+RW afterwards.
    const SimRecorder d = Default(nIndex);
    bPresent = bBlank = TRUE;
    bErasable = d.bErasable;
    bDvd = d.bDvd;
    dwMediaType = d.dwMediaType;
    dwFreeSectors = dwCapacitySectors = d.dwCapacitySectors;
    CStandinSettings s = DeviceSettings(nIndex);
    s.SetDword("Erasable", bErasable);
    s.SetDword("Dvd", bDvd);
    s.SetDword("MediaType", dwMediaType);
    s.SetDword("CapacitySectors", dwCapacitySectors);
    StoreDisc();
}
