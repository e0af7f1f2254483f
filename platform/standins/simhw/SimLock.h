#pragma once
// The lock of the simulated hardware's objects: a Windows critical section
// (recursive), usable with std::lock_guard. Not std::mutex: with MinGW's
// POSIX thread model a std::mutex or std::recursive_mutex is never destroyed
// (its destructor does nothing), and winpthreads gives a mutex an event the
// first time two threads meet on it, so every object that died after such a
// meeting left an event behind (one every few recordings of a long session).
#include <windows.h>

namespace simhw {

class CLock {
public:
    CLock() { InitializeCriticalSection(&m_cs); }
    ~CLock() { DeleteCriticalSection(&m_cs); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void lock() { EnterCriticalSection(&m_cs); }
    void unlock() { LeaveCriticalSection(&m_cs); }
    bool try_lock() { return TryEnterCriticalSection(&m_cs) != FALSE; }

private:
    CRITICAL_SECTION m_cs;
};

}  // namespace simhw
