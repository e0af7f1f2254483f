// mcdvdwrp.dll stand-in: the authoring library at ordinal 1. Run builds the
// disc type's standard layout in the run block's work folder from the files
// added, each checked to be an MPEG program stream:
//   DVD: AUDIO_TS (empty), VIDEO_TS with VIDEO_TS.IFO/.BUP and per title n
//     VTS_nn_0.IFO/.BUP and the title's program stream as VTS_nn_1.VOB
//     (VTS_nn_2.VOB ... past each 1 GiB);
//   SVCD: SVCD (INFO.SVD, ENTRIES.SVD), EXT, SEGMENT, MPEG2\AVSEQnn.MPG;
//   VCD: VCD (INFO.VCD, ENTRIES.VCD), EXT, SEGMENT, MPEGAV\AVSEQnn.DAT.
// It reports "overall_prg" 0..100 by bytes and a text per title.
// HKCU\Software\KavStandins\Author: "Fail" ("Open", "Run", "AddFile"),
// "StepMs" (pause per percent, default 0), "LogFile".
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "contracts/DiscLibraryCalls.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"
#include "LibrarySession.h"
#include "StandinFiles.h"
#include "StandinSettings.h"

namespace {

// A multiple of the 2048-byte sector, so each further VOB part starts on a sector boundary of the
// source.
const LONGLONG c_llVobLimit = 0x3FFFF800;  // 1 GiB less one sector

// What the commands of one handle gather for Run. The order of files gives the title numbers, and
// params counts only once bHaveParams is set.
struct AuthorSession : CLibrarySession {
    PFN_OVERALL_PRG pfnOverall = NULL;
    BOOL bHaveParams = FALSE;
    AuthorParams params = {};
    BOOL bOpen = FALSE;
    std::vector<std::string> files;
};

// Each handle given out and not yet destroyed; AuthorEntry looks a handle up here before it casts
// it.
CLiveSessions g_sessions;

CStandinSettings& Settings() {
    static CStandinSettings s_settings("Author");
    return s_settings;
}

BOOL Fails(const char* pszCommand) { return FailsAsTold(Settings(), pszCommand); }

// Adds the path after a space, as in "cannot read C:\a.mpg". The call needs the :: because this
// overload hides the shared Refuse, which tells the program, logs and hands nResult back.
int Refuse(const AuthorSession* p, int nResult, const char* pszWhy, const std::string& strWhat = "") {
    return ::Refuse(Settings(), p, nResult, strWhat.empty() ? std::string(pszWhy) : std::string(pszWhy) + " " + strWhat);
}

// A program stream starts with a pack header.
BOOL IsProgramStream(const std::string& strPath) {
    // The four bytes are 00 00 01 BA. A file shorter than that fails on the count read.
    unsigned char head[4] = {0};
    FILE* f = fopen(strPath.c_str(), "rb");
    if (!f) return FALSE;
    size_t n = fread(head, 1, 4, f);
    fclose(f);
    return n == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA;
}

// The format must take exactly one int: "VTS_%02d_0.IFO" with 3 gives VTS_03_0.IFO. Text past 63
// characters is cut.
std::string Numbered(const char* pszFormat, int n) {
    char sz[64];
    snprintf(sz, sizeof(sz), pszFormat, n);
    return sz;
}

class CLayoutWriter {
public:
    // The percent starts at -1 so that Report(0) still counts as a step and 0 itself is reported.
    CLayoutWriter(AuthorSession* p, LONGLONG llTotal) : m_p(p), m_llTotal(llTotal), m_llDone(0), m_nPercent(-1) {}

    // Copies a part of a source and reports progress; false when stopped or failed.
    bool Copy(const std::string& strSource, LONGLONG llOffset, LONGLONG llCount, const std::string& strTarget) {
        // The copy's count starts again for each part while the percent runs over all titles, so
        // the bytes done before are added. With 3,000,000 bytes in total, 1,000,000 done before
        // and 500,000 copied now, the percent is 50. A total of zero counts as 100 and avoids a
        // division by zero.
        const LONGLONG llBefore = m_llDone;
        bool bGoOn = true;
        BOOL bCopied = CopyFilePart(strSource, llOffset, llCount, strTarget, [&](LONGLONG llCopied) {
            m_llDone = llBefore + llCopied;
            bGoOn = Report(m_llTotal ? int(m_llDone * 100 / m_llTotal) : 100);
            return bGoOn;
        });
        // Both are needed: a stop asked for in the last progress call counts even when all bytes
        // were copied.
        return bCopied && bGoOn;
    }

