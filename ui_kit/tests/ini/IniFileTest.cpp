#include <gtest/gtest.h>

#include "IniFile.h"
#include "TestSupport.h"

namespace {

class IniFileTest : public testing::Test {
protected:
    void SetUp() override { m_dir = kavtest::MakeTempDir("ini"); }
    std::string Write(const std::string& name, const std::string& content) {
        std::string path = m_dir + name;
        kavtest::WriteWholeFile(path, content);
        return path;
    }
    std::string m_dir;
};

TEST_F(IniFileTest, DuplicateSectionsKeepTheirOrderAndLookupsTakeTheFirst) {
    std::string path = Write("dup.ini", "[A]\r\nx=1\r\n[A]\r\nx=2\r\n");
    CIniFile ini(path.c_str());
    ASSERT_TRUE(ini.Load());
    ASSERT_EQ(2, ini.GetSectionCount());
    int x = 0;
    ASSERT_TRUE(ini.GetSection("A")->GetInt("x", x));
    EXPECT_EQ(1, x);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("[A]\r\nx=1\r\n[A]\r\nx=2\r\n", kavtest::ReadWholeFile(path));
    EXPECT_EQ("No error", ini.GetLastError());
}

TEST_F(IniFileTest, LineSyntax) {
    std::string path = Write("syntax.ini",
                             "[S]\n"
                             "k=v=w\n"
                             "k2 = 5 ; five\n"
                             "; text=1\n"
                             "/ comment=9\n"
                             "no equals sign\n"
                             " [NotAHeader]=3\n"
                             "\n"
                             "[Channel]extra\n"
                             "a=1\n"
                             "a=2\n"
                             "b =1\n"
                             "b =2\n"
                             "[Channel\n"
                             "c=3\n"
                             "[]\n"
                             "[x[y]z]\n");
    CIniFile ini(path.c_str());
    ASSERT_TRUE(ini.Load());
    CIniSection* s = ini.GetSection("S");
    std::string text;
    int n = 0;
    ASSERT_TRUE(s->GetString("k", text));
    EXPECT_EQ("v=w", text);
    ASSERT_TRUE(s->GetString("k2", text));   // stored key "k2 " is trimmed for lookups
    EXPECT_EQ(" 5 ", text);
    ASSERT_TRUE(s->GetInt("k2", n));
    EXPECT_EQ(5, n);
    ASSERT_TRUE(s->GetInt("; text", n));
    EXPECT_EQ(1, n);
    EXPECT_FALSE(s->GetString("/ comment", text));
    ASSERT_TRUE(s->GetInt(" [NotAHeader]", n));
    EXPECT_EQ(3, n);
    EXPECT_EQ(4, s->GetPairCount());

    CIniSection* channel = ini.GetSection("Channel");
    ASSERT_TRUE(channel->GetInt("a", n));
    EXPECT_EQ(2, n);   // same key replaces
    ASSERT_TRUE(channel->GetInt("b", n));
    EXPECT_EQ(1, n);   // "b " repeated appends a second pair that lookups never reach
    ASSERT_TRUE(channel->GetInt("c", n));   // "[Channel" alone is ignored
    EXPECT_EQ(3, n);
    EXPECT_EQ(4, channel->GetPairCount());
    EXPECT_TRUE(ini.HasSection(""));
    EXPECT_TRUE(ini.HasSection("x[y]z"));
    EXPECT_FALSE(ini.HasSection("channel"));   // case-sensitive

    // Saved: every line in its place (the lines that are no pair and the
    // headers as they stood), the repeated "a=2" in the first "a" pair.
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("[S]\r\nk=v=w\r\nk2 = 5 ; five\r\n; text=1\r\n/ comment=9\r\nno equals sign\r\n [NotAHeader]=3\r\n\r\n"
              "[Channel]extra\r\na=2\r\nb =1\r\nb =2\r\n[Channel\r\nc=3\r\n[]\r\n[x[y]z]\r\n",
              kavtest::ReadWholeFile(path));
}

// A file with lines the class reads no pair from (before the first
// section, comments, blank lines, lines without '=', a '[' without its ']')
// and headers with text after their ']' comes back byte for byte; a value
// set changes its line alone.
TEST_F(IniFileTest, LinesThatAreNoPairsComeBackWhereTheyStood) {
    const std::string text =
        "// channels of the user\r\nstray=1\r\n\r\n[Channel] ; tv\r\n0=49750,A,1\r\n/ 1=57750,B,1\r\n\r\n"
        "note without equals\r\n[broken\r\n1=65750,C,1\r\n\r\n[Other]\r\n  x = 1 \r\n\r\n";
    std::string path = Write("kept.ini", text);
    CIniFile ini(path.c_str());
    ASSERT_TRUE(ini.Load());
    ASSERT_EQ(2, ini.GetSectionCount());
    EXPECT_EQ(2, ini.GetSection("Channel")->GetPairCount());
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(text, kavtest::ReadWholeFile(path));
    ini.GetSection("Channel")->SetString("1", "77250,D,1");
    ini.GetSection("Other")->SetString("y", "2");
    ASSERT_TRUE(ini.Save());
    std::string expected = text;
    expected.replace(expected.find("1=65750,C,1"), 11, "1=77250,D,1");
    expected.replace(expected.find("  x = 1 \r\n") + 10, 0, "y=2\r\n");
    EXPECT_EQ(expected, kavtest::ReadWholeFile(path));
}

// The picked pairs give their places to the new pairs in order; the others
// and the kept lines stay.
BOOL PickDigits(const std::string& value) { return !value.empty() && value[0] >= '0' && value[0] <= '9'; }

TEST_F(IniFileTest, ReplacedPairsTakeThePlacesOfThePickedOnes) {
    const struct {
        const char* pszWhat;
        const char* pszFile;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* pszSaved;
    } c_cases[] = {
        {"as many", "[C]\r\na=1\r\nb=x\r\n\r\nc=2\r\n", {{"0", "7"}, {"1", "8"}},
         "[C]\r\n0=7\r\nb=x\r\n\r\n1=8\r\n"},
        {"more: after the last picked", "[C]\r\na=1\r\nb=x\r\n\r\n", {{"0", "7"}, {"1", "8"}, {"2", "9"}},
         "[C]\r\n0=7\r\n1=8\r\n2=9\r\nb=x\r\n\r\n"},
        {"fewer: the rest go", "[C]\r\na=1\r\nb=x\r\nc=2\r\n// end\r\n", {{"0", "7"}}, "[C]\r\n0=7\r\nb=x\r\n// end\r\n"},
        {"none picked: after the last pair", "[C]\r\nb=x\r\n\r\n[D]\r\n", {{"0", "7"}}, "[C]\r\nb=x\r\n0=7\r\n\r\n[D]\r\n"},
        {"no pair: first", "[C]\r\n\r\n[D]\r\n", {{"0", "7"}}, "[C]\r\n0=7\r\n\r\n[D]\r\n"},
        {"none left", "[C]\r\na=1\r\nb=x\r\n", {}, "[C]\r\nb=x\r\n"},
    };
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszWhat);
        std::string path = Write("replace.ini", c.pszFile);
        CIniFile ini(path.c_str());
        ASSERT_TRUE(ini.Load());
        ini.GetSection("C")->ReplacePairs(PickDigits, c.pairs);
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(c.pszSaved, kavtest::ReadWholeFile(path));
        std::string text;
        if (!c.pairs.empty()) {
            ASSERT_TRUE(ini.GetSection("C")->GetString("0", text));
            EXPECT_EQ("7", text);
        }
    }
}

