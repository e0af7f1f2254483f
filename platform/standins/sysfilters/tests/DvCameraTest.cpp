// The DV camera stand-in: listed by the system device enumerator as
// "Microsoft DV Camera and VCR", its transport state machine and time code,
// and its DV frames delivered while a Wine graph runs.
#include <gtest/gtest.h>

#include <sstream>

#include "contracts/DvInterfaces.h"
#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

// Drives a camera filter through its DirectShow interfaces and checks what it reports and streams.
// Two tests bind the camera alone and read transport mode, rate, device type and time code. The
// others build a CameraToSink, which joins the camera to a recording sink in a filter graph, and
// judge the sink's counts, log and captured bytes. Environment variables and named events steer
// the camera, and the tests set the variables before binding it. TimecodeText prints the packed
// time code as hex, one byte per field, so 0x01234510 reads 01:23:45:10 and a failed read gives
// "fail".
std::string TimecodeText(IAMTimecodeReader* pReader) {
    TIMECODE_SAMPLE tc = {};
    tc.dwFlags = ED_DEVCAP_TIMECODE_READ;
    if (FAILED(pReader->GetTimecode(&tc))) return "fail";
    char sz[32];
    snprintf(sz, sizeof(sz), "%.2x:%.2x:%.2x:%.2x", (unsigned)(tc.timecode.dwFrames >> 24),
             (unsigned)(tc.timecode.dwFrames >> 16) & 0xFF, (unsigned)(tc.timecode.dwFrames >> 8) & 0xFF,
             (unsigned)tc.timecode.dwFrames & 0xFF);
    return sz;
}

// Frames of a 25 frames/s time code text.
long Frames(const std::string& tc) {
    // For example 01:23:45:10 is (1 * 60 + 23) * 60 + 45 = 5025 seconds, times 25 plus 10 = 125635
    // frames. The fixed offsets need two digits in each field.
    return ((std::stol(tc.substr(0, 2)) * 60 + std::stol(tc.substr(3, 2))) * 60 + std::stol(tc.substr(6, 2))) * 25 +
           std::stol(tc.substr(9, 2));
}

// Holds the two variables for the length of a test, and must be constructed before the camera is
// bound. A NULL argument removes the variable instead of setting it.
struct CameraEnv {
    CameraEnv(const char* timecode, const char* deviceType) {
        SetEnvironmentVariableA("KAV_DVCAM_TIMECODE", timecode);
        SetEnvironmentVariableA("KAV_DVCAM_DEVICE_TYPE", deviceType);
    }
    // Runs also when a fatal assertion leaves the test early, so the process-wide variables do not
    // leak into the next test.
    ~CameraEnv() {
        SetEnvironmentVariableA("KAV_DVCAM_TIMECODE", NULL);
        SetEnvironmentVariableA("KAV_DVCAM_DEVICE_TYPE", NULL);
    }
};

