// The non-window part of our MFC-like framework: objects and run-time
// classes, strings, collections, time and files.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <tchar.h>

#include "AfxTypes.h"
#include "AfxObject.h"
#include "AfxString.h"
#include "AfxColl.h"
#include "AfxTime.h"
#include "AfxFile.h"
#include "AfxRes.h"
