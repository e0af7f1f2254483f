// The transport-stream pin of the DVB-C card's capture filter: "Capture"
// delivers an MPEG-2 transport stream (a clip made by ffmpeg at build time
// beside the module, looped; one pass when a frame limit is set).
#pragma once

#include <vector>

#include "Streams.h"

class CSimCaptureDevice;

class CSimTransportStream : public CSourceStream {
public:
    CSimTransportStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimCaptureDevice* m_pDevice;
    std::vector<BYTE> m_clip;
    size_t m_cbPosition = 0;
    ULONGLONG m_cbSent = 0;
    DWORD m_dwStartTick = 0;
};

// Reads a file beside the module (empty when missing).
std::vector<BYTE> LoadFileBesideModule(LPCWSTR pszName);
