// Strings in code page 936, collections, run-time classes, time and files.
#include <gtest/gtest.h>
#include <olectl.h>

#include "Afx.h"
#include "AfxTestRes.h"
#include "TestSupport.h"

// ---------------------------------------------------------------- CString

// "圓" is B1 41 and "卆" is 85 61 in code page 936: their trail bytes look
// like 'A' and 'a'. "乗" is 81 5C (trail '\'), "億" is 83 7C (trail '|').
TEST(CStringTest, CaseChangesLeaveDoubleByteCharactersAlone) {
    CString s("圓Ab卆");
    // The bytes are B1 41 41 62 85 61. The first 41 is the trail byte of 圓 and must stay, and only
    // the second one, a real 'A', becomes 61.
    s.MakeLower();
    EXPECT_STREQ("圓ab卆", (LPCSTR)s);
    // The final 61 belongs to 卆. Raising it to 41 would silently turn the character into 匒.
    s.MakeUpper();
    EXPECT_STREQ("圓AB卆", (LPCSTR)s);
    EXPECT_EQ(0, CString("圓abc").CompareNoCase("圓ABC"));
    EXPECT_NE(0, CString("卆").CompareNoCase("匒"));  // 85 61 vs 85 41: different characters
}

TEST(CStringTest, SearchSkipsTrailBytes) {
    CString path("C:\\乗\\a.txt");  // 43 3A 5C 81 5C 5C 61 ...
    EXPECT_EQ(2, path.Find('\\'));
    // The search starts on 乗, whose trail byte at offset 4 is also 5C. It has to step over the
    // whole character to reach the real separator at 5.
    EXPECT_EQ(5, path.Find('\\', 3));
    EXPECT_EQ(5, path.ReverseFind('\\'));
    EXPECT_EQ(6, path.Find("a.txt"));
    EXPECT_EQ(-1, CString("億").Find('|'));
    EXPECT_EQ(-1, CString("卆").Find("a"));
    // The offsets are x 0, | 1, 億 2 and 3, | 4, y 5. The bytes at 3 and 4 are both 7C, but only
    // the one at 4 is a character of its own.
    EXPECT_EQ(4, CString("x|億|y").ReverseFind('|'));
    // The set holds a backslash and 'b'. A bytewise scan would stop at offset 2, inside 乗, while
    // the first real match is the 'b' at 3.
    EXPECT_EQ(3, CString("a乗b\\").FindOneOf("\\b"));
    CString r("乗\\乗");
    // The text holds three 5C bytes but one real backslash, so the count is 1. Replacing a trail
    // byte would corrupt 乗.
    EXPECT_EQ(1, r.Replace('\\', '/'));
    EXPECT_STREQ("乗/乗", (LPCSTR)r);
    EXPECT_EQ(1, r.Remove('/'));
    EXPECT_STREQ("乗乗", (LPCSTR)r);
}

TEST(CStringTest, ExtractionIsByteBased) {
    CString s("视频AB");  // 4 bytes of Chinese, then 2
    EXPECT_EQ(6, s.GetLength());
    EXPECT_STREQ("视频", (LPCSTR)s.Left(4));
    // Offsets and counts are bytes, so the caller has to cut between characters: 2 drops 视 whole,
    // while 1 would start in the middle of it.
    EXPECT_STREQ("频AB", (LPCSTR)s.Mid(2));
    EXPECT_STREQ("AB", (LPCSTR)s.Right(2));
    EXPECT_STREQ("", (LPCSTR)s.Mid(10));
    // A negative start counts as 0 and an oversized count is cut to the 6 bytes there are.
    EXPECT_STREQ("视频AB", (LPCSTR)s.Mid(-3, 100));
    CString t("  \t视频 \r\n");
    t.Trim();
    EXPECT_STREQ("视频", (LPCSTR)t);
    CString u("乗\\\\");
    u.TrimRight('\\');
    EXPECT_STREQ("乗", (LPCSTR)u);  // the trail byte 5C of 乗 is not trimmed
    // Tokenize keeps its place in pos between calls, so the same variable must go through the
    // whole sequence.
    int pos = 0;
    CString list("频道1,,频道2;");
    EXPECT_STREQ("频道1", (LPCSTR)list.Tokenize(",;", pos));
    // The two commas in a row yield no empty token. After 频道2 only the closing ';' is left, so the
    // next call returns an empty string and sets pos to -1.
    EXPECT_STREQ("频道2", (LPCSTR)list.Tokenize(",;", pos));
    EXPECT_STREQ("", (LPCSTR)list.Tokenize(",;", pos));
    EXPECT_EQ(-1, pos);
    CString rev("ab视频");
    // The order of characters is reversed, not that of bytes: each lead byte stays before its
    // trail byte.
    EXPECT_STREQ("频视ba", (LPCSTR)rev.MakeReverse());
}