TEST(DvCamera, TransportModesRatesAndTimeCode) {
    // Declared first so that it is destroyed last, after the interface pointers below have been
    // released.
    ComScope com;
    StandinLog log("dvcam");
    CameraEnv env("01:23:45:10", NULL);
    ComPtr<IBaseFilter> camera;
    ASSERT_HRESULT_SUCCEEDED(BindCamera(&camera));
    EXPECT_EQ(std::vector<std::string>{"DV A/V Out"}, PinNames(camera));
    ComPtr<IAMExtDevice> device;
    ComPtr<IAMExtTransport> transport;
    ComPtr<IAMTimecodeReader> reader;
    ASSERT_HRESULT_SUCCEEDED(camera->QueryInterface(IID_IAMExtDevice, (void**)&device));
    ASSERT_HRESULT_SUCCEEDED(camera->QueryInterface(IID_IAMExtTransport, (void**)&transport));
    ASSERT_HRESULT_SUCCEEDED(camera->QueryInterface(IID_IAMTimecodeReader, (void**)&reader));

    LONG lType = 0;
    ASSERT_HRESULT_SUCCEEDED(device->GetCapability(ED_DEVCAP_DEVICE_TYPE, &lType, NULL));
    EXPECT_EQ(ED_DEVTYPE_VCR, lType);
    LONG lMode = 0;
    // Starts at a value the stopped camera must not report, so a get_Rate that leaves it untouched
    // fails the comparison with 0.0.
    double dRate = -5;
    ASSERT_HRESULT_SUCCEEDED(transport->get_Mode(&lMode));
    EXPECT_EQ(ED_MODE_STOP, lMode);
    ASSERT_HRESULT_SUCCEEDED(transport->get_Rate(&dRate));
    EXPECT_EQ(0.0, dRate);
    EXPECT_EQ("01:23:45:10", TimecodeText(reader));  // the tape stands still

    // The rate is signed: winding back gives a negative one, and the still and single step modes
    // give 0. STOP comes last so the tape stands still for the stepping check that follows.
    struct { LONG mode; double rate; } table[] = {
        {ED_MODE_PLAY, 1.0}, {ED_MODE_FREEZE, 0.0}, {ED_MODE_FF, 10.0}, {ED_MODE_REW, -10.0},
        {ED_MODE_STEP_FWD, 0.0}, {ED_MODE_STEP_REV, 0.0}, {ED_MODE_STOP, 0.0},
    };
    for (const auto& row : table) {
        ASSERT_EQ(S_OK, transport->put_Mode(row.mode)) << row.mode;
        // The results of the two reads are not checked. A get_Mode that wrote nothing would still
        // show up, because lMode would hold the previous row's mode and neighbouring rows differ.
        transport->get_Mode(&lMode);
        transport->get_Rate(&dRate);
        EXPECT_EQ(row.mode, lMode);
        EXPECT_EQ(row.rate, dRate) << row.mode;
    }
    EXPECT_EQ(E_INVALIDARG, transport->put_Mode(4299));

    // Stepping moves the tape by one frame each way.
    std::string before = TimecodeText(reader);
    transport->put_Mode(ED_MODE_STEP_FWD);
    transport->put_Mode(ED_MODE_STEP_FWD);
    transport->put_Mode(ED_MODE_STEP_REV);
    std::string after = TimecodeText(reader);
    // Two steps forward and one back leave a net move of one frame. The first nine characters,
    // "hh:mm:ss:", must stay the same and the last two digits must grow by one, as from :10 to
    // :11.
    EXPECT_EQ(before.substr(0, 9), after.substr(0, 9));
    EXPECT_EQ(std::stoi(before.substr(9)) + 1, std::stoi(after.substr(9)));

    // Playing moves the time code forward with the clock.
    transport->put_Mode(ED_MODE_PLAY);
    // At 25 frames a second 1.1 seconds is 27.5 frames, so asking for 25 below leaves a small
    // margin.
    Sleep(1100);
    // Freezing has rate 0, so the time code no longer moves while it is being read.
    transport->put_Mode(ED_MODE_FREEZE);
    std::string played = TimecodeText(reader);
    EXPECT_GE(Frames(played), Frames(after) + 25);  // at least the second slept

    std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, "DvCamera put_Mode 4296"));
    EXPECT_TRUE(HasLine(lines, "DvCamera GetTimecode 4121"));
}