// Kept repeated keys: every line is a pair of its own in file order, lookups
// find the first; a large section loads and its keys are all found (the
// lookups go through the section's index, also after SetString appends).
TEST_F(IniFileTest, RepeatedKeysCanBeKeptAndLargeSectionsLoadWhole) {
    std::string path = Write("repeat.ini", "[C]\r\n0=a\r\n1=b\r\n0=c\r\n0 =d\r\n1=e");
    CIniFile kept(path.c_str());
    kept.SetKeepRepeatedKeys(TRUE);
    ASSERT_TRUE(kept.Load());
    CIniSection* c = kept.GetSection("C");
    ASSERT_EQ(5, c->GetPairCount());
    const char* const values[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], c->GetValueAt(i)) << i;
    std::string text;
    ASSERT_TRUE(c->GetString("0", text));
    EXPECT_EQ("a", text);
    ASSERT_TRUE(c->GetString("1", text));
    EXPECT_EQ("b", text);
    ASSERT_TRUE(kept.Save());
    EXPECT_EQ("[C]\r\n0=a\r\n1=b\r\n0=c\r\n0 =d\r\n1=e\r\n", kavtest::ReadWholeFile(path));
    // The file's own rule without it: a repeated key gives its value to the
    // first pair ("0 =d" is a pair of its own, which lookups never reach).
    CIniFile merged(path.c_str());
    ASSERT_TRUE(merged.Load());
    ASSERT_EQ(3, merged.GetSection("C")->GetPairCount());
    ASSERT_TRUE(merged.GetSection("C")->GetString("0", text));
    EXPECT_EQ("c", text);

    std::string big = "[Channel]\r\n";
    for (int i = 0; i < 100000; ++i) big += std::to_string(i) + "=" + std::to_string(i * 7) + ",Name,1\r\n";
    path = Write("big.ini", big);
    CIniFile large(path.c_str());
    ASSERT_TRUE(large.Load());
    CIniSection* channel = large.GetSection("Channel");
    ASSERT_EQ(100000, channel->GetPairCount());
    for (int i = 0; i < 100000; i += 9973) {
        ASSERT_TRUE(channel->GetString(std::to_string(i).c_str(), text)) << i;
        EXPECT_EQ(std::to_string(i * 7) + ",Name,1", text);
    }
    channel->SetString("100000", "x");
    channel->SetString("5", "y");
    ASSERT_TRUE(channel->GetString("100000", text));
    EXPECT_EQ("x", text);
    EXPECT_EQ("y", channel->GetValueAt(5));
    ASSERT_TRUE(large.Save());
    EXPECT_EQ(big.size() - std::string("35,Name,1").size() + 1 + std::string("100000=x\r\n").size(),
              kavtest::ReadWholeFile(path).size());
}

