/*
 * Forwards each call to an entry point of the editing library, looked up by ordinal every time.
 * One shared Library object loads the module when first asked for; a missing module or entry
 * yields a null pointer, which the callers turn into their failure result.
 */
#include "CutJoinLibrary.h"

#include "AfxLibrary.h"

namespace {

struct Library {
    HMODULE hModule;
    Library() : hModule(AfxLoadProgramLibrary(KESTRUM_LIBRARY)) {}
    template <class T>
    T Entry(int nOrdinal) const {
        // GetProcAddress accepts an ordinal in place of a name when MAKEINTRESOURCEA packs it into
        // the pointer.
        return hModule ? (T)GetProcAddress(hModule, MAKEINTRESOURCEA(nOrdinal)) : NULL;
    }
};

const Library& Kestrum() {
    static Library library;
    return library;
}

}  // namespace

int ReadMediaInfo(const char* pszFile, MediaInfo* pInfo) {
    PFN_KestrumOpen pfnOpen = Kestrum().Entry<PFN_KestrumOpen>(KESTRUM_OPEN);
    PFN_KestrumGetMediaInfo pfnInfo = Kestrum().Entry<PFN_KestrumGetMediaInfo>(KESTRUM_GET_MEDIA_INFO);
    PFN_KestrumClose pfnClose = Kestrum().Entry<PFN_KestrumClose>(KESTRUM_CLOSE);
    // The close entry is required up front too, so no file is opened that could not be closed.
    if (!pfnOpen || !pfnInfo || !pfnClose || !pInfo) return 0;
    if (!pfnOpen(pszFile)) return 0;
    ZeroMemory(pInfo, sizeof(*pInfo));
    int nValid = pfnInfo(pInfo);
    pfnClose();
    return nValid;
}

int CutJoinBeginTimeline() {
    PFN_KestrumBeginTimeline pfn = Kestrum().Entry<PFN_KestrumBeginTimeline>(KESTRUM_BEGIN_TIMELINE);
    return pfn ? pfn("timeline") : 0;
}

int CutJoinAddSegment(const char* pszFile, const ClipSegment* pSegment) {
    PFN_KestrumAddSegment pfn = Kestrum().Entry<PFN_KestrumAddSegment>(KESTRUM_ADD_SEGMENT);
    return pfn ? pfn(pszFile, pSegment) : 0;
}

BOOL CutJoinRender(const char* pszOutput, KestrumProgressProc pfnProgress) {
    PFN_KestrumRender pfn = Kestrum().Entry<PFN_KestrumRender>(KESTRUM_RENDER);
    // Only -1 counts as failure; a result of 0 gives TRUE.
    return pfn && pfn(pszOutput, 1, pfnProgress) != -1;
}

void CutJoinReleaseTimeline() {
    PFN_KestrumReleaseTimeline pfn = Kestrum().Entry<PFN_KestrumReleaseTimeline>(KESTRUM_RELEASE_TIMELINE);
    if (pfn) pfn();
}
