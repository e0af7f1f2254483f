/*
 * Finds out whether any video capture device leads to a TV tuner. The exported call walks the
 * video input category, binds each moniker to a filter and passes it to
 * ProbeCaptureFilterForTuner, which puts it in a graph of its own, renders the preview and lets
 * FindTuner search. The first device that yields S_OK ends the walk.
 */
#include "TunerProbe.h"

#include <uuids.h>

#include "EngineApi.h"

namespace {

// Clears the caller's pointer as well, so it can be called on NULL and the enumeration loop can
// reuse the variable.
template <class T>
void SafeRelease(T*& p) {
    if (p) p->Release();
    p = NULL;
}

HRESULT FindTuner(ICaptureGraphBuilder2* pBuilder, IBaseFilter* pFilter) {
    struct Lookup {
        const GUID* pCategory;
        const GUID* pType;
    } const lookups[] = {
        {&LOOK_UPSTREAM_ONLY, NULL},
        {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved},
        {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video},
    };
    HRESULT hr = E_FAIL;
    for (const Lookup& lookup : lookups) {
        IAMTVTuner* pTuner = NULL;
        hr = pBuilder->FindInterface(lookup.pCategory, lookup.pType, pFilter, IID_IAMTVTuner,
                                     reinterpret_cast<void**>(&pTuner));
        if (SUCCEEDED(hr) && pTuner != NULL) {
            // Only the presence of the interface matters, so it is not kept.
            pTuner->Release();
            return S_OK;
        }
        if (SUCCEEDED(hr)) hr = E_NOINTERFACE;  // success without an interface is no tuner
    }
    return hr;
}

}  // namespace

HRESULT ProbeCaptureFilterForTuner(IBaseFilter* pFilter) {
    if (pFilter == NULL) return E_POINTER;
    IGraphBuilder* pGraph = NULL;
    ICaptureGraphBuilder2* pBuilder = NULL;
    // Each step runs only if the one before succeeded, so hr keeps the first failure and both
    // releases at the end are always reached.
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&pGraph));
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                              reinterpret_cast<void**>(&pBuilder));
    if (SUCCEEDED(hr)) hr = pBuilder->SetFiltergraph(pGraph);
    if (SUCCEEDED(hr)) hr = pGraph->AddFilter(pFilter, L"Video Capture");
    // Comes before the search because rendering is what lets the builder add the tuner and
    // crossbar filters upstream of the capture filter.
    if (SUCCEEDED(hr)) hr = pBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, pFilter, NULL, NULL);
    if (SUCCEEDED(hr)) hr = FindTuner(pBuilder, pFilter);
    SafeRelease(pBuilder);
    SafeRelease(pGraph);
    return hr;
}

KAV_ENGINE_API int Export_Zol_bHaveTuneProbe(void) {
    // Balance only an initialisation of our own: a thread already in another
    // apartment keeps its COM.
    HRESULT hrCom = CoInitialize(NULL);
    BOOL bFound = FALSE;
    ICreateDevEnum* pDevEnum = NULL;
    IEnumMoniker* pEnum = NULL;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  reinterpret_cast<void**>(&pDevEnum));
    // S_FALSE and no enumerator: the category is empty.
    if (SUCCEEDED(hr)) hr = pDevEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &pEnum, 0);
    if (hr == S_OK && pEnum != NULL) {
        IMoniker* pMoniker = NULL;
        while (!bFound && pEnum->Next(1, &pMoniker, NULL) == S_OK) {
            IBaseFilter* pFilter = NULL;
            if (pMoniker != NULL &&
                SUCCEEDED(pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter, reinterpret_cast<void**>(&pFilter))) &&
                pFilter != NULL) {
                bFound = ProbeCaptureFilterForTuner(pFilter) == S_OK;
                pFilter->Release();
            }
            SafeRelease(pMoniker);
        }
    }
    SafeRelease(pEnum);
    SafeRelease(pDevEnum);
    // Comes after every interface has been released. S_FALSE, for a thread already initialised in
    // the same mode, is a success too and needs its own balancing call.
    if (SUCCEEDED(hrCom)) CoUninitialize();
    return bFound;
}
