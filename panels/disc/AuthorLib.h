// CAuthorLib: the authoring library mcdvdwrp.dll, one method per command;
// every command is passed on (1 only when the library is missing).
#pragma once

#include "DiscLibrary.h"
#include "contracts/DiscLibraryCalls.h"
#include "contracts/McDvdWrap.h"

class CAuthorLib : public CDiscLibrary {
public:
    explicit CAuthorLib(const char* pszLibrary = DISC_AUTHOR_LIBRARY);
    ~CAuthorLib() override;

    int Create(PFN_DISC_RESOLVER pfnResolver);
    int SetParams(const AuthorParams* pParams);
    int Reset();
    int AddFile(const AuthorFileRecord* pRecord);
    int AddTitleSet(const void* pTitleSet);
    int Open();
    int Run(const AuthorRunBlock* pRun);
    int Close();
    int Destroy();
};
