// The AVI Mux stand-in in Wine graphs: test push sources (pictures and a
// 1 kHz tone) into the mux and the File Writer stand-in. The files are left
// beside the test executable as avimux_*.avi; check_avimux.py then reads
// them with ffprobe/ffmpeg and walks their RIFF structure (streams, frame
// counts, durations, sound samples, indexes and key frames, OpenDML parts).
#include <gtest/gtest.h>

#include <math.h>

#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

struct Track {
    GUID major, subtype, formattype;
    std::vector<BYTE> format;
    BOOL bTemporal;
    LONG cbSample, cSamples;
    REFERENCE_TIME tStep;
    int keyEvery;      // 1: every sample a sync point
    std::string data;  // empty: pseudo-random bytes
    LONG dropAfter = 0, dropCount = 0;  // samples from dropAfter on come dropCount steps late
};

Track VideoTrack(DWORD dwFourcc, WORD wBits, LONG cx, LONG cy, LONG cbFrame, LONG cFrames, REFERENCE_TIME rtFrame,
                 int keyEvery) {
    Track t;
    t.major = MEDIATYPE_Video;
    t.subtype = MEDIASUBTYPE_RGB24;
    t.formattype = FORMAT_VideoInfo;
    VIDEOINFOHEADER vih = {};
    vih.AvgTimePerFrame = rtFrame;
    vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih.bmiHeader.biWidth = cx;
    vih.bmiHeader.biHeight = cy;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = wBits;
    vih.bmiHeader.biCompression = dwFourcc;
    vih.bmiHeader.biSizeImage = (DWORD)cbFrame;
    t.format.assign((const BYTE*)&vih, (const BYTE*)&vih + sizeof(vih));
    if (dwFourcc != BI_RGB) {  // the FOURCC's media subtype
        t.subtype = MEDIASUBTYPE_YUY2;
        t.subtype.Data1 = dwFourcc;
    }
    t.bTemporal = keyEvery > 1;
    t.cbSample = cbFrame;
    t.cSamples = cFrames;
    t.tStep = rtFrame;
    t.keyEvery = keyEvery;
    return t;
}

// The fixture's 25 DV frames (ffmpeg-made, PAL) as 'dvsd' video.
Track DvTrack() {
    Track t = VideoTrack(MAKEFOURCC('d', 'v', 's', 'd'), 24, 720, 576, 144000, 25, 400000, 1);
    t.data = kavtest::ReadWholeFile(kavtest::FixturePath("camera_pal.dv"));
    EXPECT_EQ(25u * 144000u, t.data.size());
    return t;
}

// 16-bit stereo PCM: a 1 kHz tone at -20 dB of full scale, in samples of
// one video frame's time.
Track ToneTrack(DWORD dwRate, LONG cSamples, REFERENCE_TIME rtSample) {
    Track t;
    t.major = MEDIATYPE_Audio;
    t.subtype = MEDIASUBTYPE_PCM;
    t.formattype = FORMAT_WaveFormatEx;
    WAVEFORMATEX wfx = {};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 2;
    wfx.nSamplesPerSec = dwRate;
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = 4;
    wfx.nAvgBytesPerSec = dwRate * 4;
    t.format.assign((const BYTE*)&wfx, (const BYTE*)&wfx + sizeof(wfx));
    t.bTemporal = FALSE;
    LONG nPerSample = LONG(dwRate * rtSample / 10000000);
    t.cbSample = nPerSample * 4;
    t.cSamples = cSamples;
    t.tStep = rtSample;
    t.keyEvery = 1;
    size_t n = (size_t)nPerSample * (size_t)cSamples;
    t.data.resize(n * 4);
    short* p = (short*)&t.data[0];
    for (size_t i = 0; i < n; i++) p[2 * i] = p[2 * i + 1] = short(3277.0 * sin(2 * 3.14159265358979 * 1000.0 * i / dwRate));
    return t;
}

