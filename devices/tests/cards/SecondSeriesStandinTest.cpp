// Stand-ins of the second series of cards: the GO7007 chip's interfaces on
// the simulated bus, the DM1105 library, and the registered filters of the
// GO7007 and DVB-C families and the EMP audio control object.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureTestSupport.h"
#include "contracts/EncoderBoxDriver.h"
#include "Dm1105Sim.h"
#include "EncoderPropertyBus.h"
#include "SecondSeriesCardWrappers.h"
#include "SimCaptureFamily.h"
#include "KavSimCapture.h"
#include "SimCard.h"
#include "SimGo7007.h"
#include "StandinTesting.h"
#include "Streams.h"
#include "TestSupport.h"
#include "VideoProfiles.h"
#include "contracts/DvbcInterfaces.h"

namespace {

// Holds one COM reference and releases it at scope end, so the many early returns below need no
// clean-up of their own. A copy would share the pointer and release it twice, so an instance stays
// in the scope that declares it and the raw p is handed on.
template <class T>
struct Ref {
    T* p = NULL;
    ~Ref() {
        if (p) p->Release();
    }
    // Serves the void** out parameters of QueryInterface and CoCreateInstance, while typed ones
    // take &p directly. Neither way releases a pointer already held, so a Ref is filled once.
    void** Out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

// Binds the first device of the category whose FriendlyName equals pszName, case included. The
// walk goes on until a filter is bound or the list ends, so a match that fails to bind does not
// stop it; its error is then returned unless a later match replaces it. With no match the result
// is VFW_E_NOT_FOUND. The caller owns the filter and must have initialised COM.
HRESULT BindByName(REFCLSID category, const wchar_t* pszName, IBaseFilter** ppFilter) {
    *ppFilter = NULL;
    Ref<ICreateDevEnum> pEnum;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum, pEnum.Out());
    if (FAILED(hr)) return hr;
    Ref<IEnumMoniker> pMonikers;
    // An empty category gives S_FALSE and a null enumerator, which a SUCCEEDED test would let
    // through to the Next call below.
    if (pEnum->CreateClassEnumerator(category, &pMonikers.p, 0) != S_OK) return VFW_E_NOT_FOUND;
    IMoniker* pMoniker = NULL;
    hr = VFW_E_NOT_FOUND;
    while (!*ppFilter && pMonikers->Next(1, &pMoniker, NULL) == S_OK) {
        Ref<IPropertyBag> pBag;
        if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, pBag.Out()))) {
            VARIANT var;
            VariantInit(&var);
            // The type is checked before bstrVal is read as text, since another variant type would
            // hold no string pointer there.
            if (SUCCEEDED(pBag->Read(L"FriendlyName", &var, NULL)) && var.vt == VT_BSTR &&
                wcscmp(var.bstrVal, pszName) == 0)
                hr = pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter, reinterpret_cast<void**>(ppFilter));
            // Frees the name read in this pass, whether it matched or not.
            VariantClear(&var);
        }
        pMoniker->Release();
    }
    return hr;
}

// Must be declared before the Ref objects of the same function: locals are destroyed in reverse
// order, and the interfaces have to be released before CoUninitialize runs.
struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_MULTITHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// ---------------------------------------------------------------- GO7007 chip

