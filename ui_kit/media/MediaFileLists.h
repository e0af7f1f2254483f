// The media browser's two lists: the picture files of a folder, each with a
// thumbnail of the picture, and the video files of a folder, whose
// thumbnails a job thread grabs into a cache folder one file at a time.
#pragma once

#include <deque>

#include "ThumbnailJobs.h"
#include "ThumbnailListCtrl.h"

class CPictureFileList : public CThumbnailListCtrl {
public:
    struct Record {
        CString strPath;
        int nItem;  // -1 once the item is gone
    };

    CImageList* CreateDragImageFor(int nItem, LPPOINT lpPoint) override;
    BOOL OnItemRemoved(int nRecord) override;
    BOOL ResetItems() override;
    int ItemToRecord(int nItem) const override;
    virtual BOOL AddFile(LPCSTR pszPath);
    virtual BOOL ShowFolder(LPCSTR pszFolder);

    int FindItemByPath(LPCSTR pszPath) const;
    // Gives the item a new image (the placeholder without a bitmap); a path
    // given becomes the record's path and the item's text its file name.
    BOOL SetItemThumbnail(int nItem, CBitmap* pBitmap, LPCSTR pszPath);
    CString GetFolder() const { return m_strFolder; }
    int GetRecordCount() const { return (int)m_records.size(); }
    const Record& GetRecord(int i) const { return m_records[i]; }

protected:
    // Appends an item; its text is given, or the path's file name without
    // its extension.
    BOOL AddItemWithBitmap(CBitmap* pBitmap, LPCSTR pszPath, LPCSTR pszText = NULL);
    // Names of the files of the folder whose extension is one of the list's
    // (ignoring case), in the order the file system gives them.
    static void CollectFiles(const CString& strFolder, const char* const* ppszExtensions, CStringArray& names);
    static BOOL IsDirectory(LPCSTR pszPath);

    std::deque<Record> m_records;
    CString m_strFolder;
};

class CVideoFileList : public CPictureFileList {
public:
    CVideoFileList();
    ~CVideoFileList() override;

    BOOL ResetItems() override;
    BOOL AddFile(LPCSTR pszPath) override;  // not supported: FALSE
    BOOL ShowFolder(LPCSTR pszFolder) override;
    CString GetItemPath(int nItem) const;
    // Lets the job thread go without waiting for a grab under way.
    BOOL StopThumbnailThread();
    CString GetThumbnailCacheFolder() const { return m_strCacheFolder; }
    BOOL HasThumbnailThread() const { return m_pJobThread != NULL; }
    // The thumbnail file of a video: its whole name (a.p1.mpg and a.p2.mpg
    // get thumbnails of their own) in the cache folder.
    CString ThumbnailPathFor(LPCSTR pszVideoName) const;
    // Only a folder named "Vesk_Image_Tmp" below another folder is ever emptied.
    static BOOL IsSafeCacheFolder(LPCSTR pszFolder);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The job thread made the first time a folder needs thumbnails.
    virtual CThumbnailJobThread* CreateThumbnailJobThread();
    void OnThumbnailReady(LPARAM lParam);
    // Stops the job thread and waits for it (a grab under way for a bounded time).
    void EndThumbnailThread();
    void DeleteCacheFiles();
    static CString MakeCacheFolder();

    CString m_strCacheFolder;
    CThumbnailJobThread* m_pJobThread;
    std::deque<CString> m_videoPaths;
};
