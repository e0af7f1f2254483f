// Libraries the program loads by name.
#pragma once

#include <windows.h>

// The library of that file name in the program's own folder (the folder of
// the running executable), loaded by its full path and nowhere else: by its
// bare name the system's search reaches the current folder, where a planted
// library would run with the program's rights. The library's own imports are
// looked for in its folder first. NULL, with the system's error, when it is
// not there.
HMODULE AfxLoadProgramLibrary(LPCSTR pszName);
