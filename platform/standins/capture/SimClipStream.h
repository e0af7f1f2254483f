// A source pin that delivers a clip made by ffmpeg at build time beside the
// module, looped at the card's rate: the encoder's MPEG-2 program stream and
// the DVB-C card's transport stream. With a frame limit set on the simulated
// card the pin ends its stream after one pass.
#pragma once

#include <vector>

#include "Streams.h"

class CSimCaptureDevice;

class CSimClipStream : public CSourceStream {
public:
    // cbUnit: the clip is cut into whole units of this size (188 for
    // transport packets, 1 for a program stream); each sample holds whole units.
    CSimClipStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszPin, const GUID& subtype,
                   LPCWSTR pszClipFile, LONG cbUnit);

    const std::vector<BYTE>& Clip() const { return m_clip; }

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimCaptureDevice* m_pDevice;
    GUID m_subtype;
    LONG m_cbUnit;
    LONG m_cbChunk;
    std::vector<BYTE> m_clip;
    size_t m_cbPosition = 0;
    ULONGLONG m_cbSent = 0;
    DWORD m_dwStartTick = 0;
};

// Reads a file beside the module (empty when missing).
std::vector<BYTE> LoadFileBesideModule(LPCWSTR pszName);
