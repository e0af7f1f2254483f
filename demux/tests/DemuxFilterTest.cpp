// The filter object on its own: registration, pins, control interface,
// input types and the media types built from stream headers.
#include <gtest/gtest.h>

#include "DemuxFilter.h"
#include "DemuxGraphFilters.h"
#include "DemuxTypes.h"
#include "ISorvadex.h"
#include "TestSupport.h"

#include <dvdmedia.h>
#include <mmreg.h>
#include <tlhelp32.h>

#include <thread>

namespace {

// Returns the caller's reference, or null when creation fails, for instance because the class
// isn't registered. COM must already be initialised on the calling thread, so each user declares
// its CoInit first.
IBaseFilter* NewDemux() {
    IBaseFilter* p = nullptr;
    CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&p);
    return p;
}

// Whether the filter mapper lists the filter for an MPEG-2 program stream input at `merit` or above.
bool MapperFinds(DWORD merit) {
    IFilterMapper2* pMapper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                (void**)&pMapper)))
        return false;
    // One pair of major type and subtype, which is why the count passed to EnumMatchingFilters
    // below is 1 although the array holds two GUIDs.
    GUID types[2] = {MEDIATYPE_Stream, kSubtypeMpeg2Program};
    IEnumMoniker* pEnum = nullptr;
    bool found = false;
    // The call can succeed without handing out an enumerator, so pEnum is tested as well as the
    // result. The first TRUE asks for filters with an input pin, and the FALSE before the merit
    // allows inexact matches, so a filter being listed doesn't prove it is ours. The CLSID
    // comparison below decides that.
    if (SUCCEEDED(pMapper->EnumMatchingFilters(&pEnum, 0, FALSE, merit, TRUE, 1, types, nullptr, nullptr, FALSE,
                                               FALSE, 0, nullptr, nullptr, nullptr)) &&
        pEnum) {
        IMoniker* pMoniker = nullptr;
        while (pEnum->Next(1, &pMoniker, nullptr) == S_OK) {
            IPropertyBag* pBag = nullptr;
            if (SUCCEEDED(pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, (void**)&pBag))) {
                VARIANT v;
                VariantInit(&v);
                // The mapper's property bag holds the class id as text in a BSTR, so it has to be
                // converted before it can be compared.
                if (SUCCEEDED(pBag->Read(L"CLSID", &v, nullptr)) && v.vt == VT_BSTR) {
                    CLSID clsid;
                    if (SUCCEEDED(CLSIDFromString(v.bstrVal, &clsid)) && clsid == CLSID_DemuxFilter) found = true;
                }
                // VariantInit above makes this valid also when Read failed. After a successful
                // Read it frees the BSTR. The loop doesn't break on a match, so each moniker and
                // bag takes this same release path.
                VariantClear(&v);
                pBag->Release();
            }
            pMoniker->Release();
        }
        pEnum->Release();
    }
    pMapper->Release();
    return found;
}

// Returns regsvr32's exit code, 0 meaning success, or -1 if the process couldn't be started. A run
// that outlasts the 60 seconds yields STILL_ACTIVE (259), so a timeout also reads as failure.
int RunRegsvr32(const std::string& args) {
    std::string cmd = "regsvr32.exe /s " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    // CreateProcessA takes a non-const command line, hence the pointer into the local string
    // rather than c_str().
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return (int)code;
}

