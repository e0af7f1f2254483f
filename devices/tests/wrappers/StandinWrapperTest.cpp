// The time-shift and HAL switch wrappers on the stand-in filters registered
// in the test prefix: the buffer's index file lands beside the buffer even in
// a folder whose name has a dot.
#include <gtest/gtest.h>

#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "HalSwitchWrapper.h"
#include "TestSupport.h"
#include "TimeShiftWrapper.h"
#include "VkiCodecWrappers.h"

#include <typeinfo>
#include <vector>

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

namespace {

// Each VKI codec row binds its own codec among the three of the prefix, with
// the codec-state interface the MPEG-4 recording sets.
TEST_F(StandinWrappers, VkiCodecRowsBindTheirOwnCodec) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    struct {
        const char* name;
        const std::type_info& type;
    } rows[] = {{VKI_CODEC_V3_NAME, typeid(CMicrosoftMpeg4VkiCodecV3Wrapper)},
                {VKI_CODEC_V1_NAME, typeid(CMicrosoftMpeg4VkiCodecV1Wrapper)},
                {VKI_CODEC_V2_NAME, typeid(CMicrosoftMpeg4VkiCodecV2Wrapper)}};
    for (auto& row : rows) {
        CFilterWrapper* p = graph.AddFilterByName(&CLSID_VideoCompressorCategory, row.name, row.name, 0, 0);
        ASSERT_TRUE(p != NULL) << row.name;
        EXPECT_TRUE(typeid(*p) == row.type) << row.name;
        EXPECT_TRUE(p->m_bBound) << row.name;
        EXPECT_STREQ(row.name, p->GetDeviceName());
        CVideoCompressorWrapper* pCodec = static_cast<CVideoCompressorWrapper*>(p);
        ASSERT_TRUE(pCodec->m_pCompressDialogs != NULL) << row.name;
        char state[16] = "quality=7";
        EXPECT_TRUE(pCodec->SetCodecState(state, sizeof(state))) << row.name;
        // A state the codec refuses (more than it keeps) is reported.
        std::vector<char> huge(5000, 'x');
        EXPECT_FALSE(pCodec->SetCodecState(huge.data(), int(huge.size()))) << row.name;
    }
    CFilterWrapper* pNone =
        graph.AddFilterByName(&CLSID_VideoCompressorCategory, "Microsoft MPEG-4  VKI  Codec V4", "V4", 0, 0);
    EXPECT_TRUE(pNone == NULL || !pNone->m_bBound);
}

}  // namespace