TEST_F(IniFileTest, ConversionsAndMissingKeys) {
    CIniFile ini;
    CIniSection* s = ini.GetSection("Freq");
    s->SetString("f", "  -12.5e1xyz");
    s->SetString("i", "  +42abc");
    s->SetString("z", "abc");
    double d = 0;
    int n = 7;
    ASSERT_TRUE(s->GetDouble("f", d));
    EXPECT_DOUBLE_EQ(-125.0, d);
    ASSERT_TRUE(s->GetInt("i", n));
    EXPECT_EQ(42, n);
    ASSERT_TRUE(s->GetInt("z", n));
    EXPECT_EQ(0, n);
    n = 7;
    EXPECT_FALSE(s->GetInt("missing", n));
    EXPECT_EQ(7, n);
    s->SetString("i", "5");
    ASSERT_TRUE(s->GetInt("i", n));
    EXPECT_EQ(5, n);
}

TEST_F(IniFileTest, LoadingTwiceKeepsBothCopiesAndNewSectionsAreSavedAsHeaders) {
    std::string path = Write("twice.ini", "[频道]\r\n中央一台=49750\r\n");
    CIniFile ini(path.c_str());
    ASSERT_TRUE(ini.Load());
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(2, ini.GetSectionCount());
    ini.GetSection("频道")->SetString("中央一台", "57750");
    ini.GetSection("Empty");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("[频道]\r\n中央一台=57750\r\n[频道]\r\n中央一台=49750\r\n[Empty]\r\n", kavtest::ReadWholeFile(path));
    ini.Clear();
    EXPECT_EQ(0, ini.GetSectionCount());
}

TEST_F(IniFileTest, FailuresReportTheirTexts) {
    CIniFile missing((m_dir + "none.ini").c_str());
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ("File not exist!", missing.GetLastError());

    CIniFile folder(m_dir.substr(0, m_dir.size() - 1).c_str());   // a folder cannot be opened as a file
    EXPECT_FALSE(folder.Load());
    EXPECT_EQ("Unable to open ini File!", folder.GetLastError());

    CIniFile nowhere((m_dir + "no\\such\\folder\\x.ini").c_str());
    nowhere.GetSection("A")->SetString("k", "v");
    EXPECT_FALSE(nowhere.Save());
    EXPECT_EQ("Unable to open ini File!", nowhere.GetLastError());
}

// A save that cannot replace the file leaves the previous file whole.
TEST_F(IniFileTest, FailedSaveKeepsThePreviousFile) {
    std::string target = m_dir + "busy.ini";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), NULL));   // the name is taken by a folder
    CIniFile ini(target.c_str());
    ini.GetSection("A")->SetString("k", "v");
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ("Unable to open ini File!", ini.GetLastError());
    EXPECT_FALSE(kavtest::FileExists(target + ".new~"));

    std::string path = Write("locked.ini", "[A]\r\nk=old\r\n");
    HANDLE hold = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    CIniFile locked(path.c_str());
    ASSERT_TRUE(locked.Load());
    locked.GetSection("A")->SetString("k", "new");
    EXPECT_FALSE(locked.Save());
    CloseHandle(hold);
    EXPECT_EQ("[A]\r\nk=old\r\n", kavtest::ReadWholeFile(path));
    EXPECT_TRUE(locked.Save());
    EXPECT_EQ("[A]\r\nk=new\r\n", kavtest::ReadWholeFile(path));
}

}  // namespace
