/*
 * Wraps Win32 file handles and layers a buffered serializer and a COM stream on top of them. Data
 * being stored is copied into the archive's buffer and reaches the file when the buffer fills or
 * is flushed; loading runs the other way, reading ahead by up to a buffer. The archive and its
 * stream share one file position, so the stream flushes the archive before it reads, writes, seeks
 * or resizes. An archive borrows its file, which must stay open until the archive is closed or
 * destroyed. Archive errors are sticky: later calls leave the flag set, so a caller can test it
 * once after a series of operations.
 */
#include "AfxFile.h"

#include <string.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// Wraps a handle the caller keeps owning: the destructor leaves it open, but an explicit Close(),
// or an Open() on the same object, does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// The result of Open is dropped here. A virtual call inside a constructor stays in this class, so
// an Open overridden in a derived class is not reached.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
    Open(lpszFileName, nOpenFlags);
}

CFile::~CFile() {
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Close();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Whatever was open is closed before the new name is even checked, so a failed Open leaves the
    // object closed rather than on its old file.
    if (m_hFile != INVALID_HANDLE_VALUE) Close();
    if (lpszFileName == NULL || *lpszFileName == 0) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_INVALID_NAME;
        }
        return FALSE;
    }
    DWORD dwAccess = 0;
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    default: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD dwShare = 0;
    // The flags name what others are denied, while Win32 wants what they are allowed, so
    // shareDenyWrite becomes FILE_SHARE_READ. shareCompat and shareExclusive both end in the
    // default, no sharing. For example 0x1041 splits into modeWrite (1), shareDenyNone (0x40) and
    // modeCreate (0x1000): write access, both share bits, CREATE_ALWAYS.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: dwShare = 0; break;
    }
    DWORD dwCreate = OPEN_EXISTING;
    // modeCreate alone empties an existing file; with modeNoTruncate its contents are kept.
    // Without modeCreate the file must already exist, and modeNoTruncate has no effect.
    if (nOpenFlags & modeCreate) dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) dwFlags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) dwFlags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) dwFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;
    // Handles are inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, dwFlags, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            LONG err = (LONG)GetLastError();
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
        }
        return FALSE;
    }
    // Members change only once the handle is valid. From here the object owns it, and the
    // destructor will close it.
    m_hFile = h;
    m_strFileName = lpszFileName;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// Resetting the members makes a second Close, or the destructor after it, do nothing.
void CFile::Close() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

// Returns 0 alike for a closed file, a failed read and the end of the file; callers can't tell
// these apart by the result.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile == INVALID_HANDLE_VALUE || nCount == 0) return 0;
    DWORD dwRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL)) return 0;
    return dwRead;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
    if (nCount == 0) return TRUE;
    DWORD dwWritten = 0;
    // A partial write counts as failure, though the bytes that did fit are in the file and the
    // position has moved.
    return WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL) && dwWritten == nCount;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER li, liNew;
    li.QuadPart = lOff;
    // Any value other than begin or end is taken as relative to the current position.
    DWORD dwMethod = nFrom == begin ? FILE_BEGIN : nFrom == end ? FILE_END : FILE_CURRENT;
    if (m_hFile == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_hFile, li, &liNew, dwMethod))
        return (ULONGLONG)-1;
    return (ULONGLONG)liNew.QuadPart;
}

// Moves the pointer by zero bytes, which reports the position without changing it. Failure gives
// 0, the same as the start of the file.
ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER li = {}, liNew;
    if (m_hFile == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_hFile, li, &liNew, FILE_CURRENT)) return 0;
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER li;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_hFile, &li)) return 0;
    return (ULONGLONG)li.QuadPart;
}

// Win32 cuts or extends a file at its pointer, so this seeks first and leaves the position at the
// new end. The failed Seek also catches a closed file.
BOOL CFile::SetLength(ULONGLONG dwNewLen) {
    if (Seek((LONGLONG)dwNewLen, begin) == (ULONGLONG)-1) return FALSE;
    return SetEndOfFile(m_hFile);
}

BOOL CFile::Flush() { return m_hFile != INVALID_HANDLE_VALUE && FlushFileBuffers(m_hFile); }

// Takes what follows the last separator of either kind. For "C:\a/b.txt" the backslash is at 2 and
// the slash at 4, so Mid(5) gives "b.txt"; with no separator both searches give -1 and Mid(0)
// keeps the whole name.
CString CFile::GetFileName() const {
    int i = m_strFileName.ReverseFind('\\');
    int j = m_strFileName.ReverseFind('/');
    if (j > i) i = j;
    return m_strFileName.Mid(i + 1);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i >= 0 ? name.Left(i) : name;
}

