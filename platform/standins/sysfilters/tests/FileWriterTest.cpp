// The File Writer stand-in: the file named through IFileSinkFilter2 gets
// what its pin receives (at the byte positions of the sample times when
// given), the overwrite mode decides whether an old file is cut, and the pin
// offers the IStream a multiplexer writes through.
#include <gtest/gtest.h>

#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

// The test source's bytes into the File Writer in a Wine graph.
class WriterGraph {
public:
    // Creates the filters, names the file and sets the mode, then connects source to writer. If a
    // filter cannot be created it returns early with script still empty, which is why the tests
    // check script.p before using the object.
    explicit WriterGraph(const std::string& path, DWORD dwMode) {
        EXPECT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
        EXPECT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
        EXPECT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_FileWriter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&writer));
        if (!graph.p || !source.p || !writer.p) return;
        source->QueryInterface(IID_IKavPushSource, (void**)&script);
        writer->QueryInterface(IID_IFileSinkFilter2, (void**)&sink);
        // Name and mode are set before the graph runs, because the file is opened at the start of
        // a run.
        EXPECT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(path).c_str(), NULL));
        EXPECT_HRESULT_SUCCEEDED(sink->SetMode(dwMode));
        graph->AddFilter(source, L"Source");
        graph->AddFilter(writer, L"File Writer");
        ComPtr<IPin> out, in;
        source->FindPin(L"Mpeg Out", &out);
        writer->FindPin(L"in", &in);
        EXPECT_TRUE(out.p && in.p);
        // Keeps a missing pin from reaching ConnectDirect. The expectation above has already
        // recorded the failure.
        if (out.p && in.p) {
            EXPECT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, in, NULL));
        }
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        graph->QueryInterface(IID_IMediaEvent, (void**)&events);
    }
    // Runs the script to its end of stream and stops. The source's script
    // first: a second run's completion may already be signalled by the first.
    void Play() {
        // A fatal assertion here leaves only Play, and the calling test goes on with its next
        // statement.
        ASSERT_HRESULT_SUCCEEDED(control->Run());
        EXPECT_EQ(S_OK, script->WaitForIdle(20000));
        long lCode = 0;
        EXPECT_EQ(S_OK, events->WaitForCompletion(20000, &lCode));
        EXPECT_EQ(EC_COMPLETE, lCode);
        // Back to the stopped state, so a test can load a new script and call Play again on the
        // same graph.
        control->Stop();
    }
    // Declared first and therefore released last, after the filters and their interfaces.
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source, writer;
    ComPtr<IKavPushSource> script;
    ComPtr<IFileSinkFilter2> sink;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
};

TEST(FileWriter, NameModeAndInterfaces) {
    ComScope com;
    StandinLog log("filewriter");
    ComPtr<IBaseFilter> writer;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FileWriter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&writer));
    EXPECT_EQ(std::vector<std::string>{"in"}, PinNames(writer));
    ComPtr<IFileSinkFilter2> sink;
    ASSERT_HRESULT_SUCCEEDED(writer->QueryInterface(IID_IFileSinkFilter2, (void**)&sink));
    // A value that is not NULL, so the check below proves that GetCurFile itself writes NULL when
    // no file has been named.
    LPOLESTR pszName = (LPOLESTR)1;
    ASSERT_EQ(S_OK, sink->GetCurFile(&pszName, NULL));
    EXPECT_EQ(NULL, pszName);
    std::wstring name = L"C:\\no such folder\\录像 1.avi";
    ASSERT_EQ(S_OK, sink->SetFileName(name.c_str(), NULL));  // opened only when the graph starts
    AM_MEDIA_TYPE mt;
    ASSERT_EQ(S_OK, sink->GetCurFile(&pszName, &mt));
    ASSERT_TRUE(pszName != NULL);
    EXPECT_EQ(name, std::wstring(pszName));
    // The name is a copy allocated for the caller, who has to free it.
    CoTaskMemFree(pszName);
    EXPECT_TRUE(mt.majortype == MEDIATYPE_Stream);
    EXPECT_EQ(E_POINTER, sink->SetFileName(NULL, NULL));
    // Neither of the modes used here, so the 0 below must come from GetMode and is the default
    // mode.
    DWORD dwMode = 7;
    EXPECT_EQ(S_OK, sink->GetMode(&dwMode));
    EXPECT_EQ(0u, dwMode);
    EXPECT_EQ(S_OK, sink->SetMode(AM_FILE_OVERWRITE));
    sink->GetMode(&dwMode);
    EXPECT_EQ((DWORD)AM_FILE_OVERWRITE, dwMode);
    // Apart from 0, AM_FILE_OVERWRITE is the mode accepted in this test, and a value of 2 is
    // refused.
    EXPECT_EQ(E_INVALIDARG, sink->SetMode(2));
    StandinLog::Fail("FileWriter.SetFileName");
    EXPECT_EQ(E_FAIL, sink->SetFileName(L"C:\\other.avi", NULL));
    EXPECT_TRUE(HasLine(log.Lines(), "FileWriter SetFileName C:\\no such folder\\录像 1.avi"));

    ComPtr<IPin> in;
    ASSERT_HRESULT_SUCCEEDED(writer->FindPin(L"in", &in));
    ComPtr<IStream> stream;
    EXPECT_HRESULT_SUCCEEDED(in->QueryInterface(IID_IStream, (void**)&stream));
    ComPtr<IAMFilterMiscFlags> flags;
    ASSERT_HRESULT_SUCCEEDED(writer->QueryInterface(IID_IAMFilterMiscFlags, (void**)&flags));
    // The flag tells the graph that this filter is an end point whose completion it has to wait
    // for. WaitForCompletion in WriterGraph::Play depends on that.
    EXPECT_EQ((ULONG)AM_FILTER_MISC_FLAGS_IS_RENDERER, flags->GetMiscFlags());
    // A graph cannot start with a file that cannot be made.
    ComPtr<IGraphBuilder> graph;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
    graph->AddFilter(writer, L"File Writer");
    ComPtr<IMediaFilter> control;
    graph->QueryInterface(IID_IMediaFilter, (void**)&control);
    // The file is opened on the way to the paused state, so the failure has to show here and not
    // only at Run.
    EXPECT_TRUE(FAILED(control->Pause()));
    control->Stop();
}

