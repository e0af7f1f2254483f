// Wrappers of the time-shift filter, the HAL switch, the Sorvadex
// demultiplexer and the audio renderers, against filters of this process
// that answer their control interfaces (and Wine's own renderer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioOutputWrapper.h"
#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "HalSwitchWrapper.h"
#include "TestDevices.h"
#include "TimeShiftWrapper.h"

namespace {

class OutsideWrappers : public ComTest {
protected:
    // The options and the call list of the fake filters are globals shared by the whole process.
    // Without this reset, a refusal or a recorded call from one test would show up in the next.
    void SetUp() override {
        ComTest::SetUp();
        g_fakeOptions = FakeOptions();
        g_fakeCalls.clear();
    }
};

// Only a dot in the last path component starts an extension, and only the last such dot counts:
// "buffer.a.b" becomes "buffer.a.idx". Both kinds of slash end a folder name. A name without an
// extension gets ".idx" appended.
TEST(TimeShiftIndexPath, BesideTheDataFile) {
    struct {
        const char* data;
        const char* index;  // NULL: refused
    } cases[] = {
        {"D:\\TV\\buffer.mpg", "D:\\TV\\buffer.idx"},
        {"C:\\a\\b", "C:\\a\\b.idx"},
        {"C:\\x.y\\z.mpg", "C:\\x.y\\z.idx"},
        {"C:\\x.y\\z", "C:\\x.y\\z.idx"},          // a folder's dot does not count
        {"D:\\TV.tmp\\buffer", "D:\\TV.tmp\\buffer.idx"},
        {"D:/TV.tmp/buffer", "D:/TV.tmp/buffer.idx"},
        {"buffer.a.b", "buffer.a.idx"},
        {"D:\\电视.缓存\\时移", "D:\\电视.缓存\\时移.idx"},
        {"", NULL},
        {NULL, NULL},
    };
    for (auto& c : cases) {
        char sz[MAX_PATH];
        BOOL bOk = MakeIndexPath(c.data, sz, sizeof(sz));
        EXPECT_EQ(c.index != NULL, !!bOk) << (c.data ? c.data : "(null)");
        // A refused path must leave an empty string behind, so a caller that ignores the result
        // does not read an uninitialised buffer.
        EXPECT_STREQ(c.index ? c.index : "", sz);
    }
    // Bounded: the longest data path whose index path fits, and one more.
    std::string data = "C:\\" + std::string(MAX_PATH - 8, 'd');  // + ".idx" + terminator = MAX_PATH
    char sz[MAX_PATH];
    // MAX_PATH is 260. The data path has 3 + 252 = 255 characters, ".idx" makes it 259 and the
    // terminator fills the last place. One more character has to be refused, not cut.
    EXPECT_TRUE(MakeIndexPath(data.c_str(), sz, sizeof(sz)));
    EXPECT_EQ(MAX_PATH - 1, (int)strlen(sz));
    data += "d";
    // Filled with x and without a terminator, so the empty string expected below can only have
    // been written by MakeIndexPath.
    memset(sz, 'x', sizeof(sz));
    EXPECT_FALSE(MakeIndexPath(data.c_str(), sz, sizeof(sz)));
    EXPECT_STREQ("", sz);
}

TEST_F(OutsideWrappers, TimeShiftCallsCountOnlyS_OK) {
    // The override has to be in place before the wrapper, whose constructor creates the filter of
    // this class.
    CClassOverride over(CLSID_OrvantaTimeShift, CreateFakeTimeShift);
    CTimeShiftWrapper wrapper(NULL, &CLSID_OrvantaTimeShift);
    ASSERT_TRUE(wrapper.m_bBound);
    LONGLONG pos = 4096, a = 0, b = 0, c = 0;
    EXPECT_TRUE(wrapper.SetReadPosition(&pos));
    EXPECT_TRUE(wrapper.GetPositions(&a, &b, &c));
    EXPECT_EQ(1, a);
    EXPECT_EQ(3, c);
    // 1048576 bytes reach the filter as 1025, one more than 1048576 / 1024.
    LONGLONG bytes = 1024 * 1024;
    EXPECT_TRUE(wrapper.SetBuffer(&bytes, TRUE));
    EXPECT_TRUE(wrapper.TogglePause());
    // The wrapper derives the index path itself and passes both. The dot in the folder "TV.tmp"
    // must not be taken for an extension.
    EXPECT_TRUE(wrapper.SetFile("D:\\TV.tmp\\buffer"));
    std::vector<std::string> expected = {"SetReadPosition 4096", "GetPositions", "SetBuffer 1025", "TogglePause",
                                         "SetFile D:\\TV.tmp\\buffer D:\\TV.tmp\\buffer.idx"};
    EXPECT_EQ(expected, g_fakeCalls);

    // S_FALSE would pass a SUCCEEDED() test. The wrapper takes S_OK alone as success, so each of
    // these calls reports failure.
    g_fakeOptions.hrResult = S_FALSE;
    EXPECT_FALSE(wrapper.TogglePause());
    EXPECT_FALSE(wrapper.SetReadPosition(&pos));
    EXPECT_FALSE(wrapper.SetFile("C:\\a\\b"));
    // An index path that does not fit is not handed to the filter.
    g_fakeCalls.clear();
    std::string longPath(400, 'p');
    EXPECT_FALSE(wrapper.SetFile(longPath.c_str()));
    EXPECT_TRUE(g_fakeCalls.empty());

    // Creating the filter is not enough: without its control interface the wrapper counts as
    // unbound.
    g_fakeOptions.bOfferInterface = false;
    CTimeShiftWrapper without(NULL, &CLSID_OrvantaTimeShift);
    EXPECT_FALSE(without.m_bBound);
}

TEST_F(OutsideWrappers, HalSwitchPausesResumesAndReinitialisesCleanly) {
    CClassOverride over(CLSID_OrvantaHalSwitch, CreateFakeHalSwitch);
    CHalSwitchWrapper wrapper(NULL, &CLSID_OrvantaHalSwitch);
    ASSERT_TRUE(wrapper.m_bBound);
    EXPECT_EQ(S_OK, wrapper.Reset());
    EXPECT_EQ(S_OK, wrapper.Pause());
    EXPECT_EQ(S_OK, wrapper.Resume());
    std::vector<std::string> expected = {"Reset 0", "Pause", "Resume"};
    EXPECT_EQ(expected, g_fakeCalls);

    // A second Init gives back the first interface.
    ULONG nBefore = wrapper.m_pFilter->AddRef();
    wrapper.m_pFilter->Release();
    EXPECT_TRUE(wrapper.Init());
    ULONG nAfter = wrapper.m_pFilter->AddRef();
    wrapper.m_pFilter->Release();
    EXPECT_EQ(nBefore, nAfter);

    g_fakeOptions.bOfferInterface = false;
    CHalSwitchWrapper without(NULL, &CLSID_OrvantaHalSwitch);
    EXPECT_FALSE(without.m_bBound);
    // Without the interface each call answers E_FAIL instead of going through a null pointer.
    EXPECT_EQ(E_FAIL, without.Pause());
    EXPECT_EQ(E_FAIL, without.Resume());
    EXPECT_EQ(E_FAIL, without.Reset());
}

TEST_F(OutsideWrappers, SorvaduxBindsTheFilterLibrary) {
    CSorvaduxWrapper wrapper(NULL, &CLSID_OrvantaSorvadux);
    ASSERT_TRUE(wrapper.m_bBound);
    ASSERT_TRUE(wrapper.m_pDemux != NULL);
    ASSERT_TRUE(wrapper.FindPinByName("Input") != NULL);
    // Stopping is allowed although nothing was started.
    wrapper.StopReceiveData();
    // The same reference count check as for the HAL switch: a repeated Init must not leave another
    // reference on the filter.
    ULONG nBefore = wrapper.m_pFilter->AddRef();
    wrapper.m_pFilter->Release();
    EXPECT_TRUE(wrapper.Init());
    ULONG nAfter = wrapper.m_pFilter->AddRef();
    wrapper.m_pFilter->Release();
    EXPECT_EQ(nBefore, nAfter);

    // A filter without the interface: unbound, and stopping does nothing.
    CSorvaduxWrapper other(NULL, &CLSID_SmartTee);
    EXPECT_FALSE(other.m_bBound);
    EXPECT_EQ(NULL, other.m_pDemux);
    // There is no result to compare; the test is that the call returns although m_pDemux is NULL.
    other.StopReceiveData();
}

TEST(AudioVolume, PercentToAttenuation) {
    // A plain TEST does not run the SetUp of OutsideWrappers, so the options are reset by hand.
    g_fakeOptions = FakeOptions();
    CAudioRenderWrapper wrapper(NULL, (const GUID*)NULL);  // unbound: the conversion needs no renderer
    struct {
        int percent;
        // Each percent is worth 60 units below 0: 50 gives (50 - 100) * 60 = -3000. Values under 0
        // are held at 0 percent, so -20 gives -6000. Values over 100 are not held: 150 gives 3000,
        // which is left to the renderer to refuse.
        int units;
    } cases[] = {{0, -6000}, {1, -5940}, {50, -3000}, {99, -60}, {100, 0}, {-20, -6000}, {150, 3000}};
    for (auto& c : cases) EXPECT_EQ(c.units, wrapper.ConvertVolume(c.percent)) << c.percent;
}

TEST_F(OutsideWrappers, RendererVolumeAndMute) {
    CClassOverride over(CLSID_DSoundRender, CreateFakeRenderer);
    {
        // The wrapper lives in a block of its own because its destructor makes the last put_Volume
        // call, which has to be in the list before the comparison.
        CDirectSoundFilterWrapper wrapper(NULL, &CLSID_DSoundRender);
        ASSERT_TRUE(wrapper.m_bBound);
        EXPECT_TRUE(wrapper.m_pClock != NULL);
        EXPECT_FALSE(wrapper.m_bMuted);
        int n = 50;
        EXPECT_TRUE(wrapper.SetVolume(&n, TRUE));
        n = 150;
        EXPECT_FALSE(wrapper.SetVolume(&n, TRUE));  // refused by the renderer
        // The refused 3000 was sent, and so appears in the call list, but the remembered volume
        // changes only when the renderer accepts it.
        EXPECT_EQ(-3000, wrapper.m_nVolume);
        EXPECT_TRUE(wrapper.SetMute(TRUE));
        n = 20;
        EXPECT_TRUE(wrapper.SetVolume(&n, TRUE));  // only remembered
        // While muted, 20 percent is stored as -4800 and not sent. It reaches the renderer when
        // the mute is lifted.
        EXPECT_EQ(-4800, wrapper.m_nVolume);
        EXPECT_TRUE(wrapper.SetMute(FALSE));
        EXPECT_TRUE(wrapper.SetMute(TRUE));
    }  // leaves the renderer at the remembered volume
    std::vector<std::string> expected = {"put_Volume -3000", "put_Volume 3000", "put_Volume -10000",
                                         "put_Volume -4800", "put_Volume -10000", "put_Volume -4800"};
    EXPECT_EQ(expected, g_fakeCalls);

    // A renderer already at -10000 starts muted and stays there on unmute.
    g_fakeCalls.clear();
    g_fakeOptions.lInitialVolume = -10000;
    {
        CDirectSoundFilterWrapper wrapper(NULL, &CLSID_DSoundRender);
        ASSERT_TRUE(wrapper.m_bBound);
        // The muted state is read from the renderer's volume at binding. As -10000 is also the
        // volume remembered, unmuting and the destructor both write -10000 again.
        EXPECT_TRUE(wrapper.m_bMuted);
        EXPECT_EQ(-10000, wrapper.m_nVolume);
        EXPECT_TRUE(wrapper.SetMute(FALSE));
    }
    expected = {"put_Volume -10000", "put_Volume -10000"};
    EXPECT_EQ(expected, g_fakeCalls);

    // Without IBasicAudio, or without the clock: unbound, and no call.
    g_fakeCalls.clear();
    g_fakeOptions = FakeOptions();
    g_fakeOptions.bOfferInterface = false;
    {
        CDirectSoundFilterWrapper wrapper(NULL, &CLSID_DSoundRender);
        EXPECT_FALSE(wrapper.m_bBound);
        int n = 50;
        EXPECT_FALSE(wrapper.SetVolume(&n, TRUE));
        EXPECT_FALSE(wrapper.SetMute(TRUE));
    }
    // Fresh options bring IBasicAudio back, so the clock alone is missing in the next case.
    g_fakeOptions = FakeOptions();
    g_fakeOptions.bOfferClock = false;
    {
        CDirectSoundFilterWrapper wrapper(NULL, &CLSID_DSoundRender);
        EXPECT_FALSE(wrapper.m_bBound);
    }
    g_fakeOptions = FakeOptions();
    g_fakeOptions.bOfferClock = false;
    {
        CClassOverride render(CLSID_AudioRender, CreateFakeRenderer);
        CAudioRenderWrapper wrapper(NULL, &CLSID_AudioRender);  // needs no clock
        EXPECT_TRUE(wrapper.m_bBound);
    }
}

// Wine's own DirectSound renderer, on the prefix's null sound device.
TEST_F(OutsideWrappers, WineDirectSoundRenderer) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    // The graph returns the base type. The cast gives NULL both when the add failed and when
    // another wrapper class was chosen, so one ASSERT covers the two.
    CDirectSoundFilterWrapper* pRenderer = dynamic_cast<CDirectSoundFilterWrapper*>(
        graph.AddFilterByClsid(&CLSID_DSoundRender, "Default DirectSound Device"));
    ASSERT_TRUE(pRenderer != NULL);
    int n = 50;
    ASSERT_TRUE(pRenderer->SetVolume(&n, TRUE));
    // This holds its own reference to the renderer. It keeps the filter alive after the wrapper is
    // removed, so the volume left behind can still be read.
    ComPtr<IBasicAudio> audio;
    ASSERT_HRESULT_SUCCEEDED(pRenderer->m_pFilter->QueryInterface(IID_IBasicAudio, (void**)&audio));
    long lVolume = 0;
    audio->get_Volume(&lVolume);
    EXPECT_EQ(-3000, lVolume);
    ASSERT_TRUE(pRenderer->SetMute(TRUE));
    audio->get_Volume(&lVolume);
    EXPECT_EQ(-10000, lVolume);
    graph.RemoveFilterWrapper(pRenderer);  // unmuted as it goes
    audio->get_Volume(&lVolume);
    EXPECT_EQ(-3000, lVolume);
}

}  // namespace
