/*
 * Drives a time-shift filter through its private interface and derives the index file name from
 * the data file name. Both constructors run Configure and then Init, and mark the wrapper unbound
 * when Init fails, so callers must check that state. The other methods forward to the interface
 * and return TRUE only on S_OK.
 */
#include "TimeShiftWrapper.h"

#include <string.h>

CTimeShiftWrapper::CTimeShiftWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid), m_pTimeShift(NULL) {
    // In a constructor body the virtual Init resolves to this class's version. The base
    // constructor could not reach it, which is why each constructor makes these calls itself.
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CTimeShiftWrapper::CTimeShiftWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                     BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pTimeShift(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CTimeShiftWrapper::~CTimeShiftWrapper() {
    if (m_pTimeShift) {
        m_pTimeShift->Release();
        m_pTimeShift = NULL;
    }
}

BOOL CTimeShiftWrapper::Init() {
    // The pointer is tested here even on the first run, so the constructors must set it to null
    // before calling Init.
    if (m_pTimeShift) {
        m_pTimeShift->Release();
        m_pTimeShift = NULL;
    }
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_ITimeShiftFilter, (void**)&m_pTimeShift)) || !m_pTimeShift) {
        m_pTimeShift = NULL;
        return FALSE;
    }
    return TRUE;
}

BOOL CTimeShiftWrapper::SetReadPosition(const LONGLONG* pPosition) {
    return m_pTimeShift && m_pTimeShift->SetReadPosition(pPosition) == S_OK;
}

BOOL CTimeShiftWrapper::GetPositions(LONGLONG* pFirst, LONGLONG* pSecond, LONGLONG* pThird) {
    return m_pTimeShift && m_pTimeShift->GetPositions(pFirst, pSecond, pThird) == S_OK;
}

BOOL CTimeShiftWrapper::SetBuffer(const LONGLONG* pBytes, BOOL bMode) {
    return m_pTimeShift && m_pTimeShift->SetBuffer(pBytes, bMode) == S_OK;
}

BOOL CTimeShiftWrapper::TogglePause() { return m_pTimeShift && m_pTimeShift->TogglePause() == S_OK; }

BOOL CTimeShiftWrapper::SetFile(const char* pszDataPath) {
    char szIndex[MAX_PATH];
    // The index path must fit in MAX_PATH (260) bytes, so a stem longer than 255 bytes fails
    // before the filter is called.
    if (!m_pTimeShift || !MakeIndexPath(pszDataPath, szIndex, sizeof(szIndex))) return FALSE;
    return m_pTimeShift->SetFile(pszDataPath, szIndex) == S_OK;
}

BOOL MakeIndexPath(const char* pszDataPath, char* pszIndex, size_t cbIndex) {
    static const char szExt[] = ".idx";
    if (!pszIndex || cbIndex == 0) return FALSE;
    // Emptied first, so that later failures leave an empty text. The two buffers must not overlap,
    // as this would wipe the data path.
    pszIndex[0] = 0;
    if (!pszDataPath || !pszDataPath[0]) return FALSE;
    size_t cb = strlen(pszDataPath);
    // The file name starts after the last separator; only its dot counts.
    size_t nName = 0;
    for (size_t i = 0; i < cb; i++) {
        // In double-byte code pages a trail byte can equal a backslash, so the pair is skipped
        // whole. A lead byte just before the terminator is treated as a single character.
        if (IsDBCSLeadByte((BYTE)pszDataPath[i]) && pszDataPath[i + 1]) {
            i++;
            continue;
        }
        if (pszDataPath[i] == '\\' || pszDataPath[i] == '/' || pszDataPath[i] == ':') nName = i + 1;
    }
    size_t nStem = cb;
    for (size_t i = nName; i < cb; i++) {
        if (IsDBCSLeadByte((BYTE)pszDataPath[i]) && pszDataPath[i + 1]) {
            i++;
            continue;
        }
        // The last dot wins: "a.b.ts" has its stem end at 3 and gives "a.b.idx". For
        // "C:\rec.d\show" the name starts at 9 and holds no dot, so the stem stays 13 and the
        // extension is appended.
        if (pszDataPath[i] == '.') nStem = i;
    }
    // The extension's size is 5 with its terminator; a stem of 13 needs a buffer of at least 18
    // bytes.
    if (nStem + sizeof(szExt) > cbIndex) return FALSE;
    memcpy(pszIndex, pszDataPath, nStem);
    memcpy(pszIndex + nStem, szExt, sizeof(szExt));
    return TRUE;
}
