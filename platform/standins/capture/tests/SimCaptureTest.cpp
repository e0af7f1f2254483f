// The simulated capture hardware as the prefix registers it (default family:
// the 713x TV card), bound through Wine's system device enumerator and used
// in Wine's graphs.
#include <gtest/gtest.h>

#include "SimCard.h"
#include "transports/SimUsbBridge.h"
#include "StandinTesting.h"
#include "Streams.h"
#include "TestSupport.h"

#include <ks.h>
#include <ksmedia.h>

#include <initguid.h>

#include "KavSimCapture.h"
#include "SimCaptureFamily.h"
#include "contracts/UsbBridgeFilter.h"

#include <string>
#include <vector>

namespace {

using kavstandin::BindDevice;
using kavstandin::ComPtr;
using kavstandin::ComScope;
using kavstandin::DeviceNames;
using kavstandin::MakeFileWriter;

// The property set these tests use to reach the card: id 0 reads the identifiers, id 2 reads a bus
// register, id 6 writes a block to the bus. The log prints the same GUID as text, and
// DriverTransportReachesTheCardBus searches for that text, so a change here has to be made there
// too.
const GUID c_setCardBus = {0xFC8FACFF, 0x0293, 0x4CE3, {0x85, 0x94, 0x4F, 0x63, 0x8C, 0xCD, 0x6B, 0xB0}};

// Compares whole names with case, which the listing test relies on when it expects the lower-case
// spelling of the card's name to be absent.
bool Contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (const std::wstring& n : names)
        if (n == name) return true;
    return false;
}

// Asks for the length with a NULL buffer first, then fetches the text into a string of that size.
// Any result of the second call but S_OK gives an empty string, so a search for an expected entry
// fails instead of reading half a log.
std::string LogOf(IKavSimCapture* pControl) {
    LONG cch = 0;
    pControl->GetLog(NULL, &cch);
    std::string text(size_t(cch), '\0');
    if (pControl->GetLog(&text[0], &cch) != S_OK) return "";
    // Cuts the string at the first NUL. The buffer was sized by the reported count, and unused
    // bytes or a terminator would otherwise stay inside the std::string.
    text.resize(strlen(text.c_str()));
    return text;
}

// Programs the PLL tuner at 0xC0 through the driver's raw I2C block property,
// as the program's bus does: divider for the frequency plus the 38.9-MHz IF.
HRESULT TuneThroughDriver(IKsPropertySet* pProps, DWORD hz) {
    // Rounds to the nearest 62.5-kHz step by adding half a step before dividing. For 176250000 the
    // sum is 215181250, which gives 3442 (0x0D72); that divider stands for 3442 * 62500 - 38900000
    // = 176225000 Hz, 25 kHz off. The sum is made in 64 bits so that a large hz cannot wrap.
    unsigned divider = unsigned((ULONGLONG(hz) + 38900000u + 31250u) / 62500u);
    // The message starts at byte 24, as in the other requests of this set; the 24 bytes before it
    // stay zero. Bytes 24 to 28 hold the bus address, the divider with its high byte first (0x0D,
    // 0x72 for 176.25 MHz) and two more bytes for the tuner.
    BYTE data[304] = {};
    data[24] = 0xC0;
    data[25] = BYTE(divider >> 8);
    data[26] = BYTE(divider);
    data[27] = 0x8E;
    data[28] = 0x02;
    // The count sits behind a 256-byte message area (24 + 256 = 280) and must match the bytes
    // filled in above, so adding a byte to the message means raising it.
    data[280] = 5;  // address byte and four bytes
    BYTE instance[24] = {};
    return pProps->Set(c_setCardBus, 6, instance, sizeof(instance), data, sizeof(data));
}

// Each test gets a freshly bound capture filter of the default card and that card's control
// interface. The card's own state can outlast the filter, as the tuner test below shows, so a test
// should set the frequency, route or standard it depends on and not count on a fresh card.
class SimCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here makes gtest skip the test body, so the tests may use both pointers
        // without checking them.
        ASSERT_HRESULT_SUCCEEDED(BindDevice(CLSID_VideoInputDeviceCategory, L"713x TV Card Capture", &m_pCapture));
        ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&m_pControl)));
        // Entries left from binding or from an earlier test could satisfy a log search, so the log
        // starts empty. A test that needs a frame limit sets its own after this, as RecordAvi
        // does.
        m_pControl->ClearLog();
        m_pControl->SetFrameLimit(0);
    }
    // Also called by hand in the middle of a test that drops and rebinds the filter, so it has to
    // leave the fixture ready for another SetUp and for gtest's own second call.
    void TearDown() override {
        m_pControl.Reset();
        m_pCapture.Reset();
    }

    // Must stay the first member: members are destroyed in reverse order, so COM is still open
    // when the two pointers below let go of their interfaces.
    ComScope m_com;
    ComPtr<IBaseFilter> m_pCapture;
    ComPtr<IKavSimCapture> m_pControl;
};

TEST(SimCaptureListing, DefaultFamilyIsListedInItsCategories) {
    ComScope com;
    EXPECT_TRUE(Contains(DeviceNames(CLSID_VideoInputDeviceCategory), L"713x TV Card Capture"));
    EXPECT_TRUE(Contains(DeviceNames(AM_KSCATEGORY_CROSSBAR), L"713x TV Card Crossbar"));
    EXPECT_TRUE(Contains(DeviceNames(AM_KSCATEGORY_TVAUDIO), L"713x TV Card TV Audio (Proteus)"));
    // Only the present family is listed.
    EXPECT_FALSE(Contains(DeviceNames(CLSID_VideoInputDeviceCategory), L"USB 2800 Video"));
    // The right name in the wrong case must not be found; this pins down that the names are
    // compared exactly.
    EXPECT_FALSE(Contains(DeviceNames(CLSID_VideoInputDeviceCategory), L"713x tv card capture"));
}

TEST_F(SimCaptureTest, AnswersTheInterfacesTheWrappersAskFor) {
    static const IID* c_iids[] = {&IID_IKsPropertySet, &IID_IAMAnalogVideoDecoder, &IID_IAMVideoProcAmp};
    for (const IID* pIid : c_iids) {
        IUnknown* pUnk = NULL;
        EXPECT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(*pIid, reinterpret_cast<void**>(&pUnk)));
        if (pUnk) pUnk->Release();
    }
    // The 713x card has no driver tuner filter to hand out.
    IUnknown* pTuner = NULL;
    EXPECT_EQ(E_NOINTERFACE, m_pCapture->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&pTuner)));
    WCHAR szFamily[128] = {};
    ASSERT_HRESULT_SUCCEEDED(m_pControl->GetFamily(szFamily, 128));
    EXPECT_STREQ(L"713x TV Card Capture", szFamily);
}

