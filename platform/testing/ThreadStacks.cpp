#include "ThreadStacks.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace kavtest {
namespace {

const int kMaxThreads = 256;
const int kMaxFrames = 64;

struct CapturedStack {
    DWORD threadId;
    int frames;
    int firstScanned;  // frames from here on were found by scanning the stack
    DWORD64 pc[kMaxFrames];
};

// THREAD_BASIC_INFORMATION, which MinGW's headers lack.
struct ThreadBasicInformation {
    NTSTATUS exitStatus;
    PNT_TIB teb;
    CLIENT_ID clientId;
    KAFFINITY affinityMask;
    LONG priority;
    LONG basePriority;
};

// Static: nothing is allocated while a thread is held (it may hold the heap).
CapturedStack g_stacks[kMaxThreads];

bool Readable(DWORD64 address, size_t size) {
    MEMORY_BASIC_INFORMATION mbi;
    if (!VirtualQuery((const void*)address, &mbi, sizeof(mbi))) return false;
    if (mbi.State != MEM_COMMIT || (mbi.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return false;
    return address + size <= (DWORD64)mbi.BaseAddress + mbi.RegionSize;
}

bool InImage(DWORD64 address) {
    MEMORY_BASIC_INFORMATION mbi;
    return VirtualQuery((const void*)address, &mbi, sizeof(mbi)) && mbi.Type == MEM_IMAGE;
}

// Walks the x64 unwind data (.pdata) from the thread's registers while they
// point into a module. Wine's lookup of the function entry walks the module
// list without a lock. Returns the frames; *pRsp gets the stack pointer
// where the walk stopped short of the thread's first frame (0 when the
// registers were outside every module), or ~0 when it got there.
int Unwind(CONTEXT context, DWORD64* pcs, DWORD64* pRsp) {
    int frames = 0;
    *pRsp = 0;
    while (frames < kMaxFrames && context.Rip) {
        if (!InImage(context.Rip)) return frames;
        pcs[frames++] = context.Rip;
        DWORD64 previousRsp = context.Rsp;
        *pRsp = context.Rsp;
        if (!Readable(context.Rsp, sizeof(DWORD64))) break;
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, NULL);
        if (function) {
            PVOID handlerData = NULL;
            DWORD64 establisherFrame = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                             &establisherFrame, NULL);
        } else {  // a leaf function: the return address is on top
            context.Rip = *(const DWORD64*)context.Rsp;
            context.Rsp += sizeof(DWORD64);
        }
        if (context.Rsp <= previousRsp) return frames;
        *pRsp = context.Rsp;
    }
    if (!context.Rip) *pRsp = ~0ULL;
    return frames;
}

// TRUE when a call instruction of a loaded module ends at `address`.
bool FollowsCall(DWORD64 address) {
    if (!InImage(address) || !Readable(address - 7, 7)) return false;
    const BYTE* b = (const BYTE*)address;
    if (b[-5] == 0xE8) return true;  // call rel32
    // call r/m64 (FF /2): register, [reg], disp8, SIB forms and disp32 / RIP-relative forms.
    for (int length = 2; length <= 7; length++)
        if (b[-length] == 0xFF && (b[1 - length] & 0x38) == 0x10) return true;
    return false;
}

// Where unwinding cannot go on (a thread waiting inside Wine's Unix side, or
// a frame that Wine's callback dispatcher set up), the thread's Windows stack
// still holds the return addresses of the calls that led there. Scans it from
// `from` (0: the whole stack) to its base and keeps the found addresses,
// innermost first: from a known frame on, the nearest ones; over the whole
// stack the outermost ones, since deeper values may be stale.
int ScanStack(HANDLE thread, DWORD64 from, DWORD64* pcs, int room) {
    ThreadBasicInformation info;
    if (room <= 0 ||
        NtQueryInformationThread(thread, (THREADINFOCLASS)0 /* ThreadBasicInformation */, &info, sizeof(info),
                                 NULL) != 0 || !info.teb)
        return 0;
    const DWORD64 limit = (DWORD64)info.teb->StackLimit, base = (DWORD64)info.teb->StackBase;
    int frames = 0;
    if (from) {
        for (DWORD64 slot = from; slot + sizeof(DWORD64) <= base && frames < room; slot += sizeof(DWORD64)) {
            if (!Readable(slot, sizeof(DWORD64))) break;
            if (FollowsCall(*(const DWORD64*)slot)) pcs[frames++] = *(const DWORD64*)slot;
        }
        return frames;
    }
    for (DWORD64 slot = base - sizeof(DWORD64); slot >= limit && frames < room; slot -= sizeof(DWORD64)) {
        if (!Readable(slot, sizeof(DWORD64))) break;
        if (FollowsCall(*(const DWORD64*)slot)) pcs[frames++] = *(const DWORD64*)slot;
    }
    std::reverse(pcs, pcs + frames);
    return frames;
}

int CaptureStacks() {
    const DWORD self = GetCurrentThreadId(), process = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more && count < kMaxThreads;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                                   entry.th32ThreadID);
        if (!thread) continue;
        CapturedStack& stack = g_stacks[count++];
        stack.threadId = entry.th32ThreadID;
        stack.frames = 0;
        stack.firstScanned = 0;
        if (SuspendThread(thread) != (DWORD)-1) {
            CONTEXT context;
            ZeroMemory(&context, sizeof(context));
            context.ContextFlags = CONTEXT_FULL;
            if (GetThreadContext(thread, &context)) {
                DWORD64 rsp = 0;
                stack.frames = stack.firstScanned = Unwind(context, stack.pc, &rsp);
                if (rsp != ~0ULL && stack.frames < kMaxFrames)
                    stack.frames += ScanStack(thread, rsp, stack.pc + stack.frames, kMaxFrames - stack.frames);
            }
            ResumeThread(thread);
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return count;
}

struct Symbol {
    DWORD rva;
    std::string name;
};

std::string Demangled(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), NULL, NULL, &status);
    if (status != 0 || !text) return name;
    std::string result = text;
    std::free(text);
    return result;
}

