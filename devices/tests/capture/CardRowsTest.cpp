// The first series of card rows end to end on the simulated hardware: the
// prefix presents one card family at a time; the row binds its wrapper
// class through the graph wrapper, the wrapper opens the card, reads its
// EEPROM, makes its tuner, tunes a carrier (lock) and off it (no lock),
// reads injected remote keys, and the crossbar row routes the inputs.
#include <gtest/gtest.h>

#include <typeinfo>

#include "CaptureCardWrappers.h"
#include "CaptureTestSupport.h"
#include "SimCard.h"
#include "contracts/UsbBridgeFilter.h"
#include "transports/SimUsbBridge.h"

namespace {

// One row drives one run of the CardRows test: its names select the filters and its other columns
// are the expected results. The type_info references can sit in a static table because typeid
// results live until the program ends.
struct CardRow {
    const wchar_t* family;
    const char* capture;
    const char* crossbar;
    const std::type_info& captureClass;
    const std::type_info& crossbarClass;
    int hardwareType;
    BYTE tunerWrite;     // where the card's tuner was found
    int videoInputs[3];  // crossbar input of video sources 0, 1, 2 (-1: not checked)
    // When TRUE, the test looks for a decoder at bus address 0x4A and asserts that it exists, so
    // this can be set only for a card whose simulated bus has one.
    BOOL bDecoder;       // video also routed in the box's decoder
};

// The index into videoInputs is the source: {1, 2, 0} expects source 0 on input 1, source 1 on
// input 2 and source 2 on input 0. A -1 skips only the comparison of the input; the route itself
// must still succeed.
const CardRow c_rows[] = {
    {L"713x TV Card Capture", "713x TV Card Capture", "713x TV Card Crossbar", typeid(C713xTvCardCaptureWrapper),
     typeid(C713xTvCardCrossbarWrapper), 2, 0xC0, {0, 1, 2}, FALSE},
    {L"713x_IO TV Card Capture", "713x_IO TV Card Capture", "713x_IO TV Card Crossbar",
     typeid(C713xIoTvCardCaptureWrapper), typeid(C713xIoTvCardCrossbarWrapper), 2, 0xC0, {0, 1, 2}, FALSE},
    {L"713x_3 TV Card Capture", "713x_3 TV Card Capture", "713x_3 TV Card Crossbar",
     typeid(C713x3TvCardCaptureWrapper), typeid(C713x3TvCardCrossbarWrapper), 2, 0xC0, {0, 1, 2}, FALSE},
    {L"713x_PIP TV Card Capture", "713x_PIP TV Card Capture", "713x_PIP TV Card Crossbar",
     typeid(C713xPipTvCardCaptureWrapper), typeid(C713xPipTvCardCrossbarWrapper), 2, 0xC0, {0, 1, 2}, FALSE},
    {L"713x_Genius TV Card Capture", "713x_Genius TV Card Capture", "713x_Genius TV Card Crossbar",
     typeid(C713xGeniusTvCardCaptureWrapper), typeid(C713xGeniusTvCardCrossbarWrapper), 2, 0xC0, {0, 1, 2}, FALSE},
    {L"Conexant 2388x Video Capture", "Conexant 2388x Video Capture", "Conexant 2388x Crossbar",
     typeid(CConexant2388xVideoCaptureWrapper), typeid(CConexant2388xCrossbarWrapper), 3, 0xC0, {1, 2, 0}, FALSE},
    {L"Conexant 2388x_1 Video Capture", "Conexant 2388x_1 Video Capture", "Conexant 2388x_1 Crossbar",
     typeid(CConexant2388x1VideoCaptureWrapper), typeid(CConexant2388x1CrossbarWrapper), 3, 0xC0, {1, 2, 0}, FALSE},
    {L"Conexant 2388x_3 Video Capture", "Conexant 2388x_3 Video Capture", "Conexant 2388x_3 Crossbar",
     typeid(CConexant2388x3VideoCaptureWrapper), typeid(CConexant2388x3CrossbarWrapper), 3, 0xC0, {1, 2, 0}, FALSE},
    {L"Orvanta Selmora Capture", "Orvanta Selmora Capture", "Orvanta Selmora Crossbar",
     typeid(CSelmoraCaptureWrapper), typeid(CSelmoraCrossbarWrapper), 2, 0xC4, {0, 1, 2}, FALSE},
    {L"USB 2800 Video", "USB 2800 Video", "USB 2800 Crossbar", typeid(CUsb2800VideoWrapper),
     typeid(CUsb2800CrossbarWrapper), 4, 0xC6, {-1, -1, -1}, TRUE},
    {L"Orvanta Pellan Video", "Orvanta Pellan Video", "Orvanta Pellan Crossbar", typeid(CPellanVideoWrapper),
     typeid(CPellanCrossbarWrapper), 4, 0xC6, {-1, -1, -1}, TRUE},
    {L"USB 2820 Video", "USB 2820 Video", "USB 2820 Crossbar", typeid(CUsb2820VideoWrapper),
     typeid(CUsb2820CrossbarWrapper), 4, 0xC6, {-1, 2, -1}, TRUE},
    {L"USB 2821 Video", "USB 2821 Video", "USB 2821 Crossbar", typeid(CUsb2821VideoWrapper),
     typeid(CUsb2821CrossbarWrapper), 4, 0xC6, {-1, -1, -1}, TRUE},
};


class CardRows : public ::testing::TestWithParam<CardRow> {
protected:
    // SUCCEEDED also accepts S_FALSE, which COM returns when the thread is already initialized;
    // that success needs its CoUninitialize as well.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_P(CardRows, RowBindsItsClassAndRunsTheCard) {
    const CardRow& row = GetParam();
    // Declared before the graph, so the family stays selected until the graph object has been
    // destroyed.
    CFamilyScope family(row.family);
    ASSERT_HRESULT_SUCCEEDED(family.Result());
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.MakeGraph());
    CFilterWrapper* pWrapper = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, row.capture, "Video Capture");
    ASSERT_NE(nullptr, pWrapper);
    // typeid on the dereferenced pointer gives the dynamic class of the wrapper. Comparing the
    // names as strings lets a failure print both classes.
    EXPECT_EQ(std::string(row.captureClass.name()), typeid(*pWrapper).name());
    CCaptureWrapper* pCapture = dynamic_cast<CCaptureWrapper*>(pWrapper);
    ASSERT_NE(nullptr, pCapture);
    // Checks that the filter came from this row's family before the test relies on the card behind
    // it.
    ASSERT_EQ(std::wstring(row.family), SimFamilyOf(pCapture->GetFilter()));
    simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
    ASSERT_NE(nullptr, pCard);

    // Hardware, EEPROM and tuner.
    EXPECT_EQ(row.hardwareType, pCapture->GetHardwareType());
    // The same vendor and model are expected in every row; only the tuner's address differs
    // between the cards.
    EXPECT_EQ('T', pCapture->m_nTunerVendor);
    EXPECT_EQ(4, pCapture->m_nTunerModel);
    ASSERT_NE(nullptr, pCapture->GetTuner());
    EXPECT_EQ(row.tunerWrite, pCapture->GetTuner()->m_byWriteAddr);
    EXPECT_NE(nullptr, pCapture->m_pCapturePin);

    // A carrier locks, a frequency between carriers does not.
    ASSERT_TRUE(pCapture->SetTvFrequency(176250.0f));
    DWORD hz = 0;
    BOOL locked = FALSE;
    ASSERT_TRUE(SimTuned(pCapture->GetFilter(), &hz, &locked));
    // The wrapper takes kHz and the simulation reports Hz, so 176250.0 becomes 176250000. The
    // tolerance accepts 176187500 to 176312500.
    EXPECT_NEAR(176250000.0, double(hz), 62500.0);
    EXPECT_TRUE(locked);
    // Starts at a value that is neither locked nor unlocked, so a call that leaves it untouched
    // fails the check.
    long lock = -1;
    EXPECT_EQ(S_OK, pCapture->IsSignalLocked(&lock));
    EXPECT_EQ(1, lock);
    pCapture->SetTvFrequency(140000.0f);
    ASSERT_TRUE(SimTuned(pCapture->GetFilter(), &hz, &locked));
    EXPECT_FALSE(locked);
    // S_OK says only that the query worked; the answer is in lock. It still holds 1 from the
    // carrier, so a 0 here must have been written by this call.
    EXPECT_EQ(S_OK, pCapture->IsSignalLocked(&lock));
    EXPECT_EQ(0, lock);

    // Remote keys as the card's receiver shows them.
    BYTE key = 0;
    EXPECT_FALSE(pCapture->ReadRemoteKey(&key));
    // Two different keys, and key is cleared before each read, so a value left over from the round
    // before cannot pass.
    for (BYTE injected : {BYTE(0x2C), BYTE(0xE1)}) {
        pCard->InjectRemoteKey(injected);
        key = 0;
        EXPECT_TRUE(pCapture->ReadRemoteKey(&key));
        EXPECT_EQ(injected, key);
    }

    // The crossbar row.
    CFilterWrapper* pXbarWrapper = graph.AddFilterByName(&AM_KSCATEGORY_CROSSBAR, row.crossbar, "Crossbar");
    ASSERT_NE(nullptr, pXbarWrapper);
    EXPECT_EQ(std::string(row.crossbarClass.name()), typeid(*pXbarWrapper).name());
    CCrossbarWrapper* pCrossbar = dynamic_cast<CCrossbarWrapper*>(pXbarWrapper);
    ASSERT_NE(nullptr, pCrossbar);
    for (int source = 0; source < 3; ++source) {
        EXPECT_TRUE(pCrossbar->RouteVideo(source)) << source;
        if (row.videoInputs[source] >= 0) {
            // Output 0 of the crossbar is the video output; the audio check at the end uses output
            // 1.
            EXPECT_EQ(row.videoInputs[source], CrossbarRoutedTo(pCrossbar, 0)) << source;
        }
        if (row.bDecoder) {
            // The cast is unchecked: bDecoder alone vouches that the device at 0x4A is a register
            // device. The null check after it covers only an empty address.
            simhw::CSimRegisterDevice* pDecoder =
                static_cast<simhw::CSimRegisterDevice*>(pCard->Bus().DeviceAt(0x4A));
            ASSERT_NE(nullptr, pDecoder);
            // The low four bits of register 2 carry the mode and the high four must stay 4. Source
            // 2 has mode 9, so the register then reads 0x49.
            EXPECT_EQ(CUsb28xxCrossbarWrapper::DecoderMode(source), pDecoder->Register(2) & 0x0F) << source;
            EXPECT_EQ(0x40, pDecoder->Register(2) & 0xF0) << source;
        }
    }
    if (row.bDecoder) {
        // A mode register that cannot be read is written all the same, its
        // upper bits 0.
        simhw::CSimRegisterDevice* pDecoder = static_cast<simhw::CSimRegisterDevice*>(pCard->Bus().DeviceAt(0x4A));
        // With the data read refused, the old upper bits are unknown to the wrapper, so the result
        // is 0x09 and not the 0x49 left by the loop above.
        pCard->UsbBridge().FailValue(USBBRIDGE_I2C_DATA, E_ACCESSDENIED);
        EXPECT_TRUE(pCrossbar->RouteVideo(2));
        EXPECT_EQ(0x09, pDecoder->Register(2));
    }
    EXPECT_TRUE(pCrossbar->RouteAudio(1));
    // The rows have no audio column, so the route is compared with the wrapper's own map.
    EXPECT_EQ(pCrossbar->m_anAudioInput[1], CrossbarRoutedTo(pCrossbar, 1));
    // The wrapper pointers obtained from the graph are not used from here on.
    graph.RemoveAllFilters();
    graph.ReleaseGraph();
}

INSTANTIATE_TEST_SUITE_P(FirstSeries, CardRows, ::testing::ValuesIn(c_rows),
                         [](const ::testing::TestParamInfo<CardRow>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and each name must be unique in the suite. The
                             // capture names stay distinct after filtering: "713x_IO TV Card
                             // Capture" becomes "713xIOTVCardCapture".
                             std::string name;
                             // The cast keeps a negative char from reaching isalnum, where it
                             // would be undefined behaviour.
                             for (const char* p = info.param.capture; *p; ++p)
                                 if (isalnum((unsigned char)*p)) name += *p;
                             return name;
                         });

}  // namespace