// Looks up each pin by category, as a capture program does, and then checks its name. The capture
// graph builder learns the category from the pin's own IKsPropertySet, so a wrong answer there
// shows up as a missing pin or the wrong name.
TEST_F(SimCaptureTest, PinsCarryCategoriesAndStreamConfig) {
    ComPtr<IFilterGraph2> pGraph;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IFilterGraph2,
                                              reinterpret_cast<void**>(&pGraph)));
    ASSERT_HRESULT_SUCCEEDED(pGraph->AddFilter(m_pCapture, L"capture"));
    ComPtr<ICaptureGraphBuilder2> pBuilder;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, CLSCTX_INPROC_SERVER,
                                              IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&pBuilder)));
    ASSERT_HRESULT_SUCCEEDED(pBuilder->SetFiltergraph(pGraph));

    struct Case {
        const GUID* pCategory;
        const wchar_t* pszPin;
    } cases[] = {{&PIN_CATEGORY_CAPTURE, L"Capture"}, {&PIN_CATEGORY_PREVIEW, L"Preview"}};
    for (const Case& c : cases) {
        ComPtr<IPin> pPin;
        ASSERT_HRESULT_SUCCEEDED(pBuilder->FindInterface(c.pCategory, &MEDIATYPE_Video, m_pCapture, IID_IPin,
                                                         reinterpret_cast<void**>(&pPin)));
        PIN_INFO info = {};
        pPin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the filter. Without this Release the
        // filter would outlive the test and keep its hold on the card.
        if (info.pFilter) info.pFilter->Release();
        EXPECT_STREQ(c.pszPin, info.achName);

        ComPtr<IAMStreamConfig> pConfig;
        ASSERT_HRESULT_SUCCEEDED(pBuilder->FindInterface(c.pCategory, &MEDIATYPE_Video, m_pCapture,
                                                         IID_IAMStreamConfig, reinterpret_cast<void**>(&pConfig)));
        int count = 0, size = 0;
        ASSERT_HRESULT_SUCCEEDED(pConfig->GetNumberOfCapabilities(&count, &size));
        EXPECT_EQ(int(sizeof(VIDEO_STREAM_CONFIG_CAPS)), size);
        // Find 352x288 YUY2 among the capabilities and choose it.
        AM_MEDIA_TYPE* pChosen = NULL;
        // Each GetStreamCaps call allocates a media type that the caller must free. The loop frees
        // those it passes over and stops at the first match, which stays allocated until SetFormat
        // has been called with it.
        for (int i = 0; i < count && !pChosen; ++i) {
            AM_MEDIA_TYPE* pmt = NULL;
            VIDEO_STREAM_CONFIG_CAPS caps;
            ASSERT_EQ(S_OK, pConfig->GetStreamCaps(i, &pmt, reinterpret_cast<BYTE*>(&caps)));
            const VIDEOINFOHEADER* pvi = reinterpret_cast<const VIDEOINFOHEADER*>(pmt->pbFormat);
            EXPECT_EQ(FORMAT_VideoInfo, pmt->formattype);
            // The unit is 100 ns, so 400000 is 40 ms. The frame time follows the decoder's
            // standard, so this line fails if the card is left on an NTSC standard.
            EXPECT_EQ(400000, pvi->AvgTimePerFrame);  // PAL_D: 25 frames a second
            if (pmt->subtype == MEDIASUBTYPE_YUY2 && pvi->bmiHeader.biWidth == 352)
                pChosen = pmt;
            else
                DeleteMediaType(pmt);
        }
        ASSERT_TRUE(pChosen != NULL);
        EXPECT_HRESULT_SUCCEEDED(pConfig->SetFormat(pChosen));
        DeleteMediaType(pChosen);
        AM_MEDIA_TYPE* pCurrent = NULL;
        ASSERT_HRESULT_SUCCEEDED(pConfig->GetFormat(&pCurrent));
        EXPECT_EQ(MEDIASUBTYPE_YUY2, pCurrent->subtype);
        // The search above looked at the subtype and width alone; this check shows that the entry
        // with width 352 is the one of 288 lines, and that its height is positive.
        EXPECT_EQ(288, reinterpret_cast<const VIDEOINFOHEADER*>(pCurrent->pbFormat)->bmiHeader.biHeight);
        DeleteMediaType(pCurrent);
        // A size the card does not make is refused.
        AM_MEDIA_TYPE* pFirst = NULL;
        VIDEO_STREAM_CONFIG_CAPS caps;
        ASSERT_EQ(S_OK, pConfig->GetStreamCaps(0, &pFirst, reinterpret_cast<BYTE*>(&caps)));
        // Changes the width and nothing else in an entry the pin itself offered, so the refusal
        // can be put down to the picture size and not to the subtype or format block.
        reinterpret_cast<VIDEOINFOHEADER*>(pFirst->pbFormat)->bmiHeader.biWidth = 333;
        EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, pConfig->SetFormat(pFirst));
        DeleteMediaType(pFirst);
        EXPECT_HRESULT_SUCCEEDED(pConfig->SetFormat(NULL));  // back to the default list
    }
    pGraph->RemoveFilter(m_pCapture);
}

