// Helpers shared by the stand-ins' tests: COM apartment and pointer scopes,
// log files read as lines, test data, pins by name, and devices of the
// system device enumerator by friendly name.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

namespace kavstandin {

// A multithreaded apartment for the scope, as the stand-ins' streaming
// threads see it.
struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_MULTITHREADED); }
    ~ComScope() { CoUninitialize(); }
};

template <class T>
struct ComPtr {
    T* p = NULL;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }
    void Reset() {
        if (p) p->Release();
        p = NULL;
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

// ASCII text as UTF-16 (test paths and names).
std::wstring Wide(const std::string& s);

// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::string& path);
bool HasLine(const std::vector<std::string>& lines, const std::string& line);
// The blank-separated words of a line.
std::vector<std::string> Fields(const std::string& line);

// cb bytes of a repeatable pseudo-random sequence.
std::string MakeData(size_t cb, unsigned seed = 12345);

// A pin's name (system code page), a filter's pin names in order, and a pin
// by name (a new reference, or NULL).
std::string PinName(IPin* pPin);
std::vector<std::string> PinNames(IBaseFilter* pFilter);
IPin* PinOf(IBaseFilter* pFilter, LPCWSTR pszName);
// Every connection of a graph as "filter.pin -> filter.pin" (the filters'
// graph names, from each connected output pin), sorted.
std::vector<std::string> GraphConnections(IFilterGraph* pGraph);

// Friendly names listed in a device category, and the first device of a
// category with that exact friendly name bound to its filter.
std::vector<std::wstring> DeviceNames(REFCLSID category);
HRESULT BindDevice(REFCLSID category, const std::wstring& name, IBaseFilter** ppFilter);

// The prefix's File Writer writing (and first emptying) the file at path.
HRESULT MakeFileWriter(const std::wstring& path, IBaseFilter** ppWriter);

}  // namespace kavstandin
