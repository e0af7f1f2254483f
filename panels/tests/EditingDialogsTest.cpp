// The texts of the file-properties dialog and the progress dialog's elapsed
// time, from clip lists whose media information is set by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FilePropertiesDialog.h"
#include "ProgressDialog.h"
#include "resource.h"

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

// The dialog's elapsed-time line: the time since its start as hours,
// minutes and seconds, at each tick of its timer; a stop keeps the last.
TEST(ProgressDialog, ElapsedTimeShowsHoursMinutesSecondsSinceTheStart) {
    CProgressDialog dlg;
    ASSERT_TRUE(dlg.Create(CProgressDialog::IDD, NULL));
    auto Elapsed = [&] {
        CString str;
        dlg.GetDlgItemText(IDC_PROGRESS_ELAPSED, str);
        return std::string((LPCSTR)str);
    };
    // Its own timer ticks once a second from the start (the template shows
    // "00:00:00" until the first tick).
    ASSERT_EQ("00:00:00", Elapsed());
    dlg.StartTimer();
    const ULONGLONG ullUntil = ::GetTickCount64() + 20000;
    MSG msg;
    while (Elapsed() == "00:00:00" && ::GetTickCount64() < ullUntil) {
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
        ::Sleep(20);
    }
    const std::string first = Elapsed();
    EXPECT_EQ(8u, first.size()) << first;
    EXPECT_EQ(0u, first.find("00:0")) << first;
    EXPECT_NE("00:00:00", first) << "a tick within 20 s";
    // Runs that started that long ago (the clock's second may turn between
    // the start set here and the tick's reading).
    for (const auto& c : {std::make_pair(CTimeSpan(0, 1, 5, 0), "01:05:0"), std::make_pair(CTimeSpan(0, 0, 0, 7), "00:00:0"),
                          std::make_pair(CTimeSpan(0, 10, 59, 58), "10:59:5")}) {
        dlg.m_timeStart = CTime::GetCurrentTime() - c.first;
        dlg.SendMessage(WM_TIMER, CProgressDialog::TIMER_ELAPSED);
        const std::string shown = Elapsed();
        EXPECT_EQ(0u, shown.find(c.second)) << shown;
        EXPECT_EQ(8u, shown.size()) << shown;
    }
    dlg.m_timeStart = CTime::GetCurrentTime() - CTimeSpan(0, 2, 0, 0);
    dlg.SendMessage(WM_TIMER, CProgressDialog::TIMER_ELAPSED);
    const std::string last = Elapsed();
    dlg.StopTimer();
    EXPECT_FALSE(::KillTimer(dlg.m_hWnd, CProgressDialog::TIMER_ELAPSED)) << "no timer left after the stop";
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    EXPECT_EQ(last, Elapsed());
    dlg.DestroyWindow();
}

}  // namespace
