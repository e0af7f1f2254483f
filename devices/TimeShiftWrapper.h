// Wrapper of the time-shift filter ("XForm In" to "XForm Out" through a
// bounded buffer file with an index file beside it).
#pragma once

#include "FilterClsids.h"
#include "FilterWrapper.h"

class CTimeShiftWrapper : public CFilterWrapper {
public:
    CTimeShiftWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CTimeShiftWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
    ~CTimeShiftWrapper() override;

    BOOL Init() override;

    BOOL SetReadPosition(const LONGLONG* pPosition);
    BOOL GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird);
    BOOL SetBuffer(const LONGLONG* pBytes, BOOL bMode);
    BOOL TogglePause();
    // The index file goes beside the data file (see MakeIndexPath).
    BOOL SetFile(const char* pszDataPath);

    ITimeShiftFilter* m_pTimeShift;
};

// The index path of a data path: the file name's extension replaced by
// ".idx", or ".idx" appended when the file name has none; a dot in a folder
// name does not count. FALSE (and an empty text) when the result would not
// fit in cbIndex bytes.
BOOL MakeIndexPath(const char* pszDataPath, char* pszIndex, size_t cbIndex);
