// Card classes on the simulated hardware beyond the row table: where each
// card reads its tuner, the remote-key poller posting keys to a window, the
// 713x_IO driver events, the PIP card's busy message, the 2388x crossbar
// map, and the "USB EMP Audio Device" with and without its control object.
#include <gtest/gtest.h>

#include <atomic>

#include "CaptureCardWrappers.h"
#include "CaptureTestSupport.h"
#include "FilterRegistry.h"
#include "SimCard.h"
#include "TestDevices.h"
#include "KavSimCapture.h"
#include "transports/SimCardBusSet.h"

namespace {

// Here the wrappers are made by the graph from the filter's name, so the graph keeps them and
// TearDown removes them through it, before the graph itself is released and COM is closed.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(m_graph.MakeGraph());
    }
    void TearDown() override {
        m_graph.RemoveAllFilterWrappers();
        m_graph.ReleaseGraph();
        CoUninitialize();
    }
    // Returns NULL both when the graph makes no wrapper and when the wrapper is not a capture
    // wrapper. The graph keeps ownership of the result.
    CCaptureWrapper* AddCapture(const char* pszName) {
        return dynamic_cast<CCaptureWrapper*>(
            m_graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, pszName, "Video Capture"));
    }

    CFilterGraphWrapper m_graph;
};

// The EEPROM carries two tuner entries: 'T' and 5 at 0x20/0x21 as a decoy, 'P' and 97 at
// 0xC0/0xC1. Finding model 97 proves which pair these boxes read.
TEST_F(CardTest, UsbBoxesReadTheTunerAtC0AndC1) {
    for (const wchar_t* pszFamily : {L"USB 2800 Video", L"Orvanta Pellan Video", L"USB 2820 Video", L"USB 2821 Video"}) {
        // The family has to be chosen before the capture is added. The default comes back at the
        // end of the pass, after the wrappers of that family have been removed.
        CFamilyScope family(pszFamily);
        std::string name(pszFamily, pszFamily + wcslen(pszFamily));
        CCaptureWrapper* pCapture = AddCapture(name.c_str());
        ASSERT_NE(nullptr, pCapture) << name;
        ASSERT_EQ(std::wstring(pszFamily), SimFamilyOf(pCapture->GetFilter()));
        simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
        ASSERT_NE(nullptr, pCard);
        pCard->Eeprom().SetRegister(0x20, 'T');
        pCard->Eeprom().SetRegister(0x21, 5);
        pCard->Eeprom().SetRegister(0xC0, 'P');
        pCard->Eeprom().SetRegister(0xC1, 97);
        // With a tuner code of 0 the controller names no tuner, so Init goes on to the EEPROM.
        pCard->Remote().SetTunerCode(0);
        ASSERT_TRUE(pCapture->Init()) << name;
        EXPECT_EQ(97, pCapture->m_nTunerModel) << name;
        EXPECT_EQ('P', pCapture->m_nTunerVendor) << name;
        EXPECT_EQ(1, static_cast<CUsb28xxCaptureWrapper*>(pCapture)->m_bTunerFromEeprom);
        // The controller's tuner code comes first.
        pCard->Remote().SetTunerCode(6);
        ASSERT_TRUE(pCapture->Init()) << name;
        // Code 6 stands for model 11. The EEPROM still holds 'P' and 97, so this also shows that
        // it was not consulted over the code.
        EXPECT_EQ(11, pCapture->m_nTunerModel) << name;
        EXPECT_EQ('T', pCapture->m_nTunerVendor) << name;
        m_graph.RemoveAllFilterWrappers();
    }
}

// The counterpart of the USB test: 93 at 0x21 must win and the 97 at 0xC1 must be ignored.
TEST_F(CardTest, PciCardsReadTheTunerAt20And21) {
    CFamilyScope family(L"713x_3 TV Card Capture");
    CCaptureWrapper* pCapture = AddCapture("713x_3 TV Card Capture");
    ASSERT_NE(nullptr, pCapture);
    simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
    pCard->Eeprom().SetRegister(0x20, 'P');
    pCard->Eeprom().SetRegister(0x21, 93);
    pCard->Eeprom().SetRegister(0xC1, 97);
    ASSERT_TRUE(pCapture->Init());
    EXPECT_EQ(93, pCapture->m_nTunerModel);
    EXPECT_EQ('P', pCapture->m_nTunerVendor);
}