TEST_F(SimCaptureTest, DriverTransportReachesTheCardBus) {
    ComPtr<IKsPropertySet> pProps;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)));
    DWORD support = 0;
    ASSERT_HRESULT_SUCCEEDED(pProps->QuerySupported(c_setCardBus, 0, &support));
    EXPECT_TRUE(support & KSPROPERTY_SUPPORT_GET);

    // Property 0: bridge maker and chip of the 713x card.
    BYTE shared[48] = {};
    DWORD cb = 0;
    // The same buffer serves as instance data (its first 24 bytes) and as the whole 48-byte reply,
    // so the answer is read from byte 24 on. The identifiers are little-endian words: 0x31
    // followed by 0x11 reads as 0x1131.
    ASSERT_HRESULT_SUCCEEDED(pProps->Get(c_setCardBus, 0, shared, 24, shared, 48, &cb));
    EXPECT_EQ(0x1131, shared[24] | shared[25] << 8);
    EXPECT_EQ(0x7134, shared[26] | shared[27] << 8);

    // Property 2: EEPROM byte at sub-address 0x20 names the tuner maker.
    BYTE reg[56] = {};
    // The request and its answer share one block: the device address goes in at byte 24, the
    // sub-address at 28, and the value read comes back at 32.
    reg[24] = 0xA0;
    reg[28] = 0x20;
    BYTE instance[24] = {};
    ASSERT_HRESULT_SUCCEEDED(pProps->Get(c_setCardBus, 2, instance, 24, reg, 56, &cb));
    EXPECT_EQ('T', reg[32]);

    // The tuner on the bus: a carrier gives lock, an empty channel none.
    ComPtr<IAMAnalogVideoDecoder> pDecoder;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder)));
    // The empty channel stands between two carriers, so the lock has to go away and come back. A
    // lock flag that stuck at either value would fail one of the cases.
    struct Case {
        DWORD hz;
        LONG locked;
    } cases[] = {{176250000, 1}, {100000000, 0}, {49750000, 1}};
    for (const Case& c : cases) {
        ASSERT_HRESULT_SUCCEEDED(TuneThroughDriver(pProps, c.hz));
        DWORD tuned = 0;
        BOOL bLocked = FALSE;
        ASSERT_HRESULT_SUCCEEDED(m_pControl->GetTuned(&tuned, &bLocked));
        // The tuner can stand at divider steps alone, so the exact frequency cannot be expected.
        // Rounding moves it by at most half a step, 31250 Hz, and the tolerance is a full one.
        EXPECT_NEAR(double(c.hz), double(tuned), 62500.0);
        // Starts at a value that no case expects, so a call that reported success without writing
        // its result would be noticed.
        LONG locked = -1;
        ASSERT_HRESULT_SUCCEEDED(pDecoder->get_HorizontalLocked(&locked));
        EXPECT_EQ(c.locked, locked) << c.hz;
    }
    // Tests built with simhw see the card's own bus log.
    simhw::CSimCard* pCard = static_cast<simhw::CSimCard*>(m_pControl->Card());
    ASSERT_TRUE(pCard != NULL);
    EXPECT_FALSE(pCard->Bus().Log().empty());
    // The searched text stops after the property id, so the sizes and data that may follow in the
    // log entry are left open.
    EXPECT_NE(std::string::npos, LogOf(m_pControl).find("IKsPropertySet::Set({FC8FACFF-0293-4CE3-8594-4F638CCD6BB0}, 6"));
}

// A graph rebuilt from nothing releases every filter of the card; the tuner
// stays where it was tuned, as a powered card's does.
TEST_F(SimCaptureTest, TunerKeepsItsFrequencyWhenTheLastFilterGoes) {
    ComPtr<IKsPropertySet> pProps;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)));
    ASSERT_HRESULT_SUCCEEDED(TuneThroughDriver(pProps, 176250000));
    // This interface belongs to the capture filter and would keep it alive through TearDown. The
    // filter would then not have been released at all, and the test would pass without proving
    // anything.
    pProps.Reset();
    TearDown();
    SetUp();
    DWORD tuned = 0;
    BOOL bLocked = FALSE;
    ASSERT_HRESULT_SUCCEEDED(m_pControl->GetTuned(&tuned, &bLocked));
    EXPECT_NEAR(176250000.0, double(tuned), 62500.0);
    EXPECT_TRUE(bLocked);
}

TEST_F(SimCaptureTest, DecoderAndProcAmpKeepWhatTheyAreTold) {
    ComPtr<IAMAnalogVideoDecoder> pDecoder;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder)));
    LONG standards = 0, standard = 0, lines = 0;
    ASSERT_HRESULT_SUCCEEDED(pDecoder->get_AvailableTVFormats(&standards));
    // The two masks together make up 0xFF7, the decoder's c_lStandards: 0x7F0 covers PAL B, D, G,
    // H, I, M and N, and 0x807 the three NTSC variants and PAL 60. Masking leaves room for further
    // standards to be reported.
    EXPECT_EQ(0x7F0, standards & 0x7F0);
    EXPECT_EQ(0x807, standards & 0x807);
    ASSERT_HRESULT_SUCCEEDED(pDecoder->put_TVFormat(AnalogVideo_NTSC_M));
    ASSERT_HRESULT_SUCCEEDED(pDecoder->get_TVFormat(&standard));
    EXPECT_EQ(AnalogVideo_NTSC_M, standard);
    ASSERT_HRESULT_SUCCEEDED(pDecoder->get_NumberOfLines(&lines));
    EXPECT_EQ(525, lines);
    // The available standards are a set of bits, but the current one must be a single bit; 0x1 |
    // 0x20 names two standards and is refused.
    EXPECT_EQ(E_INVALIDARG, pDecoder->put_TVFormat(AnalogVideo_NTSC_M | AnalogVideo_PAL_D));
    // Returns the decoder to a 25-frame standard. The pin test expects a frame time of 400000, and
    // on a card that keeps its settings an NTSC standard left here would make that depend on the
    // order of the tests.
    ASSERT_HRESULT_SUCCEEDED(pDecoder->put_TVFormat(AnalogVideo_PAL_D));

    ComPtr<IAMVideoProcAmp> pProcAmp;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&pProcAmp)));
    LONG mn, mx, step, def, flags, value;
    ASSERT_HRESULT_SUCCEEDED(pProcAmp->GetRange(VideoProcAmp_Hue, &mn, &mx, &step, &def, &flags));
    EXPECT_EQ(0, mn);
    EXPECT_EQ(255, mx);
    EXPECT_EQ(128, def);
    ASSERT_HRESULT_SUCCEEDED(pProcAmp->Set(VideoProcAmp_Hue, 40, VideoProcAmp_Flags_Manual));
    ASSERT_HRESULT_SUCCEEDED(pProcAmp->Get(VideoProcAmp_Hue, &value, &flags));
    EXPECT_EQ(40, value);
    // 300 lies above the maximum of 255 that GetRange reported and is refused, not clamped. A
    // control the card does not have is answered differently, with E_PROP_ID_UNSUPPORTED, as the
    // next check shows.
    EXPECT_EQ(E_INVALIDARG, pProcAmp->Set(VideoProcAmp_Hue, 300, VideoProcAmp_Flags_Manual));
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, pProcAmp->Get(VideoProcAmp_Gamma, &value, &flags));
    std::string log = LogOf(m_pControl);
    EXPECT_NE(std::string::npos, log.find("IAMAnalogVideoDecoder::put_TVFormat(0x1) -> 0x00000000"));
    // The log shows plain numbers: the first 2 is VideoProcAmp_Hue, 40 the value and the last 2
    // the manual flag. The refused call with 300 would be a different entry.
    EXPECT_NE(std::string::npos, log.find("IAMVideoProcAmp::Set(2, 40, 2) -> 0x00000000"));
}

