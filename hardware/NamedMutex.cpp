/*
 * Wraps one named Windows mutex handle, made in the constructor; when that failed, or after Close,
 * Lock and Unlock return FALSE.
 */
#include "NamedMutex.h"

static const DWORD kLockTimeoutMs = 1000;

CNamedMutex::CNamedMutex(LPCSTR pszName, BOOL bInitialOwner)
    : m_hMutex(CreateMutexA(NULL, bInitialOwner, pszName)) {}

CNamedMutex::~CNamedMutex() { Close(); }

BOOL CNamedMutex::Lock() {
    if (!m_hMutex) return FALSE;
    DWORD result = WaitForSingleObject(m_hMutex, kLockTimeoutMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

BOOL CNamedMutex::Unlock() {
    if (!m_hMutex) return FALSE;
    return ReleaseMutex(m_hMutex);
}

BOOL CNamedMutex::Close() {
    if (!m_hMutex) return 0;
    BOOL result = CloseHandle(m_hMutex);
    // Cleared so that the destructor's Close after an explicit one does not close the handle
    // twice.
    m_hMutex = NULL;
    return result;
}
