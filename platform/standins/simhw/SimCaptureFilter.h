// The simulated capture filter as the buses see it: an in-process COM object
// with IKsPropertySet (answered by one handler per property set), and, when
// the card has them, IKsObject (a kernel object handle for the IOCTL bus) and
// the USB bridge's private interface. Every property request is logged byte
// for byte; chosen requests can be made to fail.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

#include "contracts/KsI2cBitDriver.h"
#include "contracts/UsbBridgeFilter.h"

#include <map>
#include <mutex>

#include "SimLock.h"
#include <vector>

namespace simhw {

// One logged property request.
struct PropertyRequest {
    GUID set;
    ULONG id;
    bool get;                     // false: set
    std::vector<BYTE> instance;   // instance bytes as sent
    std::vector<BYTE> data;       // data bytes as sent
    std::vector<BYTE> reply;      // data bytes after a get
    HRESULT hr;
    DWORD tick;
};

// Answers the properties of one set. Get and Set see the caller's buffers.
class CSimPropertyHandler {
public:
    virtual ~CSimPropertyHandler() {}
    virtual const GUID& PropertySet() const = 0;
    // KSPROPERTY_SUPPORT_GET (1) / _SET (2) bits, 0 when the id is unknown.
    virtual DWORD Support(ULONG id) const = 0;
    virtual HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) = 0;
    virtual HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) = 0;
};

// Answers the values of the USB bridge's private interface.
class CSimBridgeValues {
public:
    virtual ~CSimBridgeValues() {}
    virtual HRESULT SetValue(ULONG nId, void* pValue) = 0;
    virtual HRESULT GetValue(ULONG nId, void* pValue) = 0;
};

class CSimCaptureFilter : public IKsPropertySet, public IKsObject, public IUsbBridgeProperty {
public:
    // Created with one reference (the caller's).
    static CSimCaptureFilter* Create();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IKsPropertySet
    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;
    // IKsObject
    HANDLE STDMETHODCALLTYPE KsGetObjectHandle() override;
    // USB bridge private interface
    HRESULT STDMETHODCALLTYPE GetBridgeInfo(void* pInfo) override;
    HRESULT STDMETHODCALLTYPE SetValue(ULONG nId, void* pValue) override;
    HRESULT STDMETHODCALLTYPE GetValue(ULONG nId, void* pValue) override;

    // Configuration (the handlers are not owned).
    void AddHandler(CSimPropertyHandler* pHandler);
    // Forgets every handler and the bridge (their owner is going away).
    void ClearHandlers();
    void SetKernelHandle(HANDLE hObject) { m_hKernel = hObject; m_bHasKsObject = true; }
    void SetBridge(CSimBridgeValues* pBridge) { m_pBridge = pBridge; }
    // The next `times` requests of (set, id) fail with hr (times < 0: always),
    // after `skip` requests (each get and each set counts) that go through.
    void FailProperty(const GUID& set, ULONG id, HRESULT hr, int times = -1, int skip = 0);
    // Clears the support bits of (set, id): QuerySupported says "not found".
    void HideProperty(const GUID& set, ULONG id);
    // Answers QueryInterface for IKsPropertySet with E_NOINTERFACE.
    void SetNoPropertySet(bool bNone) { m_bNoPropertySet = bNone; }

    std::vector<PropertyRequest> Log() const;
    std::vector<PropertyRequest> Log(const GUID& set) const;
    void ClearLog();
    LONG RefCount() const { return m_cRef; }

private:
    CSimCaptureFilter() = default;
    virtual ~CSimCaptureFilter() = default;
    CSimPropertyHandler* Find(const GUID& set) const;
    DWORD SupportOf(const GUID& set, ULONG id) const;
    bool TakeFailure(const GUID& set, ULONG id, HRESULT* phr);

    struct Failure {
        GUID set;
        ULONG id;
        HRESULT hr;
        int times;
        int skip;
    };

    volatile LONG m_cRef = 1;
    mutable simhw::CLock m_lock;
    std::vector<CSimPropertyHandler*> m_handlers;
    std::vector<Failure> m_failures;
    std::vector<std::pair<GUID, ULONG>> m_hidden;
    std::vector<PropertyRequest> m_log;
    HANDLE m_hKernel = NULL;
    bool m_bHasKsObject = false;
    bool m_bNoPropertySet = false;
    CSimBridgeValues* m_pBridge = nullptr;
};

// Little-endian field helpers for the handlers.
inline DWORD GetLe32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
inline WORD GetLe16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
inline void PutLe32(BYTE* p, DWORD v) { p[0] = BYTE(v); p[1] = BYTE(v >> 8); p[2] = BYTE(v >> 16); p[3] = BYTE(v >> 24); }
inline void PutLe16(BYTE* p, WORD v) { p[0] = BYTE(v); p[1] = BYTE(v >> 8); }

}  // namespace simhw
