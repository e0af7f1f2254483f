// One-shot snapshot stand-in ("Snapshot Filter", pin "Input"): a video
// renderer that, armed through IOneShotSnapshot, keeps the first frame of
// each run as a bottom-up 24-bit packed bitmap and signals the armed event.
// Seeking asked of the filter passes upstream. Test controls:
// "Snapshot Filter:Capture" in KAV_VENDOR_FAIL keeps it from ever catching a
// frame; KAV_ONESHOT_HANG_EVENT names an event that joining a graph waits
// for (at most a minute), so that the grab hangs there.
#pragma once

#include <vector>

#include "contracts/OneShotSnapshot.h"
#include "VendorFilter.h"

class COneShotSnapshotFilter : public CVendorFilter, public IOneShotSnapshot {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit COneShotSnapshotFilter(HRESULT* phr);
    ~COneShotSnapshotFilter();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetFrameSize(LONG* pcbFrame, void* pReserved) override;
    STDMETHODIMP GetFrame(BYTE* pBuffer) override;
    STDMETHODIMP SetNotify(BOOL bArm, HANDLE hEvent) override;

    STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    STDMETHODIMP Pause() override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    // Uncompressed pictures only.
    HRESULT CheckInputType(CVendorInputPin* pPin, const CMediaType* pmt) override;

private:
    CCritSec m_csFrame;
    std::vector<BYTE> m_frame;  // the packed bitmap held, empty before the first frame
    BOOL m_bArmed;
    HANDLE m_hEvent;            // our own duplicate of the caller's event
    IUnknown* m_pPosition;      // seeking passed upstream, made when asked
    CCritSec m_csPosition;      // guards m_pPosition: asked from streaming threads too, so not the filter lock
};