TEST(SimGo7007, RegisterTransfersReachTheCardBus) {
    simhw::CSimCard card;
    simhw::CSimGo7007* pChip = new simhw::CSimGo7007(card.Bus());
    // Set directly in the EEPROM and not through the chip, so the read below has to fetch the 'T'
    // over the bus.
    card.Eeprom().SetRegister(17, 'T');
    BYTE value = 0;
    EXPECT_EQ(S_OK, pChip->ReadRegister(0xA0, 8, 17, &value, GO7007_I2C_FLAGS));
    EXPECT_EQ('T', value);
    // A 16-bit sub-address goes out high byte first.
    card.Bus().ClearLog();
    EXPECT_EQ(S_OK, pChip->WriteRegister(0xA0, 16, 0x0105, 0x5A, GO7007_I2C_FLAGS));
    std::vector<simhw::I2cTransaction> log = card.Bus().Log();
    // Sub-address and value must travel in a single transaction. The log was cleared just before
    // the write, so the earlier read does not count here.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ((std::vector<BYTE>{0x01, 0x05, 0x5A}), log[0].data);
    // Header {device, sub-address} and the value.
    const BYTE header[2] = {0xA0, 0x30};
    const BYTE byte = 0x77;
    // The 2 is the length of the header and the 1 that of the data; the device address travels as
    // the first header byte instead of as an argument of its own.
    EXPECT_EQ(S_OK, pChip->WriteAfterHeader(2, header, 1, &byte, GO7007_I2C_FLAGS));
    EXPECT_EQ(0x77, card.Eeprom().Register(0x30));
    // No device at 0x50: the transfer fails.
    EXPECT_EQ(E_FAIL, pChip->WriteBlock(0x50, 0, 0, 1, &byte, GO7007_I2C_FLAGS));
    // Arms a failure for method 6 on device 0xA0. The next line repeats the read that succeeded at
    // the start of the test, and now gets the chosen code back.
    pChip->FailMethod(6, 0xA0, E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, pChip->ReadRegister(0xA0, 8, 17, &value, GO7007_I2C_FLAGS));
    std::vector<simhw::Go7007Call> calls = pChip->Calls();
    // The read, the two writes, the refused write to 0x50 and the read with the injected failure:
    // failed calls are recorded too. Index 2 is therefore WriteAfterHeader, which has method
    // number 13.
    ASSERT_EQ(5u, calls.size());
    EXPECT_EQ(13, calls[2].method);
    EXPECT_EQ(GO7007_I2C_FLAGS, calls[2].flags);
    pChip->Release();
}

