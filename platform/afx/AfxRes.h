// Module and resource handles: where resources are looked up.
#pragma once

#include <windows.h>

class CString;

// The module of the program (the exe's handle unless AfxWinInit set one).
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE hInstance);
// The module searched first for resources (defaults to the instance handle).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Adds a module to the end of the resource search (after the resource
// handle and the instance handle); a module is listed once.
void AfxAddResourceModule(HINSTANCE hModule);
void AfxRemoveResourceModule(HINSTANCE hModule);

// The first module of the search that holds the resource; the resource
// handle when none does.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
HINSTANCE AfxFindStringResourceHandle(UINT nID);
// Loads string resource nID of hInstance converted to code page 936.
BOOL AfxLoadStringResource(HINSTANCE hInstance, UINT nID, CString& rString);
// Writes the string into lpszBuf (always terminated); returns its length, 0 when missing.
int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf);
