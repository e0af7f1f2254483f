/*
 * Supplies the functions the disc libraries call back and turns those calls into window messages.
 * A library asks a resolver for a callback by name, and the resolver looks it up in its own table.
 * The callbacks format their text in stack buffers or take a percentage, then pass it to
 * SendDiscEvent, which sends it to the one notify window. That window and the count of authoring
 * blocks are the shared state, and both are atomic so that different threads may use them.
 */
#include "DiscCallbacks.h"
#include "DiscEvents.h"

#include <conio.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

std::atomic<HWND> g_hNotifyWindow{NULL};
std::atomic<LONG> g_lAuthorBlocks{0};

// Formats into a buffer of DISC_TEXT_BUFFER characters, cut there.
void FormatText(char* pszText, const char* pszFormat, va_list args) {
    // A missing format is treated as empty text.
    if (!pszFormat) pszFormat = "";
    vsnprintf(pszText, DISC_TEXT_BUFFER, pszFormat, args);
    // Some older Microsoft runtimes leave a cut text without a terminator, so it is set here in
    // any case.
    pszText[DISC_TEXT_BUFFER - 1] = '\0';
}

// The text is cut twice, once as a message and again with its prefix: behind the 12 characters of
// "Burn error: " at most 1011 characters of the message remain.
void SendText(const char* pszPrefixFormat, const char* pszFormat, va_list args) {
    char szMessage[DISC_TEXT_BUFFER], szText[DISC_TEXT_BUFFER];
    FormatText(szMessage, pszFormat, args);
    snprintf(szText, sizeof(szText), pszPrefixFormat, szMessage);
    SendDiscEvent(DISC_EVENT_TEXT, (LPARAM)szText);
}

// Texts of the "..._printf" callbacks: the formatted message put into the
// prefix format.
const char c_szPlain[] = "%s";
const char c_szBurnError[] = "Burn error: %s";
const char c_szBurnWarning[] = "Warning: %s";
const char c_szAuthorError[] = "Author error: %s";
const char c_szAuthorWarning[] = "Author warning: %s";

// The callback signature has no room for a prefix, so each prefix gets its own instance of the
// function. The prefixes are named arrays because a string literal cannot be a template argument.
template <const char* PREFIX>
int __cdecl PrefixedPrintf(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    SendText(PREFIX, pszFormat, args);
    va_end(args);
    return 0;
}

int __cdecl ConsoleKeyYield() {
    // A key pressed on the console (a GUI program has none) is consumed.
    DWORD dwMode;
    // GetConsoleMode only tests whether standard input is a console; the mode itself is not used.
    // Without one, the keyboard is not polled.
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &dwMode) || !_kbhit()) return 0;
    _getch();
    return 1;
}

// Answers the libraries' questions with 0 at once, so no prompt holds up the job.
int __cdecl AnswerNo(const char*) { return 0; }

// --- burner ---

void* __cdecl BurnerMalloc(size_t nBytes) { return malloc(nBytes); }

void __cdecl BurnerFree(void* p) { free(p); }

// Reports twice, first as text and then as a number: "Writing" at 40 gives the text "Writing ----
// 40" and a progress event of 40.
int __cdecl BurnerPrgPrintf(int nPercent, const char* pszFormat, ...) {
    char szMessage[DISC_TEXT_BUFFER], szText[DISC_TEXT_BUFFER];
    va_list args;
    va_start(args, pszFormat);
    FormatText(szMessage, pszFormat, args);
    va_end(args);
    snprintf(szText, sizeof(szText), "%s ---- %d\n", szMessage, nPercent);
    SendDiscEvent(DISC_EVENT_TEXT, (LPARAM)szText);
    SendDiscEvent(DISC_EVENT_BURN_PROGRESS, nPercent);
    return 0;
}

int __cdecl BurnerCachePrintf(int nLevel) {
    char szText[DISC_TEXT_BUFFER];
    snprintf(szText, sizeof(szText), "Cache level: %d", nLevel);
    SendDiscEvent(DISC_EVENT_TEXT, (LPARAM)szText);
    return 0;
}

// --- authoring ---

void* __cdecl AuthorMalloc(size_t nBytes) {
    void* p = malloc(nBytes);
    // Only successful allocations count, and AuthorFree ignores NULL, so the counter matches the
    // blocks still held.
    if (p) ++g_lAuthorBlocks;
    return p;
}