// Needs the filter registered before it starts, and registers it again at the end, because the
// other tests create it by CLSID. The steps after the first check use EXPECT, not ASSERT, so that
// a failure halfway doesn't leave the machine without the registration.
TEST(DemuxFilter, RegistersWithRegsvr32AndIsFoundThroughTheMapper) {
    CoInit co;
    ASSERT_TRUE(MapperFinds(0x200000));
    EXPECT_FALSE(MapperFinds(0x200001));   // merit 0x200000 exactly
    // The path is quoted so that a folder name with spaces reaches regsvr32 as one argument.
    std::string ax = "\"" + kavtest::ModuleFolder() + "Sorvadex.ax\"";
    EXPECT_EQ(0, RunRegsvr32("/u " + ax));
    EXPECT_FALSE(MapperFinds(0x200000));
    // With the registry entries gone, creation by CLSID has to fail and leave the pointer null.
    IBaseFilter* pGone = NewDemux();
    EXPECT_EQ(nullptr, pGone);
    if (pGone) pGone->Release();
    EXPECT_EQ(0, RunRegsvr32(ax));
    EXPECT_TRUE(MapperFinds(0x200000));
    // The class is an in-process server of threading model Both, as is the page.
    for (const char* key : {"CLSID\\{62FF9502-C817-411C-BA49-63743EB350DE}\\InprocServer32",
                            "CLSID\\{09DDBA46-FD3F-4238-BCB0-CED8B9CA6FF5}\\InprocServer32"}) {
        char model[32] = "";
        // RegGetValueA reads the buffer size from this variable and overwrites it with the length
        // it stored, so it is set anew for each key.
        DWORD size = sizeof model;
        EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CLASSES_ROOT, key, "ThreadingModel", RRF_RT_REG_SZ, nullptr, model,
                                              &size))
            << key;
        EXPECT_STREQ("Both", model);
    }
}

// The order of the pins is part of what is checked: input first, then video, then audio.
TEST(DemuxFilter, PinsAndIdentity) {
    CoInit co;
    IBaseFilter* pFilter = NewDemux();
    ASSERT_NE(nullptr, pFilter);
    IEnumPins* pEnum = nullptr;
    ASSERT_EQ(S_OK, pFilter->EnumPins(&pEnum));
    const wchar_t* names[3] = {L"Input", L"Video", L"Audio"};
    PIN_DIRECTION dirs[3] = {PINDIR_INPUT, PINDIR_OUTPUT, PINDIR_OUTPUT};
    IPin* pPin = nullptr;
    int n = 0;
    while (pEnum->Next(1, &pPin, nullptr) == S_OK) {
        PIN_INFO info;
        pPin->QueryPinInfo(&info);
        // Guards the two arrays if the filter ever exposes more than three pins. The surplus is
        // still counted and fails the check after the loop.
        if (n < 3) {
            EXPECT_STREQ(names[n], info.achName);
            EXPECT_EQ(dirs[n], info.dir);
        }
        // QueryPinInfo adds a reference to the owning filter. Without this release the filter
        // would outlive the test.
        if (info.pFilter) info.pFilter->Release();
        pPin->Release();
        ++n;
    }
    pEnum->Release();
    EXPECT_EQ(3, n);
    CLSID clsid;
    pFilter->GetClassID(&clsid);
    EXPECT_TRUE(clsid == CLSID_DemuxFilter);

    IAMFilterMiscFlags* pFlags = nullptr;
    ASSERT_EQ(S_OK, pFilter->QueryInterface(IID_IAMFilterMiscFlags, (void**)&pFlags));
    EXPECT_EQ((ULONG)AM_FILTER_MISC_FLAGS_IS_SOURCE, pFlags->GetMiscFlags());
    pFlags->Release();

    ISpecifyPropertyPages* pPages = nullptr;
    ASSERT_EQ(S_OK, pFilter->QueryInterface(IID_ISpecifyPropertyPages, (void**)&pPages));
    EXPECT_EQ(E_POINTER, pPages->GetPages(nullptr));
    CAUUID pages = {};
    ASSERT_EQ(S_OK, pPages->GetPages(&pages));
    ASSERT_EQ(1u, pages.cElems);
    EXPECT_TRUE(pages.pElems[0] == CLSID_DemuxPropertyPage);
    // GetPages allocates the array with the COM task allocator and leaves freeing it to the
    // caller.
    CoTaskMemFree(pages.pElems);
    pPages->Release();
    pFilter->Release();
}