// A hidden window that counts WM_REMOTE_KEY messages.
struct KeyWindow {
    HWND hWnd;
    // A message-only window, so nothing appears on the screen. It belongs to the thread that
    // creates it, and Collect must run on that same thread, because PeekMessage sees only the
    // messages of the caller's own windows.
    KeyWindow() { hWnd = CreateWindowExA(0, "STATIC", "keys", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL, NULL, NULL); }
    ~KeyWindow() { DestroyWindow(hWnd); }
    // Keys posted within the wait.
    std::vector<BYTE> Collect(DWORD dwMs, size_t want) {
        std::vector<BYTE> keys;
        DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        while (GetTickCount() - start < dwMs && keys.size() < want) {
            MSG msg;
            while (PeekMessageA(&msg, hWnd, WM_REMOTE_KEY, WM_REMOTE_KEY, PM_REMOVE)) keys.push_back(BYTE(msg.wParam));
            Sleep(10);
        }
        return keys;
    }
};

// A key injected into the simulated card has to travel through the poller thread to the window as
// one WM_REMOTE_KEY message whose wParam is the key code.
TEST_F(CardTest, RemoteKeyThreadPostsTheCardsKeys) {
    const struct {
        const wchar_t* family;
        const char* name;
        long period;
    } cards[] = {{L"713x_Genius TV Card Capture", "713x_Genius TV Card Capture", 140},
                 {L"713x_3 TV Card Capture", "713x_3 TV Card Capture", 100},
                 {L"Conexant 2388x_3 Video Capture", "Conexant 2388x_3 Video Capture", 100},
                 {L"Orvanta Selmora Capture", "Orvanta Selmora Capture", 140},
                 {L"USB 2820 Video", "USB 2820 Video", 100}};
    for (const auto& card : cards) {
        CFamilyScope family(card.family);
        CCaptureWrapper* pCapture = AddCapture(card.name);
        ASSERT_NE(nullptr, pCapture) << card.name;
        ASSERT_EQ(std::wstring(card.family), SimFamilyOf(pCapture->GetFilter()));
        EXPECT_EQ(card.period, pCapture->GetRemotePeriod()) << card.name;
        KeyWindow window;
        // The window is set before the thread starts, so the first key already has somewhere to
        // go.
        pCapture->SetNotifyWindow(window.hWnd);
        ASSERT_TRUE(pCapture->StartRemoteKeyThread());
        simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
        pCard->InjectRemoteKey(0x1C);
        std::vector<BYTE> keys = window.Collect(5000, 1);
        ASSERT_EQ(1u, keys.size()) << card.name;
        EXPECT_EQ(0x1C, keys[0]) << card.name;
        // A different code from the first, so a repeat of the old key cannot pass for the new one.
        pCard->InjectRemoteKey(0x3D);
        keys = window.Collect(5000, 1);
        ASSERT_EQ(1u, keys.size()) << card.name;
        EXPECT_EQ(0x3D, keys[0]) << card.name;
        // The thread is stopped while the window still exists, since the window is destroyed at
        // the end of this pass.
        pCapture->StopRemoteKeyThread();
        EXPECT_EQ(nullptr, pCapture->m_pRemoteKeyThread);
        m_graph.RemoveAllFilterWrappers();
    }
}

