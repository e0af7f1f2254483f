// Every stand-in answers the class identifier, pins and interfaces the
// program expects of the outside filter it stands for; the codecs are
// listed by name in their compressor categories.
#include "PassStandins.h"
#include "VendorGraphTest.h"
#include "contracts/AvSwitchFilter.h"
#include "contracts/CodecFilters.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DeinterlaceFilter.h"
#include "contracts/DumpFilters.h"
#include "contracts/HalSwitchFilter.h"
#include "contracts/InterVideoFilters.h"
#include "contracts/LigosFilters.h"
#include "contracts/MainConceptFilters.h"
#include "contracts/TimeShiftFilter.h"

namespace {

// Creates each listed filter through COM and holds it against a table: the class identifier it
// reports, the interfaces it answers and the pins found on it by name. A row stores pointers to
// the identifiers, and an empty list means that nothing is checked there, not that the filter has
// none. Two more tests check that a file name given to a file sink can be read back, and that
// codecs are found by friendly name in the system's compressor categories.
struct Row {
    const CLSID* pClsid;
    std::vector<const GUID*> iids;
    std::vector<LPCWSTR> pins;
};

// A new filter needs only a row here. The lists are minimum sets: an extra pin or interface does
// not fail the test. A row with two empty lists, such as CLSID_TimeDelay, still checks that the
// filter can be created and reports its own class identifier.
const Row c_rows[] = {
    {&CLSID_OrvantaTimeShift, {&IID_ITimeShiftFilter}, {TIMESHIFT_INPUT_PIN, TIMESHIFT_OUTPUT_PIN}},
    {&CLSID_OrvantaHalSwitch, {&IID_IHalSwitch}, {HALSWITCH_INPUT_PIN, HALSWITCH_OUTPUT_PIN}},
    {&CLSID_OrvantaAvSwitch, {&IID_IAvSwitchControl},
     {AVSWITCH_VIDEO_INPUT_PIN, AVSWITCH_VIDEO_OUTPUT_PIN, AVSWITCH_AUDIO_INPUT_PIN, AVSWITCH_AUDIO_OUTPUT_PIN}},
    {&CLSID_OrvantaDeinterlace, {&IID_IDeinterlaceControl},
     {DEINTERLACE_INPUT_PIN, DEINTERLACE_PREVIEW_PIN, DEINTERLACE_CAPTURE_PIN}},
    {&CLSID_OrvantaSnapPicture, {&IID_ISnapPicture}, {}},
    {&CLSID_DumpFilter, {&IID_IFileSinkFilter}, {DUMP_INPUT_PIN}},
    {&CLSID_PreDumpFilter, {}, {PREDUMP_INPUT_PIN, PREDUMP_OUTPUT_PIN}},
    {&CLSID_OrvantaColorConverter, {}, {COLORCONVERTER_INPUT_PIN, COLORCONVERTER_OUTPUT_PIN}},
    {&CLSID_ColorConvert, {}, {L"Input", L"Out"}},
    {&CLSID_TimeDelay, {}, {}},
    {&CLSID_LigosCaptureEncoder, {&IID_ILigosCaptureEncoder}, {}},
    {&CLSID_LigosTranscodeSample, {&IID_ILigosTranscodeSample}, {}},
    {&CLSID_McMpegMultiplexer, {&IID_IMcMuxSettings, &IID_IMcMuxParams, &IID_IFileSinkFilter}, {}},
    {&CLSID_McMpegAudioEncoder, {&IID_IMcAudioSettings, &IID_IMcAudioParams}, {}},
    {&CLSID_McMpegSplitter, {&IID_IMcSplitter}, {}},
    {&CLSID_McMpegVideoEncoder, {&IID_IMcVideoSettings, &IID_IMcVideoParams}, {}},
    {&CLSID_McH264Encoder,
     {&IID_IMcAudioSettings, &IID_IMcAudioParams, &IID_IMcMuxSettings, &IID_IMcMuxParams, &IID_IFileSinkFilter,
      &IID_IMcH264Settings, &IID_IMcH264Params},
     {}},
    {&CLSID_McH264Decoder, {&IID_IMcH264Decoder}, {}},
    {&CLSID_McMpegAudioDecoder, {}, {MCADEC_INPUT_PIN}},
    {&CLSID_IviTimeShift, {&IID_IIviTimeShift}, {}},
    {&CLSID_IviVideoDecoder, {}, {}},
    {&CLSID_IviDownScale, {&IID_IIviDownScale}, {}},
    {&CLSID_IviStillCapture, {}, {}},
    {&CLSID_IviMultiplexer, {}, {}},
    {&CLSID_IviFileWriter, {&IID_IIviFileWriter}, {}},
    {&CLSID_IviVideoEncoder, {}, {}},
    {&CLSID_IviAudioEncoder, {}, {}},
};

TEST(InterfaceTable, EachStandinAnswersItsInterfacesAndPins) {
    // Declared ahead of the interface pointers, so it is destroyed after them.
    ComScope com;
    for (const Row& row : c_rows) {
        ComPtr<IBaseFilter> filter;
        // A filter that cannot be created ends the whole test, while the EXPECT checks below let
        // the remaining rows run. The number printed on failure is the first field of the
        // identifier, in decimal.
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(*row.pClsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&filter))
            << row.pClsid->Data1;
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(S_OK, filter->GetClassID(&clsid));
        EXPECT_TRUE(IsEqualGUID(clsid, *row.pClsid));
        for (const GUID* piid : row.iids) {
            IUnknown* p = NULL;
            EXPECT_EQ(S_OK, filter->QueryInterface(*piid, (void**)&p)) << row.pClsid->Data1 << " " << piid->Data1;
            // A successful query hands out a counted reference, which has to be given back even
            // though only the answer matters here.
            if (p) p->Release();
        }
        for (LPCWSTR pszPin : row.pins) {
            ComPtr<IPin> pin;
            // Writing the raw member adds no reference: the pointer is kept just as PinOf returns
            // it.
            pin.p = PinOf(filter, pszPin);
            EXPECT_TRUE(pin.p != NULL) << row.pClsid->Data1;
        }
        // An interface of another filter is not answered.
        IUnknown* p = NULL;
        // Catches a filter that says yes to every identifier, which the loop over the row's
        // interfaces would not notice. The time-shift row is left out because that interface is
        // its own.
        if (!IsEqualGUID(*row.pClsid, CLSID_OrvantaTimeShift)) {
            EXPECT_EQ(E_NOINTERFACE, filter->QueryInterface(IID_ITimeShiftFilter, (void**)&p));
        }
    }
}

