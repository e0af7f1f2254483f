/*
 * Fills a thumbnail list with the pictures of a folder and keeps a record for each item that ties
 * its number to a path. ShowFolder collects the matching names and hands them to AddFile, which
 * makes a thumbnail and adds image, record and item together. When an item goes, its record stays
 * with the number -1, so the indexes of the other records hold until ResetItems clears them. Image
 * 0 stands in wherever a thumbnail is missing.
 */
#include "MediaFileLists.h"

#include <shlobj.h>

#include <new>

namespace {
const COLORREF c_crItemMask = RGB(255, 0, 255);
// Pixels of exactly this colour become transparent in the drag image.
const COLORREF c_crDragMask = RGB(0, 255, 0);

// The file name of a path (after its last backslash).
CString FileNameOf(const CString& strPath) {
    int n = strPath.ReverseFind('\\');
    return n >= 0 ? strPath.Mid(n + 1) : strPath;
}
}  // namespace

BOOL CPictureFileList::IsDirectory(LPCSTR pszPath) {
    DWORD attr = GetFileAttributesA(pszPath);
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass the directory test, so it is ruled
    // out first.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

CImageList* CPictureFileList::CreateDragImageFor(int nItem, LPPOINT lpPoint) {
    int nRecord = ItemToRecord(nItem);
    CBitmap thumb;
    if (nRecord >= 0 && MakeThumbnailFromPicture(thumb, m_records[nRecord].strPath)) {
        CImageList* pList = new (std::nothrow) CImageList;
        // The list is new, so a successful Add returns index 0 and a failed one -1. On success the
        // list belongs to the caller; otherwise it is deleted and the base class makes the drag
        // image.
        if (pList && pList->Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24 | ILC_MASK, 1, 1) &&
            pList->Add(&thumb, c_crDragMask) == 0)
            return pList;
        delete pList;
    }
    return CThumbnailListCtrl::CreateDragImageFor(nItem, lpPoint);
}

BOOL CPictureFileList::OnItemRemoved(int nRecord) {
    if (nRecord >= 0 && nRecord < (int)m_records.size()) m_records[nRecord].nItem = -1;
    return TRUE;
}

BOOL CPictureFileList::ResetItems() {
    m_records.clear();
    if (m_itemImages.GetSafeHandle()) {
        // The placeholders come first in the list and survive. With 1 placeholder and 5 images,
        // the last 4 are removed, from the end so that no index shifts.
        int nKeep = m_placeholderImages.GetSafeHandle() ? m_placeholderImages.GetImageCount() : 0;
        while (m_itemImages.GetImageCount() > nKeep) m_itemImages.Remove(m_itemImages.GetImageCount() - 1);
    }
    return TRUE;
}

int CPictureFileList::ItemToRecord(int nItem) const {
    // Without this test, -1 would match the record of a removed item.
    if (nItem < 0) return -1;
    for (size_t i = 0; i < m_records.size(); i++)
        if (m_records[i].nItem == nItem) return (int)i;
    return -1;
}

int CPictureFileList::FindItemByPath(LPCSTR pszPath) const {
    // The comparison heeds case, so the path must be spelled as it was added.
    for (const Record& r : m_records)
        if (r.nItem >= 0 && r.strPath == pszPath) return r.nItem;
    return -1;
}

BOOL CPictureFileList::AddItemWithBitmap(CBitmap* pBitmap, LPCSTR pszPath, LPCSTR pszText) {
    EnsureImageLists();
    int nImage = pBitmap && pBitmap->GetSafeHandle() ? m_itemImages.Add(pBitmap, c_crItemMask) : 0;
    // A failed Add returns -1 and falls back to image 0, as a missing bitmap does.
    if (nImage < 0) nImage = 0;
    Record record = {pszPath, GetItemCount()};
    m_records.push_back(record);
    CString strText = pszText;
    if (!pszText) {
        strText = FileNameOf(pszPath);
        // Cuts at the last dot only: a.p1.jpg is shown as a.p1.
        int nDot = strText.ReverseFind('.');
        if (nDot >= 0) strText = strText.Left(nDot);
    }
    return InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, record.nItem, strText, 0, 0, nImage, nImage) >= 0;
}

BOOL CPictureFileList::SetItemThumbnail(int nItem, CBitmap* pBitmap, LPCSTR pszPath) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    EnsureImageLists();
    // The new image is appended and the former one stays in the list, so the image numbers of
    // other items do not change.
    int nImage = pBitmap && pBitmap->GetSafeHandle() ? m_itemImages.Add(pBitmap, c_crItemMask) : 0;
    if (nImage < 0) nImage = 0;
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    // Declared out here because item.pszText points into its buffer until SetItem has returned.
    CString strText;
    if (pszPath && *pszPath) {
        int nRecord = ItemToRecord(nItem);
        if (nRecord >= 0) m_records[nRecord].strPath = pszPath;
        strText = FileNameOf(pszPath);
        item.mask |= LVIF_TEXT;
        item.pszText = (LPSTR)(LPCSTR)strText;
    }
    BOOL bOk = SetItem(&item);
    Invalidate(FALSE);
    return bOk;
}

void CPictureFileList::CollectFiles(const CString& strFolder, const char* const* ppszExtensions,
                                    CStringArray& names) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(strFolder + "\\*.*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CString name = fd.cFileName;
        int nDot = name.ReverseFind('.');
        if (nDot < 0) continue;
        CString ext = name.Mid(nDot + 1);
        // The extension array ends with NULL; the break keeps a name from being added twice.
        for (const char* const* p = ppszExtensions; *p; p++) {
            if (ext.CompareNoCase(*p) == 0) {
                names.Add(name);
                break;
            }
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

BOOL CPictureFileList::AddFile(LPCSTR pszPath) {
    if (GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES) return FALSE;
    CBitmap thumb;
    // A file that gives no thumbnail still gets an item, with the placeholder.
    return AddItemWithBitmap(MakeThumbnailFromPicture(thumb, pszPath) ? &thumb : NULL, pszPath);
}

BOOL CPictureFileList::ShowFolder(LPCSTR pszFolder) {
    char szPictures[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, szPictures, CSIDL_MYPICTURES, FALSE);
    if (!pszFolder || (!IsDirectory(pszFolder) && lstrcmpA(pszFolder, szPictures) != 0)) return FALSE;
    m_strFolder = pszFolder;
    DeleteAllItems();
    CString folder = pszFolder;
    // Dropped so that a folder given with or without its last backslash yields the same paths;
    // m_strFolder keeps the spelling given.
    if (folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
    static const char* const c_pictures[] = {"bmp", "jpg", "gif", "ico", NULL};
    CStringArray names;
    CollectFiles(folder, c_pictures, names);
    for (int i = 0; i < names.GetSize(); i++) AddFile(folder + "\\" + names[i]);
    return TRUE;
}
