// CBurnerLib: the burner library MCBURNER.dll, one method per command. A
// burner without a handle answers every command with 1 (GetDeviceCount 0,
// GetCurrentDevice -1) without calling the library.
#pragma once

#include "DiscLibrary.h"
#include "contracts/DiscLibraryCalls.h"
#include "contracts/McBurner.h"

// The burn settings: the recorder and the block SetParams hands over, with
// the five texts its pointers name (kept here, so the object is not copied).
struct BurnParams {
    BurnParams();

    int nRecorder;
    BurnSettingsBlock block;
    char szTexts[5][128];

private:
    BurnParams(const BurnParams&) = delete;
    BurnParams& operator=(const BurnParams&) = delete;
};

class CBurnerLib : public CDiscLibrary {
public:
    explicit CBurnerLib(const char* pszLibrary = DISC_BURNER_LIBRARY);
    ~CBurnerLib() override;

    // 1 when a handle exists already.
    int Create(PFN_DISC_RESOLVER pfnResolver);
    int Prepare();
    int SetProgressCallback(PFN_BURN_PROGRESS pfnProgress);
    int Close();
    int Destroy();

    int GetDeviceCount();
    // The record is zeroed first; an index outside 0..count-1 gives 1.
    int GetDeviceInfo(BurnerDeviceInfo* pInfo, int nIndex);
    int GetCurrentDevice();
    int SelectDevice(int nIndex);
    int SetParams(const BurnSettingsBlock* pBlock);
    // SelectDevice with the recorder, then SetParams with the block.
    int ApplyParams(const BurnParams& params);
    int GetMediaInfo(BurnerMediaInfo* pInfo);
    int ResetImage();
    int AddFile(const char* pszSource, const char* pszName);
    // The folder entry, then every file (not subfolder) of the work folder's
    // subfolder of that name; the number of files the burner accepted.
    int AddFolder(const char* pszWorkFolder, const char* pszFolderName);
    // Only when a recorder from 0 to count-1 is selected, else 1.
    int Write(BOOL bDvd);
    int Eject();
    int Erase(BOOL bDvd, int nMode);
};
