#pragma once
// Handles counted in the system handle table: under Wine GetProcessHandleCount
// answers 0, while NtQuerySystemInformation(SystemHandleInformation) lists
// every process's handles with their object type numbers.
#include <windows.h>

#include <vector>

namespace kavtest {

struct SystemHandleEntry {
    ULONG OwnerPid;
    BYTE ObjectType;
    BYTE HandleFlags;
    USHORT HandleValue;
    PVOID ObjectPointer;
    ULONG AccessMask;
};

// Every process's handles; empty when the table cannot be read.
std::vector<SystemHandleEntry> SystemHandles();
// The handles process dwPid holds; -1 when the table cannot be read.
int ProcessHandleCount(DWORD dwPid = GetCurrentProcessId());

}  // namespace kavtest
