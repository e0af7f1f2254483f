// The Overlay Mixer stand-in: pin "Input0" with IMixerPinConfig2 (aspect
// ratio as the overlay wrapper sets it), video passed on to "Output".
#include <gtest/gtest.h>

#include "contracts/MixerPinConfig.h"
#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

// Covers the pin's configuration interface without a graph: default mode, a change, a bad value
// and a requested failure, each checked by reading the mode back.
TEST(OverlayMixer, InputPinConfigKeepsTheAspectRatioMode) {
    ComScope com;
    StandinLog log("overlay");
    ComPtr<IBaseFilter> mixer;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_OverlayMixer, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&mixer));
    EXPECT_EQ((std::vector<std::string>{"Input0", "Output"}), PinNames(mixer));
    ComPtr<IPin> input0, output;
    ASSERT_HRESULT_SUCCEEDED(mixer->FindPin(L"Input0", &input0));
    ASSERT_HRESULT_SUCCEEDED(mixer->FindPin(L"Output", &output));
    ComPtr<IMixerPinConfig2> config;
    ASSERT_HRESULT_SUCCEEDED(input0->QueryInterface(IID_IMixerPinConfig2, (void**)&config));
    ComPtr<IMixerPinConfig2> none;
    // The configuration belongs to the input pin alone, so the same query on the other pin has to
    // fail.
    EXPECT_EQ(E_NOINTERFACE, output->QueryInterface(IID_IMixerPinConfig2, (void**)&none));

    // Starts at a value other than the expected default, so the check for AM_ARMODE_STRETCHED can
    // pass only if GetAspectRatioMode really writes to it.
    AM_ASPECT_RATIO_MODE mode = AM_ARMODE_CROP;
    ASSERT_HRESULT_SUCCEEDED(config->GetAspectRatioMode(&mode));
    EXPECT_EQ(AM_ARMODE_STRETCHED, mode);
    EXPECT_EQ(S_OK, config->SetAspectRatioMode(AM_ARMODE_LETTER_BOX));
    config->GetAspectRatioMode(&mode);
    EXPECT_EQ(AM_ARMODE_LETTER_BOX, mode);
    EXPECT_EQ(E_INVALIDARG, config->SetAspectRatioMode((AM_ASPECT_RATIO_MODE)7));
    // The request lives in an environment variable and stays in force until the StandinLog
    // destructor clears it, so the calls meant to succeed come first.
    StandinLog::Fail("OverlayMixer.SetAspectRatioMode");
    EXPECT_EQ(E_FAIL, config->SetAspectRatioMode(AM_ARMODE_STRETCHED));
    config->GetAspectRatioMode(&mode);
    EXPECT_EQ(AM_ARMODE_LETTER_BOX, mode);  // a refused call changes nothing
    std::vector<std::string> lines = log.Lines();
    // The logged 1 is the numeric value of AM_ARMODE_LETTER_BOX.
    EXPECT_TRUE(HasLine(lines, "OverlayMixer SetAspectRatioMode 1"));
    EXPECT_TRUE(HasLine(lines, "OverlayMixer SetAspectRatioMode -> fail"));
}

TEST(OverlayMixer, VideoPassesToTheOutput) {
    ComScope com;
    StandinLog log("overlaypass");
    std::string sinkLog = kavtest::MakeTempDir("overlaysink") + "\\sink.log";
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> mixer, source, sink;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_OverlayMixer, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&mixer));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
    ComPtr<IKavPushSource> script;
    ComPtr<IKavRecordingSink> recorder;
    source->QueryInterface(IID_IKavPushSource, (void**)&script);
    sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
    recorder->SetLogFile(Wide(sinkLog).c_str());
    VIDEOINFOHEADER vi = {};
    vi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vi.bmiHeader.biWidth = 8;
    vi.bmiHeader.biHeight = 4;
    vi.bmiHeader.biPlanes = 1;
    vi.bmiHeader.biBitCount = 24;
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_RGB24;
    mt.formattype = FORMAT_VideoInfo;
    // The type borrows vi from the stack and must not be released with FreeMediaType.
    // CMediaType::Set in the source copies the format block.
    mt.cbFormat = sizeof(vi);
    mt.pbFormat = (BYTE*)&vi;
    script->SetOutputType(&mt);
    // With no accepted type set, the sink's video pin takes just its MPEG subtypes, and RGB24
    // would be refused at connection. The format type stays GUID_NULL, which a partial match
    // ignores.
    AM_MEDIA_TYPE accept = {};
    accept.majortype = MEDIATYPE_Video;
    accept.subtype = MEDIASUBTYPE_RGB24;
    recorder->SetAcceptedType(0, &accept);
    // A row is 8 * 3 = 24 bytes, already a multiple of four, so it needs no padding and a frame is
    // 24 * 4 = 96 bytes.
    std::string frame(8 * 3 * 4, '\0');
    // Byte i holds the low eight bits of i * 5, so all 96 values in a frame differ and a shifted
    // or swapped byte shows up in the comparison.
    for (size_t i = 0; i < frame.size(); i++) frame[i] = (char)(i * 5);
    std::string frames = frame + frame;
    script->SetData((const BYTE*)frames.data(), (LONG)frames.size());
    // Cuts the 192 bytes into two samples of 96. The flags are 0, so the samples carry no times
    // and the two time arguments have no effect.
    script->AddSamples((LONG)frame.size(), 2, 0, 0, 0);
    script->AddEndOfStream();
    graph->AddFilter(source, L"Source");
    graph->AddFilter(mixer, L"Overlay");
    graph->AddFilter(sink, L"Sink");
    ComPtr<IPin> out, input0, output, videoIn;
    source->FindPin(KAV_PUSH_SOURCE_PIN, &out);
    mixer->FindPin(L"Input0", &input0);
    mixer->FindPin(L"Output", &output);
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, input0, NULL));
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(output, videoIn, NULL));
    ComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, (void**)&control);
    ASSERT_HRESULT_SUCCEEDED(control->Run());
    // Pin 0 is the sink's video pin. The wait gives S_FALSE after 20 seconds without an end of
    // stream, which fails the check but still lets the graph be stopped.
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 20000));
    control->Stop();
    // The sink writes the raw video bytes beside its log, under the log's path plus ".video.bin".
    std::string got = kavtest::ReadWholeFile(sinkLog + ".video.bin");
    EXPECT_TRUE(got == frames);
}

}  // namespace