TEST(DvCamera, DeviceTypeAndChosenFailures) {
    ComScope com;
    StandinLog log("dvcamfail");
    // No start time code, so the tape must begin at 00:00:00:00. The device type is forced to "0",
    // which the camera has to hand out as the number 0 with a success code.
    CameraEnv env(NULL, "0");
    ComPtr<IBaseFilter> camera;
    ASSERT_HRESULT_SUCCEEDED(BindCamera(&camera));
    ComPtr<IAMExtDevice> device;
    ComPtr<IAMExtTransport> transport;
    ComPtr<IAMTimecodeReader> reader;
    camera->QueryInterface(IID_IAMExtDevice, (void**)&device);
    camera->QueryInterface(IID_IAMExtTransport, (void**)&transport);
    camera->QueryInterface(IID_IAMTimecodeReader, (void**)&reader);
    // The -1 makes sure that the 0 expected below was really written by the call.
    LONG lType = -1;
    ASSERT_HRESULT_SUCCEEDED(device->GetCapability(ED_DEVCAP_DEVICE_TYPE, &lType, NULL));
    EXPECT_EQ(0, lType);
    EXPECT_EQ("00:00:00:00", TimecodeText(reader));
    // The names are separated by spaces, each as object and method. The same calls succeeded or
    // were usable on this camera before, so the failures take effect on an existing object without
    // binding it again.
    StandinLog::Fail("DvCamera.GetCapability DvCamera.get_Rate DvCamera.GetTimecode");
    EXPECT_EQ(E_FAIL, device->GetCapability(ED_DEVCAP_DEVICE_TYPE, &lType, NULL));
    double dRate = 0;
    EXPECT_EQ(E_FAIL, transport->get_Rate(&dRate));
    // This is TimecodeText's own word for a failed GetTimecode, not a text from the camera.
    EXPECT_EQ("fail", TimecodeText(reader));
    EXPECT_TRUE(HasLine(log.Lines(), "DvCamera get_Rate -> fail"));
}

// The camera (bound with the environment of the moment) straight into a
// recording sink that takes DV, in a Wine filter graph.
struct CameraToSink {
    // Each step runs only if the one before succeeded, and hr keeps the first failure. After an
    // early return recorder, out, control and events are still empty, so a test must check hr
    // before using anything else.
    explicit CameraToSink(const char* pszTag) : sinkLog(kavtest::MakeTempDir(pszTag) + "\\sink.log") {
        hr = CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph);
        if (SUCCEEDED(hr)) hr = BindCamera(&camera);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink);
        if (FAILED(hr)) return;
        sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
        recorder->SetLogFile(Wide(sinkLog).c_str());
        // Only the major type and subtype are filled in, the rest stays zero. Index 0 is the
        // sink's video input, the same index that Samples asks for.
        AM_MEDIA_TYPE accept = {};
        accept.majortype = MEDIATYPE_Interleaved;
        accept.subtype = MEDIASUBTYPE_dvsd;
        recorder->SetAcceptedType(0, &accept);
        // Both filters must be in the graph before ConnectDirect can join their pins.
        graph->AddFilter(camera, DV_CAMERA_FRIENDLY_NAME);
        graph->AddFilter(sink, L"Sink");
        ComPtr<IPin> in;
        camera->FindPin(L"DV A/V Out", &out);
        sink->FindPin(KAV_SINK_VIDEO_PIN, &in);
        // ConnectDirect puts no other filter in between, so the sink gets the camera's own
        // samples. Its result becomes the hr that the tests assert.
        hr = graph->ConnectDirect(out, in, NULL);
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        graph->QueryInterface(IID_IMediaEvent, (void**)&events);
    }
    LONG Samples() {
        LONG c = 0;
        recorder->GetCounts(0, &c, NULL, NULL);
        return c;
    }
    bool WaitForSamples(LONG c) {
        // Polls every 10 ms for up to 1000 rounds, so it gives up after roughly ten seconds. The
        // count is read once more for the result, as a sample may arrive after the last round.
        for (int i = 0; i < 1000 && Samples() < c; i++) Sleep(10);
        return Samples() >= c;
    }
    // The next EC_DEVICE_LOST of the graph within the time (other events
    // passed over): its second parameter, or -1. Wine's GetEvent may give up
    // before its time when the queue is empty: asked again until the end.
    LONG_PTR NextDeviceLost(double dTimeoutMs) { return NextEvent(EC_DEVICE_LOST, dTimeoutMs); }
    // The next event of that code within the time: its first parameter (for
    // EC_DEVICE_LOST its second), or -1 when none came.
    LONG_PTR NextEvent(long lWanted, double dTimeoutMs) {
        const double dEnd = kavtest::NowMs() + dTimeoutMs;
        while (kavtest::NowMs() < dEnd) {
            long lCode = -1;
            LONG_PTR p1 = 0, p2 = 0;
            if (FAILED(events->GetEvent(&lCode, &p1, &p2, 50))) continue;
            // Each event taken from the queue is freed here, wanted or not, so waiting for one
            // code uses up the others queued before it. The values are still returned afterwards,
            // which is fine for plain numbers such as an HRESULT or the 0 and 1 of EC_DEVICE_LOST.
            // The first parameter of that event is an object pointer and is therefore not
            // returned.
            events->FreeEventParams(lCode, p1, p2);
            if (lCode == lWanted) return lWanted == EC_DEVICE_LOST ? p2 : p1;
        }
        // The value -1 differs from the results the tests wait for: 0 for removed, 1 for back, and
        // E_FAIL for an abort.
        return -1;
    }
    std::string sinkLog;
    HRESULT hr;
    // Members are destroyed in reverse order, so the graph pointer is released after the filters,
    // pins and control interfaces.
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> camera, sink;
    ComPtr<IKavRecordingSink> recorder;
    ComPtr<IPin> out;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
};

