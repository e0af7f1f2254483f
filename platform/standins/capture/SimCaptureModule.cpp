// Class table and entry points of kav_simcapture.ax. Registration lists the
// filters of the card family the prefix asks for under that card's friendly
// names: the capture filter among the video-input devices, the crossbar and
// the TV-audio filter in their driver categories.
#include "CaptureFamilies.h"
#include "SimCompanions.h"
#include "SimEmpAudio.h"
#include "SimEncoder.h"
#include "SimTvTuner.h"
#include "SimVideoCapture.h"

#include <ks.h>
#include <ksmedia.h>

// The DirectShow base library finds a class by its CLSID in this table, and Register walks the
// same table. A class left out could be neither created nor registered.
CFactoryTemplate g_Templates[] = {
    {L"Kav simulated capture", &CLSID_KavSimCapture, CSimVideoCapture::CreateInstance, NULL, NULL},
    {L"Kav simulated crossbar", &CLSID_KavSimCrossbar, CSimCrossbar::CreateInstance, NULL, NULL},
    {L"Kav simulated TV audio", &CLSID_KavSimTvAudio, CSimTvAudio::CreateInstance, NULL, NULL},
    {L"Kav simulated TV tuner", &CLSID_KavSimTvTuner, CSimTvTuner::CreateInstance, NULL, NULL},
    {L"Kav simulated MPEG encoder", &CLSID_KavSimEncoder, CSimEncoder::CreateInstance, NULL, NULL},
    {L"USB EMP Audio Device control", &CLSID_SimEmpAudioControl, CSimEmpAudioControl::CreateInstance, NULL, NULL},
};
// The base library reads the table's length from this variable, so it must stay in step with the
// entries.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD ulReason, LPVOID pv) {
    return DllEntryMain(hInstance, ulReason, pv);
}

STDAPI DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv) { return DllEntryGetClassObject(rClsID, riid, pv); }

STDAPI DllCanUnloadNow() { return DllEntryCanUnloadNow(); }

namespace {

// KSCATEGORY_ENCODER
const GUID c_catEncoder = {0x19689BF6, 0xC384, 0x48FD, {0xAD, 0x51, 0x90, 0xE5, 0x8C, 0x79, 0xF7, 0x0B}};

struct Listing {
    const GUID* pCategory;
    const CLSID* pClsid;
    // A pointer to member, so one row can fetch its name from whichever family is being handled.
    LPCWSTR CaptureFamily::*pName;
};

// A null name means the family has no such filter, and the row is skipped. Tuner and encoder
// filters are not in the table because functions work out their names.
const Listing c_listings[] = {
    {&CLSID_VideoInputDeviceCategory, &CLSID_KavSimCapture, &CaptureFamily::pszCapture},
    {&AM_KSCATEGORY_CROSSBAR, &CLSID_KavSimCrossbar, &CaptureFamily::pszCrossbar},
    {&AM_KSCATEGORY_TVAUDIO, &CLSID_KavSimTvAudio, &CaptureFamily::pszTvAudio},
};

// Removes every family's listings (the family may have changed since).
void UnlistAll(IFilterMapper2* pMapper) {
    int count = 0;
    const CaptureFamily* pFamilies = CaptureFamilies(&count);
    for (int i = 0; i < count; ++i)
        for (const Listing& listing : c_listings) {
            LPCWSTR pszName = pFamilies[i].*listing.pName;
            // Results are ignored, since names that were not listed are expected to fail here.
            if (pszName) pMapper->UnregisterFilter(listing.pCategory, pszName, *listing.pClsid);
        }
    for (int i = 0; i < count; ++i) {
        LPCWSTR pszTuner = TunerFilterName(&pFamilies[i]);
        if (pszTuner) pMapper->UnregisterFilter(&AM_KSCATEGORY_TVTUNER, pszTuner, CLSID_KavSimTvTuner);
        LPCWSTR pszEncoder = EncoderFilterName(&pFamilies[i]);
        if (pszEncoder) pMapper->UnregisterFilter(&c_catEncoder, pszEncoder, CLSID_KavSimEncoder);
    }
}

HRESULT Register(BOOL bRegister) {
    HRESULT hr = CoInitialize(NULL);
    // CoInitialize must be balanced even when it returns S_FALSE. If the thread already uses
    // another COM mode the call fails, and the work goes on without an uninitialise at the end.
    BOOL bUninit = SUCCEEDED(hr);
    IFilterMapper2* pMapper = NULL;
    hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                          reinterpret_cast<void**>(&pMapper));
    if (SUCCEEDED(hr)) {
        // Runs for both directions: registering starts from a clean list, and unregistering needs
        // only the class entries removed afterwards.
        UnlistAll(pMapper);
        WCHAR szPath[MAX_PATH];
        GetModuleFileNameW(g_hInst, szPath, MAX_PATH);
        for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); ++i)
            hr = bRegister ? AMovieSetupRegisterServer(*g_Templates[i].m_ClsID, g_Templates[i].m_Name, szPath)
                           : AMovieSetupUnregisterServer(*g_Templates[i].m_ClsID);
        // Filters are listed only once every class has been registered, as the loop above stops at
        // the first failure.
        if (bRegister && SUCCEEDED(hr)) {
            const CaptureFamily* pFamily = PrefixCaptureFamily();
            REGFILTER2 rf2 = {};
            rf2.dwVersion = 1;
            // Keeps the graph builder from picking these filters by itself; programs find them by
            // listing the category.
            rf2.dwMerit = MERIT_DO_NOT_USE;
            for (const Listing& listing : c_listings) {
                LPCWSTR pszName = listing.pName == &CaptureFamily::pszCrossbar ? CrossbarListedName(pFamily)
                                                                               : pFamily->*listing.pName;
                if (!pszName) continue;
                hr = pMapper->RegisterFilter(*listing.pClsid, pszName, NULL, listing.pCategory, pszName, &rf2);
                // Leaves the listing loop with the failure in hr, so the tuner and encoder steps
                // are skipped and the caller gets that code.
                if (FAILED(hr)) break;
            }
            // UnlistAll gets its name from the same function, so a later registration can find and
            // remove this listing.
            LPCWSTR pszTuner = TunerFilterName(pFamily);
            if (SUCCEEDED(hr) && pszTuner)
                hr = pMapper->RegisterFilter(CLSID_KavSimTvTuner, pszTuner, NULL, &AM_KSCATEGORY_TVTUNER, pszTuner,
                                             &rf2);
            LPCWSTR pszEncoder = EncoderFilterName(pFamily);
            if (SUCCEEDED(hr) && pszEncoder)
                hr = pMapper->RegisterFilter(CLSID_KavSimEncoder, pszEncoder, NULL, &c_catEncoder, pszEncoder,
                                             &rf2);
        }
        // The mapper has to be released before COM is closed on this thread.
        pMapper->Release();
    }
    if (bUninit) CoUninitialize();
    return hr;
}

}  // namespace

// Can be run again after the prefix's family changes, as SelectSimCaptureFamily does, to list the
// new card's filters.
STDAPI DllRegisterServer() { return Register(TRUE); }

STDAPI DllUnregisterServer() { return Register(FALSE); }
