/*
 * Collects seeking interfaces from the splitters' output pins in the constructor and seeks through
 * them later. Wake uses only that list and does not enumerate the graph, so the object has to be
 * built before the stop begins. Each entry holds a reference until the destructor releases it. If
 * no filter passes IsWineSplitter, the list is empty and Wake does nothing.
 */
#include "SplitterWakeUp.h"

namespace {

BOOL CanSeek(IPin* pPin) {
    IMediaSeeking* pSeeking = NULL;
    if (FAILED(pPin->QueryInterface(IID_IMediaSeeking, (void**)&pSeeking)) || !pSeeking)
        return FALSE;
    pSeeking->Release();
    return TRUE;
}

// Whether an input pin of the filter is fed by a pin that cannot seek.
BOOL IsFedByASource(IBaseFilter* pFilter) {
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum)) || !pEnum)
        return FALSE;
    BOOL bFed = FALSE;
    IPin* pPin = NULL;
    // bFed is tested before Next, so the loop never fetches a pin it would leave unreleased.
    while (!bFed && pEnum->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir = PINDIR_OUTPUT;
        IPin* pPeer = NULL;
        if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_INPUT &&
            SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
            // The pin on the other side is the one judged: an upstream output without
            // IMediaSeeking is taken for a source.
            bFed = !CanSeek(pPeer);
            pPeer->Release();
        }
        pPin->Release();
    }
    pEnum->Release();
    return bFed;
}

// Whether the filter is one of Wine's GStreamer-based splitters, the ones
// with the lost wake-up: other filters are never sought while they stop.
BOOL IsWineSplitter(IBaseFilter* pFilter) {
    HMODULE hModule = NULL;
    // A COM object starts with its vtable pointer, an address inside the module that implements
    // it, so this finds the filter's DLL. The module's reference count is unchanged and nothing
    // has to be freed.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            *reinterpret_cast<LPCSTR*>(pFilter), &hModule))
        return FALSE;
    char szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameA(hModule, szPath, MAX_PATH);
    // A length of MAX_PATH means the path was cut, and its end is then not the file name.
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    // Steps back from the end to just after the last slash; a path without one is compared whole.
    const char* pszName = szPath + cch;
    while (pszName > szPath && pszName[-1] != '\\' && pszName[-1] != '/') --pszName;
    return lstrcmpiA(pszName, "winegstreamer.dll") == 0 && IsFedByASource(pFilter);
}

}  // namespace

CSplitterWakeUp::CSplitterWakeUp(IMediaControl* pControl) {
    IFilterGraph* pGraph = NULL;
    if (!pControl || FAILED(pControl->QueryInterface(IID_IFilterGraph, (void**)&pGraph)) || !pGraph)
        return;
    IEnumFilters* pFilters = NULL;
    if (SUCCEEDED(pGraph->EnumFilters(&pFilters)) && pFilters) {
        IBaseFilter* pFilter = NULL;
        while (pFilters->Next(1, &pFilter, NULL) == S_OK) {
            if (IsWineSplitter(pFilter))
                AddSplitterPins(pFilter);
            pFilter->Release();
        }
        pFilters->Release();
    }
    pGraph->Release();
}

CSplitterWakeUp::~CSplitterWakeUp() {
    for (IMediaSeeking* pSeeking : m_pins) pSeeking->Release();
}

void CSplitterWakeUp::AddSplitterPins(IBaseFilter* pFilter) {
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum)) || !pEnum)
        return;
    IPin* pPin = NULL;
    while (pEnum->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir = PINDIR_INPUT;
        IMediaSeeking* pSeeking = NULL;
        // The reference obtained here passes to m_pins, while the pin's own is released below.
        if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT &&
            SUCCEEDED(pPin->QueryInterface(IID_IMediaSeeking, (void**)&pSeeking)) && pSeeking)
            m_pins.push_back(pSeeking);
        pPin->Release();
    }
    pEnum->Release();
}

void CSplitterWakeUp::Wake() {
    for (IMediaSeeking* pSeeking : m_pins) {
        LONGLONG llPosition = 0;
        // The stop position is left alone, and a pin that cannot tell its position is skipped.
        if (SUCCEEDED(pSeeking->GetCurrentPosition(&llPosition)))
            pSeeking->SetPositions(&llPosition, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
    }
}