// Each direction is checked against the board itself: a word written through the wrapper is read
// from the board, and a word placed on the board is read through the wrapper. Two different words
// keep a stale value from passing.
TEST_F(CardTest, IoBoardCardsTalkToTheirBoard) {
    for (const wchar_t* pszFamily : {L"713x_3 TV Card Capture", L"Conexant 2388x_1 Video Capture"}) {
        CFamilyScope family(pszFamily);
        std::string name(pszFamily, pszFamily + wcslen(pszFamily));
        CCaptureWrapper* pCapture = AddCapture(name.c_str());
        ASSERT_NE(nullptr, pCapture) << name;
        simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
        ASSERT_NE(nullptr, pCard->IoBoard()) << name;
        EXPECT_TRUE(pCapture->IoProbe(FALSE)) << name;
        EXPECT_TRUE(pCapture->IoProbe(TRUE)) << name;
        EXPECT_TRUE(pCapture->IoWriteWord(0x1357)) << name;
        EXPECT_EQ(0x1357, pCard->IoBoard()->Word()) << name;
        pCard->IoBoard()->SetWord(0x2468);
        WORD word = 0;
        EXPECT_TRUE(pCapture->IoReadWord(&word)) << name;
        EXPECT_EQ(0x2468, word) << name;
        m_graph.RemoveAllFilterWrappers();
    }
}

// Atomic because the callback runs on the event thread while the test reads the count.
std::atomic<int> g_nEvents{0};
void OnDriverEvent() { ++g_nEvents; }

// Follows one driver event from the simulated bus set through the notification event and its
// thread to the callback. Stopping must reach the driver as well: Notify returns TRUE while
// notification is on and FALSE after the thread has been released.
TEST_F(CardTest, IoCardDeliversDriverEvents) {
    CFamilyScope family(L"713x_IO TV Card Capture");
    CCaptureWrapper* pCapture = AddCapture("713x_IO TV Card Capture");
    ASSERT_NE(nullptr, pCapture);
    simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
    g_nEvents = 0;
    EXPECT_TRUE(pCapture->SetNotifyOption(3));
    EXPECT_EQ(3u, pCard->CardBusSet().NotifyOption());
    ASSERT_TRUE(pCapture->SetEventCallback(OnDriverEvent));
    ASSERT_NE(nullptr, pCapture->GetNotificationEvent());
    ASSERT_TRUE(pCapture->StartEventNotify(1));
    EXPECT_TRUE(pCard->CardBusSet().NotifyOn());
    EXPECT_TRUE(pCard->CardBusSet().Notify());
    // Waits up to 500 * 10 ms, about five seconds, for the callback. The check that follows also
    // fails if the event was counted twice.
    for (int i = 0; i < 500 && g_nEvents < 1; ++i) Sleep(10);
    EXPECT_EQ(1, g_nEvents.load());
    EXPECT_TRUE(pCapture->ReleaseEventThread());
    EXPECT_FALSE(pCard->CardBusSet().NotifyOn());
    EXPECT_FALSE(pCard->CardBusSet().Notify());
    // A card whose hardware was released opens it again to stop the
    // driver's notification.
    ASSERT_TRUE(pCapture->StartEventNotify(1));
    EXPECT_TRUE(pCard->CardBusSet().NotifyOn());
    // Releasing the hardware drops the bus but leaves the driver's notification on.
    // ReleaseEventThread needs a bus to switch it off, which is why HasBus is TRUE again
    // afterwards.
    pCapture->ReleaseHardware();
    EXPECT_FALSE(pCapture->HasBus());
    EXPECT_TRUE(pCapture->ReleaseEventThread());
    EXPECT_TRUE(pCapture->HasBus());
    EXPECT_FALSE(pCard->CardBusSet().NotifyOn());
    // The other cards have no driver events.
    m_graph.RemoveAllFilterWrappers();
    CFamilyScope other(L"713x_3 TV Card Capture");
    CCaptureWrapper* p3 = AddCapture("713x_3 TV Card Capture");
    ASSERT_NE(nullptr, p3);
    EXPECT_FALSE(p3->SetEventCallback(OnDriverEvent));
    EXPECT_FALSE(p3->StartEventNotify(1));
}

std::vector<std::string> g_boxes;
// Takes the place of the message box, so that no dialog blocks the run. It keeps a copy of the
// text and answers IDOK at once.
int RecordBox(HWND, LPCSTR pszText, LPCSTR, UINT) {
    g_boxes.push_back(pszText);
    return IDOK;
}

