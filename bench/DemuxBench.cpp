// Throughput of the demultiplexer: the filter in Wine's graph (a push source
// reads the file in 64 KiB samples as fast as two counting sinks take the
// split streams) and its core alone (no graph: the file read in 64 KiB pieces
// into the core, payloads counted), with the default settings (A/V sync on)
// first. The streams are long (gigabytes: never held in memory whole), so
// that the start is a small part of every run, as ffmpeg's start-up is of its. Each
// figure is also given as a ratio to ffmpeg's own split when its speed is
// passed in (the script measures it in the same run): its in-process time,
// which like ours leaves start-up out, and its whole process beside it. The
// graph runs report the context switches of the process per PES packet.
// Every figure also says when the first payload came out and the rate after
// it, beside the whole run's figure that is compared.
// Beside the elapsed time, the processor time spent (the process's and Wine
// server's, all threads) gives megabytes per CPU second: on a busy machine
// that figure still compares with ffmpeg's.
// The 3-byte samples take the first megabytes of the VCD stream.
//   demux_bench.exe <dvd.mpg> <vcd.mpg> [<ffmpeg MB/s in process on dvd> <on vcd>
//                   [<ffmpeg MB per CPU s on dvd> <on vcd> [<ffmpeg MB/s as a whole process on dvd> <on vcd>]]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemuxCore.h"
#include "DemuxGraphFilters.h"
#include "DemuxTypes.h"
#include "ISorvadex.h"

