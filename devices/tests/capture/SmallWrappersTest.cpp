// The small wrapper bases: a capture device without hardware access, the
// TV-audio wrapper on the simulated card's TV-audio filter, and the video
// compressor wrapper on Wine's compressors.
#include <gtest/gtest.h>

#include "CaptureTestSupport.h"
#include "CaptureWrapperFamilies.h"

namespace {

class CTestBasicCapture : public CBasicCaptureWrapper {
public:
    CTestBasicCapture(const char* pszName) : CBasicCaptureWrapper(NULL, &CLSID_VideoInputDeviceCategory, pszName, FALSE) {
        if (!Init()) m_bBound = FALSE;
    }
};

class SmallWrappers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(SmallWrappers, BasicCaptureHasTheDecoderStandards) {
    CTestBasicCapture capture("713x TV Card Capture");
    ASSERT_TRUE(capture.m_bBound);
    long current = 0, available = 0;
    EXPECT_EQ(S_OK, capture.GetVideoStandards(&current, &available));
    EXPECT_EQ(0xFF7, available);
    EXPECT_EQ(S_OK, capture.SetVideoStandard(AnalogVideo_PAL_I));
    EXPECT_EQ(S_OK, capture.GetVideoStandards(&current, NULL));
    EXPECT_EQ(AnalogVideo_PAL_I, current);
    capture.SetVideoStandard(AnalogVideo_PAL_D);
    CTestBasicCapture missing("No Such Capture");
    EXPECT_EQ(E_FAIL, missing.GetVideoStandards(&current, &available));
}

TEST_F(SmallWrappers, TvAudioWrapperHoldsIAMTVAudio) {
    CTvAudioWrapper tvAudio(NULL, &AM_KSCATEGORY_TVAUDIO, "713x TV Card TV Audio (Proteus)", FALSE);
    ASSERT_TRUE(tvAudio.Init());
    ASSERT_NE(nullptr, tvAudio.m_pTvAudio);
    EXPECT_EQ(S_OK, tvAudio.m_pTvAudio->put_TVAudioMode(AMTVAUDIO_MODE_MONO));
    // A filter without IAMTVAudio fails the Init.
    CTvAudioWrapper notTvAudio(NULL, &AM_KSCATEGORY_CROSSBAR, "713x TV Card Crossbar", FALSE);
    EXPECT_NE(nullptr, notTvAudio.GetFilter());
    EXPECT_FALSE(notTvAudio.Init());
    EXPECT_EQ(nullptr, notTvAudio.m_pTvAudio);
}

// Wine's Cinepak compressor offers no codec-state interface: the wrapper is
// kept (Init TRUE) and refuses to set a state.
TEST_F(SmallWrappers, CompressorWithoutStateInterfaceRefusesAState) {
    CVideoCompressorWrapper codec(NULL, &CLSID_VideoCompressorCategory, "Cinepak", FALSE);
    ASSERT_NE(nullptr, codec.GetFilter());
    EXPECT_TRUE(codec.Init());
    EXPECT_EQ(nullptr, codec.m_pCompressDialogs);
    BYTE state[16] = {};
    EXPECT_FALSE(codec.SetCodecState(state, sizeof(state)));
    CVideoCompressorWrapper missing(NULL, &CLSID_VideoCompressorCategory, "No Such Codec", FALSE);
    EXPECT_FALSE(missing.Init());
    EXPECT_FALSE(missing.SetCodecState(state, sizeof(state)));
}

}  // namespace