// While another thread holds the remote-control mutex, adding the card must return NULL and show
// exactly one message. Once the mutex is free the card opens, and the count of one proves that no
// further message appeared.
TEST_F(CardTest, PipCardTellsWhenTheHardwareIsTaken) {
    CFamilyScope family(L"713x_PIP TV Card Capture");
    g_boxes.clear();
    // The replaced function is a global shared with other tests, so it is saved here and put back
    // at the end.
    auto pfnOld = g_pfnCardMessageBox;
    g_pfnCardMessageBox = RecordBox;
    {
        CRemoteMutexHolder holder;
        EXPECT_EQ(nullptr, AddCapture("713x_PIP TV Card Capture"));
    }
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ("Initfilter lock failed", g_boxes[0]);
    CCaptureWrapper* pCapture = AddCapture("713x_PIP TV Card Capture");
    ASSERT_NE(nullptr, pCapture);
    EXPECT_EQ(1u, g_boxes.size());
    g_pfnCardMessageBox = pfnOld;
}

// The argument of RouteVideo and RouteAudio is a logical input, not a crossbar pin: video 0 goes
// to pin 1, video 2 to pin 0 and audio 2 to pin 6. Output 0 carries video and output 1 audio.
TEST_F(CardTest, Conexant2388xCrossbarMap) {
    CFamilyScope family(L"Conexant 2388x Video Capture");
    CCrossbarWrapper* pCrossbar = dynamic_cast<CCrossbarWrapper*>(
        m_graph.AddFilterByName(&AM_KSCATEGORY_CROSSBAR, "Conexant 2388x Crossbar", "Crossbar"));
    ASSERT_NE(nullptr, pCrossbar);
    EXPECT_TRUE(pCrossbar->RouteVideo(0));
    EXPECT_EQ(1, CrossbarRoutedTo(pCrossbar, 0));
    EXPECT_TRUE(pCrossbar->RouteVideo(2));
    EXPECT_EQ(0, CrossbarRoutedTo(pCrossbar, 0));
    EXPECT_TRUE(pCrossbar->RouteAudio(2));
    EXPECT_EQ(6, CrossbarRoutedTo(pCrossbar, 1));
}

TEST_F(CardTest, AudioLinesAndTunerFilter) {
    const struct {
        const wchar_t* family;
        const char* name;
    } cards[] = {{L"713x TV Card Capture", "713x TV Card Capture"},
                 {L"Conexant 2388x Video Capture", "Conexant 2388x Video Capture"},
                 {L"Conexant 2388x_1 Video Capture", "Conexant 2388x_1 Video Capture"}};
    for (const auto& card : cards) {
        CFamilyScope family(card.family);
        CCaptureWrapper* pCapture = AddCapture(card.name);
        ASSERT_NE(nullptr, pCapture) << card.name;
        simhw::CSimCard* pCard = SimCardOf(pCapture->GetFilter());
        for (int input : {1, 2, 0}) {
            EXPECT_EQ(S_OK, pCapture->SetAudioInput(input, TRUE)) << card.name;
            EXPECT_EQ(DWORD(input) << 12, pCard->Gpio().Levels() & 0x3000) << card.name;
        }
        EXPECT_EQ(S_OK, pCapture->SetAudioInput(0, FALSE));
        // Switching off raises both lines whatever the input, so input 0 ends at 0x3000 here and
        // not at 0.
        EXPECT_EQ(0x3000u, pCard->Gpio().Levels() & 0x3000) << card.name;
        IAMTVTuner* pTvTuner = NULL;
        // Hardware type 3 has a companion tuner filter to ask for the interface, and the reference
        // it gives must be released. The other cards have no such filter and answer E_POINTER, the
        // same code as for a null argument.
        if (pCapture->GetHardwareType() == 3) {
            // The 2388x cards reach their hardware through the driver's tuner filter.
            ASSERT_NE(nullptr, pCapture->m_pCompanionFilter);
            EXPECT_EQ(S_OK, pCapture->GetTvTunerInterface(&pTvTuner));
            if (pTvTuner) pTvTuner->Release();
        } else {
            EXPECT_EQ(E_POINTER, pCapture->GetTvTunerInterface(&pTvTuner));
        }
        EXPECT_EQ(E_POINTER, pCapture->GetTvTunerInterface(NULL));
        m_graph.RemoveAllFilterWrappers();
    }
}