void __cdecl AuthorFree(void* p) {
    if (!p) return;
    --g_lAuthorBlocks;
    free(p);
}

// Sends text only; the progress event of authoring comes from AuthorOverallPrg.
int __cdecl AuthorPrgPrintf(int nPercent, const char* pszMessage) {
    char szText[DISC_TEXT_BUFFER];
    snprintf(szText, sizeof(szText), "%s: %d\n", pszMessage ? pszMessage : "", nPercent);
    SendDiscEvent(DISC_EVENT_TEXT, (LPARAM)szText);
    return 0;
}

int __cdecl AuthorOverallPrg(int nPercent) {
    SendDiscEvent(DISC_EVENT_AUTHOR_PROGRESS, nPercent);
    return 0;
}

struct NamedCallback {
    const char* pszName;
    // The untyped pointer hides the signature from the compiler, so each entry must match by hand
    // what the library expects under that name.
    void* pfn;
};

// Names are compared exactly, including case; an unknown or NULL name gives NULL.
void* Lookup(const NamedCallback* pTable, size_t nCount, const char* pszName) {
    if (!pszName) return NULL;
    for (size_t i = 0; i < nCount; ++i)
        if (strcmp(pTable[i].pszName, pszName) == 0) return pTable[i].pfn;
    return NULL;
}

}  // namespace

void SetDiscNotifyWindow(HWND hWnd) { g_hNotifyWindow = hWnd; }

HWND GetDiscNotifyWindow() { return g_hNotifyWindow; }

void SendDiscEvent(int nCode, LPARAM lValue) {
    // Read once, so the check and the send use the same window even if another thread changes it
    // meanwhile.
    HWND hWnd = g_hNotifyWindow;
    // SendMessage returns only after the window has handled the event, which is why callers may
    // pass pointers to stack buffers. If the sender is another thread, the window's thread must
    // not wait for it without handling sent messages, or both stall.
    if (hWnd && IsWindow(hWnd)) SendMessageA(hWnd, WM_BURNER_EVENT, (WPARAM)nCode, lValue);
}

void* __cdecl ResolveBurnerCallback(const char* pszName) {
    static const NamedCallback c_table[] = {
        {"malloc", (void*)&BurnerMalloc},
        {"free", (void*)&BurnerFree},
        {"err_printf", (void*)&PrefixedPrintf<c_szBurnError>},
        {"wrn_printf", (void*)&PrefixedPrintf<c_szBurnWarning>},
        {"inf_printf", (void*)&PrefixedPrintf<c_szPlain>},
        {"prg_printf", (void*)&BurnerPrgPrintf},
        {"cache_printf", (void*)&BurnerCachePrintf},
        {"yield", (void*)&ConsoleKeyYield},
        {"ok_cancel", (void*)&AnswerNo},
        {"retry_cancel", (void*)&AnswerNo},
    };
    return Lookup(c_table, sizeof(c_table) / sizeof(c_table[0]), pszName);
}

void* __cdecl ResolveAuthorCallback(const char* pszName) {
    static const NamedCallback c_table[] = {
        {"malloc", (void*)&AuthorMalloc},
        {"free", (void*)&AuthorFree},
        {"err_printf", (void*)&PrefixedPrintf<c_szAuthorError>},
        {"wrn_printf", (void*)&PrefixedPrintf<c_szAuthorWarning>},
        {"inf_printf", (void*)&PrefixedPrintf<c_szPlain>},
        {"prg_printf", (void*)&AuthorPrgPrintf},
        {"yield", (void*)&ConsoleKeyYield},
        {"next_disk", (void*)&AnswerNo},
        {"overall_prg", (void*)&AuthorOverallPrg},
    };
    void* pfn = Lookup(c_table, sizeof(c_table) / sizeof(c_table[0]), pszName);
    // An unknown name is written to standard output, and the library still receives NULL.
    if (!pfn) printf("NotInitialized: %s\n", pszName ? pszName : "(null)");
    return pfn;
}

int __cdecl BurnerProgressCallback(int nPhase, int nPercent) {
    SendDiscEvent(DISC_EVENT_BURN_PROGRESS, nPercent);
    return 0;
}

LONG GetAuthorLiveBlocks() { return g_lAuthorBlocks; }