BOOL CFile::Remove(LPCSTR lpszFileName) { return DeleteFileA(lpszFileName); }

// MoveFileA fails if the new name already exists; it doesn't replace the target.
BOOL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) { return MoveFileA(lpszOldName, lpszNewName); }

// ---------------------------------------------------------------- CArchive

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL), m_pFile(pFile), m_nMode(nMode), m_bError(FALSE) {
    // Sizes below 128 are raised, so a buffer passed in lpBuf must hold at least 128 bytes.
    if (nBufSize < 128) nBufSize = 128;
    m_nBufSize = (UINT)nBufSize;
    m_bOwnBuffer = lpBuf == NULL;
    m_lpBufStart = m_bOwnBuffer ? new BYTE[m_nBufSize] : (BYTE*)lpBuf;
    m_lpBufCur = m_lpBufStart;
    // m_lpBufMax depends on the direction. When loading it ends the valid data, so the buffer
    // starts out empty; when storing it ends the buffer itself, and Max minus Cur is the room
    // left.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// Close flushes into the file, so the CFile must outlive the archive. With bNoFlushOnDelete,
// stored bytes still in the buffer are dropped. A buffer supplied by the caller is not freed.
CArchive::~CArchive() {
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete)) Close();
    if (m_bOwnBuffer) delete[] m_lpBufStart;
}

void CArchive::FillBuffer(UINT nBytesNeeded) {
    // Keep what is left, then read as much as fits.
    UINT nLeft = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nLeft > 0 && m_lpBufCur != m_lpBufStart) memmove(m_lpBufStart, m_lpBufCur, nLeft);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nLeft;
    // Stops early at the end of the file, and also when the buffer is full, since the count passed
    // is then 0 and Read returns 0. Callers must check what arrived.
    while ((UINT)(m_lpBufMax - m_lpBufCur) < nBytesNeeded && m_pFile != NULL) {
        UINT n = m_pFile->Read(m_lpBufMax, m_nBufSize - (UINT)(m_lpBufMax - m_lpBufStart));
        if (n == 0) break;
        m_lpBufMax += n;
    }
}

// Copies across as many refills as needed. If the data ends first, the rest of the output is
// zeroed and the error flag set: reading a 4-byte int with 2 bytes left returns 2 and clears the
// upper two bytes.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading() || lpBuf == NULL) {
        m_bError = TRUE;
        return 0;
    }
    BYTE* pOut = (BYTE*)lpBuf;
    UINT nDone = 0;
    while (nDone < nMax) {
        if (m_lpBufCur == m_lpBufMax) {
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax) break;
        }
        UINT n = (UINT)(m_lpBufMax - m_lpBufCur);
        if (n > nMax - nDone) n = nMax - nDone;
        memcpy(pOut + nDone, m_lpBufCur, n);
        m_lpBufCur += n;
        nDone += n;
    }
    if (nDone < nMax) {
        m_bError = TRUE;
        memset(pOut + nDone, 0, nMax - nDone);
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (IsLoading() || m_pFile == NULL) {
        m_bError = TRUE;
        return;
    }
    const BYTE* p = (const BYTE*)lpBuf;
    // With 96 bytes of room and 200 to write, 96 are copied, the next pass flushes, and the
    // remaining 104 follow.
    while (nMax > 0) {
        UINT nRoom = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nRoom == 0) {
            Flush();
            continue;
        }
        UINT n = nMax < nRoom ? nMax : nRoom;
        memcpy(m_lpBufCur, p, n);
        m_lpBufCur += n;
        p += n;
        nMax -= n;
    }
}

// Storing empties the buffer even when the write fails, which keeps the loop in Write from
// spinning; the loss shows in m_bError. Loading seeks back over unread bytes: with 4096 read and
// 100 consumed, it moves by -3996 to position 100.
void CArchive::Flush() {
    if (m_pFile == NULL) return;
    if (IsStoring()) {
        UINT n = (UINT)(m_lpBufCur - m_lpBufStart);
        if (n > 0 && !m_pFile->Write(m_lpBufStart, n)) m_bError = TRUE;
        m_lpBufCur = m_lpBufStart;
    } else if (m_lpBufMax != m_lpBufCur) {
        // Give back what was read ahead so the file position is ours.
        m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    }
}

