// The deinterlace stand-in passes video to "Preview" and "Capture" and
// saves the last frame as BMP or JPEG. The files written to
// KAV_SNAPSHOT_DIR are checked afterwards by ImageMagick (check_snapshots.sh).
#include <cstdlib>

#include "DeinterlaceStandin.h"
#include "VendorGraphTest.h"

namespace {

// Sends known pictures through the deinterlace filter and checks the snapshots it saves, the
// results and log lines of its control calls, and the number of frames on each output.
// SnapshotTest connects the preview output alone and compares the sink's record with the frame
// sent; PreviewStepTest puts a second sink on "Capture" to count both outputs. The media types,
// the picture generators and the expected file sizes share these dimensions. A row of 320 RGB24
// pixels takes 960 bytes, a multiple of four, so no code here deals with row padding.
const int c_nWidth = 320, c_nHeight = 240;

// Top-left quarter... : top half red on the left, green on the right; bottom half blue.
void PixelAt(int x, int y, BYTE* r, BYTE* g, BYTE* b) {
    *r = *g = *b = 0;
    // y counts from the top of the picture: (159, 119) is red, (160, 119) green and (0, 120) blue.
    // With three colours placed this way, a flipped or mirrored picture or swapped colour channels
    // cannot pass for the right one.
    if (y < c_nHeight / 2) {
        if (x < c_nWidth / 2) *r = 255;
        else *g = 255;
    } else {
        *b = 255;
    }
}

// Builds a type whose image size and sample size agree. For RGB a positive height means that the
// bottom row is stored first.
CMediaType VideoType(const GUID& subtype, WORD bitCount, DWORD compression, int height) {
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER* pvih = (VIDEOINFOHEADER*)mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
    // The new format block has undefined contents; clearing it leaves the rectangles empty and the
    // fields not set below at zero.
    ZeroMemory(pvih, sizeof(*pvih));
    pvih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvih->bmiHeader.biWidth = c_nWidth;
    pvih->bmiHeader.biHeight = height;
    pvih->bmiHeader.biPlanes = 1;
    pvih->bmiHeader.biBitCount = bitCount;
    pvih->bmiHeader.biCompression = compression;
    // 320 * 240 * 24 / 8 = 230400 bytes for RGB24 and 153600 for the 16-bit YUY2.
    pvih->bmiHeader.biSizeImage = c_nWidth * c_nHeight * bitCount / 8;
    // In units of 100 ns: 40 ms a frame, or 25 frames a second.
    pvih->AvgTimePerFrame = 400000;
    mt.SetSampleSize(pvih->bmiHeader.biSizeImage);
    return mt;
}

std::string Rgb24BottomUpFrame() {
    std::string f((size_t)c_nWidth * c_nHeight * 3, '\0');
    for (int y = 0; y < c_nHeight; y++)
        for (int x = 0; x < c_nWidth; x++) {
            BYTE r, g, b;
            PixelAt(x, y, &r, &g, &b);
            // The rows are stored in reverse: the top-left pixel lands at 239 * 960 = 229440, and
            // the bottom-left one at 0.
            size_t o = ((size_t)(c_nHeight - 1 - y) * c_nWidth + x) * 3;
            // RGB24 stores blue first, then green, then red.
            f[o] = (char)b;
            f[o + 1] = (char)g;
            f[o + 2] = (char)r;
        }
    return f;
}

std::string SnapshotDir() {
    const char* p = std::getenv("KAV_SNAPSHOT_DIR");
    // An unset and an empty variable both lead to a fresh temporary directory.
    std::string dir = p && *p ? p : kavtest::MakeTempDir("snapshots");
    // The result is ignored because the directory may already exist.
    CreateDirectoryA(dir.c_str(), NULL);
    return dir;
}

class SnapshotTest : public VendorGraph {
protected:
    // The base class has to set up first, since AddVendor puts the filter into its graph.
    void SetUp() override {
        VendorGraph::SetUp();
        AddVendor(CLSID_OrvantaDeinterlace, L"Orvanta Deinterlace", &m_diFilter);
        ASSERT_HRESULT_SUCCEEDED(m_diFilter->QueryInterface(IID_IDeinterlaceControl, (void**)&m_di));
    }
    // Sends one frame of the given type through the filter to the sink.
    void ShowFrame(const CMediaType& mt, const std::string& frame) {
        // The type and the buffers are settled before connecting, because the pins agree on them
        // while they connect. Each buffer holds a whole frame, so the picture travels as one
        // sample.
        ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
        ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(0, &mt));
        ASSERT_HRESULT_SUCCEEDED(m_source->SetBuffers(2, (LONG)frame.size()));
        ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)frame.data(), (LONG)frame.size()));
        ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_diFilter, DEINTERLACE_INPUT_PIN));
        ASSERT_HRESULT_SUCCEEDED(Connect(m_diFilter, DEINTERLACE_PREVIEW_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
        ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)frame.size(), 1, KAVSRC_SYNCPOINT, 0, 0));
        ASSERT_HRESULT_SUCCEEDED(m_control->Run());
        // Stopping earlier could cut off the frame on its way to the sink.
        EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
        ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
        EXPECT_EQ(frame, kavtest::ReadWholeFile(m_log + ".video.bin"));  // passed unchanged
    }
    ComPtr<IBaseFilter> m_diFilter;
    ComPtr<IDeinterlaceControl> m_di;
};

