// The time-shift and HAL switch wrappers on the stand-in filters registered
// in the test prefix: the buffer's index file lands beside the buffer even in
// a folder whose name has a dot.
#include <gtest/gtest.h>

#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "HalSwitchWrapper.h"
#include "TestSupport.h"
#include "TimeShiftWrapper.h"

namespace {

class StandinWrappers : public ComTest {};

TEST_F(StandinWrappers, TimeShiftIndexStaysBesideTheBuffer) {
    std::string dir = kavtest::MakeTempDir("timeshift");
    std::string folder = dir + "\\TV.tmp";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    std::string data = folder + "\\buffer";

    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CTimeShiftWrapper* pTimeShift =
        dynamic_cast<CTimeShiftWrapper*>(graph.AddFilterByClsid(&CLSID_OrvantaTimeShift, "TimeShift"));
    ASSERT_TRUE(pTimeShift != NULL);
    EXPECT_TRUE(pTimeShift->FindPinByName("XForm In") && pTimeShift->FindPinByName("XForm Out"));
    LONGLONG bytes = 1 << 20;
    ASSERT_TRUE(pTimeShift->SetBuffer(&bytes, FALSE));
    ASSERT_TRUE(pTimeShift->SetFile(data.c_str()));
    std::string index = kavtest::ReadWholeFile(data + ".idx");
    ASSERT_GE(index.size(), 8u);
    EXPECT_EQ("KAVTSIDX", index.substr(0, 8));
    EXPECT_FALSE(kavtest::FileExists(dir + "\\TV.idx"));

    LONGLONG held = -1, position = -1, size = -1;
    ASSERT_TRUE(pTimeShift->GetPositions(&held, &position, &size));
    EXPECT_EQ(0, held);
    EXPECT_EQ(bytes, size);
    LONGLONG beyond = 10;
    EXPECT_FALSE(pTimeShift->SetReadPosition(&beyond));  // nothing held yet
}

TEST_F(StandinWrappers, HalSwitchControls) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CHalSwitchWrapper* pSwitch =
        dynamic_cast<CHalSwitchWrapper*>(graph.AddFilterByClsid(&CLSID_OrvantaHalSwitch, "HALSwitch"));
    ASSERT_TRUE(pSwitch != NULL);
    EXPECT_TRUE(pSwitch->FindPinByName("Stream In") && pSwitch->FindPinByName("Stream Out"));
    EXPECT_EQ(S_OK, pSwitch->Reset());
    EXPECT_EQ(S_OK, pSwitch->Pause());
    EXPECT_EQ(S_OK, pSwitch->Resume());
}

}  // namespace
