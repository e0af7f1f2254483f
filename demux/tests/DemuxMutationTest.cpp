// Mutation run over the registered demultiplexer filter in Wine's graph: each
// round takes one of the fixture streams, damages it (bit flips, truncations,
// duplicated and deleted ranges, random length fields, inserted start codes,
// garbage), pushes it through push source -> Sorvadex -> two recording sinks
// with random sample sizes and settings, and checks that the graph ends the
// stream (or stops) without a crash or a hang and that what comes out is
// well-formed: never more than went in, and at least what ffmpeg extracted
// from the bytes before the first damage (the video from its first GOP and
// the audio from its first frame, out of the PES packets that lie whole in
// that undamaged prefix). Round n always makes the same stream.
//   KAV_MUTATION_ROUNDS  rounds to run (200)
//   KAV_MUTATION_FIRST   number of the first round (0)
//   KAV_MUTATION_DUMP    folder for the streams of failed rounds (the fixtures')
// A round that hangs ends the process through the test watchdog, which names
// the round; a crash prints the round first. demux/tests/run_mutations.sh runs
// any number of rounds by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "DemuxCore.h"
#include "DemuxGraphFilters.h"
#include "DemuxTypes.h"
#include "ISorvadex.h"
#include "StreamManifest.h"
#include "TestSupport.h"
#include "Watchdog.h"

namespace {

const double kEndLimitMs = 30000;   // for the end of stream once the source stops
const int kRoundsPerGraph = 64;    // a fresh graph and filter now and then
const size_t kWindowBytes = 192 * 1024;   // most rounds take a part of a stream this long at most

// ---- The streams the rounds start from ----

// A PES packet of a seed: where it lies in the seed, and where its payload
// lies in ffmpeg's extraction of that stream.
struct SeedPacket {
    size_t nStart, nEnd;
    size_t nEsOffset, nEsLength;
};

// A fixture stream with ffmpeg's video (0xE0) and first MPEG audio (0xC0)
// extraction, and the packets whose payloads make up those extractions, in
// order. The packet lists end where a payload stops matching ffmpeg's bytes.
struct Seed {
    std::string data;
    std::string es[2];                 // video, audio
    std::vector<SeedPacket> packets[2];
    std::vector<size_t> otherAudio;    // starts of the packets of other MPEG audio streams
};

// The PES packets of a stream, walked unit by unit as the filter does; every
// payload of stream id 0xE0 or 0xC0 is matched against ffmpeg's bytes.
void MapSeed(Seed& seed) {
    const BYTE* b = (const BYTE*)seed.data.data();
    size_t n = seed.data.size(), pos = 0;
    bool mpeg2 = false, matching[2] = {true, true};
    size_t esAt[2] = {0, 0};
    while (pos + 6 <= n) {
        if (b[pos] != 0 || b[pos + 1] != 0 || b[pos + 2] != 1 || b[pos + 3] < 0xB9) {
            ++pos;
            continue;
        }
        BYTE code = b[pos + 3];
        if (code == 0xBA) {
            mpeg2 = (b[pos + 4] & 0xC0) == 0x40;
            pos += mpeg2 ? (pos + 14 <= n ? 14 + (b[pos + 13] & 7) : 14) : 12;
            continue;
        }
        if (code == 0xB9) {
            pos += 4;
            continue;
        }
        size_t end = pos + 6 + ((b[pos + 4] << 8) | b[pos + 5]);
        int kind = code == 0xE0 ? 0 : code == 0xC0 ? 1 : -1;
        if (code > 0xC0 && code <= 0xDF) seed.otherAudio.push_back(pos);
        if (kind >= 0 && end <= n && matching[kind]) {
            size_t p = pos + 6;
            if (mpeg2) {
                p = pos + 9 + b[pos + 8];
            } else {
                while (p < end && b[p] == 0xFF) ++p;
                if (p < end && (b[p] & 0xC0) == 0x40) p += 2;
                if (p < end) p += (b[p] & 0xF0) == 0x20 ? 5 : (b[p] & 0xF0) == 0x30 ? 10 : 1;
            }
            if (p < end) {
                size_t len = end - p;
                if (seed.es[kind].compare(esAt[kind], len, seed.data, p, len) == 0) {
                    seed.packets[kind].push_back({pos, end, esAt[kind], len});
                    esAt[kind] += len;
                } else {
                    matching[kind] = false;
                }
            }
        }
        pos = end;
    }
}

// What the filter must give for the bytes [from, to) of a seed, the undamaged
// prefix of a round: ffmpeg's bytes of the whole packets in it after its first
// pack start, video from the first GOP and audio from the first frame that the
// next header confirms. Empty when nothing is bound.
std::string Expected(const Seed& seed, size_t from, size_t to, int kind) {
    size_t pack = seed.data.find(std::string("\0\0\1\xBA", 4), from);
    if (pack == std::string::npos || pack >= to) return "";
    const std::vector<SeedPacket>& ps = seed.packets[kind];
    size_t i = 0;
    while (i < ps.size() && ps[i].nStart < pack) ++i;
    // The packet map ends early for streams ffmpeg extracts otherwise:
    // bound only what it covers.
    if (i == ps.size()) return "";
    // The audio pin takes the first MPEG audio stream it meets.
    for (size_t other : seed.otherAudio)
        if (kind == 1 && other >= pack && other < ps[i].nStart) return "";
    size_t j = i;
    while (j < ps.size() && ps[j].nEnd <= to) ++j;
    if (j == i) return "";
    size_t a = ps[i].nEsOffset, e = ps[j - 1].nEsOffset + ps[j - 1].nEsLength;
    std::string es = seed.es[kind].substr(a, e - a);
    if (kind == 0) {
        size_t gop = es.find(std::string("\0\0\1\xB8", 4));
        return gop == std::string::npos ? "" : es.substr(gop);
    }
    int keep = 0;
    int at = CDemuxCore::FindConfirmedAudioFrame((const BYTE*)es.data(), (int)es.size(), &keep);
    return at < 0 ? "" : es.substr(at);
}

// ---- The stream of a round ----

struct Round {
    long nRound = 0;
    std::string what;          // the mutations, for the report
    size_t nSeed = 0;          // the seed it was made from
    size_t nWindow = 0;        // where its bytes began in the seed
    size_t nIntact = 0;        // bytes before the first damage
    std::string stream;
    std::vector<long> sizes;
    long avsync = 1, deliverThread = 1;
    double interval = 0.0;
    long stopAfterSamples = -1;   // -1: run to the end of the stream
};

const BYTE kStartCodes[] = {0xBA, 0xBB, 0xB9, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1,
                            0xD0, 0xE0, 0xE1, 0xB3, 0xB8, 0xB5, 0x00, 0x01, 0xFF};

// Position of a unit start code at or after pos (wrapping to 0), or -1.
long FindUnitNear(const std::string& s, size_t pos) {
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = pos; i + 6 <= s.size(); ++i)
            if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (BYTE)s[i + 3] >= 0xB9) return (long)i;
        pos = 0;
    }
    return -1;
}

