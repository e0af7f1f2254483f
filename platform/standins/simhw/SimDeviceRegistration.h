// Lists a simulated capture filter as a video-input device of this process:
// its class object is registered with COM for the life of the object and
// the filter is entered in the video-input category under a friendly name,
// so the system device enumerator finds and binds it like a driver's.
#pragma once

#include <windows.h>

#include <string>

namespace simhw {

class CSimVideoInputRegistration {
public:
    // pInner answers every interface but IBaseFilter (a reference is kept).
    CSimVideoInputRegistration(const std::string& friendlyName, IUnknown* pInner, int nInstance = 0);
    ~CSimVideoInputRegistration();

    bool Registered() const { return m_bRegistered; }
    const CLSID& ClassId() const { return m_clsid; }

private:
    std::string m_strName;
    IUnknown* m_pFactory = nullptr;
    DWORD m_dwCookie = 0;
    CLSID m_clsid;
    bool m_bRegistered = false;

    CSimVideoInputRegistration(const CSimVideoInputRegistration&) = delete;
    CSimVideoInputRegistration& operator=(const CSimVideoInputRegistration&) = delete;
};

}  // namespace simhw
