// The device wrappers on the prefix's stand-ins and Wine's own devices: the
// DV camera with its transport and time code, the DV splitter and decoder,
// the hardware encoders' property forwarding, the overlay mixer's letter box
// and the audio capture wrapper with its mixer.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "AudioCaptureWrapper.h"
#include "ComScope.h"
#include "DeviceFakes.h"
#include "DvDeviceWrappers.h"
#include "FilterClsids.h"
#include "FilterGraphWrapper.h"
#include "HardwareEncoderWrappers.h"
#include "OverlayMixerWrapper.h"
#include "TestDevices.h"
#include "TestFilters.h"
#include "TestSupport.h"
#include "UsbVendorBoxWrappers.h"
// Last: its identifiers are defined here.
#include <initguid.h>
#include "KavSimCapture.h"

namespace {

// The system-filter stand-ins' log and failure requests for one test, and
// the DV camera's settings (read when a camera is made).
class StandinSettings {
public:
    // Environment variables belong to the whole process. The tests declare this object before
    // their graph, so the log is in place when filters are created and is still set while the
    // graph is being destroyed.
    StandinSettings() {
        m_path = kavtest::MakeTempDir("devicewrappers") + "\\sysfilters.log";
        SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", m_path.c_str());
    }
    ~StandinSettings() {
        // Clears the variables whether or not the test set them, so that a failure request or
        // camera setting cannot leak into the next test of the process.
        const char* names[] = {"KAV_SYSFILTERS_LOG", "KAV_SYSFILTERS_FAIL", "KAV_DVCAM_TIMECODE",
                               "KAV_DVCAM_DEVICE_TYPE"};
        for (const char* name : names) SetEnvironmentVariableA(name, NULL);
    }
    // A NULL value removes the variable, which the tests use to return to the camera's own answer.
    void Set(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }
    // Takes names of the form "Object.Call" separated by spaces. Each call replaces the previous
    // list, and NULL ends the failures.
    void Fail(const char* calls) { SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", calls); }
    // Reads the log again on each call and compares complete lines, so "put_Mode 1" would not
    // match "put_Mode 12". The log grows throughout a test: a match shows that the call happened
    // at some point, not that it was the latest one.
    bool Logged(const std::string& line) const {
        std::istringstream in(kavtest::ReadWholeFile(m_path));
        std::string l;
        while (std::getline(in, l)) {
            // The file may hold CRLF line ends, and getline removes just the LF.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == line) return true;
        }
        return false;
    }

private:
    std::string m_path;
};

class DeviceWrappers : public ComTest {
protected:
    void SetUp() override {
        ComTest::SetUp();
        // The fakes' options and call list are globals that outlive a test, so each test starts
        // from the defaults and an empty list.
        g_deviceFakes = DeviceFakeOptions();
        g_deviceCalls.clear();
    }
};

// Gives NULL both when the graph does not take the device and when it wraps it in a different
// class, so one check in the test covers both.
CMicrosoftDvCameraAndVcrWrapper* AddCamera(CFilterGraphWrapper& graph) {
    return dynamic_cast<CMicrosoftDvCameraAndVcrWrapper*>(
        graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR", "DV Camera"));
}

// ---------------------------------------------------------------- boxes without their bus

// A USB vendor-request box whose capture filter offers no property set: its
// bus cannot be attached. The Drabel and Lisomar boxes are kept with the
// failed bus (their bus calls fail, their tuner is the fallback model); the
// other boxes are not.
TEST_F(DeviceWrappers, DrabelAndLisomarBoxesAreKeptWithAFailedBus) {
    // The hardware type is compared for kept boxes only; the zeros in the other rows are fillers.
    const struct {
        const char* pszName;
        bool bKept;
        int nHardwareType;
    } rows[] = {
        {"Drabel Capture", true, 12},
        {"Lisomar Capture", true, 14},
        {"Trident USB Capture", false, 0},
        {"Trident Quillet Capture", false, 0},
        {"TridVid Capture", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pszName);
        // The device is declared before the graph, so within one pass of the loop the graph is
        // destroyed first and the registration second. The name is part of the identifier, which
        // keeps the rows apart.
        CTestDevice device(CLSID_VideoInputDeviceCategory, row.pszName, std::string("kav_test_nobus_") + row.pszName,
                           CLSID_KavPushSource);
        ASSERT_TRUE(device.Registered());
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
        CFilterWrapper* pFilter = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, row.pszName, row.pszName);
        if (!row.bKept) {
            // The wrapper class alone is not enough: without an attached bus the graph must hand
            // back nothing at all for these names.
            EXPECT_EQ(nullptr, pFilter);
            continue;
        }
        CUsbVendorBoxCaptureWrapper* pBox = dynamic_cast<CUsbVendorBoxCaptureWrapper*>(pFilter);
        ASSERT_NE(nullptr, pBox);
        EXPECT_TRUE(device.Made(pBox->m_pFilter));
        EXPECT_EQ(row.nHardwareType, pBox->GetHardwareType());
        // No EEPROM could be read: vendor 'N' and model 0, so the tuner is
        // the fallback model 4 of maker 'T'.
        EXPECT_EQ(0, pBox->m_nTunerModel);
        EXPECT_EQ('T', pBox->m_nTunerVendor);
        ASSERT_NE(nullptr, pBox->GetTuner());
        EXPECT_EQ(4, pBox->GetTuner()->m_nModelId);
        // Every call that needs the bus fails.
        EXPECT_FALSE(pBox->SetTvFrequency(176250.0f));
        // The variable just gives the call somewhere to write; the FALSE result is what counts.
        BYTE key = 0;
        EXPECT_FALSE(pBox->ReadRemoteKey(&key));
        EXPECT_EQ(0, pBox->ReadEepromByte7());
        graph.RemoveAllFilterWrappers();
    }
}

// ---------------------------------------------------------------- DV camera

// The kinds of IEEE 1394 device, as the engine's callers read them.
static_assert(DEVICE1394_NONE == 0 && DEVICE1394_TYPE0 == 1 && DEVICE1394_VCR == 2 && DEVICE1394_OTHER == 3,
              "kinds of IEEE 1394 device");

TEST_F(DeviceWrappers, DvCameraDeviceTypeAndTimeCode) {
    StandinSettings settings;
    // The same VCR answer is expected from the camera's default and from 4104, while a failed
    // capability call gives NONE and not the default. An unlisted number such as 4105 falls into
    // OTHER.
    struct {
        const char* deviceType;  // NULL: the camera's own answer (a VCR)
        bool bFail;
        Device1394_Type expected;
    } rows[] = {
        {NULL, false, DEVICE1394_VCR},
        {"4104", false, DEVICE1394_VCR},
        {"0", false, DEVICE1394_TYPE0},
        {"4105", false, DEVICE1394_OTHER},
        {NULL, true, DEVICE1394_NONE},
    };
    for (auto& row : rows) {
        settings.Set("KAV_DVCAM_DEVICE_TYPE", row.deviceType);
        settings.Set("KAV_DVCAM_TIMECODE", "01:23:45:17");
        // Passing NULL for the ordinary rows also removes a failure request, so the order of the
        // rows does not matter.
        settings.Fail(row.bFail ? "DvCamera.GetCapability" : NULL);
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
        CMicrosoftDvCameraAndVcrWrapper* pCamera = AddCamera(graph);
        ASSERT_TRUE(pCamera != NULL);
        EXPECT_EQ(row.expected, pCamera->GetWorkMode()) << (row.deviceType ? row.deviceType : "-");
        char szText[DV_TIMECODE_TEXT_SIZE];
        // The filler makes an unwritten buffer or a missing terminator show up as a wrong string
        // in the comparison below.
        memset(szText, 'x', sizeof(szText));
        pCamera->GetTimeCodeText(szText);
        EXPECT_STREQ("01:23:45", szText);  // the frame number is not shown
        EXPECT_TRUE(pCamera->IsSameDevice());
    }
    // Checked once after the loop, because the log is shared by the rows and one matching line is
    // enough.
    EXPECT_TRUE(settings.Logged("DvCamera GetCapability 4103"));
    EXPECT_TRUE(settings.Logged("DvCamera GetTimecode 4121"));
}

TEST_F(DeviceWrappers, DvCameraTransport) {
    StandinSettings settings;
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CMicrosoftDvCameraAndVcrWrapper* pCamera = AddCamera(graph);
    ASSERT_TRUE(pCamera != NULL);
    EXPECT_EQ(ED_MODE_STOP, pCamera->GetPlayState());
    // The rate is returned unsigned, so rewinding at -20 arrives as 4294967276 and has to be cast
    // back by a caller that wants the direction.
    struct {
        long mode;
        DWORD rate;  // twice the camera's rate
    } rows[] = {
        {ED_MODE_PLAY, 2}, {ED_MODE_FF, 20}, {ED_MODE_REW, (DWORD)-20}, {ED_MODE_FREEZE, 0}, {ED_MODE_STOP, 0},
    };
    for (auto& row : rows) {
        EXPECT_TRUE(pCamera->SetTransportMode(row.mode)) << row.mode;
        EXPECT_EQ(row.mode, pCamera->GetPlayState());
        // Starts from a value no row expects, so a call that returns TRUE without writing is
        // caught, also in the rows where the rate is 0.
        DWORD dwRate = 12345;
        EXPECT_TRUE(pCamera->GetPlayRate(&dwRate));
        EXPECT_EQ(row.rate, dwRate) << row.mode;
        EXPECT_TRUE(settings.Logged("DvCamera put_Mode " + std::to_string(row.mode)));
    }
    EXPECT_FALSE(pCamera->GetPlayRate(NULL));
    // A mode the camera refuses, and refused calls.
    EXPECT_FALSE(pCamera->SetTransportMode(1234));
    // The last row left the camera stopped, so an unchanged state shows that the refused mode had
    // no effect.
    EXPECT_EQ(ED_MODE_STOP, pCamera->GetPlayState());
    // The four calls go into a single request because a second one would replace the first.
    settings.Fail("DvCamera.put_Mode DvCamera.get_Mode DvCamera.get_Rate DvCamera.GetTimecode");
    EXPECT_FALSE(pCamera->SetTransportMode(ED_MODE_PLAY));
    // -1 stands for a state that could not be read; it must stay distinct from the camera's modes.
    EXPECT_EQ(-1, pCamera->GetPlayState());
    DWORD dwRate = 7;
    EXPECT_FALSE(pCamera->GetPlayRate(&dwRate));
    // On failure the caller's value is left as it was, so callers have to look at the result
    // before using the rate.
    EXPECT_EQ(7u, dwRate);
    char szText[DV_TIMECODE_TEXT_SIZE];
    pCamera->GetTimeCodeText(szText);
    // When the time code cannot be read the text is replaced by the start text, not left as it
    // was; the buffer here is deliberately uninitialised.
    EXPECT_STREQ(DV_TIMECODE_START_TEXT, szText);
    // Nine bytes plus the terminator mean that a buffer for this text needs at least ten.
    EXPECT_EQ(9u, strlen(szText));  // the system code page's bytes
}

TEST_F(DeviceWrappers, DvCameraLostWhenTheFilterAnswersAnotherDevice) {
    // Must exist before the first wrapper is built, since the wrapper creates the filter from this
    // class identifier. Being declared first, it is also destroyed last, after the graph and both
    // cameras.
    CClassOverride fake(CLSID_KavFakeDvCamera, CreateFakeDvCamera);
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CMicrosoftDvCameraAndVcrWrapper camera(&graph, &CLSID_KavFakeDvCamera);
    ASSERT_TRUE(camera.m_bBound);
    EXPECT_TRUE(camera.IsSameDevice());
    g_deviceFakes.bOtherDevice = true;
    // The wrapper was bound to camera A and the filter now answers with B. This works only if the
    // wrapper asks the filter again on each check and does not compare two remembered pointers.
    EXPECT_FALSE(camera.IsSameDevice());
    g_deviceFakes.bOtherDevice = false;
    // The loss is not remembered: once the first camera answers again, the wrapper accepts it.
    EXPECT_TRUE(camera.IsSameDevice());
    g_deviceFakes.bNoDevice = true;
    EXPECT_FALSE(camera.IsSameDevice());

    // Without the external-device interfaces the wrapper stays unbound; its
    // operations answer their defaults.
    g_deviceFakes = DeviceFakeOptions();
    // Has to be set before the next wrapper is constructed, because binding is where the missing
    // interfaces matter. The reset above it also removes bNoDevice from the previous step.
    g_deviceFakes.bOfferInterface = false;
    CMicrosoftDvCameraAndVcrWrapper bare(&graph, &CLSID_KavFakeDvCamera);
    EXPECT_FALSE(bare.m_bBound);
    EXPECT_EQ(DEVICE1394_NONE, bare.GetWorkMode());
    EXPECT_EQ(-1, bare.GetPlayState());
    EXPECT_FALSE(bare.SetTransportMode(ED_MODE_PLAY));
    DWORD dwRate = 0;
    EXPECT_FALSE(bare.GetPlayRate(&dwRate));
    char szText[DV_TIMECODE_TEXT_SIZE];
    bare.GetTimeCodeText(szText);
    EXPECT_STREQ(DV_TIMECODE_START_TEXT, szText);
}

// Camera -> DV splitter -> DV decoder as the DV graph builds it: the
// splitter's pins follow its connection, the decoder puts out half size.
TEST_F(DeviceWrappers, DvChainWithSplitterAndDecoder) {
    StandinSettings settings;
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CMicrosoftDvCameraAndVcrWrapper* pCamera = AddCamera(graph);
    CFilterWrapper* pSplitter = graph.AddFilterByClsid(&CLSID_DVSplitter, "DV Splitter");
    CFilterWrapper* pDecoder = graph.AddFilterByClsid(&CLSID_DVVideoCodec, "DV Decoder");
    CFilterWrapper* pRenderer = graph.AddFilterByClsid(&CLSID_NullRendererFilter, "Null Renderer");
    ASSERT_TRUE(pCamera && pSplitter && pDecoder && pRenderer);
    // Compares the exact class; dynamic_cast would also accept a wrapper derived from
    // CFilterWrapper.
    EXPECT_TRUE(typeid(*pSplitter) == typeid(CFilterWrapper));
    EXPECT_TRUE(typeid(*pDecoder) == typeid(CFilterWrapper));

    EXPECT_FALSE(pSplitter->SetDisplayResolution(DVRESOLUTION_FULL));  // no IIPDVDec
    // Comes before the decoder is connected, since the output size is fixed in the media type
    // agreed on connection. The width checked at the end is the proof.
    EXPECT_TRUE(pDecoder->SetHalfResolution());
    EXPECT_TRUE(settings.Logged("DvDecoder put_IPDisplay 1001"));
    // Switched on before the splitter's input is connected, so that the wrapper picks up the
    // output pins that this connection brings about.
    EXPECT_TRUE(pSplitter->SetDynamicPins(TRUE));
    EXPECT_TRUE(pSplitter->m_bDynamicPins);

    // The output does not exist yet, which is why the chain must be connected from the camera
    // downwards and the pin looked up after the first connection.
    EXPECT_EQ(NULL, pSplitter->FindPinByName("DVVidOut0"));
    ASSERT_TRUE(graph.ConnectPins(pCamera->FindPin(PINDIR_OUTPUT, TRUE), pSplitter->FindPinByName("Input")));
    CPinWrapper* pVideo = pSplitter->FindPinByName("DVVidOut0");
    ASSERT_TRUE(pVideo != NULL);
    EXPECT_TRUE(pSplitter->FindPinByName("AudOut00") != NULL);
    ASSERT_TRUE(graph.ConnectPins(pVideo, pDecoder->FindPinByName("XForm In")));
    CPinWrapper* pOut = pDecoder->FindPinByName("XForm Out");
    ASSERT_TRUE(graph.ConnectPins(pOut, pRenderer->FindPin(PINDIR_INPUT, TRUE)));
    AM_MEDIA_TYPE mt = {};
    ASSERT_HRESULT_SUCCEEDED(pOut->m_pPin->ConnectionMediaType(&mt));
    // The format type and the pointer are checked before the cast below, which would otherwise
    // read a block of another layout.
    ASSERT_TRUE(mt.formattype == FORMAT_VideoInfo && mt.pbFormat);
    // Half of DV's 720 pixels.
    EXPECT_EQ(360, ((VIDEOINFOHEADER*)mt.pbFormat)->bmiHeader.biWidth);
    // ConnectionMediaType returns a copy with its own format block, which the caller has to free.
    FreeMediaType(mt);

    // A decoder that refuses the size still counts: the answer is not looked at.
    settings.Fail("DvDecoder.put_IPDisplay");
    // TRUE here means that the decoder has the interface, not that it took the size. FALSE is what
    // the splitter gave above for lacking the interface.
    EXPECT_TRUE(pDecoder->SetDisplayResolution(DVRESOLUTION_FULL));
}

// ---------------------------------------------------------------- hardware encoders

TEST_F(DeviceWrappers, EncoderPropertiesReachTheSimulatedEncoder) {
    CTestDevice device(KSCATEGORY_ENCODER, "BlackBird MPEG Encoder", "kav_test_blackbird_encoder",
                       CLSID_KavSimEncoder);
    ASSERT_TRUE(device.Registered());
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CBlackBirdMpegEncoderWrapper* pEncoder = dynamic_cast<CBlackBirdMpegEncoderWrapper*>(
        graph.AddFilterByName(&KSCATEGORY_ENCODER, "BlackBird MPEG Encoder", "Encoder"));
    ASSERT_TRUE(pEncoder != NULL);
    EXPECT_TRUE(device.Made(pEncoder->m_pFilter));
    ASSERT_TRUE(pEncoder->m_pKsPropertySet != NULL);
    IKavSimCapture* pControl = NULL;
    ASSERT_HRESULT_SUCCEEDED(pEncoder->m_pFilter->QueryInterface(IID_IKavSimCapture, (void**)&pControl));
    // Drops what was recorded while the wrapper was being bound, so the searches below see this
    // test's requests.
    pControl->ClearLog();

    DWORD dwValue = 3;
    EXPECT_TRUE(pEncoder->SetProperty(5, &dwValue, 4));
    // The nine bytes not listed are zero, so the log must show 010203 followed by eighteen zeros.
    // That proves the full 12 bytes arrived and not just the first four.
    BYTE abRange[12] = {1, 2, 3};
    EXPECT_TRUE(pEncoder->SetProperty(0, abRange, 12));
    EXPECT_FALSE(pEncoder->SetProperty(9, &dwValue, 4));  // an id this encoder refuses
    pControl->FailCall("IKsPropertySet::Set", E_FAIL, 1);
    // The same request succeeded above, so the difference comes from the encoder's result alone.
    EXPECT_FALSE(pEncoder->SetProperty(5, &dwValue, 4));

    char szLog[4096];
    LONG cch = sizeof(szLog);
    ASSERT_HRESULT_SUCCEEDED(pControl->GetLog(szLog, &cch));
    std::string log = szLog;
    // The data is logged byte by byte: the DWORD 3 is stored low byte first and reads 03000000.
    EXPECT_NE(std::string::npos, log.find("IKsPropertySet::Set (encoder)(5, 4, 03000000) -> 0x00000000")) << log;
    EXPECT_NE(std::string::npos, log.find("IKsPropertySet::Set (encoder)(0, 12, 010203000000000000000000) -> 0x00000000")) << log;
    pControl->Release();
}

TEST_F(DeviceWrappers, EncoderWrappersForwardOneProperty) {
    CClassOverride fake(CLSID_KavFakeKsEncoder, CreateFakeKsEncoder);
    // Both devices create the same fake filter and differ in name, so the wrapper class, and with
    // it the property set that is sent, can come only from the name.
    CTestDevice blackBird(KSCATEGORY_ENCODER, "BlackBird MPEG Encoder", "kav_test_fake_blackbird",
                          CLSID_KavFakeKsEncoder);
    CTestDevice raptor(KSCATEGORY_ENCODER, "Conexant Raptor Encoder", "kav_test_fake_raptor", CLSID_KavFakeKsEncoder);
    ASSERT_TRUE(blackBird.Registered() && raptor.Registered());
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CBlackBirdMpegEncoderWrapper* pBlackBird = dynamic_cast<CBlackBirdMpegEncoderWrapper*>(
        graph.AddFilterByName(&KSCATEGORY_ENCODER, "BlackBird MPEG Encoder", "BlackBird"));
    CConexantRaptorEncoderWrapper* pRaptor = dynamic_cast<CConexantRaptorEncoderWrapper*>(
        graph.AddFilterByName(&KSCATEGORY_ENCODER, "Conexant Raptor Encoder", "Raptor"));
    ASSERT_TRUE(pBlackBird && pRaptor);
    EXPECT_TRUE(blackBird.Made(pBlackBird->m_pFilter));
    EXPECT_TRUE(raptor.Made(pRaptor->m_pFilter));

    BYTE ab[12] = {};
    // "same" requires the wrapper to pass its one buffer as instance and as property data, with
    // equal sizes. Success codes count as success: the row with S_FALSE expects TRUE and the line
    // "Set CFA8C7E7 13 4 4 same", while E_FAIL gives FALSE although the request was sent.
    struct {
        CKsEncoderWrapper* pWrapper;
        ULONG id;
        ULONG cb;
        HRESULT hr;
        BOOL bExpected;
        const char* line;
    } rows[] = {
        {pBlackBird, 4, 1, S_OK, TRUE, "Set D2185A40 4 1 1 same"},
        {pBlackBird, 0, 12, S_OK, TRUE, "Set D2185A40 0 12 12 same"},
        {pRaptor, 6, 1, S_OK, TRUE, "Set CFA8C7E7 6 1 1 same"},
        {pRaptor, 13, 4, S_FALSE, TRUE, "Set CFA8C7E7 13 4 4 same"},
        {pRaptor, 1, 12, E_FAIL, FALSE, "Set CFA8C7E7 1 12 12 same"},
        {pBlackBird, 9, 4, E_PROP_ID_UNSUPPORTED, FALSE, "Set D2185A40 9 4 4 same"},
    };
    for (auto& row : rows) {
        // With the list emptied per row, comparing the whole vector also shows that one
        // SetProperty makes exactly one request, with no retry after a failure.
        g_deviceCalls.clear();
        g_deviceFakes.hrSet = row.hr;
        EXPECT_EQ(row.bExpected, row.pWrapper->SetProperty(row.id, ab, row.cb)) << row.line;
        EXPECT_EQ(std::vector<std::string>{row.line}, g_deviceCalls);
    }

    // An encoder without the property set interface is not taken.
    g_deviceFakes.bOfferInterface = false;
    EXPECT_EQ(NULL, graph.AddFilterByName(&KSCATEGORY_ENCODER, "Conexant Raptor Encoder", "Raptor 2"));
    // The graph returns nothing for a filter it does not take, so the wrapper is built directly to
    // look at its unbound state. SetProperty must then answer FALSE without an interface to call.
    CConexantRaptorEncoderWrapper bare(&graph, &CLSID_KavFakeKsEncoder);
    EXPECT_FALSE(bare.m_bBound);
    EXPECT_FALSE(bare.SetProperty(1, ab, 4));
}

// ---------------------------------------------------------------- overlay mixer

TEST_F(DeviceWrappers, OverlayMixerLetterBox) {
    StandinSettings settings;
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    COverlayMixerWrapper* pMixer =
        dynamic_cast<COverlayMixerWrapper*>(graph.AddFilterByClsid(&CLSID_OverlayMixer, "Overlay Mixer"));
    ASSERT_TRUE(pMixer != NULL);
    ASSERT_TRUE(pMixer->m_pMixerPin != NULL);
    EXPECT_TRUE(pMixer->SetLetterBox(TRUE));
    EXPECT_TRUE(settings.Logged("OverlayMixer SetAspectRatioMode 1"));
    EXPECT_TRUE(pMixer->SetLetterBox(FALSE));
    EXPECT_TRUE(settings.Logged("OverlayMixer SetAspectRatioMode 0"));
    settings.Fail("OverlayMixer.SetAspectRatioMode");
    // Here the mixer's result does decide the answer, unlike the decoder's display size.
    EXPECT_FALSE(pMixer->SetLetterBox(TRUE));

    // A filter without the pin "Input0" is still taken; only the letter box fails.
    COverlayMixerWrapper other(&graph, &CLSID_SmartTee);
    EXPECT_TRUE(other.m_bBound);
    EXPECT_EQ(NULL, other.m_pMixerPin);
    EXPECT_FALSE(other.SetLetterBox(TRUE));
}

// ---------------------------------------------------------------- audio capture

// Product names of the machine's mixers, by mixer index.
std::vector<std::string> MixerNames() {
    std::vector<std::string> names;
    for (UINT i = 0; i < mixerGetNumDevs(); i++) {
        // Zeroed so that a failed query adds an empty name instead of stray bytes. A name is added
        // either way, which keeps the position in the list equal to the mixer index.
        MIXERCAPSA caps = {};
        mixerGetDevCapsA(i, &caps, sizeof(caps));
        names.push_back(caps.szPname);
    }
    return names;
}

TEST_F(DeviceWrappers, AudioCaptureOnWinesDevice) {
    DeviceNameEntry names[KAV_MAX_DEVICE_NAMES];
    // Passes the array's capacity in and receives the number of names found.
    int nNames = KAV_MAX_DEVICE_NAMES;
    ASSERT_TRUE(CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_AUDIO_INPUT, names, &nNames));
    ASSERT_GE(nNames, 1);
    std::vector<std::string> mixers = MixerNames();
    ASSERT_FALSE(mixers.empty());
    std::string device = names[0];
    int nExpectedMixer = 0;
    // Searches from the last mixer down to 1 and stops at the first match, so the highest matching
    // index wins. For mixers A, B, B the device B expects 2; device A expects 0, which is also the
    // result when no name matches.
    for (int i = (int)mixers.size() - 1; i > 0 && nExpectedMixer == 0; i--)
        if (mixers[i] == device) nExpectedMixer = i;

    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CAudioCaptureWrapper* pAudio = dynamic_cast<CAudioCaptureWrapper*>(
        graph.AddFilterByName(&CLSID_AudioInputDeviceCategory, device.c_str(), "Audio Capture"));
    ASSERT_TRUE(pAudio != NULL) << device;
    EXPECT_STREQ(device.c_str(), pAudio->GetDeviceName());
    EXPECT_EQ(nExpectedMixer, pAudio->m_nMixerIndex) << device;
    WAVEFORMATEX wfx;
    // A filler that is no valid format, so a structure the wrapper reports as filled but did not
    // write fails the PCM check.
    memset(&wfx, 0xCC, sizeof(wfx));
    // What the system's filter offers decides which half applies; both halves hold the wrapper to
    // a definite behaviour.
    if (!pAudio->GetPinList()) {
        // Wine 8's audio capture filter has no pins (measured): the wrapper
        // binds the device and its mixer without a stream configuration.
        EXPECT_EQ(NULL, pAudio->m_pStreamConfig);
        EXPECT_EQ(NULL, pAudio->FindPinByName("Capture"));
        EXPECT_FALSE(pAudio->GetAudioFormat(&wfx));
        EXPECT_FALSE(pAudio->SetAudioFormat(&wfx));
    } else {
        ASSERT_TRUE(pAudio->m_pStreamConfig != NULL);
        ASSERT_TRUE(pAudio->m_pCapturePin != NULL);
        EXPECT_EQ(pAudio->m_pCapturePin, pAudio->FindPinByName("Capture"));
        ASSERT_TRUE(pAudio->GetAudioFormat(&wfx));
        EXPECT_EQ(WAVE_FORMAT_PCM, wfx.wFormatTag);
        // For 16-bit stereo this is 2 * 16 / 8 = 4.
        EXPECT_EQ(wfx.nChannels * wfx.wBitsPerSample / 8, wfx.nBlockAlign);
    }
    EXPECT_FALSE(pAudio->GetAudioFormat(NULL));
    EXPECT_FALSE(pAudio->SetAudioFormat(NULL));