TEST(CStringTest, FormatAndEditing) {
    CString s;
    // The arguments are variadic, so their widths must match the format. The cast comes before the
    // shift because 1 << 40 does not fit an int. %5.2f pads 3.14 to five places, hence two spaces
    // after 频道 in the result.
    s.Format("%s第%d频道 %5.2f %I64d %lld %%", "电视", 12, 3.14159, (LONGLONG)1 << 40, (long long)-5);
    EXPECT_STREQ("电视第12频道  3.14 1099511627776 -5 %", (LPCSTR)s);
    CString big;
    big.Format("%s", CString('x', 5000).GetString());
    EXPECT_EQ(5000, big.GetLength());
    s = "频道";
    s.AppendFormat("-%03d", 7);
    s.Insert(0, "[");
    s += ']';
    EXPECT_STREQ("[频道-007]", (LPCSTR)s);
    s.Delete(0, 1);
    // The replacement is longer than the match, 6 bytes against 4, so the text behind it has to
    // move up.
    EXPECT_EQ(1, s.Replace("频道", "节目单"));
    EXPECT_STREQ("节目单-007]", (LPCSTR)s);
    LPSTR buf = s.GetBuffer(100);
    lstrcpyA(buf, "捕获");
    // The text was written behind the object's back. ReleaseBuffer without an argument measures it
    // again up to the terminator, so the length drops from 11 to 4.
    s.ReleaseBuffer();
    EXPECT_EQ(4, s.GetLength());
    CString w(L"\x89c6\x9891");  // 视频 from UTF-16
    EXPECT_STREQ("视频", (LPCSTR)w);
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_TRUE(CString("频") == "频");
}

TEST(CStringTest, LoadsStringResourcesAsCodePage936) {
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_TEST_CAPTURE));
    EXPECT_STREQ("视频捕获", (LPCSTR)s);
    // A failed load also empties the string, so the text of the load before does not survive.
    EXPECT_FALSE(s.LoadString(IDS_TEST_EMPTYSLOT));
    EXPECT_TRUE(s.IsEmpty());
    // The pointer carries a resource number instead of an address, and the constructor has to load
    // the string rather than read from it.
    EXPECT_STREQ("视频捕获", (LPCSTR)CString(MAKEINTRESOURCEA(IDS_TEST_CAPTURE)));
    s.Format(IDS_TEST_FORMAT, 5, "新闻");
    EXPECT_STREQ("频道 5: 新闻", (LPCSTR)s);
    AfxFormatString2(s, IDS_TEST_INSERTS, "甲", "乙");
    EXPECT_STREQ("从甲到乙", (LPCSTR)s);
}

// ------------------------------------------------------------ collections