// Detaches from the file without closing it. A later Write or Read then sets the error flag.
void CArchive::Close() {
    Flush();
    m_pFile = NULL;
}

void CArchive::Abort() { m_pFile = NULL; }

// Reaching the end of the data is not an error here, unlike in Read. A blank line returns TRUE
// with an empty string, and a last line without a newline is still returned.
BOOL CArchive::ReadString(CString& rString) {
    rString.Empty();
    if (!IsLoading()) return FALSE;
    BOOL bAny = FALSE;
    for (;;) {
        if (m_lpBufCur == m_lpBufMax) {
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax) break;
        }
        bAny = TRUE;
        BYTE* pEnd = (BYTE*)memchr(m_lpBufCur, '\n', m_lpBufMax - m_lpBufCur);
        if (pEnd == NULL) {
            rString.Append((LPCSTR)m_lpBufCur, (int)(m_lpBufMax - m_lpBufCur));
            m_lpBufCur = m_lpBufMax;
            continue;
        }
        rString.Append((LPCSTR)m_lpBufCur, (int)(pEnd - m_lpBufCur));
        m_lpBufCur = pEnd + 1;
        break;
    }
    // Trimmed after the loop because the CR and LF may lie in different buffer fills.
    if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r') rString.Truncate(rString.GetLength() - 1);
    return bAny;
}

// Keeps at most nMax - 1 characters plus the terminator; the rest of a longer line is already
// consumed and is lost.
LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax) {
    if (lpsz == NULL || nMax == 0) return NULL;
    CString s;
    if (!ReadString(s)) return NULL;
    lstrcpynA(lpsz, s, (int)nMax);
    return lpsz;
}

void CArchive::WriteString(LPCSTR lpsz) {
    if (lpsz) Write(lpsz, (UINT)strlen(lpsz));
}

// The length prefix grows with the string: 5 is stored as 05, 300 as FF 2C 01, and 65534 or more
// as FF FF FF and four bytes. 65534 can't use the WORD form because FFFE there marks wide text.
CArchive& CArchive::operator<<(const CString& str) {
    DWORD n = (DWORD)str.GetLength();
    if (n < 0xFF) {
        *this << (BYTE)n;
    } else if (n < 0xFFFE) {
        *this << (BYTE)0xFF << (WORD)n;
    } else {
        *this << (BYTE)0xFF << (WORD)0xFFFF << n;
    }
    Write((LPCSTR)str, n);
    return *this;
}

// Reverses the prefix written by operator<<, and also accepts wide strings: after the FFFE marker
// the loop goes round to read the real length, now counted in UTF-16 units. On a bad length str
// stays empty and the error flag is set.
CArchive& CArchive::operator>>(CString& str) {
    str.Empty();
    BOOL bWide = FALSE;
    DWORD n = 0;
    for (;;) {
        BYTE b = 0;
        *this >> b;
        if (b < 0xFF) { n = b; break; }
        WORD w = 0;
        *this >> w;
        if (w == 0xFFFE) { bWide = TRUE; continue; }  // UTF-16 text follows
        if (w < 0xFFFF) { n = w; break; }
        *this >> n;
        break;
    }
    if (m_bError) return *this;
    // A length beyond the data left is a damaged file, not a request for memory.
    ULONGLONG nLeft = (ULONGLONG)(m_lpBufMax - m_lpBufCur);
    if (m_pFile != NULL) {
        ULONGLONG nLength = m_pFile->GetLength(), nPos = m_pFile->GetPosition();
        if (nLength > nPos) nLeft += nLength - nPos;
    }
    // Widened before doubling, since in 32 bits a length of 0x80000001 would double to 2 and pass
    // the check.
    ULONGLONG nBytes = bWide ? (ULONGLONG)n * 2 : n;
    if (nBytes > nLeft || n > 0x7FFFFFF0) {
        m_bError = TRUE;
        return *this;
    }
    if (bWide) {
        WCHAR* pw = new WCHAR[n + 1];
        Read(pw, n * 2);
        pw[n] = 0;
        str = (LPCWSTR)pw;
        delete[] pw;
    } else if (n > 0) {
        LPSTR p = str.GetBuffer((int)n);
        if (p == NULL) {
            m_bError = TRUE;
            return *this;
        }
        UINT nRead = Read(p, n);
        str.ReleaseBuffer((int)nRead);
    }
    return *this;
}

// ---------------------------------------------------------- CArchiveStream

CArchiveStream::CArchiveStream(CArchive* pArchive) : m_pArchive(pArchive) {}