void Mutate(std::string& s, std::mt19937& rng, std::string& what) {
    auto pick = [&](size_t n) { return n ? (size_t)(rng() % n) : 0; };
    char note[96];
    switch (rng() % 9) {
    case 0: {   // bit flips
        int n = 1 + (int)(rng() % 64);
        for (int i = 0; i < n && !s.empty(); ++i) s[pick(s.size())] ^= (char)(1 << (rng() % 8));
        snprintf(note, sizeof note, "flip %d bits", n);
        break;
    }
    case 1: {   // truncation at the end or at the start
        size_t at = pick(s.size() + 1);
        if (rng() % 2) {
            s.resize(at);
            snprintf(note, sizeof note, "end cut at %zu", at);
        } else {
            s.erase(0, at);
            snprintf(note, sizeof note, "start cut at %zu", at);
        }
        break;
    }
    case 2: {   // a range copied elsewhere
        size_t a = pick(s.size()), len = std::min<size_t>(1 + pick(65536), s.size() - a), b = pick(s.size() + 1);
        std::string range = s.substr(a, len);
        s.insert(b, range);
        snprintf(note, sizeof note, "dup %zu+%zu at %zu", a, len, b);
        break;
    }
    case 3: {   // a range deleted
        size_t a = pick(s.size()), len = std::min<size_t>(1 + pick(65536), s.size() - a);
        s.erase(a, len);
        snprintf(note, sizeof note, "del %zu+%zu", a, len);
        break;
    }
    case 4:
    case 5: {   // a length field of a unit made random
        long at = FindUnitNear(s, pick(s.size()));
        if (at < 0) {
            snprintf(note, sizeof note, "no unit");
            break;
        }
        BYTE code = (BYTE)s[at + 3];
        static const int kValues[] = {0, 1, 2, 3, 5, 8, 13, 0xFF, 0x7FF, 0xFFFF};
        int v = rng() % 2 ? kValues[rng() % 10] : (int)(rng() & 0xFFFF);
        size_t field;
        if (code == 0xBA) {
            field = at + 13;   // stuffing length (MPEG-2) or a clock byte (MPEG-1)
            if (field < s.size()) s[field] = (char)((s[field] & 0xF8) | (v & 7));
        } else if (rng() % 3 == 0 && (size_t)at + 8 < s.size()) {
            field = at + 8;   // MPEG-2 header-data length, or an MPEG-1 header byte
            s[field] = (char)v;
        } else {
            field = at + 4;   // the 16-bit length
            s[field] = (char)(v >> 8);
            s[field + 1] = (char)v;
        }
        snprintf(note, sizeof note, "length of %02X at %ld = %d", code, at, v);
        break;
    }
    case 6: {   // start codes inserted, with a few bytes after them
        int n = 1 + (int)(rng() % 8);
        for (int i = 0; i < n; ++i) {
            std::string code("\0\0\1", 3);
            code += (char)(rng() % 4 ? kStartCodes[rng() % sizeof kStartCodes] : rng());
            for (int k = (int)(rng() % 24); k > 0; --k) code += (char)rng();
            s.insert(pick(s.size() + 1), code);
        }
        snprintf(note, sizeof note, "insert %d start codes", n);
        break;
    }
    case 7: {   // garbage inserted
        size_t at = pick(s.size() + 1), len = 1 + pick(rng() % 4 ? 64 : 8000);
        std::string junk;
        for (size_t i = 0; i < len; ++i) junk += (char)rng();
        s.insert(at, junk);
        snprintf(note, sizeof note, "garbage %zu at %zu", len, at);
        break;
    }
    default: {   // a range overwritten with zeros or 0xFF
        size_t a = pick(s.size()), len = std::min<size_t>(1 + pick(4096), s.size() - a);
        char fill = rng() % 2 ? 0 : (char)0xFF;
        for (size_t i = a; i < a + len; ++i) s[i] = fill;
        snprintf(note, sizeof note, "fill %zu+%zu", a, len);
        break;
    }
    }
    if (!what.empty()) what += ", ";
    what += note;
}

