/*
 * Reduces DirectShow objects and files to plain strings and lists that tests can compare: lines
 * and words of a file, pin names, sorted graph connections, friendly device names. References
 * taken while enumerating are released before return; PinOf, BindDevice and MakeFileWriter alone
 * hand one to the caller, who must release it. The device and writer functions call
 * CoCreateInstance, so COM must be initialised on the calling thread first. The listing functions
 * return what they have gathered so far when a COM call fails.
 */
#include "StandinTesting.h"

#include <algorithm>

#include <sstream>

#include "TestSupport.h"

namespace kavstandin {

// Widens char by char with no code page, so only ASCII survives: where char is signed, byte 0xE9
// becomes 0xFFE9.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(kavtest::ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // getline removes just the line feed, so "a\r\n" would otherwise come back as "a\r" and
        // fail an exact HasLine match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word) fields.push_back(word);
    return fields;
}

std::string MakeData(size_t cb, unsigned seed) {
    std::string data(cb, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < cb; i++) {
        // Unsigned arithmetic wraps modulo 2^32, so the same seed gives the same bytes on every
        // run.
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so bits 16 to 23 are used: seed 1 gives
        // x = 0x41C67EA6 and a first byte of 0xC6.
        data[i] = (char)(x >> 16);
    }
    return data;
}

std::string PinName(IPin* pPin) {
    PIN_INFO info = {};
    if (!pPin || FAILED(pPin->QueryPinInfo(&info))) return "";
    // QueryPinInfo adds a reference to the owning filter, which would leak if it were not given
    // back here.
    if (info.pFilter) info.pFilter->Release();
    char sz[256];
    WideCharToMultiByte(CP_ACP, 0, info.achName, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

std::vector<std::string> PinNames(IBaseFilter* pFilter) {
    std::vector<std::string> names;
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum))) return names;
    IPin* pPin = NULL;
    // The end is reported as S_FALSE, which is a success code; testing with SUCCEEDED would go on
    // with no new pin.
    while (pEnum->Next(1, &pPin, NULL) == S_OK) {
        names.push_back(PinName(pPin));
        pPin->Release();
    }
    pEnum->Release();
    return names;
}

namespace {

std::string FilterName(IBaseFilter* pFilter) {
    FILTER_INFO info = {};
    if (!pFilter || FAILED(pFilter->QueryFilterInfo(&info))) return "";
    // As with pins, the graph pointer arrives with its own reference.
    if (info.pGraph) info.pGraph->Release();
    char sz[256];
    WideCharToMultiByte(CP_ACP, 0, info.achName, -1, sz, sizeof(sz), NULL, NULL);
    return sz;
}

std::string PinPlace(IPin* pPin) {
    PIN_INFO info = {};
    if (FAILED(pPin->QueryPinInfo(&info))) return "?";
    // The filter's reference is held until FilterName has used it.
    std::string place = FilterName(info.pFilter) + "." + PinName(pPin);
    if (info.pFilter) info.pFilter->Release();
    return place;
}

}  // namespace

std::vector<std::string> GraphConnections(IFilterGraph* pGraph) {
    std::vector<std::string> lines;
    IEnumFilters* pFilters = NULL;
    if (!pGraph || FAILED(pGraph->EnumFilters(&pFilters))) return lines;
    IBaseFilter* pFilter = NULL;
    while (pFilters->Next(1, &pFilter, NULL) == S_OK) {
        IEnumPins* pPins = NULL;
        if (SUCCEEDED(pFilter->EnumPins(&pPins))) {
            IPin* pPin = NULL;
            while (pPins->Next(1, &pPin, NULL) == S_OK) {
                PIN_DIRECTION dir = PINDIR_INPUT;
                IPin* pTo = NULL;
                // Looking from output pins alone lists each connection once instead of once from
                // either end.
                if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT &&
                    SUCCEEDED(pPin->ConnectedTo(&pTo)) && pTo) {
                    lines.push_back(PinPlace(pPin) + " -> " + PinPlace(pTo));
                    pTo->Release();
                }
                pPin->Release();
            }
            pPins->Release();
        }
        pFilter->Release();
    }
    pFilters->Release();
    // Sorting makes the result independent of the order in which filters were added or are
    // enumerated.
    std::sort(lines.begin(), lines.end());
    return lines;
}

IPin* PinOf(IBaseFilter* pFilter, LPCWSTR pszName) {
    IPin* pPin = NULL;
    if (FAILED(pFilter->FindPin(pszName, &pPin))) pPin = NULL;
    return pPin;
}

namespace {

// Calls visit(moniker, friendly name) for each device of the category until
// it returns false.
template <class F>
void ForEachDevice(REFCLSID category, F visit) {
    ComPtr<ICreateDevEnum> devices;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                (void**)&devices)))
        return;
    ComPtr<IEnumMoniker> monikers;
    // An empty category gives S_FALSE and a NULL enumerator, so only S_OK may go on.
    if (devices->CreateClassEnumerator(category, &monikers, 0) != S_OK) return;
    bool bGoOn = true;
    IMoniker* pMoniker = NULL;
    while (bGoOn && monikers->Next(1, &pMoniker, NULL) == S_OK) {
        ComPtr<IPropertyBag> bag;
        if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void**)&bag))) {
            VARIANT var;
            VariantInit(&var);
            // A device without a readable string name is passed over and the walk continues.
            if (SUCCEEDED(bag->Read(L"FriendlyName", &var, NULL)) && var.vt == VT_BSTR)
                bGoOn = visit(pMoniker, std::wstring(var.bstrVal));
            VariantClear(&var);
        }
        // The moniker is valid just during the visit; a visitor that keeps it needs its own
        // reference.
        pMoniker->Release();
    }
}

}  // namespace

std::vector<std::wstring> DeviceNames(REFCLSID category) {
    std::vector<std::wstring> names;
    ForEachDevice(category, [&](IMoniker*, const std::wstring& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

HRESULT BindDevice(REFCLSID category, const std::wstring& name, IBaseFilter** ppFilter) {
    *ppFilter = NULL;
    // Stays the result when no device bears the name; otherwise the last bind attempt decides. If
    // the first of two equal names fails and the second binds, the caller gets the second one's
    // success.
    HRESULT hr = VFW_E_NOT_FOUND;
    ForEachDevice(category, [&](IMoniker* pMoniker, const std::wstring& device) {
        if (device != name) return true;
        hr = pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void**)ppFilter);
        if (FAILED(hr)) *ppFilter = NULL;
        return FAILED(hr);  // a device that cannot be bound: the next of that name
    });
    return hr;
}

HRESULT MakeFileWriter(const std::wstring& path, IBaseFilter** ppWriter) {
    *ppWriter = NULL;
    ComPtr<IBaseFilter> writer;
    HRESULT hr = CoCreateInstance(CLSID_FileWriter, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&writer);
    if (FAILED(hr)) return hr;
    ComPtr<IFileSinkFilter2> sink;
    hr = writer->QueryInterface(IID_IFileSinkFilter2, (void**)&sink);
    if (SUCCEEDED(hr)) hr = sink->SetFileName(path.c_str(), NULL);
    if (SUCCEEDED(hr)) hr = sink->SetMode(AM_FILE_OVERWRITE);
    if (FAILED(hr)) return hr;
    *ppWriter = writer.p;
    // Ownership has moved to the caller; without clearing p, the ComPtr destructor would release
    // the reference just handed out.
    writer.p = NULL;
    return S_OK;
}

}  // namespace kavstandin
