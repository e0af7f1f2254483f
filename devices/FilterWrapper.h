// CFilterWrapper holds one DirectShow filter, created by class identifier or
// bound among the devices of a category by friendly name, with its pins as a
// list of CPinWrapper entries. It is the root of every filter wrapper; the
// graph wrapper keeps its wrappers in a list through m_pNextInGraph.
#pragma once

#include <windows.h>
#include <dshow.h>

class CFilterGraphWrapper;
class CFilterWrapper;

#define KAV_GRAPH_NAME_SIZE 128
#define KAV_DEVICE_NAME_SIZE 128
#define KAV_PIN_NAME_SIZE 256

class CPinWrapper {
public:
    CPinWrapper(IPin* pPin, CFilterWrapper* pOwner);
    virtual ~CPinWrapper();

    void Release();
    BOOL QueryDirection(PIN_DIRECTION* pDirection);

    IPin* m_pPin;              // one reference owned
    CFilterWrapper* m_pOwner;  // not owned
    CPinWrapper* m_pPeer;      // entry connected through the graph wrapper
    CPinWrapper* m_pNext;      // next entry of the owner's list
    char m_szName[KAV_PIN_NAME_SIZE];
};

class CFilterWrapper {
public:
    // By class identifier.
    CFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    // By device category and friendly name. With bExclude the first device
    // whose name does not match is bound.
    CFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszWantedName, BOOL bExclude);
    virtual ~CFilterWrapper();

    virtual CPinWrapper* FindPinByName(const char* pszName);
    virtual void Configure();
    virtual void StopReceiveData();
    // TRUE when a filter is bound; subclasses call it first.
    virtual BOOL Init();

    void SetName(const char* pszName);
    const char* GetName() const { return m_szGraphName; }
    BOOL EnumeratePins();
    void RefreshPins();
    void FreePins();
    void Reset();
    BOOL IsInGraph();
    CPinWrapper* FindPinByIPin(IPin* pPin);
    CPinWrapper* FindPin(PIN_DIRECTION direction, BOOL bWantFree);
    CPinWrapper* GetPinList() const { return m_pPins; }
    IBaseFilter* GetFilter() const { return m_pFilter; }
    const char* GetDeviceName() const { return m_szDeviceName; }

    // Applied by the DV graph to the DV splitter's and decoder's wrappers
    // (DvDeviceWrappers.cpp): pins rebuilt after every (dis)connection; the
    // decoder's display size (IIPDVDec), FALSE when it has no such interface.
    BOOL SetDynamicPins(BOOL bDynamic);
    BOOL SetDisplayResolution(long lValue);
    BOOL SetHalfResolution();

    IBaseFilter* m_pFilter;
    BOOL m_bBound;
    char m_szGraphName[KAV_GRAPH_NAME_SIZE];
    char m_szDeviceName[KAV_DEVICE_NAME_SIZE];
    int m_nPinCount;
    CFilterWrapper* m_pNextInGraph;
    CPinWrapper* m_pPins;
    BOOL m_bDynamicPins;
    CFilterGraphWrapper* m_pOwnerGraph;

protected:
    // The Init of wrappers whose filters make pins as they are connected:
    // the pin list is rebuilt after every connection, then the root's Init.
    BOOL InitDynamicPins() {
        m_bDynamicPins = TRUE;
        return CFilterWrapper::Init();
    }

private:
    void ClearFields(CFilterGraphWrapper* pOwner);
    void BindByFriendlyName(const GUID* pCategory, const char* pszWantedName, BOOL bExclude);

    CFilterWrapper(const CFilterWrapper&);
    CFilterWrapper& operator=(const CFilterWrapper&);
};

// Friendly-name rule of the device binding: the names match when the shorter
// one is the start of the other ("713x TV Card Capture" also takes
// "713x TV Card Capture 2"); every character of the shorter name counts, so
// "... Codec V3" never takes "... Codec V1". An empty or null name matches
// nothing.
BOOL FriendlyNameMatches(const char* pszDeviceName, const char* pszWantedName);

// Binds the first device of the category whose friendly name matches.
// S_FALSE when none matches; otherwise the enumerator's or the bind's result.
HRESULT BindFilterByFriendlyName(GUID category, const char* pszName, IBaseFilter** ppFilter);

// Reads a device's "FriendlyName" into pszName (cbName bytes, system code
// page). FALSE when the property bag or the name cannot be read.
BOOL ReadDeviceFriendlyName(IMoniker* pMoniker, char* pszName, int cbName);
