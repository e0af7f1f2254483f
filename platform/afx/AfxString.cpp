// CString: heap buffer with a length header in front of the text; copies are
// deep, so strings can be handed between threads freely.
#include "AfxString.h"

#include <oleauto.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

HINSTANCE AfxFindStringResourceHandle(UINT nID);
BOOL AfxLoadStringResource(HINSTANCE hInstance, UINT nID, CString& rString);

namespace {
// Laid out like a heap block, length and capacity before the text, so Header() reads 0 and 0 for
// an empty string without a NULL test. All empty strings point at one shared instance, which must
// not be written or freed; comparing with EmptyText() tells it from a heap block.
struct EmptyString {
    int nLength;
    int nAlloc;
    char text[4];
};
EmptyString g_empty = {0, 0, {0, 0, 0, 0}};
LPSTR EmptyText() { return g_empty.text; }

// Folds ASCII letters only, so the result does not depend on the locale.
char ToLowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? (char)(ch + 32) : ch; }
char ToUpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? (char)(ch - 32) : ch; }

// Length in bytes of the character at p (1 or 2).
int CharLen(LPCSTR p) { return (AfxIsLeadByte((BYTE)p[0]) && p[1] != 0) ? 2 : 1; }

// Is the character at p (n bytes) one of the characters of pszSet?
BOOL CharInSet(LPCSTR p, int n, LPCSTR pszSet) {
    // The set is stepped by whole characters, so a byte inside a double-byte character of the set
    // does not match a single-byte p.
    for (LPCSTR q = pszSet; *q;) {
        int m = CharLen(q);
        if (m == n && memcmp(p, q, n) == 0) return TRUE;
        q += m;
    }
    return FALSE;
}
}  // namespace

CString::CString() : m_pszData(EmptyText()) {}

CString::CString(const CString& str) : m_pszData(EmptyText()) { Assign(str.m_pszData, str.GetLength()); }

// Takes over the block without copying; the source returns to the shared empty text, so its
// destructor frees nothing.
CString::CString(CString&& str) noexcept : m_pszData(str.m_pszData) { str.m_pszData = EmptyText(); }

CString::CString(LPCSTR psz) : m_pszData(EmptyText()) {
    if (psz != NULL && IS_INTRESOURCE(psz))
        LoadString(LOWORD((ULONG_PTR)psz));
    else if (psz != NULL)
        Assign(psz, (int)strlen(psz));
}

// The length comes from the caller, so pch needs no terminator and the text may contain zero
// bytes.
CString::CString(LPCSTR pch, int nLength) : m_pszData(EmptyText()) {
    if (pch != NULL && nLength > 0) Assign(pch, nLength);
}

CString::CString(const unsigned char* psz) : CString((LPCSTR)psz) {}

CString::CString(LPCWSTR pwsz) : m_pszData(EmptyText()) { *this = pwsz; }

CString::CString(char ch, int nRepeat) : m_pszData(EmptyText()) {
    if (nRepeat > 0) {
        Reserve(nRepeat);
        memset(m_pszData, ch, nRepeat);
        SetLength(nRepeat);
    }
}

CString::~CString() {
    if (m_pszData != EmptyText()) free(Header());
}

// Ensures room for nChars, keeping the text. The first block is exact; later growth is at least
// half again: with capacity 100, asking for 101 gives 150 and asking for 200 gives 200. When
// memory runs out the string stays as it was, so callers compare nAlloc with what they asked for.
void CString::Reserve(int nChars) {
    Data* h = Header();
    if (nChars <= h->nAlloc) return;
    int nAlloc = nChars;
    if (h->nAlloc > 0 && nAlloc < h->nAlloc + h->nAlloc / 2) nAlloc = h->nAlloc + h->nAlloc / 2;
    Data* p;
    if (m_pszData == EmptyText()) {
        // The extra byte holds the terminator, which nAlloc does not count.
        p = (Data*)malloc(sizeof(Data) + nAlloc + 1);
        if (p == NULL) return;
        p->nLength = 0;
        ((LPSTR)(p + 1))[0] = 0;
    } else {
        // The block may move here, so pointers into the old text are no longer valid afterwards.
        p = (Data*)realloc(h, sizeof(Data) + nAlloc + 1);
        if (p == NULL) return;
    }
    p->nAlloc = nAlloc;
    m_pszData = (LPSTR)(p + 1);
}

