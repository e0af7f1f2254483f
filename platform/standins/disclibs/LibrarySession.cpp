/*
 * Carries the callbacks, handle checks and failure reports that the library sessions share.
 * Resolve runs once when a session is created and Release before it is deleted. The live set
 * compares handles by address only and never reads through them, so a stale pointer can be looked
 * up. Its lock guards the set, not the sessions in it.
 */
#include "LibrarySession.h"
#include "contracts/DiscLibraryCalls.h"

void CLibrarySession::Resolve(PFN_DISC_RESOLVER pfnResolve) {
    pfnInfo = (PFN_DISC_PRINTF)pfnResolve("inf_printf");
    pfnError = (PFN_DISC_PRINTF)pfnResolve("err_printf");
    pfnYield = (PFN_DISC_YIELD)pfnResolve("yield");
    pfnMalloc = (PFN_DISC_MALLOC)pfnResolve("malloc");
    pfnFree = (PFN_DISC_FREE)pfnResolve("free");
    // Without a "malloc" callback there is no block, and Release then has nothing to free.
    if (pfnMalloc) pScratch = pfnMalloc(4096);
}

void CLibrarySession::Release() {
    if (pScratch && pfnFree) pfnFree(pScratch);
    // Cleared so that a second Release does not free the block again.
    pScratch = NULL;
}

void CLiveSessions::Add(void* hSession) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sessions.insert(hSession);
}

void CLiveSessions::Remove(void* hSession) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sessions.erase(hSession);
}

BOOL CLiveSessions::Has(void* hSession) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sessions.count(hSession) != 0;
}

BOOL FailsAsTold(const CStandinSettings& settings, const char* pszCommand) {
    if (!settings.ListHas("Fail", pszCommand)) return FALSE;
    settings.AppendLog("%s: failed as told", pszCommand);
    return TRUE;
}

int Refuse(const CStandinSettings& settings, const CLibrarySession* pSession, int nResult, const std::string& strWhy) {
    if (pSession->pfnError) pSession->pfnError("%s", strWhy.c_str());
    settings.AppendLog("  refused: %s", strWhy.c_str());
    return nResult;
}