// The setters neither clamp nor turn values into 0 or 1: 7, -3 and -2.5 come back as given. A
// maintainer adding range checks would change what callers can read back.
TEST(DemuxFilter, ControlInterfaceStoresWhatItIsGiven) {
    CoInit co;
    IBaseFilter* pFilter = NewDemux();
    ASSERT_NE(nullptr, pFilter);
    ISorvadex_Orvanta* p = nullptr;
    ASSERT_EQ(S_OK, pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&p));
    // Both start at -1, which is none of the expected defaults, so a getter that returns S_OK
    // without writing anything is caught.
    long v = -1;
    double d = -1;
    EXPECT_EQ(S_OK, p->get_EnableCreateDeliverThread(&v));
    EXPECT_EQ(1, v);
    EXPECT_EQ(S_OK, p->get_EnableAVSync(&v));
    EXPECT_EQ(1, v);
    EXPECT_EQ(S_OK, p->get_OnlyForMpeg1(&v));
    EXPECT_EQ(0, v);
    EXPECT_EQ(S_OK, p->get_AVIntervalTime(&d));
    EXPECT_EQ(0.0, d);
    EXPECT_EQ(S_OK, p->put_EnableCreateDeliverThread(7));
    EXPECT_EQ(S_OK, p->put_EnableAVSync(-3));
    EXPECT_EQ(S_OK, p->put_OnlyForMpeg1(1));
    EXPECT_EQ(S_OK, p->put_AVIntervalTime(-2.5));
    p->get_EnableCreateDeliverThread(&v);
    EXPECT_EQ(7, v);
    p->get_EnableAVSync(&v);
    EXPECT_EQ(-3, v);
    p->get_OnlyForMpeg1(&v);
    EXPECT_EQ(1, v);
    p->get_AVIntervalTime(&d);
    EXPECT_EQ(-2.5, d);
    EXPECT_EQ(E_POINTER, p->get_EnableAVSync(nullptr));
    EXPECT_EQ(E_POINTER, p->get_AVIntervalTime(nullptr));
    EXPECT_EQ(E_POINTER, p->get_OnlyForMpeg1(nullptr));
    EXPECT_EQ(E_POINTER, p->get_EnableCreateDeliverThread(nullptr));
    // A stop with nothing started is no error. The later start and stop check the ordinary pair on
    // a filter that is in no graph.
    EXPECT_EQ(S_OK, p->StopReceiveData());
    EXPECT_EQ(S_OK, p->StartNewMediaType());
    EXPECT_EQ(S_OK, p->StopReceiveData());
    p->Release();
    pFilter->Release();
}

