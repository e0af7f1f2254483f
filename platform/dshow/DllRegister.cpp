// Registration of every class of the module's template table.
#include "ClassFactory.h"

STDAPI AMovieDllRegisterServer2(BOOL bRegister) {
    WCHAR szFile[MAX_PATH];
    if (!GetModuleFileNameW(g_hInst, szFile, MAX_PATH))
        return HRESULT_FROM_WIN32(GetLastError());

    // A failure here, such as a thread already in another apartment mode, does not stop the work;
    // it only means there is no CoUninitialize to match.
    HRESULT hrCo = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    HRESULT hr = S_OK;
    // Registering writes the class servers before the filters; unregistering takes the filters out
    // first and the servers last.
    if (bRegister) {
        for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); i++)
            hr = AMovieSetupRegisterServer(*g_Templates[i].m_ClsID, g_Templates[i].m_Name, szFile);
    }
    if (SUCCEEDED(hr)) {
        IFilterMapper2* pFM2 = NULL;
        BOOL bAnyFilter = FALSE;
        for (int i = 0; i < g_cTemplates; i++)
            bAnyFilter |= g_Templates[i].m_pAMovieSetup_Filter != NULL;
        // Without filter data in the table the mapper is not created, and the NULL pFM2 keeps the
        // loop below from running.
        if (bAnyFilter)
            hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&pFM2);
        for (int i = 0; i < g_cTemplates && SUCCEEDED(hr) && pFM2; i++) {
            HRESULT hrOne = AMovieSetupRegisterFilter2(g_Templates[i].m_pAMovieSetup_Filter, pFM2, bRegister);
            // Unregistering goes on past a failure so nothing is left behind.
            if (FAILED(hrOne) && bRegister)
                hr = hrOne;
        }
        if (pFM2)
            pFM2->Release();
    }
    if (!bRegister) {
        for (int i = 0; i < g_cTemplates; i++) {
            HRESULT hrOne = AMovieSetupUnregisterServer(*g_Templates[i].m_ClsID);
            // Keeps the first failure but still goes through the remaining classes, even when the
            // mapper could not be created.
            if (FAILED(hrOne) && SUCCEEDED(hr))
                hr = hrOne;
        }
    }
    if (SUCCEEDED(hrCo))
        CoUninitialize();
    return SUCCEEDED(hr) ? S_OK : hr;
}
