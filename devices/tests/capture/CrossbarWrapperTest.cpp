// The crossbar wrapper on the simulated 713x card's crossbar (six inputs:
// tuner, composite, S-Video video and three audio inputs; two outputs).
#include <gtest/gtest.h>

#include "CaptureTestSupport.h"
#include "CrossbarWrapper.h"

namespace {

// Opens a wrapper class directly, with no filter graph as owner, so that different crossbar maps
// can run against the same simulated card.
template <class Base>
class CTestCrossbar : public Base {
public:
    CTestCrossbar(CFilterGraphWrapper* pOwner, const char* pszName)
        : Base(pOwner, &AM_KSCATEGORY_CROSSBAR, pszName, FALSE) {
        // A failed Init is recorded in m_bBound, which the tests check before they route. Init
        // needs this-> because Base depends on the template parameter.
        if (!this->Init()) this->m_bBound = FALSE;
    }
};

class CrossbarWrapperSim : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }

    // Crossbar routes the stand-in logged since the last clear.
    static int RouteCalls(IBaseFilter* pFilter) {
        // Counts the route calls that reached the filter, which shows whether the wrapper refused
        // a request itself or passed it on.
        std::string log = SimLogOf(pFilter);
        int n = 0;
        for (size_t at = log.find("IAMCrossbar::Route"); at != std::string::npos;
             at = log.find("IAMCrossbar::Route", at + 1))
            ++n;
        return n;
    }
};

TEST_F(CrossbarWrapperSim, DefaultMapRoutesBySource) {
    CTestCrossbar<CCrossbarWrapper> crossbar(NULL, "713x TV Card Crossbar");
    ASSERT_TRUE(crossbar.m_bBound);
    // Audio inputs follow the three video inputs, so source 2 lands on input 5. Source -1 falls
    // back to source 0, which is input 3.
    EXPECT_TRUE(crossbar.RouteAudio(2));
    EXPECT_EQ(5, CrossbarRoutedTo(&crossbar, 1));
    EXPECT_TRUE(crossbar.RouteVideo(2));
    EXPECT_EQ(2, CrossbarRoutedTo(&crossbar, 0));
    EXPECT_TRUE(crossbar.RouteVideo(5));  // outside 0..2: source 0
    EXPECT_EQ(0, CrossbarRoutedTo(&crossbar, 0));
    EXPECT_TRUE(crossbar.RouteAudio(-1));
    EXPECT_EQ(3, CrossbarRoutedTo(&crossbar, 1));
}

TEST_F(CrossbarWrapperSim, PinsOutsideTheCrossbarAreRefused) {
    CTestCrossbar<CCrossbarWrapper> crossbar(NULL, "713x TV Card Crossbar");
    ASSERT_TRUE(crossbar.m_bBound);
    // The count below must start from an empty log. Valid inputs are 0 to 5 and valid outputs 0
    // and 1; 6 and 2 are the first values past each end.
    ClearSimLog(crossbar.GetFilter());
    EXPECT_FALSE(crossbar.Route(7, 0));
    EXPECT_FALSE(crossbar.Route(6, 0));
    EXPECT_FALSE(crossbar.Route(-1, 0));
    EXPECT_FALSE(crossbar.Route(0, 2));
    EXPECT_FALSE(crossbar.Route(0, -1));
    EXPECT_EQ(0, RouteCalls(crossbar.GetFilter()));
    EXPECT_TRUE(crossbar.Route(1, 0));
    EXPECT_EQ(1, RouteCalls(crossbar.GetFilter()));
}

// Both pin numbers are in range here, so the refusal comes from the crossbar and has to be passed
// back as FALSE.
TEST_F(CrossbarWrapperSim, RefusedRouteIsFalse) {
    CTestCrossbar<CCrossbarWrapper> crossbar(NULL, "713x TV Card Crossbar");
    ASSERT_TRUE(crossbar.m_bBound);
    // Video input 3 is an audio pin: the crossbar cannot route it to the video output.
    EXPECT_FALSE(crossbar.Route(3, 0));
}

TEST_F(CrossbarWrapperSim, RoutableMapSharesAudioInput4) {
    CTestCrossbar<CRoutableCrossbarWrapper> crossbar(NULL, "713x TV Card Crossbar");
    ASSERT_TRUE(crossbar.m_bBound);
    // This map sends source 2 to input 4, where the default map uses 5; source 0 stays on input 3.
    EXPECT_EQ(4, crossbar.m_anAudioInput[2]);
    EXPECT_TRUE(crossbar.RouteAudio(2));
    EXPECT_EQ(4, CrossbarRoutedTo(&crossbar, 1));
    EXPECT_TRUE(crossbar.RouteAudio(0));
    EXPECT_EQ(3, CrossbarRoutedTo(&crossbar, 1));
}

TEST_F(CrossbarWrapperSim, UnboundCrossbarRoutesNothing) {
    // No filter has this name, so the wrapper stays unbound and routing must return FALSE.
    CTestCrossbar<CCrossbarWrapper> crossbar(NULL, "No Such Crossbar");
    EXPECT_FALSE(crossbar.m_bBound);
    EXPECT_FALSE(crossbar.RouteVideo(0));
}

}  // namespace
