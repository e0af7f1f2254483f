// MCBURNER.dll stand-in: the burner library at ordinal 1 over the simulated
// recorders of SimRecorders.h. Write copies the image (the folder and file
// entries added since ResetImage) into the disc's folder and clears its
// blank flag, at the speed of the disc: the write speed set (the burn
// settings' speed words) after a lead-in, with a lead-out after it, as a
// recorder takes them; then it tells the user on the terminal (standard
// error) and in its log where the disc's folder is. Erase empties it; Eject
// takes the disc out (a test puts the next one in). Progress goes to the
// callback of command 5 on the caller's thread.
// HKCU\Software\KavStandins\Burner: "Fail" (command names, comma
// separated: the command fails; Write after half its progress), "StepMs"
// (pause per percent of an erase, and of a write besides its speed,
// default 2), "LeadMs" (lead-in and lead-out of a write, each; default
// 2000), "KBps" (write speed in kB/s instead of the speed set), "HoldAt"
// and "HoldEvent" (a write holds at that percent until the named event is
// signalled, a minute at most), "LogFile".
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "contracts/DiscLibraryCalls.h"
#include "contracts/McBurner.h"
#include "LibrarySession.h"
#include "SimRecorders.h"
#include "StandinFiles.h"
#include "StandinSettings.h"

