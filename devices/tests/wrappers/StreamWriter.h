// A file writer for the test graph whose input pin offers IStream, as the
// system's File Writer does: Wine's AVI Mux writes its file through the
// IStream of the pin it is connected to, which Wine's own File Writer pin
// does not offer.
#pragma once

#include <string>

#include "Streams.h"

// {3C2B7A10-5E4D-4B6A-8F1E-2D3C4B5A6F71}
static const GUID CLSID_KavStreamWriter = {0x3c2b7a10, 0x5e4d, 0x4b6a, {0x8f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x6f, 0x71}};

// The file the next writer made writes to.
extern std::string g_strStreamWriterPath;
CUnknown* WINAPI CreateStreamWriter(LPUNKNOWN pUnk, HRESULT* phr);