// ---------------------------------------------------------------- EMP audio

std::vector<ULONG> g_empCalls;
// Result that the fake's Enable returns; the test sets it to choose between a device that accepts
// and one that refuses.
HRESULT g_hrEmp = S_OK;

// Stands in for the control object and records the values passed to Enable. The other four methods
// return E_UNEXPECTED, so a wrapper that called one of them by mistake would get a failure.
class CFakeEmpControl : public CUnknown, public IEmpAudioControl {
public:
    explicit CFakeEmpControl(LPUNKNOWN pUnk) : CUnknown(TEXT("EMP control"), pUnk) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IEmpAudioControl) return GetInterface(static_cast<IEmpAudioControl*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP Method1(ULONG) override { return E_UNEXPECTED; }
    STDMETHODIMP Method2(ULONG) override { return E_UNEXPECTED; }
    STDMETHODIMP Method3(ULONG) override { return E_UNEXPECTED; }
    STDMETHODIMP Method4(ULONG) override { return E_UNEXPECTED; }
    STDMETHODIMP Enable(ULONG value) override {
        g_empCalls.push_back(value);
        return g_hrEmp;
    }
};

CUnknown* WINAPI CreateFakeEmpControl(LPUNKNOWN pUnk, HRESULT*) { return new CFakeEmpControl(pUnk); }

// The prefix registers a control object of the stand-ins; this one is not there.
CUnknown* WINAPI CreateNoEmpControl(LPUNKNOWN, HRESULT* phr) {
    *phr = REGDB_E_CLASSNOTREG;
    return NULL;
}

// The wrapper binds only when the control object can be created and its Enable succeeds. The three
// parts cover a missing object, a working one and one that refuses.
TEST_F(CardTest, EmpAudioDeviceNeedsItsControlObject) {
    CTestDevice device(CLSID_AudioInputDeviceCategory, "USB EMP Audio Device", "kav_emp_test", CLSID_KavSimTvAudio);
    ASSERT_TRUE(device.Registered());
    g_empCalls.clear();
    {
        // The override lasts for this block only, so the control object can be replaced by the
        // fake afterwards.
        CClassOverride none(CLSID_EmpAudioControl, CreateNoEmpControl);
        CUsbEmpAudioDeviceWrapper missing(&m_graph, &CLSID_AudioInputDeviceCategory, "USB EMP Audio Device", FALSE);
        // The filter itself was found, so the missing control object is what keeps the wrapper
        // unbound.
        EXPECT_NE(nullptr, missing.GetFilter());
        EXPECT_FALSE(missing.m_bBound);
    }
    CClassOverride control(CLSID_EmpAudioControl, CreateFakeEmpControl);
    g_hrEmp = S_OK;
    CFilterWrapper* pWrapper = m_graph.AddFilterByName(&CLSID_AudioInputDeviceCategory, "USB EMP Audio Device", "Audio");
    ASSERT_NE(nullptr, pWrapper);
    EXPECT_NE(nullptr, dynamic_cast<CUsbEmpAudioDeviceWrapper*>(pWrapper));
    // Exactly one call with the value 1: the failed attempt before it reached no control object
    // and must have added nothing.
    EXPECT_EQ(std::vector<ULONG>{1}, g_empCalls);
    g_hrEmp = E_FAIL;
    CUsbEmpAudioDeviceWrapper refused(&m_graph, &CLSID_AudioInputDeviceCategory, "USB EMP Audio Device", FALSE);
    EXPECT_FALSE(refused.m_bBound);
    // The row comes before the catch-all of the audio inputs.
    FilterDescriptor* pRow = FindFilterDescriptorByName(&CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");
    ASSERT_NE(nullptr, pRow);
    EXPECT_STREQ("USB EMP Audio Device", pRow->name);
}

}  // namespace
