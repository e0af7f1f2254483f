// The Colour Space Converter stand-in: YUV and RGB video in, bottom-up RGB24
// or RGB32 out, between the test source and sink in a Wine graph.
#include <gtest/gtest.h>

#include "SysFilterTestSupport.h"
#include "TestFilters.h"

using namespace sysf;

namespace {

// The returned type borrows *pvi as its format block, so pvi must outlive it and pbFormat must not
// go to CoTaskMemFree. A negative cy passes through unchanged and marks top-down RGB.
AM_MEDIA_TYPE VideoType(const GUID& subtype, VIDEOINFOHEADER* pvi, LONG cx, LONG cy, WORD cBits) {
    ZeroMemory(pvi, sizeof(*pvi));
    pvi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvi->bmiHeader.biWidth = cx;
    pvi->bmiHeader.biHeight = cy;
    pvi->bmiHeader.biPlanes = 1;
    pvi->bmiHeader.biBitCount = cBits;
    bool bRgb = IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) || IsEqualGUID(subtype, MEDIASUBTYPE_RGB32);
    // A YUV subtype GUID carries its FOURCC in Data1; the RGB subtypes do not, so they need BI_RGB
    // spelled out.
    pvi->bmiHeader.biCompression = bRgb ? BI_RGB : subtype.Data1;
    pvi->AvgTimePerFrame = 400000;
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    mt.formattype = FORMAT_VideoInfo;
    mt.cbFormat = sizeof(*pvi);
    mt.pbFormat = (BYTE*)pvi;
    return mt;
}

struct ConvertCase {
    const char* name;
    const GUID* inSubtype;
    WORD inBits;
    LONG inHeight;         // negative: top-down RGB
    std::string input;     // 4 x 2 pixels, top row first for YUV
    const GUID* outSubtype;
    std::string expected;  // bottom-up rows, B G R (x)
};

// Takes ints because values such as 235 would be a narrowing error in a list of char. Appending
// byte by byte also keeps the zeros that a C string would end at.
std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back((char)b);
    return s;
}

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

// Sends one 4 x 2 picture through source, converter and sink, then compares the bytes the sink
// recorded with the expected rows.
TEST_P(ConvertTest, PixelsArriveConverted) {
    const ConvertCase& c = GetParam();
    // Declared ahead of the ComPtrs, so it is destroyed after they have released their interfaces.
    ComScope com;
    StandinLog log("colour");
    std::string sinkLog = kavtest::MakeTempDir("coloursink") + "\\sink.log";
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> conv, source, sink;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_Colour, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&conv));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&source));
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&sink));
    EXPECT_EQ((std::vector<std::string>{"Input", "XForm Out"}), PinNames(conv));
    ComPtr<IKavPushSource> script;
    ComPtr<IKavRecordingSink> recorder;
    source->QueryInterface(IID_IKavPushSource, (void**)&script);
    sink->QueryInterface(IID_IKavRecordingSink, (void**)&recorder);
    recorder->SetLogFile(Wide(sinkLog).c_str());
    VIDEOINFOHEADER viIn, viOut;
    AM_MEDIA_TYPE mtIn = VideoType(*c.inSubtype, &viIn, 4, c.inHeight, c.inBits);
    ASSERT_HRESULT_SUCCEEDED(script->SetOutputType(&mtIn));
    AM_MEDIA_TYPE mtAccept = VideoType(*c.outSubtype, &viOut, 4, 2, 24);
    // The header built above says 24 bits even when the case wants RGB32, so the format type is
    // left open and the subtype tells the two outputs apart.
    mtAccept.formattype = GUID_NULL;
    ASSERT_HRESULT_SUCCEEDED(recorder->SetAcceptedType(0, &mtAccept));
    script->SetData((const BYTE*)c.input.data(), (LONG)c.input.size());
    // The whole picture is one sample; flags 0 means neither a sync point nor time stamps.
    script->AddSamples((LONG)c.input.size(), 1, 0, 0, 0);
    script->AddEndOfStream();
    graph->AddFilter(source, L"Source");
    graph->AddFilter(conv, L"Colour Convertor");
    graph->AddFilter(sink, L"Sink");
    ComPtr<IPin> out, in, xformOut, videoIn;
    source->FindPin(KAV_PUSH_SOURCE_PIN, &out);
    conv->FindPin(L"Input", &in);
    conv->FindPin(L"XForm Out", &xformOut);
    sink->FindPin(KAV_SINK_VIDEO_PIN, &videoIn);
    // Input side first: what a transform can offer on its output depends on the type its input was
    // connected with.
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, in, NULL));
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(xformOut, videoIn, NULL));
    ComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, (void**)&control);
    ASSERT_HRESULT_SUCCEEDED(control->Run());
    EXPECT_EQ(S_OK, recorder->WaitForEndOfStream(0, 20000));
    control->Stop();
    std::string got = kavtest::ReadWholeFile(sinkLog + ".video.bin");
    // Must stop the test on a mismatch, as the loop indexes both strings by the same i. Four RGB24
    // pixels take 12 bytes, already a multiple of 4, so rows have no padding: 24 bytes in all, or
    // 32 for RGB32.
    ASSERT_EQ(c.expected.size(), got.size());
    // The tolerance of 2 absorbs rounding in the YUV arithmetic. The unsigned casts matter: as
    // signed chars 255 would read as -1 and pass for 0.
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_NEAR((unsigned char)c.expected[i], (unsigned char)got[i], 2) << "byte " << i;
    char szSub[64];
    const GUID& g = *c.outSubtype;
    snprintf(szSub, sizeof(szSub), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned long)g.Data1,
             g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
             g.Data4[7]);
    // The pixels alone do not show which type was agreed; the converter's log line does.
    EXPECT_TRUE(HasLine(log.Lines(), std::string("ColourConverter Connect XForm Out ") + szSub));
}