// Threads of this process, from the system's snapshot.
static int ProcessThreadCount() {
    // The snapshot takes in the threads of the whole system whatever process id is passed, so the
    // loop has to pick out this process by owner id.
    HANDLE h = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (h == INVALID_HANDLE_VALUE) return -1;
    // Thread32First fails unless dwSize is set beforehand. The rest of the structure is zeroed.
    THREADENTRY32 te = {sizeof te};
    int n = 0;
    for (BOOL ok = Thread32First(h, &te); ok; ok = Thread32Next(h, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(h);
    return n;
}

// A new filter and its control interface, and the threads of the process
// before anything started.
struct DemuxFilterThreads : ::testing::Test {
    // Declared before pFilter on purpose: members are initialised in order of declaration, and
    // NewDemux needs COM running by then. COM is likewise closed down last.
    CoInit co;
    IBaseFilter* pFilter = NewDemux();
    ISorvadex_Orvanta* p = nullptr;
    int nBefore = 0;
    // A failed ASSERT here keeps the test body from running. There is no TearDown: each test
    // releases p and pFilter itself, because the count returned by the last Release is one of the
    // things checked.
    void SetUp() override {
        ASSERT_NE(nullptr, pFilter);
        ASSERT_EQ(S_OK, pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&p));
        // Counted after the filter exists, so threads that came with loading COM or the filter
        // belong to the baseline.
        nBefore = ProcessThreadCount();
        ASSERT_GT(nBefore, 0);
    }
};

// StartNewMediaType starts the core's threads also on a stopped filter, and
// nothing stops them before the filter is released: its destruction does.
TEST_F(DemuxFilterThreads, ReleasedAfterARestartWhileStoppedLeavesNoThreadBehind) {
    EXPECT_EQ(S_OK, p->StartNewMediaType());
    EXPECT_GT(ProcessThreadCount(), nBefore);   // the parse and deliver threads run
    // This interface holds a reference to the filter, so it goes first. Only then can the next
    // Release return 0 and show that the destructor has run.
    p->Release();
    EXPECT_EQ(0u, pFilter->Release());
    // At most, not equal: unrelated threads of the process may have ended in the meantime.
    EXPECT_LE(ProcessThreadCount(), nBefore);
}

// Restarts and stops called from two threads at once (StartNewMediaType,
// StopReceiveData: neither takes the filter's lock): a start and a stop
// each run whole under the core's input lock, so the core's threads are
// made and stopped one set at a time: a restart then runs one parse and one
// deliver thread, and after the last stop none is left.
TEST_F(DemuxFilterThreads, RestartsAndStopsFromTwoThreadsAtOnceLeaveNoThreadBehind) {
    std::thread restarts([this] {
        // The results are ignored, as the interleaving is left to chance. Only the state after
        // both loops is checked.
        for (int i = 0; i < 100; ++i) p->StartNewMediaType();
    });
    std::thread stops([this] {
        for (int i = 0; i < 100; ++i) p->StopReceiveData();
    });
    // Both threads use p through the captured fixture, so they must have finished before anything
    // is counted or released.
    restarts.join();
    stops.join();
    // Whether the core is running here depends on which loop ended last. This call brings it to a
    // known state: one parse and one deliver thread, hence the allowance of 2 over the baseline.
    EXPECT_EQ(S_OK, p->StartNewMediaType());
    EXPECT_LE(ProcessThreadCount(), nBefore + 2);
    EXPECT_EQ(S_OK, p->StopReceiveData());
    EXPECT_LE(ProcessThreadCount(), nBefore);
    p->Release();
    EXPECT_EQ(0u, pFilter->Release());
}

// Changing OnlyForMpeg1 takes effect on the very next query, on the input pin and the video pin
// alike, with no new filter or pin needed.
TEST(DemuxFilter, InputTypesFollowOnlyForMpeg1) {
    CoInit co;
    IBaseFilter* pFilter = NewDemux();
    ASSERT_NE(nullptr, pFilter);
    IPin* pIn = nullptr;
    ASSERT_EQ(S_OK, pFilter->FindPin(L"Input", &pIn));
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Stream;
    mt.subtype = kSubtypeMpeg2Program;
    EXPECT_EQ(S_OK, pIn->QueryAccept(&mt));
    ISorvadex_Orvanta* p = nullptr;
    pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&p);
    p->put_OnlyForMpeg1(1);
    // QueryAccept refuses with S_FALSE, which SUCCEEDED would take for a yes. That is why this
    // test compares with S_OK throughout.
    EXPECT_NE(S_OK, pIn->QueryAccept(&mt));
    p->put_OnlyForMpeg1(0);
    EXPECT_EQ(S_OK, pIn->QueryAccept(&mt));
    // Run with OnlyForMpeg1 back at 0. A null subtype is let through, while the last row shows
    // that a known subtype isn't enough when the major type is not a stream.
    struct Case {
        GUID major, sub;
        bool accepted;
    } cases[] = {
        {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System, true},   {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1VideoCD, true},
        {MEDIATYPE_Stream, kSubtypeE436EB86, true},           {MEDIATYPE_Stream, kSubtypeE436EB87, true},
        {MEDIATYPE_Stream, GUID_NULL, true},                  {MEDIATYPE_Stream, kSubtypeE436EB8E, true},
        {MEDIATYPE_Stream, MEDIASUBTYPE_Avi, false},          {MEDIATYPE_Video, MEDIASUBTYPE_MPEG1System, false},
    };
    for (const Case& c : cases) {
        mt.majortype = c.major;
        mt.subtype = c.sub;
        EXPECT_EQ(c.accepted, pIn->QueryAccept(&mt) == S_OK);
    }
    // Six types offered, MPEG-2 program stream first.
    IEnumMediaTypes* pEnum = nullptr;
    ASSERT_EQ(S_OK, pIn->EnumMediaTypes(&pEnum));
    AM_MEDIA_TYPE* pmt = nullptr;
    int n = 0;
    while (pEnum->Next(1, &pmt, nullptr) == S_OK) {
        if (n == 0) {
            EXPECT_TRUE(pmt->subtype == kSubtypeMpeg2Program);
        }
        EXPECT_TRUE(pmt->majortype == MEDIATYPE_Stream);
        // Next allocates both the structure and its format block for the caller, and
        // DeleteMediaType frees the two together.
        DeleteMediaType(pmt);
        ++n;
    }
    EXPECT_EQ(6, n);
    pEnum->Release();
    // The video pin offers MPEG-1 then MPEG-2 video; only MPEG-1 under OnlyForMpeg1.
    IPin* pVideo = nullptr;
    pFilter->FindPin(L"Video", &pVideo);
    // A fresh enumerator is taken after each change of the setting. With 0 the expected list is
    // MPEG-1 then MPEG-2, with 1 it ends after MPEG-1.
    for (long only1 = 0; only1 < 2; ++only1) {
        p->put_OnlyForMpeg1(only1);
        pVideo->EnumMediaTypes(&pEnum);
        n = 0;
        while (pEnum->Next(1, &pmt, nullptr) == S_OK) {
            EXPECT_TRUE(pmt->subtype == (n == 0 ? kSubtypeMpeg1Payload : kSubtypeMpeg2Video));
            DeleteMediaType(pmt);
            ++n;
        }
        pEnum->Release();
        EXPECT_EQ(only1 ? 1 : 2, n);
    }
    pVideo->Release();
    p->Release();
    pIn->Release();
    pFilter->Release();
}