TEST(SimGo7007, DeviceInformationAcceptsTheTestProfiles) {
    // Filled with 0xCC instead of zeros, so that a field FillDeviceInfo leaves unset does not pass
    // for a proper zero.
    std::vector<BYTE> info(KAV_GO7007_INFO_SIZE, 0xCC);
    simhw::CSimGo7007::FillDeviceInfo(info.data());
    std::string path = kavtest::MakeTempDir("go7007_profiles") + "\\video_profiles.txt";
    ASSERT_TRUE(kavtest::WriteWholeFile(path, simhw::CSimGo7007::ProfileFileText()));
    std::unique_ptr<VideoProfileTables> tables(new VideoProfileTables());
    // Starts at a value other than success, so the 0 expected below must have been written by the
    // loader.
    int status = -1;
    EXPECT_TRUE(LoadVideoProfilesFromFile(path.c_str(), info.data(), tables.get(), &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(1, tables->nStreams);
    EXPECT_EQ(1, tables->nFrameRates);
}

// ---------------------------------------------------------------- DM1105.dll

struct Dm1105 {
    // The module stays loaded as long as this object lives, and pointers obtained through Proc
    // must not be called after it is gone.
    HMODULE h = LoadLibraryA(DM1105_LIBRARY);
    ~Dm1105() {
        if (h) FreeLibrary(h);
    }
    // The cast is unchecked: T has to match the signature and calling convention of the export,
    // and an unknown name gives a null pointer.
    template <class T>
    T Proc(const char* name) const {
        return reinterpret_cast<T>(GetProcAddress(h, name));
    }
};

TEST(SimDm1105, EepromImageCountsAndFailures) {
    Dm1105 lib;
    ASSERT_TRUE(lib.h != NULL);
    auto pfnRead = lib.Proc<PFN_DM1105_EEPROM>("ReadEEPROM");
    auto pfnWrite = lib.Proc<PFN_DM1105_EEPROM>("WriteEEPROM");
    auto pfnUnreg = lib.Proc<PFN_DM1105_UNREG>("UnregIRkeyCallback");
    auto pfnReset = lib.Proc<PFN_DM1105SIM_RESET>("Dm1105Sim_Reset");
    auto pfnFail = lib.Proc<PFN_DM1105SIM_FAIL>("Dm1105Sim_FailAddress");
    auto pfnCounts = lib.Proc<PFN_DM1105SIM_COUNTS>("Dm1105Sim_GetCounts");
    auto pfnImage = lib.Proc<PFN_DM1105SIM_IMAGE>("Dm1105Sim_GetImage");
    // Checks all seven exports before the first call, as a missing one would otherwise be called
    // through a null pointer.
    ASSERT_TRUE(pfnRead && pfnWrite && pfnUnreg && pfnReset && pfnFail && pfnCounts && pfnImage);
    // The counts compared at the end of the test cover the calls made from here on.
    pfnReset();
    BYTE b = 0x42;
    EXPECT_TRUE(pfnWrite(0x80, &b, 1));
    // Cleared so that the 0x42 expected below can come only from the read, not from the value left
    // by the write.
    b = 0;
    EXPECT_TRUE(pfnRead(0x80, &b, 1));
    EXPECT_EQ(0x42, b);
    pfnFail(0x81, TRUE);
    EXPECT_FALSE(pfnWrite(0x81, &b, 1));  // once
    EXPECT_TRUE(pfnWrite(0x81, &b, 1));
    BYTE two[2];
    // Two bytes from 0xFF would need address 0x100, one more than the 256-byte image has, and the
    // call is refused as a whole.
    EXPECT_FALSE(pfnRead(0xFF, two, 2));  // past the end
    pfnUnreg();
    Dm1105Counts counts = {};
    pfnCounts(&counts);
    // Refused calls count as well: the reads are 0x80 and the refused 0xFF, the writes 0x80, the
    // failed 0x81 and its repetition.
    EXPECT_EQ(2, counts.reads);
    EXPECT_EQ(3, counts.writes);
    EXPECT_EQ(1, counts.unregisters);
    BYTE image[256];
    pfnImage(image);
    EXPECT_EQ(0, memcmp(image, "DM1105", 6));
    EXPECT_EQ(0x42, image[0x80]);
}

// ---------------------------------------------------------------- registered filters

// Child: the GO7007 card's capture filter answers both private interfaces;
// the EEPROM behind the chip names the tuner at 17/16.
KAV_TEST_CHILD(go7007_filter) {
    ComScope com;
    Ref<IBaseFilter> pFilter;
    if (FAILED(BindByName(CLSID_VideoInputDeviceCategory, L"Fennick A/V Capture", &pFilter.p))) return 2;
    Ref<IGo7007I2c> pI2c;
    Ref<IGo7007Info> pInfo;
    if (FAILED(pFilter->QueryInterface(IID_IGo7007I2c, pI2c.Out()))) return 3;
    if (FAILED(pFilter->QueryInterface(IID_IGo7007Info, pInfo.Out()))) return 4;
    Ref<IBaseFilter> pSame;
    // Going back from the private interface must give the very pointer bound above, which shows
    // that both belong to one filter object.
    if (FAILED(pI2c->QueryInterface(IID_IBaseFilter, pSame.Out())) || pSame.p != pFilter.p) return 5;
    BYTE vendor = 0, model = 0;
    if (pI2c->ReadRegister(0xA0, 8, 17, &vendor, GO7007_I2C_FLAGS) != S_OK || vendor != 'T') return 6;
    if (pI2c->ReadRegister(0xA0, 8, 16, &model, GO7007_I2C_FLAGS) != S_OK || model != 4) return 7;
    std::vector<BYTE> info(KAV_GO7007_INFO_SIZE, 0);
    if (pInfo->GetDeviceInfo(info.data()) != S_OK) return 8;
    int32_t streams = 0;
    // Copied out instead of read through a cast pointer, so the result does not depend on the
    // alignment of the offset. The block started as zeros, so a call that filled in nothing would
    // end with 9.
    memcpy(&streams, &info[GO_INFO_STREAM_COUNT], 4);
    return streams == 2 ? 0 : 9;
}

// Child: the DVB-C card's filter has the DVB control interface and one pin
// "Capture" that delivers MPEG-2 transport packets (argv[0]: file).
KAV_TEST_CHILD(dvbc_filter) {
    if (argc < 1) return 2;
    ComScope com;
    Ref<IBaseFilter> pFilter;
    if (FAILED(BindByName(CLSID_VideoInputDeviceCategory, L"DVBC TS Capture", &pFilter.p))) return 3;
    Ref<IDvbcControl> pControl;
    if (FAILED(pFilter->QueryInterface(IID_IDvbcControl, pControl.Out()))) return 4;
    Ref<IKavSimCapture> pSim;
    if (FAILED(pFilter->QueryInterface(IID_IKavSimCapture, pSim.Out()))) return 5;
    // The limit gives the stream an end. Without one the graph would not signal EC_COMPLETE, and
    // the wait below would use up its 30 seconds.
    pSim->SetFrameLimit(1);
    Ref<IGraphBuilder> pGraph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, pGraph.Out())))
        return 6;
    std::string path = argv[0];
    Ref<IBaseFilter> pSink;
    // The path is widened char by char without a code page conversion, so it has to be plain
    // ASCII.
    if (FAILED(kavstandin::MakeFileWriter(std::wstring(path.begin(), path.end()), &pSink.p))) return 7;
    pGraph->AddFilter(pFilter.p, L"DVBC TS Capture");
    pGraph->AddFilter(pSink.p, L"sink");
    Ref<IPin> pOut, pIn;
    if (FAILED(pFilter->FindPin(L"Capture", &pOut.p)) || FAILED(pSink->FindPin(L"in", &pIn.p))) return 8;
    Ref<IPin> pPreview;
    // Here success is the failure: the filter must not offer a preview pin.
    if (SUCCEEDED(pFilter->FindPin(L"Preview", &pPreview.p))) return 9;
    // ConnectDirect puts no other filter in between, so the file receives what the pin delivers.
    // The null media type leaves the choice of format to the two pins.
    if (FAILED(pGraph->ConnectDirect(pOut.p, pIn.p, NULL))) return 10;
    Ref<IMediaControl> pMedia;
    Ref<IMediaEvent> pEvent;
    pGraph->QueryInterface(IID_IMediaControl, pMedia.Out());
    pGraph->QueryInterface(IID_IMediaEvent, pEvent.Out());
    if (FAILED(pMedia->Run())) return 11;
    LONG code = 0;
    HRESULT hrWait = pEvent->WaitForCompletion(30000, &code);
    // Stops the graph before the result is judged, so the failing path leaves it stopped too. The
    // event code is checked as well as the result, because the wait also returns S_OK when
    // playback was aborted.
    pMedia->Stop();
    if (hrWait != S_OK || code != EC_COMPLETE) return 12;
    // A cable channel with a carrier locks; one without does not.
    BOOL bLocked = FALSE;
    if (pControl->SetChannel(57750, 6875, 64) != S_OK || pControl->GetLockStatus(&bLocked) != S_OK || !bLocked)
        return 13;
    // SetChannel succeeds without a carrier too, so the lock has to be asked for separately.
    // bLocked is still TRUE from the channel before and must be overwritten with FALSE.
    if (pControl->SetChannel(60000, 6875, 64) != S_OK || pControl->GetLockStatus(&bLocked) != S_OK || bLocked)
        return 14;
    return 0;
}

