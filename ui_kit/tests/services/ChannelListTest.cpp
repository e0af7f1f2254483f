// The channel list and its file "TVChannel.txt".
#include <gtest/gtest.h>
#include <string>
#include "ChannelList.h"
#include "TestSupport.h"

namespace {
// Checks how a channel list is parsed, edited, searched and kept in an INI-style text file. A
// channel travels as a value "frequency,name,flags": Parse turns it into a CChannelEntry, Load
// collects the entries in file order, and ToString and Save give the text back. File tests write
// raw bytes, load them, in some cases change the list, then save and compare the file, because
// Save keeps the lines the list does not own. Tests without a file build the list with MakeList
// and compare its order through Names, which joins the entry names into one string.
std::string Names(const CChannelList& list) {
    std::string s;
    for (const CChannelEntry& e : list.m_entries) s += (LPCSTR)e.m_strName;
    return s;
}

CChannelList MakeList(std::initializer_list<CChannelEntry> entries) {
    CChannelList list;
    for (const CChannelEntry& e : entries) list.Add(e);
    return list;
}

struct ChannelFileTest : ::testing::Test {
    std::string dir = kavtest::MakeTempDir("channels");
    std::string Write(const std::string& text) {
        std::string path = dir + "TVChannel.txt";
        kavtest::WriteWholeFile(path, text);
        return path;
    }
};
}  // namespace

TEST(ChannelEntry, ParsesFrequencyNameAndFlags) {
    // The frequency ends at the first comma and the flags start after the last one; what lies
    // between is the name, so "567250,A,B,3" gives "A,B". With a single comma the rest is the name
    // and the flags are 1. Parsing fails without a comma or with nothing before the first one,
    // while text that is no number only gives 0.
    struct Case {
        const char* text;
        BOOL ok;
        UINT frequency;
        const char* name;
        UINT flags;
    } cases[] = {
        {"567250,News,3", TRUE, 567250, "News", 3},
        {"567250,News", TRUE, 567250, "News", 1},             // one comma: shown
        {"567250,A,B,3", TRUE, 567250, "A,B", 3},             // the name keeps its commas
        {"abc,X,1", TRUE, 0, "X", 1},                         // no number: frequency 0
        {"1,X,zz", TRUE, 1, "X", 0},                          // no number: flags 0
        {"  -5,中央一台,2", TRUE, (UINT)-5, "中央一台", 2},    // blanks and sign
        {"49750,,7", TRUE, 49750, "", 7},
        {"7,x;y,1", TRUE, 7, "x;y", 1},
        {"NoComma", FALSE, 0, "", 0},
        {",X,1", FALSE, 0, "", 0},
        {"", FALSE, 0, "", 0},
    };
    for (const Case& c : cases) {
        CChannelEntry entry(9, "old", 9);
        EXPECT_EQ(c.ok, entry.Parse(c.text)) << c.text;
        if (!c.ok) {
            EXPECT_STREQ("old", entry.m_strName) << c.text;   // untouched
            continue;
        }
        EXPECT_EQ(c.frequency, entry.m_nFrequency) << c.text;
        EXPECT_STREQ(c.name, entry.m_strName) << c.text;
        EXPECT_EQ(c.flags, entry.m_nFlags) << c.text;
    }
    CChannelEntry entry;
    entry.Parse("567250,A,B,3");
    EXPECT_STREQ("567250,A,B,3", entry.ToString());
    // -5 is read as the UINT 4294967291 but comes back as "-5", so ToString writes the numbers as
    // signed.
    entry.Parse("-5,x,-1");
    EXPECT_STREQ("-5,x,-1", entry.ToString());
}

// A mask of 0 stands for the state with no flags set: HasFlags(0) is true only for flags 0,
// ClearFlags(0) leaves that state by setting 1, and SetFlags(0) enters it by dropping all flags.
TEST(ChannelEntry, FlagHelpersTreatAZeroMaskApart) {
    CChannelEntry e(1000, "a", 0);
    EXPECT_TRUE(e.HasFlags(0));
    EXPECT_FALSE(e.HasFlags(1));
    e.ClearFlags(0);   // flags 0 become 1
    EXPECT_EQ(1u, e.m_nFlags);
    e.ClearFlags(0);   // other flags stay
    EXPECT_EQ(1u, e.m_nFlags);
    // A nonzero mask is added to the flags already there: 1 | 2 | 8 = 11. HasFlags then needs just
    // one matching bit, so 4 | 8 passes although 4 is not set.
    e.SetFlags(CChannelEntry::kFavourite | 8);
    EXPECT_EQ(11u, e.m_nFlags);
    EXPECT_TRUE(e.IsFavourite());
    EXPECT_TRUE(e.HasFlags(4 | 8));
    EXPECT_FALSE(e.HasFlags(0));
    e.ClearFlags(CChannelEntry::kFavourite);
    EXPECT_EQ(9u, e.m_nFlags);
    e.SetFlags(0);
    EXPECT_EQ(0u, e.m_nFlags);
    e.Reset();
    EXPECT_EQ(0u, e.m_nFrequency);
    EXPECT_STREQ("", e.m_strName);
}