bool CategoryLists(const CLSID& category, const char* pszName) {
    ComPtr<ICreateDevEnum> devEnum;
    ComPtr<IEnumMoniker> monikers;
    // An empty category makes CreateClassEnumerator return S_FALSE and no enumerator. That is a
    // success code, so the result is compared with S_OK; a FAILED test would go on to use a null
    // pointer.
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                (void**)&devEnum)) ||
        devEnum->CreateClassEnumerator(category, &monikers, 0) != S_OK)
        return false;
    bool found = false;
    IMoniker* pMoniker = NULL;
    // The flag is tested first, so no further moniker is fetched after a match and each one
    // fetched is released in the same round.
    while (!found && monikers->Next(1, &pMoniker, NULL) == S_OK) {
        IPropertyBag* pBag = NULL;
        if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void**)&pBag))) {
            VARIANT v;
            VariantInit(&v);
            // The variant's type is checked before its string is read. An entry without a readable
            // name is passed over, and the comparison is exact, including case.
            if (SUCCEEDED(pBag->Read(L"FriendlyName", &v, NULL)) && v.vt == VT_BSTR)
                found = Wide(pszName) == v.bstrVal;
            VariantClear(&v);
            pBag->Release();
        }
        pMoniker->Release();
    }
    return found;
}

TEST(InterfaceTable, FileSinksOfThePassThroughsKeepTheirName) {
    ComScope com;
    for (const CLSID* pClsid : {&CLSID_McMpegMultiplexer, &CLSID_McH264Encoder}) {
        ComPtr<IBaseFilter> filter;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(*pClsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&filter));
        ComPtr<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, filter->QueryInterface(IID_IFileSinkFilter, (void**)&sink));
        EXPECT_EQ(S_OK, sink->SetFileName(L"C:\\out.mpg", NULL));
        LPOLESTR psz = NULL;
        ASSERT_EQ(S_OK, sink->GetCurFile(&psz, NULL));
        EXPECT_STREQ(L"C:\\out.mpg", psz);
        // GetCurFile returns a copy from the COM task allocator, which the caller frees.
        CoTaskMemFree(psz);
    }
    // The table cannot state that an interface must be absent, so the pre-dump filter's lack of a
    // file sink is checked here.
    ComPtr<IBaseFilter> preDump;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_PreDumpFilter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&preDump));
    IUnknown* p = NULL;
    EXPECT_EQ(E_NOINTERFACE, preDump->QueryInterface(IID_IFileSinkFilter, (void**)&p));
}

TEST(InterfaceTable, CodecsAreListedByNameInTheirCategories) {
    ComScope com;
    // Each name is looked up in one category only, so a codec registered under the wrong kind
    // fails.
    for (const char* pszName : {XVID_CODEC_NAME, VKI_CODEC_V1_NAME, VKI_CODEC_V2_NAME, VKI_CODEC_V3_NAME})
        EXPECT_TRUE(CategoryLists(CLSID_VideoCompressorCategory, pszName)) << pszName;
    for (const char* pszName : {AUDIO_CODEC_MS_ADPCM_NAME, AUDIO_CODEC_IMA_ADPCM_NAME})
        EXPECT_TRUE(CategoryLists(CLSID_AudioCompressorCategory, pszName)) << pszName;
}

}  // namespace