TEST_F(SnapshotTest, SavesTheLastFrameAsBmpAndJpeg) {
    std::string dir = SnapshotDir();
    // No frame has arrived yet, so there is nothing to save and the call is refused.
    EXPECT_EQ(VFW_E_WRONG_STATE, m_di->SavePicture(Wide(dir + "\\none.bmp").c_str(), 1, 0));
    ShowFrame(VideoType(MEDIASUBTYPE_RGB24, 24, BI_RGB, c_nHeight), Rgb24BottomUpFrame());

    std::wstring bmp = Wide(dir + "\\snap.bmp"), jpg = Wide(dir + "\\snap.jpg");
    // The graph is stopped by now: the filter has to keep its last frame beyond the stop.
    EXPECT_EQ(S_OK, m_di->SavePicture(bmp.c_str(), DEINTERLACE_PICTURE_BMP, 0));
    EXPECT_EQ(S_OK, m_di->SavePicture(jpg.c_str(), DEINTERLACE_PICTURE_JPEG, 90));
    // A bottom-up 24-bit BMP: 54-byte headers, rows of 960 bytes.
    std::string file = kavtest::ReadWholeFile(dir + "\\snap.bmp");
    // 14 bytes of file header, 40 of bitmap header and 230400 of pixels. The size is asserted
    // first because substr throws when its start lies beyond the end.
    ASSERT_EQ(54u + 320 * 240 * 3, file.size());
    // The file and the generated frame are both bottom-up with blue first, so they compare without
    // conversion.
    EXPECT_EQ(Rgb24BottomUpFrame(), file.substr(54));
    std::string jpeg = kavtest::ReadWholeFile(dir + "\\snap.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    // JPEG loses detail, so only the start-of-image marker and the first byte of the next marker
    // are compared, not the pixels.
    EXPECT_EQ("\xFF\xD8\xFF", jpeg.substr(0, 3));

    // A frame is held at this point, so these refusals come from the arguments alone: a quality of
    // 101, an unknown picture format and a null path.
    EXPECT_EQ(E_INVALIDARG, m_di->SavePicture(jpg.c_str(), DEINTERLACE_PICTURE_JPEG, 101));
    EXPECT_EQ(E_INVALIDARG, m_di->SavePicture(jpg.c_str(), 3, 50));
    EXPECT_EQ(E_POINTER, m_di->SavePicture(NULL, 1, 50));
}

// YUY2 is stored top row first even with a positive height, whereas the BMP is bottom-up, so the
// filter has to reverse the rows as it saves.
TEST_F(SnapshotTest, Yuy2FrameIsSavedUpright) {
    std::string frame((size_t)c_nWidth * c_nHeight * 2, '\0');
    for (int y = 0; y < c_nHeight; y++)
        for (int x = 0; x < c_nWidth; x += 2) {
            // white above the middle, black below
            BYTE l = y < c_nHeight / 2 ? 235 : 16;
            // Two neighbouring pixels share four bytes: brightness, U, brightness, V. x therefore
            // moves in steps of two; pixel (2, 0) starts at byte 4 and row 1 at byte 640.
            size_t o = ((size_t)y * c_nWidth + x) * 2;
            frame[o] = (char)l;
            // 128 in both colour bytes means no colour, which leaves pure grey levels.
            frame[o + 1] = (char)128;
            frame[o + 2] = (char)l;
            frame[o + 3] = (char)128;
        }
    ShowFrame(VideoType(MEDIASUBTYPE_YUY2, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), c_nHeight), frame);
    std::string path = m_dir + "\\yuy2.bmp";
    EXPECT_EQ(S_OK, m_di->SavePicture(Wide(path).c_str(), DEINTERLACE_PICTURE_BMP, 0));
    std::string file = kavtest::ReadWholeFile(path);
    ASSERT_EQ(54u + 320 * 240 * 3, file.size());
    // The first stored row is the bottom one: black; the last is white.
    EXPECT_EQ(0, (BYTE)file[54]);
    // Video white is 235 and video black 16, so exact values of 255 and 0 also show that the range
    // was stretched to full RGB.
    EXPECT_EQ(255, (BYTE)file[file.size() - 1]);
}