// Samples without times follow one another; samples with times land at the
// byte positions they give.
TEST(FileWriter, WritesWhatItReceives) {
    ComScope com;
    StandinLog log("filewriter_received");
    std::string dir = kavtest::MakeTempDir("filewriter");
    std::string data = kavstandin::MakeData(40000);
    {
        // The inner block destroys the graph and its filters before the file is read back.
        WriterGraph g(dir + "\\appended.bin", AM_FILE_OVERWRITE);
        ASSERT_TRUE(g.script.p != NULL);
        g.script->SetData((const BYTE*)data.data(), (LONG)data.size());
        // Samples of 3000 bytes until the data runs out: 40000 bytes make 13 full samples and one
        // of 1000. These are the 14 received in the log line below.
        g.script->AddSamples(3000, -1, 0, 0, 0);
        g.script->AddEndOfStream();
        g.Play();
    }
    EXPECT_EQ(data, kavtest::ReadWholeFile(dir + "\\appended.bin"));
    EXPECT_TRUE(HasLine(log.Lines(), "FileWriter Close received 14 stream writes 0 seeks 0 sizes 0 reads 0"));
    {
        // A second run of the same graph starts the file anew.
        WriterGraph g(dir + "\\twice.bin", AM_FILE_OVERWRITE);
        ASSERT_TRUE(g.script.p != NULL);
        g.script->SetData((const BYTE*)data.data(), (LONG)data.size());
        g.script->AddSamples(4000, -1, 0, 0, 0);
        g.script->AddEndOfStream();
        g.Play();
        // The second script has its own data, 2500 bytes from offset 100, sent as samples of 1000,
        // 1000 and 500 bytes.
        g.script->SetData((const BYTE*)data.data() + 100, 2500);
        g.script->AddSamples(1000, -1, 0, 0, 0);
        g.script->AddEndOfStream();
        g.Play();
    }
    // The first run wrote 40000 bytes. Comparing the whole file shows that neither its start nor
    // its tail is left.
    EXPECT_EQ(data.substr(100, 2500), kavtest::ReadWholeFile(dir + "\\twice.bin"));
    {
        WriterGraph g(dir + "\\placed.bin", AM_FILE_OVERWRITE);
        ASSERT_TRUE(g.script.p != NULL);
        g.script->SetData((const BYTE*)data.data(), 4000);
        // Four samples of 1000 bytes with start times 2000, 3000, 4000 and 5000, which the writer
        // takes as byte positions. The file ends at 6000, and the first 2000 bytes, which no
        // sample covers, read as zeros.
        g.script->AddSamples(1000, 4, KAVSRC_TIMES, 2000, 1000);
        g.script->AddEndOfStream();
        g.Play();
    }
    EXPECT_EQ(std::string(2000, '\0') + data.substr(0, 4000), kavtest::ReadWholeFile(dir + "\\placed.bin"));
}

