// CDemuxPropertyPage: shows and edits the filter's settings of
// ISorvadex_Orvanta and starts new media at once.
#pragma once

#include "ISorvadex.h"
#include "Streams.h"

class CDemuxPropertyPage : public CBasePropertyPage {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CDemuxPropertyPage(LPUNKNOWN pUnk);
    ~CDemuxPropertyPage() override;

protected:
    HRESULT OnConnect(IUnknown* pUnknown) override;
    HRESULT OnDisconnect() override;
    HRESULT OnActivate() override;
    HRESULT OnApplyChanges() override;
    INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    ISorvadex_Orvanta* m_pDemux;
    BOOL m_bLoading;   // controls are being filled from the filter
};
