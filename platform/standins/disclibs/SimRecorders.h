// The simulated recorders of the burner stand-in and the disc in each, read
// from HKCU\Software\KavStandins\Burner at every call so that a test can
// change them at any time (the burner writes a disc's state back after a
// write, an erase or an eject):
//   Burner: "DeviceCount" (default 3, at most 8), "DiscFolder" (default
//     "C:\KavDiscs"; device n writes into its sub-folder "Device<n>").
//   Burner\Device<n>: "Name", "Capability", "SpeedMask1", "SpeedMask2" and
//     the disc: "Present", "Blank", "Erasable", "Dvd", "MediaType",
//     "FreeSectors", "CapacitySectors".
// Device 0 is the image recorder: its disc is always there and blank, and
// each write replaces the image. By default device 1 is a DVD writer with a
// blank DVD+RW and device 2 a CD writer with a blank CD-R; after an eject the
// simulated user puts the same kind of disc in, new and blank (unless the
// burner's "NewDiscOnEject" is 0: the tray then stays empty).
#pragma once

#include <windows.h>

#include <string>

#include "StandinSettings.h"

// Media types of the simulated discs (below 5 CD, 5..15 DVD).
enum SimMediaType {
    SIM_MEDIA_CD_ROM = 0,
    SIM_MEDIA_CD_R = 1,
    SIM_MEDIA_CD_RW = 2,
    SIM_MEDIA_DVD_ROM = 5,
    SIM_MEDIA_DVD_R = 6,
    SIM_MEDIA_DVD_RW = 7,
    SIM_MEDIA_DVD_PLUS_RW = 8,
    SIM_MEDIA_DVD_PLUS_R = 9
};

const DWORD SIM_DVD_SECTORS = 2295104;  // 4.7 GB
const DWORD SIM_CD_SECTORS = 359849;    // 80 minutes

struct SimRecorder {
    int nIndex;
    std::string strName;
    DWORD dwCapability, dwSpeedMask1, dwSpeedMask2;
    BOOL bPresent, bBlank, bErasable, bDvd;
    DWORD dwMediaType, dwFreeSectors, dwCapacitySectors;

    BOOL IsImageRecorder() const { return nIndex == 0; }
    // The folder that holds what is written on the disc.
    std::string DiscFolder() const;
    // Writes the disc's state back.
    void StoreDisc() const;
    // A new blank disc of the recorder's own kind in the tray, stored.
    void PutInNewDisc();
};

int SimRecorderCount();
BOOL ReadSimRecorder(int nIndex, SimRecorder* pRecorder);