// Sets the length and terminator inside the existing capacity and does not allocate, so Reserve
// must come first. On the shared empty text it does nothing.
void CString::SetLength(int nLength) {
    if (m_pszData == EmptyText()) return;
    if (nLength < 0) nLength = 0;
    if (nLength > Header()->nAlloc) nLength = Header()->nAlloc;
    Header()->nLength = nLength;
    m_pszData[nLength] = 0;
}

void CString::Assign(LPCSTR pch, int nLength) {
    if (nLength <= 0) {
        Empty();
        return;
    }
    if (pch >= m_pszData && pch <= m_pszData + GetLength()) {  // part of ourselves
        // Reserve could move the block that pch points into, so the part is copied out before the
        // string changes.
        CString copy(pch, nLength);
        *this = static_cast<CString&&>(copy);
        return;
    }
    Reserve(nLength);
    // Out of memory: the old text is kept.
    if (Header()->nAlloc < nLength) return;
    memcpy(m_pszData, pch, nLength);
    SetLength(nLength);
}

// Gives the block back rather than keeping its capacity, so the next text needs a new allocation.
void CString::Empty() {
    if (m_pszData != EmptyText()) {
        free(Header());
        m_pszData = EmptyText();
    }
}

void CString::SetAt(int nIndex, char ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_pszData[nIndex] = ch;
}

CString& CString::operator=(const CString& str) {
    if (this != &str) Assign(str.m_pszData, str.GetLength());
    return *this;
}