// Push sources -> AVI Mux -> File Writer, in a Wine graph.
class MuxGraph {
public:
    MuxGraph(const std::string& path, const std::vector<Track>& tracks, DWORD dwWriterMode = AM_FILE_OVERWRITE) {
        EXPECT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
        EXPECT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_AviDest, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&mux));
        EXPECT_HRESULT_SUCCEEDED(kavstandin::MakeFileWriter(Wide(path), &writer));
        if (!graph.p || !mux.p || !writer.p) return;
        ComPtr<IFileSinkFilter2> sink;
        writer->QueryInterface(IID_IFileSinkFilter2, (void**)&sink);
        sink->SetMode(dwWriterMode);
        graph->AddFilter(mux, L"AVI Mux");
        graph->AddFilter(writer, L"File Writer");
        ComPtr<IPin> out, in;
        out.p = kavstandin::PinOf(mux, L"AVI Out");
        in.p = kavstandin::PinOf(writer, L"in");
        EXPECT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, in, NULL));
        for (size_t i = 0; i < tracks.size(); i++) AddSource(tracks[i], i);
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        graph->QueryInterface(IID_IMediaEvent, (void**)&events);
    }
    ~MuxGraph() {
        for (IKavPushSource* p : scripts) p->Release();
    }
    void AddSource(const Track& t, size_t i) {
        ComPtr<IBaseFilter> source;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
        IKavPushSource* script = NULL;
        ASSERT_HRESULT_SUCCEEDED(source->QueryInterface(IID_IKavPushSource, (void**)&script));
        scripts.push_back(script);
        AM_MEDIA_TYPE mt = {};
        mt.majortype = t.major;
        mt.subtype = t.subtype;
        mt.formattype = t.formattype;
        mt.bFixedSizeSamples = !t.bTemporal;
        mt.bTemporalCompression = t.bTemporal;
        mt.lSampleSize = t.bTemporal ? 0 : (ULONG)t.cbSample;
        mt.cbFormat = (ULONG)t.format.size();
        mt.pbFormat = (BYTE*)t.format.data();
        ASSERT_HRESULT_SUCCEEDED(script->SetOutputType(&mt));
        ASSERT_HRESULT_SUCCEEDED(script->SetBuffers(4, t.cbSample));
        std::string data = t.data.empty() ? kavstandin::MakeData((size_t)t.cbSample * (size_t)t.cSamples) : t.data;
        ASSERT_HRESULT_SUCCEEDED(script->SetData((const BYTE*)data.data(), (LONG)data.size()));
        for (LONG k = 0; k < t.cSamples; k += t.keyEvery) {
            LONG cRest = std::min<LONG>(t.keyEvery, t.cSamples - k);
            LONG late = t.dropCount && k >= t.dropAfter ? t.dropCount : 0;
            script->AddSamples(t.cbSample, 1, KAVSRC_SYNCPOINT | KAVSRC_TIMES, (k + late) * t.tStep, t.tStep);
            if (cRest > 1) script->AddSamples(t.cbSample, cRest - 1, KAVSRC_TIMES, (k + 1) * t.tStep, t.tStep);
        }
        ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(source, Wide("Source " + std::to_string(i)).c_str()));
        ComPtr<IPin> out, in;
        out.p = kavstandin::PinOf(source, KAV_PUSH_SOURCE_PIN);
        char szName[16];
        snprintf(szName, sizeof(szName), "Input %02u", (unsigned)i + 1);
        in.p = kavstandin::PinOf(mux, Wide(szName).c_str());
        ASSERT_TRUE(out.p && in.p) << szName;
        ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, in, NULL));
    }
    // Every source's script to its end of stream, then the stop.
    void Play() {
        for (IKavPushSource* p : scripts) p->AddEndOfStream();
        ASSERT_HRESULT_SUCCEEDED(control->Run());
        for (IKavPushSource* p : scripts) EXPECT_EQ(S_OK, p->WaitForIdle(60000));
        long lCode = 0;
        EXPECT_EQ(S_OK, events->WaitForCompletion(60000, &lCode));
        EXPECT_EQ(EC_COMPLETE, lCode);
        EXPECT_HRESULT_SUCCEEDED(control->Stop());
    }
    LONG Delivered(size_t i) {
        LONG c = 0;
        LONGLONG cb = 0;
        HRESULT hr = S_OK;
        scripts[i]->GetDelivered(&c, &cb, &hr);
        return c;
    }
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> mux, writer;
    std::vector<IKavPushSource*> scripts;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
};