// Top row white white black black, bottom row red (BT.601 studio range).
const std::string kYuy2 = Bytes({235, 128, 235, 128, 16, 128, 16, 128, 81, 90, 81, 240, 81, 90, 81, 240});
// The same picture as kYuy2 with each byte pair swapped: U Y V Y instead of Y U Y V.
const std::string kUyvy = Bytes({128, 235, 128, 235, 128, 16, 128, 16, 90, 81, 240, 81, 90, 81, 240, 81});
// Red comes first because the bottom row leads. For Y 81, U 90, V 240, red is about 1.164 * 65 +
// 1.596 * 112 = 254, while green and blue fall just below 0 and clamp.
const std::string kRgbOut = Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                   255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0});
const std::string kRgb32Out = Bytes({0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0,
                                     255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// RGB32 top-down in: the rows turn round.
const std::string kRgb32TopDown = Bytes({1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9,
                                         20, 21, 22, 9, 23, 24, 25, 9, 26, 27, 28, 9, 29, 30, 31, 9});
// Input row two comes out first, and the fourth byte of each pixel (9) is dropped: 20 21 22 9 23
// 24 25 9 becomes 20 21 22 23 24 25.
const std::string kFromTopDown = Bytes({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

// The name becomes part of the test's name, so it must be unique here and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertTest,
    ::testing::Values(ConvertCase{"yuy2", &MEDIASUBTYPE_YUY2, 16, 2, kYuy2, &MEDIASUBTYPE_RGB24, kRgbOut},
                      ConvertCase{"uyvy", &MEDIASUBTYPE_UYVY, 16, 2, kUyvy, &MEDIASUBTYPE_RGB24, kRgbOut},
                      ConvertCase{"yuy2to32", &MEDIASUBTYPE_YUY2, 16, 2, kYuy2, &MEDIASUBTYPE_RGB32, kRgb32Out},
                      ConvertCase{"rgb32", &MEDIASUBTYPE_RGB32, 32, -2, kRgb32TopDown, &MEDIASUBTYPE_RGB24,
                                  kFromTopDown}),
    [](const ::testing::TestParamInfo<ConvertCase>& i) { return std::string(i.param.name); });

}  // namespace