    bool Report(int nPercent) {
        DWORD dwStep = Settings().GetDword("StepMs", 0);
        while (m_nPercent < nPercent) {
            if (m_p->pfnOverall) m_p->pfnOverall(++m_nPercent);
            if (dwStep) Sleep(dwStep);
        }
        // The program is asked on each call, also when the percent has not moved, so a stop is
        // seen during a long copy.
        return !m_p->Stopped();
    }

private:
    AuthorSession* m_p;
    LONGLONG m_llTotal, m_llDone;
    int m_nPercent;
};

// Here ppHandle is where the new handle goes, not a handle. The session is registered before the
// caller gets it, so its first command is accepted.
int Create(void** ppHandle, PFN_DISC_RESOLVER pfnResolve) {
    if (!ppHandle || !pfnResolve || Fails("Create")) return 1;
    AuthorSession* p = new AuthorSession();
    p->Resolve(pfnResolve);
    p->pfnOverall = (PFN_OVERALL_PRG)pfnResolve("overall_prg");
    g_sessions.Add(p);
    *ppHandle = p;
    Settings().AppendLog("Create");
    return 0;
}

// The handle leaves the live set first, so later calls with it are refused. Release must come
// before delete, since the session has no destructor that gives the program's block back.
int Destroy(AuthorSession* p) {
    g_sessions.Remove(p);
    p->Release();
    delete p;
    Settings().AppendLog("Destroy");
    return 0;
}

int AddFile(AuthorSession* p, const AuthorFileRecord* pRecord) {
    if (!pRecord || pRecord->dwKind != 1 || !pRecord->pszPath) return 1;
    // Reads at most the size of szPath, so a path without a terminator in that length is cut
    // there.
    std::string strPath(pRecord->pszPath, strnlen(pRecord->pszPath, sizeof(pRecord->szPath)));
    Settings().AppendLog("AddFile %lu %s", pRecord->dwFileIndex, strPath.c_str());
    if (Fails("AddFile")) return 1;
    // Only the file's presence is checked now; whether it is a program stream is left to Run.
    if (SizeOfFile(strPath) < 0) return Refuse(p, 2, "cannot read", strPath);
    p->files.push_back(strPath);
    return 0;
}

BOOL WriteDvdLayout(AuthorSession* p, const std::string& strWork, CLayoutWriter& writer) {
    std::string strAudio = JoinFile(strWork, "AUDIO_TS"), strVideo = JoinFile(strWork, "VIDEO_TS");
    if (!MakeFolders(strAudio) || !MakeFolders(strVideo)) return FALSE;
    if (!WriteHeaderFile(JoinFile(strVideo, "VIDEO_TS.IFO"), "DVDVIDEO-VMG", DISC_SECTOR_BYTES) ||
        !WriteHeaderFile(JoinFile(strVideo, "VIDEO_TS.BUP"), "DVDVIDEO-VMG", DISC_SECTOR_BYTES))
        return FALSE;
    for (size_t i = 0; i < p->files.size(); ++i) {
        // Titles count from 1 in the order of the AddFile calls.
        int nTitle = int(i) + 1;
        const std::string& strSource = p->files[i];
        if (p->pfnInfo) p->pfnInfo("Title %d: %s", nTitle, strSource.c_str());
        if (!WriteHeaderFile(JoinFile(strVideo, Numbered("VTS_%02d_0.IFO", nTitle)), "DVDVIDEO-VTS", DISC_SECTOR_BYTES) ||
            !WriteHeaderFile(JoinFile(strVideo, Numbered("VTS_%02d_0.BUP", nTitle)), "DVDVIDEO-VTS", DISC_SECTOR_BYTES))
            return FALSE;
        LONGLONG llSize = SizeOfFile(strSource);
        int nPart = 1;
        // Splits the source at the limit: 2,500,000,000 bytes give parts at 0, 1,073,739,776 and
        // 2,147,479,552, the last one 352,520,448 bytes long. A source of exactly the limit gives
        // one part. The full limit is passed as the count even for the last part, so the copy has
        // to end with the source.
        for (LONGLONG llOffset = 0; llOffset < llSize || llOffset == 0; llOffset += c_llVobLimit, ++nPart) {
            // Two calls, because Numbered fills in one number: title 2, part 3 becomes
            // VTS_02_3.VOB.
            std::string strVob = JoinFile(strVideo, Numbered("VTS_%02d_", nTitle) + Numbered("%d.VOB", nPart));
            if (!writer.Copy(strSource, llOffset, c_llVobLimit, strVob)) return FALSE;
            if (llSize == 0) break;
        }
    }
    return TRUE;
}

BOOL WriteCdLayout(AuthorSession* p, const std::string& strWork, BOOL bSuper, CLayoutWriter& writer) {
    std::string strInfo = JoinFile(strWork, bSuper ? "SVCD" : "VCD");
    std::string strStreams = JoinFile(strWork, bSuper ? "MPEG2" : "MPEGAV");
    if (!MakeFolders(strInfo) || !MakeFolders(JoinFile(strWork, "EXT")) || !MakeFolders(JoinFile(strWork, "SEGMENT")) ||
        !MakeFolders(strStreams))
        return FALSE;
    if (!WriteHeaderFile(JoinFile(strInfo, bSuper ? "INFO.SVD" : "INFO.VCD"), bSuper ? "SUPERVCD" : "VIDEO_CD",
                         DISC_SECTOR_BYTES) ||
        !WriteHeaderFile(JoinFile(strInfo, bSuper ? "ENTRIES.SVD" : "ENTRIES.VCD"), bSuper ? "ENTRYSVD" : "ENTRYVCD",
                         DISC_SECTOR_BYTES))
        return FALSE;
    for (size_t i = 0; i < p->files.size(); ++i) {
        int nTitle = int(i) + 1;
        if (p->pfnInfo) p->pfnInfo("Track %d: %s", nTitle, p->files[i].c_str());
        std::string strTarget = JoinFile(strStreams, Numbered(bSuper ? "AVSEQ%02d.MPG" : "AVSEQ%02d.DAT", nTitle));
        // Tracks are not split: offset 0 and count -1 ask for the whole source in one file.
        if (!writer.Copy(p->files[i], 0, -1, strTarget)) return FALSE;
    }
    return TRUE;
}

// Checks run from the cheapest to those that open files, and each refusal has its own result, 2 to
// 7. The session must be open and hold at least one file.
int Run(AuthorSession* p, const AuthorRunBlock* pRun) {
    if (!pRun || !pRun->pszWorkFolder) return 1;
    std::string strWork(pRun->pszWorkFolder);
    Settings().AppendLog("Run type=%d standard=%d work=%s temp=%s files=%d", p->params.bDiscType,
                         p->params.bTvStandard, strWork.c_str(), pRun->pszTempFolder ? pRun->pszTempFolder : "",
                         int(p->files.size()));
    if (!p->bOpen) return Refuse(p, 2, "not open");
    if (p->files.empty()) return Refuse(p, 3, "no title");
    if (Fails("Run")) return Refuse(p, 4, "authoring failed");
    // Every file is checked before anything is written, so one bad title leaves the work folder
    // untouched. The same pass sums the bytes the percent is measured against.
    LONGLONG llTotal = 0;
    for (const std::string& strFile : p->files) {
        if (!IsProgramStream(strFile)) return Refuse(p, 5, "not an MPEG program stream:", strFile);
        llTotal += SizeOfFile(strFile);
    }
    CLayoutWriter writer(p, llTotal);
    writer.Report(0);
    BOOL bDone;
    switch (p->params.bDiscType) {
        case DISC_TYPE_DVD: bDone = WriteDvdLayout(p, strWork, writer); break;
        case DISC_TYPE_SVCD: bDone = WriteCdLayout(p, strWork, TRUE, writer); break;
        case DISC_TYPE_VCD: bDone = WriteCdLayout(p, strWork, FALSE, writer); break;
        default: return Refuse(p, 6, "unknown disc type");
    }
    // A stop by the program ends here too, with the same result 7 as a failed write. What was
    // written up to then stays in the folder.
    if (!bDone) return Refuse(p, 7, "layout not written in", strWork);
    // Reports whatever percents are left. A stop asked for now is ignored, as the layout is
    // complete.
    writer.Report(100);
    return 0;
}

}  // namespace