    DWORD dwVolume = 0;
    // Neither TRUE nor FALSE, so the printed line shows whether the value was written.
    BOOL bMuted = 2;
    BOOL bVolume = pAudio->GetVolume(&dwVolume);
    BOOL bMute = pAudio->GetMute(&bMuted);
    printf("mixer %d of %d, %d controls, %d sources; volume %d %lu, mute %d %d\n", pAudio->m_nMixerIndex,
           (int)mixers.size(), pAudio->m_nControls, pAudio->m_nSourceLines, bVolume, (unsigned long)dwVolume, bMute,
           bMuted);
    // The reads work exactly when the destination line has such a control.
    bool bHasVolume = false, bHasMute = false;
    // Looks through the controls the wrapper collected, so the expectation follows the machine's
    // mixer and needs no fixed hardware.
    for (int i = 0; i < pAudio->m_nControls; i++) {
        bHasVolume |= pAudio->m_pControls[i].dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME;
        bHasMute |= pAudio->m_pControls[i].dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
    }
    EXPECT_EQ(bHasVolume, bVolume != FALSE);
    EXPECT_EQ(bHasMute, bMute != FALSE);
    if (!bVolume) {
        // A failed read overwrites the initial 0 with this value, so callers cannot mistake a
        // failure for silence.
        EXPECT_EQ(0xFFFFFFFFu, dwVolume);
    }
    // The source lines differ between machines, so their values are printed and not checked; only
    // the unknown name below has a fixed answer.
    for (int i = 0; i < pAudio->m_nSourceLines; i++) {
        BOOL bLineMuted = 2;
        BOOL bRead = pAudio->GetLineMute(pAudio->m_pSourceLines[i].szName, &bLineMuted);
        printf("source %d: %s, mute read %d value %d\n", i, pAudio->m_pSourceLines[i].szName, bRead, bLineMuted);
    }
    EXPECT_FALSE(pAudio->GetLineMute("No such line", &bMuted));
}

// The fake audio capture filter entered as an audio input device whose
// name no mixer has.
struct FakeAudioInput {
    FakeAudioInput()
        : fake(CLSID_KavFakeAudioCapture, CreateFakeAudioCapture),
          device(CLSID_AudioInputDeviceCategory, "Kav Test Audio Input", "kav_test_audio_input",
                 CLSID_KavFakeAudioCapture) {}
    // Members are constructed in the order declared and destroyed in reverse: the class is
    // available before the device that names it is entered, and stays until that entry is gone.
    CClassOverride fake;
    CTestDevice device;
};

// A device whose name no mixer has takes the first mixer; the wave format,
// the stream configuration and the input mixing of the filter.
TEST_F(DeviceWrappers, AudioCaptureFormatAndInputMixing) {
    FakeAudioInput input;
    ASSERT_TRUE(input.device.Registered());
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CAudioCaptureWrapper* pAudio = dynamic_cast<CAudioCaptureWrapper*>(
        graph.AddFilterByName(&CLSID_AudioInputDeviceCategory, "Kav Test Audio Input", "Audio Capture"));
    ASSERT_TRUE(pAudio != NULL);
    EXPECT_TRUE(input.device.Made(pAudio->m_pFilter));
    EXPECT_EQ(0, pAudio->m_nMixerIndex);
    // Starts from an unlikely identifier; mixer index 0 is then translated to its identifier,
    // which the wrapper must have stored for the device without a matching name.
    UINT uFirst = 99;
    mixerGetID((HMIXEROBJ)0, &uFirst, MIXER_OBJECTF_MIXER);
    EXPECT_EQ(uFirst, pAudio->m_uMixerId);
    ASSERT_TRUE(pAudio->m_pCapturePin != NULL);
    EXPECT_STREQ("Capture", pAudio->m_pCapturePin->m_szName);

    WAVEFORMATEX wfx = {};
    ASSERT_TRUE(pAudio->GetAudioFormat(&wfx));
    EXPECT_EQ(44100u, wfx.nSamplesPerSec);
    wfx.nSamplesPerSec = 22050;
    // The byte rate has to follow the sample rate: 22050 * 4 = 88200. The block size of 4 stays
    // valid because channels and bits are unchanged.
    wfx.nAvgBytesPerSec = 22050 * 4;
    EXPECT_TRUE(pAudio->SetAudioFormat(&wfx));
    EXPECT_EQ(std::vector<std::string>{"SetFormat 1 2 22050 16"}, g_deviceCalls);
    WAVEFORMATEX now = {};
    ASSERT_TRUE(pAudio->GetAudioFormat(&now));
    // The fake stored the new format on S_OK, so reading it back shows that the wrapper asks the
    // pin's current format and not its first offered type.
    EXPECT_EQ(22050u, now.nSamplesPerSec);
    g_deviceFakes.hrSetFormat = S_FALSE;  // only S_OK counts
    // The request still reaches the pin and is logged, which is one reason the call list is
    // cleared before it is next compared.
    EXPECT_FALSE(pAudio->SetAudioFormat(&wfx));

    // Without GetFormat the first type the pin offers.
    g_deviceFakes.bFormatFails = true;
    ASSERT_TRUE(pAudio->GetAudioFormat(&now));
    // The rate tells which source was used: the stored format still says 22050, while the type the
    // pin enumerates is built with 44100.
    EXPECT_EQ(44100u, now.nSamplesPerSec);
    // A format that is not WAVEFORMATEX: nothing set, yet TRUE.
    g_deviceFakes = DeviceFakeOptions();
    // The reset before this also ends the GetFormat failure, so the wrapper does receive a format,
    // one without a wave block. The empty call list below shows that it then left the pin alone.
    g_deviceFakes.bWaveFormat = false;
    g_deviceCalls.clear();
    EXPECT_TRUE(pAudio->SetAudioFormat(&wfx));
    EXPECT_TRUE(g_deviceCalls.empty());

    g_deviceCalls.clear();
    EXPECT_TRUE(pAudio->EnableInput("Line", TRUE));
    EXPECT_TRUE(pAudio->EnableInput("Microphone", FALSE));
    // The names select the pins, and the vector comparison fixes the order and the absence of
    // further calls.
    EXPECT_EQ((std::vector<std::string>{"put_Enable Line 1", "put_Enable Microphone 0"}), g_deviceCalls);
    double dLevel = -1;
    EXPECT_TRUE(pAudio->GetInputMixLevel("Microphone", &dLevel));
    // An exact comparison works because 0.75 has an exact binary form and is passed through
    // without arithmetic.
    EXPECT_EQ(0.75, dLevel);
    EXPECT_FALSE(pAudio->EnableInput("Capture", TRUE));  // an output pin
    EXPECT_FALSE(pAudio->GetInputMixLevel("Capture", &dLevel));
    // No pin has this name, whereas "Capture" exists but runs in the wrong direction; both must
    // fail.
    EXPECT_FALSE(pAudio->EnableInput("CD", TRUE));
}

// A mixer whose destination line has more controls than the wrapper keeps
// makes Init fail: the device is not taken.
MMRESULT WINAPI LineWithManyControls(HMIXEROBJ hMixer, LPMIXERLINEA pLine, DWORD fdwInfo) {
    MMRESULT mr = mixerGetLineInfoA(hMixer, pLine, fdwInfo);
    // Changes just the successful query by line identifier and leaves other queries as the system
    // answered them. The mask is needed because the flags also carry the kind of mixer handle. One
    // more than the limit is the smallest count that must be refused.
    if (mr == MMSYSERR_NOERROR && (fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) == MIXER_GETLINEINFOF_LINEID)
        pLine->cControls = KAV_MAX_MIXER_CONTROLS + 1;
    return mr;
}

TEST_F(DeviceWrappers, AudioCaptureRefusesAMixerWithTooManyControls) {
    FakeAudioInput input;
    ASSERT_TRUE(input.device.Registered());
    struct Restore {
        // Puts the system function back even when an ASSERT leaves the test early. Being declared
        // before the graph, it runs after the graph and the wrapper are gone.
        ~Restore() { g_pfnMixerGetLineInfo = mixerGetLineInfoA; }
    } restore;
    g_pfnMixerGetLineInfo = LineWithManyControls;
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    EXPECT_EQ(NULL, graph.AddFilterByName(&CLSID_AudioInputDeviceCategory, "Kav Test Audio Input", "Audio Capture"));
    // Built directly because the graph hands out nothing for a refused device. The checks below
    // require a failed Init to leave no control or source line arrays and a count of zero.
    CAudioCaptureWrapper audio(&graph, &CLSID_AudioInputDeviceCategory, "Kav Test Audio Input", FALSE);
    EXPECT_FALSE(audio.m_bBound);
    EXPECT_EQ(NULL, audio.m_pControls);
    EXPECT_EQ(0, audio.m_nControls);
    EXPECT_EQ(NULL, audio.m_pSourceLines);
    DWORD dwVolume = 0;
    EXPECT_FALSE(audio.GetVolume(&dwVolume));
    // The failure value is written even by an unbound wrapper.
    EXPECT_EQ(0xFFFFFFFFu, dwVolume);
}

}  // namespace
