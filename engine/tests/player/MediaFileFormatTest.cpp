/*
 * Feeds a table of major type and subtype pairs to ClassifyFileMediaType and checks the kind
 * number each gives, 0 being the answer for a pair that matches no kind.
 */
#include <gtest/gtest.h>

#include <dshow.h>

#include "MediaFileFormat.h"

namespace {

// Both GUIDs count: PCM gives 1 under Audio but 0 under Stream, and Avi gives 4 under Stream but 0
// under Video.
TEST(MediaFileFormat, KindFollowsTheSourcePinsMediaType) {
    struct Case {
        const GUID* pMajor;
        const GUID* pSub;
        int nKind;
    } cases[] = {
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1System, 2},   {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1VideoCD, 2},
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1Video, 2},    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_PROGRAM, 3},
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_TRANSPORT, 3}, {&MEDIATYPE_Stream, &MEDIASUBTYPE_Avi, 4},
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG1Audio, 1},    {&MEDIATYPE_Stream, &MEDIASUBTYPE_WAVE, 1},
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_DssAudio, 1},      {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM, 1},
        {&MEDIATYPE_Stream, &MEDIASUBTYPE_PCM, 0},           {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1Audio, 0},
        {&MEDIATYPE_Video, &MEDIASUBTYPE_Avi, 0},            {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24, 0},
        {&MEDIATYPE_Stream, &GUID_NULL, 0},                  {&GUID_NULL, &GUID_NULL, 0},
    };
    for (const Case& c : cases) {
        AM_MEDIA_TYPE mt = {};
        mt.majortype = *c.pMajor;
        mt.subtype = *c.pSub;
        // A failure prints the row's index, 9 for Audio with PCM; the subtraction needs c to be a
        // reference into the array, not a copy.
        EXPECT_EQ(c.nKind, ClassifyFileMediaType(&mt)) << &c - cases;
    }
    EXPECT_EQ(0, ClassifyFileMediaType(NULL));
}

}  // namespace