// Output 0 carries video and output 1 audio. The six inputs are numbered 0 to 5, and the related
// pin of an input names the one that belongs with it: the tuner's picture at 0 goes with its sound
// at 3.
TEST_F(SimCaptureTest, CrossbarRoutesAndFailsOnDemand) {
    ComPtr<IBaseFilter> pCrossbarFilter;
    ASSERT_HRESULT_SUCCEEDED(BindDevice(AM_KSCATEGORY_CROSSBAR, L"713x TV Card Crossbar", &pCrossbarFilter));
    ComPtr<IAMCrossbar> pCrossbar;
    ASSERT_HRESULT_SUCCEEDED(pCrossbarFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar)));
    LONG outputs = 0, inputs = 0, routed = -1, related = 0, type = 0;
    ASSERT_HRESULT_SUCCEEDED(pCrossbar->get_PinCounts(&outputs, &inputs));
    EXPECT_EQ(2, outputs);
    EXPECT_EQ(6, inputs);
    ASSERT_HRESULT_SUCCEEDED(pCrossbar->get_CrossbarPinInfo(TRUE, 0, &related, &type));
    EXPECT_EQ(PhysConn_Video_Tuner, type);
    EXPECT_EQ(3, related);

    // The crossbar and the capture filter share the card.
    ASSERT_HRESULT_SUCCEEDED(m_pControl->FailCall("IAMCrossbar::Route", E_FAIL, 1));
    EXPECT_EQ(E_FAIL, pCrossbar->Route(0, 1));
    EXPECT_EQ(S_OK, pCrossbar->Route(0, 1));
    ASSERT_HRESULT_SUCCEEDED(pCrossbar->get_IsRoutedTo(0, &routed));
    EXPECT_EQ(1, routed);
    // Compared with S_OK and not tested with FAILED, so a refusal through a success code such as
    // S_FALSE counts as well.
    EXPECT_NE(S_OK, pCrossbar->Route(0, 4));  // audio input to the video output
    // Input 7 does not exist, which is an argument error; the refusal just above concerns an
    // existing pin of the wrong kind.
    EXPECT_EQ(E_INVALIDARG, pCrossbar->Route(0, 7));
    EXPECT_EQ(S_OK, pCrossbar->Route(1, 5));
    ComPtr<IAMAnalogVideoDecoder> pDecoder;
    ASSERT_HRESULT_SUCCEEDED(m_pCapture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder)));
    LONG locked = 0;
    ASSERT_HRESULT_SUCCEEDED(pDecoder->get_HorizontalLocked(&locked));
    EXPECT_EQ(1, locked);  // a composite source always has sync
    // Puts the video output back on the tuner. While it is on composite the decoder reports lock
    // whatever the tuner receives, which would hide the empty channel in tests that look for no
    // lock.
    EXPECT_EQ(S_OK, pCrossbar->Route(0, 0));
    std::string log = LogOf(m_pControl);
    // Calls that were made to fail are logged too, with the result handed to the caller:
    // 0x80004005 is E_FAIL.
    EXPECT_NE(std::string::npos, log.find("IAMCrossbar::Route(0, 1) -> 0x80004005"));
    EXPECT_NE(std::string::npos, log.find("IAMCrossbar::Route(0, 1) -> 0x00000000"));

    ComPtr<IBaseFilter> pAudioFilter;
    ASSERT_HRESULT_SUCCEEDED(BindDevice(AM_KSCATEGORY_TVAUDIO, L"713x TV Card TV Audio (Proteus)", &pAudioFilter));
    ComPtr<IAMTVAudio> pTvAudio;
    ASSERT_HRESULT_SUCCEEDED(pAudioFilter->QueryInterface(IID_IAMTVAudio, reinterpret_cast<void**>(&pTvAudio)));
    LONG mode = 0;
    ASSERT_HRESULT_SUCCEEDED(pTvAudio->put_TVAudioMode(AMTVAUDIO_MODE_MONO));
    ASSERT_HRESULT_SUCCEEDED(pTvAudio->get_TVAudioMode(&mode));
    EXPECT_EQ(AMTVAUDIO_MODE_MONO, mode);
}

// Capture pin -> the prefix's AVI Mux -> file: `frames` frames of what the card
// receives at `hz`; the Linux-side check reads the files with ffprobe and
// ImageMagick.
void RecordAvi(IBaseFilter* pCapture, IKavSimCapture* pSimControl, DWORD hz, LONG frames, const char* pszName) {
    ComPtr<IKsPropertySet> pProps;
    ASSERT_HRESULT_SUCCEEDED(pCapture->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)));
    ASSERT_HRESULT_SUCCEEDED(TuneThroughDriver(pProps, hz));
    ASSERT_HRESULT_SUCCEEDED(pSimControl->SetFrameLimit(frames));

    std::string path = kavtest::ModuleFolder() + pszName;
    // Removes the file of an earlier run; the size check at the end could otherwise pass on old
    // data.
    DeleteFileA(path.c_str());
    // Widens byte by byte, which gives the right path as long as the folder name is plain ASCII.
    std::wstring wpath(path.begin(), path.end());
    ComPtr<IGraphBuilder> pGraph;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                              reinterpret_cast<void**>(&pGraph)));
    ComPtr<ICaptureGraphBuilder2> pBuilder;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, CLSCTX_INPROC_SERVER,
                                              IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&pBuilder)));
    ASSERT_HRESULT_SUCCEEDED(pBuilder->SetFiltergraph(pGraph));
    ASSERT_HRESULT_SUCCEEDED(pGraph->AddFilter(pCapture, L"capture"));
    // Wine's builder does not make the file sink (SetOutputFileName is not
    // implemented): the mux and the prefix's File Writer are added here.
    ComPtr<IBaseFilter> pMux;
    ComPtr<IBaseFilter> pWriter;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_AviDest, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                              reinterpret_cast<void**>(&pMux)));
    ASSERT_HRESULT_SUCCEEDED(MakeFileWriter(wpath, &pWriter));
    // Wine's mux writes interleaved files only.
    ComPtr<IConfigInterleaving> pInterleave;
    ASSERT_HRESULT_SUCCEEDED(pMux->QueryInterface(IID_IConfigInterleaving, reinterpret_cast<void**>(&pInterleave)));
    ASSERT_HRESULT_SUCCEEDED(pInterleave->put_Mode(INTERLEAVE_FULL));
    ASSERT_HRESULT_SUCCEEDED(pGraph->AddFilter(pMux, L"AVI Mux"));
    ASSERT_HRESULT_SUCCEEDED(pGraph->AddFilter(pWriter, L"File Writer"));
    // Two separate links are needed: the mux's output to the writer here, with NULL leaving the
    // choice of pin to the builder, and then the Capture pin into the mux.
    ASSERT_HRESULT_SUCCEEDED(pBuilder->RenderStream(NULL, NULL, pMux, NULL, pWriter));
    ASSERT_HRESULT_SUCCEEDED(
        pBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, pCapture, NULL, pMux));

    ComPtr<IMediaControl> pControl;
    ComPtr<IMediaEvent> pEvent;
    ASSERT_HRESULT_SUCCEEDED(pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&pControl)));
    ASSERT_HRESULT_SUCCEEDED(pGraph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&pEvent)));
    HRESULT hrRun = pControl->Run();
    EXPECT_HRESULT_SUCCEEDED(hrRun);
    LONG code = 0;
    if (SUCCEEDED(hrRun)) {
        // A live source has no natural end; the frame limit set at the top is what completes the
        // stream. The 30 seconds bound the wait if that does not happen, and the code tells a
        // normal end from an aborted one.
        EXPECT_EQ(S_OK, pEvent->WaitForCompletion(30000, &code));
        EXPECT_EQ(EC_COMPLETE, code);
    }
    pControl->Stop();
    pWriter.Reset();
    pMux.Reset();
    pGraph.Reset();
    // A lower bound from uncompressed 24-bit frames of 320 by 240: 230400 bytes each, so 2304000
    // for ten frames. The headers of the AVI file push the size above it.
    EXPECT_GT(kavtest::FileSize(path), LONGLONG(frames) * 320 * 240 * 3);
}

