/*
 * Checks the locking rules of CNamedMutex across processes and threads, and the scope of
 * CCriticalSectionLock. The cross-process tests start the hold_mutex child, which takes the mutex
 * and signals an event, so the parent acts only once the mutex is really held. Names are made per
 * run, so that runs do not share kernel objects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NamedMutex.h"
#include "TestSupport.h"

namespace {

// The tag keeps names apart within one test, where the process id and often the tick count are
// equal.
std::string UniqueName(const char* tag) {
    char name[64];
    std::snprintf(name, sizeof(name), "KavTest_%s_%lu_%lu", tag, GetCurrentProcessId(), GetTickCount());
    return name;
}

// Child: holds the mutex until the release event is set, or ends without
// releasing it when asked to abandon it.
KAV_TEST_CHILD(hold_mutex) {
    // Each failing step has its own exit code, 2 to 5, which tells the parent how far the child
    // got.
    if (argc < 3) return 2;
    CNamedMutex mutex(argv[0]);
    if (!mutex.Lock()) return 3;
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (!held) return 4;
    SetEvent(held);
    CloseHandle(held);
    // ExitProcess does not run the destructors of locals, so the mutex is still owned when the
    // process ends and Windows marks it abandoned.
    if (std::strcmp(argv[2], "abandon") == 0) ExitProcess(kavtest::kChildPassed);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (std::string(argv[1]) + "_release").c_str());
    if (!release) return 5;
    // The limit lets the child end by itself if the parent stops early and never sets the event.
    WaitForSingleObject(release, 30000);
    mutex.Unlock();
    return 0;
}

TEST(NamedMutex, SecondProcessWaitsAboutOneSecondThenFails) {
    std::string name = UniqueName("mutex"), held = UniqueName("held");
    // Both events must exist before the child starts, because it only opens them. Manual reset
    // keeps them signalled after a wait.
    HANDLE heldEvent = CreateEventA(NULL, TRUE, FALSE, held.c_str());
    HANDLE releaseEvent = CreateEventA(NULL, TRUE, FALSE, (held + "_release").c_str());
    HANDLE child = kavtest::StartChild("hold_mutex", {name, held, "keep"});
    ASSERT_TRUE(child != NULL);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(heldEvent, 20000));

    CNamedMutex mutex(name.c_str());
    double start = kavtest::NowMs();
    EXPECT_FALSE(mutex.Lock());
    // The lower bound allows for the coarse steps of the clock; no upper bound is checked.
    EXPECT_GE(kavtest::NowMs() - start, 900 - kavtest::kTickStepMs);

    SetEvent(releaseEvent);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child, 20000));
    EXPECT_EQ(0, kavtest::ChildResult(child));
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Unlock());
    CloseHandle(child);
    CloseHandle(heldEvent);
    CloseHandle(releaseEvent);
}

TEST(NamedMutex, AbandonedMutexCountsAsLocked) {
    std::string name = UniqueName("abandon"), held = UniqueName("held");
    HANDLE heldEvent = CreateEventA(NULL, TRUE, FALSE, held.c_str());
    CNamedMutex mutex(name.c_str());
    EXPECT_EQ(0, kavtest::RunChild("hold_mutex", {name, held, "abandon"}));
    // The child has already ended, so a zero timeout is enough to confirm that it did take the
    // mutex.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(heldEvent, 0));
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Unlock());
    CloseHandle(heldEvent);
}

TEST(NamedMutex, SameProcessTwoObjectsAndRecursion) {
    std::string name = UniqueName("local");
    CNamedMutex first(name.c_str()), second(name.c_str());
    ASSERT_TRUE(first.Lock());
    EXPECT_TRUE(first.Lock());   // the owning thread may lock again
    // Two locks and one unlock leave the mutex held once, which the probe below relies on.
    EXPECT_TRUE(first.Unlock());
    // Another thread of this process cannot take it while it is held.
    struct Probe {
        static DWORD WINAPI Run(LPVOID p) { return static_cast<CNamedMutex*>(p)->Lock() ? 1 : 0; }
    };
    // Windows mutexes belong to a thread, so trying the second object on this thread would succeed
    // and prove nothing.
    HANDLE t = CreateThread(NULL, 0, &Probe::Run, &second, 0, NULL);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
    // Starts at a value the probe never returns, so a failed query cannot pass for a refused lock.
    DWORD got = 2;
    GetExitCodeThread(t, &got);
    EXPECT_EQ(0u, got);
    CloseHandle(t);
    EXPECT_TRUE(first.Unlock());
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(0, first.Close());
    EXPECT_FALSE(first.Lock());
    EXPECT_FALSE(first.Unlock());
}

TEST(CriticalSectionLock, HoldsForItsScope) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    {
        CCriticalSectionLock lock(&cs);
        struct Probe {
            // Tries without blocking and returns the result as the thread's exit code; it needs
            // its own thread because the owner may re-enter a critical section.
            static DWORD WINAPI Run(LPVOID p) { return TryEnterCriticalSection(static_cast<CRITICAL_SECTION*>(p)); }
        };
        HANDLE t = CreateThread(NULL, 0, &Probe::Run, &cs, 0, NULL);
        WaitForSingleObject(t, 5000);
        DWORD entered = 2;
        GetExitCodeThread(t, &entered);
        EXPECT_EQ(0u, entered);
        CloseHandle(t);
    }
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

}  // namespace