// The window runs from 300 below to 300 above. The frequencies are unsigned, so the distance must
// be taken without wrapping when the other frequency is the larger one.
TEST(ChannelEntry, FrequencyWindowIsInclusive) {
    CChannelEntry e(567250, "", 1);
    EXPECT_TRUE(e.IsFrequencyNear(567550, 300));
    EXPECT_TRUE(e.IsFrequencyNear(566950, 300));
    EXPECT_FALSE(e.IsFrequencyNear(567551, 300));
    EXPECT_FALSE(e.IsFrequencyNear(566949, 300));
}

// Six values stand in the first [Channel] section; "NoComma" and ",X,1" do not parse, which leaves
// four. The entry added before Load is dropped, and neither [Other] nor the second [Channel]
// contributes.
TEST_F(ChannelFileTest, LoadTakesTheFirstChannelSectionRawAndSkipsBadValues) {
    std::string path = Write(
        "[Other]\r\n0=1,Lost,1\r\n"
        "[Channel]\r\n"
        "0=567250,News,3\r\n"
        "1=NoComma\r\n"
        "7=49750,CCTV-1;综合\r\n"      // key names are not looked at; ';' is not a comment here
        "0=55250,Sport,1\r\n"           // a repeated key is a channel of its own
        "2=,X,1\r\n"
        "3=abc,Zero,1\r\n"
        "[Channel]\r\n0=1,Second,1\r\n");
    CChannelList list;
    list.Add(CChannelEntry(1, "before", 1));
    ASSERT_TRUE(list.Load(path.c_str()));
    ASSERT_EQ(4u, list.m_entries.size());
    EXPECT_EQ("NewsCCTV-1;综合SportZero", Names(list));
    EXPECT_EQ(567250u, list.m_entries[0].m_nFrequency);
    EXPECT_EQ(1u, list.m_entries[1].m_nFlags);
    EXPECT_EQ(55250u, list.m_entries[2].m_nFrequency);
    EXPECT_EQ(0u, list.m_entries[3].m_nFrequency);
}

// Damaged and hand-edited channel files: every channel line is read, names
// are split at comma bytes whatever bytes they hold, and the file written
// back holds the names byte for byte in "frequency,name,flags", keys
// numbered from 0.
struct ChannelFileCase {
    const char* pszWhat;
    std::vector<std::string> values;  // the value lines, in file order
    // Read by index next to values, so it needs at least as many elements.
    std::vector<std::string> keys;    // their keys as the file has them
    std::vector<std::string> names;   // the names read
    std::vector<UINT> flags;
    std::vector<std::string> written;  // the values written back, when not those read
};

