/*
 * Keeps the run-time class records on one linked list and answers type questions from them.
 * AFX_CLASSINIT constructors push records onto the list, and FromName searches it so that an
 * object can be created from a class name. IsKindOf and IsSerializable start instead at the
 * virtual GetRuntimeClass, so they see the object's real type. The rest turns Win32 error codes
 * into file exception causes and message text.
 */
#include "AfxObject.h"

#include <string.h>

namespace {
// Classes register from static constructors: guard the list with a lock that
// needs no construction of its own.
SRWLOCK g_classLock = SRWLOCK_INIT;
// Set by constant initialization, before static constructors run, so classes in other source files
// can link themselves in whatever order they start.
CRuntimeClass* g_pFirstClass = NULL;
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL};
static AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    AcquireSRWLockExclusive(&g_classLock);
    // New records go to the head, so of two classes with the same name FromName returns the one
    // linked last.
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
    ReleaseSRWLockExclusive(&g_classLock);
}

CObject* CRuntimeClass::CreateObject() { return m_pfnCreateObject ? m_pfnCreateObject() : NULL; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // Starting at this makes a class count as derived from itself. For CFileException the walk is
    // CFileException, CException, CObject, then NULL; a NULL pBaseClass matches nothing.
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (lpszClassName == NULL) return NULL;
    CRuntimeClass* pFound = NULL;
    AcquireSRWLockShared(&g_classLock);
    for (CRuntimeClass* p = g_pFirstClass; p != NULL; p = p->m_pNextClass) {
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0) {
            pFound = p;
            break;
        }
    }
    ReleaseSRWLockShared(&g_classLock);
    return pFound;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : NULL;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    return (pObject != NULL && pObject->IsKindOf(pClass)) ? pObject : NULL;
}

// IMPLEMENT_DYNAMIC passes no factory, so FromName finds these classes but CreateObject returns
// NULL for them.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0) return FALSE;
    *lpszError = 0;
    // -1 is the default when no system code was given, and 0 is NO_ERROR, whose system text would
    // report success.
    if (m_lOsError <= 0) return FALSE;
    // System texts can hold inserts such as %1; no arguments are passed, so they must be left
    // unexpanded.
    return FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, (DWORD)m_lOsError, 0,
                          lpszError, nMaxError, NULL) != 0;
}

// The throw passes a heap pointer, so the handler must catch by pointer and call Delete.
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowFileException(int cause, LONG lOsError) { throw new CFileException(cause, lOsError); }
