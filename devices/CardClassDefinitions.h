// Constructor bodies of the card classes: the root's constructor, the
// class's own data, its Configure and its Init (called directly, so the
// class's own versions run); a failed Init leaves the wrapper unbound.
#pragma once

#include <windows.h>

#include "CaptureWrapperFamilies.h"

#define KAV_CAPTURE_CARD_DEFINITION(cls, base, body)                                                          \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) {                \
        body;                                                                                         \
        cls::Configure();                                                                             \
        if (!cls::Init()) m_bBound = FALSE;                                                           \
    }                                                                                                 \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)  \
        : base(pOwner, pCategory, pszName, bExclude) {                                                \
        body;                                                                                         \
        cls::Configure();                                                                             \
        if (!cls::Init()) m_bBound = FALSE;                                                           \
    }

// Crossbar and TV-audio classes: the root's constructor, the class's data,
// then Init.
#define KAV_CROSSBAR_CARD_DEFINITION(cls, base, body)                                                   \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : base(pOwner, pClsid) {                \
        body;                                                                                         \
        if (!cls::Init()) m_bBound = FALSE;                                                           \
    }                                                                                                 \
    cls::cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)  \
        : base(pOwner, pCategory, pszName, bExclude) {                                                \
        body;                                                                                         \
        if (!cls::Init()) m_bBound = FALSE;                                                           \
    }

#define KAV_NOTHING ((void)0)

// A class with its constructors and nothing else.
#define KAV_PLAIN_CARD_CLASS(cls, base) \
    class cls : public base {           \
    public:                             \
        KAV_CARD_CONSTRUCTORS(cls);     \
    }
#define KAV_CROSSBAR_CLASS(cls, base) KAV_PLAIN_CARD_CLASS(cls, base)

// One EEPROM transfer byte by byte: op(i) for i = 0 .. *pCount - 1, each
// followed by a pause of dwDelayMs. Bytes whose transfer fails are skipped;
// *pCount becomes the number done. S_OK only when every byte was done, else
// the first failure's result.
template <class Op>
HRESULT TransferEepromBytes(int* pCount, DWORD dwDelayMs, Op op) {
    int nDone = 0;
    HRESULT hrFirstFailure = S_OK;
    for (int i = 0; i < *pCount; ++i) {
        HRESULT hr = op(i);
        if (dwDelayMs) Sleep(dwDelayMs);
        if (SUCCEEDED(hr))
            ++nDone;
        else if (hrFirstFailure == S_OK)
            hrFirstFailure = hr;
    }
    *pCount = nDone;
    return hrFirstFailure;
}
