// Folders of disc authoring: paths joined with one backslash (code page 936
// aware), folder trees made and deleted, the layout folders of each disc
// type, the guarded clean-up of the work folder and the free space of the
// volume a path is on.
#pragma once

#include <windows.h>

#include "Afx.h"

// "folder" + "\" + "name", with one backslash between them.
CString JoinPath(LPCSTR pszFolder, LPCSTR pszName);
// The path without its trailing backslash (a root "C:\" keeps it).
CString StripTrailingBackslash(LPCSTR pszPath);
// Creates every missing folder of the path; TRUE when the folder exists after.
BOOL CreateFolderPath(LPCSTR pszPath);
// Makes every file of the tree writable and deletes it, removes every
// subfolder, then the folder itself. TRUE when it is gone.
BOOL DeleteFolderTree(LPCSTR pszPath);

// The layout folders of a disc type in the order they are written
// (NULL-terminated): DVD "AUDIO_TS", "VIDEO_TS"; SVCD "SVCD", "EXT",
// "SEGMENT", "MPEG2"; VCD "VCD", "EXT", "SEGMENT", "MPEGAV". NULL for other
// types.
const char* const* DiscLayoutFolders(int nDiscType);

#define DISC_WORK_FOLDER_NAME "Orvanta_Tmp"
// A path whose last component is the work folder's name (a trailing
// backslash allowed), below some other folder.
BOOL IsWorkFolderPath(LPCSTR pszPath);
// Deletes everything in the work folder, only for such a path; the folder
// stays. FALSE when the path is not a work folder's or something remains.
BOOL EmptyWorkFolder(LPCSTR pszPath);

// Free megabytes of the volume that holds the path (found from the nearest
// existing folder on the way to it; mount points count); -1 when unknown.
LONGLONG GetFreeMegabytes(LPCSTR pszPath);
