// Filters made in the test process for graphs around the demultiplexer: a
// push source that delivers a file's bytes in samples of chosen sizes (as the
// capture box's "Mpeg Out" pin does) and sinks that record what they receive;
// and the graph of the registered filter between them.
#pragma once

#include <string>
#include <vector>

#include "Streams.h"

struct ISorvadex_Orvanta;

// COM for the calling thread while it lives.
class CoInit {
public:
    CoInit() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~CoInit() { CoUninitialize(); }
};

class CFilePushSource;

class CFilePushStream : public CSourceStream {
public:
    CFilePushStream(HRESULT* phr, CFilePushSource* pFilter);
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;

private:
    CFilePushSource* m_pSource;
    size_t m_nPos;
    int m_nIndex;
};

class CFilePushSource : public CSource {
public:
    CFilePushSource(const std::string& data, HRESULT* phr);
    std::string m_data;
    HANDLE m_hFile = INVALID_HANDLE_VALUE;   // when set, read from its start instead of m_data (not owned)
    std::vector<long> m_sizes;        // cycled; one size of 4096 when empty
    std::vector<int> m_discontinuities;   // sample indexes marked discontinuous
    std::vector<int> m_prerolls;          // sample indexes marked preroll
    GUID m_subtype;
    volatile LONG m_nDelivered = 0;
};

class CEsSink;

class CEsSinkPin : public CBaseInputPin, public IPinConnection {
public:
    CEsSinkPin(CEsSink* pSink, HRESULT* phr, LPCWSTR pName);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    STDMETHODIMP ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    // IPinConnection
    STDMETHODIMP DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP NotifyEndOfStream(HANDLE hNotifyEvent) override { return S_OK; }
    STDMETHODIMP IsEndPin() override { return S_OK; }
    STDMETHODIMP DynamicDisconnect() override { return E_NOTIMPL; }

private:
    CEsSink* m_pSink;
};

struct EsSample {
    long nLength;
    DWORD dwFlags;
    REFERENCE_TIME tStart, tStop;
    BOOL bHasType;
};

class CEsSink : public CBaseFilter, public IAMFilterMiscFlags {
public:
    CEsSink(HRESULT* phr, LPCWSTR pPinName, const GUID& major);
    ~CEsSink() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pPin : nullptr; }
    CEsSinkPin* Pin() { return m_pPin; }

    CCritSec m_csFilter;
    CCritSec m_csData;
    GUID m_major;
    BOOL m_bOfferConnection = TRUE;    // answers IPinConnection
    BOOL m_bRefuseDynamic = FALSE;     // DynamicQueryAccept refuses
    BOOL m_bCountOnly = FALSE;         // counts bytes and samples only (benchmarks)
    LONGLONG m_nBytes = 0;
    LONGLONG m_llFirstSample = 0;      // performance counter at the first sample, 0 before
    std::string m_data;
    std::vector<EsSample> m_samples;
    std::vector<CMediaType> m_types;   // types carried by samples and taken by reconnection
    int m_nEndOfStream = 0;
    int m_nBeginFlush = 0;
    int m_nEndFlush = 0;
    CAMEvent m_evEndOfStream{TRUE};
    CAMEvent m_evFirstSample{TRUE};
    // Each Receive waits until this event is set (at most 20 s), as a
    // renderer holds its picture until the graph runs.
    HANDLE m_hHoldUntil = nullptr;
    volatile LONG m_bHoldTimedOut = FALSE;

private:
    CEsSinkPin* m_pPin;
};

// One of the filter's pins, or none.
IPin* FindPinOf(IBaseFilter* pFilter, LPCWSTR name);

// Wine's filter graph: push source -> the registered Sorvadex filter ("Demux
// for orvanta") -> "Video In" and "Audio In" sinks.
class CDemuxTestGraph {
public:
    explicit CDemuxTestGraph(const std::string& data);
    ~CDemuxTestGraph();  // stops the graph
    // Adds the filters and connects them; on failure m_failure tells why.
    bool Build(bool connectInput = true, bool connectAudio = true);
    bool Connect(IBaseFilter* pFrom, LPCWSTR out, IBaseFilter* pTo, LPCWSTR in);
    HRESULT Run();
    HRESULT Stop();
    // Waits for end of stream on both sinks (bounded so that a hang fails).
    bool WaitForEnd(DWORD ms = 60000);

    IGraphBuilder* m_pGraph = nullptr;
    IBaseFilter* m_pDemux = nullptr;
    ISorvadex_Orvanta* m_pControl = nullptr;
    IMediaControl* m_pMediaControl = nullptr;
    CFilePushSource* m_pSource;
    CEsSink* m_pVideo;
    CEsSink* m_pAudio;
    std::string m_failure;
};
