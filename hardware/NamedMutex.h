// Locks around shared hardware: a mutex known by name across processes, and
// the scope lock of a bus object's critical section.
#pragma once

#include <windows.h>

class CNamedMutex {
public:
    CNamedMutex(LPCSTR pszName, BOOL bInitialOwner = FALSE);
    virtual ~CNamedMutex();

    // Waits at most 1000 ms. An abandoned mutex (its last owner ended without
    // releasing it) now belongs to the caller, so that counts as locked.
    BOOL Lock();
    BOOL Unlock();
    BOOL Close();

private:
    HANDLE m_hMutex;

    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;
};

class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CRITICAL_SECTION* pSection) : m_pSection(pSection) { EnterCriticalSection(m_pSection); }
    virtual ~CCriticalSectionLock() { LeaveCriticalSection(m_pSection); }

private:
    CRITICAL_SECTION* m_pSection;

    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;
};
