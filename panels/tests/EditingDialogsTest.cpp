// The texts of the file-properties dialog and the progress dialog's elapsed
// time, from clip lists whose media information is set by hand.
#include <gtest/gtest.h>

#include "FilePropertiesDialog.h"
#include "ProgressDialog.h"

namespace {

CClipList ClipOf(LONGLONG llSize, double dLength, BOOL bMpeg, DWORD dwVersion, WORD wLayer) {
    CClipList clip;
    MediaInfo& info = clip.m_info.m_info;
    memset(&info, 0, sizeof(info));
    info.llFileSize = llSize;
    info.bIsMpeg = bMpeg;
    info.dwMpegVersion = dwVersion;
    info.wAudioLayer = wLayer;
    info.dwWidth = 720;
    info.dwHeight = 576;
    info.dFrameRate = 25.0;
    info.wChannels = 2;
    info.dwSampleRate = 48000;
    info.dwAudioBitRate = 224000;
    clip.m_info.m_strFileName = "C:\\Video\\a.mpg";
    clip.m_segments.AddTail(ClipSegment{0.0, dLength, 1, 1});
    return clip;
}

TEST(FileProperties, TextsFollowTheMediaInformation) {
    struct {
        LONGLONG llSize;
        double dLength;
        BOOL bMpeg;
        DWORD dwVersion;
        WORD wLayer;
        const char *pszSize, *pszType, *pszLength, *pszAudio;
    } const cases[] = {
        {1048575, 59.9, TRUE, 1, 2, "1023K", "MPEG-1", "59秒", "Mpeg Audio Layer2"},
        {1048576, 3600.0, TRUE, 2, 4, "1M", "MPEG-2", "1小时0秒", "Mpeg Audio Layer3"},
        {5LL * 1024 * 1024 * 1024, 3725.0, TRUE, 2, 3, "5120M", "MPEG-2", "1小时2分5秒", "Unknown Audio Type!"},
        {2048, 61.0, FALSE, 0, 1, "2K", "Microsoft AVI Files", "1分1秒", "Mpeg Audio Layer1"},
        {0, 0.0, TRUE, 1, 0, "0K", "MPEG-1", "0秒", "Unknown Audio Type!"},
    };
    for (const auto& c : cases) {
        FilePropertyTexts texts;
        FormatFileProperties(ClipOf(c.llSize, c.dLength, c.bMpeg, c.dwVersion, c.wLayer), texts);
        EXPECT_STREQ(c.pszSize, texts.strSize) << c.llSize;
        EXPECT_STREQ(c.pszType, texts.strType) << c.llSize;
        EXPECT_STREQ(c.pszLength, texts.strLength) << c.dLength;
        EXPECT_STREQ(c.pszAudio, texts.strAudioType) << c.wLayer;
        EXPECT_STREQ("C:\\Video\\a.mpg", texts.strFileName);
        EXPECT_STREQ("720 x 576", texts.strFrameSize);
        EXPECT_STREQ("25.00帧/秒", texts.strFrameRate);
        EXPECT_STREQ("2", texts.strChannels);
        EXPECT_STREQ("48000 Hz", texts.strSampleRate);
        EXPECT_STREQ("224 kb/s", texts.strBitRate);
    }
}

TEST(ProgressDialog, ElapsedTimeReadsHoursMinutesSeconds) {
    EXPECT_STREQ("01:05:00", CProgressDialog::FormatElapsed(CTimeSpan(0, 1, 5, 0)));
    EXPECT_STREQ("00:00:07", CProgressDialog::FormatElapsed(CTimeSpan(7)));
}

}  // namespace
