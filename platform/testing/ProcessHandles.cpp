/*
 * Reads the system-wide handle table through ntdll and counts the entries that belong to one
 * process. The count rests on the table reader, whose empty result stands for failure.
 */
#include "ProcessHandles.h"

namespace kavtest {

std::vector<SystemHandleEntry> SystemHandles() {
    typedef LONG(WINAPI * QueryFn)(int, PVOID, ULONG, PULONG);
    // Looked up once and kept; ntdll stays loaded for the life of the process.
    static QueryFn pfnQuery = (QueryFn)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
    const int c_nSystemHandleInformation = 16;
    const LONG c_lLengthMismatch = (LONG)0xC0000004, c_lTooSmall = (LONG)0xC0000023;
    std::vector<SystemHandleEntry> entries;
    if (!pfnQuery) return entries;
    // The buffer doubles from 1 MiB up to 256 MiB while the call reports it as too small; another
    // error ends the loop with no entries.
    for (ULONG cb = 1 << 20; cb <= (1u << 28); cb *= 2) {
        std::vector<BYTE> buffer(cb);
        ULONG cbNeeded = 0;
        LONG status = pfnQuery(c_nSystemHandleInformation, buffer.data(), cb, &cbNeeded);
        if (status == 0) {
            // A count, then the entries at the table's pointer alignment.
            const ULONG nCount = *reinterpret_cast<const ULONG*>(buffer.data());
            // In a 64-bit build the 4-byte count is followed by 4 bytes of padding, so the entries
            // start at offset 8.
            const SystemHandleEntry* pFirst =
                reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
            entries.assign(pFirst, pFirst + nCount);
            return entries;
        }
        if (status != c_lLengthMismatch && status != c_lTooSmall) break;
    }
    return entries;
}

int ProcessHandleCount(DWORD dwPid) {
    std::vector<SystemHandleEntry> entries = SystemHandles();
    if (entries.empty()) return -1;
    int n = 0;
    for (const SystemHandleEntry& e : entries) n += e.OwnerPid == dwPid;
    return n;
}

}  // namespace kavtest
