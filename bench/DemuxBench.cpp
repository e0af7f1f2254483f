// Throughput of the demultiplexer filter in Wine's graph: a push source
// delivers a program stream as fast as the counting sinks take its split
// streams. With a second file, Wine's own MPEG-1 splitter pulls that file
// from the async file source into the same kind of sinks.
//   demux_bench.exe <stream.mpg> [<mpeg1.mpg>]
#include <cstdio>
#include <string>

#include "DemuxGraphFilters.h"
#include "DemuxTypes.h"
#include "ISorvadex.h"

static const GUID kClsidMpeg1Splitter = {0x336475d0, 0x942a, 0x11ce, {0xa8, 0x70, 0x00, 0xaa, 0x00, 0x2f, 0xea, 0xb5}};

static std::string ReadFileBytes(const char* path) {
    std::string s;
    FILE* f = fopen(path, "rb");
    if (!f) return s;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

static IPin* PinOf(IBaseFilter* pFilter, LPCWSTR name) {
    IPin* p = nullptr;
    pFilter->FindPin(name, &p);
    return p;
}

static double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(b.QuadPart - a.QuadPart) / f.QuadPart;
}

static int RunDemux(const std::string& data, int rounds, long avsync, const GUID& subtype, const char* label) {
    double best = 1e30;
    LONGLONG out = 0;
    for (int r = 0; r < rounds; ++r) {
        HRESULT hr = S_OK;
        IGraphBuilder* pGraph = nullptr;
        IBaseFilter* pDemux = nullptr;
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&pGraph);
        CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pDemux);
        if (!pGraph || !pDemux) {
            printf("cannot create the graph or the filter\n");
            return 1;
        }
        ISorvadex_Orvanta* pOrvanta = nullptr;
        pDemux->QueryInterface(IID_ISorvadex_Orvanta, (void**)&pOrvanta);
        pOrvanta->put_EnableAVSync(avsync);
        pOrvanta->Release();
        CFilePushSource* pSource = new CFilePushSource(data, &hr);
        pSource->AddRef();
        pSource->m_subtype = subtype;
        pSource->m_sizes = {65536};
        CEsSink* pVideo = new CEsSink(&hr, L"Video In", MEDIATYPE_Video);
        CEsSink* pAudio = new CEsSink(&hr, L"Audio In", MEDIATYPE_Audio);
        pVideo->AddRef();
        pAudio->AddRef();
        pVideo->m_bCountOnly = pAudio->m_bCountOnly = TRUE;
        pGraph->AddFilter(pSource, L"Source");
        pGraph->AddFilter(pDemux, L"Demux for orvanta");
        pGraph->AddFilter(pVideo, L"Video");
        pGraph->AddFilter(pAudio, L"Audio");
        struct {
            IBaseFilter *a, *b;
            LPCWSTR pa, pb;
        } links[3] = {{pSource, pDemux, L"Mpeg Out", L"Input"},
                      {pDemux, pVideo, L"Video", L"Video In"},
                      {pDemux, pAudio, L"Audio", L"Audio In"}};
        for (auto& l : links) {
            IPin *o = PinOf(l.a, l.pa), *i = PinOf(l.b, l.pb);
            pGraph->ConnectDirect(o, i, nullptr);
            o->Release();
            i->Release();
        }
        IMediaControl* pControl = nullptr;
        pGraph->QueryInterface(IID_IMediaControl, (void**)&pControl);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        pControl->Run();
        HANDLE h[2] = {pVideo->m_evEndOfStream, pAudio->m_evEndOfStream};
        WaitForMultipleObjects(2, h, TRUE, 600000);
        QueryPerformanceCounter(&t1);
        pControl->Stop();
        double s = Seconds(t0, t1);
        if (s < best) best = s;
        out = pVideo->m_nBytes + pAudio->m_nBytes;
        pControl->Release();
        pGraph->Release();
        pDemux->Release();
        pSource->Release();
        pVideo->Release();
        pAudio->Release();
    }
    printf("Sorvadex on %s (A/V sync %s): %.1f MB in %.3f s = %.1f MB/s (%.1f MB of elementary streams out)\n", label, avsync ? "on" : "off", data.size() / 1e6, best,
           data.size() / 1e6 / best, out / 1e6);
    return 0;
}

