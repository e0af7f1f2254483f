// File work shared by the burner and authoring stand-ins: paths, folder
// trees, and copies in pieces with a word after each piece.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

std::string JoinFile(const std::string& strFolder, const std::string& strName);
BOOL MakeFolders(const std::string& strPath);
// Deletes everything in the folder; the folder stays.
BOOL ClearFolder(const std::string& strPath);
LONGLONG SizeOfFile(const std::string& strPath);  // -1 when missing
// Copies the file (or the bytes from llOffset on, at most llCount of them;
// -1 for all) in 64 KiB pieces; onPiece(bytes copied so far) may stop it by
// returning false. FALSE on any failure or stop.
BOOL CopyFilePart(const std::string& strSource, LONGLONG llOffset, LONGLONG llCount, const std::string& strTarget,
                  const std::function<bool(LONGLONG)>& onPiece);
// Writes the text at the start of a file of nSize bytes (zeros after it).
BOOL WriteHeaderFile(const std::string& strPath, const char* pszHeader, DWORD nSize);