TEST(DvCamera, DeliversDvFramesInRealTime) {
    ComScope com;
    StandinLog log("dvcamrun");
    CameraToSink chain("dvcamsink");
    ASSERT_HRESULT_SUCCEEDED(chain.hr);
    AM_MEDIA_TYPE mt = {};
    ASSERT_HRESULT_SUCCEEDED(chain.out->ConnectionMediaType(&mt));
    EXPECT_TRUE(IsEqualGUID(mt.formattype, FORMAT_DvInfo));
    EXPECT_EQ((ULONG)sizeof(DVINFO), mt.cbFormat);
    // ConnectionMediaType fills in a copy whose format block belongs to the caller.
    CoTaskMemFree(mt.pbFormat);
    ASSERT_HRESULT_SUCCEEDED(chain.control->Run());
    chain.WaitForSamples(5);
    chain.control->Stop();
    LONG cSamples = 0;
    LONGLONG cbBytes = 0;
    // Read after Stop, so that the sample count and the byte count describe the same set of
    // samples.
    chain.recorder->GetCounts(0, &cSamples, &cbBytes, NULL);
    EXPECT_GE(cSamples, 5);
    EXPECT_EQ(cbBytes, (LONGLONG)cSamples * 144000);
    std::vector<std::string> lines = ReadLines(chain.sinkLog);
    // The fields are pin, word, sample number, size, start, stop, flags and offset in the captured
    // bytes. Times are in units of 100 ns, so 400000 is 40 ms, one frame at 25 frames a second.
    EXPECT_TRUE(HasLine(lines, "video sample 0 144000 0 400000 SD 0")) << (lines.size() > 1 ? lines[1] : "");
}