TEST_F(SnapshotTest, SwitchesAreLoggedAndTheLevelIsChecked) {
    EXPECT_EQ(S_OK, m_di->SetMode(DEINTERLACE_MODE_ON));
    EXPECT_EQ(S_OK, m_di->EnableNoiseReduction(-1));
    EXPECT_EQ(S_OK, m_di->SetOption8(0));
    EXPECT_EQ(S_OK, m_di->SetNoiseReductionLevel(10));
    // 10 is the highest level accepted. The refused call is logged as well, with E_INVALIDARG as
    // 0x80070057.
    EXPECT_EQ(E_INVALIDARG, m_di->SetNoiseReductionLevel(11));
    // Set after the filter was created, so it has to be looked up at the time of the call. The
    // entry makes SetOption13 return 1, which is S_FALSE.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "SetOption13=0x1");
    EXPECT_EQ(S_FALSE, m_di->SetOption13(-1));
    std::vector<std::string> lines = ReadLines(m_vendorLog);
    // One line for each of the six calls, in order; arguments appear in decimal and results in
    // hexadecimal.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("Orvanta Deinterlace Filter SetMode 1023 -> 0x00000000", lines[0]);
    EXPECT_EQ("Orvanta Deinterlace Filter EnableNoiseReduction -1 -> 0x00000000", lines[1]);
    EXPECT_EQ("Orvanta Deinterlace Filter SetOption8 0 -> 0x00000000", lines[2]);
    EXPECT_EQ("Orvanta Deinterlace Filter SetNoiseReductionLevel 11 -> 0x80070057", lines[4]);
    EXPECT_EQ("Orvanta Deinterlace Filter SetOption13 -1 -> 0x00000001", lines[5]);
}

}  // namespace

// KAV_PREVIEW_FRAME_STEP (test machines): a live card's frames reach
// "Preview" one in n, "Capture" all of them; a file's frames all reach both.
// The simulated card's capture filter (kav_simcapture.ax, registered in the prefix).
const CLSID c_clsidSimCapture = {0x5a1cca01, 0x3d2e, 0x4f61, {0x9a, 0x57, 0x6b, 0x0c, 0x2e, 0x41, 0xd7, 0x01}};

// Adds a second recording sink for "Capture" beside the base class's sink for "Preview", so that
// frames can be counted on both outputs of one run.
class PreviewStepTest : public VendorGraph {
protected:
    void SetUp() override {
        // The step has to be in the environment while the filter is created. It is cleared
        // straight afterwards, so a second deinterlace filter made by a test does not get it.
        SetEnvironmentVariableA("KAV_PREVIEW_FRAME_STEP", "3");
        VendorGraph::SetUp();
        AddVendor(CLSID_OrvantaDeinterlace, L"Orvanta Deinterlace", &m_diFilter);
        SetEnvironmentVariableA("KAV_PREVIEW_FRAME_STEP", NULL);
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IBaseFilter, (void**)&m_captureSinkFilter));
        ASSERT_HRESULT_SUCCEEDED(m_captureSinkFilter->QueryInterface(IID_IKavRecordingSink, (void**)&m_captureSink));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_captureSinkFilter, L"Capture sink"));
        // Only the major type is given, because the card's video format is not fixed here.
        AM_MEDIA_TYPE anyVideo = {};
        anyVideo.majortype = MEDIATYPE_Video;
        ASSERT_HRESULT_SUCCEEDED(m_sink->SetAcceptedType(0, &anyVideo));
        ASSERT_HRESULT_SUCCEEDED(m_captureSink->SetAcceptedType(0, &anyVideo));
    }
    // Both outputs are connected after the filter's input in each test that uses this.
    void ConnectOutputs() {
        ASSERT_HRESULT_SUCCEEDED(Connect(m_diFilter, DEINTERLACE_PREVIEW_PIN, m_sinkFilter, KAV_SINK_VIDEO_PIN));
        ASSERT_HRESULT_SUCCEEDED(
            Connect(m_diFilter, DEINTERLACE_CAPTURE_PIN, m_captureSinkFilter, KAV_SINK_VIDEO_PIN));
    }
    // The deinterlace filter fed by a live card: "Capture" gets every frame,
    // "Preview" the first of each three.
    void RunUntilTenCapturedAndExpectEveryThirdOnThePreview() {
        ConnectOutputs();
        ASSERT_HRESULT_SUCCEEDED(m_control->Run());
        // A live card does not run dry, so the wait is for a count, with a limit of 1000 * 10 ms =
        // 10 seconds.
        for (int i = 0; i < 1000 && Samples(m_captureSink) < 10; i++) Sleep(10);
        ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
        // Read after the stop, when neither count can still grow.
        const LONG cCapture = Samples(m_captureSink), cPreview = Samples(m_sink);
        ASSERT_GE(cCapture, 10);
        // Rounds up, because the first frame of each three is the one shown: 10 captured frames
        // give 12 / 3 = 4 (frames 1, 4, 7 and 10), 12 also give 4, and 13 give 5.
        EXPECT_EQ((cCapture + 2) / 3, cPreview) << cCapture << " frames captured";
    }
    // The byte and end-of-stream counts are fetched only because the call returns all three
    // together. If the call sets nothing, the result is 0.
    static LONG Samples(IKavRecordingSink* pSink) {
        LONG cSamples = 0, cEos = 0;
        LONGLONG cb = 0;
        pSink->GetCounts(0, &cSamples, &cb, &cEos);
        return cSamples;
    }
    ComPtr<IBaseFilter> m_diFilter, m_captureSinkFilter;
    ComPtr<IKavRecordingSink> m_captureSink;
};

