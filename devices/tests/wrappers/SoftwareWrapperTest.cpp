// Wrappers of the software filters on the stand-ins registered in the test
// prefix and on Wine's own filters: each class row gives its class, the
// switches and levels reach the filters with the values they expect.
#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "ComScope.h"
#include "FilterClsids.h"
#include "FilterGraphWrapper.h"
#include "SoftwareFilterWrappers.h"
#include "TestDevices.h"
#include "TestSupport.h"
#include "MpegEncoderWrapper.h"
#include "VendorCodecWrappers.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DumpFilters.h"
#include "contracts/InterVideoFilters.h"
#include "contracts/MainConceptFilters.h"

namespace {

// Control calls the stand-ins log while the object lives.
class VendorLog {
public:
    VendorLog() {
        m_path = kavtest::MakeTempDir("vendorlog") + "\\calls.log";
        SetEnvironmentVariableA("KAV_VENDOR_LOG", m_path.c_str());
    }
    // The constructor does not set KAV_VENDOR_FAIL; tests do that themselves. Clearing it here
    // undoes the refusal even when an ASSERT leaves the test early.
    ~VendorLog() {
        SetEnvironmentVariableA("KAV_VENDOR_LOG", NULL);
        SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
    }
    // Reads the whole file again on each call, so a later call returns the earlier lines too.
    // Tests interested in new calls compare counts.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(kavtest::ReadWholeFile(m_path));
        std::string line;
        while (std::getline(in, line)) {
            // The carriage return goes, so that tests can compare complete lines for equality.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string m_path;
};

class SoftwareWrappers : public ComTest {};

TEST_F(SoftwareWrappers, ClassRowsOnThePrefixFilters) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    struct {
        const GUID* clsid;
        const char* graphName;
        // typeid on the object gives its exact class. A dynamic_cast would also accept a class
        // derived from the expected one and could miss a wrong row.
        const std::type_info& type;
        // Dynamic pins are not a matter of splitters and multiplexers alone: the InterVideo video
        // decoder and the H.264 encoder are expected to have them too.
        BOOL bDynamic;
    } rows[] = {
        {&CLSID_MPEG1Splitter, "Mpeg1 Splitter", typeid(CMpeg1SplitterWrapper), TRUE},
        {&CLSID_ColorConvert, "Color Convert", typeid(CColorConvertWrapper), FALSE},
        {&CLSID_TimeDelay, "Time Delay", typeid(CTimeDelayWrapper), FALSE},
        {&CLSID_DumpFilter, "Dump", typeid(CDumpWrapper), FALSE},
        {&CLSID_SampleGrabber, "SampleGrabber", typeid(CSampleGrabberWrapper), FALSE},
        {&CLSID_OrvantaAvSwitch, "AVSwitch", typeid(CAvSwitchWrapper), FALSE},
        {&CLSID_FileWriter, "File Writer", typeid(CFileWriteFilterWrapper), FALSE},
        {&CLSID_IviVideoDecoder, "InterVideo Video Decoder", typeid(CInterVideoVideoDecoderWrapper), TRUE},
        {&CLSID_IviMultiplexer, "InterVideo Multiplexer", typeid(CInterVideoMultiplexerWrapper), TRUE},
        {&CLSID_IviVideoEncoder, "InterVideo Video Encoder", typeid(CInterVideoVideoEncoderWrapper), FALSE},
        {&CLSID_IviAudioEncoder, "InterVideo Audio Encoder", typeid(CInterVideoAudioEncoderWrapper), FALSE},
        {&CLSID_IviStillCapture, "InterVideo Still Capture", typeid(CInterVideoStillCaptureWrapper), FALSE},
        {&CLSID_McMpegAudioDecoder, "MPEG Audio Decoder", typeid(CMainConceptDemoMpegAudioDecoderWrapper), FALSE},
        {&CLSID_OrvantaSnapPicture, "Snap Picture", typeid(CSnapPictureFilterWrapper), FALSE},
        {&CLSID_OrvantaDeinterlace, "Deinterlace", typeid(CDeinterlaceFilterWrapper), FALSE},
        {&CLSID_IviTimeShift, "InterVideo Time Shift", typeid(CInterVideoTimeShiftFilterWrapper), FALSE},
        {&CLSID_IviDownScale, "InterVideo Down Scale", typeid(CInterVideoDownScaleFilterWrapper), FALSE},
        {&CLSID_IviFileWriter, "InterVideo File Writer", typeid(CInterVideoFileWriterWrapper), FALSE},
        {&CLSID_McH264Encoder, "H.264 Encoder", typeid(CMainConceptDemoH264EncoderWrapper), TRUE},
        {&CLSID_McH264Decoder, "H.264 Decoder", typeid(CMainConceptH264VideoDecoderWrapper), FALSE},
        {&CLSID_McMpegVideoEncoder, "MPEG Video Encoder", typeid(CMainConceptDemoMpegVideoEncoderWrapper), FALSE},
        {&CLSID_McMpegVideoDecoder, "MPEG Video Decoder", typeid(CMainConceptDemoMpegVideoDecoderWrapper), FALSE},
        {&CLSID_McMpegSplitter, "MPEG Splitter", typeid(CMainConceptDemoMpegSplitterWrapper), TRUE},
        {&CLSID_McMpegEncoder, "MPEG Encoder", typeid(CMainConceptDemoMpegEncoderWrapper), TRUE},
        {&CLSID_McMpegAudioEncoder, "MPEG Audio Encoder", typeid(CMainConceptDemoMpegAudioEncoderWrapper), FALSE},
        {&CLSID_McMpegMultiplexer, "MPEG Multiplexer", typeid(CMainConceptDemoMpegMultiplexerWrapper), TRUE},
        {&CLSID_LigosTranscodeSample, "Ligos Transcode", typeid(CLigosGoMotionMpgSdkTranscodeSampleWrapper), FALSE},
        {&CLSID_LigosCaptureEncoder, "Ligos Capture Encoder", typeid(CLigosGoMotionCaptureEncoderFilterWrapper), FALSE},
    };
    // All rows go into the same graph, each under its own name. The wrapper class follows from the
    // class identifier; the name passed along serves the graph and the failure messages.
    for (auto& row : rows) {
        CFilterWrapper* p = graph.AddFilterByClsid(row.clsid, row.graphName);
        ASSERT_TRUE(p != NULL) << row.graphName;
        EXPECT_TRUE(typeid(*p) == row.type) << row.graphName;
        EXPECT_EQ(row.bDynamic, p->m_bDynamicPins) << row.graphName;
    }
}

TEST_F(SoftwareWrappers, DeinterlaceSwitchesAndLevels) {
    VendorLog log;
    CDeinterlaceFilterWrapper wrapper(NULL, &CLSID_OrvantaDeinterlace);
    ASSERT_TRUE(wrapper.m_bBound);
    // On sends mode 1023 and off sends 1022: the switch is the lowest bit, and the nine bits above
    // it stay set.
    EXPECT_TRUE(wrapper.EnableDeinterlace(TRUE));
    EXPECT_TRUE(wrapper.EnableDeinterlace(FALSE));
    // TRUE leaves the wrapper as -1, the automation form of true, as the log line
    // "EnableNoiseReduction -1" shows.
    EXPECT_TRUE(wrapper.EnableNoiseReduction(TRUE));
    EXPECT_FALSE(wrapper.SetNoiseReductionLevel(11));  // no call
    EXPECT_FALSE(wrapper.SetNoiseReductionLevel(-1));
    // Level 0 makes two calls, the level and then the switch off. A later level above 0 does not
    // turn noise reduction on again; the caller has to do that with EnableNoiseReduction.
    EXPECT_TRUE(wrapper.SetNoiseReductionLevel(0));   // and noise reduction off
    EXPECT_TRUE(wrapper.SetNoiseReductionLevel(5));   // the switch stays
    EXPECT_TRUE(wrapper.SetOption8(TRUE));
    EXPECT_TRUE(wrapper.SetOption13(FALSE));
    EXPECT_FALSE(wrapper.SnapToFile(NULL, 1, 90));
    // The part after the equals sign is the result to answer with, here 1, which is S_FALSE. The
    // call is still logged, with 0x00000001 as its result.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "SetMode=0x1");
    EXPECT_FALSE(wrapper.EnableDeinterlace(TRUE));  // S_FALSE does not count
    const char* const prefix = "Orvanta Deinterlace Filter ";
    std::vector<std::string> expected = {"SetMode 1023 -> 0x00000000",
                                         "SetMode 1022 -> 0x00000000",
                                         "EnableNoiseReduction -1 -> 0x00000000",
                                         "SetNoiseReductionLevel 0 -> 0x00000000",
                                         "EnableNoiseReduction 0 -> 0x00000000",
                                         "SetNoiseReductionLevel 5 -> 0x00000000",
                                         "SetOption8 -1 -> 0x00000000",
                                         "SetOption13 0 -> 0x00000000",
                                         "SetMode 1023 -> 0x00000001"};
    for (std::string& line : expected) line = prefix + line;
    // The full list is compared, so it also proves that the refused levels 11 and -1 and the NULL
    // file name never reached the filter.
    EXPECT_EQ(expected, log.Lines());
}

TEST_F(SoftwareWrappers, AvSwitchSelects) {
    VendorLog log;
    CAvSwitchWrapper wrapper(NULL, &CLSID_OrvantaAvSwitch);
    ASSERT_TRUE(wrapper.m_bBound);
    // Here too the filter receives -1 for TRUE and 0 for FALSE.
    EXPECT_TRUE(wrapper.Select(TRUE));
    EXPECT_TRUE(wrapper.Select(FALSE));
    std::vector<std::string> expected = {"Orvanta AV Switch Select -1 -> 0x00000000",
                                         "Orvanta AV Switch Select 0 -> 0x00000000"};
    EXPECT_EQ(expected, log.Lines());
}

TEST_F(SoftwareWrappers, WriterNamesAreNeverCut) {
    std::string dir = kavtest::MakeTempDir("writer");
    // One folder name of 300 characters already exceeds MAX_PATH, so a buffer of that size
    // anywhere on the way would cut the path. The Chinese file name checks the conversion to wide
    // characters as well.
    std::string path = dir + "\\" + std::string(300, 'w') + "\\录像.mpg";
    CFileWriteFilterWrapper writer(NULL, &CLSID_FileWriter);
    ASSERT_TRUE(writer.m_bBound);
    EXPECT_TRUE(writer.SetFileName(path.c_str()));

    // Started after the file writer was used, so the single line expected at the end belongs to
    // the dump filter.
    VendorLog log;
    CDumpWrapper dump(NULL, &CLSID_DumpFilter);
    ASSERT_TRUE(dump.m_bBound);
    ASSERT_TRUE(dump.SetFileName(path.c_str()));
    ComPtr<IFileSinkFilter> sink;
    ASSERT_HRESULT_SUCCEEDED(dump.m_pFilter->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
    LPOLESTR pszName = NULL;
    // GetCurFile allocates the name with the COM task allocator and the caller owns it, hence the
    // CoTaskMemFree after the copy.
    ASSERT_HRESULT_SUCCEEDED(sink->GetCurFile(&pszName, NULL));
    ASSERT_TRUE(pszName != NULL);
    char szName[1024];
    // Converted back through the ANSI code page, so the comparison is with the same bytes that
    // were passed in.
    WideCharToMultiByte(CP_ACP, 0, pszName, -1, szName, sizeof(szName), NULL, NULL);
    CoTaskMemFree(pszName);
    EXPECT_EQ(path, szName);
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    // Position 0 means that the line starts with this text, not just that it contains it.
    EXPECT_EQ(0u, lines[0].find("Dump SetFileName"));
}

TEST_F(SoftwareWrappers, MpegDecoderOffersPackedYuy2Only) {
    VendorLog log;
    CMainConceptDemoMpegVideoDecoderWrapper decoder(NULL, &CLSID_McMpegVideoDecoder);
    ASSERT_TRUE(decoder.m_bBound);
    EXPECT_TRUE(decoder.SetPalMode(1));
    // The first element holds 40, the size of the ten DWORDs in bytes, and the others start as 0.
    // The 1 found at index 4 therefore comes from GetConfig and shows that SetPalMode took effect.
    DWORD adwRecord[10] = {40};
    ASSERT_HRESULT_SUCCEEDED(decoder.m_pDecoderConfig->GetConfig(adwRecord));
    EXPECT_EQ(40u, adwRecord[0]);
    EXPECT_EQ(1u, adwRecord[4]);
    std::vector<std::string> lines = log.Lines();
    // At least eight: seven output formats and one parameter are set while the wrapper is
    // constructed. The calls made after that may add more lines.
    ASSERT_GE(lines.size(), 8u);
    const char* formats[] = {"YUY2 1", "BGR4 0", "BGR3 0", "R555 0", "R565 0", "UYVY 0", "YV12 0"};
    // YUY2 is switched on and the six others are switched off one by one, so a format is not left
    // at the decoder's default.
    for (int i = 0; i < 7; i++) EXPECT_NE(std::string::npos, lines[i].find(formats[i])) << lines[i];
    EXPECT_NE(std::string::npos, lines[7].find("SetParameter 32 0")) << lines[7];

    // The first refused format ends Init: nothing after it is asked.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "EnableOutputFormat");
    // The log goes on in the same file, so the count from before is needed to tell the new calls
    // apart.
    size_t nBefore = log.Lines().size();
    CMainConceptDemoMpegVideoDecoderWrapper refused(NULL, &CLSID_McMpegVideoDecoder);
    EXPECT_FALSE(refused.m_bBound);
    // Exactly one more line, the refused format itself. A second would mean that Init went on to
    // the next format.
    EXPECT_EQ(nBefore + 1, log.Lines().size());
}

// The configuration is checked on a mux of this process that records what it
// is told (Wine's mux answers E_NOTIMPL to SetOutputCompatibilityIndex; see
// WineAviMuxAndAcmWrapperAreKept).
TEST_F(SoftwareWrappers, AviMuxConfiguration) {
    CClassOverride mux(CLSID_AviDest, CreateFakeAviMux);
    // The fixture of this file does not reset the fakes, so the test does it. The options must be
    // set before the filter is added, because adding it already configures it.
    g_fakeOptions = FakeOptions();
    g_fakeCalls.clear();
    g_fakeOptions.hrResult = E_FAIL;  // SetMasterStream refuses
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CMicrosoftMuxFilterWrapper* pMux =
        dynamic_cast<CMicrosoftMuxFilterWrapper*>(graph.AddFilterByClsid(&CLSID_AviDest, "Mux"));
    ASSERT_TRUE(pMux != NULL);
    EXPECT_TRUE(pMux->m_bDynamicPins);
    // Succeeds although SetMasterStream fails, so that refusal is tolerated. The expected list
    // holds the same four steps twice: once from the add, with master stream 0, and once from this
    // call, with stream 1.
    EXPECT_TRUE(pMux->Configure(1));
    std::vector<std::string> expected = {"SetOutputCompatibilityIndex 1", "SetMasterStream 0", "put_Interleaving 1000 750",
                                         "put_Mode 0", "SetOutputCompatibilityIndex 1", "SetMasterStream 1",
                                         "put_Interleaving 1000 750", "put_Mode 0"};
    EXPECT_EQ(expected, g_fakeCalls);

    // Without the compatibility index the configuration fails, and the add.
    g_fakeCalls.clear();
    g_fakeOptions.bOfferInterface = false;
    // A wrapper that cannot be configured is not kept, and the caller gets NULL.
    EXPECT_EQ(NULL, graph.AddFilterByClsid(&CLSID_AviDest, "Mux 2"));
    // The mux added earlier fails now as well: Configure depends on the interface being there at
    // the time of the call, not only when the filter was added.
    EXPECT_FALSE(pMux->Configure(0));
}

// Wine's AVI Mux has no compatibility index: its wrapper keeps it (and has it
// interleave fully, the one mode it writes in: the engine's recording tests
// write AVI files through it). Wine's ACM Wrapper offers no
// stream configuration: its wrapper keeps it without one.
TEST_F(SoftwareWrappers, WineAviMuxAndAcmWrapperAreKept) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CMicrosoftMuxFilterWrapper* pMux =
        dynamic_cast<CMicrosoftMuxFilterWrapper*>(graph.AddFilterByClsid(&CLSID_AviDest, "AVI Mux"));
    ASSERT_TRUE(pMux != NULL);
    EXPECT_TRUE(pMux->m_bDynamicPins);
    // Wine's mux does offer the interface but answers E_NOTIMPL, and Configure passes over that. A
    // mux without the interface, as in the test above, is refused.
    EXPECT_TRUE(pMux->Configure(1));

    CAcmWrapperWrapper* pAcm = dynamic_cast<CAcmWrapperWrapper*>(graph.AddFilterByClsid(&CLSID_ACMWrapper, "ACM Wrapper"));
    ASSERT_TRUE(pAcm != NULL);
    // Being kept does not mean that m_pStreamConfig is set, so code using it has to test it for
    // NULL first.
    EXPECT_EQ(NULL, pAcm->m_pStreamConfig);
    EXPECT_TRUE(pAcm->FindPinByName("Input") && pAcm->FindPinByName("Output"));
}

}  // namespace