// Renderers send seeks upstream through the output pins. Were both pins to pass them on, one seek
// could come up the graph twice, so the audio pin alone answers.
TEST(DemuxFilter, OnlyOnePinPassesSeekingAndBothArePushSources) {
    CoInit co;
    IBaseFilter* pFilter = NewDemux();
    ASSERT_NE(nullptr, pFilter);
    IPin *pVideo = nullptr, *pAudio = nullptr;
    pFilter->FindPin(L"Video", &pVideo);
    pFilter->FindPin(L"Audio", &pAudio);
    IMediaSeeking* pSeek = nullptr;
    EXPECT_EQ(S_OK, pAudio->QueryInterface(IID_IMediaSeeking, (void**)&pSeek));
    if (pSeek) pSeek->Release();
    pSeek = nullptr;
    EXPECT_EQ(S_OK, pAudio->QueryInterface(IID_IMediaSeeking, (void**)&pSeek));   // asked again: still there
    if (pSeek) pSeek->Release();
    // Cleared after each release, so that a failed query can't lead to releasing an old pointer a
    // second time.
    pSeek = nullptr;
    EXPECT_EQ(E_NOINTERFACE, pVideo->QueryInterface(IID_IMediaSeeking, (void**)&pSeek));
    IMediaPosition* pPos = nullptr;
    EXPECT_EQ(S_OK, pAudio->QueryInterface(IID_IMediaPosition, (void**)&pPos));   // same pass-through
    if (pPos) pPos->Release();
    pPos = nullptr;
    EXPECT_EQ(E_NOINTERFACE, pVideo->QueryInterface(IID_IMediaPosition, (void**)&pPos));
    for (IPin* pPin : {pVideo, pAudio}) {
        IAMPushSource* pPush = nullptr;
        ASSERT_EQ(S_OK, pPin->QueryInterface(IID_IAMPushSource, (void**)&pPush));
        REFERENCE_TIME t = 0;
        ULONG flags = 0;
        pPush->GetLatency(&t);
        // Reference time counts in units of 100 ns, so 180 is 18 microseconds.
        EXPECT_EQ(180, t);
        pPush->GetMaxStreamOffset(&t);
        EXPECT_EQ(180, t);
        pPush->GetPushSourceFlags(&flags);
        EXPECT_EQ((ULONG)AM_PUSHSOURCECAPS_NOT_LIVE, flags);
        // The offset is accepted but has no effect: GetStreamOffset still reports 180 afterwards,
        // not 5.
        EXPECT_EQ(S_OK, pPush->SetStreamOffset(5));
        pPush->GetStreamOffset(&t);
        EXPECT_EQ(180, t);
        // The push source answers for itself and its latency, nothing else.
        IUnknown* pOther = nullptr;
        EXPECT_EQ(S_OK, pPush->QueryInterface(IID_IAMLatency, (void**)&pOther));
        if (pOther) pOther->Release();
        pOther = nullptr;
        // Even IUnknown is refused, and with E_FAIL rather than the usual E_NOINTERFACE. Code that
        // compares COM identities can't do so through this pointer.
        EXPECT_EQ(E_FAIL, pPush->QueryInterface(IID_IUnknown, (void**)&pOther));
        EXPECT_EQ(nullptr, pOther);
        EXPECT_EQ(E_FAIL, pPush->QueryInterface(IID_IMediaSeeking, (void**)&pOther));
        pPush->Release();
        // The pin itself hands out the push source only, not its latency.
        EXPECT_EQ(E_NOINTERFACE, pPin->QueryInterface(IID_IAMLatency, (void**)&pOther));
        EXPECT_EQ(nullptr, pOther);
    }
    pVideo->Release();
    pAudio->Release();
    pFilter->Release();
}