TEST_F(SimCaptureTest, RecordsAnAviThroughWinesMux) {
    RecordAvi(m_pCapture, m_pControl, 176250000, 10, "simcapture_check.avi");
}

TEST_F(SimCaptureTest, RecordsNoiseWithoutACarrier) {
    // 100 MHz is the empty channel of the bus test, so the frames hold noise around the caption
    // box. They must still arrive at full size: losing the carrier may not stop the stream.
    RecordAvi(m_pCapture, m_pControl, 100000000, 2, "simcapture_nosignal.avi");
}

// Sets (or with NULL removes) the prefix's family and registers the module
// again, as the session start does.
HRESULT RegisterFamily(const wchar_t* pszFamily) { return SelectSimCaptureFamily(pszFamily); }

// Child: binds the named capture device and reports its family and the
// bridge identifiers of property 0 (exit 0 when they are the expected ones).
KAV_TEST_CHILD(bind_family) {
    // Takes the device name and the expected identifiers, as in "713x TV Card Capture" and
    // "1131:7134"; argv holds just these arguments, without a program name. As in the children
    // below, each step that can fail has its own exit code, so the number the parent reports
    // points at the step.
    if (argc < 2) return 2;
    ComScope com;
    std::string name8 = argv[0];
    std::wstring name(name8.begin(), name8.end());
    ComPtr<IBaseFilter> pFilter;
    if (FAILED(BindDevice(CLSID_VideoInputDeviceCategory, name, &pFilter))) return 3;
    ComPtr<IKavSimCapture> pControl;
    if (FAILED(pFilter->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl)))) return 4;
    WCHAR szFamily[128] = {};
    pControl->GetFamily(szFamily, 128);
    if (name != szFamily) return 5;
    ComPtr<IKsPropertySet> pProps;
    if (FAILED(pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)))) return 6;
    BYTE shared[48] = {};
    DWORD cb = 0;
    if (FAILED(pProps->Get(c_setCardBus, 0, shared, 24, shared, 48, &cb))) return 7;
    char szIds[32];
    // Joins the little-endian byte pairs into the form of argv[1]: bytes F1 14 00 88 from offset
    // 24 become "14F1:8800".
    snprintf(szIds, sizeof(szIds), "%04X:%04X", shared[24] | shared[25] << 8, shared[26] | shared[27] << 8);
    return std::string(szIds) == argv[1] ? 0 : 8;
}

// Child: the 2388x card's driver tuner filter tunes channel 7 (176.25 MHz)
// over the card's bus; the capture filter of the same card then has lock.
KAV_TEST_CHILD(tune_2388x) {
    ComScope com;
    ComPtr<IBaseFilter> pTunerFilter, pCapture, pCrossbarFilter;
    if (FAILED(BindDevice(AM_KSCATEGORY_TVTUNER, L"Conexant 2388x Tuner", &pTunerFilter))) return 2;
    if (FAILED(BindDevice(CLSID_VideoInputDeviceCategory, L"Conexant 2388x Video Capture", &pCapture))) return 3;
    if (FAILED(BindDevice(AM_KSCATEGORY_CROSSBAR, L"Conexant 2388x Crossbar", &pCrossbarFilter))) return 4;
    ComPtr<IAMTVTuner> pTuner;
    ComPtr<IAMAnalogVideoDecoder> pDecoder;
    ComPtr<IAMCrossbar> pCrossbar;
    if (FAILED(pTunerFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&pTuner))) ||
        FAILED(pCapture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder))) ||
        FAILED(pCrossbarFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar))))
        return 5;
    LONG outputs = 0, inputs = 0;
    // Seven inputs, numbered 0 to 6, against six on the 713x card, so programs have to ask for the
    // count.
    if (FAILED(pCrossbar->get_PinCounts(&outputs, &inputs)) || inputs != 7) return 6;  // audio inputs up to 6
    if (pTuner->put_Mode(AMTUNER_MODE_TV) != S_OK) return 7;
    if (pTuner->put_Channel(7, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT) != S_OK) return 8;
    LONG hz = 0, signal = -1, locked = -1;
    pTuner->get_VideoFrequency(&hz);
    // Channel tuning also ends on a divider step, so one step of 62500 Hz either way is accepted.
    if (hz < 176250000 - 62500 || hz > 176250000 + 62500) return 9;
    if (FAILED(pTuner->SignalPresent(&signal)) || signal != AMTUNER_SIGNALPRESENT) return 10;
    if (FAILED(pDecoder->get_HorizontalLocked(&locked)) || locked != 1) return 11;
    // A channel outside the tuner's table and a mode it does not have must be refused as bad
    // arguments. Both come after the lock check, so they cannot disturb it.
    if (pTuner->put_Channel(99, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT) != E_INVALIDARG) return 12;
    if (pTuner->put_Mode(AMTUNER_MODE_FM_RADIO) != E_INVALIDARG) return 13;
    return 0;
}