Round MakeRound(long n, const std::vector<Seed>& seeds) {
    std::mt19937 rng((unsigned)n * 2654435761u + 12345u);
    Round r;
    r.nRound = n;
    r.nSeed = rng() % seeds.size();
    r.stream = seeds[r.nSeed].data;
    // Mostly a part of the stream from anywhere in it: shorter rounds, and
    // streams that start in the middle of a pack.
    if (rng() % 4 != 0 && r.stream.size() > kWindowBytes) {
        size_t len = kWindowBytes / 2 + rng() % (kWindowBytes / 2);
        r.nWindow = rng() % (r.stream.size() - len + 1);
        r.stream = r.stream.substr(r.nWindow, len);
    }
    const std::string undamaged = r.stream;
    for (int m = 1 + (int)(rng() % 4); m > 0; --m) Mutate(r.stream, rng, r.what);
    switch (rng() % 8) {
    case 0:   // tiny samples over a short stream
        r.stream.resize(std::min<size_t>(r.stream.size(), 12000));
        r.sizes = {1 + (long)(rng() % 7)};
        break;
    case 1:
        r.sizes = {2048};
        break;
    case 2:
        r.sizes = {65536};
        break;
    case 3:
        r.sizes = {1 << 20};
        break;
    default:
        for (int i = 0; i < 4; ++i) r.sizes.push_back(50 + (long)(rng() % 6000));
        break;
    }
    r.avsync = rng() % 2;
    r.deliverThread = rng() % 2;
    r.interval = rng() % 4 == 0 ? 0.5 : 0.0;
    if (rng() % 6 == 0) r.stopAfterSamples = (long)(rng() % 40);
    size_t same = std::min(undamaged.size(), r.stream.size());
    r.nIntact = std::mismatch(undamaged.begin(), undamaged.begin() + same, r.stream.begin()).first - undamaged.begin();
    return r;
}

// ---- Report of a round ----

const Round* volatile g_pRound = nullptr;
std::string g_dumpDir;

std::string Describe(const Round& r) {
    char s[160];
    snprintf(s, sizeof s, "round %ld (%s; samples of %ld bytes%s, A/V sync %ld, deliver thread %ld, stop after %ld)",
             r.nRound, r.what.c_str(), r.sizes.front(), r.sizes.size() > 1 ? " and more" : "", r.avsync,
             r.deliverThread, r.stopAfterSamples);
    return s;
}