TEST_F(ChannelFileTest, DamagedNamesAndRepeatedKeysComeBackByteForByte) {
    // In code page 936 the byte \xa1 can begin a two-byte character. A search that steps by
    // characters could swallow the comma after it, so these cases pin the split to single bytes.
    const ChannelFileCase cases[] = {
        {"a lone lead byte before the flags", {"567250,\xa1,3"}, {"0"}, {"\xa1"}, {3}},
        {"a lone lead byte inside a name with a comma", {"49750,A\xa1,B,1"}, {"0"}, {"A\xa1,B"}, {1}},
        {"a lead byte at the end of a one-comma value", {"49750,\xfe"}, {"0"}, {"\xfe"}, {1}, {"49750,\xfe,1"}},
        {"bytes 0x80 and 0xff", {"1,\x80\xff,2"}, {"0"}, {"\x80\xff"}, {2}},
        {"Chinese and a comma", {"49750,中央一台,少儿,2"}, {"0"}, {"中央一台,少儿"}, {2}},
        {"blanks, '=' and ';'", {"7, a=b ; c ,1"}, {"0"}, {" a=b ; c "}, {1}},
        {"three channels repeated under the same keys",
         {"49750,A,1", "57750,B,3", "65750,C,1", "77250,D,1", "85250,E,2", "93250,F,1"},
         {"0", "1", "2", "0", "1", "2"},
         {"A", "B", "C", "D", "E", "F"},
         {1, 3, 1, 1, 2, 1}},
        {"keys with blanks and gaps", {"49750,A,1", "57750,B,1", "65750,C,1"}, {"0 ", "5", "0"}, {"A", "B", "C"},
         {1, 1, 1}},
    };
    for (const ChannelFileCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::string text = "[Channel]\r\n", expected = "[Channel]\r\n";
        for (size_t i = 0; i < c.values.size(); ++i) {
            text += c.keys[i] + "=" + c.values[i] + "\r\n";
            // The expected keys are the indexes, whatever the file had: "0 ", "5" and "0" become
            // 0, 1 and 2.
            expected += std::to_string(i) + "=" + (c.written.empty() ? c.values[i] : c.written[i]) + "\r\n";
        }
        std::string path = Write(text);
        CChannelList list;
        ASSERT_TRUE(list.Load(path.c_str()));
        ASSERT_EQ(c.names.size(), list.m_entries.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(c.names[i], std::string(list.m_entries[i].m_strName)) << i;
            EXPECT_EQ(c.flags[i], list.m_entries[i].m_nFlags) << i;
        }
        ASSERT_TRUE(list.Save(path.c_str()));
        EXPECT_EQ(expected, kavtest::ReadWholeFile(path));
        // Written by us, read and written again: the same bytes.
        CChannelList again;
        ASSERT_TRUE(again.Load(path.c_str()));
        ASSERT_TRUE(again.Save(path.c_str()));
        EXPECT_EQ(expected, kavtest::ReadWholeFile(path));
    }
}

// FALSE leaves the old list in place, while a readable file without [Channel] gives TRUE and an
// empty list. TRUE therefore does not promise that there are channels.
TEST_F(ChannelFileTest, MissingFileKeepsTheListAndNoSectionEmptiesIt) {
    CChannelList list;
    list.Add(CChannelEntry(1, "kept", 1));
    EXPECT_FALSE(list.Load((dir + "none.txt").c_str()));
    EXPECT_EQ("kept", Names(list));
    EXPECT_TRUE(list.Load(Write("[Favourites]\r\n0=1,x,1\r\n").c_str()));
    EXPECT_TRUE(list.m_entries.empty());
}

// Keys 5 and 9 become 0 and 1, and the two added channels follow as 2 and 3 inside the section,
// ahead of [Extra], which is left alone.
TEST_F(ChannelFileTest, SaveRenumbersAndRoundTrips) {
    std::string path = Write("[Channel]\r\n5=1,a,1\r\n9=2,b,1\r\n[Extra]\r\nx=1\r\n");
    CChannelList list;
    ASSERT_TRUE(list.Load(path.c_str()));
    list.Add(CChannelEntry(567250, "A,B", 3));
    list.Add(CChannelEntry(49750, "中央一台", 2));
    ASSERT_TRUE(list.Save(path.c_str()));
    EXPECT_EQ("[Channel]\r\n0=1,a,1\r\n1=2,b,1\r\n2=567250,A,B,3\r\n3=49750,中央一台,2\r\n[Extra]\r\nx=1\r\n",
              kavtest::ReadWholeFile(path));
    CChannelList again;
    ASSERT_TRUE(again.Load(path.c_str()));
    ASSERT_EQ(list.m_entries.size(), again.m_entries.size());
    for (size_t i = 0; i < list.m_entries.size(); ++i)
        EXPECT_STREQ(list.m_entries[i].ToString(), again.m_entries[i].ToString());
    CChannelList empty;
    // Saving an empty list removes the channel lines but keeps the section header in its place.
    ASSERT_TRUE(empty.Save(path.c_str()));
    EXPECT_EQ("[Channel]\r\n[Extra]\r\nx=1\r\n", kavtest::ReadWholeFile(path));
    EXPECT_FALSE(list.Save((dir + "no\\such\\folder\\TVChannel.txt").c_str()));
    // A file that does not exist gets the section alone.
    ASSERT_TRUE(list.Save((dir + "new.txt").c_str()));
    EXPECT_EQ("[Channel]\r\n0=1,a,1\r\n1=2,b,1\r\n2=567250,A,B,3\r\n3=49750,中央一台,2\r\n",
              kavtest::ReadWholeFile(dir + "new.txt"));
}