// Child: the EMP audio device's control object by its class identifier.
KAV_TEST_CHILD(emp_control) {
    ComScope com;
    const CLSID clsid = {0xead744c9, 0x6ff4, 0x45d9, {0xa1, 0x11, 0x4a, 0x23, 0x5f, 0x61, 0x6d, 0x2e}};
    const GUID iid = {0xaa63f0e8, 0xbb2c, 0x47df, {0xa7, 0xda, 0x25, 0x11, 0xc7, 0xc8, 0x12, 0xa0}};
    Ref<IUnknown> pControl;
    if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, iid, pControl.Out()))) return 2;
    // The fifth method after IUnknown's (slot 7) with the value 1.
    typedef HRESULT(STDMETHODCALLTYPE * SlotFn)(IUnknown*, ULONG);
    // Reads the method pointer straight from the object's table: slots 0 to 2 are IUnknown's, so
    // slot 7 is the fifth after them. This holds only for the pointer returned for this iid, and
    // the object itself is passed as the first argument.
    SlotFn pfn = reinterpret_cast<SlotFn>((*reinterpret_cast<void***>(pControl.p))[7]);
    if (FAILED(pfn(pControl.p, 1))) return 3;
    Ref<IKavSimCapture> pSim;
    if (FAILED(pControl->QueryInterface(IID_IKavSimCapture, pSim.Out()))) return 4;
    char szLog[4096] = {};
    LONG cch = sizeof(szLog);
    if (FAILED(pSim->GetLog(szLog, &cch))) return 5;
    // The log line carries the method, its argument and its result, which proves that slot 7 is
    // Enable and that the value 1 arrived.
    return strstr(szLog, "IEmpAudioControl::Enable(1) -> 0x00000000") ? 0 : 6;
}