// ---- Media types from stream headers ----

// An allocator that gives at most `cap` buffers of what it is asked for.
class CCappedAllocator : public IMemAllocator {
public:
    // The cap is the largest buffer count SetProperties will grant.
    explicit CCappedAllocator(long cap) : m_cap(cap) {}
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are fixed numbers and Release never
    // deletes it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override {
        // Keeps the request as it came in, before the cap is applied, so the test can check what
        // the pin asked for separately from what it was given.
        m_asked = *pRequest;
        *pActual = *pRequest;
        if (pActual->cBuffers > m_cap) pActual->cBuffers = m_cap;
        // Granting fewer buffers is still a success for an allocator. The pin must look at pActual
        // to notice: 256 asked with a cap of 3 gives 3 and S_OK.
        return S_OK;
    }
    // SetProperties is the one method that does any work here. A buffer negotiation that came to
    // depend on the others would get E_NOTIMPL.
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit() override { return E_NOTIMPL; }
    STDMETHODIMP Decommit() override { return E_NOTIMPL; }
    STDMETHODIMP GetBuffer(IMediaSample**, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP ReleaseBuffer(IMediaSample*) override { return E_NOTIMPL; }
    long m_cap;
    ALLOCATOR_PROPERTIES m_asked = {};
};

// The output pins ask for 256 buffers of 3072 bytes (so that samples go
// downstream in large batches) and take an allocator that gives four or more.
TEST(DemuxFilter, OutputPinsTakeAllocatorsOfFourBuffersOrMore) {
    HRESULT hr = S_OK;
    // Created directly instead of through COM, since the test needs the C++ object to reach
    // OutputPin and DecideBufferSize.
    CUnknown* pUnknown = CDemuxFilter::CreateInstance(nullptr, &hr);
    ASSERT_TRUE(pUnknown);
    // A CUnknown starts with a count of zero. This takes the first reference, and the matching
    // release at the end destroys the filter.
    pUnknown->NonDelegatingAddRef();
    CDemuxFilter* pFilter = static_cast<CDemuxFilter*>(pUnknown);
    for (long cap : {2L, 3L, 4L, 8L, 32L, 128L}) {
        CCappedAllocator alloc(cap);
        // Passed in empty, so the 256 and 3072 seen by the allocator come from the pin itself.
        ALLOCATOR_PROPERTIES request = {};
        HRESULT hrDecide = pFilter->OutputPin(1)->DecideBufferSize(&alloc, &request);
        EXPECT_EQ(256, alloc.m_asked.cBuffers);
        EXPECT_EQ(3072, alloc.m_asked.cbBuffer);
        // The caps 3 and 4 pin down the limit on both sides: three buffers are refused, four are
        // enough.
        EXPECT_EQ(cap >= 4 ? S_OK : E_FAIL, hrDecide) << cap;
    }
    pUnknown->NonDelegatingRelease();
}