std::string OutPath(const char* name) { return kavtest::ModuleFolder() + name; }

// What the program's player sees of a file: Wine's file source and AVI
// splitter, the splitter's output pins by major type and the duration its
// first output reports.
struct SplitterView {
    int nVideo = 0, nAudio = 0;
    LONGLONG llDuration = -1;
};

SplitterView ReadWithAviSplitter(const std::string& path) {
    SplitterView view;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, splitter;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph)) ||
        FAILED(graph->AddSourceFilter(Wide(path).c_str(), L"Source", &source)) ||
        FAILED(CoCreateInstance(CLSID_AviSplitter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&splitter)) ||
        FAILED(graph->AddFilter(splitter, L"AVI Splitter")))
        return view;
    ComPtr<IEnumPins> pins;
    ComPtr<IPin> out;
    source->EnumPins(&pins);
    if (pins->Next(1, &out, NULL) != S_OK) return view;
    pins.Reset();
    splitter->EnumPins(&pins);
    IPin* pPin = NULL;
    while (pins->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir;
        pPin->QueryDirection(&dir);
        if (dir == PINDIR_INPUT && graph->ConnectDirect(out, pPin, NULL) == S_OK) {
            pPin->Release();
            break;
        }
        pPin->Release();
    }
    pins.Reset();
    splitter->EnumPins(&pins);
    while (pins->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir;
        pPin->QueryDirection(&dir);
        ComPtr<IEnumMediaTypes> types;
        AM_MEDIA_TYPE* pmt = NULL;
        if (dir == PINDIR_OUTPUT && SUCCEEDED(pPin->EnumMediaTypes(&types)) && types->Next(1, &pmt, NULL) == S_OK) {
            if (pmt->majortype == MEDIATYPE_Video) view.nVideo++;
            if (pmt->majortype == MEDIATYPE_Audio) view.nAudio++;
            if (pmt->pbFormat) CoTaskMemFree(pmt->pbFormat);
            CoTaskMemFree(pmt);
            ComPtr<IMediaSeeking> seeking;
            if (view.llDuration < 0 && SUCCEEDED(pPin->QueryInterface(IID_IMediaSeeking, (void**)&seeking)))
                seeking->GetDuration(&view.llDuration);
        }
        pPin->Release();
    }
    return view;
}

const REFERENCE_TIME kPal = 400000;