// The simulated card's log lines that start with a text.
std::vector<std::string> LogLinesOf(IKavSimCapture* pSim, const char* pszStart) {
    std::vector<char> text(1 << 20);
    LONG cch = (LONG)text.size();
    std::vector<std::string> lines;
    if (FAILED(pSim->GetLog(text.data(), &cch))) return lines;
    std::string log(text.data());
    // The last line counts even without a line end: for "a\nb" the first pass takes "a" and moves
    // to 2, the second finds no '\n', takes "b" and ends the loop.
    for (size_t pos = 0; pos < log.size();) {
        size_t end = log.find('\n', pos);
        std::string line = log.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (line.compare(0, strlen(pszStart), pszStart) == 0) lines.push_back(line);
        pos = end == std::string::npos ? log.size() : end + 1;
    }
    return lines;
}

// Records n pictures of the box's "Mpeg Out" into a file.
int RecordMpegOut(IBaseFilter* pBox, IKavSimCapture* pSim, const std::string& path) {
    pSim->SetFrameLimit(25);
    Ref<IGraphBuilder> pGraph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, pGraph.Out())))
        return 1;
    Ref<IBaseFilter> pSink;
    if (FAILED(kavstandin::MakeFileWriter(std::wstring(path.begin(), path.end()), &pSink.p))) return 2;
    pGraph->AddFilter(pBox, L"box");
    pGraph->AddFilter(pSink.p, L"sink");
    Ref<IPin> pOut, pIn;
    if (FAILED(pBox->FindPin(L"Mpeg Out", &pOut.p)) || FAILED(pSink->FindPin(L"in", &pIn.p))) return 3;
    if (FAILED(pGraph->ConnectDirect(pOut.p, pIn.p, NULL))) return 4;
    Ref<IMediaControl> pMedia;
    Ref<IMediaEvent> pEvent;
    pGraph->QueryInterface(IID_IMediaControl, pMedia.Out());
    pGraph->QueryInterface(IID_IMediaEvent, pEvent.Out());
    if (FAILED(pMedia->Run())) return 5;
    LONG code = 0;
    HRESULT hrWait = pEvent->WaitForCompletion(30000, &code);
    pMedia->Stop();
    // A filter belongs to one graph at a time. The box outlives this graph and joins a new one in
    // the next recording, so it is taken out here.
    pGraph->RemoveFilter(pBox);
    return hrWait == S_OK && code == EC_COMPLETE ? 0 : 6;
}

// The value goes out as four raw bytes, lowest first, which is why a 2 appears as 02000000 in the
// log. The same buffer serves as instance data and as property data.
HRESULT SetEncoderProperty(IBaseFilter* pBox, ULONG id, DWORD dwValue) {
    Ref<IKsPropertySet> pSet;
    if (FAILED(pBox->QueryInterface(IID_IKsPropertySet, pSet.Out()))) return E_NOINTERFACE;
    BYTE data[4];
    memcpy(data, &dwValue, 4);
    return pSet->Set(KSPROPSETID_EncoderBox, id, data, 4, data, 4);
}

