/*
 * Exercises CMediaType on its own: copying and comparing format blocks, partial matching against
 * wildcards, and the sample size rules. Every test builds its own objects, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include "MediaType.h"

namespace {

TEST(MediaType, CopiesOwnFormatBlocksAndCompareByContent) {
    CMediaType a;
    EXPECT_FALSE(a.IsValid());
    a.SetType(&MEDIATYPE_Video);
    a.SetSubtype(&MEDIASUBTYPE_MPEG1Payload);
    a.SetFormatType(&FORMAT_MPEGVideo);
    BYTE* pb = a.AllocFormatBuffer(16);
    ASSERT_TRUE(pb);
    for (int i = 0; i < 16; i++) pb[i] = (BYTE)i;

    CMediaType b(a);
    // Equal content behind different pointers: the copy owns its block, so the write to byte 3
    // below reaches b alone.
    EXPECT_NE(a.Format(), b.Format());
    EXPECT_TRUE(a == b);
    b.Format()[3] = 99;
    EXPECT_TRUE(a != b);
    EXPECT_EQ(3, a.Format()[3]);

    BYTE* pGrown = b.ReallocFormatBuffer(32);
    ASSERT_TRUE(pGrown);
    // Growing from 16 to 32 bytes keeps the old content, and byte 20, past the old end, reads as
    // zero.
    EXPECT_EQ(99, pGrown[3]);
    EXPECT_EQ(0, pGrown[20]);
    EXPECT_EQ(32u, b.FormatLength());

    AM_MEDIA_TYPE* pmt = CreateMediaType(&a);
    ASSERT_TRUE(pmt);
    EXPECT_EQ(16u, pmt->cbFormat);
    EXPECT_EQ(15, pmt->pbFormat[15]);
    CMediaType c;
    c = *pmt;
    DeleteMediaType(pmt);
    // The source is already deleted here, so c can only match through its own copy of the block.
    EXPECT_TRUE(c == a);
}

TEST(MediaType, PartialMatchTable) {
    CMediaType full;
    full.SetType(&MEDIATYPE_Audio);
    full.SetSubtype(&MEDIASUBTYPE_MPEG1AudioPayload);
    full.SetFormatType(&FORMAT_WaveFormatEx);
    full.AllocFormatBuffer(4);
    // GUID_NULL in the partial type matches anything; a GUID that is set must be equal.
    struct Case { const GUID* major; const GUID* sub; BOOL expect; } cases[] = {
        {&GUID_NULL, &GUID_NULL, TRUE},
        {&MEDIATYPE_Audio, &GUID_NULL, TRUE},
        {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1AudioPayload, TRUE},
        {&MEDIATYPE_Video, &GUID_NULL, FALSE},
        {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1Payload, FALSE},
    };
    for (const Case& c : cases) {
        CMediaType partial;
        partial.SetType(c.major);
        partial.SetSubtype(c.sub);
        EXPECT_EQ(c.expect, full.MatchesPartial(&partial));
    }
    EXPECT_FALSE(full.IsPartiallySpecified());
    CMediaType noFormat(&MEDIATYPE_Audio);
    EXPECT_TRUE(noFormat.IsPartiallySpecified());
}

TEST(MediaType, SampleSizeAndZeroLengthFormat) {
    CMediaType mt;
    EXPECT_EQ(1u, mt.GetSampleSize());
    // Zero stands for samples of varying size.
    mt.SetSampleSize(0);
    EXPECT_FALSE(mt.IsFixedSize());
    EXPECT_EQ(0u, mt.GetSampleSize());
    mt.SetSampleSize(3072);
    EXPECT_EQ(3072u, mt.GetSampleSize());
    EXPECT_TRUE(mt.SetFormat(NULL, 0));
    EXPECT_EQ(NULL, mt.Format());
    EXPECT_EQ(NULL, mt.AllocFormatBuffer(0));
}

}  // namespace