// Types an input takes (and refuses), as a connection offers them.
TEST(AviMux, PinsTypesAndConfiguration) {
    ComScope com;
    StandinLog log("avimux");
    ComPtr<IBaseFilter> mux;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_AviDest, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&mux));
    EXPECT_EQ((std::vector<std::string>{"AVI Out", "Input 01"}), PinNames(mux));
    ComPtr<IConfigAviMux> config;
    ASSERT_HRESULT_SUCCEEDED(mux->QueryInterface(IID_IConfigAviMux, (void**)&config));
    LONG lMaster = 5;
    BOOL bOld = FALSE;
    EXPECT_EQ(S_OK, config->GetMasterStream(&lMaster));
    EXPECT_EQ(-1, lMaster);
    EXPECT_EQ(S_OK, config->SetMasterStream(1));
    EXPECT_EQ(S_OK, config->GetMasterStream(&lMaster));
    EXPECT_EQ(1, lMaster);
    EXPECT_EQ(S_OK, config->SetOutputCompatibilityIndex(TRUE));
    EXPECT_EQ(S_OK, config->GetOutputCompatibilityIndex(&bOld));
    EXPECT_TRUE(bOld);
    ComPtr<IConfigInterleaving> interleaving;
    ASSERT_HRESULT_SUCCEEDED(mux->QueryInterface(IID_IConfigInterleaving, (void**)&interleaving));
    InterleavingMode mode = INTERLEAVE_NONE;
    EXPECT_EQ(S_OK, interleaving->put_Mode(INTERLEAVE_FULL));
    EXPECT_EQ(S_OK, interleaving->get_Mode(&mode));
    EXPECT_EQ(INTERLEAVE_FULL, mode);
    EXPECT_EQ(E_INVALIDARG, interleaving->put_Mode((InterleavingMode)7));
    REFERENCE_TIME rtInterleave = 1000, rtPreroll = 750, rt1 = 0, rt2 = 0;
    EXPECT_EQ(S_OK, interleaving->put_Interleaving(&rtInterleave, &rtPreroll));
    EXPECT_EQ(S_OK, interleaving->get_Interleaving(&rt1, &rt2));
    EXPECT_EQ(1000, rt1);
    EXPECT_EQ(750, rt2);

    ComPtr<IPin> in, out;
    in.p = kavstandin::PinOf(mux, L"Input 01");
    out.p = kavstandin::PinOf(mux, L"AVI Out");
    ASSERT_TRUE(in.p && out.p);
    struct Row {
        const char* what;
        Track track;
        HRESULT want;
    } rows[] = {
        {"RGB24", VideoTrack(BI_RGB, 24, 160, 120, 57600, 1, kPal, 1), S_OK},
        {"YUY2", VideoTrack(MAKEFOURCC('Y', 'U', 'Y', '2'), 16, 320, 240, 153600, 1, kPal, 1), S_OK},
        {"XVID", VideoTrack(MAKEFOURCC('X', 'V', 'I', 'D'), 12, 352, 288, 5000, 1, kPal, 12), S_OK},
        {"dvsd", VideoTrack(MAKEFOURCC('d', 'v', 's', 'd'), 24, 720, 576, 144000, 1, kPal, 1), S_OK},
        {"PCM", ToneTrack(48000, 1, kPal), S_OK},
    };
    for (Row& row : rows) {
        AM_MEDIA_TYPE mt = {};
        mt.majortype = row.track.major;
        mt.subtype = row.track.subtype;
        mt.formattype = row.track.formattype;
        mt.cbFormat = (ULONG)row.track.format.size();
        mt.pbFormat = row.track.format.data();
        EXPECT_EQ(row.want, in->QueryAccept(&mt)) << row.what;
        EXPECT_NE(S_OK, out->QueryAccept(&mt)) << row.what;
    }
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Interleaved;
    mt.subtype = MEDIASUBTYPE_dvsd;
    mt.formattype = FORMAT_DvInfo;
    DVINFO dv = {};
    mt.cbFormat = sizeof(dv);
    mt.pbFormat = (BYTE*)&dv;
    EXPECT_EQ(S_OK, in->QueryAccept(&mt)) << "interleaved DV";
    mt.majortype = MEDIATYPE_Stream;
    mt.subtype = MEDIASUBTYPE_MPEG2_PROGRAM;
    mt.formattype = GUID_NULL;
    mt.cbFormat = 0;
    mt.pbFormat = NULL;
    EXPECT_NE(S_OK, in->QueryAccept(&mt)) << "program stream";
    mt.subtype = MEDIASUBTYPE_Avi;
    EXPECT_EQ(S_OK, out->QueryAccept(&mt));
}

