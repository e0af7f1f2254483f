// Wrappers of two filters of the MPEG paths: the HAL switch, which holds the
// encoder's stream back to pause a recording, and the Sorvadex demultiplexer,
// whose data flow is stopped before its graph stops.
#pragma once

#include "../demux/ISorvadex.h"
#include "FilterClsids.h"
#include "FilterWrapper.h"

class CHalSwitchWrapper : public CFilterWrapper {
public:
    CHalSwitchWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CHalSwitchWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
    ~CHalSwitchWrapper() override;

    BOOL Init() override;

    // The switch's result; E_FAIL without its interface.
    HRESULT Pause();
    HRESULT Resume();
    HRESULT Reset();

    IHalSwitch* m_pHalSwitch;
};

class CSorvaduxWrapper : public CFilterWrapper {
public:
    CSorvaduxWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CSorvaduxWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);
    ~CSorvaduxWrapper() override;

    BOOL Init() override;
    void StopReceiveData() override;

    ISorvadex_Orvanta* m_pDemux;
};