namespace {

const long kSampleSize = 65536;
int g_nRounds = 3;   // runs per figure (KAV_BENCH_ROUNDS), the best one counts

std::string ReadFileBytes(const char* path) {
    std::string s;
    FILE* f = fopen(path, "rb");
    if (!f) return s;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// The first `limit` bytes of a file.
std::string ReadFileHead(const char* path, size_t limit) {
    std::string s;
    FILE* f = fopen(path, "rb");
    if (!f) return s;
    s.resize(limit);
    s.resize(fread(&s[0], 1, limit, f));
    fclose(f);
    return s;
}

// A stream on disk, read in pieces by the runs.
struct StreamFile {
    std::string path;
    LONGLONG size = 0;
    long pes = 0;   // PES packets
};

HANDLE OpenStream(const StreamFile& f) {
    return CreateFileA(f.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

long CountPesPackets(const BYTE* b, size_t n);

// Its size and PES packets, through a read-only view of the whole file (once, not timed).
bool Survey(const char* path, StreamFile* f) {
    f->path = path;
    HANDLE h = OpenStream(*f);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    f->size = size.QuadPart;
    HANDLE m = f->size > 0 ? CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    const BYTE* view = m ? (const BYTE*)MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view) {
        f->pes = CountPesPackets(view, (size_t)f->size);
        UnmapViewOfFile(view);
    }
    if (m) CloseHandle(m);
    CloseHandle(h);
    return view != nullptr;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(b.QuadPart - a.QuadPart) / f.QuadPart;
}

// PES packets of a program stream, walked unit by unit.
long CountPesPackets(const BYTE* b, size_t n) {
    size_t pos = 0;
    long count = 0;
    while (pos + 6 <= n) {
        if (b[pos] != 0 || b[pos + 1] != 0 || b[pos + 2] != 1) {
            ++pos;
            continue;
        }
        BYTE code = b[pos + 3];
        if (code == 0xBA)
            pos += (b[pos + 4] & 0xC0) == 0x40 ? 14 + (b[pos + 13] & 7) : 12;
        else if (code == 0xB9)
            pos += 4;
        else if (code >= 0xBB) {
            if (code >= 0xBD) ++count;
            pos += 6 + ((b[pos + 4] << 8) | b[pos + 5]);
        } else
            ++pos;
    }
    return count;
}

// Context switches of every thread of this process so far: Linux's counts,
// read through Wine's view of the root file system. Wine opens files in its
// server, so /proc/self would be the server: the script passes our process
// id (KAV_UNIX_PID). -1 without it.
// Voluntary switches (a thread waits) and involuntary ones (the scheduler
// takes the processor away: other load on the machine), as reported.
struct Switches {
    LONGLONG voluntary = 0, involuntary = 0;
    Switches& operator+=(const Switches& o) {
        voluntary += o.voluntary;
        involuntary += o.involuntary;
        return *this;
    }
};

Switches SwitchesIn(const std::string& status) {
    Switches s;
    size_t at = status.find("\nvoluntary_ctxt_switches:");
    if (at != std::string::npos) s.voluntary = _atoi64(status.c_str() + at + 25);
    at = status.find("\nnonvoluntary_ctxt_switches:");
    if (at != std::string::npos) s.involuntary = _atoi64(status.c_str() + at + 28);
    return s;
}

Switches ContextSwitches() {
    Switches total;
    const char* pid = getenv("KAV_UNIX_PID");
    if (!pid) return total;
    std::string task = std::string("Z:\\proc\\") + pid + "\\task\\";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((task + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return total;
    do {
        if (fd.cFileName[0] == '.') continue;
        std::string path = task + fd.cFileName + "\\status";
        total += SwitchesIn(ReadFileBytes(path.c_str()));
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return total;
}

// The same of Wine's server (the process that opens /proc/self for us).
Switches ServerSwitches() { return SwitchesIn(ReadFileBytes("Z:\\proc\\self\\status")); }

// User and system time of a process from its /proc stat line (fields 14 and
// 15, after the parenthesised name), in seconds; Linux counts 100 ticks a second.
double CpuSecondsIn(const std::string& stat) {
    size_t at = stat.rfind(')');
    if (at == std::string::npos) return 0.0;
    const char* p = stat.c_str() + at + 2;
    long long fields[13] = {};
    for (int i = 0; i < 13 && *p; ++i) {   // state is field 3; utime and stime are 14 and 15
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
        if (i >= 10) fields[i] = _atoi64(p);
    }
    return (fields[11] + fields[12]) / 100.0;
}

// Processor time of this process and of Wine's server so far; 0 without KAV_UNIX_PID.
double CpuSeconds() {
    const char* pid = getenv("KAV_UNIX_PID");
    if (!pid) return 0.0;
    return CpuSecondsIn(ReadFileBytes((std::string("Z:\\proc\\") + pid + "\\stat").c_str())) +
           CpuSecondsIn(ReadFileBytes("Z:\\proc\\self\\stat"));
}

// ffmpeg's figures on one stream, measured by the script.
struct Ffmpeg {
    double mbps = 0.0;        // elapsed time in process
    double mbPerCpu = 0.0;    // processor time of the whole process
    double mbpsWhole = 0.0;   // elapsed time of the whole process
};

// "; first payload out 52 ms after the start, 1510.2 MB/s after it = 1.50x
// ffmpeg in process": the start (the parse thread's worker calls its loop
// after a first wait of 50 ms) apart from the rate once the stream flows.
// Information beside the figure, not a replacement for it.
std::string AfterFirst(double bytes, double seconds, double firstSeconds, const Ffmpeg& ff);

std::string Ratio(double value, double ffmpeg) {
    if (ffmpeg <= 0.0) return "";
    char s[64];
    snprintf(s, sizeof s, " = %.2fx ffmpeg", value / ffmpeg);
    return s;
}

// " = 1.10x ffmpeg in process (1.60x its whole process)".
std::string Ratios(double value, const Ffmpeg& ff) {
    if (ff.mbps <= 0.0) return "";
    char s[96];
    if (ff.mbpsWhole > 0.0)
        snprintf(s, sizeof s, " = %.2fx ffmpeg in process (%.2fx its whole process)", value / ff.mbps,
                 value / ff.mbpsWhole);
    else
        snprintf(s, sizeof s, " = %.2fx ffmpeg in process", value / ff.mbps);
    return s;
}

// "; 812.3 MB per CPU second = 2.1x ffmpeg", or nothing when not measured.
std::string PerCpu(double bytes, double cpuSeconds, const Ffmpeg& ff) {
    if (cpuSeconds <= 0.0) return "";
    char s[64];
    double v = bytes / 1e6 / cpuSeconds;
    snprintf(s, sizeof s, "; %.1f MB per CPU second", v);
    return s + Ratio(v, ff.mbPerCpu);
}

std::string AfterFirst(double bytes, double seconds, double firstSeconds, const Ffmpeg& ff) {
    if (firstSeconds <= 0.0 || firstSeconds >= seconds) return "";
    double v = bytes / 1e6 / (seconds - firstSeconds);
    char s[96];
    snprintf(s, sizeof s, "; first payload out %.0f ms after the start, %.1f MB/s after it", firstSeconds * 1000.0, v);
    std::string text = s;
    if (ff.mbps > 0.0) {
        snprintf(s, sizeof s, " = %.2fx ffmpeg in process", v / ff.mbps);
        text += s;
    }
    return text;
}

// The core's view of two connected pins that only count what they are given.
class CCountingHost : public CDemuxPinHost {
public:
    BOOL IsOutputConnected(int) override { return TRUE; }
    HRESULT SetOutputStreamType(int, const BYTE*, int, int) override { return S_OK; }
    int DeliverOutputPayload(int, const BYTE*, int nLength, double, BOOL) override {
        if (m_llFirst == 0) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            InterlockedCompareExchange64(&m_llFirst, now.QuadPart, 0);
        }
        InterlockedExchangeAdd64(&m_nBytes, nLength);
        return nLength;
    }
    volatile LONGLONG m_nBytes = 0;
    volatile LONGLONG m_llFirst = 0;   // performance counter at the first payload
};

void RunCore(const StreamFile& file, long avsync, const char* label, const Ffmpeg& ff) {
    double best = 1e30, cpu = 1e30, first = 0.0;
    LONGLONG out = 0;
    std::string piece(kSampleSize, '\0');
    BYTE* p = (BYTE*)&piece[0];
    for (int r = 0; r < g_nRounds; ++r) {
        HANDLE h = OpenStream(file);
        if (h == INVALID_HANDLE_VALUE) return;
        CCountingHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = avsync;
        LARGE_INTEGER t0, t1;
        double c0 = CpuSeconds();
        QueryPerformanceCounter(&t0);
        core.Start();
        DWORD got = 0;
        while (ReadFile(h, p, kSampleSize, &got, nullptr) && got > 0) core.AddData(p, (long)got);
        core.Drain();
        QueryPerformanceCounter(&t1);
        cpu = std::min(cpu, CpuSeconds() - c0);
        core.Stop();
        CloseHandle(h);
        double s = Seconds(t0, t1);
        if (s < best) {
            best = s;
            LARGE_INTEGER f = {};
            f.QuadPart = host.m_llFirst;
            first = host.m_llFirst ? Seconds(t0, f) : 0.0;
        }
        out = host.m_nBytes;
    }
    double bytes = (double)file.size, mbps = bytes / 1e6 / best;
    printf("core alone on %s (A/V sync %s): %.1f MB/s%s (%.3f s, %.1f MB out)%s%s\n", label, avsync ? "on" : "off",
           mbps, Ratios(mbps, ff).c_str(), best, out / 1e6, PerCpu(bytes, cpu, ff).c_str(),
           AfterFirst(bytes, best, first, ff).c_str());
}

void RunGraph(const StreamFile& file, long avsync, const GUID& subtype, const char* label, const Ffmpeg& ff) {
    double best = 1e30, cpu = 1e30, first = 0.0;
    Switches process, server;
    LONGLONG out = 0;
    long pes = file.pes;
    HANDLE h = OpenStream(file);
    if (h == INVALID_HANDLE_VALUE) return;
    for (int r = 0; r < g_nRounds; ++r) {
        CDemuxTestGraph g((std::string()));
        g.m_pSource->m_hFile = h;
        g.m_pSource->m_subtype = subtype;
        g.m_pSource->m_sizes = {kSampleSize};
        g.m_pVideo->m_bCountOnly = g.m_pAudio->m_bCountOnly = TRUE;
        if (!g.Build()) {
            printf("graph on %s: %s\n", label, g.m_failure.c_str());
            break;
        }
        g.m_pControl->put_EnableAVSync(avsync);
        Switches c0 = ContextSwitches(), s0 = ServerSwitches();
        double cpu0 = CpuSeconds();
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        g.Run();
        g.WaitForEnd(600000);
        QueryPerformanceCounter(&t1);
        // Counted before the stop, while the streaming threads still live.
        Switches c1 = ContextSwitches(), s1 = ServerSwitches();
        cpu = std::min(cpu, CpuSeconds() - cpu0);
        g.Stop();
        double s = Seconds(t0, t1);
        if (s < best) {
            best = s;
            LONGLONG a = g.m_pVideo->m_llFirstSample, b = g.m_pAudio->m_llFirstSample;
            LARGE_INTEGER f = {};
            f.QuadPart = a && b ? std::min(a, b) : (a ? a : b);
            first = f.QuadPart ? Seconds(t0, f) : 0.0;
            process = {c1.voluntary - c0.voluntary, c1.involuntary - c0.involuntary};
            server = {s1.voluntary - s0.voluntary, s1.involuntary - s0.involuntary};
        }
        out = g.m_pVideo->m_nBytes + g.m_pAudio->m_nBytes;
    }
    CloseHandle(h);
    if (best > 1e29) return;
    double bytes = (double)file.size, mbps = bytes / 1e6 / best;
    double n = pes > 0 ? (double)pes : 1.0;
    printf("graph on %s (A/V sync %s): %.1f MB/s%s (%.3f s, %.1f MB out)%s; context switches per PES packet "
           "(%ld packets): %.2f + %.2f forced in the process, %.2f + %.2f forced in Wine's server%s\n",
           label, avsync ? "on" : "off", mbps, Ratios(mbps, ff).c_str(), best, out / 1e6,
           PerCpu(bytes, cpu, ff).c_str(), pes,
           process.voluntary / n, process.involuntary / n, server.voluntary / n, server.involuntary / n,
           AfterFirst(bytes, best, first, ff).c_str());
}

// Samples of 3 bytes (a source that hands on whatever it has): the first 1,
// 2 and 4 MB of the VCD stream, through the core alone and through the graph.
// The time per megabyte must stay the same as the stream grows.
void RunTinySamples(const std::string& vcd) {
    const long kTiny = 3;
    for (size_t mb : {1, 2, 4}) {
        std::string data = vcd.substr(0, std::min(vcd.size(), mb * 1000000));
        CCountingHost host;
        CDemuxCore core(&host);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        core.Start();
        const BYTE* p = (const BYTE*)data.data();
        for (size_t pos = 0; pos < data.size(); pos += kTiny)
            core.AddData(p + pos, (long)std::min<size_t>(kTiny, data.size() - pos));
        core.Drain();
        QueryPerformanceCounter(&t1);
        core.Stop();
        double coreSeconds = Seconds(t0, t1);
        CDemuxTestGraph g(data);
        g.m_pSource->m_subtype = MEDIASUBTYPE_MPEG1System;
        g.m_pSource->m_sizes = {kTiny};
        g.m_pVideo->m_bCountOnly = g.m_pAudio->m_bCountOnly = TRUE;
        if (!g.Build()) {
            printf("graph with 3-byte samples: %s\n", g.m_failure.c_str());
            return;
        }
        QueryPerformanceCounter(&t0);
        g.Run();
        g.WaitForEnd(600000);
        QueryPerformanceCounter(&t1);
        g.Stop();
        double graphSeconds = Seconds(t0, t1);
        printf("3-byte samples, first %zu MB of the VCD stream (A/V sync on): core alone %.2f s (%.1f MB out), "
               "graph %.2f s = %.2f s per MB (%.1f MB out)\n",
               mb, coreSeconds, host.m_nBytes / 1e6, graphSeconds, graphSeconds / mb,
               (g.m_pVideo->m_nBytes + g.m_pAudio->m_nBytes) / 1e6);
    }
}

// Wine 8's "MPEG-I Stream Splitter" parses MPEG audio streams only: its input
// takes MEDIASUBTYPE_MPEG1Audio and refuses system streams (and MPEG-1 video),
// so the async reader's connection fails with VFW_E_NO_ACCEPTABLE_TYPES.
void ProbeWineSplitter(const char* path) {
    static const GUID kClsidMpeg1Splitter = {0x336475d0, 0x942a, 0x11ce, {0xa8, 0x70, 0x00, 0xaa, 0x00, 0x2f, 0xea, 0xb5}};
    WCHAR wpath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wpath, MAX_PATH);
    IGraphBuilder* pGraph = nullptr;
    IBaseFilter *pReader = nullptr, *pSplitter = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&pGraph);
    CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pReader);
    CoCreateInstance(kClsidMpeg1Splitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pSplitter);
    if (!pGraph || !pReader || !pSplitter) {
        printf("Wine MPEG-1 splitter: not available\n");
    } else {
        IFileSourceFilter* pFile = nullptr;
        pReader->QueryInterface(IID_IFileSourceFilter, (void**)&pFile);
        AM_MEDIA_TYPE mt = {};
        mt.majortype = MEDIATYPE_Stream;
        mt.subtype = MEDIASUBTYPE_MPEG1System;
        pFile->Load(wpath, &mt);
        pFile->Release();
        pGraph->AddFilter(pReader, L"Reader");
        pGraph->AddFilter(pSplitter, L"Splitter");
        IPin* pOut = FindPinOf(pReader, L"Output");
        IPin* pIn = FindPinOf(pSplitter, L"Input");
        HRESULT hr = pOut && pIn ? pGraph->ConnectDirect(pOut, pIn, nullptr) : E_FAIL;
        if (pOut) pOut->Release();
        if (pIn) pIn->Release();
        printf("Wine MPEG-1 splitter on the VCD stream: connection 0x%08lx; not compared (Wine 8's splitter parses "
               "MPEG audio streams only and refuses system streams)\n",
               hr);
    }
    if (pSplitter) pSplitter->Release();
    if (pReader) pReader->Release();
    if (pGraph) pGraph->Release();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        printf("usage: demux_bench <dvd.mpg> <vcd.mpg> [<ffmpeg MB/s on dvd> <ffmpeg MB/s on vcd> "
               "[<ffmpeg MB per CPU s on dvd> <on vcd>]]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    StreamFile dvd, vcd;
    bool readable = Survey(argv[1], &dvd) && Survey(argv[2], &vcd);
    std::string vcdHead = readable ? ReadFileHead(argv[2], 4000000) : std::string();
    Ffmpeg ffDvd, ffVcd;
    ffDvd.mbps = argc > 3 ? atof(argv[3]) : 0.0;
    ffVcd.mbps = argc > 4 ? atof(argv[4]) : 0.0;
    ffDvd.mbPerCpu = argc > 5 ? atof(argv[5]) : 0.0;
    ffVcd.mbPerCpu = argc > 6 ? atof(argv[6]) : 0.0;
    ffDvd.mbpsWhole = argc > 7 ? atof(argv[7]) : 0.0;
    ffVcd.mbpsWhole = argc > 8 ? atof(argv[8]) : 0.0;
    if (!readable || vcdHead.empty()) {
        printf("cannot read the streams\n");
        return 1;
    }
    // KAV_BENCH_ONLY=core, graph or tiny runs one part (for a profiler).
    const char* only = getenv("KAV_BENCH_ONLY");
    if (const char* rounds = getenv("KAV_BENCH_ROUNDS")) g_nRounds = std::max(1, atoi(rounds));
    // Default settings (A/V sync on) first, then without A/V sync.
    bool graph = !only || strcmp(only, "graph") == 0, core = !only || strcmp(only, "core") == 0;
    bool tiny = !only || strcmp(only, "tiny") == 0;
    if (graph) {
        RunGraph(dvd, 1, kSubtypeMpeg2Program, "DVD", ffDvd);
        RunGraph(vcd, 1, MEDIASUBTYPE_MPEG1System, "VCD", ffVcd);
    }
    if (core) {
        RunCore(dvd, 1, "DVD", ffDvd);
        RunCore(vcd, 1, "VCD", ffVcd);
    }
    if (graph) {
        RunGraph(dvd, 0, kSubtypeMpeg2Program, "DVD", ffDvd);
        RunGraph(vcd, 0, MEDIASUBTYPE_MPEG1System, "VCD", ffVcd);
    }
    if (core) {
        RunCore(dvd, 0, "DVD", ffDvd);
        RunCore(vcd, 0, "VCD", ffVcd);
    }
    if (tiny) RunTinySamples(vcdHead);
    if (graph) ProbeWineSplitter(argv[2]);
    CoUninitialize();
    return 0;
}