// Whole recordings: pictures (plain, YUY2, MPEG-4 with key frames every
// twelfth, DV) with or without the tone. The last one passes the RIFF limit
// the test sets (1 MiB), so the file goes on in AVIX parts; it is written
// over an older, longer file without emptying it first.
TEST(AviMux, RecordsPicturesAndSound) {
    ComScope com;
    StandinLog log("avimuxrec");
    const REFERENCE_TIME kNtsc = 333667;
    struct Case {
        const char* name;
        std::vector<Track> tracks;
        const char* riffLimit;
        DWORD dwMode;
        LONG lMaster = -1;
    };
    std::vector<Case> cases = {
        {"avimux_rgb_pcm.avi", {VideoTrack(BI_RGB, 24, 160, 120, 57600, 50, kPal, 1), ToneTrack(48000, 50, kPal)}, NULL,
         AM_FILE_OVERWRITE},
        {"avimux_xvid_pcm.avi",
         {VideoTrack(MAKEFOURCC('X', 'V', 'I', 'D'), 12, 352, 288, 4001, 60, kNtsc, 12), ToneTrack(44100, 20, 1000000)},
         NULL, AM_FILE_OVERWRITE},
        {"avimux_dvsd.avi", {DvTrack()}, NULL, AM_FILE_OVERWRITE},
        {"avimux_odml.avi",
         {VideoTrack(MAKEFOURCC('Y', 'U', 'Y', '2'), 16, 320, 240, 153600, 100, kPal, 1), ToneTrack(48000, 100, kPal)},
         "1048576", 0},
    };
    // Five frames dropped after the tenth: the file keeps their places.
    Track gap = VideoTrack(BI_RGB, 24, 160, 120, 57600, 20, kPal, 1);
    gap.dropAfter = 10;
    gap.dropCount = 5;
    cases.push_back({"avimux_gap.avi", {gap}, NULL, AM_FILE_OVERWRITE});
    // The sound first (as the card's graph connects it) and master: 40
    // pictures against 2 s of sound are timed at 20 a second.
    cases.push_back({"avimux_master.avi",
                     {ToneTrack(48000, 50, kPal), VideoTrack(BI_RGB, 24, 160, 120, 57600, 40, kPal, 1)},
                     NULL,
                     AM_FILE_OVERWRITE,
                     0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = OutPath(c.name);
        DeleteFileA(path.c_str());
        if (c.dwMode == 0) {  // an older file, longer than the recording
            std::string junk(40 << 20, 'J');
            HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            DWORD dw = 0;
            WriteFile(h, junk.data(), (DWORD)junk.size(), &dw, NULL);
            CloseHandle(h);
        }
        SetEnvironmentVariableA("KAV_AVIMUX_RIFF_LIMIT", c.riffLimit);
        {
            MuxGraph g(path, c.tracks, c.dwMode);
            ASSERT_TRUE(g.control.p);
            std::vector<std::string> pins = PinNames(g.mux);
            EXPECT_EQ(c.tracks.size() + 2, pins.size());  // one free input
            ComPtr<IConfigAviMux> config;
            ASSERT_HRESULT_SUCCEEDED(g.mux->QueryInterface(IID_IConfigAviMux, (void**)&config));
            EXPECT_EQ(S_OK, config->SetMasterStream(c.lMaster));
            g.Play();
            // The graph and the pins go; the file stays as written.
        }
        SetEnvironmentVariableA("KAV_AVIMUX_RIFF_LIMIT", NULL);
        WIN32_FILE_ATTRIBUTE_DATA fad;
        ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fad));
        EXPECT_LT(fad.nFileSizeLow, 40u << 20);
        // The player's splitter finds the streams and the length (of plain
        // pictures: Wine's GStreamer splitter offers only streams it can decode,
        // and this machine has no MPEG-4 or DV decoder for it).
        const Track& v = c.tracks[0].major == MEDIATYPE_Video ? c.tracks[0] : c.tracks[1];
        if (v.bTemporal || v.subtype.Data1 == MAKEFOURCC('d', 'v', 's', 'd')) continue;
        SplitterView view = ReadWithAviSplitter(path);
        EXPECT_EQ(1, view.nVideo);
        EXPECT_EQ((int)c.tracks.size() - 1, view.nAudio);
        const Track& t = c.tracks[0];  // the master, or the first stream (video)
        EXPECT_NEAR(double((t.cSamples + t.dropCount) * t.tStep), double(view.llDuration), double(v.tStep));
    }
    std::vector<std::string> lines = log.Lines();
    int nFinished = 0;
    for (const std::string& l : lines) nFinished += l.rfind("AviMux Finish ", 0) == 0 && l.find("hr 0x00000000") != std::string::npos;
    EXPECT_EQ(6, nFinished);
}

