// The frame count the recording tests wait on, on AVI files laid out as a
// writer leaves them while it still writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AviFrames.h"
#include "TestSupport.h"

namespace {

std::string Chunk(const char* fourcc, const std::string& data) {
    uint32_t cb = (uint32_t)data.size();
    std::string s(fourcc, 4);
    s.append((const char*)&cb, 4);
    s += data;
    if (cb & 1) s += '\0';
    return s;
}
std::string List(const char* type, const std::string& body, uint32_t cb) {
    std::string s("LIST", 4);
    s.append((const char*)&cb, 4);
    return s + std::string(type, 4) + body;
}

std::string Avi(const std::string& movi, uint32_t cbMovi) {
    std::string body = std::string("AVI ", 4) + List("hdrl", Chunk("avih", std::string(56, '\0')), 60) +
                       Chunk("JUNK", std::string(100, '\0')) + List("movi", movi, cbMovi);
    return Chunk("RIFF", body);
}

TEST(AviFrames, CountsVideoChunksOfTheMoviListsOnly) {
    std::string dir = kavtest::MakeTempDir("aviframes");
    std::string frames = Chunk("00dc", std::string(33, 'v')) + Chunk("01wb", std::string(10, 'a')) +
                         List("rec ", Chunk("00db", "xy") + Chunk("00dc", ""), 4 + 8 + 2 + 8) + Chunk("00dc", "z");
    std::string whole = dir + "\\whole.avi";
    ASSERT_TRUE(kavtest::WriteWholeFile(whole, Avi(frames, 4 + (uint32_t)frames.size())));
    EXPECT_EQ(4, kavtest::CountAviVideoFrames(whole));

    // While writing: the movi list's size is still 0 and the last chunk is cut.
    std::string growing = dir + "\\growing.avi";
    std::string partial = Avi(frames + Chunk("00dc", std::string(50, 'v')), 0);
    ASSERT_TRUE(kavtest::WriteWholeFile(growing, partial.substr(0, partial.size() - 20)));
    EXPECT_EQ(5, kavtest::CountAviVideoFrames(growing));

    // A writer that fills its headers in at the end: zeros up to the movi list.
    std::string noHeaders = dir + "\\noheaders.avi";
    std::string body = Avi(frames, 0);
    size_t movi = body.find("movi") - 8;
    ASSERT_TRUE(kavtest::WriteWholeFile(noHeaders, std::string(movi, '\0') + body.substr(movi)));
    EXPECT_EQ(4, kavtest::CountAviVideoFrames(noHeaders));

    // An OpenDML super index in the header names the video chunks too.
    std::string indexed = dir + "\\indexed.avi";
    std::string indx = Chunk("indx", std::string(8, '\0') + "00dc" + std::string(28, '\0'));
    std::string odml = std::string("AVI ", 4) + List("hdrl", indx, 4 + (uint32_t)indx.size()) +
                       List("movi", frames, 0);
    ASSERT_TRUE(kavtest::WriteWholeFile(indexed, Chunk("RIFF", odml)));
    EXPECT_EQ(4, kavtest::CountAviVideoFrames(indexed));

    std::string notAvi = dir + "\\not.avi";
    ASSERT_TRUE(kavtest::WriteWholeFile(notAvi, Chunk("RIFF", "WAVEfmt ")));
    EXPECT_EQ(0, kavtest::CountAviVideoFrames(notAvi));
    EXPECT_EQ(0, kavtest::CountAviVideoFrames(dir + "\\missing.avi"));
    EXPECT_TRUE(kavtest::IsAviName("C:\\x\\A.AVI"));
    EXPECT_FALSE(kavtest::IsAviName("a.mpg"));
}

}  // namespace