TEST(CollectionsTest, ArrayGrowsAndEdits) {
    CArray<int, int> a;
    a.SetSize(0, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(i, a.Add(i));
    // The two new elements shift value i to index i + 2. RemoveAt(50, 10) then takes out indexes
    // 50 to 59, and 100 + 2 - 10 leaves 92.
    a.InsertAt(0, -1, 2);
    a.RemoveAt(50, 10);
    EXPECT_EQ(92, a.GetSize());
    EXPECT_EQ(-1, a[1]);
    EXPECT_EQ(58, a[50]);  // 48..57 removed
    // Writing past the end grows the array to index + 1. The elements between, 92 to 199, must
    // read as zero.
    a.SetAtGrow(200, 7);
    EXPECT_EQ(201, a.GetSize());
    EXPECT_EQ(0, a[150]);
    CStringArray names;
    names.Add("甲");
    names.Add(CString("乙"));
    // The argument refers into the array's own storage, which Add may have to replace in order to
    // grow. The value must survive that.
    names.Add(names[0]);  // adding an element of the array itself
    const CString& ref = names.GetAt(2);
    EXPECT_STREQ("甲", (LPCSTR)ref);
    EXPECT_EQ(2, names.GetUpperBound());
}

TEST(CollectionsTest, ListKeepsOrderAndPositions) {
    CList<int, int> list;
    // The position stays tied to the element 2 while others are added on both sides, so it can
    // serve for InsertAfter and RemoveAt below.
    POSITION p2 = list.AddTail(2);
    list.AddHead(1);
    list.AddTail(4);
    list.InsertAfter(p2, 3);
    int expected = 1;
    // GetNext returns the element at pos and moves pos on. It becomes NULL after the last element,
    // which ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;) EXPECT_EQ(expected++, list.GetNext(pos));
    list.RemoveAt(p2);
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(NULL, list.Find(2));
    EXPECT_EQ(3, list.GetAt(list.FindIndex(1)));
    EXPECT_EQ(4, list.RemoveTail());
    CStringList strings;
    strings.AddTail("频道");
    EXPECT_STREQ("频道", (LPCSTR)strings.GetHead());
}

TEST(CollectionsTest, MapLooksUpAndVisitsEveryPair) {
    CMap<int, int, CString, LPCSTR> map;
    // Indexing with a missing key inserts an empty string and returns a reference to it, which
    // Format then fills in place.
    for (int i = 0; i < 50; ++i) map[i].Format("v%d", i);
    map.SetAt(7, "七");
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_FALSE(map.RemoveKey(3));
    CString v;
    ASSERT_TRUE(map.Lookup(7, v));
    EXPECT_STREQ("七", (LPCSTR)v);
    EXPECT_FALSE(map.Lookup(3, v));
    int nSeen = 0, nSum = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int k = 0;
        map.GetNextAssoc(pos, k, v);
        ++nSeen;
        nSum += k;
    }
    // A map promises no order, so the visit is checked by count and sum: keys 0 to 49 without 3
    // make 49 pairs and 1225 - 3 = 1222.
    EXPECT_EQ(49, nSeen);
    EXPECT_EQ(49 * 50 / 2 - 3, nSum);
    CMapStringToPtr byName;
    byName.SetAt("视频", &nSeen);
    void* p = NULL;
    // The lookup uses another CString object than the one stored, so keys must match by content
    // and not by address.
    EXPECT_TRUE(byName.Lookup(CString("视频"), p));
    EXPECT_EQ(&nSeen, p);
}

// --------------------------------------------------------- run-time classes

class CShape : public CObject {
    // This gives the class run-time type information but no way to create it by class, so
    // CreateObject on CShape returns null below.
    DECLARE_DYNAMIC(CShape)
};
class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // The initial value shows that creation through the class object runs the real constructor.
    int m_nRadius = 5;
};
IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClassTest, CreatesByClassAndByName) {
    CObject* p = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(5, DYNAMIC_DOWNCAST(CCircle, p)->m_nRadius);
    // CreateObject hands over ownership, so the caller deletes the object.
    delete p;
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
    EXPECT_EQ(RUNTIME_CLASS(CCircle), CRuntimeClass::FromName("CCircle"));
    CObject* q = CRuntimeClass::CreateObject("CCircle");
    ASSERT_NE(nullptr, q);
    EXPECT_STREQ("CCircle", q->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CFile, q));
    delete q;
}

// ------------------------------------------------------------------ time

