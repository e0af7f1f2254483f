#include "MediaFileLists.h"

#include <shlobj.h>

#include <new>

namespace {
const char c_szCacheName[] = "Vesk_Image_Tmp";

// The folder, created with its missing parents; FALSE when it cannot be.
BOOL MakeFolder(const CString& strFolder) {
    int r = SHCreateDirectoryExA(NULL, strFolder, NULL);
    return r == ERROR_SUCCESS || r == ERROR_ALREADY_EXISTS || r == ERROR_FILE_EXISTS;
}
}  // namespace

CString CVideoFileList::MakeCacheFolder() {
    char szModule[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szModule, MAX_PATH);
    CString folder = szModule;
    folder = folder.Left(folder.ReverseFind('\\') + 1) + c_szCacheName;
    if (MakeFolder(folder)) return folder;
    char szTemp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, szTemp);
    folder = szTemp;
    if (folder.Right(1) != "\\") folder += "\\";
    folder += c_szCacheName;
    MakeFolder(folder);
    return folder;
}

CVideoFileList::CVideoFileList() : m_strCacheFolder(MakeCacheFolder()), m_pJobThread(NULL) {}

CVideoFileList::~CVideoFileList() {
    EndThumbnailThread();
    DeleteCacheFiles();
}

BOOL CVideoFileList::IsSafeCacheFolder(LPCSTR pszFolder) {
    CString folder = pszFolder ? pszFolder : "";
    folder.TrimRight('\\');
    int nSlash = folder.ReverseFind('\\');
    if (nSlash <= 0) return FALSE;  // empty, a bare name or a root
    CString parent = folder.Left(nSlash);
    parent.TrimRight('\\');
    return folder.Mid(nSlash + 1).CompareNoCase(c_szCacheName) == 0 && !parent.IsEmpty() &&
           parent != "\\";  // not "\\server" alone
}

void CVideoFileList::DeleteCacheFiles() {
    // "Every file" of a folder that is certainly ours: never an empty path
    // (the current drive's root) nor a root.
    if (!IsSafeCacheFolder(m_strCacheFolder)) return;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(m_strCacheFolder + "\\*.*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(m_strCacheFolder + "\\" + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

CString CVideoFileList::ThumbnailPathFor(LPCSTR pszVideoName) const {
    return m_strCacheFolder + "\\" + pszVideoName + ".bmp";
}

BOOL CVideoFileList::ResetItems() {
    CPictureFileList::ResetItems();
    m_videoPaths.clear();
    return TRUE;
}

BOOL CVideoFileList::AddFile(LPCSTR) { return FALSE; }

CString CVideoFileList::GetItemPath(int nItem) const {
    int nRecord = ItemToRecord(nItem);
    return nRecord >= 0 && nRecord < (int)m_videoPaths.size() ? m_videoPaths[nRecord] : CString();
}

// The start of a recording or of the time shift stops the thumbnails: the
// job thread is told to stop and let go, so that the capture does not wait
// for a grab under way (the job thread ends it on its own time).
BOOL CVideoFileList::StopThumbnailThread() {
    CThumbnailJobThread* pJobThread = m_pJobThread;
    m_pJobThread = NULL;
    if (pJobThread != NULL) pJobThread->LetGo();
    ReapAbandonedWorkers();
    return TRUE;
}

void CVideoFileList::EndThumbnailThread() {
    // Forgotten first: results that arrive while the stop pumps messages are dropped.
    CThumbnailJobThread* pJobThread = m_pJobThread;
    m_pJobThread = NULL;
    delete pJobThread;  // stops it: a grab under way is waited for a bounded time
}

BOOL CVideoFileList::ShowFolder(LPCSTR pszFolder) {
    if (!pszFolder || !IsDirectory(pszFolder)) return FALSE;
    m_strFolder = pszFolder;
    // The job thread waits for jobs until it is stopped; one that has ended
    // all the same (its start on the thread failed) is replaced, since jobs
    // added to an ended thread would never be done.
    if (m_pJobThread != NULL && WaitForSingleObject(m_pJobThread->GetThreadHandle(), 0) == WAIT_OBJECT_0)
        EndThumbnailThread();
    DeleteAllItems();
    DeleteCacheFiles();
    CString folder = pszFolder;
    if (folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
    static const char* const c_videos[] = {"avi", "mpg", NULL};
    CStringArray names;
    CollectFiles(folder, c_videos, names);

    CStringArray jobs;
    for (int i = 0; i < names.GetSize(); i++) {
        CString thumbPath = ThumbnailPathFor(names[i]);
        CBitmap thumb;
        BOOL bHave = IsFile(thumbPath) && MakeThumbnailFromPicture(thumb, thumbPath);
        if (!bHave) jobs.Add(names[i]);
        // The item shows the video's name without its extension.
        CString text = names[i].Left(names[i].ReverseFind('.'));
        AddItemWithBitmap(bHave ? &thumb : NULL, thumbPath, text);
        m_videoPaths.push_back(folder + "\\" + names[i]);
    }
    if (jobs.GetSize() == 0) return TRUE;
    if (!m_pJobThread) {
        m_pJobThread = CreateThumbnailJobThread();
        if (!m_pJobThread) return TRUE;
        m_pJobThread->SetOwnerWindow(m_hWnd);
    }
    for (int i = 0; i < jobs.GetSize(); i++) m_pJobThread->AddJob(folder + "\\" + jobs[i], ThumbnailPathFor(jobs[i]));
    m_pJobThread->Resume();
    return TRUE;
}

CThumbnailJobThread* CVideoFileList::CreateThumbnailJobThread() {
    return new (std::nothrow) CGraphThumbnailJobThread;
}

void CVideoFileList::OnThumbnailReady(LPARAM lParam) {
    if (lParam != 0 || !m_pJobThread) return;
    CString strSource, strThumb;
    if (!m_pJobThread->PopResult(strSource, strThumb)) return;
    int nItem = FindItemByPath(strThumb);
    CBitmap thumb;
    if (nItem >= 0 && MakeThumbnailFromPicture(thumb, strThumb)) SetItemThumbnail(nItem, &thumb, NULL);
}

LRESULT CVideoFileList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_THUMBNAIL_READY) {
        OnThumbnailReady(lParam);
        return 0;
    }
    if (message == WM_NCDESTROY) EndThumbnailThread();
    return CPictureFileList::WindowProc(message, wParam, lParam);
}