TEST(DemuxTypes, VideoFieldsFromTheSequenceHeader) {
    // 720x480, aspect 3 (16:9), frame-rate code 4, bit rate 0x3FFFF, then 704x576 code 3 at 9.8 Mbit/s.
    BYTE ntsc[12] = {0, 0, 1, 0xB3, 0x2D, 0x01, 0xE0, 0x34, 0xFF, 0xFF, 0xE0, 0x00};
    CMediaType mt;
    ASSERT_EQ(S_OK, CDemuxOutputPin::BuildMpeg2VideoType(&mt, ntsc, 12));
    const MPEG2VIDEOINFO* p2 = (const MPEG2VIDEOINFO*)mt.Format();
    // The format block is the fixed part of MPEG2VIDEOINFO, 132 bytes, followed by the sequence
    // header as given. The one-element array at the end of the structure is not counted on top.
    EXPECT_EQ(132u + 12, mt.FormatLength());
    // Width and height are 12 bits each, packed into three bytes: 2D 01 E0 splits into 0x2D0 = 720
    // and 0x1E0 = 480.
    EXPECT_EQ(720, p2->hdr.bmiHeader.biWidth);
    EXPECT_EQ(480, p2->hdr.bmiHeader.biHeight);
    // Code 4 is 30000/1001 frames a second, or 333666.67 units of 100 ns, cut down to a whole
    // number.
    EXPECT_EQ(333666, p2->hdr.AvgTimePerFrame);
    // A bit-rate field of all ones marks a variable rate, so it is reported as 0 and not
    // multiplied out.
    EXPECT_EQ(0u, p2->hdr.dwBitRate);
    EXPECT_EQ(16u, p2->hdr.dwPictAspectRatioX);
    EXPECT_EQ(9u, p2->hdr.dwPictAspectRatioY);
    EXPECT_EQ((DWORD)kMpeg2ProfileMain, p2->dwProfile);
    EXPECT_EQ(0x100u, p2->dwFlags);
    BYTE pal[12] = {0, 0, 1, 0xB3, 0x2C, 0x02, 0x40, 0x23, 0x5F, 0xB4, 0x00, 0x00};
    // Rebuilds the same mt and replaces its format block, so p2 must not be read from here on.
    ASSERT_EQ(S_OK, CDemuxOutputPin::BuildMpeg1VideoType(&mt, pal, 12));
    const MPEG1VIDEOINFO* p1 = (const MPEG1VIDEOINFO*)mt.Format();
    EXPECT_EQ(96u + 12, mt.FormatLength());
    EXPECT_EQ(704, p1->hdr.bmiHeader.biWidth);
    EXPECT_EQ(400000, p1->hdr.AvgTimePerFrame);
    // The field is 18 bits in units of 400 bit/s. Here 0x5F << 10 is 97280 and 0xB4 << 2 is 720,
    // together 98000, which makes 39200000 bit/s. The two low bits, from the next byte, are zero.
    EXPECT_EQ((DWORD)((0x5F << 10 | 0xB4 << 2) * 400), p1->hdr.dwBitRate);
    // No header at all is not an error: a default type is built, with a height of 288 and 140
    // bytes of sequence header, the most an MPEG-1 one can take with both quantiser matrices.
    ASSERT_EQ(S_OK, CDemuxOutputPin::BuildMpeg1VideoType(&mt, nullptr, 0));
    EXPECT_EQ(96u + 140, mt.FormatLength());
    EXPECT_EQ(288, ((const MPEG1VIDEOINFO*)mt.Format())->hdr.bmiHeader.biHeight);
}

