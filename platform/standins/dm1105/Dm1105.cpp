// DM1105.dll stand-in: the card's EEPROM is a 256-byte image in the library;
// every access is counted, and chosen addresses can be told to fail once.
#include "Dm1105Sim.h"

#include <string.h>

#include <vector>

namespace {

CRITICAL_SECTION g_cs;
BYTE g_image[256];
Dm1105Counts g_counts;
struct Failure {
    int address;
    BOOL bWrite;
};
std::vector<Failure>* g_pFailures;

void ResetState() {
    memset(g_image, 0xFF, sizeof(g_image));
    // The card's identification at the start of the EEPROM.
    static const char c_id[] = "DM1105 DVB-C";
    memcpy(g_image, c_id, sizeof(c_id) - 1);
    memset(&g_counts, 0, sizeof(g_counts));
    g_pFailures->clear();
}

BOOL TakeFailure(int address, BOOL bWrite) {
    for (size_t i = 0; i < g_pFailures->size(); ++i)
        if ((*g_pFailures)[i].address == address && (*g_pFailures)[i].bWrite == bWrite) {
            g_pFailures->erase(g_pFailures->begin() + i);
            return TRUE;
        }
    return FALSE;
}

// One EEPROM transfer of `length` bytes from `address`; FALSE when it runs
// past the end or a byte of it was told to fail.
BOOL Transfer(BYTE address, BYTE* pData, int length, BOOL bWrite) {
    EnterCriticalSection(&g_cs);
    if (bWrite)
        ++g_counts.writes;
    else
        ++g_counts.reads;
    g_counts.lastLength = length;
    BOOL bOk = pData && length > 0 && int(address) + length <= 256;
    for (int i = 0; bOk && i < length; ++i)
        if (TakeFailure(address + i, bWrite)) bOk = FALSE;
    if (bOk) {
        if (bWrite)
            memcpy(g_image + address, pData, size_t(length));
        else
            memcpy(pData, g_image + address, size_t(length));
    }
    LeaveCriticalSection(&g_cs);
    return bOk;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_cs);
        g_pFailures = new std::vector<Failure>();
        ResetState();
    } else if (reason == DLL_PROCESS_DETACH) {
        delete g_pFailures;
        DeleteCriticalSection(&g_cs);
    }
    return TRUE;
}

BOOL WINAPI ReadEEPROM(BYTE address, BYTE* pData, int length) { return Transfer(address, pData, length, FALSE); }

BOOL WINAPI WriteEEPROM(BYTE address, BYTE* pData, int length) { return Transfer(address, pData, length, TRUE); }

void WINAPI UnregIRkeyCallback() {
    EnterCriticalSection(&g_cs);
    ++g_counts.unregisters;
    LeaveCriticalSection(&g_cs);
}

void WINAPI Dm1105Sim_GetImage(BYTE* pImage256) {
    EnterCriticalSection(&g_cs);
    memcpy(pImage256, g_image, sizeof(g_image));
    LeaveCriticalSection(&g_cs);
}

void WINAPI Dm1105Sim_SetImage(BYTE* pImage256) {
    EnterCriticalSection(&g_cs);
    memcpy(g_image, pImage256, sizeof(g_image));
    LeaveCriticalSection(&g_cs);
}

void WINAPI Dm1105Sim_FailAddress(int address, BOOL bWrite) {
    EnterCriticalSection(&g_cs);
    g_pFailures->push_back({address, bWrite});
    LeaveCriticalSection(&g_cs);
}

void WINAPI Dm1105Sim_Reset() {
    EnterCriticalSection(&g_cs);
    ResetState();
    LeaveCriticalSection(&g_cs);
}

void WINAPI Dm1105Sim_GetCounts(Dm1105Counts* pCounts) {
    EnterCriticalSection(&g_cs);
    *pCounts = g_counts;
    LeaveCriticalSection(&g_cs);
}

}  // extern "C"
