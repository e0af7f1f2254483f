/*
 * Checks that the session the other GUI and file tests depend on is a Chinese one: narrow strings
 * are CP936, the two named fonts draw full-width glyphs, and files can have Chinese names. It also
 * checks that at least one mixer and one wave output exist. The cases share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <string>

TEST(WineSession, AnsiCodePageIsChinese) {
    EXPECT_EQ(936u, GetACP());
    // A narrow literal is CP936 bytes and round-trips through the system.
    const char text[] = "视频";
    wchar_t wide[8] = {0};
    // Length -1 takes in the terminator, so two characters of two bytes each give 2 + 1 = 3.
    ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8));
    EXPECT_EQ(L'\u89c6', wide[0]);
    EXPECT_EQ(L'\u9891', wide[1]);
}

TEST(WineSession, ChineseFontNamesResolve) {
    HDC dc = GetDC(NULL);
    for (const char* face : {"黑体", "宋体"}) {
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size = {0, 0};
        // A CJK glyph from a real CJK font is about as wide as it is high.
        GetTextExtentPoint32A(dc, "视", 2, &size);
        // The font height is 16, so a full-width glyph is near 16; 12 leaves room for the face's
        // own metrics.
        EXPECT_GE(size.cx, 12) << face;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(NULL, dc);
}

TEST(WineSession, NullSoundDeviceGivesMixers) {
    EXPECT_GE(mixerGetNumDevs(), 1u);
    EXPECT_GE(waveOutGetNumDevs(), 1u);
}

TEST(WineSession, ChineseFileNamesWork) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "录像频道.txt";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
    CloseHandle(file);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_STREQ("录像频道.txt", found.cFileName);
    FindClose(search);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}