static int RunWineSplitter(const char* path, int rounds) {
    WCHAR wpath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wpath, MAX_PATH);
    double best = 1e30;
    LONGLONG size = 0;
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (GetFileAttributesExW(wpath, GetFileExInfoStandard, &fa))
        size = ((LONGLONG)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
    for (int r = 0; r < rounds; ++r) {
        HRESULT hr = S_OK;
        IGraphBuilder* pGraph = nullptr;
        IBaseFilter *pReader = nullptr, *pSplitter = nullptr;
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&pGraph);
        CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pReader);
        CoCreateInstance(kClsidMpeg1Splitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&pSplitter);
        if (!pGraph || !pReader || !pSplitter) {
            printf("Wine MPEG-1 splitter: not available\n");
            return 1;
        }
        IFileSourceFilter* pFile = nullptr;
        pReader->QueryInterface(IID_IFileSourceFilter, (void**)&pFile);
        AM_MEDIA_TYPE mt = {};
        mt.majortype = MEDIATYPE_Stream;
        mt.subtype = MEDIASUBTYPE_MPEG1System;
        pFile->Load(wpath, &mt);
        pFile->Release();
        pGraph->AddFilter(pReader, L"Reader");
        pGraph->AddFilter(pSplitter, L"Splitter");
        IPin *pOut = nullptr, *pIn = nullptr;
        IEnumPins* pEnum = nullptr;
        pReader->EnumPins(&pEnum);
        pEnum->Next(1, &pOut, nullptr);
        pEnum->Release();
        pSplitter->EnumPins(&pEnum);
        pEnum->Next(1, &pIn, nullptr);
        pEnum->Release();
        hr = pGraph->ConnectDirect(pOut, pIn, nullptr);
        pOut->Release();
        pIn->Release();
        if (FAILED(hr)) {
            printf("Wine MPEG-1 splitter: input connection failed 0x%08lx\n", hr);
            return 1;
        }
        std::vector<CEsSink*> sinks;
        pSplitter->EnumPins(&pEnum);
        IPin* pPin = nullptr;
        while (pEnum->Next(1, &pPin, nullptr) == S_OK) {
            PIN_DIRECTION dir;
            pPin->QueryDirection(&dir);
            if (dir == PINDIR_OUTPUT) {
                CEsSink* pSink = new CEsSink(&hr, L"In", GUID_NULL);
                pSink->AddRef();
                pSink->m_bCountOnly = TRUE;
                pGraph->AddFilter(pSink, L"Sink");
                IPin* pSinkIn = PinOf(pSink, L"In");
                if (SUCCEEDED(pGraph->ConnectDirect(pPin, pSinkIn, nullptr)))
                    sinks.push_back(pSink);
                else
                    pSink->Release();
                pSinkIn->Release();
            }
            pPin->Release();
        }
        pEnum->Release();
        IMediaControl* pControl = nullptr;
        pGraph->QueryInterface(IID_IMediaControl, (void**)&pControl);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        pControl->Run();
        for (CEsSink* p : sinks) WaitForSingleObject(p->m_evEndOfStream, 600000);
        QueryPerformanceCounter(&t1);
        pControl->Stop();
        double s = Seconds(t0, t1);
        if (s < best) best = s;
        LONGLONG out = 0;
        for (CEsSink* p : sinks) {
            out += p->m_nBytes;
            p->Release();
        }
        if (r == rounds - 1)
            printf("Wine MPEG-1 splitter: %.1f MB in %.3f s = %.1f MB/s (%zu pins, %.1f MB out)\n", size / 1e6, best,
                   size / 1e6 / best, sinks.size(), out / 1e6);
        pControl->Release();
        pGraph->Release();
        pSplitter->Release();
        pReader->Release();
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printf("usage: demux_bench <program-stream.mpg> [<mpeg1-system.mpg>]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::string data = ReadFileBytes(argv[1]);
    int rc = RunDemux(data, 3, 0, kSubtypeMpeg2Program, "MPEG-2 PS");
    if (rc == 0) rc = RunDemux(data, 3, 1, kSubtypeMpeg2Program, "MPEG-2 PS");
    if (argc > 2) {
        std::string mpeg1 = ReadFileBytes(argv[2]);
        RunDemux(mpeg1, 3, 1, MEDIASUBTYPE_MPEG1System, "MPEG-1 system");
        RunWineSplitter(argv[2], 3);
    }
    CoUninitialize();
    return rc;
}