CString& CString::operator=(CString&& str) noexcept {
    if (this != &str) {
        Empty();
        m_pszData = str.m_pszData;
        str.m_pszData = EmptyText();
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz) {
    // NULL has to be tested first, because it also passes IS_INTRESOURCE and would be loaded as
    // string 0.
    if (psz == NULL)
        Empty();
    else if (IS_INTRESOURCE(psz))
        LoadString(LOWORD((ULONG_PTR)psz));
    else
        Assign(psz, (int)strlen(psz));
    return *this;
}

CString& CString::operator=(LPCWSTR pwsz) {
    Empty();
    if (pwsz == NULL || *pwsz == 0) return *this;
    int n = WideCharToMultiByte(936, 0, pwsz, -1, NULL, 0, NULL, NULL);
    // With a source length of -1 the count includes the terminator, so n is 1 for empty text. For
    // L"AB" n is 3 and the stored length is 2.
    if (n <= 1) return *this;
    Reserve(n);
    WideCharToMultiByte(936, 0, pwsz, -1, m_pszData, n, NULL, NULL);
    SetLength(n - 1);
    return *this;
}

CString& CString::operator=(char ch) {
    Assign(&ch, 1);
    return *this;
}

CString& CString::operator+=(LPCSTR psz) {
    if (psz != NULL) Append(psz, (int)strlen(psz));
    return *this;
}

void CString::Append(LPCSTR pch, int nLength) {
    if (pch == NULL || nLength <= 0) return;
    int nOld = GetLength();
    if (pch >= m_pszData && pch <= m_pszData + nOld) {
        // Same reason as in Assign: growing could move the bytes being appended, as when a string
        // is appended to itself.
        CString copy(pch, nLength);
        Append(copy.m_pszData, nLength);
        return;
    }
    Reserve(nOld + nLength);
    if (Header()->nAlloc < nOld + nLength) return;
    memcpy(m_pszData + nOld, pch, nLength);
    SetLength(nOld + nLength);
}

CString operator+(const CString& a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(const CString& a, LPCSTR b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(LPCSTR a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(const CString& a, char b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(char a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}

int CString::Compare(LPCSTR psz) const { return strcmp(m_pszData, psz ? psz : ""); }

// Only single-byte ASCII letters are folded. Double-byte characters are compared byte for byte,
// because their second byte can have the value of a letter and folding it would equate different
// characters.
int CString::CompareNoCase(LPCSTR psz) const {
    LPCSTR a = m_pszData;
    LPCSTR b = psz ? psz : "";
    while (*a && *b) {
        int na = CharLen(a), nb = CharLen(b);
        if (na == 1 && nb == 1) {
            int ca = (BYTE)ToLowerAscii(*a), cb = (BYTE)ToLowerAscii(*b);
            if (ca != cb) return ca < cb ? -1 : 1;
        } else {
            int n = na < nb ? na : nb;
            int c = memcmp(a, b, n);
            if (c != 0) return c < 0 ? -1 : 1;
            if (na != nb) return na < nb ? -1 : 1;
        }
        a += na;
        b += nb;
    }
    if (*a == *b) return 0;
    return *a ? 1 : -1;
}

int CString::Collate(LPCSTR psz) const {
    // CompareStringA returns 1, 2 or 3 for less, equal and greater; subtracting 2 gives the usual
    // -1, 0 and 1.
    return CompareStringA(LOCALE_USER_DEFAULT, 0, m_pszData, -1, psz ? psz : "", -1) - 2;
}

int CString::CollateNoCase(LPCSTR psz) const {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_pszData, -1, psz ? psz : "", -1) - 2;
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    int nLen = GetLength();
    // Positions and counts are bytes. nFirst is clamped before nLen - nFirst is used, so that
    // difference cannot be negative. With length 5, Mid(3, 10) returns the last 2 bytes and Mid(9,
    // 1) an empty string.
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst > nLen) nFirst = nLen;
    if (nCount > nLen - nFirst) nCount = nLen - nFirst;
    return CString(m_pszData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
    int nLen = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount > nLen) nCount = nLen;
    return CString(m_pszData + nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const {
    int i = 0, nLen = GetLength();
    while (i < nLen && CharInSet(m_pszData + i, CharLen(m_pszData + i), pszCharSet))
        i += CharLen(m_pszData + i);
    return Left(i);
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const {
    int i = 0, nLen = GetLength();
    while (i < nLen && !CharInSet(m_pszData + i, CharLen(m_pszData + i), pszCharSet))
        i += CharLen(m_pszData + i);
    return Left(i);
}

// Start with iStart at 0 and repeat until it becomes -1. Runs of separators give no empty tokens:
// "a,,b" split at "," returns "a" with iStart 2, then "b" with iStart 4, and the third call sets
// -1. The last token does not set -1 itself, so test iStart after each call.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
    int nLen = GetLength();
    if (iStart < 0 || iStart >= nLen || pszTokens == NULL) {
        iStart = -1;
        return CString();
    }
    int i = iStart;
    while (i < nLen && CharInSet(m_pszData + i, CharLen(m_pszData + i), pszTokens))
        i += CharLen(m_pszData + i);
    if (i >= nLen) {
        iStart = -1;
        return CString();
    }
    int nBegin = i;
    while (i < nLen && !CharInSet(m_pszData + i, CharLen(m_pszData + i), pszTokens))
        i += CharLen(m_pszData + i);
    iStart = i < nLen ? i + CharLen(m_pszData + i) : i;
    return CString(m_pszData + nBegin, i - nBegin);
}

// i must be the first byte of a character; starting on a second byte could misread it as a lead
// byte.
int CString::NextChar(int i) const { return i + CharLen(m_pszData + i); }

CString& CString::MakeUpper() {
    for (int i = 0; i < GetLength(); i = NextChar(i))
        if (CharLen(m_pszData + i) == 1) m_pszData[i] = ToUpperAscii(m_pszData[i]);
    return *this;
}

CString& CString::MakeLower() {
    for (int i = 0; i < GetLength(); i = NextChar(i))
        if (CharLen(m_pszData + i) == 1) m_pszData[i] = ToLowerAscii(m_pszData[i]);
    return *this;
}

CString& CString::MakeReverse() {
    int nLen = GetLength();
    if (nLen < 2) return *this;
    CString out;
    out.Reserve(nLen);
    // Characters are copied from the front to the back of out, each with its own byte order kept.
    // For A, a double-byte X, then B, j goes 4, 3, 1, 0 and the result is B, X, A.
    int j = nLen;
    for (int i = 0; i < nLen;) {
        int n = CharLen(m_pszData + i);
        j -= n;
        memcpy(out.m_pszData + j, m_pszData + i, n);
        i += n;
    }
    out.SetLength(nLen);
    *this = static_cast<CString&&>(out);
    return *this;
}

int CString::Replace(char chOld, char chNew) {
    int nCount = 0;
    for (int i = 0; i < GetLength(); i = NextChar(i)) {
        if (CharLen(m_pszData + i) == 1 && m_pszData[i] == chOld) {
            m_pszData[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

// The search goes on behind each match in the original text, so inserted text is not searched
// again: replacing "a" with "aa" in "aba" gives "aabaa" and returns 2. A NULL pszNew deletes the
// matches.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
    if (pszOld == NULL || *pszOld == 0) return 0;
    int nOld = (int)strlen(pszOld);
    int nCount = 0;
    CString out;
    int i = 0, nLen = GetLength();
    for (int pos = Find(pszOld, 0); pos >= 0; pos = Find(pszOld, pos + nOld)) {
        out.Append(m_pszData + i, pos - i);
        out += pszNew;
        i = pos + nOld;
        ++nCount;
    }
    if (nCount == 0) return 0;
    out.Append(m_pszData + i, nLen - i);
    *this = static_cast<CString&&>(out);
    return nCount;
}

int CString::Remove(char ch) {
    int nLen = GetLength(), j = 0, nCount = 0;
    for (int i = 0; i < nLen;) {
        int n = CharLen(m_pszData + i);
        if (n == 1 && m_pszData[i] == ch) {
            ++nCount;
        } else {
            // Kept characters slide down over the removed ones; source and target can overlap,
            // hence memmove.
            memmove(m_pszData + j, m_pszData + i, n);
            j += n;
        }
        i += n;
    }
    if (nCount) SetLength(j);
    return nCount;
}

int CString::Insert(int nIndex, char ch) {
    char s[2] = {ch, 0};
    return Insert(nIndex, s);
}

int CString::Insert(int nIndex, LPCSTR psz) {
    int nLen = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nIndex > nLen) nIndex = nLen;
    // Building a separate string lets psz point into this one.
    CString out(m_pszData, nIndex);
    out += psz;
    out.Append(m_pszData + nIndex, nLen - nIndex);
    *this = static_cast<CString&&>(out);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    int nLen = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount > 0 && nIndex < nLen) {
        // Cutting the count first keeps the move inside the text. For "hello", Delete(1, 2) moves
        // the 2 bytes "lo" to index 1 and sets length 3, giving "hlo".
        if (nCount > nLen - nIndex) nCount = nLen - nIndex;
        memmove(m_pszData + nIndex, m_pszData + nIndex + nCount, nLen - nIndex - nCount);
        SetLength(nLen - nCount);
    }
    return GetLength();
}

// Trimming the right end first leaves fewer bytes for TrimLeft to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() { return TrimLeft(" \t\n\r\v\f"); }
CString& CString::TrimLeft(char chTarget) {
    char s[2] = {chTarget, 0};
    return TrimLeft(s);
}
CString& CString::TrimLeft(LPCSTR pszTargets) {
    int i = 0, nLen = GetLength();
    while (i < nLen && CharInSet(m_pszData + i, CharLen(m_pszData + i), pszTargets)) i = NextChar(i);
    if (i > 0) Delete(0, i);
    return *this;
}

CString& CString::TrimRight() { return TrimRight(" \t\n\r\v\f"); }
CString& CString::TrimRight(char chTarget) {
    char s[2] = {chTarget, 0};
    return TrimRight(s);
}
CString& CString::TrimRight(LPCSTR pszTargets) {
    int nLen = GetLength(), nKeep = 0;
    // Scans from the front because a byte seen from the end cannot be told apart as a single
    // character or the second half of one. nKeep ends up behind the last character outside the
    // set, so "ab" plus two spaces keeps 2.
    for (int i = 0; i < nLen; i = NextChar(i))
        if (!CharInSet(m_pszData + i, CharLen(m_pszData + i), pszTargets)) nKeep = NextChar(i);
    if (nKeep < nLen) SetLength(nKeep);
    return *this;
}

int CString::Find(char ch, int nStart) const {
    int nLen = GetLength();
    if (nStart < 0) nStart = 0;
    for (int i = nStart; i < nLen; i = NextChar(i))
        if (m_pszData[i] == ch && CharLen(m_pszData + i) == 1) return i;
    return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const {
    if (pszSub == NULL) return -1;
    int nLen = GetLength(), nSub = (int)strlen(pszSub);
    if (nStart < 0) nStart = 0;
    // An empty pszSub is found at nStart itself, up to and including the end of the text.
    if (nSub == 0) return nStart <= nLen ? nStart : -1;
    // Stepping by whole characters keeps a match from starting on the second half of a double-byte
    // character.
    for (int i = nStart; i + nSub <= nLen; i = NextChar(i))
        if (memcmp(m_pszData + i, pszSub, nSub) == 0) return i;
    return -1;
}

int CString::ReverseFind(char ch) const {
    int nFound = -1;
    for (int i = 0; i < GetLength(); i = NextChar(i))
        if (m_pszData[i] == ch && CharLen(m_pszData + i) == 1) nFound = i;
    return nFound;
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
    if (pszCharSet == NULL) return -1;
    for (int i = 0; i < GetLength(); i = NextChar(i))
        if (CharInSet(m_pszData + i, CharLen(m_pszData + i), pszCharSet)) return i;
    return -1;
}

void CString::FormatV(LPCSTR pszFormat, va_list args) {
    if (pszFormat == NULL) {
        Empty();
        return;
    }
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real pass.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(NULL, 0, pszFormat, copy);
    va_end(copy);
    if (n <= 0) {
        Empty();
        return;
    }
    // The result is built apart because an argument may be this string's own text, as in
    // s.Format("%s!", (LPCSTR)s).
    CString out;
    out.Reserve(n);
    if (out.Header()->nAlloc < n) return;
    vsnprintf(out.m_pszData, n + 1, pszFormat, args);
    out.SetLength(n);
    *this = static_cast<CString&&>(out);
}

void CString::Format(LPCSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
    CString strFormat;
    // A missing resource leaves the format empty, and FormatV then empties this string.
    strFormat.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(strFormat, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR pszFormat, ...) {
    CString part;
    va_list args;
    va_start(args, pszFormat);
    part.FormatV(pszFormat, args);
    va_end(args);
    *this += part;
}

BOOL CString::LoadString(UINT nID) { return AfxLoadStringResource(AfxFindStringResourceHandle(nID), nID, *this); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) { return AfxLoadStringResource(hInstance, nID, *this); }

// Returns a writable buffer that still holds the old text. The header does not notice direct
// writes, so call ReleaseBuffer afterwards to set the length.
LPSTR CString::GetBuffer(int nMinBufLength) {
    int nLen = GetLength();
    Reserve(nMinBufLength > nLen ? nMinBufLength : nLen);
    // An empty string asked for 0 bytes would still be on the shared text; this gives the caller a
    // block of its own.
    if (m_pszData == EmptyText()) Reserve(1);
    // Out of memory: no buffer rather than one too small.
    if (m_pszData == EmptyText() || Header()->nAlloc < nMinBufLength) return NULL;
    return m_pszData;
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
    if (nNewLength < 0) nNewLength = 0;
    if (GetBuffer(nNewLength) == NULL) return NULL;
    SetLength(nNewLength);
    return m_pszData;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (m_pszData == EmptyText()) return;
    // A negative length means the text ends at its first zero byte; the search stops at the
    // capacity if there is none.
    if (nNewLength < 0) {
        nNewLength = 0;
        int nAlloc = Header()->nAlloc;
        while (nNewLength < nAlloc && m_pszData[nNewLength]) ++nNewLength;
    }
    SetLength(nNewLength);
}

void CString::Truncate(int nNewLength) {
    if (nNewLength >= 0 && nNewLength < GetLength()) SetLength(nNewLength);
}

void CString::Preallocate(int nLength) { Reserve(nLength); }

void CString::FreeExtra() {
    if (m_pszData != EmptyText() && Header()->nAlloc > GetLength()) {
        // The first allocation of a string is exact, so the copy has no spare room; for length 0
        // it needs no block at all.
        CString copy(m_pszData, GetLength());
        *this = static_cast<CString&&>(copy);
    }
}

BSTR CString::AllocSysString() const {
    // The length is passed explicitly, so n leaves out the terminator, which SysAllocStringLen
    // adds itself. An empty string gives an empty BSTR; the caller frees the result with
    // SysFreeString.
    int n = MultiByteToWideChar(936, 0, m_pszData, GetLength(), NULL, 0);
    BSTR b = SysAllocStringLen(NULL, n);
    if (b != NULL && n > 0) MultiByteToWideChar(936, 0, m_pszData, GetLength(), b, n);
    return b;
}

// Replaces %1 to %9 with the strings of rglpsz. A placeholder without a string disappears: "%1 of
// %3" with the two strings "4" and "9" gives "4 of ". Inserted text is not searched for
// placeholders.
void AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString) {
    CString out;
    for (LPCSTR p = lpszFormat; p && *p;) {
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            if (i < nString && rglpsz[i] != NULL) out += rglpsz[i];
            p += 2;
        } else {
            int n = CharLen(p);
            out.Append(p, n);
            p += n;
        }
    }
    // Assigned last, so the format or the arguments may point into rString.
    rString = out;
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1) {
    CString strFormat;
    strFormat.LoadString(nIDS);
    AfxFormatStrings(rString, strFormat, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2) {
    CString strFormat;
    strFormat.LoadString(nIDS);
    LPCSTR rglpsz[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, strFormat, rglpsz, 2);
}
