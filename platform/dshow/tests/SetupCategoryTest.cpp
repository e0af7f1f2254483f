// Setup data with a category of its own reaches the system device
// enumerator under that category, and unregistering takes it away.
#include <gtest/gtest.h>

#include "Streams.h"

namespace {

// {5A0C7B11-9E2D-4F3A-B6C8-7D1E2F3A4B5E}
const GUID CLSID_KavCategoryProbe = {0x5a0c7b11, 0x9e2d, 0x4f3a, {0xb6, 0xc8, 0x7d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5e}};

// Answers whether a filter of exactly this friendly name, case included, is listed in the
// category. A device enumerator that can't be created counts as not listed.
bool CategoryLists(const CLSID& category, LPCWSTR pszName) {
    ICreateDevEnum* pDevEnum = NULL;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                (void**)&pDevEnum)))
        return false;
    IEnumMoniker* pEnum = NULL;
    bool found = false;
    // An empty category gives S_FALSE and a null enumerator, which SUCCEEDED would let through, so
    // the test is for S_OK itself.
    if (pDevEnum->CreateClassEnumerator(category, &pEnum, 0) == S_OK && pEnum) {
        IMoniker* pMoniker = NULL;
        // found is tested first, so no further moniker is fetched after a match; each one fetched
        // is released at the foot of the loop.
        while (!found && pEnum->Next(1, &pMoniker, NULL) == S_OK) {
            IPropertyBag* pBag = NULL;
            if (SUCCEEDED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void**)&pBag))) {
                VARIANT v;
                VariantInit(&v);
                // bstrVal is read only once the variant is known to hold a string; VariantClear
                // then frees it.
                if (SUCCEEDED(pBag->Read(L"FriendlyName", &v, NULL)) && v.vt == VT_BSTR)
                    found = lstrcmpW(v.bstrVal, pszName) == 0;
                VariantClear(&v);
                pBag->Release();
            }
            pMoniker->Release();
        }
        pEnum->Release();
    }
    pDevEnum->Release();
    return found;
}

TEST(SetupData, FilterOfAChosenCategoryIsListedThenRemoved) {
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    {
        static const AMOVIESETUP_MEDIATYPE types[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
        static const AMOVIESETUP_PIN pins[] = {{(LPWSTR)L"Capture", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, types}};
        // The class is registered but not created here: the listing reads the name from the
        // moniker's property bag. MERIT_DO_NOT_USE keeps automatic graph building from trying it
        // meanwhile.
        const AMOVIESETUP_FILTER setup = {&CLSID_KavCategoryProbe, L"Kav Category Probe", MERIT_DO_NOT_USE, 1, pins,
                                          &CLSID_VideoCompressorCategory};
        IFilterMapper2* pMapper = NULL;
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                                  (void**)&pMapper));
        // Without this check an entry left by an earlier run could make the later EXPECT_TRUE pass
        // by itself.
        EXPECT_FALSE(CategoryLists(CLSID_VideoCompressorCategory, L"Kav Category Probe"));
        EXPECT_EQ(S_OK, AMovieSetupRegisterFilter2(&setup, pMapper, TRUE));
        EXPECT_TRUE(CategoryLists(CLSID_VideoCompressorCategory, L"Kav Category Probe"));
        EXPECT_FALSE(CategoryLists(CLSID_LegacyAmFilterCategory, L"Kav Category Probe"));
        // Registering again replaces, it does not add a second entry.
        EXPECT_EQ(S_OK, AMovieSetupRegisterFilter2(&setup, pMapper, TRUE));
        // One removal has to undo both registrations; a second entry would still be found by the
        // next check.
        EXPECT_EQ(S_OK, AMovieSetupRegisterFilter2(&setup, pMapper, FALSE));
        EXPECT_FALSE(CategoryLists(CLSID_VideoCompressorCategory, L"Kav Category Probe"));
        EXPECT_EQ(S_OK, AMovieSetupRegisterFilter2(&setup, pMapper, FALSE));  // nothing left: still fine
        // Null setup data is no failure but S_FALSE, a success code, so the exact value is
        // compared.
        EXPECT_EQ(S_FALSE, AMovieSetupRegisterFilter2(NULL, pMapper, TRUE));
        pMapper->Release();
    }
    CoUninitialize();
}

}  // namespace
