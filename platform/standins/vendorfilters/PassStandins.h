// Stand-ins that only pass their input on and answer the private interfaces
// the program asks them for: one table row per filter.
#pragma once

#include <string>

#include "AvEncoders.h"
#include "VendorFilter.h"

struct PassStandinInfo {
    LPCWSTR pszName;
    const CLSID* pClsid;
    const CLSID* pCategory;  // NULL: the DirectShow filters category
    LPCWSTR pszInput;        // NULL: no input pin
    LPCWSTR pszOutput;       // NULL: no output pin
    const GUID* pMajorType;  // type accepted on the input, NULL any
    const GUID* apIids[8];   // interfaces asked for, NULL-terminated
    BOOL bCompressDialogs;   // video codecs: IAMVfwCompressDialogs keeping the codec state
    DWORD dwMpeg4Tag;        // compresses pictures to MPEG-4 Part 2 with this codec tag, 0 passes them
};

// Rows of the table; the module makes one factory template per row.
enum { c_nPassStandins = 25 };
extern const PassStandinInfo g_PassStandins[c_nPassStandins];
extern const int g_cPassStandins;

class CPassStandin : public CVendorFilter,
                     public IAMVfwCompressDialogs,
                     public IFileSinkFilter,
                     private IAvPacketSink {
public:
    CPassStandin(const PassStandinInfo* pInfo, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // The codec state is kept as given (at most 4 KiB); dialogs are not shown.
    STDMETHODIMP ShowDialog(int iDialog, HWND hwnd) override;
    STDMETHODIMP GetState(LPVOID pState, int* pcbState) override;
    STDMETHODIMP SetState(LPVOID pState, int cbState) override;
    STDMETHODIMP SendDriverMessage(int uMsg, LONG dw1, LONG dw2) override;

    // Rows that list IFileSinkFilter keep the name they are given.
    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    // MPEG-4 codecs: pictures in (YUY2, UYVY, RGB24, RGB32), MPEG-4 Part 2
    // out at the input's size, one compressed picture per sample with its
    // times, key pictures marked as sync points. XviD compresses with the
    // rate control the settings library Galtrex keeps for it.
    HRESULT CheckInputType(CVendorInputPin* pPin, const CMediaType* pmt) override;
    void OnInputConnected(CVendorInputPin* pPin) override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

private:
    void OnPacket(AVPacket* pPacket) override;
    const PassStandinInfo* m_pInfo;
    CAvVideoEncoder m_mpeg4;
    AvPictureIn m_mpeg4In;
    int m_nMpeg4Width, m_nMpeg4Height;
    int64_t m_lMpeg4Frame;
    AM_SAMPLE2_PROPERTIES* m_pMpeg4Props;  // the sample being compressed
    HRESULT m_hrMpeg4Deliver;
    // A constant bit rate: the bytes each picture's share of a second holds
    // (0: none) and the bytes sent since the run started.
    double m_dMpeg4CbrBytesPerPicture;
    LONGLONG m_llMpeg4Sent;
    int64_t m_lMpeg4Packets;
    std::vector<BYTE> m_padded;
    std::vector<BYTE> m_state;
    std::wstring m_strFile;
};

template <int N>
CUnknown* CALLBACK CreatePassStandin(LPUNKNOWN, HRESULT* phr) {
    CPassStandin* p = new (std::nothrow) CPassStandin(&g_PassStandins[N], phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}