// Writes the round's stream beside the fixtures; returns where.
std::string DumpRound(const Round& r) {
    std::string dir = g_dumpDir;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    std::string path = dir + "mutation_" + std::to_string(r.nRound) + ".mpg";
    kavtest::WriteWholeFile(path, r.stream);
    return path;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* p) {
    if (const Round* r = g_pRound)
        fprintf(stderr, "%s crashes (exception 0x%08lx); stream in %s\n", Describe(*r).c_str(),
                p->ExceptionRecord->ExceptionCode, DumpRound(*r).c_str());
    fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

// ---- The graph ----

// The test graph, its source made to take samples of up to 1 MiB.
class CMutationGraph : public CDemuxTestGraph {
public:
    CMutationGraph() : CDemuxTestGraph("") {
        m_pSource->m_subtype = kSubtypeMpeg2Program;
        m_pSource->m_sizes = {1 << 20};   // the demultiplexer's input pool is sized at connection
    }

    // Runs one round; returns an empty string when every check held.
    std::string RunRound(const Round& r, const Seed& seed) {
        m_pSource->m_data = r.stream;
        m_pSource->m_sizes = r.sizes;
        m_pSource->m_nDelivered = 0;
        for (CEsSink* p : {m_pVideo, m_pAudio}) {
            CAutoLock lock(&p->m_csData);
            p->m_data.clear();
            p->m_samples.clear();
            p->m_types.clear();
            p->m_nEndOfStream = p->m_nBeginFlush = p->m_nEndFlush = 0;
            p->m_evEndOfStream.Reset();
        }
        m_pControl->put_EnableAVSync(r.avsync);
        m_pControl->put_EnableCreateDeliverThread(r.deliverThread);
        m_pControl->put_AVIntervalTime(r.interval);
        if (FAILED(Run())) return "Run failed";
        std::string failure;
        if (r.stopAfterSamples >= 0) {
            double t0 = kavtest::NowMs();
            while (m_pSource->m_nDelivered < r.stopAfterSamples && kavtest::NowMs() - t0 < 5000 &&
                   WaitForSingleObject(m_pVideo->m_evEndOfStream, 0) != WAIT_OBJECT_0)
                Sleep(1);
        } else {
            if (!WaitForEndWhileFed()) failure = "no end of stream";
        }
        if (FAILED(Stop())) failure = "Stop failed";
        // The graph's events would pile up over the rounds.
        IMediaEvent* pEvents = nullptr;
        if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaEvent, (void**)&pEvents))) {
            long eventCode;
            LONG_PTR p1, p2;
            while (pEvents->GetEvent(&eventCode, &p1, &p2, 0) == S_OK) pEvents->FreeEventParams(eventCode, p1, p2);
            pEvents->Release();
        }
        if (failure.empty()) failure = CheckOutput(r, seed);
        return failure;
    }

    long m_nBounded = 0;   // outputs checked against ffmpeg's bytes

