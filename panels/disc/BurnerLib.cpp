/*
 * Drives the burner library through the base class's Send, one command per method, and checks for
 * a handle before each command. Create obtains the handle, after which a device is selected,
 * settings are applied, files are added and Write starts the burn. Commands answer 0 for success,
 * and the wrapper's own refusals use 1. BurnParams carries the settings with usable defaults.
 */
#include "BurnerLib.h"

#include <cstring>

#include "DiscFolders.h"
#include "contracts/DiscLibraryCalls.h"
#include "contracts/McBurner.h"

BurnParams::BurnParams() : nRecorder(1) {
    memset(&block, 0, sizeof(block));
    memset(szTexts, 0, sizeof(szTexts));
    // The CD 16x and 4x bits, the DVD 4x and 1x bits.
    block.dwSpeed[0] = 128;
    block.dwSpeed[1] = 0x800000;
    block.dwSpeed[2] = 4;
    block.dwSpeed[3] = 0x100000;
    for (int i = 0; i < 5; ++i) {
        // The first four texts get the default name; the fifth stays the empty string left by
        // memset, but its pointer is set as well.
        if (i < 4) lstrcpynA(szTexts[i], "Orvanta", sizeof(szTexts[i]));
        block.pszText[i] = szTexts[i];
    }
    block.nCopies = 1;
}

CBurnerLib::CBurnerLib(const char* pszLibrary) : CDiscLibrary(pszLibrary) {}

CBurnerLib::~CBurnerLib() {
    // Close and Destroy are sent only while a handle exists, in that order.
    if (HasHandle()) {
        Close();
        Destroy();
    }
}

// A second Create is refused so that the handle already held is not replaced.
int CBurnerLib::Create(PFN_DISC_RESOLVER pfnResolver) { return HasHandle() ? 1 : SendCreate(pfnResolver); }

int CBurnerLib::Prepare() { return HasHandle() ? Send(BURNER_PREPARE) : 1; }

int CBurnerLib::SetProgressCallback(PFN_BURN_PROGRESS pfnProgress) {
    return HasHandle() ? Send(BURNER_SET_PROGRESS_CALLBACK, 0, (INT_PTR)pfnProgress) : 1;
}

int CBurnerLib::Close() { return HasHandle() ? Send(BURNER_CLOSE) : 1; }

int CBurnerLib::Destroy() { return HasHandle() ? SendDestroy(BURNER_DESTROY) : 1; }

int CBurnerLib::GetDeviceCount() { return HasHandle() ? Send(BURNER_GET_DEVICE_COUNT) : 0; }

int CBurnerLib::GetDeviceInfo(BurnerDeviceInfo* pInfo, int nIndex) {
    if (!pInfo) return 1;
    // Cleared before the checks, so a caller that reads the record after a refusal finds zeros and
    // not old data. With two devices, indexes 0 and 1 pass.
    memset(pInfo, 0, sizeof(*pInfo));
    if (!HasHandle() || nIndex < 0 || nIndex >= GetDeviceCount()) return 1;
    return Send(BURNER_GET_DEVICE_INFO, (INT_PTR)pInfo, nIndex);
}

int CBurnerLib::GetCurrentDevice() { return HasHandle() ? Send(BURNER_GET_CURRENT_DEVICE) : -1; }

int CBurnerLib::SelectDevice(int nIndex) { return HasHandle() ? Send(BURNER_SELECT_DEVICE, nIndex) : 1; }

int CBurnerLib::SetParams(const BurnSettingsBlock* pBlock) {
    return HasHandle() ? Send(BURNER_SET_PARAMS, (INT_PTR)pBlock) : 1;
}

int CBurnerLib::ApplyParams(const BurnParams& params) {
    if (!HasHandle()) return 1;
    // The recorder is chosen before the settings block is handed over.
    SelectDevice(params.nRecorder);
    return SetParams(&params.block);
}

int CBurnerLib::GetMediaInfo(BurnerMediaInfo* pInfo) {
    return HasHandle() ? Send(BURNER_GET_MEDIA_INFO, (INT_PTR)pInfo) : 1;
}

int CBurnerLib::ResetImage() { return HasHandle() ? Send(BURNER_RESET_IMAGE) : 1; }

int CBurnerLib::AddFile(const char* pszSource, const char* pszName) {
    if (!HasHandle()) return 1;
    BurnerFileEntry entry = {pszSource, pszName, 0};
    return Send(BURNER_ADD_FILE, (INT_PTR)&entry);
}

int CBurnerLib::AddFolder(const char* pszWorkFolder, const char* pszFolderName) {
    if (!HasHandle()) return 0;
    // A NULL source makes this the entry for the folder itself; it is not part of the returned
    // count.
    AddFile(NULL, pszFolderName);
    CString strFolder = JoinPath(pszWorkFolder, pszFolderName);
    int nAccepted = 0;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(JoinPath(strFolder, "*.*"), &data);
    if (hFind == INVALID_HANDLE_VALUE) return 0;
    do {
        // This also drops "." and "..". In a do-while loop, continue goes to the condition, so the
        // search still advances.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Only files answered with 0 are counted, so a smaller number than the folder holds means
        // some were refused.
        if (AddFile(JoinPath(strFolder, data.cFileName), data.cFileName) == 0) ++nAccepted;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return nAccepted;
}

int CBurnerLib::Write(BOOL bDvd) {
    if (!HasHandle()) return 1;
    int nCurrent = GetCurrentDevice();
    // Rejects the -1 that stands for no device as well as an index beyond the present count.
    if (nCurrent < 0 || nCurrent >= GetDeviceCount()) return 1;
    return Send(BURNER_WRITE, bDvd ? 1 : 0);
}

int CBurnerLib::Eject() { return HasHandle() ? Send(BURNER_EJECT) : 1; }

int CBurnerLib::Erase(BOOL bDvd, int nMode) { return HasHandle() ? Send(BURNER_ERASE, bDvd ? 1 : 0, nMode) : 1; }
