/*
 * Loads a library, finds its single entry by ordinal and sends every command through it with the
 * handle that Create filled in.
 */
#include "DiscLibrary.h"

#include "AfxLibrary.h"
#include "contracts/DiscLibraryCalls.h"

CDiscLibrary::CDiscLibrary(const char* pszLibrary) : m_hLibrary(NULL), m_hModule(NULL), m_pfnEntry(NULL) {
    m_hModule = AfxLoadProgramLibrary(pszLibrary);
    if (m_hModule)
        m_pfnEntry = (PFN_DISC_LIBRARY)GetProcAddress(m_hModule, MAKEINTRESOURCEA(DISC_LIBRARY_ORDINAL));
}

CDiscLibrary::~CDiscLibrary() {
    if (m_hModule) FreeLibrary(m_hModule);
}

int CDiscLibrary::Send(int nCommand, INT_PTR p1, INT_PTR p2) {
    return m_pfnEntry ? m_pfnEntry(m_hLibrary, nCommand, p1, p2) : 1;
}

int CDiscLibrary::SendCreate(PFN_DISC_RESOLVER pfnResolver) {
    return m_pfnEntry ? m_pfnEntry(&m_hLibrary, 1, (INT_PTR)pfnResolver, 0) : 1;
}

int CDiscLibrary::SendDestroy(int nCommand) {
    int nResult = Send(nCommand);
    // Cleared whatever Destroy returned, so HasHandle turns FALSE and later commands do not carry
    // the old handle.
    m_hLibrary = NULL;
    return nResult;
}