// What the list does not read stays as it stood at the save: lines before
// the section, a second [Channel], an [Other] section, lines that are no
// channel, in their places. Every channel is written as "frequency,name,
// flags" of what was read (a value with one comma gets its flags 1); a new
// channel follows the last.
TEST_F(ChannelFileTest, WhatTheListDoesNotReadStaysAsItStood) {
    // The channels are News, Minus, Spaced and Keep. "2=NoComma" has a key but does not parse, so
    // it stays as a foreign line and takes no number; that is why Keep is still number 3 after the
    // save.
    const std::string text =
        "// the user's channels\r\n"
        "[Channel]\r\n"
        "0=567250,News\r\n"
        "1=-1,Minus,1\r\n"
        "2= 65750 ,Spaced,01\r\n"
        "junk line\r\n"
        "2=NoComma\r\n"
        "\r\n"
        "3=49750,Keep,3\r\n"
        "[Other]\r\n"
        "a = 1 ; note\r\n"
        "[Channel]\r\n"
        "0=1,Second,1\r\n";
    std::string path = Write(text);
    CChannelList list;
    ASSERT_TRUE(list.Load(path.c_str()));
    ASSERT_EQ(4u, list.m_entries.size());
    ASSERT_TRUE(list.Save(path.c_str()));
    std::string expected = text;
    expected.replace(expected.find("0=567250,News\r\n"), 15, "0=567250,News,1\r\n");
    expected.replace(expected.find("2= 65750 ,Spaced,01\r\n"), 21, "2=65750,Spaced,1\r\n");
    EXPECT_EQ(expected, kavtest::ReadWholeFile(path));

    list.m_entries[3].m_strName = "Kept";
    list.Add(CChannelEntry(57750, "New", 1));
    ASSERT_TRUE(list.Save(path.c_str()));
    expected.replace(expected.find("3=49750,Keep,3\r\n"), 16, "3=49750,Kept,3\r\n4=57750,New,1\r\n");
    EXPECT_EQ(expected, kavtest::ReadWholeFile(path));

    // Four channels now stand against five old channel lines. They take the first four places in
    // order, and the fifth line goes. News, Spaced and Kept fill the three places above "junk
    // line", and New takes the place Kept had below it, so foreign lines stay put while a channel
    // may move across them.
    list.RemoveAt(1);
    list.m_entries[0].m_nFlags = 3;
    ASSERT_TRUE(list.Save(path.c_str()));
    CChannelList again;
    ASSERT_TRUE(again.Load(path.c_str()));
    ASSERT_EQ(4u, again.m_entries.size());
    EXPECT_EQ("NewsSpacedKeptNew", Names(again));
    const std::string saved = kavtest::ReadWholeFile(path);
    EXPECT_EQ(std::string::npos, saved.find("Minus")) << "the channel removed";
    EXPECT_NE(std::string::npos, saved.find("[Channel]\r\n0=567250,News,3\r\n1=65750,Spaced,1\r\n2=49750,Kept,3\r\n"
                                            "junk line\r\n2=NoComma\r\n\r\n3=57750,New,1\r\n[Other]"))
        << saved;
    EXPECT_NE(std::string::npos, saved.find("[Other]\r\na = 1 ; note\r\n[Channel]\r\n0=1,Second,1\r\n")) << saved;
}

// Written for the Linux-side check (configparser, code page 936).
TEST_F(ChannelFileTest, WritesTheFileOtherToolsRead) {
    // Runs only when the variable names an output path, and the file is left there for the outside
    // check. Otherwise the test is skipped, not failed.
    const char* pszOut = getenv("KAV_CHANNEL_OUT");
    if (pszOut == NULL) GTEST_SKIP() << "KAV_CHANNEL_OUT not set";
    CChannelList list = MakeList({CChannelEntry(49750, "中央一台", 3), CChannelEntry(57750, "湖南卫视", 1),
                                  CChannelEntry(65750, "Sport, Live", 2), CChannelEntry(77250, "", 0)});
    ASSERT_TRUE(list.Save(pszOut));
}

TEST(ChannelList, ShownPositionsMapToEntries) {
    CChannelList list = MakeList({CChannelEntry(1, "a", 0), CChannelEntry(2, "b", 2), CChannelEntry(3, "c", 1),
                                  CChannelEntry(4, "d", 3), CChannelEntry(5, "e", 0)});
    // n counts matches from 0, and the result is an index in the whole list. The flags are 0, 2,
    // 1, 3, 0, so mask 1 matches entries 2 and 3, and n = 1 gives 3.
    EXPECT_EQ(2, list.FindNthWithFlags(0, 1));
    EXPECT_EQ(3, list.FindNthWithFlags(1, 1));
    EXPECT_EQ(-1, list.FindNthWithFlags(2, 1));   // only two shown
    EXPECT_EQ(0, list.FindNthWithFlags(0, 0));    // mask 0: flags 0
    EXPECT_EQ(4, list.FindNthWithFlags(1, 0));
    EXPECT_EQ(-1, list.FindNthWithFlags(5, 1));   // n must be an index of the whole list
    EXPECT_EQ(-1, list.FindNthWithFlags(-1, 1));
    EXPECT_STREQ("c", list.GetNthWithFlags(0, 1)->m_strName);
    EXPECT_EQ(nullptr, list.GetNthWithFlags(3, 2));
    CChannelList three = MakeList({CChannelEntry(1, "a", 1), CChannelEntry(2, "b", 1), CChannelEntry(3, "c", 1)});
    EXPECT_EQ(-1, three.FindNthWithFlags(5, 1));
}

