// The DV chain of the camcorder graph on the stand-ins: camera "DV A/V Out"
// into the DV splitter, its video through the DV decoder at the size chosen
// through IIPDVDec, its audio beside it, into the recording sink.
#include <gtest/gtest.h>

#include "contracts/DvInterfaces.h"
#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

// Builds the whole DV graph by hand and checks it from pin names to pixels. Interleaved DV goes
// from the camera into the splitter, which parts it into video for the decoder and audio for the
// sink's second input, while the decoded pictures reach the first. The order matters: the display
// size is set before connecting, and the splitter's outputs can be looked up only after its input
// is connected. The graph then runs until both inputs have samples, and the recorded sizes and one
// picture are compared with calculated values.
TEST(DvChain, CameraSplitterDecoderAtHalfSize) {
    ComScope com;
    StandinLog log("dvchain");
    std::string sinkLog = kavtest::MakeTempDir("dvchainsink") + "\\sink.log";
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> camera, splitter, decoder, sink;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
    ASSERT_HRESULT_SUCCEEDED(BindCamera(&camera));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_DVSplitter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&splitter));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_DVVideoCodec, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&decoder));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
    ComPtr<IKavRecordingSink> recorder;
    sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
    recorder->SetLogFile(Wide(sinkLog).c_str());
    // Used for both sink inputs in turn, index 0 for video and 1 for audio. Fixing video to RGB24
    // is what makes the three bytes per pixel in the checks below hold.
    AM_MEDIA_TYPE accept = {};
    accept.majortype = MEDIATYPE_Video;
    accept.subtype = MEDIASUBTYPE_RGB24;
    recorder->SetAcceptedType(0, &accept);
    accept.majortype = MEDIATYPE_Audio;
    accept.subtype = MEDIASUBTYPE_PCM;
    recorder->SetAcceptedType(1, &accept);

    // The decoder's display size, as the DV graph sets it before connecting.
    ComPtr<IIPDVDec> dvdec;
    ASSERT_EQ(S_OK, decoder->QueryInterface(IID_IIPDVDec, (void**)&dvdec));
    // A refused value comes first, then the valid one, so the read back shows the accepted
    // setting.
    EXPECT_EQ(E_INVALIDARG, dvdec->put_IPDisplay(999));
    ASSERT_EQ(S_OK, dvdec->put_IPDisplay(DVRESOLUTION_HALF));
    int nDisplay = 0;
    dvdec->get_IPDisplay(&nDisplay);
    EXPECT_EQ(DVRESOLUTION_HALF, nDisplay);
    ComPtr<IUnknown> noDvDec;
    // The display size belongs to the decoder alone, and the splitter must not claim the
    // interface.
    EXPECT_EQ(E_NOINTERFACE, splitter->QueryInterface(IID_IIPDVDec, (void**)&noDvDec));

    graph->AddFilter(camera, DV_CAMERA_FRIENDLY_NAME);
    graph->AddFilter(splitter, L"DV Splitter");
    graph->AddFilter(decoder, L"DV Decoder");
    graph->AddFilter(sink, L"Sink");
    EXPECT_EQ(std::vector<std::string>{"Input"}, PinNames(splitter));
    EXPECT_EQ((std::vector<std::string>{"XForm In", "XForm Out"}), PinNames(decoder));
    ComPtr<IPin> dvOut, splitIn, vidOut, audOut, xformIn, xformOut, videoIn, audioIn;
    camera->FindPin(L"DV A/V Out", &dvOut);
    splitter->FindPin(L"Input", &splitIn);
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(dvOut, splitIn, NULL));
    // The two outputs appear only once the input is connected. Before that the list held "Input"
    // alone.
    EXPECT_EQ((std::vector<std::string>{"Input", "DVVidOut0", "AudOut00"}), PinNames(splitter));
    ASSERT_HRESULT_SUCCEEDED(splitter->FindPin(L"DVVidOut0", &vidOut));
    ASSERT_HRESULT_SUCCEEDED(splitter->FindPin(L"AudOut00", &audOut));
    decoder->FindPin(L"XForm In", &xformIn);
    decoder->FindPin(L"XForm Out", &xformOut);
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    sink->FindPin(KAV_SINK_AUDIO_PIN, &audioIn);
    // The decoder's input is connected before its output, because the output type depends on what
    // comes in.
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(vidOut, xformIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(xformOut, videoIn, NULL));
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(audOut, audioIn, NULL));
    AM_MEDIA_TYPE mt = {};
    ASSERT_HRESULT_SUCCEEDED(xformOut->ConnectionMediaType(&mt));
    ASSERT_TRUE(IsEqualGUID(mt.formattype, FORMAT_VideoInfo));
    const VIDEOINFOHEADER* pvi = (const VIDEOINFOHEADER*)mt.pbFormat;
    // Half of the PAL picture of 720 by 576 in each direction.
    EXPECT_EQ(360, pvi->bmiHeader.biWidth);
    EXPECT_EQ(288, pvi->bmiHeader.biHeight);
    CoTaskMemFree(mt.pbFormat);

    ComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, (void**)&control);
    ASSERT_HRESULT_SUCCEEDED(control->Run());
    LONG cVideo = 0, cAudio = 0;
    // Waits for both streams, at most 1000 rounds of 10 ms, since video and audio need not arrive
    // at the same pace.
    for (int i = 0; i < 1000 && (cVideo < 3 || cAudio < 3); i++) {
        Sleep(10);
        recorder->GetCounts(0, &cVideo, NULL, NULL);
        recorder->GetCounts(1, &cAudio, NULL, NULL);
    }
    control->Stop();
    LONGLONG cbVideo = 0, cbAudio = 0;
    // The counts are read again after Stop so that they match the byte totals.
    recorder->GetCounts(0, &cVideo, &cbVideo, NULL);
    recorder->GetCounts(1, &cAudio, &cbAudio, NULL);
    ASSERT_GE(cVideo, 3);
    ASSERT_GE(cAudio, 3);
    // A row is 360 * 3 = 1080 bytes, already a multiple of four and so without padding. One
    // picture is 1080 * 288 = 311040 bytes.
    EXPECT_EQ((LONGLONG)cVideo * 360 * 3 * 288, cbVideo);
    // 48000 / 25 = 1920 sample frames per video frame, each 4 bytes for two 16 bit channels, gives
    // 7680 bytes per audio sample.
    EXPECT_EQ((LONGLONG)cAudio * 1920 * 4, cbAudio);  // 48 kHz stereo, 25 frames a second

    // Colour bars: the sixth of eight is red.
    std::string picture = kavtest::ReadWholeFile(sinkLog + ".video.bin").substr(0, 360 * 3 * 288);
    // Each bar is 360 / 8 = 45 pixels wide, so the sixth starts at pixel 225. Two pixels further
    // in avoids the edge: 227 * 3 = byte 681.
    size_t iRed = (360 * 5 / 8 + 2) * 3;
    // RGB24 stores blue, green, red in that order, so red is the third byte. The levels run from
    // 16 to 235 rather than 0 to 255.
    EXPECT_EQ(16, (unsigned char)picture[iRed]);
    EXPECT_EQ(16, (unsigned char)picture[iRed + 1]);
    EXPECT_EQ(235, (unsigned char)picture[iRed + 2]);
    std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(HasLine(lines, "DvDecoder put_IPDisplay 1001"));
    EXPECT_TRUE(HasLine(lines, "DvSplitter Connect Input pal"));
}

}  // namespace