private:
    // End of stream on both sinks, waited for as long as the source still
    // delivers samples (a busy machine takes long over thousands of tiny
    // ones) and kEndLimitMs after it stops.
    bool WaitForEndWhileFed() {
        HANDLE h[2] = {m_pVideo->m_evEndOfStream, m_pAudio->m_evEndOfStream};
        LONG delivered = -1;
        double since = kavtest::NowMs();
        while (WaitForMultipleObjects(2, h, TRUE, 500) != WAIT_OBJECT_0) {
            if (m_pSource->m_nDelivered != delivered) {
                delivered = m_pSource->m_nDelivered;
                since = kavtest::NowMs();
            } else if (kavtest::NowMs() - since > kEndLimitMs) {
                return false;
            }
        }
        return true;
    }

    std::string CheckOutput(const Round& r, const Seed& seed) {
        size_t out = 0;
        if (r.stopAfterSamples < 0) {
            const char* kNames[2] = {"video", "audio"};
            CEsSink* sinks[2] = {m_pVideo, m_pAudio};
            for (int kind = 0; kind < 2; ++kind) {
                std::string expected = Expected(seed, r.nWindow, r.nWindow + r.nIntact, kind);
                if (expected.empty()) continue;
                ++m_nBounded;
                CAutoLock lock(&sinks[kind]->m_csData);
                const std::string& got = sinks[kind]->m_data;
                if (got.find(expected) == std::string::npos) {
                    // Where the output parts from ffmpeg's bytes, for the report.
                    size_t at = got.find(expected.substr(0, 64)), same = 0;
                    if (at != std::string::npos)
                        while (at + same < got.size() && same < expected.size() && got[at + same] == expected[same])
                            ++same;
                    return std::string(kNames[kind]) + " lacks ffmpeg's " + std::to_string(expected.size()) +
                           " bytes of the " + std::to_string(r.nIntact) + " undamaged ones (" +
                           std::to_string(got.size()) + " out; they begin at " +
                           (at == std::string::npos ? std::string("none") : std::to_string(at)) + ", the same for " +
                           std::to_string(same) + ")";
                }
            }
        }
        for (CEsSink* p : {m_pVideo, m_pAudio}) {
            CAutoLock lock(&p->m_csData);
            if (r.stopAfterSamples < 0 && p->m_nEndOfStream != 1)
                return "end of stream " + std::to_string(p->m_nEndOfStream) + " times";
            for (const EsSample& s : p->m_samples) {
                if (s.nLength <= 0 || s.nLength > 3072) return "sample of " + std::to_string(s.nLength) + " bytes";
                if ((s.dwFlags & AM_SAMPLE_TIMEVALID) && (s.tStart < 0 || s.tStop != s.tStart + 1))
                    return "sample times " + std::to_string(s.tStart) + ".." + std::to_string(s.tStop);
            }
            out += p->m_data.size();
        }
        // Nothing is made up: at most the input, and a stored sequence header.
        if (out > r.stream.size() + 4096) return "more out than in";
        return "";
    }
};

long EnvLong(const char* name, long fallback) {
    const char* v = getenv(name);
    return v && *v ? atol(v) : fallback;
}

TEST(DemuxMutation, DamagedStreamsEndCleanly) {
    std::vector<Seed> seeds;
    for (const StreamCase& c : LoadManifest()) {
        Seed seed;
        seed.data = Fixture(c.name);
        seed.es[0] = Fixture(c.video);
        seed.es[1] = Fixture(c.audio);
        MapSeed(seed);
        seeds.push_back(seed);
    }
    ASSERT_GE(seeds.size(), 9u);
    // The streams that start whole map completely.
    for (size_t i : {0, 3}) {
        size_t videoBytes = 0;
        for (const SeedPacket& p : seeds[i].packets[0]) videoBytes += p.nEsLength;
        EXPECT_EQ(seeds[i].es[0].size(), videoBytes) << i;
    }
    long bounded = 0;
    long rounds = EnvLong("KAV_MUTATION_ROUNDS", 200), first = EnvLong("KAV_MUTATION_FIRST", 0);
    const char* dump = getenv("KAV_MUTATION_DUMP");
    g_dumpDir = dump && *dump ? dump : kavtest::FixturePath("");
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(OnCrash);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    double t0 = kavtest::NowMs();
    long failures = 0;
    CMutationGraph* pGraph = nullptr;
    for (long n = first; n < first + rounds; ++n) {
        if (!pGraph || (n - first) % kRoundsPerGraph == 0) {
            if (pGraph) bounded += pGraph->m_nBounded;
            delete pGraph;
            pGraph = new CMutationGraph();
            ASSERT_TRUE(pGraph->Build()) << pGraph->m_failure << ", before round " << n;
        }
        Round r = MakeRound(n, seeds);
        kavtest::WatchdogActivity("mutation " + Describe(r));
        g_pRound = &r;
        std::string failure = pGraph->RunRound(r, seeds[r.nSeed]);
        g_pRound = nullptr;
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << Describe(r) << ": " << failure << "; stream in " << DumpRound(r);
        }
        if ((n - first + 1) % 1000 == 0) {
            printf("%ld rounds, %ld failed, %.0f s\n", n - first + 1, failures, (kavtest::NowMs() - t0) / 1000);
            fflush(stdout);
        }
    }
    if (pGraph) bounded += pGraph->m_nBounded;
    delete pGraph;
    printf("mutation rounds %ld..%ld: %ld failed, %.1f s; %ld outputs held ffmpeg's bytes of the undamaged prefix\n",
           first, first + rounds - 1, failures, (kavtest::NowMs() - t0) / 1000, bounded);
    // The lower bound must have had something to bite on.
    if (rounds >= 100) {
        EXPECT_GT(bounded, rounds / 10);
    }
    CoUninitialize();
    SetUnhandledExceptionFilter(previous);
}

}  // namespace