// Child on the PlenarBox (argv[0]: folder for the streams): its three pins;
// the encoder settings logged with their bytes, a refusal on demand; the
// crossbar's pins and inputs; the EEPROM at 0xA2 and the remote key through
// property 20; "Mpeg Out" as MPEG-1 at SIF size, then as MPEG-2 at full size
// (ffprobe reads the files afterwards).
KAV_TEST_CHILD(plenarbox_filters) {
    if (argc < 1) return 2;
    ComScope com;
    Ref<IBaseFilter> pBox, pCrossbar;
    if (FAILED(BindByName(CLSID_VideoInputDeviceCategory, L"Orvanta PlenarBox", &pBox.p))) return 3;
    if (kavstandin::PinNames(pBox.p) != std::vector<std::string>{"Video Preview", "Audio Preview", "Mpeg Out"}) return 4;
    Ref<IKavSimCapture> pSim;
    if (FAILED(pBox->QueryInterface(IID_IKavSimCapture, pSim.Out()))) return 5;
    // Drops what the binding may have logged, so the exact list below holds just the three sets
    // that follow.
    pSim->ClearLog();
    if (SetEncoderProperty(pBox.p, 0, 2) != S_OK || SetEncoderProperty(pBox.p, 3, 2) != S_OK) return 6;
    pSim->FailCall("IKsPropertySet::Set#3", E_FAIL, 1);
    // The refused set must leave the box as it was: the first recording still runs with 2 in both
    // properties and has to come out as MPEG-1 at 352x288.
    if (SetEncoderProperty(pBox.p, 3, 0) != E_FAIL) return 7;
    if (LogLinesOf(pSim.p, "IKsPropertySet::Set (encoder)") !=
        std::vector<std::string>{"IKsPropertySet::Set (encoder)(0, 4, 02000000) -> 0x00000000",
                                 "IKsPropertySet::Set (encoder)(3, 4, 02000000) -> 0x00000000",
                                 "IKsPropertySet::Set (encoder)(3, 4, 00000000) -> 0x80004005"})
        return 8;
    // Composite, S-Video and tuner video, line and tuner sound; two outputs.
    if (FAILED(BindByName(AM_KSCATEGORY_CROSSBAR, L"Orvanta PlenarBox Crossbar", &pCrossbar.p))) return 9;
    // Five inputs and two outputs; the counts below check how the seven are divided.
    if (kavstandin::PinNames(pCrossbar.p).size() != 7) return 10;
    Ref<IAMCrossbar> pXbar;
    LONG lOutputs = 0, lInputs = 0;
    if (FAILED(pCrossbar->QueryInterface(IID_IAMCrossbar, pXbar.Out())) ||
        pXbar->get_PinCounts(&lOutputs, &lInputs) != S_OK || lOutputs != 2 || lInputs != 5)
        return 11;
    // Listed in the order of the input index, so index 0 is the composite input that the Route
    // call further down selects.
    const LONG types[5] = {PhysConn_Video_Composite, PhysConn_Video_SVideo, PhysConn_Video_Tuner, PhysConn_Audio_Line,
                           PhysConn_Audio_Tuner};
    for (LONG i = 0; i < 5; i++) {
        LONG lRelated = 0, lType = 0;
        if (pXbar->get_CrossbarPinInfo(TRUE, i, &lRelated, &lType) != S_OK || lType != types[i]) return 12;
    }
    DWORD dwVendor = 0;
    // 0x51 is the seven-bit form of bus address 0xA2. The tuner byte is in the lowest byte of the
    // DWORD, hence the mask.
    if (!EncoderI2cGet(pBox.p, 0x51, 3, 0x20, &dwVendor) || (dwVendor & 0xFF) != 'T') return 13;
    // Reaches the simulated card through a plain pointer, which works because the filter is loaded
    // into this same process. The key has to be there before it is read back through the wrapper.
    static_cast<simhw::CSimCard*>(pSim->Card())->InjectRemoteKey(0x15);
    BYTE key = 0;
    if (!CPlenarBoxWrapper::ReadEncoderBoxKey(pBox.p, &key) || key != 0x15) return 14;
    // The composite input's picture: the test card's bars.
    if (pXbar->Route(0, 0) != S_OK) return 19;
    const std::string dir = argv[0];
    // The sound at the sample rate of property 11 (AudioRate: 0 44.1 kHz).
    if (SetEncoderProperty(pBox.p, 11, 0) != S_OK) return 20;
    if (RecordMpegOut(pBox.p, pSim.p, dir + "\\box_mpeg1.mpg")) return 15;
    // Changes all three settings on the same box between the recordings: 2 and 2 with rate 0 gave
    // MPEG-1 at 44.1 kHz, while 10 and 0 with rate 1 must give MPEG-2 at 48 kHz.
    if (SetEncoderProperty(pBox.p, 0, 10) != S_OK || SetEncoderProperty(pBox.p, 3, 0) != S_OK ||
        SetEncoderProperty(pBox.p, 11, 1) != S_OK)
        return 16;
    if (RecordMpegOut(pBox.p, pSim.p, dir + "\\box_mpeg2.mpg")) return 17;
    // The log was not cleared between the recordings, so both lines must be there in the order
    // they were made.
    if (LogLinesOf(pSim.p, "Mpeg Out") != std::vector<std::string>{"Mpeg Out: MPEG-1 352x288 with sound at 44100 Hz",
                                                             "Mpeg Out: MPEG-2 720x576 with sound at 48000 Hz"})
        return 18;
    return 0;
}