// The meaning of p1 depends on the command: the resolver, a parameter block, a file record or a
// run block. Create is handled before the handle check because hLibrary is then the address that
// receives the handle.
extern "C" int __cdecl AuthorEntry(void* hLibrary, int nCommand, INT_PTR p1, INT_PTR p2) {
    if (nCommand == AUTHOR_CREATE) return Create(static_cast<void**>(hLibrary), (PFN_DISC_RESOLVER)p1);
    if (!g_sessions.Has(hLibrary)) return 1;
    AuthorSession* p = static_cast<AuthorSession*>(hLibrary);
    switch (nCommand) {
        case AUTHOR_SET_PARAMS:
            if (!p1) return 1;
            // Copied, so the caller's block need not outlive the call.
            p->params = *(const AuthorParams*)p1;
            p->bHaveParams = TRUE;
            Settings().AppendLog("SetParams type=%d standard=%d", p->params.bDiscType, p->params.bTvStandard);
            return 0;
        // Drops the files and the open state but keeps the parameters, so Open works again without
        // a new SetParams.
        case AUTHOR_RESET:
            p->files.clear();
            p->bOpen = FALSE;
            Settings().AppendLog("Reset");
            return 0;
        case AUTHOR_ADD_FILE: return AddFile(p, (const AuthorFileRecord*)p1);
        case AUTHOR_ADD_TITLE_SET:
            Settings().AppendLog("AddTitleSet");
            return 0;
        case AUTHOR_OPEN:
            Settings().AppendLog("Open");
            // Open needs SetParams first; Run in turn refuses until Open has succeeded.
            if (Fails("Open") || !p->bHaveParams) return 1;
            p->bOpen = TRUE;
            return 0;
        case AUTHOR_RUN: return Run(p, (const AuthorRunBlock*)p1);
        // The files stay, so Open and Run can follow again with the same titles.
        case AUTHOR_CLOSE:
            p->bOpen = FALSE;
            Settings().AppendLog("Close");
            return 0;
        case AUTHOR_DESTROY: return Destroy(p);
        default:
            Settings().AppendLog("unknown command 0x%x", nCommand);
            return 1;
    }
}
