// Test helpers: devices entered in a category of the system device
// enumerator for the life of an object, each made by a class object of this
// process (so a test knows which device a wrapper bound), and small filters
// that answer the outside filters' control interfaces.
#pragma once

#include <string>
#include <vector>

#include "FilterClsids.h"
#include "Streams.h"

// A device of a category, listed under a friendly name; binding it creates
// an object of innerClsid (by default the registered test push source).
class CTestDevice {
public:
    CTestDevice(const GUID& category, const std::string& friendlyName, const std::string& instanceKey,
                const GUID& innerClsid);
    ~CTestDevice();
    bool Registered() const { return m_bRegistered; }
    // The last object this device made (identity), or NULL.
    IUnknown* LastCreated() const;
    bool Made(IUnknown* pObject) const;

private:
    GUID m_category;
    std::wstring m_instance;
    CLSID m_clsid;
    IClassFactory* m_pFactory = NULL;
    DWORD m_dwCookie = 0;
    bool m_bRegistered = false;
};

// A class object registered for this process under clsid for the life of the
// object (it replaces a registered filter of that class for this process).
class CClassOverride {
public:
    CClassOverride(const CLSID& clsid, LPFNNewCOMObject pfnCreate);
    ~CClassOverride();

private:
    IClassFactory* m_pFactory = NULL;
    DWORD m_dwCookie = 0;
};

// Calls the fake filters received, in order ("Pause", "put_Volume -3000", ...).
extern std::vector<std::string> g_fakeCalls;
// What the fakes answer.
struct FakeOptions {
    bool bOfferInterface = true;  // the private interface (or IBasicAudio)
    bool bOfferClock = true;      // IReferenceClock of the renderer fake
    HRESULT hrResult = S_OK;      // result of every control method
    long lInitialVolume = 0;
};
extern FakeOptions g_fakeOptions;

CUnknown* WINAPI CreateFakeTimeShift(LPUNKNOWN pUnk, HRESULT* phr);
CUnknown* WINAPI CreateFakeHalSwitch(LPUNKNOWN pUnk, HRESULT* phr);
CUnknown* WINAPI CreateFakeRenderer(LPUNKNOWN pUnk, HRESULT* phr);
// An AVI mux that logs its configuration calls (SetMasterStream answers
// hrResult; without bOfferInterface it has no IConfigAviMux).
CUnknown* WINAPI CreateFakeAviMux(LPUNKNOWN pUnk, HRESULT* phr);

class CFilterGraphWrapper;
class CFilterWrapper;
// A plain wrapper of a filter added to the graph wrapper's list, bypassing
// the registry (Wine's AVI Mux does not pass its registry class's Init).
CFilterWrapper* AddPlainFilter(CFilterGraphWrapper* pGraph, const GUID* pClsid, const char* pszName);

// The test push source offers uncompressed 24-bit video of cx x cy at 25
// frames a second (which the AVI Mux takes); before connecting.
HRESULT OfferVideo(IBaseFilter* pSource, int cx, int cy);