// A stop while both sources are delivering (Wine's graph stops the writer
// and the mux first, the sources last), and a stop before the first sample:
// each leaves a finished, readable file. The sources push as fast as the mux
// takes their samples: on a loaded machine they can reach their end before
// the stop does, and that graph is made again until the stop comes first.
TEST(AviMux, StopWhileSamplesArrive) {
    ComScope com;
    StandinLog log("avimuxstop");
    const LONG kFrames = 3000;
    int nGraphs = 0;
    for (int round = 0; round < 4; round++) {
        BOOL bDeliver = round > 0;
        for (int attempt = 0; attempt < 5; attempt++) {
            char name[32];
            snprintf(name, sizeof(name), "avimux_stop%d.avi", round);  // a new attempt writes over the last
            SCOPED_TRACE(name);
            std::string path = OutPath(name);
            MuxGraph g(path, {VideoTrack(BI_RGB, 24, 64, 48, 9216, kFrames, kPal, 1), ToneTrack(48000, kFrames, kPal)});
            ASSERT_TRUE(g.control.p);
            ASSERT_EQ(2u, g.scripts.size());
            if (!bDeliver)  // sources with nothing to deliver yet
                for (IKavPushSource* p : g.scripts) p->ClearScript();
            ASSERT_HRESULT_SUCCEEDED(g.control->Run());
            nGraphs++;
            if (bDeliver) {
                double end = kavtest::NowMs() + 20000;
                while (g.Delivered(0) < 20 * round && kavtest::NowMs() < end) Sleep(1);
            }
            EXPECT_HRESULT_SUCCEEDED(g.control->Stop());
            if (!bDeliver) break;
            EXPECT_GE(g.Delivered(0), 20 * round);
            if (g.Delivered(0) < kFrames) break;  // stopped while delivering
            EXPECT_LT(attempt, 4) << "the sources reached their end before every stop";
        }
    }
    int nFinished = 0;
    for (const std::string& l : log.Lines()) nFinished += l.rfind("AviMux Finish ", 0) == 0;
    EXPECT_EQ(nGraphs, nFinished);
}

// The DV camera's interleaved stream (its tape: an ffmpeg-made DV file with
// sound) as one 'iavs' stream.
TEST(AviMux, RecordsInterleavedDv) {
    ComScope com;
    StandinLog log("avimuxdv");
    std::string file = kavtest::FixturePath("camera_pal.dv");
    SetEnvironmentVariableA("KAV_DVCAM_FILE", file.c_str());
    ComPtr<IBaseFilter> camera;
    HRESULT hr = BindCamera(&camera);
    SetEnvironmentVariableA("KAV_DVCAM_FILE", NULL);
    ASSERT_HRESULT_SUCCEEDED(hr);
    std::string path = OutPath("avimux_dv_type1.avi");
    MuxGraph g(path, {}, AM_FILE_OVERWRITE);
    ASSERT_TRUE(g.control.p);
    ASSERT_HRESULT_SUCCEEDED(g.graph->AddFilter(camera, L"DV Camera"));
    ComPtr<IPin> out, in;
    out.p = kavstandin::PinOf(camera, L"DV A/V Out");
    in.p = kavstandin::PinOf(g.mux, L"Input 01");
    ASSERT_HRESULT_SUCCEEDED(g.graph->ConnectDirect(out, in, NULL));
    ASSERT_HRESULT_SUCCEEDED(g.control->Run());
    double end = kavtest::NowMs() + 20000;
    std::string line;
    while (kavtest::NowMs() < end) {
        WIN32_FILE_ATTRIBUTE_DATA fad;
        if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fad) && fad.nFileSizeLow > 12 * 144000) break;
        Sleep(50);
    }
    EXPECT_HRESULT_SUCCEEDED(g.control->Stop());
}

}  // namespace