// Child: a USB 28xx box answers the bridge's private interface (and a PCI
// card does not); values reach the simulated bridge. argv[0]: device name.
KAV_TEST_CHILD(usb_bridge) {
    if (argc < 2) return 2;
    ComScope com;
    std::string name8 = argv[0];
    ComPtr<IBaseFilter> pFilter;
    if (FAILED(BindDevice(CLSID_VideoInputDeviceCategory, std::wstring(name8.begin(), name8.end()), &pFilter)))
        return 3;
    ComPtr<IUsbBridgeProperty> pBridge;
    HRESULT hr = pFilter->QueryInterface(IID_IUsbBridgeProperty, reinterpret_cast<void**>(&pBridge));
    // argv[1] selects what is expected: with "none" a missing interface is the success, so this
    // must be decided before the general test for failure below. Any other word asks for the
    // interface to be there.
    if (std::string(argv[1]) == "none") return hr == E_NOINTERFACE ? 0 : 4;
    if (FAILED(hr)) return 5;
    ComPtr<IKavSimCapture> pControl;
    if (FAILED(pFilter->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl)))) return 6;
    // The register number is in the high byte and the byte count in the low one: 0x09 and 0x01.
    DWORD word = 0x0901;  // register 9, one byte
    if (FAILED(pBridge->SetValue(USBBRIDGE_REGISTER_ADDRESS, &word))) return 7;
    simhw::CSimCard* pCard = static_cast<simhw::CSimCard*>(pControl->Card());
    // Reads the simulated bridge itself and not GetValue, so a value that the filter merely
    // remembered would not pass.
    if (pCard->UsbBridge().RegisterWord() != 0x0901) return 8;
    pControl->FailCall("IUsbBridgeProperty::SetValue", E_ACCESSDENIED, 1);
    if (pBridge->SetValue(USBBRIDGE_REGISTER_ADDRESS, &word) != E_ACCESSDENIED) return 9;
    // Matches the first, successful call: the second has the same arguments but ends in the
    // failure code. The value is logged with eight digits, hence 0x00000901.
    if (LogOf(pControl).find("IUsbBridgeProperty::SetValue(0x1005, 0x00000901) -> 0x00000000") == std::string::npos)
        return 10;
    return 0;
}

// Child: the BlackBird card's tuner, crossbar and TV audio are found from the
// capture filter the way capture programs look for them upstream; they come
// into the graph with the capture filter and act on the same card.
KAV_TEST_CHILD(blackbird_upstream) {
    ComScope com;
    ComPtr<IBaseFilter> pCapture;
    if (FAILED(BindDevice(CLSID_VideoInputDeviceCategory, L"BlackBird Video Capture", &pCapture))) return 2;
    ComPtr<IFilterGraph2> pGraph;
    ComPtr<ICaptureGraphBuilder2> pBuilder;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IFilterGraph2,
                                reinterpret_cast<void**>(&pGraph))) ||
        FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                                reinterpret_cast<void**>(&pBuilder))))
        return 3;
    pBuilder->SetFiltergraph(pGraph);
    // The capture filter brings its companions along when it joins a graph, so this has to come
    // before the two searches, which start at the capture filter and look upstream.
    if (FAILED(pGraph->AddFilter(pCapture, L"BlackBird Video Capture"))) return 4;
    ComPtr<IAMTVTuner> pTuner;
    if (pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, pCapture, IID_IAMTVTuner,
                                reinterpret_cast<void**>(&pTuner)) != S_OK)
        return 5;
    ComPtr<IAMCrossbar> pCrossbar;
    if (pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, pCapture, IID_IAMCrossbar,
                                reinterpret_cast<void**>(&pCrossbar)) != S_OK)
        return 6;
    // The tuner is a filter of its own, in the graph under its name.
    ComPtr<IBaseFilter> pTunerFilter;
    if (FAILED(pTuner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&pTunerFilter)))) return 7;
    // Had the capture filter itself answered the tuner interface, both pointers would be the same,
    // and the search would not have shown a separate filter upstream.
    if (pTunerFilter.p == pCapture.p) return 8;
    ComPtr<IBaseFilter> pFound;
    if (FAILED(pGraph->FindFilterByName(L"BlackBird Tuner", &pFound)) || pFound.p != pTunerFilter.p) return 9;
    // The bus attached to the tuner filter reaches the card.
    ComPtr<IKsPropertySet> pProps;
    if (FAILED(pTunerFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)))) return 10;
    BYTE shared[48] = {};
    DWORD cb = 0;
    if (FAILED(pProps->Get(c_setCardBus, 0, shared, 24, shared, 48, &cb)) ||
        (shared[24] | shared[25] << 8) != 0x14F1)
        return 11;
    if (pTuner->put_Mode(AMTUNER_MODE_TV) != S_OK || pTuner->put_Channel(1, 0, 0) != S_OK) return 12;
    ComPtr<IAMAnalogVideoDecoder> pDecoder;
    LONG locked = 0;
    if (FAILED(pCapture->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&pDecoder))) ||
        FAILED(pDecoder->get_HorizontalLocked(&locked)) || locked != 1)
        return 13;
    // The driver's crossbar lists S-Video before composite.
    LONG related = 0, type1 = 0, type2 = 0;
    if (FAILED(pCrossbar->get_CrossbarPinInfo(TRUE, 1, &related, &type1)) ||
        FAILED(pCrossbar->get_CrossbarPinInfo(TRUE, 2, &related, &type2)) || type1 != PhysConn_Video_SVideo ||
        type2 != PhysConn_Video_Composite)
        return 14;
    // The card's scaler takes sizes beyond the fixed list, up to 720 by 576.
    ComPtr<IPin> pCapturePin;
    ComPtr<IAMStreamConfig> pConfig;
    AM_MEDIA_TYPE* pmt = NULL;
    VIDEO_STREAM_CONFIG_CAPS caps;
    // Depends on the order in which the pin lists its formats. Inserting one ahead of it changes
    // what the size checks below work on.
    const int c_iYuy2 = 4;  // the first YUY2 format of the list
    if (FAILED(pCapture->FindPin(L"Capture", &pCapturePin)) ||
        FAILED(pCapturePin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&pConfig))) ||
        FAILED(pConfig->GetStreamCaps(c_iYuy2, &pmt, reinterpret_cast<BYTE*>(&caps))) || !pmt)
        return 15;
    VIDEOINFOHEADER* pvi = reinterpret_cast<VIDEOINFOHEADER*>(pmt->pbFormat);
    pvi->bmiHeader.biWidth = 640;
    pvi->bmiHeader.biHeight = 576;
    // YUY2 takes two bytes a pixel, so the image size has to follow the new dimensions: 640 * 576
    // * 2 = 737280.
    pvi->bmiHeader.biSizeImage = 640 * 576 * 2;
    HRESULT hrScaled = pConfig->SetFormat(pmt);
    pvi->bmiHeader.biWidth = 722;
    HRESULT hrTooWide = pConfig->SetFormat(pmt);
    // Both results are kept and judged after this, so the media type is freed on the failing path
    // as well.
    DeleteMediaType(pmt);
    if (hrScaled != S_OK || hrTooWide == S_OK) return 16;
    return 0;
}

