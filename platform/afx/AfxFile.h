// CFile (a Win32 file handle), CArchive (buffered binary reading and
// writing in MFC's layout) and CArchiveStream (an IStream over an archive,
// for OleLoadPicture and friends). Failures are results, never exceptions:
// Open returns FALSE (with the cause in the optional CFileException),
// Read returns the bytes read, Write returns FALSE, and an archive that ran
// past the end of its data or failed to write says so through IsError().
#pragma once

#include <windows.h>
#include <objidl.h>
#include "AfxObject.h"
#include "AfxString.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    static const HANDLE hFileNull;

    CFile();
    CFile(HANDLE hFile);
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);  // check m_hFile
    virtual ~CFile();

    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual void Close();
    virtual void Abort() { Close(); }
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);  // new position, or (ULONGLONG)-1
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG dwNewLen);
    virtual BOOL Flush();
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    operator HANDLE() const { return m_hFile; }

    static BOOL Remove(LPCSTR lpszFileName);
    static BOOL Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

    HANDLE m_hFile;

protected:
    CString m_strFileName;
    BOOL m_bCloseOnDelete;
};

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // TRUE once a read ran past the end of the data or a write failed.
    BOOL IsError() const { return m_bError; }
    CFile* GetFile() const { return m_pFile; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    // Text lines (CR LF); ReadString returns FALSE at the end of the data.
    BOOL ReadString(CString& rString);
    LPSTR ReadString(LPSTR lpsz, UINT nMax);
    void WriteString(LPCSTR lpsz);

    CArchive& operator<<(BYTE by) { Write(&by, 1); return *this; }
    CArchive& operator<<(char ch) { Write(&ch, 1); return *this; }
    CArchive& operator<<(bool b) { BYTE by = b ? 1 : 0; Write(&by, 1); return *this; }
    CArchive& operator<<(WORD w) { Write(&w, 2); return *this; }
    CArchive& operator<<(short w) { Write(&w, 2); return *this; }
    CArchive& operator<<(int i) { Write(&i, 4); return *this; }
    CArchive& operator<<(UINT u) { Write(&u, 4); return *this; }
    CArchive& operator<<(LONG l) { Write(&l, 4); return *this; }
    CArchive& operator<<(DWORD dw) { Write(&dw, 4); return *this; }
    CArchive& operator<<(LONGLONG ll) { Write(&ll, 8); return *this; }
    CArchive& operator<<(ULONGLONG ull) { Write(&ull, 8); return *this; }
    CArchive& operator<<(float f) { Write(&f, 4); return *this; }
    CArchive& operator<<(double d) { Write(&d, 8); return *this; }
    CArchive& operator<<(const CString& str);

    CArchive& operator>>(BYTE& by) { Read(&by, 1); return *this; }
    CArchive& operator>>(char& ch) { Read(&ch, 1); return *this; }
    CArchive& operator>>(bool& b) { BYTE by = 0; Read(&by, 1); b = by != 0; return *this; }
    CArchive& operator>>(WORD& w) { Read(&w, 2); return *this; }
    CArchive& operator>>(short& w) { Read(&w, 2); return *this; }
    CArchive& operator>>(int& i) { Read(&i, 4); return *this; }
    CArchive& operator>>(UINT& u) { Read(&u, 4); return *this; }
    CArchive& operator>>(LONG& l) { Read(&l, 4); return *this; }
    CArchive& operator>>(DWORD& dw) { Read(&dw, 4); return *this; }
    CArchive& operator>>(LONGLONG& ll) { Read(&ll, 8); return *this; }
    CArchive& operator>>(ULONGLONG& ull) { Read(&ull, 8); return *this; }
    CArchive& operator>>(float& f) { Read(&f, 4); return *this; }
    CArchive& operator>>(double& d) { Read(&d, 8); return *this; }
    CArchive& operator>>(CString& str);

    CDocument* m_pDocument;

private:
    friend class CArchiveStream;
    CArchive(const CArchive&) = delete;
    void operator=(const CArchive&) = delete;
    void FillBuffer(UINT nBytesNeeded);

    CFile* m_pFile;
    UINT m_nMode;
    BOOL m_bError;
    BOOL m_bOwnBuffer;
    UINT m_nBufSize;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
};

// IStream over the file of an archive (the archive's buffer is flushed or
// rewound first). Lives on the stack of its user; AddRef/Release do not
// delete it.
class CArchiveStream : public IStream {
public:
    explicit CArchiveStream(CArchive* pArchive);
    virtual ~CArchiveStream() {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) override;
    STDMETHOD(CopyTo)(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                      ULARGE_INTEGER* pcbWritten) override;
    STDMETHOD(Commit)(DWORD grfCommitFlags) override;
    STDMETHOD(Revert)() override { return E_NOTIMPL; }
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) override;
    STDMETHOD(Clone)(IStream** ppstm) override { return E_NOTIMPL; }

private:
    CArchive* m_pArchive;
};