TEST(ChannelList, MoveRemoveInsertAndLookups) {
    auto abcd = [] {
        return MakeList({CChannelEntry(1, "A", 1), CChannelEntry(2, "B", 1), CChannelEntry(3, "C", 1),
                         CChannelEntry(4, "D", 1)});
    };
    // The target index is counted before the entry is taken out: 0 to 3 puts A in front of D,
    // giving BCAD, not BCDA. A target past the end or below 0 appends, as in 0 to 9 and 2 to -3,
    // while a source outside the list changes nothing.
    struct Case {
        int from, to;
        const char* result;
    } moves[] = {{0, 3, "BCAD"}, {3, 0, "DABC"}, {1, 1, "ABCD"}, {0, 9, "BCDA"}, {9, 0, "ABCD"}, {-1, 0, "ABCD"},
                 {2, -3, "ABDC"}};
    for (const Case& m : moves) {
        CChannelList list = abcd();
        list.Move(m.from, m.to);
        EXPECT_EQ(m.result, Names(list)) << m.from << "->" << m.to;
    }
    CChannelList list = abcd();
    list.RemoveAt(1);
    list.RemoveAt(7);
    list.RemoveAt(-1);
    EXPECT_EQ("ACD", Names(list));
    list.InsertAt(0, CChannelEntry(9, "X", 1));
    list.InsertAt(99, CChannelEntry(9, "Y", 1));
    EXPECT_EQ("XACDY", Names(list));
    CChannelEntry out(0, "untouched", 0);
    // The list holds five entries, so 4 is the last index; a failed GetEntry leaves the caller's
    // entry alone.
    EXPECT_FALSE(list.GetEntry(5, out));
    EXPECT_STREQ("untouched", out.m_strName);
    EXPECT_TRUE(list.GetEntry(4, out));
    EXPECT_STREQ("Y", out.m_strName);
    EXPECT_EQ(nullptr, list.GetAt(-1));
    // An index equal to the size gives end(), which must not be dereferenced.
    EXPECT_TRUE(list.IteratorAt(5) == list.m_entries.end());
    EXPECT_STREQ("C", list.IteratorAt(2)->m_strName);
}

TEST(ChannelList, SearchResultKeepsNamesOfChannelsFoundAgain) {
    CChannelList live = MakeList({CChannelEntry(567250, "新闻", 3), CChannelEntry(600000, "电影", 1),
                                  CChannelEntry(600100, "Second", 1)});
    CChannelList found = MakeList({CChannelEntry(567500, "CH1", 1),   // 250 kHz away: takes the name
                                   CChannelEntry(567600, "CH2", 1),   // 350 kHz away: keeps its own
                                   CChannelEntry(600050, "CH3", 1),   // the first old match wins
                                   CChannelEntry(567000, "CH4", 1)}); // an old name may go to several
    CChannelList kept;
    kept.m_entries = live.m_entries;
    // Names are looked up in the old entries, not in those already replaced: 567000 is 250 from
    // the old 567250 but 500 from the new 567500. The old entries must therefore last until each
    // found channel has its name.
    kept.ReplaceAll(found, TRUE);
    ASSERT_EQ(4u, kept.m_entries.size());
    EXPECT_STREQ("新闻", kept.m_entries[0].m_strName);
    EXPECT_EQ(567500u, kept.m_entries[0].m_nFrequency);
    EXPECT_EQ(1u, kept.m_entries[0].m_nFlags);   // flags come from the search
    EXPECT_STREQ("CH2", kept.m_entries[1].m_strName);
    EXPECT_STREQ("电影", kept.m_entries[2].m_strName);
    EXPECT_STREQ("新闻", kept.m_entries[3].m_strName);
    CChannelList replaced;
    replaced.m_entries = live.m_entries;
    // With FALSE the found names stay as they are, even where a frequency is near an old one.
    replaced.ReplaceAll(found, FALSE);
    EXPECT_EQ("CH1CH2CH3CH4", Names(replaced));
    EXPECT_EQ(300u, replaced.m_nMergeTolerance);
}
