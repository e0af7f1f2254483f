/*
 * Wraps two filters that each offer a private control interface: one to pause, resume and reset,
 * the other to stop receiving data. Both classes work alike: the root constructor binds the
 * filter, then Init queries it for the interface, and a wrapper without that interface is marked
 * unbound. The control methods check the pointer, so they can be called on an unbound wrapper too.
 */
#include "HalSwitchWrapper.h"

CHalSwitchWrapper::CHalSwitchWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid), m_pHalSwitch(NULL) {
    Configure();
    // Init releases any interface it already holds, so m_pHalSwitch must be NULL before this call,
    // as the initialiser list ensures.
    if (!Init()) m_bBound = FALSE;
}

CHalSwitchWrapper::CHalSwitchWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                     BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pHalSwitch(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CHalSwitchWrapper::~CHalSwitchWrapper() {
    if (m_pHalSwitch) {
        m_pHalSwitch->Release();
        m_pHalSwitch = NULL;
    }
}

BOOL CHalSwitchWrapper::Init() {
    // Releasing the old interface first allows Init to be called again without leaking a
    // reference.
    if (m_pHalSwitch) {
        m_pHalSwitch->Release();
        m_pHalSwitch = NULL;
    }
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IHalSwitch, (void**)&m_pHalSwitch)) || !m_pHalSwitch) {
        m_pHalSwitch = NULL;
        return FALSE;
    }
    return TRUE;
}

HRESULT CHalSwitchWrapper::Pause() { return m_pHalSwitch ? m_pHalSwitch->Pause() : E_FAIL; }

HRESULT CHalSwitchWrapper::Resume() { return m_pHalSwitch ? m_pHalSwitch->Resume() : E_FAIL; }

// This hides the root's Reset, which is not virtual: a call through a CFilterWrapper pointer frees
// the pin list instead and never reaches the switch.
HRESULT CHalSwitchWrapper::Reset() { return m_pHalSwitch ? m_pHalSwitch->Reset(0) : E_FAIL; }

CSorvaduxWrapper::CSorvaduxWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid), m_pDemux(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CSorvaduxWrapper::CSorvaduxWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                   BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pDemux(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CSorvaduxWrapper::~CSorvaduxWrapper() {
    // The interface is given up here, before the root destructor releases the filter it came from.
    if (m_pDemux) {
        m_pDemux->Release();
        m_pDemux = NULL;
    }
}

BOOL CSorvaduxWrapper::Init() {
    if (m_pDemux) {
        m_pDemux->Release();
        m_pDemux = NULL;
    }
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&m_pDemux)) || !m_pDemux) {
        m_pDemux = NULL;
        return FALSE;
    }
    return TRUE;
}

void CSorvaduxWrapper::StopReceiveData() {
    // Overrides the root's empty version, so a caller holding a CFilterWrapper pointer can stop
    // any wrapper this way; without the interface nothing happens.
    if (m_pDemux) m_pDemux->StopReceiveData();
}