namespace {

struct ImageEntry {
    std::string strSource;  // empty for a folder
    std::string strPath;    // path on the disc: "VIDEO_TS" or "VIDEO_TS\VTS_01_1.VOB"
};

struct BurnerSession : CLibrarySession {
    PFN_BURN_PRG_PRINTF pfnProgressText = NULL;
    PFN_BURN_PROGRESS pfnProgress = NULL;
    int nCurrent = -1;
    std::vector<ImageEntry> image;
    std::string strFolder;  // of the file entries that follow
    std::string strLabel;
    SHORT nCopies = 0;
    DWORD adwSpeed[4] = {0, 0, 0, 0};  // the speed bits set
};

CLiveSessions g_sessions;

CStandinSettings& Settings() {
    static CStandinSettings s_settings("Burner");
    return s_settings;
}

BOOL Fails(const char* pszCommand) { return FailsAsTold(Settings(), pszCommand); }

int Refuse(const BurnerSession* p, int nResult, const char* pszWhy) { return ::Refuse(Settings(), p, nResult, pszWhy); }

// Reports a percent to the progress callback, pausing as told; false when
// the caller's yield asks to stop.
bool Progress(BurnerSession* p, int nPercent) {
    if (p->pfnProgress) p->pfnProgress(1, nPercent);
    DWORD dwStep = Settings().GetDword("StepMs", 2);
    if (dwStep) Sleep(dwStep);
    return !p->Stopped();
}

// Bytes a second a write of the disc kind takes at the speed set: the first
// speed word with a speed bit of that kind (CD: bits 0-13, 1x, 2x, 4x, 6x,
// 8x, 10x, 12x, 16x, 20x, 24x, 32x, 40x, 44x, 48x; DVD: bits 20-23, 1x, 2x,
// 2.4x, 4x), else 16x CD or 4x DVD. CD 1x is 153,600 B/s, DVD 1x
// 1,385,000 B/s; "KBps" sets another rate.
double WriteRate(const BurnerSession* p, BOOL bDvd) {
    const DWORD dwKBps = Settings().GetDword("KBps", 0);
    if (dwKBps) return 1000.0 * dwKBps;
    static const double c_adCd[14] = {1, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 44, 48};
    static const double c_adDvd[4] = {1, 2, 2.4, 4};
    for (DWORD dwSpeed : p->adwSpeed) {
        for (int bit = bDvd ? 23 : 13; bit >= (bDvd ? 20 : 0); --bit)
            if (dwSpeed & (1u << bit)) return bDvd ? c_adDvd[bit - 20] * 1385000.0 : c_adCd[bit] * 153600.0;
    }
    return bDvd ? 4 * 1385000.0 : 16 * 153600.0;
}

// Waits as the recorder does, a time at a time so that a stop is seen.
bool Pause(BurnerSession* p, DWORD dwMs) {
    for (DWORD dwDone = 0; dwDone < dwMs; dwDone += 50) {
        Sleep(dwMs - dwDone < 50 ? dwMs - dwDone : 50);
        if (p->Stopped()) return false;
    }
    return true;
}

// Holds a write at a percent until the event "HoldEvent" names is signalled
// (a minute at most), so that a test can look at the progress the burn
// shows; the time held is returned in pdwHeldMs. False when the caller's
// yield asks to stop.
bool Hold(BurnerSession* p, int nPercent, DWORD* pdwHeldMs) {
    *pdwHeldMs = 0;
    const std::string strEvent = Settings().GetString("HoldEvent", "");
    HANDLE hEvent = strEvent.empty() ? NULL : OpenEventA(SYNCHRONIZE, FALSE, strEvent.c_str());
    if (!hEvent) return true;
    Settings().AppendLog("Write held at %d%%", nPercent);
    bool bGoOn = true;
    while (*pdwHeldMs < 60000 && WaitForSingleObject(hEvent, 50) == WAIT_TIMEOUT) {
        *pdwHeldMs += 50;
        if (p->Stopped()) {
            bGoOn = false;
            break;
        }
    }
    CloseHandle(hEvent);
    Settings().AppendLog("Write goes on");
    return bGoOn;
}

// Tells the user where a written disc is: on the terminal the program was
// started from (its standard error) and in the log. The folder's Unix path
// comes from Wine when the program runs there.
void TellWhereTheDiscIs(const SimRecorder& r, double dSeconds, LONGLONG llBytes) {
    std::string strFolder = r.DiscFolder();
    std::string strUnix;
    typedef char*(CDECL * PFN_UNIX_NAME)(LPCWSTR);
    PFN_UNIX_NAME pfnUnix = (PFN_UNIX_NAME)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR szWide[MAX_PATH] = L"";
    char szUtf8[MAX_PATH * 3] = "";
    if (MultiByteToWideChar(CP_ACP, 0, strFolder.c_str(), -1, szWide, MAX_PATH) > 0) {
        WideCharToMultiByte(CP_UTF8, 0, szWide, -1, szUtf8, sizeof(szUtf8), NULL, NULL);
        if (pfnUnix) {
            if (char* pszUnix = pfnUnix(szWide)) {
                strUnix = pszUnix;
                HeapFree(GetProcessHeap(), 0, pszUnix);
            }
        }
    }
    char szLine[2048];
    snprintf(szLine, sizeof(szLine), "Simulated recorder %d \"%s\": disc written (%lld bytes in %.1f s); it is the folder %s%s%s%s\n",
             r.nIndex, r.strName.c_str(), llBytes, dSeconds, szUtf8, strUnix.empty() ? "" : " (", strUnix.c_str(),
             strUnix.empty() ? "" : ")");
    DWORD dwWritten = 0;
    HANDLE hErr = GetStdHandle(STD_ERROR_HANDLE);
    if (hErr != NULL && hErr != INVALID_HANDLE_VALUE) WriteFile(hErr, szLine, (DWORD)strlen(szLine), &dwWritten, NULL);
    Settings().AppendLog("Disc written: %s", strFolder.c_str());
}

BOOL CurrentRecorder(BurnerSession* p, SimRecorder* pRecorder) { return ReadSimRecorder(p->nCurrent, pRecorder); }

int Create(void** ppHandle, PFN_DISC_RESOLVER pfnResolve) {
    if (!ppHandle || !pfnResolve || Fails("Create")) return 1;
    BurnerSession* p = new BurnerSession();
    p->Resolve(pfnResolve);
    p->pfnProgressText = (PFN_BURN_PRG_PRINTF)pfnResolve("prg_printf");
    // The first real recorder is selected until the program chooses.
    p->nCurrent = SimRecorderCount() > 1 ? 1 : SimRecorderCount() - 1;
    g_sessions.Add(p);
    *ppHandle = p;
    Settings().AppendLog("Create");
    return 0;
}

int Destroy(BurnerSession* p) {
    g_sessions.Remove(p);
    p->Release();
    delete p;
    Settings().AppendLog("Destroy");
    return 0;
}

int GetDeviceInfo(BurnerDeviceInfo* pInfo, int nIndex) {
    SimRecorder r;
    if (!pInfo || Fails("GetDeviceInfo") || !ReadSimRecorder(nIndex, &r)) return 1;
    memset(pInfo, 0, sizeof(*pInfo));
    lstrcpynA(pInfo->szName, r.strName.c_str(), sizeof(pInfo->szName));
    pInfo->dwCapability = r.dwCapability;
    pInfo->dwSpeedMask1 = r.dwSpeedMask1;
    pInfo->dwSpeedMask2 = r.dwSpeedMask2;
    Settings().AppendLog("GetDeviceInfo %d", nIndex);
    return 0;
}

int SetParams(BurnerSession* p, const BurnSettingsBlock* pBlock) {
    if (!pBlock || Fails("SetParams")) return 1;
    p->strLabel = pBlock->pszText[0] ? std::string(pBlock->pszText[0], strnlen(pBlock->pszText[0], 128)) : "";
    p->nCopies = pBlock->nCopies;
    for (int i = 0; i < 4; ++i) p->adwSpeed[i] = pBlock->dwSpeed[i];
    Settings().AppendLog("SetParams speeds=%lu,%lu,%lu,%lu label=%s copies=%d", pBlock->dwSpeed[0], pBlock->dwSpeed[1],
                         pBlock->dwSpeed[2], pBlock->dwSpeed[3], p->strLabel.c_str(), pBlock->nCopies);
    return 0;
}

int GetMediaInfo(BurnerSession* p, BurnerMediaInfo* pInfo) {
    SimRecorder r;
    if (!pInfo || Fails("GetMediaInfo") || !CurrentRecorder(p, &r)) return 1;
    memset(pInfo, 0, sizeof(*pInfo));
    pInfo->bPresent = r.bPresent ? 1 : 0;
    if (r.bPresent) {
        pInfo->bBlank = r.bBlank ? 1 : 0;
        pInfo->bErasable = r.bErasable ? 1 : 0;
        pInfo->bDvd = r.bDvd ? 1 : 0;
        pInfo->bMediaType = BYTE(r.dwMediaType);
        pInfo->dwFreeSectors = r.dwFreeSectors;
    }
    Settings().AppendLog("GetMediaInfo device=%d present=%d blank=%d", r.nIndex, pInfo->bPresent, pInfo->bBlank);
    return 0;
}

int AddFile(BurnerSession* p, const BurnerFileEntry* pEntry) {
    if (!pEntry || !pEntry->pszName || Fails("AddFile")) return 1;
    if (!pEntry->pszSource) {
        p->strFolder = pEntry->pszName;
        p->image.push_back({"", p->strFolder});
        Settings().AppendLog("AddFile folder %s", pEntry->pszName);
        return 0;
    }
    if (SizeOfFile(pEntry->pszSource) < 0) return Refuse(p, 2, "source file missing");
    p->image.push_back({pEntry->pszSource, JoinFile(p->strFolder, pEntry->pszName)});
    Settings().AppendLog("AddFile %s", p->image.back().strPath.c_str());
    return 0;
}

int Write(BurnerSession* p, BOOL bDvd) {
    SimRecorder r;
    if (!CurrentRecorder(p, &r)) return Refuse(p, 2, "no recorder selected");
    Settings().AppendLog("Write dvd=%d device=%d entries=%d", bDvd, r.nIndex, int(p->image.size()));
    if (!r.bPresent) return Refuse(p, 3, "no disc");
    if (!r.bBlank && !r.IsImageRecorder()) return Refuse(p, 4, "disc not blank");
    if (!bDvd != !r.bDvd) return Refuse(p, 5, bDvd ? "disc is not a DVD" : "disc is a DVD");
    LONGLONG llTotal = 0, llSectors = 0;
    for (const ImageEntry& e : p->image) {
        if (e.strSource.empty()) continue;
        LONGLONG llSize = SizeOfFile(e.strSource);
        if (llSize < 0) return Refuse(p, 2, "source file missing");
        llTotal += llSize;
        llSectors += (llSize + DISC_SECTOR_BYTES - 1) / DISC_SECTOR_BYTES;
    }
    if (llSectors > LONGLONG(r.dwFreeSectors)) return Refuse(p, 6, "not enough space on the disc");

    std::string strDisc = r.DiscFolder();
    MakeFolders(strDisc);
    ClearFolder(strDisc);
    const BOOL bFail = Fails("Write");
    const double dRate = WriteRate(p, bDvd);
    const DWORD dwLeadMs = Settings().GetDword("LeadMs", 2000);
    const int nHoldAt = int(Settings().GetDword("HoldAt", 0));
    LARGE_INTEGER liFrequency, liStart, liNow;
    QueryPerformanceFrequency(&liFrequency);
    QueryPerformanceCounter(&liStart);
    auto elapsedMs = [&] {
        QueryPerformanceCounter(&liNow);
        return double(liNow.QuadPart - liStart.QuadPart) * 1000.0 / double(liFrequency.QuadPart);
    };
    LONGLONG llDone = 0;
    int nPercent = -1;
    bool bGoOn = Progress(p, 0) && Pause(p, dwLeadMs);
    double dDataStartMs = elapsedMs();
    for (const ImageEntry& e : p->image) {
        std::string strTarget = JoinFile(strDisc, e.strPath);
        if (!bGoOn) break;
        if (e.strSource.empty()) {
            MakeFolders(strTarget);
            continue;
        }
        if (p->pfnInfo) p->pfnInfo("Writing %s", e.strPath.c_str());
        const LONGLONG llBefore = llDone;
        BOOL bCopied = CopyFilePart(e.strSource, 0, -1, strTarget, [&](LONGLONG llCopied) {
            llDone = llBefore + llCopied;
            // The bytes written so far take their time at the disc's speed.
            const double dDueMs = dDataStartMs + double(llDone) * 1000.0 / dRate;
            const double dNowMs = elapsedMs();
            if (dDueMs > dNowMs && !Pause(p, DWORD(dDueMs - dNowMs))) bGoOn = false;
            int nNow = llTotal ? int(llDone * 100 / llTotal) : 100;
            if (bFail && nNow >= 50) return false;
            while (nPercent < nNow && bGoOn) {
                bGoOn = Progress(p, ++nPercent);
                DWORD dwHeldMs = 0;
                if (bGoOn && nHoldAt > 0 && nPercent == nHoldAt) bGoOn = Hold(p, nPercent, &dwHeldMs);
                dDataStartMs += dwHeldMs;  // the rest takes its time at the disc's speed
            }
            return bGoOn;
        });
        if (!bCopied) {
            if (bFail) return Refuse(p, 7, "write error at 50%");
            if (!bGoOn) break;
            return Refuse(p, 8, "cannot write the disc folder");
        }
    }
    while (nPercent < 100 && bGoOn) bGoOn = Progress(p, ++nPercent);
    if (bGoOn) bGoOn = Pause(p, dwLeadMs);  // the lead-out
    if (!bGoOn) return Refuse(p, 9, "write stopped");
    if (bFail) return Refuse(p, 7, "write error at 50%");
    if (p->pfnProgressText) p->pfnProgressText(100, "Disc written: %s (%s)", p->strLabel.c_str(), strDisc.c_str());
    r.bBlank = FALSE;
    r.dwFreeSectors -= DWORD(llSectors);
    r.StoreDisc();
    TellWhereTheDiscIs(r, elapsedMs() / 1000.0, llTotal);
    return 0;
}

int Erase(BurnerSession* p, BOOL bDvd) {
    SimRecorder r;
    if (!CurrentRecorder(p, &r)) return Refuse(p, 2, "no recorder selected");
    Settings().AppendLog("Erase dvd=%d device=%d", bDvd, r.nIndex);
    if (!r.bPresent) return Refuse(p, 3, "no disc");
    if (!r.bErasable) return Refuse(p, 4, "disc not erasable");
    if (!bDvd != !r.bDvd) return Refuse(p, 5, bDvd ? "disc is not a DVD" : "disc is a DVD");
    if (Fails("Erase")) return Refuse(p, 7, "erase error");
    for (int i = 0; i <= 100; ++i)
        if (!Progress(p, i)) return Refuse(p, 9, "erase stopped");
    ClearFolder(r.DiscFolder());
    r.bBlank = TRUE;
    r.dwFreeSectors = r.dwCapacitySectors;
    r.StoreDisc();
    return 0;
}

int Eject(BurnerSession* p) {
    SimRecorder r;
    if (Fails("Eject") || !CurrentRecorder(p, &r)) return 1;
    Settings().AppendLog("Eject device=%d", r.nIndex);
    if (r.IsImageRecorder()) return 0;
    // The disc comes out; the user puts a new blank one in for the next job.
    if (Settings().GetDword("NewDiscOnEject", 1)) {
        r.PutInNewDisc();
        Settings().AppendLog("New blank disc device=%d media=%lu", r.nIndex, r.dwMediaType);
    } else {
        r.bPresent = FALSE;
        r.StoreDisc();
    }
    return 0;
}

}  // namespace