TEST(DvCamera, PlaysTheFramesOfADvFile) {
    ComScope com;
    StandinLog log("dvcamfile");
    std::string file = kavtest::FixturePath("camera_pal.dv");
    std::string tape = kavtest::ReadWholeFile(file);
    // The fixture has to hold exactly 25 frames, one second of tape, because the modulo below
    // relies on that loop length.
    ASSERT_EQ(25u * 144000u, tape.size());
    // Needed only while the constructor binds the camera. It is cleared right after, before any
    // assertion can leave the test with the variable still set.
    SetEnvironmentVariableA("KAV_DVCAM_FILE", file.c_str());
    CameraToSink chain("dvcamfilesink");
    SetEnvironmentVariableA("KAV_DVCAM_FILE", NULL);
    ASSERT_HRESULT_SUCCEEDED(chain.hr);
    ASSERT_HRESULT_SUCCEEDED(chain.control->Run());
    chain.WaitForSamples(3);
    chain.control->Stop();
    ASSERT_GE(chain.Samples(), 3);
    std::string got = kavtest::ReadWholeFile(chain.sinkLog + ".video.bin");
    ASSERT_GE(got.size(), 3u * 144000u);
    // Each sample is the tape's frame of its time: frame n of the stream is
    // frame n of the looped file. A frame the sink was too busy to take in
    // time is dropped, as a camcorder's bus drops it, so the samples need
    // not be the file's first frames one after another.
    int cChecked = 0;
    for (const std::string& line : ReadLines(chain.sinkLog)) {
        std::istringstream fields(line);
        std::string pin, word;
        long long llSample = -1, cb = -1, llStart = -1;
        // Skips log lines that are not about a video sample. Reading in this order also rejects
        // lines whose number fields do not parse.
        if (!(fields >> pin >> word >> llSample >> cb >> llStart) || pin != "video" || word != "sample") continue;
        std::string stop, flags;
        size_t offset = 0;
        ASSERT_TRUE(fields >> stop >> flags >> offset) << line;
        ASSERT_EQ(144000, cb) << line;
        // Keeps the comparison inside the captured data, as compare would otherwise work on a
        // shorter piece.
        ASSERT_LE(offset + 144000, got.size()) << line;
        // A start of 10400000 is frame 26 of the stream, which is frame 1 of the looped file and
        // lies at byte 144000 of the tape.
        const size_t iTapeFrame = (size_t)(llStart / 400000 % 25);
        EXPECT_EQ(0, got.compare(offset, 144000, tape, iTapeFrame * 144000, 144000)) << line;
        cChecked++;
    }
    // Without this the test would pass when no line of the log had been recognised.
    EXPECT_GE(cChecked, 3);
    EXPECT_TRUE(HasLine(log.Lines(), "DvCamera Create pal"));
}

// Unplugged while running, the camera delivers nothing and tells the graph
// the device is lost, and none can be made; plugged again it says so and
// delivers again; a stop while it is unplugged returns.
TEST(DvCamera, UnplugAndPlugReachTheGraph) {
    ComScope com;
    StandinLog log("dvcamplug");
    // The process id keeps test processes running at the same time from sharing one event.
    const std::string name = "KavDvUnplugTest" + std::to_string(GetCurrentProcessId());
    // Manual reset, since the event stands for a state: set means unplugged, and it stays so for
    // every wait until ResetEvent.
    HANDLE hUnplugged = CreateEventA(NULL, TRUE, FALSE, name.c_str());
    ASSERT_TRUE(hUnplugged != NULL);
    SetEnvironmentVariableA("KAV_DVCAM_UNPLUG_EVENT", name.c_str());
    CameraToSink chain("dvcamplugsink");
    SetEnvironmentVariableA("KAV_DVCAM_UNPLUG_EVENT", NULL);
    ASSERT_HRESULT_SUCCEEDED(chain.hr);
    ASSERT_HRESULT_SUCCEEDED(chain.control->Run());
    ASSERT_TRUE(chain.WaitForSamples(3));

    SetEvent(hUnplugged);
    EXPECT_EQ(0, chain.NextDeviceLost(10000)) << "removed";
    {
        // The new camera has to look at the same event, which is still set, so binding it must
        // fail. The running camera keeps working with the name it was given earlier.
        SetEnvironmentVariableA("KAV_DVCAM_UNPLUG_EVENT", name.c_str());
        ComPtr<IBaseFilter> another;
        EXPECT_FALSE(SUCCEEDED(BindCamera(&another))) << "a camera made while unplugged";
        SetEnvironmentVariableA("KAV_DVCAM_UNPLUG_EVENT", NULL);
    }
    const LONG cAway = chain.Samples();
    Sleep(400);
    // One frame may still have been on its way when the count was taken. In 400 ms a plugged
    // camera would deliver about ten.
    EXPECT_LE(chain.Samples(), cAway + 1) << "frames while unplugged";

    ResetEvent(hUnplugged);
    EXPECT_EQ(1, chain.NextDeviceLost(10000)) << "back";
    // Five more than before, so a single late frame cannot be taken for the camera's return.
    EXPECT_TRUE(chain.WaitForSamples(cAway + 5)) << "frames again";

    // Unplugged a second time so that the Stop below happens while the device is away. The event
    // is awaited first, to be sure that the camera has noticed.
    SetEvent(hUnplugged);
    EXPECT_EQ(0, chain.NextDeviceLost(10000));
    const double dStart = kavtest::NowMs();
    EXPECT_HRESULT_SUCCEEDED(chain.control->Stop());
    EXPECT_LT(kavtest::NowMs() - dStart, 20000.0) << "the stop waits for the camcorder";
    CloseHandle(hUnplugged);
    std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, "DvCamera unplugged"));
    EXPECT_TRUE(HasLine(lines, "DvCamera plugged"));
}

