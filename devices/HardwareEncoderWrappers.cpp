#include "HardwareEncoderWrappers.h"

CKsEncoderWrapper::~CKsEncoderWrapper() {
    if (m_pKsPropertySet) {
        m_pKsPropertySet->Release();
        m_pKsPropertySet = NULL;
    }
}

BOOL CKsEncoderWrapper::Init() {
    if (m_pKsPropertySet) {
        m_pKsPropertySet->Release();
        m_pKsPropertySet = NULL;
    }
    if (!m_pFilter) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, (void**)&m_pKsPropertySet))) m_pKsPropertySet = NULL;
    return m_pKsPropertySet != NULL;
}

BOOL CKsEncoderWrapper::SetProperty(ULONG ulId, void* pData, ULONG cbData) {
    if (!m_pKsPropertySet) return FALSE;
    return SUCCEEDED(m_pKsPropertySet->Set(PropertySet(), ulId, pData, cbData, pData, cbData));
}