// No AddRef is needed on the returned pointer, as reference counts don't govern this object's
// lifetime.
STDMETHODIMP CArchiveStream::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) ||
        IsEqualIID(riid, IID_ISequentialStream)) {
        *ppv = static_cast<IStream*>(this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP CArchiveStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (m_pArchive == NULL || m_pArchive->m_pFile == NULL || !m_pArchive->IsLoading()) return STG_E_ACCESSDENIED;
    // Flushing rewinds the file over the archive's read-ahead, so the stream starts at the first
    // byte the archive has not consumed.
    m_pArchive->Flush();
    ULONG n = m_pArchive->m_pFile->Read(pv, cb);
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
}

STDMETHODIMP CArchiveStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (m_pArchive == NULL || m_pArchive->m_pFile == NULL || !m_pArchive->IsStoring()) return STG_E_ACCESSDENIED;
    // Pushes out buffered bytes first, so this data lands after what the archive has already
    // stored.
    m_pArchive->Flush();
    BOOL bOk = m_pArchive->m_pFile->Write(pv, cb);
    if (pcbWritten) *pcbWritten = bOk ? cb : 0;
    return bOk ? S_OK : STG_E_WRITEFAULT;
}

STDMETHODIMP CArchiveStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
    if (m_pArchive == NULL || m_pArchive->m_pFile == NULL) return STG_E_INVALIDPOINTER;
    m_pArchive->Flush();
    UINT nFrom = dwOrigin == STREAM_SEEK_SET ? CFile::begin
                 : dwOrigin == STREAM_SEEK_END ? CFile::end : CFile::current;
    ULONGLONG pos = m_pArchive->m_pFile->Seek(dlibMove.QuadPart, nFrom);
    if (pos == (ULONGLONG)-1) return STG_E_INVALIDFUNCTION;
    if (plibNewPosition) plibNewPosition->QuadPart = pos;
    return S_OK;
}

STDMETHODIMP CArchiveStream::SetSize(ULARGE_INTEGER libNewSize) {
    if (m_pArchive == NULL || m_pArchive->m_pFile == NULL) return STG_E_INVALIDPOINTER;
    m_pArchive->Flush();
    // SetLength leaves the position at the new end, so the old one is saved and put back.
    ULONGLONG pos = m_pArchive->m_pFile->GetPosition();
    BOOL bOk = m_pArchive->m_pFile->SetLength(libNewSize.QuadPart);
    m_pArchive->m_pFile->Seek((LONGLONG)pos, CFile::begin);
    return bOk ? S_OK : STG_E_MEDIUMFULL;
}

// Copies in blocks of up to 4096 bytes: 10000 bytes go as 4096, 4096 and 1808. Running out of data
// early still returns S_OK, so the caller must compare the counts, which are filled in on failure
// too.
STDMETHODIMP CArchiveStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                    ULARGE_INTEGER* pcbWritten) {
    if (pstm == NULL) return STG_E_INVALIDPOINTER;
    BYTE buf[4096];
    ULONGLONG nLeft = cb.QuadPart, nRead = 0, nWritten = 0;
    HRESULT hr = S_OK;
    while (nLeft > 0) {
        ULONG n = 0, w = 0;
        hr = Read(buf, nLeft < sizeof(buf) ? (ULONG)nLeft : (ULONG)sizeof(buf), &n);
        if (FAILED(hr) || n == 0) break;
        nRead += n;
        hr = pstm->Write(buf, n, &w);
        nWritten += w;
        if (FAILED(hr)) break;
        nLeft -= n;
    }
    if (pcbRead) pcbRead->QuadPart = nRead;
    if (pcbWritten) pcbWritten->QuadPart = nWritten;
    return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CArchiveStream::Commit(DWORD) {
    if (m_pArchive == NULL) return STG_E_INVALIDPOINTER;
    m_pArchive->Flush();
    return S_OK;
}

// Fills in only the type and size; the name stays NULL whatever the flags ask for.
STDMETHODIMP CArchiveStream::Stat(STATSTG* pstatstg, DWORD) {
    if (pstatstg == NULL) return STG_E_INVALIDPOINTER;
    memset(pstatstg, 0, sizeof(*pstatstg));
    pstatstg->type = STGTY_STREAM;
    if (m_pArchive && m_pArchive->m_pFile) pstatstg->cbSize.QuadPart = m_pArchive->m_pFile->GetLength();
    return S_OK;
}