// The test's mode switch reaches a running camera's device type; its error
// abort tells the graph EC_ERRORABORT once and ends the stream.
TEST(DvCamera, ModeSwitchAndErrorAbortReachARunningCamera) {
    ComScope com;
    StandinLog log("dvcamabort");
    const std::string mode = "KavDvModeTest" + std::to_string(GetCurrentProcessId());
    const std::string abort = "KavDvAbortTest" + std::to_string(GetCurrentProcessId());
    HANDLE hCamera = CreateEventA(NULL, TRUE, FALSE, mode.c_str());
    // Auto reset, unlike the mode event: one wait uses up the signal, so the abort does not strike
    // again in the second run.
    HANDLE hAbort = CreateEventA(NULL, FALSE, FALSE, abort.c_str());
    SetEnvironmentVariableA("KAV_DVCAM_CAMERA_EVENT", mode.c_str());
    SetEnvironmentVariableA("KAV_DVCAM_ABORT_EVENT", abort.c_str());
    CameraToSink chain("dvcamabortsink");
    SetEnvironmentVariableA("KAV_DVCAM_CAMERA_EVENT", NULL);
    SetEnvironmentVariableA("KAV_DVCAM_ABORT_EVENT", NULL);
    ASSERT_HRESULT_SUCCEEDED(chain.hr);
    ComPtr<IAMExtDevice> device;
    ASSERT_HRESULT_SUCCEEDED(chain.camera->QueryInterface(IID_IAMExtDevice, (void**)&device));
    ASSERT_HRESULT_SUCCEEDED(chain.control->Run());
    ASSERT_TRUE(chain.WaitForSamples(3));
    // The first row checks the state with the event unset, the next two switch over and back on
    // the same running camera.
    const struct {
        bool bCamera;
        bool bVcr;
    } modes[] = {{false, true}, {true, false}, {false, true}};
    for (const auto& m : modes) {
        if (m.bCamera)
            SetEvent(hCamera);
        else
            ResetEvent(hCamera);
        LONG lType = 0;
        EXPECT_HRESULT_SUCCEEDED(device->GetCapability(ED_DEVCAP_DEVICE_TYPE, &lType, NULL));
        EXPECT_EQ(m.bVcr, lType == ED_DEVTYPE_VCR) << lType;
        // The type 0 is not a valid answer for either mode, and the comparison above alone would
        // accept it as "not a VCR".
        EXPECT_NE(0, lType);
    }
    EXPECT_TRUE(chain.WaitForSamples(chain.Samples() + 3)) << "the switch stopped the frames";

    SetEvent(hAbort);
    EXPECT_EQ((LONG_PTR)E_FAIL, chain.NextEvent(EC_ERRORABORT, 10000));
    // Lets samples already under way arrive. After that the count must not change at all during
    // 400 ms, the time of ten frames.
    Sleep(300);
    const LONG cAfter = chain.Samples();
    Sleep(400);
    EXPECT_EQ(cAfter, chain.Samples()) << "frames after the abort";
    EXPECT_HRESULT_SUCCEEDED(chain.control->Stop());
    EXPECT_HRESULT_SUCCEEDED(chain.control->Run());
    // Taken after the new Run, so the three further samples have to come from that run.
    const LONG cRun = chain.Samples();
    EXPECT_TRUE(chain.WaitForSamples(cRun + 3)) << "no frames in the next run";
    EXPECT_HRESULT_SUCCEEDED(chain.control->Stop());
    CloseHandle(hCamera);
    CloseHandle(hAbort);
    EXPECT_TRUE(HasLine(log.Lines(), "DvCamera error abort"));
}

}  // namespace