// Child: the BlackBird card's encoder takes the driver's property requests
// (its settings logged with their bytes, one property id failed on
// demand), takes the capture filter's "656" and "I2S" ports and delivers
// one pass of its MPEG-2 program stream on "MPEG TS" (argv[0]: file).
KAV_TEST_CHILD(blackbird_encoder) {
    if (argc < 1) return 2;
    ComScope com;
    // The encoder is listed under this category and not among the video input devices, so it has
    // to be bound by it.
    const GUID catEncoder = {0x19689BF6, 0xC384, 0x48FD, {0xAD, 0x51, 0x90, 0xE5, 0x8C, 0x79, 0xF7, 0x0B}};
    ComPtr<IBaseFilter> pEncoder;
    if (FAILED(BindDevice(catEncoder, L"BlackBird MPEG Encoder", &pEncoder))) return 3;
    ComPtr<IKsPropertySet> pProps;
    ComPtr<IKavSimCapture> pControl;
    if (FAILED(pEncoder->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps))) ||
        FAILED(pEncoder->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return 4;
    BYTE shared[48] = {};
    DWORD cb = 0;
    if (FAILED(pProps->Get(c_setCardBus, 0, shared, 24, shared, 48, &cb))) return 5;
    if (LogOf(pControl).find("IKsPropertySet::Get (encoder)(0, 48) -> 0x00000000") == std::string::npos) return 6;
    // On a carrier, so that the encoder's picture is the test card.
    DWORD dwTuned = 0;
    BOOL bLocked = FALSE;
    // Tunes through the encoder's own property set and reads the result from its control
    // interface, which also shows that the encoder filter reaches the card's bus.
    if (FAILED(TuneThroughDriver(pProps, 176250000)) || FAILED(pControl->GetTuned(&dwTuned, &bLocked)) || !bLocked)
        return 17;
    const GUID setEncoder = {0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};
    DWORD dwStream = 10;
    BYTE byRate = 11;
    // The suffix #4 limits the failure to property id 4. The || chain below runs in order, so the
    // Set of id 9 goes through untouched, the first Set of id 4 takes the one failure and the
    // second succeeds.
    pControl->FailCall("IKsPropertySet::Set#4", E_FAIL, 1);
    if (pProps->Set(setEncoder, 9, &dwStream, 4, &dwStream, 4) != S_OK ||
        pProps->Set(setEncoder, 4, &byRate, 1, &byRate, 1) != E_FAIL ||
        pProps->Set(setEncoder, 4, &byRate, 1, &byRate, 1) != S_OK)
        return 13;
    std::string log = LogOf(pControl);
    // The log gives the id, the size and the bytes as they lie in memory: the DWORD 10 appears as
    // 0a000000 because its lowest byte comes first, the single byte 11 as 0b.
    if (log.find("IKsPropertySet::Set (encoder)(9, 4, 0a000000) -> 0x00000000") == std::string::npos ||
        log.find("IKsPropertySet::Set (encoder)(4, 1, 0b) -> 0x80004005") == std::string::npos ||
        log.find("IKsPropertySet::Set (encoder)(4, 1, 0b) -> 0x00000000") == std::string::npos)
        return 14;
    pControl->SetFrameLimit(1);

    std::string path = argv[0];
    ComPtr<IGraphBuilder> pGraph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&pGraph))))
        return 7;
    ComPtr<IBaseFilter> pSink;
    if (FAILED(MakeFileWriter(std::wstring(path.begin(), path.end()), &pSink))) return 8;
    ComPtr<IBaseFilter> pCapture;
    if (FAILED(BindDevice(CLSID_VideoInputDeviceCategory, L"BlackBird Video Capture", &pCapture))) return 15;
    pGraph->AddFilter(pCapture, L"BlackBird Video Capture");
    pGraph->AddFilter(pEncoder, L"BlackBird MPEG Encoder");
    pGraph->AddFilter(pSink, L"sink");
    // Both filters use the same names for the two ports, so one name finds the output on the
    // capture filter and the input on the encoder. ConnectDirect puts no other filter in between,
    // so the types of the two pins must agree.
    for (const wchar_t* pszPort : {L"656", L"I2S"}) {
        ComPtr<IPin> pPortOut, pPortIn;
        if (FAILED(pCapture->FindPin(pszPort, &pPortOut)) || FAILED(pEncoder->FindPin(pszPort, &pPortIn)) ||
            FAILED(pGraph->ConnectDirect(pPortOut, pPortIn, NULL)))
            return 16;
    }
    ComPtr<IPin> pOut, pIn;
    if (FAILED(pEncoder->FindPin(L"MPEG TS", &pOut)) || FAILED(pSink->FindPin(L"in", &pIn))) return 9;
    if (FAILED(pGraph->ConnectDirect(pOut, pIn, NULL))) return 10;
    ComPtr<IMediaControl> pMedia;
    ComPtr<IMediaEvent> pEvent;
    pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&pMedia));
    pGraph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&pEvent));
    if (FAILED(pMedia->Run())) return 11;
    LONG code = 0;
    HRESULT hrWait = pEvent->WaitForCompletion(30000, &code);
    // Stops the graph before the result is judged, so it is stopped on the failing path too.
    pMedia->Stop();
    if (hrWait != S_OK || code != EC_COMPLETE) return 12;
    return 0;
}