// Block alignment is the frame length where that is constant: 144 * 192000 / 48000 = 576 for the
// first case. At 44.1 kHz the same bit rate gives 626.9, so frames differ in length and the
// alignment is 1.
TEST(DemuxTypes, AudioBlockAlignmentAndFlags) {
    struct Case {
        BYTE h[4];
        HRESULT hr;
        DWORD rate;
        WORD align, channels;
        WORD layer;
    } cases[] = {
        {{0xFF, 0xFD, 0xA4, 0x00}, S_OK, 48000, 576, 2, ACM_MPEG_LAYER2},   // 48 kHz 192 kbit/s
        {{0xFF, 0xFD, 0xA0, 0x00}, S_OK, 44100, 1, 2, ACM_MPEG_LAYER2},     // 44.1 kHz: 1
        {{0xFF, 0xFB, 0x94, 0x40}, S_OK, 48000, 384, 2, ACM_MPEG_LAYER3},
        // Layer II allows no single channel at 224 kbit/s and no stereo at
        // 32 kbit/s: the type is built all the same, and the result says it
        // is none.
        {{0xFF, 0xFD, 0xB0, 0xC4}, E_FAIL, 44100, 1, 1, ACM_MPEG_LAYER2},
        {{0xFF, 0xFD, 0x14, 0x04}, E_FAIL, 48000, 96, 2, ACM_MPEG_LAYER2},
        // Free format and the reserved sample rate leave the header without
        // a rate: no frame length to divide out, block alignment 1.
        {{0xFF, 0xFD, 0x04, 0x00}, E_FAIL, 0, 1, 2, ACM_MPEG_LAYER2},
        {{0xFF, 0xFF, 0x0C, 0x00}, E_FAIL, 0, 1, 2, ACM_MPEG_LAYER1},
        {{0xFF, 0xFD, 0x8C, 0x00}, E_FAIL, 0, 1, 2, ACM_MPEG_LAYER2},
    };
    for (const Case& c : cases) {
        CMediaType mt;
        EXPECT_EQ(c.hr, CDemuxOutputPin::BuildAudioType(&mt, c.h, 4, 2));
        // Read also in the cases that return E_FAIL, because the format block must be filled in
        // there too.
        const MPEG1WAVEFORMAT* w = (const MPEG1WAVEFORMAT*)mt.Format();
        EXPECT_EQ(c.rate, w->wfx.nSamplesPerSec);
        EXPECT_EQ(c.align, w->wfx.nBlockAlign);
        EXPECT_EQ(c.channels, w->wfx.nChannels);
        EXPECT_EQ(c.layer, w->fwHeadLayer);
    }
    // These bytes lack the sync bits that open an MPEG audio header. Only the result is checked,
    // not what the type then holds.
    BYTE bad[4] = {0x12, 0x34, 0x56, 0x78};
    CMediaType mt;
    EXPECT_EQ(E_FAIL, CDemuxOutputPin::BuildAudioType(&mt, bad, 4, 2));
    // As with video, a missing header is no failure but gives defaults, here 48 kHz, whereas a
    // header that is present and malformed fails.
    ASSERT_EQ(S_OK, CDemuxOutputPin::BuildAudioType(&mt, nullptr, 0, 4));
    EXPECT_EQ(48000u, ((const MPEG1WAVEFORMAT*)mt.Format())->wfx.nSamplesPerSec);
    EXPECT_TRUE(*mt.Subtype() == kSubtypeMpeg2Audio);
}

}  // namespace