// Child on the Halmor box with a crossbar of three inputs: "Mpeg Out" only,
// the tuner bytes of its EEPROM at 0xA0/0xA1, a crossbar of five pins.
KAV_TEST_CHILD(halmor_filters) {
    ComScope com;
    Ref<IBaseFilter> pBox, pCrossbar;
    if (FAILED(BindByName(CLSID_VideoInputDeviceCategory, L"orvanta Halmor Device", &pBox.p))) return 3;
    if (kavstandin::PinNames(pBox.p) != std::vector<std::string>{"Mpeg Out"}) return 4;
    DWORD dwVendor = 0;
    if (!EncoderI2cGet(pBox.p, 0x51, 3, 0xA0, &dwVendor) || (dwVendor & 0xFF) != 'T') return 5;
    if (FAILED(BindByName(AM_KSCATEGORY_CROSSBAR, L"orvanta Halmor Crossbar", &pCrossbar.p))) return 6;
    // Three inputs from the CrossbarInputs setting of the parent test and two outputs.
    return kavstandin::PinNames(pCrossbar.p).size() == 5 ? 0 : 7;
}

TEST(SecondSeriesStandins, RegisteredFiltersOfTheFamilies) {
    ComScope com;
    {
        // The scope has to stay open until the child has ended, as the child looks the filter up
        // by name.
        CFamilyScope family(L"Fennick A/V Capture");
        ASSERT_HRESULT_SUCCEEDED(family.Result());
        EXPECT_EQ(0, kavtest::RunChild("go7007_filter"));
    }
    {
        CFamilyScope family(L"DVBC TS Capture");
        ASSERT_HRESULT_SUCCEEDED(family.Result());
        std::string ts = kavtest::ModuleFolder() + "simcapture_dvbc.ts";
        // Removes the file of an earlier run, so that the checks below cannot pass on old data.
        DeleteFileA(ts.c_str());
        EXPECT_EQ(0, kavtest::RunChild("dvbc_filter", {ts}));
        // One pass of the clip, in whole transport packets.
        std::string data = kavtest::ReadWholeFile(ts);
        ASSERT_GE(data.size(), 188u * 100);
        EXPECT_EQ(0u, data.size() % 188);
        // Each packet of 188 bytes starts with the sync byte 0x47. The assertion ends the test at
        // the first mismatch, so a shifted stream does not report every packet.
        for (size_t i = 0; i < data.size(); i += 188) ASSERT_EQ(0x47, BYTE(data[i])) << i;
    }
    // Needs no family scope, as the child creates the object by its class identifier and does not
    // look for a capture device.
    EXPECT_EQ(0, kavtest::RunChild("emp_control"));
}

TEST(SecondSeriesStandins, EncoderBoxes) {
    ComScope com;
    {
        CFamilyScope family(L"Orvanta PlenarBox");
        ASSERT_HRESULT_SUCCEEDED(family.Result());
        // Whoever runs the test has to name the folder, since the streams are read again after the
        // test has ended.
        const char* pszDir = getenv("KAV_BOX_STREAMS");
        ASSERT_NE(nullptr, pszDir);
        EXPECT_EQ(0, kavtest::RunChild("plenarbox_filters", {pszDir}, 60000));
    }
    // Set after the PlenarBox child, which expects five inputs, and before the Halmor scope opens,
    // whose child counts on three.
    ASSERT_TRUE(SetSimCaptureSetting(L"CrossbarInputs", L"3"));
    {
        CFamilyScope family(L"orvanta Halmor Device");
        ASSERT_HRESULT_SUCCEEDED(family.Result());
        EXPECT_EQ(0, kavtest::RunChild("halmor_filters"));
    }
    SetSimCaptureSetting(L"CrossbarInputs", NULL);
}

}  // namespace