TEST(TimeTest, FormatsLocalTimeWithChineseText) {
    CTime t(2024, 2, 29, 23, 5, 9);
    EXPECT_EQ(2024, t.GetYear());
    // Days of the week count from Sunday = 1.
    EXPECT_EQ(5, t.GetDayOfWeek());  // a Thursday
    EXPECT_STREQ("2024年02月29日 23:05:09", (LPCSTR)t.Format("%Y年%m月%d日 %H:%M:%S"));
    // One day and one hour after 29 February 23:05:09 is 2 March 00:05:09: the extra hour crosses
    // a second midnight.
    CTime later = t + CTimeSpan(1, 1, 0, 0);
    EXPECT_EQ(3, later.GetMonth());
    EXPECT_EQ(2, later.GetDay());
    CTimeSpan span = later - t;
    EXPECT_EQ(25, span.GetTotalHours());
    // %D is the whole days and %H only the hours left over, so 25 hours print as 1 and 01.
    EXPECT_STREQ("1天 01:00:00 %", (LPCSTR)span.Format("%D天 %H:%M:%S %%"));
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), t);
    EXPECT_EQ(0, CTime(2024, 13, 40, 0, 0, 0).GetTime() == -1);
}

TEST(TimeTest, OleDateTimeCountsDaysAndRejectsImpossibleDates) {
    COleDateTime d(2024, 2, 28, 22, 0, 0);
    ASSERT_EQ(COleDateTime::valid, d.GetStatus());
    COleDateTime next = d + COleDateTimeSpan(0, 3, 0, 0);
    EXPECT_EQ(29, next.GetDay());  // a leap year
    EXPECT_EQ(1, next.GetHour());
    EXPECT_EQ(5, next.GetDayOfWeek());
    // 31 days of January plus 29 of February.
    EXPECT_EQ(60, next.GetDayOfYear());
    EXPECT_STREQ("2024年02月29日 01:00", (LPCSTR)next.Format("%Y年%m月%d日 %H:%M"));
    // The time is kept as a fraction of a day, and 22/24 has no exact binary form. The hours must
    // be rounded so that a tiny error does not give 2.
    EXPECT_EQ(3, (next - d).GetHours());
    COleDateTime bad;
    // 2023 has no 29 February. The failure is returned as 1, stays in the status, and makes the
    // getters answer -1.
    EXPECT_EQ(1, bad.SetDateTime(2023, 2, 29, 0, 0, 0));
    EXPECT_EQ(COleDateTime::invalid, bad.GetStatus());
    EXPECT_EQ(-1, bad.GetYear());
    COleDateTime fromTime(CTime(2025, 1, 2, 3, 4, 5).GetTime());
    EXPECT_EQ(2025, fromTime.GetYear());
    EXPECT_EQ(5, fromTime.GetSecond());
}

// ------------------------------------------------------------------ files

TEST(FileTest, ArchiveRoundTripAndEndOfData) {
    std::string dir = kavtest::MakeTempDir("afx_archive");
    CString path = (dir + "data.bin").c_str();
    // The lengths are chosen for the three forms of length prefix: up to 254 takes 1 byte, 300
    // takes 3, and 70000, too big for 16 bits, takes 7.
    CString longText('y', 300), hugeText('z', 70000);
    {
        CFile f;
        CFileException e;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite, &e)) << e.m_lOsError;
        // With a buffer of 128 bytes the long strings cannot fit in one piece, so both writing and
        // reading must cross buffer borders.
        CArchive ar(&f, CArchive::store, 128);
        ar << (BYTE)1 << (WORD)2 << (DWORD)3 << (LONGLONG)-4 << 2.5 << CString("频道") << longText << hugeText;
        // WriteString stores bare text without a length or terminator: 6 + 2 + 6 = 14 bytes.
        ar.WriteString("第一行\r\n第二行");
        // Close writes out what is still buffered, so it must come before f is closed at the end
        // of the block.
        ar.Close();
        EXPECT_FALSE(ar.IsError());
    }
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    EXPECT_EQ((ULONGLONG)(1 + 2 + 4 + 8 + 8 + 1 + 4 + 3 + 300 + 7 + 70000 + 14), f.GetLength());
    CArchive ar(&f, CArchive::load, 128);
    BYTE b;
    WORD w;
    DWORD dw;
    LONGLONG ll;
    double d;
    CString s1, s2, s3, line;
    // The file holds no type marks, so the order and types must repeat those of the writing side
    // exactly.
    ar >> b >> w >> dw >> ll >> d >> s1 >> s2 >> s3;
    EXPECT_EQ(1, b);
    EXPECT_EQ(2, w);
    EXPECT_EQ(3u, dw);
    EXPECT_EQ(-4, ll);
    EXPECT_EQ(2.5, d);
    EXPECT_STREQ("频道", (LPCSTR)s1);
    EXPECT_TRUE(s2 == longText);
    EXPECT_TRUE(s3 == hugeText);
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_STREQ("第一行", (LPCSTR)line);
    // The last line has no line break but still counts as a line. Only the next call returns
    // FALSE, and that is not yet an error.
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_STREQ("第二行", (LPCSTR)line);
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_FALSE(ar.IsError());
    ar >> dw;  // past the end
    EXPECT_TRUE(ar.IsError());
    EXPECT_EQ(0u, dw);
}

