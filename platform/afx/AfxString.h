// CString: a narrow string in the program's code page (936). Positions and
// lengths are in bytes, as in MFC's ANSI build; searching, case changes and
// trimming step over double-byte characters so that a trail byte is never
// taken for a character of its own.
#pragma once

#include <windows.h>
#include <stdarg.h>

// Lead bytes of code page 936 (0x81-0xFE); the code page of every narrow
// text of the program, independent of the thread locale.
inline BOOL AfxIsLeadByte(BYTE ch) { return ch >= 0x81 && ch <= 0xFE; }

class CString {
public:
    CString();
    CString(const CString& str);
    CString(CString&& str) noexcept;
    CString(LPCSTR psz);  // MAKEINTRESOURCE(id) loads string resource id
    CString(LPCSTR pch, int nLength);
    CString(const unsigned char* psz);
    CString(LPCWSTR pwsz);  // converted from UTF-16 through code page 936
    CString(char ch, int nRepeat = 1);
    ~CString();

    // Size and access
    int GetLength() const { return Header()->nLength; }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();
    char GetAt(int nIndex) const { return m_pszData[nIndex]; }
    char operator[](int nIndex) const { return m_pszData[nIndex]; }
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pszData; }
    LPCSTR GetString() const { return m_pszData; }

    // Assignment and concatenation
    CString& operator=(const CString& str);
    CString& operator=(CString&& str) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(LPCWSTR pwsz);
    CString& operator=(char ch);
    CString& operator=(const unsigned char* psz) { return *this = (LPCSTR)psz; }
    CString& operator+=(const CString& str) { Append(str.m_pszData, str.GetLength()); return *this; }
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch) { Append(&ch, 1); return *this; }
    void Append(LPCSTR pch, int nLength);
    void Append(LPCSTR psz) { *this += psz; }
    void AppendChar(char ch) { Append(&ch, 1); }
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Comparison (byte order, as strcmp; NoCase folds ASCII letters only)
    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;
    int CollateNoCase(LPCSTR psz) const;

    // Extraction
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;
    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // Changes (case changes leave double-byte characters alone)
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR pszTargets);

    // Searching: byte positions, -1 when absent
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    // Formatting (printf rules; pass CString arguments as (LPCSTR)str)
    void Format(LPCSTR pszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR pszFormat, va_list args);
    void AppendFormat(LPCSTR pszFormat, ...);
    // Loads a string resource through the resource-handle search; FALSE
    // (string left empty) when there is none.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // Buffer access (NULL when the memory cannot be had)
    LPSTR GetBuffer(int nMinBufLength = 0);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void Truncate(int nNewLength);
    void Preallocate(int nLength);
    void FreeExtra();
    LPSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}
    BSTR AllocSysString() const;

private:
    struct Data {
        int nLength;
        int nAlloc;
    };
    Data* Header() const { return ((Data*)m_pszData) - 1; }
    void Reserve(int nChars);  // own buffer of at least nChars + 1
    void SetLength(int nLength);
    void Assign(LPCSTR pch, int nLength);
    int NextChar(int i) const;  // position after the character at i

    LPSTR m_pszData;
};

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// Formats a message with %1..%9 inserts replaced by the given strings.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
void AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString);