// Functions of the COFF symbol table that MinGW's linker leaves in the file.
std::vector<Symbol> CoffFunctions(const std::string& path) {
    std::vector<Symbol> symbols;
    const std::string image = ReadWholeFile(path);
    const char* data = image.data();
    auto fits = [&](size_t offset, size_t size) { return offset <= image.size() && size <= image.size() - offset; };
    if (!fits(0, sizeof(IMAGE_DOS_HEADER))) return symbols;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)data;
    size_t ntOffset = (size_t)dos->e_lfanew;
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || !fits(ntOffset, sizeof(IMAGE_NT_HEADERS64))) return symbols;
    const IMAGE_FILE_HEADER* file = &((const IMAGE_NT_HEADERS64*)(data + ntOffset))->FileHeader;
    size_t sectionOffset = ntOffset + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER) + file->SizeOfOptionalHeader;
    size_t symbolOffset = file->PointerToSymbolTable;
    size_t symbolCount = file->NumberOfSymbols;
    if (!symbolOffset || !fits(sectionOffset, file->NumberOfSections * sizeof(IMAGE_SECTION_HEADER)) ||
        !fits(symbolOffset, symbolCount * IMAGE_SIZEOF_SYMBOL + sizeof(DWORD)))
        return symbols;
    const IMAGE_SECTION_HEADER* sections = (const IMAGE_SECTION_HEADER*)(data + sectionOffset);
    size_t stringsOffset = symbolOffset + symbolCount * IMAGE_SIZEOF_SYMBOL;
    for (size_t i = 0; i < symbolCount; i++) {
        const IMAGE_SYMBOL* symbol = (const IMAGE_SYMBOL*)(data + symbolOffset + i * IMAGE_SIZEOF_SYMBOL);
        if (ISFCN(symbol->Type) && symbol->SectionNumber > 0 && symbol->SectionNumber <= file->NumberOfSections) {
            std::string name;
            if (symbol->N.Name.Short) {
                name.assign((const char*)symbol->N.ShortName, strnlen((const char*)symbol->N.ShortName, 8));
            } else if (fits(stringsOffset + symbol->N.Name.Long, 1)) {
                const char* text = data + stringsOffset + symbol->N.Name.Long;
                name.assign(text, strnlen(text, image.size() - (stringsOffset + symbol->N.Name.Long)));
            }
            symbols.push_back({sections[symbol->SectionNumber - 1].VirtualAddress + symbol->Value, name});
        }
        i += symbol->NumberOfAuxSymbols;
    }
    return symbols;
}