TEST(FileTest, DamagedStringLengthIsAnErrorNotAnAllocation) {
    std::string dir = kavtest::MakeTempDir("afx_damaged");
    CString path = (dir + "bad.bin").c_str();
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // FF says that a 16-bit length follows, FFFF that a 32-bit one follows, and F0 FF FF FF is
        // that length, low byte first. Only two bytes of text stand behind it.
        const BYTE bad[] = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'};  // length 0xFFFFFFF0
        f.Write(bad, sizeof(bad));
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The old text makes it visible that a failed read empties its target.
    CString s("old");
    ar >> s;
    EXPECT_TRUE(ar.IsError());
    EXPECT_TRUE(s.IsEmpty());
}

TEST(FileTest, OpenFailureIsReported) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("Z:\\no\\such\\folder\\x.bin", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::badPath, e.m_cause);
    EXPECT_FALSE(f.IsOpen());
    // Reading from a file that is not open returns 0 bytes. &e merely serves as a valid address.
    EXPECT_EQ(0u, f.Read(&e, 1));
}

TEST(FileTest, PictureLoadsThroughArchiveStream) {
    // A 3x2 24-bit bitmap file after a 4-byte prefix the archive reads first.
    std::string dir = kavtest::MakeTempDir("afx_picture");
    CString path = (dir + "pic.dat").c_str();
    // A row is 3 pixels of 3 bytes, 9 in all, padded to a multiple of four: 12. The pixels start
    // after the headers at 14 + 40 = 54.
    BYTE bmp[14 + 40 + 2 * 12] = {};
    BITMAPFILEHEADER* fh = (BITMAPFILEHEADER*)bmp;
    BITMAPINFOHEADER* ih = (BITMAPINFOHEADER*)(bmp + 14);
    fh->bfType = 0x4D42;
    fh->bfSize = sizeof(bmp);
    fh->bfOffBits = 54;
    ih->biSize = 40;
    ih->biWidth = 3;
    ih->biHeight = 2;
    ih->biPlanes = 1;
    ih->biBitCount = 24;
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        ASSERT_TRUE(f.IsOpen());
        DWORD prefix = 0x12345678;
        f.Write(&prefix, 4);
        f.Write(bmp, sizeof(bmp));
    }
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    DWORD prefix = 0;
    // This fills the archive's buffer, so the file's own position is already beyond the 4 bytes
    // taken.
    ar >> prefix;
    EXPECT_EQ(0x12345678u, prefix);
    CArchiveStream stream(&ar);
    ULARGE_INTEGER pos;
    LARGE_INTEGER zero = {};
    ASSERT_EQ(S_OK, stream.Seek(zero, STREAM_SEEK_CUR, &pos));
    EXPECT_EQ(4u, pos.QuadPart);  // the read-ahead of the archive is given back
    IPicture* pPicture = NULL;
    ASSERT_EQ(S_OK, OleLoadPicture(&stream, sizeof(bmp), FALSE, IID_IPicture, (void**)&pPicture));
    OLE_XSIZE_HIMETRIC cx = 0;
    pPicture->get_Width(&cx);
    // The width is in units of 0.01 mm and depends on the screen resolution, so no exact value is
    // expected.
    EXPECT_GT(cx, 0);
    short type = 0;
    pPicture->get_Type(&type);
    EXPECT_EQ(PICTYPE_BITMAP, type);
    pPicture->Release();
}
