/*
 * Turns each authoring command into one call of the base class's Send, with pointer arguments
 * passed as integers and the library's answer returned unchanged.
 */
#include "AuthorLib.h"
#include "contracts/DiscLibraryCalls.h"
#include "contracts/McDvdWrap.h"

CAuthorLib::CAuthorLib(const char* pszLibrary) : CDiscLibrary(pszLibrary) {}

// With a handle still open, the library is closed before it is destroyed; after an explicit
// Destroy that gave up the handle, nothing is sent.
CAuthorLib::~CAuthorLib() {
    if (HasHandle()) {
        Close();
        Destroy();
    }
}

int CAuthorLib::Create(PFN_DISC_RESOLVER pfnResolver) { return SendCreate(pfnResolver); }

int CAuthorLib::SetParams(const AuthorParams* pParams) { return Send(AUTHOR_SET_PARAMS, (INT_PTR)pParams); }

int CAuthorLib::Reset() { return Send(AUTHOR_RESET); }

int CAuthorLib::AddFile(const AuthorFileRecord* pRecord) { return Send(AUTHOR_ADD_FILE, (INT_PTR)pRecord); }

int CAuthorLib::AddTitleSet(const void* pTitleSet) { return Send(AUTHOR_ADD_TITLE_SET, (INT_PTR)pTitleSet); }

int CAuthorLib::Open() { return Send(AUTHOR_OPEN); }

int CAuthorLib::Run(const AuthorRunBlock* pRun) { return Send(AUTHOR_RUN, (INT_PTR)pRun); }

int CAuthorLib::Close() { return Send(AUTHOR_CLOSE); }

int CAuthorLib::Destroy() { return SendDestroy(AUTHOR_DESTROY); }