// The exports of a loaded module, for a module file without a symbol table.
std::vector<Symbol> ExportedFunctions(const BYTE* base) {
    std::vector<Symbol> symbols;
    const IMAGE_NT_HEADERS64* nt = (const IMAGE_NT_HEADERS64*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!directory.VirtualAddress || !directory.Size) return symbols;
    const IMAGE_EXPORT_DIRECTORY* exports = (const IMAGE_EXPORT_DIRECTORY*)(base + directory.VirtualAddress);
    const DWORD* functions = (const DWORD*)(base + exports->AddressOfFunctions);
    const DWORD* names = (const DWORD*)(base + exports->AddressOfNames);
    const WORD* ordinals = (const WORD*)(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; i++) {
        if (ordinals[i] >= exports->NumberOfFunctions) continue;
        DWORD rva = functions[ordinals[i]];
        bool forwarder = rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size;
        if (!forwarder) symbols.push_back({rva, (const char*)(base + names[i])});
    }
    return symbols;
}

struct Module {
    DWORD64 base = 0, size = 0;
    std::string name, path;
    bool symbolsRead = false;
    std::vector<Symbol> symbols;  // sorted by address

    void ReadSymbols() {
        symbolsRead = true;
        symbols = CoffFunctions(path);
        if (symbols.empty()) symbols = ExportedFunctions((const BYTE*)base);
        std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.rva < b.rva; });
    }
    // The function holding `rva`, with the offset of `shownRva` into it.
    std::string Describe(DWORD rva, DWORD shownRva) {
        if (!symbolsRead) ReadSymbols();
        auto next = std::upper_bound(symbols.begin(), symbols.end(), rva,
                                     [](DWORD value, const Symbol& symbol) { return value < symbol.rva; });
        if (next == symbols.begin()) return "";
        --next;
        char offset[32];
        std::snprintf(offset, sizeof(offset), "+0x%lx", (unsigned long)(shownRva - next->rva));
        return Demangled(next->name) + offset;
    }
};

std::vector<Module> LoadedModules() {
    std::vector<Module> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        Module module;
        module.base = (DWORD64)entry.modBaseAddr;
        module.size = entry.modBaseSize;
        module.name = entry.szModule;
        module.path = entry.szExePath;
        modules.push_back(module);
    }
    CloseHandle(snapshot);
    return modules;
}

}  // namespace

std::string DescribeAddress(unsigned long long address) {
    for (Module& module : LoadedModules()) {
        if (address < module.base || address >= module.base + module.size) continue;
        char offset[32];
        std::snprintf(offset, sizeof(offset), "+0x%llx", (unsigned long long)(address - module.base));
        const std::string what = module.Describe((DWORD)(address - module.base), (DWORD)(address - module.base));
        return module.name + offset + (what.empty() ? "" : " " + what);
    }
    return "?";
}

void PrintThreadStacks(FILE* out, unsigned long mainThreadId) {
    const int threads = CaptureStacks();
    std::vector<Module> modules = LoadedModules();
    for (int t = 0; t < threads; t++) {
        const CapturedStack& stack = g_stacks[t];
        std::fprintf(out, "Thread %lu%s:%s\n", (unsigned long)stack.threadId,
                     stack.threadId == mainThreadId ? " (main)" : "",
                     stack.firstScanned ? "" : " in Wine's Unix side; the calls found on its stack:");
        for (int f = 0; f < stack.frames; f++) {
            if (f && f == stack.firstScanned)
                std::fprintf(out, "  -- the calls found further up its stack:\n");
            DWORD64 pc = stack.pc[f];
            // A return address points after its call: look up the call.
            DWORD64 lookup = f == 0 && stack.firstScanned ? pc : pc - 1;
            std::string where = "?", what;
            for (Module& module : modules) {
                if (lookup < module.base || lookup >= module.base + module.size) continue;
                char offset[32];
                std::snprintf(offset, sizeof(offset), "+0x%llx", (unsigned long long)(pc - module.base));
                where = module.name + offset;
                what = module.Describe((DWORD)(lookup - module.base), (DWORD)(pc - module.base));
                break;
            }
            std::fprintf(out, "  #%-2d 0x%016llx %s %s\n", f, (unsigned long long)pc, where.c_str(), what.c_str());
        }
    }
    std::fflush(out);
}

}  // namespace kavtest
