// The callbacks the libraries fetch by name: which names answer, the texts
// they send (bounded at 1024 characters), the progress events, the counted
// allocations, and the notify window.
#include <gtest/gtest.h>

#include <string>

#include "DiscCallbacks.h"
#include "DiscTestSupport.h"
#include "DiscEvents.h"
#include "contracts/DiscLibraryCalls.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

namespace {

// Gives each test its own window and registers it as the target of the callbacks' events. TearDown
// unregisters it before m_window is destroyed, so the global setting doesn't outlive the window it
// names.
class DiscCallbacks : public ::testing::Test {
protected:
    void SetUp() override { SetDiscNotifyWindow(m_window.GetHwnd()); }
    void TearDown() override { SetDiscNotifyWindow(NULL); }

    // The cast checks nothing: T has to be the signature that belongs to the name, and an unknown
    // name yields a null pointer that must not be called.
    template <typename T>
    T Burner(const char* pszName) {
        return reinterpret_cast<T>(ResolveBurnerCallback(pszName));
    }
    template <typename T>
    T Author(const char* pszName) {
        return reinterpret_cast<T>(ResolveAuthorCallback(pszName));
    }

    CDiscEventWindow m_window;
};

TEST_F(DiscCallbacks, ResolversAnswerTheirNamesOnly) {
    for (const char* pszName : {"malloc", "free", "err_printf", "wrn_printf", "inf_printf", "prg_printf", "cache_printf",
                                "yield", "ok_cancel", "retry_cancel"})
        EXPECT_TRUE(ResolveBurnerCallback(pszName) != NULL) << pszName;
    for (const char* pszName : {"malloc", "free", "err_printf", "wrn_printf", "inf_printf", "prg_printf", "yield",
                                "next_disk", "overall_prg"})
        EXPECT_TRUE(ResolveAuthorCallback(pszName) != NULL) << pszName;
    // Names match exactly: a capital letter or a trailing space is enough to miss. The first two
    // names belong to the authoring library alone.
    for (const char* pszName : {"overall_prg", "next_disk", "Malloc", "malloc ", "", "printf"})
        EXPECT_TRUE(ResolveBurnerCallback(pszName) == NULL) << pszName;
    for (const char* pszName : {"cache_printf", "ok_cancel", "retry_cancel", "Free"})
        EXPECT_TRUE(ResolveAuthorCallback(pszName) == NULL) << pszName;
    EXPECT_TRUE(ResolveBurnerCallback(NULL) == NULL);
    // The same function for both where the behaviour is the same; the
    // libraries' own where it differs.
    EXPECT_EQ(ResolveBurnerCallback("inf_printf"), ResolveAuthorCallback("inf_printf"));
    // The burner's version formats its text, appends the number and also sends a progress event;
    // the authoring one sends only a text, as the next test shows.
    EXPECT_NE(ResolveBurnerCallback("prg_printf"), ResolveAuthorCallback("prg_printf"));
}

TEST_F(DiscCallbacks, TextsAndProgressReachTheWindow) {
    Burner<PFN_DISC_PRINTF>("inf_printf")("%d files in %s", 3, "VIDEO_TS");
    Burner<PFN_DISC_PRINTF>("err_printf")("no disc in %d", 1);
    Burner<PFN_DISC_PRINTF>("wrn_printf")("slow");
    Burner<PFN_BURN_PRG_PRINTF>("prg_printf")(40, "Writing %s", "track");
    Burner<PFN_CACHE_PRINTF>("cache_printf")(3);
    Author<PFN_DISC_PRINTF>("err_printf")("bad %s", "file");
    Author<PFN_DISC_PRINTF>("wrn_printf")("odd");
    Author<PFN_AUTHOR_PRG_PRINTF>("prg_printf")(7, "Muxing");
    Author<PFN_OVERALL_PRG>("overall_prg")(55);
    BurnerProgressCallback(1, 77);

    // Ten calls leave eight texts, because overall_prg and BurnerProgressCallback send a progress
    // event without one.
    EXPECT_EQ((std::vector<std::string>{"3 files in VIDEO_TS", "Burn error: no disc in 1", "Warning: slow",
                                        "Writing track ---- 40\n", "Cache level: 3", "Author error: bad file",
                                        "Author warning: odd", "Muxing: 7\n"}),
              m_window.Texts());
    // 40 comes from the burner's prg_printf and 77 from the second argument of
    // BurnerProgressCallback. The 7 given to the authoring prg_printf appears in neither list of
    // values.
    EXPECT_EQ((std::vector<int>{40, 77}), m_window.Values(DISC_EVENT_BURN_PROGRESS));
    EXPECT_EQ(std::vector<int>{55}, m_window.Values(DISC_EVENT_AUTHOR_PROGRESS));
    // The burner's progress text comes before its progress event.
    ASSERT_GE(m_window.m_events.size(), 5u);
    // The first three calls send one text event each (indexes 0 to 2), so the fourth call's text
    // is at index 3 and its progress at index 4.
    EXPECT_EQ(DISC_EVENT_TEXT, m_window.m_events[3].nCode);
    EXPECT_EQ(DISC_EVENT_BURN_PROGRESS, m_window.m_events[4].nCode);
}

TEST_F(DiscCallbacks, LongTextsAreCutAt1024Characters) {
    std::string strLong(5000, 'x');
    Burner<PFN_DISC_PRINTF>("inf_printf")("%s", strLong.c_str());
    Burner<PFN_DISC_PRINTF>("err_printf")("%s%s", strLong.c_str(), strLong.c_str());
    Burner<PFN_BURN_PRG_PRINTF>("prg_printf")(99, "%s", strLong.c_str());
    // Here the long string is itself the format; it holds no percent sign, so it needs no further
    // arguments.
    Author<PFN_AUTHOR_PRG_PRINTF>("prg_printf")(1, strLong.c_str());
    std::vector<std::string> texts = m_window.Texts();
    ASSERT_EQ(4u, texts.size());
    // The limit covers the finished text, prefix and progress number included, and one place of
    // the buffer goes to the terminator.
    for (const std::string& s : texts) EXPECT_EQ(size_t(DISC_TEXT_BUFFER - 1), s.size());
    // The cut takes the end, not the prefix: 12 characters of "Burn error: " and the first three
    // of the long string make 15.
    EXPECT_EQ("Burn error: xxx", texts[1].substr(0, 15));
    // The progress still goes out whole.
    EXPECT_EQ(std::vector<int>{99}, m_window.Values(DISC_EVENT_BURN_PROGRESS));
}

TEST_F(DiscCallbacks, AnswersAndCountedBlocks) {
    EXPECT_EQ(0, Burner<PFN_DISC_YIELD>("yield")());  // no key waiting
    EXPECT_EQ(0, Burner<PFN_DISC_QUESTION>("ok_cancel")("Insert a disc"));
    EXPECT_EQ(0, Burner<PFN_DISC_QUESTION>("retry_cancel")("Retry?"));
    EXPECT_EQ(0, Author<PFN_DISC_QUESTION>("next_disk")("Next disc"));

    // Compared with a starting value rather than zero, so blocks still held from elsewhere in the
    // process don't disturb the test.
    LONG lBefore = GetAuthorLiveBlocks();
    void* p1 = Author<PFN_DISC_MALLOC>("malloc")(100);
    void* p2 = Author<PFN_DISC_MALLOC>("malloc")(200);
    EXPECT_EQ(lBefore + 2, GetAuthorLiveBlocks());
    Author<PFN_DISC_FREE>("free")(p1);
    Author<PFN_DISC_FREE>("free")(p2);
    // Freeing NULL must not lower the count, or it would end one below lBefore.
    Author<PFN_DISC_FREE>("free")(NULL);
    EXPECT_EQ(lBefore, GetAuthorLiveBlocks());
    void* p3 = Burner<PFN_DISC_MALLOC>("malloc")(10);  // not counted
    EXPECT_EQ(lBefore, GetAuthorLiveBlocks());
    Burner<PFN_DISC_FREE>("free")(p3);
}

TEST_F(DiscCallbacks, NoWindowNoEvents) {
    SetDiscNotifyWindow(NULL);
    // With no window set the event is dropped; it isn't kept for a window registered later, as the
    // single step at the end shows.
    SendDiscEvent(DISC_EVENT_BURN_START);
    // A window that is gone gets nothing either.
    CDiscEventWindow* pGone = new CDiscEventWindow();
    HWND hGone = pGone->GetHwnd();
    delete pGone;
    SetDiscNotifyWindow(hGone);
    SendDiscEvent(DISC_EVENT_BURN_START);
    SetDiscNotifyWindow(m_window.GetHwnd());
    SendDiscEvent(DISC_EVENT_BURN_DONE);
    // Only the event sent after the live window was registered again arrives; neither of the two
    // start events does.
    EXPECT_EQ(std::vector<std::string>{"35"}, m_window.Steps());
}

}  // namespace