TEST_F(PreviewStepTest, ALiveCardsPreviewGetsEveryThirdFrame) {
    ComPtr<IBaseFilter> card;
    AddVendor(c_clsidSimCapture, L"Card", &card);
    ASSERT_HRESULT_SUCCEEDED(Connect(card, L"Capture", m_diFilter, DEINTERLACE_INPUT_PIN));
    RunUntilTenCapturedAndExpectEveryThirdOnThePreview();
}

// An encoder card's pictures reach the preview's deinterlace filter through
// other filters (demultiplexer, decoder): the card is found upstream of them.
TEST_F(PreviewStepTest, ACardFoundUpstreamOfAnotherFilterStepsThePreview) {
    ComPtr<IBaseFilter> card, between;
    AddVendor(c_clsidSimCapture, L"Card", &card);
    // Stands for the filters between card and preview. It is created after SetUp cleared the step
    // and hands its frames on through "Capture", so the thinning seen at the end comes from
    // m_diFilter.
    AddVendor(CLSID_OrvantaDeinterlace, L"Between", &between);
    ASSERT_HRESULT_SUCCEEDED(Connect(card, L"Capture", between, DEINTERLACE_INPUT_PIN));
    ASSERT_HRESULT_SUCCEEDED(Connect(between, DEINTERLACE_CAPTURE_PIN, m_diFilter, DEINTERLACE_INPUT_PIN));
    RunUntilTenCapturedAndExpectEveryThirdOnThePreview();
}

// The step of 3 is set here too. If it were applied to a file, five frames would leave (5 + 2) / 3
// = 2 on the preview, so a count of 5 shows that it was not.
TEST_F(PreviewStepTest, AFilesFramesAllReachThePreview) {
    const CMediaType mt = VideoType(MEDIASUBTYPE_RGB24, 24, BI_RGB, c_nHeight);
    const std::string frame = Rgb24BottomUpFrame();
    std::string frames;
    for (int i = 0; i < 5; i++) frames += frame;
    ASSERT_HRESULT_SUCCEEDED(m_source->SetOutputType(&mt));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetBuffers(2, (LONG)frame.size()));
    ASSERT_HRESULT_SUCCEEDED(m_source->SetData((const BYTE*)frames.data(), (LONG)frames.size()));
    // Cuts the joined data into five samples of one frame each.
    ASSERT_HRESULT_SUCCEEDED(m_source->AddSamples((LONG)frame.size(), 5, KAVSRC_SYNCPOINT, 0, 0));
    ASSERT_HRESULT_SUCCEEDED(Connect(m_sourceFilter, KAV_PUSH_SOURCE_PIN, m_diFilter, DEINTERLACE_INPUT_PIN));
    ConnectOutputs();
    ASSERT_HRESULT_SUCCEEDED(m_control->Run());
    EXPECT_EQ(S_OK, m_source->WaitForIdle(10000));
    ASSERT_HRESULT_SUCCEEDED(m_control->Stop());
    EXPECT_EQ(5, Samples(m_captureSink));
    EXPECT_EQ(5, Samples(m_sink));
}
