// Dump stand-in ("Dump", pin "Input"): writes every byte it receives, in
// arrival order, to the file named through IFileSinkFilter. The file is
// created when the filter leaves the stopped state and closed when it stops.
#pragma once

#include "VendorFilter.h"
#include "contracts/DumpFilters.h"

class CDumpFilter : public CVendorFilter, public IFileSinkFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CDumpFilter(HRESULT* phr);
    ~CDumpFilter();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;

private:
    CCritSec m_csFile;
    WCHAR* m_pszFile;
    HANDLE m_hFile;
};