// An old, longer file is cut only in overwrite mode.
TEST(FileWriter, OverwriteModeCutsAnOldFile) {
    ComScope com;
    std::string dir = kavtest::MakeTempDir("filewriter_mode");
    // The old content is longer than the new and made of one letter, so a remaining tail is easy
    // to tell from the data.
    std::string data = kavstandin::MakeData(5000), old(9000, 'o');
    // The casts give both elements the same type, which a braced list in a range for needs.
    for (DWORD dwMode : {(DWORD)0, (DWORD)AM_FILE_OVERWRITE}) {
        // Each mode has its own file, so the second round does not start from the result of the
        // first.
        std::string path = dir + "\\mode" + std::to_string(dwMode) + ".bin";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f != NULL);
        fwrite(old.data(), 1, old.size(), f);
        fclose(f);
        {
            WriterGraph g(path, dwMode);
            ASSERT_TRUE(g.script.p != NULL);
            g.script->SetData((const BYTE*)data.data(), (LONG)data.size());
            g.script->AddSamples(1000, -1, 0, 0, 0);
            g.script->AddEndOfStream();
            g.Play();
        }
        // Without overwrite the 5000 new bytes replace the start and bytes 5000 to 8999 of the old
        // file stay, 9000 in all. With overwrite just the 5000 new bytes remain.
        std::string expected = dwMode ? data : data + old.substr(data.size());
        EXPECT_EQ(expected, kavtest::ReadWholeFile(path)) << dwMode;
    }
}

// The pin's IStream: writes, seeks, reads back and sizes the named file.
TEST(FileWriter, StreamOfThePin) {
    ComScope com;
    StandinLog log("filewriter_log");
    std::string path = kavtest::MakeTempDir("filewriter_stream") + "\\stream.bin";
    ComPtr<IBaseFilter> writer;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FileWriter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&writer));
    ComPtr<IFileSinkFilter> sink;
    writer->QueryInterface(IID_IFileSinkFilter, (void**)&sink);
    ComPtr<IPin> in;
    writer->FindPin(L"in", &in);
    ComPtr<IStream> stream;
    ASSERT_HRESULT_SUCCEEDED(in->QueryInterface(IID_IStream, (void**)&stream));
    ULONG cb = 0;
    EXPECT_TRUE(FAILED(stream->Write("abc", 3, &cb)));  // no file named yet
    ASSERT_HRESULT_SUCCEEDED(sink->SetFileName(Wide(path).c_str(), NULL));
    // There is no graph and no run here: once a name is set, the stream can write by itself.
    EXPECT_EQ(S_OK, stream->Write("RIFF....AVI ", 12, &cb));
    EXPECT_EQ(12u, cb);
    LARGE_INTEGER move;
    ULARGE_INTEGER now;
    // Position 4 is just after "RIFF". A multiplexer goes back in this way to fill in a length it
    // did not know at first.
    move.QuadPart = 4;
    EXPECT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, &now));
    EXPECT_EQ(4u, now.QuadPart);
    // The length is passed on its own because the bytes contain zeros. They replace the four dots
    // and leave "AVI " behind them untouched.
    EXPECT_EQ(S_OK, stream->Write("\x04\0\0\0", 4, &cb));
    ULARGE_INTEGER size;
    // Four bytes more than the 12 written, so SetSize has to lengthen the file.
    size.QuadPart = 16;
    EXPECT_EQ(S_OK, stream->SetSize(size));
    move.QuadPart = 0;
    stream->Seek(move, STREAM_SEEK_SET, NULL);
    // The fifth byte stays zero and ends the text for the string comparison.
    char sz[5] = {};
    EXPECT_EQ(S_OK, stream->Read(sz, 4, &cb));
    EXPECT_STREQ("RIFF", sz);
    STATSTG stat;
    // With STATFLAG_NONAME no name is allocated, so nothing in stat has to be freed.
    EXPECT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(16u, stat.cbSize.QuadPart);
    // 9 is not one of the three seek origins. The refused call is not counted in the log line at
    // the end.
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(move, 9, NULL));
    // Each of these pointers can keep the filter alive, so all must be released before the file is
    // closed and can be compared.
    stream.Reset();
    in.Reset();
    sink.Reset();
    writer.Reset();  // closes the file
    // The explicit length of 12 keeps the zeros inside the literal. The last four zero bytes come
    // from SetSize.
    EXPECT_EQ(std::string("RIFF\x04\0\0\0AVI ", 12) + std::string(4, '\0'), kavtest::ReadWholeFile(path));
    // Three writes and three seeks were called, but the write without a file name and the seek
    // with origin 9 failed, which leaves two of each.
    EXPECT_TRUE(HasLine(log.Lines(), "FileWriter Close received 0 stream writes 2 seeks 2 sizes 1 reads 1"));
}

}  // namespace