// Writes (or with NULL removes) one REG_SZ setting of the prefix.
void SetSetting(const wchar_t* pszName, const wchar_t* pszValue) {
    // Nothing is reported when the key cannot be opened or created; a caller notices it by the
    // setting having no effect.
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return;
    // A REG_SZ value is sized in bytes including its terminator: two characters of two bytes each
    // take (2 + 1) * 2 = 6.
    if (pszValue)
        RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                       DWORD((wcslen(pszValue) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(hKey, pszName);
    RegCloseKey(hKey);
}

// Child: routes the crossbar three times (a program under test, as seen from
// outside: the failures come from the prefix, the log goes to its file).
KAV_TEST_CHILD(route_thrice) {
    // The exit code is the number of refused calls, 0 to 3, so a setup failure uses 100, which
    // cannot be taken for a count.
    ComScope com;
    ComPtr<IBaseFilter> pFilter;
    ComPtr<IAMCrossbar> pCrossbar;
    if (FAILED(BindDevice(AM_KSCATEGORY_CROSSBAR, L"713x TV Card Crossbar", &pFilter)) ||
        FAILED(pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar))))
        return 100;
    int failures = 0;
    for (int i = 0; i < 3; ++i)
        if (pCrossbar->Route(0, 1) == E_ACCESSDENIED) ++failures;
    return failures;
}

TEST(SimCaptureListing, FailuresAndLogFileFromThePrefix) {
    ComScope com;
    std::string dir = kavtest::MakeTempDir("simcapture_log");
    std::string log = dir + "\\calls.log";
    std::wstring wlog(log.begin(), log.end());
    SetSetting(L"LogFile", wlog.c_str());
    // Entries are separated by semicolons and read as call=result*count. 0x80070005 is the
    // E_ACCESSDENIED that the child counts, to be returned twice; the malformed second entry must
    // not spoil the first, and the third names a call the child does not make.
    SetSetting(L"Fail", L"IAMCrossbar::Route=0x80070005*2;bad entry;IAMTVAudio::put_TVAudioMode=0x80004005*0");
    int failures = kavtest::RunChild("route_thrice");
    // Both settings are removed before the checks, so a failed check cannot leave them in the
    // prefix for the tests that follow.
    SetSetting(L"LogFile", NULL);
    SetSetting(L"Fail", NULL);
    EXPECT_EQ(2, failures);
    std::string text = kavtest::ReadWholeFile(log);
    // The line end is part of the searched text, so the entry must finish right after the result
    // code.
    EXPECT_NE(std::string::npos, text.find("IAMCrossbar::Route(0, 1) -> 0x80070005\r\n"));
    EXPECT_NE(std::string::npos, text.find("IAMCrossbar::Route(0, 1) -> 0x00000000\r\n"));
}

TEST(SimCaptureListing, FamilyIsASettingOfThePrefix) {
    ComScope com;
    // Puts the default family back however the test ends, including the early return of a failed
    // ASSERT. It is declared after com and so runs before COM is closed.
    struct Restore {
        ~Restore() { RegisterFamily(NULL); }
    } restore;
    ASSERT_HRESULT_SUCCEEDED(RegisterFamily(L"Conexant 2388x Video Capture"));
    std::vector<std::wstring> video = DeviceNames(CLSID_VideoInputDeviceCategory);
    EXPECT_TRUE(Contains(video, L"Conexant 2388x Video Capture"));
    EXPECT_FALSE(Contains(video, L"713x TV Card Capture"));
    EXPECT_TRUE(Contains(DeviceNames(AM_KSCATEGORY_CROSSBAR), L"Conexant 2388x Crossbar"));
    EXPECT_FALSE(Contains(DeviceNames(AM_KSCATEGORY_TVAUDIO), L"713x TV Card TV Audio (Proteus)"));
    EXPECT_TRUE(Contains(DeviceNames(AM_KSCATEGORY_TVTUNER), L"Conexant 2388x Tuner"));
    EXPECT_EQ(0, kavtest::RunChild("bind_family", {"Conexant 2388x Video Capture", "14F1:8800"}));
    EXPECT_EQ(0, kavtest::RunChild("tune_2388x"));
    EXPECT_EQ(0, kavtest::RunChild("usb_bridge", {"Conexant 2388x Video Capture", "none"}));

    ASSERT_HRESULT_SUCCEEDED(RegisterFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("blackbird_upstream"));
    std::string mpeg = kavtest::ModuleFolder() + "simcapture_encoder.mpg";
    // An old recording would satisfy the header checks below even if the encoder wrote nothing.
    DeleteFileA(mpeg.c_str());
    EXPECT_EQ(0, kavtest::RunChild("blackbird_encoder", {mpeg}));
    // The live picture as an MPEG-2 program stream (the stream type set is
    // 10): a pack header of MPEG-2's form; the Linux side decodes it.
    const std::string stream = kavtest::ReadWholeFile(mpeg);
    // Has to stop the test and not just record a failure, because the lines below index into the
    // data. An MPEG-2 pack header alone takes 14 bytes.
    ASSERT_GT(stream.size(), 14u);
    // The explicit length is needed because the start code begins with zero bytes; built from the
    // bare literal, the string would be empty.
    EXPECT_EQ(std::string("\x00\x00\x01\xba", 4), stream.substr(0, 4));
    // The two top bits after the start code are 01 in an MPEG-2 pack header: 0x44 & 0xC0 gives
    // 0x40. An MPEG-1 header begins with 0010 there and would give 0.
    EXPECT_EQ(0x40, BYTE(stream[4]) & 0xC0);

    ASSERT_HRESULT_SUCCEEDED(RegisterFamily(L"USB 2800 Video"));
    EXPECT_TRUE(Contains(DeviceNames(AM_KSCATEGORY_TVTUNER), L"USB 2800 TVTuner"));
    EXPECT_EQ(0, kavtest::RunChild("usb_bridge", {"USB 2800 Video", "bridge"}));

    // A name no family has falls back to the default card.
    ASSERT_HRESULT_SUCCEEDED(RegisterFamily(L"No Such Card Capture"));
    EXPECT_TRUE(Contains(DeviceNames(CLSID_VideoInputDeviceCategory), L"713x TV Card Capture"));
    EXPECT_FALSE(Contains(DeviceNames(AM_KSCATEGORY_TVTUNER), L"Conexant 2388x Tuner"));
    // The identifiers confirm that the fallback is the 713x card itself and not another card
    // listed under its name.
    EXPECT_EQ(0, kavtest::RunChild("bind_family", {"713x TV Card Capture", "1131:7134"}));
}

}  // namespace
