/*
 * Holds the IKsPropertySet of a bound hardware encoder filter and writes single driver properties
 * through it, in the set that the subclass names. A failed query clears m_bBound.
 */
#include "HardwareEncoderWrappers.h"

#include "ComHelpers.h"

// The set is kept by reference, so the GUID passed in must outlive the wrapper; the header's
// static GUIDs do.
CKsEncoderWrapper::CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid, const GUID& propertySet)
    : CFilterWrapper(pOwner, pClsid), m_propertySet(propertySet) {
    Start();
}

CKsEncoderWrapper::CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                     BOOL bExclude, const GUID& propertySet)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_propertySet(propertySet) {
    Start();
}

// The encoder classes add no operation of their own, so Init here is the
// final one.
void CKsEncoderWrapper::Start() {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CKsEncoderWrapper::~CKsEncoderWrapper() { ReleaseInterface(m_pKsPropertySet); }

BOOL CKsEncoderWrapper::Init() {
    // Released first, so a repeated Init does not leak the old reference.
    ReleaseInterface(m_pKsPropertySet);
    return QueryFilter(m_pFilter, IID_IKsPropertySet, &m_pKsPropertySet);
}

BOOL CKsEncoderWrapper::SetProperty(ULONG ulId, void* pData, ULONG cbData) {
    if (!m_pKsPropertySet) return FALSE;
    return SUCCEEDED(m_pKsPropertySet->Set(m_propertySet, ulId, pData, cbData, pData, cbData));
}
