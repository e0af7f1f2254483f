// What each session of the disc-library stand-ins holds: the program's
// callbacks both libraries use and one block of the program's allocator
// while the session lives; the set of handles given out, so that any other
// handle is refused; the failures a test asks for.
#pragma once

#include <windows.h>

#include <mutex>
#include <set>
#include <string>

#include "contracts/DiscLibraryCalls.h"
#include "StandinSettings.h"

struct CLibrarySession {
    PFN_DISC_PRINTF pfnInfo = NULL, pfnError = NULL;
    PFN_DISC_YIELD pfnYield = NULL;
    PFN_DISC_MALLOC pfnMalloc = NULL;
    PFN_DISC_FREE pfnFree = NULL;
    void* pScratch = NULL;

    // Fetches the shared callbacks and takes the block.
    void Resolve(PFN_DISC_RESOLVER pfnResolve);
    // Gives the block back.
    void Release();
    // The program's "yield" asks to stop.
    bool Stopped() const { return pfnYield && pfnYield(); }
};

class CLiveSessions {
public:
    void Add(void* hSession);
    void Remove(void* hSession);
    BOOL Has(void* hSession) const;

private:
    mutable std::mutex m_lock;
    std::set<void*> m_sessions;
};

// TRUE, with a log line, when the stand-in's "Fail" list names the command.
BOOL FailsAsTold(const CStandinSettings& settings, const char* pszCommand);
// Tells the program why (err_printf) and logs it; returns nResult.
int Refuse(const CStandinSettings& settings, const CLibrarySession* pSession, int nResult, const std::string& strWhy);
