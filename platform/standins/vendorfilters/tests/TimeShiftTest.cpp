// The time-shift stand-in between the test source and sink: a bounded ring
// file with its index, pause, read position, positions, injected failures,
// and the files deleted at the stop unless the mode keeps them.
#include "TimeShiftStandin.h"
#include "VendorGraphTest.h"

namespace {

// Runs a stream into a buffer file of limited size and from there to the sink, then compares the
// sink's record, the buffer file and its index with the data sent. SetUp connects the filter
// between source and sink; the files and the buffer size must be given while the graph is stopped.
// The index counts positions from the start of the stream, whereas GetPositions and
// SetReadPosition count from the oldest byte still held. Reaching the sink takes longer than
// reaching the filter, so the tests wait for the source first and then for the sink's bytes.
class TimeShiftTest : public VendorGraph {
protected:
    void SetUp() override {
        VendorGraph::SetUp();
        AddVendor(CLSID_OrvantaTimeShift, L"Time Shift for orvanta", &m_tsFilter);
        ASSERT_HRESULT_SUCCEEDED(m_tsFilter->QueryInterface(IID_ITimeShiftFilter, (void**)&m_ts));
        ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_tsFilter, TIMESHIFT_INPUT_PIN));
        ASSERT_HRESULT_SUCCEEDED(Connect(m_tsFilter, TIMESHIFT_OUTPUT_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
        m_data = m_dir + "\\buffer.mpg";
        m_index = m_dir + "\\buffer.idx";
    }
    TimeShiftIndex ReadIndex() {
        TimeShiftIndex idx = {};
        std::string bytes = kavtest::ReadWholeFile(m_index);
        // A file that is missing or has another size leaves the index all zero, so no half-read
        // structure is compared.
        if (bytes.size() == sizeof(idx)) memcpy(&idx, bytes.data(), sizeof(idx));
        return idx;
    }
    ComPtr<IBaseFilter> m_tsFilter;
    ComPtr<ITimeShiftFilter> m_ts;
    std::string m_data, m_index;
};

TEST_F(TimeShiftTest, PlaysTheStreamThroughTheBufferFileUnchanged) {
    const std::string data = MakeData(250000);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(5000, -1, 0, 0, 0));
    // Larger than the whole stream, so the ring does not wrap and the buffer file equals the data
    // from its first byte.
    LONGLONG llSize = 1000000;
    EXPECT_EQ(S_OK, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    EXPECT_EQ(S_OK, m_ts->SetBuffer(&llSize, TRUE));  // kept: read after the stop
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    EXPECT_EQ(250000, WaitSinkBytes(250000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(data, kavtest::ReadWholeFile(m_log + ".video.bin"));
    EXPECT_EQ(data, kavtest::ReadWholeFile(m_data));

    TimeShiftIndex idx = ReadIndex();
    EXPECT_EQ(0, memcmp(idx.szMagic, "KAVTSIDX", 8));
    EXPECT_EQ(1000000, idx.llBufferSize);
    EXPECT_EQ(250000, idx.llWritten);
    EXPECT_EQ(0, idx.llOldest);
    EXPECT_EQ(250000, idx.llRead);
    LONGLONG a = -1, b = -1, c = -1;
    // Answers after the stop too: bytes held, read position and buffer size.
    EXPECT_EQ(S_OK, m_ts->GetPositions(&a, &b, &c));
    EXPECT_EQ(250000, a);
    EXPECT_EQ(250000, b);
    EXPECT_EQ(1000000, c);
}

TEST_F(TimeShiftTest, PausedBufferKeepsOnlyTheNewestBytesAndPlaysFromTheChosenPosition) {
    const std::string data = MakeData(250000, 77);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    // 7000 does not divide 100000, so samples cross the end of the ring: the fifteenth covers
    // bytes 98000 to 104999 and has to be written in two parts.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(7000, -1, 0, 0, 0));
    LONGLONG llSize = 100000;
    EXPECT_EQ(S_OK, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    EXPECT_EQ(S_OK, m_ts->SetBuffer(&llSize, TRUE));
    // Paused before the graph runs, so that not a single byte is played.
    EXPECT_EQ(S_OK, m_ts->TogglePause());
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    // Gives playback time to show itself if the pause did not hold.
    Sleep(200);
    EXPECT_EQ(0, SinkBytes());

    // The ring holds the last 100,000 bytes, byte o of the stream at o mod 100,000.
    std::string file = kavtest::ReadWholeFile(m_data);
    ASSERT_EQ(100000u, file.size());
    // Stream byte 150000 lies at 50000 in the file, and byte 200847, after the wrap, at 847. The
    // step of 997 checks about a hundred places spread over the ring.
    for (size_t o = 150000; o < 250000; o += 997) ASSERT_EQ(data[o], file[o % 100000]) << o;
    TimeShiftIndex idx = ReadIndex();
    EXPECT_EQ(250000, idx.llWritten);
    // 250000 written less the 100000 that fit.
    EXPECT_EQ(150000, idx.llOldest);
    EXPECT_EQ(150000, idx.llRead);  // overwritten while paused: moved to the oldest byte
    EXPECT_EQ(1u, idx.dwPaused);
    EXPECT_EQ(1u, idx.dwMode);

    LONGLONG a = -1, b = -1, c = -1;
    EXPECT_EQ(S_OK, m_ts->GetPositions(&a, &b, &c));
    EXPECT_EQ(100000, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(100000, c);

    // Counted from the oldest byte: 150000 + 40000 = 190000 in the stream, which leaves 60000
    // bytes to play.
    LONGLONG llPos = 40000;
    EXPECT_EQ(S_OK, m_ts->SetReadPosition(&llPos));
    // One past the 100000 bytes held. The refused call leaves the position alone, as the 60000
    // bytes played afterwards show.
    LONGLONG llTooFar = 100001;
    EXPECT_EQ(E_INVALIDARG, m_ts->SetReadPosition(&llTooFar));
    EXPECT_EQ(S_OK, m_ts->TogglePause());
    EXPECT_EQ(60000, WaitSinkBytes(60000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(data.substr(190000), kavtest::ReadWholeFile(m_log + ".video.bin"));
}

TEST_F(TimeShiftTest, ControlCallsAreLoggedAndCanBeFailed) {
    LONGLONG llSize = 354300000;
    EXPECT_EQ(S_OK, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    EXPECT_EQ(S_OK, m_ts->SetBuffer(&llSize, FALSE));
    // Entries are separated by semicolons; a method may stand alone or follow its filter's name,
    // and the value after the equals sign is the result to return.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "TogglePause=0x1;TimeShift:GetPositions=0x80004005");
    // S_FALSE counts as success for the SUCCEEDED macro, so the exact value is compared.
    EXPECT_EQ(S_FALSE, m_ts->TogglePause());
    LONGLONG a, b, c;
    EXPECT_EQ(E_FAIL, m_ts->GetPositions(&a, &b, &c));
    EXPECT_EQ(0u, ReadIndex().dwPaused);  // a failed toggle changes nothing
    // Cleared so that the next two refusals are the filter's own.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
    EXPECT_EQ(E_POINTER, m_ts->SetFile(NULL, m_index.c_str()));
    LONGLONG llZero = 0;
    EXPECT_EQ(E_INVALIDARG, m_ts->SetBuffer(&llZero, FALSE));

    std::vector<std::string> lines = ReadLines(m_vendorLog);
    // Two good calls, two injected failures and two refused arguments: each is logged, whatever
    // its result.
    ASSERT_EQ(6u, lines.size()) << kavtest::ReadWholeFile(m_vendorLog);
    EXPECT_EQ("TimeShift SetFile " + m_data + " " + m_index + " -> 0x00000000", lines[0]);
    EXPECT_EQ("TimeShift SetBuffer 354300000 0 -> 0x00000000", lines[1]);
    EXPECT_EQ("TimeShift TogglePause - -> 0x00000001", lines[2]);
    // The positions are logged although the call fails: nothing held, nothing read, and the size
    // set above.
    EXPECT_EQ("TimeShift GetPositions 0 0 354300000 -> 0x80004005", lines[3]);
    EXPECT_EQ("TimeShift SetBuffer 0 0 -> 0x80070057", lines[5]);
}

// With the mode clear the stop deletes the buffer file and its index; a
// stop of a filter that never ran leaves them (the files are set before the
// graph runs).
TEST_F(TimeShiftTest, TheStopDeletesTheFilesUnlessTheModeKeepsThem) {
    const std::string data = MakeData(50000, 5);
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)data.data(), (LONG)data.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples(2000, -1, 0, 0, 0));
    LONGLONG llSize = 1000000;
    EXPECT_EQ(S_OK, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    EXPECT_EQ(S_OK, m_ts->SetBuffer(&llSize, FALSE));
    // The graph has not run yet, so this stop must not count as the end of a recording.
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_data.c_str())) << "a stopped filter keeps its files";
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    EXPECT_EQ(50000, WaitSinkBytes(50000));
    // Compared while the graph still runs, because the next stop deletes the file.
    EXPECT_EQ(data, kavtest::ReadWholeFile(m_data));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_data.c_str())) << m_data;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_index.c_str())) << m_index;

    // Kept: both stay after the stop and after the filter's end.
    EXPECT_EQ(S_OK, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    // Only the mode differs from the first round; the files are named again because the stop
    // removed them.
    EXPECT_EQ(S_OK, m_ts->SetBuffer(&llSize, TRUE));
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_data.c_str())) << m_data;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_index.c_str())) << m_index;
    EXPECT_EQ(1u, ReadIndex().dwMode);
}

TEST_F(TimeShiftTest, FileAndBufferAreRefusedWhileRunning) {
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    LONGLONG llSize = 1000;
    // The names and the size would be accepted in a stopped graph, so both refusals come from the
    // running state alone.
    EXPECT_EQ(VFW_E_NOT_STOPPED, m_ts->SetFile(m_data.c_str(), m_index.c_str()));
    EXPECT_EQ(VFW_E_NOT_STOPPED, m_ts->SetBuffer(&llSize, FALSE));
}

}  // namespace