extern "C" int __cdecl BurnerEntry(void* hLibrary, int nCommand, INT_PTR p1, INT_PTR p2) {
    if (nCommand == BURNER_CREATE) return Create(static_cast<void**>(hLibrary), (PFN_DISC_RESOLVER)p1);
    if (!g_sessions.Has(hLibrary)) return 1;
    BurnerSession* p = static_cast<BurnerSession*>(hLibrary);
    switch (nCommand) {
        case BURNER_PREPARE:
            Settings().AppendLog("Prepare");
            return Fails("Prepare") ? 1 : 0;
        case BURNER_SET_PROGRESS_CALLBACK:
            p->pfnProgress = (PFN_BURN_PROGRESS)p2;
            Settings().AppendLog("SetProgressCallback");
            return 0;
        case BURNER_CLOSE:
            Settings().AppendLog("Close");
            return 0;
        case BURNER_DESTROY: return Destroy(p);
        case BURNER_GET_DEVICE_COUNT: return SimRecorderCount();
        case BURNER_GET_DEVICE_INFO: return GetDeviceInfo((BurnerDeviceInfo*)p1, int(p2));
        case BURNER_GET_CURRENT_DEVICE: return p->nCurrent;
        case BURNER_SELECT_DEVICE:
            Settings().AppendLog("SelectDevice %d", int(p1));
            if (Fails("SelectDevice") || p1 < 0 || p1 >= SimRecorderCount()) return 1;
            p->nCurrent = int(p1);
            return 0;
        case BURNER_SET_PARAMS: return SetParams(p, (const BurnSettingsBlock*)p1);
        case BURNER_GET_MEDIA_INFO: return GetMediaInfo(p, (BurnerMediaInfo*)p1);
        case BURNER_RESET_IMAGE:
            p->image.clear();
            p->strFolder.clear();
            Settings().AppendLog("ResetImage");
            return Fails("ResetImage") ? 1 : 0;
        case BURNER_ADD_FILE: return AddFile(p, (const BurnerFileEntry*)p1);
        case BURNER_WRITE: return Write(p, p1 != 0);
        case BURNER_EJECT: return Eject(p);
        case BURNER_ERASE: return Erase(p, p1 != 0);
        default:
            Settings().AppendLog("unknown command 0x%x", nCommand);
            return 1;
    }
}
