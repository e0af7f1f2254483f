/*
 * Generates a steady 1 kHz tone as 16-bit stereo PCM, cut into buffers that each last one video
 * frame time. The streaming thread resets the counters in OnThreadStartPlay and then calls
 * FillBuffer again and again. The buffer count gives the time stamps and the sample count gives
 * the phase of the tone, so the two must advance together. The clock only paces delivery, while
 * the card device supplies the standard, the frame limit and the hold on data.
 */
#include "SimAudioStream.h"

#include <cmath>
#include <cstring>

#include "CaptureFamilies.h"
#include "SimLiveMpegStream.h"
#include "SimVideoCapture.h"

namespace {

const double c_dToneHz = 1000.0;
const double c_dAmplitude = 3277.0;  // -20 dB of full scale

}  // namespace

CSimAudioStream::CSimAudioStream(HRESULT* phr, CSimVideoCapture* pFilter, LPCWSTR pszName)
    : CSourceStream(TEXT("Simulated audio pin"), phr, pFilter, pszName), m_pCapture(pFilter) {}

// The match is exact, and NULL means the family has no sound pin by this route. The PlenarBox gets
// NULL here because CBoxExtras makes its sound pin under a fixed name.
LPCWSTR CSimAudioStream::AudioPinName(LPCWSTR pszCapture) {
    if (!pszCapture) return NULL;
    if (lstrcmpW(pszCapture, L"Orvanta Selmora Capture") == 0) return L"Audio";
    // The Raptor card's driver names its sound pin "Audio Out"; the prefix's
    // "AudioPin" = "Audio" gives it the name other drivers of the card use.
    if (lstrcmpW(pszCapture, L"Conexant Raptor Video Capture") == 0)
        return ReadCaptureSetting(L"AudioPin") == L"Audio" ? L"Audio" : L"Audio Out";
    return NULL;
}

REFERENCE_TIME CSimAudioStream::BufferTime() const {
    return IsSim525LineStandard(m_pCapture->Device().Standard()) ? c_rtNtsc : c_rtPal;
}

HRESULT CSimAudioStream::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    WAVEFORMATEX* pwfx = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (!pwfx) return E_OUTOFMEMORY;
    memset(pwfx, 0, sizeof(*pwfx));
    pwfx->wFormatTag = WAVE_FORMAT_PCM;
    pwfx->nChannels = c_wChannels;
    pwfx->nSamplesPerSec = c_dwRate;
    pwfx->wBitsPerSample = 16;
    pwfx->nBlockAlign = WORD(c_wChannels * 2);
    // Two channels of two bytes make a 4-byte block, hence 192000 bytes per second.
    pwfx->nAvgBytesPerSec = c_dwRate * pwfx->nBlockAlign;
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetSubtype(&MEDIASUBTYPE_PCM);
    pmt->SetFormatType(&FORMAT_WaveFormatEx);
    pmt->SetTemporalCompression(FALSE);
    pmt->SetSampleSize(pwfx->nBlockAlign);
    return S_OK;
}

HRESULT CSimAudioStream::CheckMediaType(const CMediaType* pmt) {
    CMediaType mt;
    GetMediaType(0, &mt);
    if (!pmt || *pmt->Type() != MEDIATYPE_Audio || *pmt->Subtype() != MEDIASUBTYPE_PCM ||
        *pmt->FormatType() != FORMAT_WaveFormatEx || pmt->FormatLength() < sizeof(WAVEFORMATEX))
        return E_INVALIDARG;
    // The compare stops before the trailing cbSize field, so a format that differs only there, or
    // in extra bytes after the structure, is accepted.
    return memcmp(pmt->Format(), mt.Format(), sizeof(WAVEFORMATEX) - sizeof(WORD)) == 0 ? S_OK : E_INVALIDARG;
}

HRESULT CSimAudioStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // Room for one buffer of the longer (PAL) frame time.
    LONG cb = LONG((c_rtPal * c_dwRate / 10000000 + 1) * c_wChannels * 2);
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < cb) pRequest->cbBuffer = cb;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    // An allocator may grant less than was asked, and a smaller buffer could not hold a PAL
    // frame's sound.
    return actual.cbBuffer < cb ? E_FAIL : S_OK;
}

HRESULT CSimAudioStream::OnThreadStartPlay() {
    m_lBuffer = 0;
    m_llSample = 0;
    m_clock.Start(0, BufferTime());
    m_clock.RunBegun(false);
    return S_OK;
}

BOOL CSimAudioStream::IsReadyToDeliver() { return !m_pCapture->Device().DataHeld(); }

HRESULT CSimAudioStream::FillBuffer(IMediaSample* pSample) {
    CSimCaptureDevice& device = m_pCapture->Device();
    LONG limit = device.FrameLimit();
    // A limit of 0 means endless. With 25, buffers 0 to 24 go out, then S_FALSE makes the base
    // class end the stream.
    if (limit > 0 && m_lBuffer >= limit) return S_FALSE;
    REFERENCE_TIME rtBuffer = BufferTime();
    // Ready, like the video frames, one buffer time after another; the
    // card keeps its sound until it is taken, so none is dropped.
    // Running, the buffers keep to the graph's stream time (a buffer sent
    // while paused stays the first).
    if (m_clock.RunBegun(m_pFilter->IsRunning() != FALSE)) {
        CRefTime rtStream;
        if (SUCCEEDED(m_pFilter->StreamTime(rtStream))) m_clock.StartAtStreamTime(rtStream.m_time);
        else m_clock.Start(m_lBuffer, rtBuffer);
    }
    if (m_lBuffer > 0) m_clock.Next(m_lBuffer - 1, true);

    REFERENCE_TIME tStart = m_lBuffer * rtBuffer, tStop = tStart + rtBuffer;
    // Subtracting rounded totals keeps fractions from piling up: at 333667 units per buffer the
    // counts run 1601, 1602, 1601, 1602, 1602.
    LONG lSamples = SamplesIn(tStop) - SamplesIn(tStart);
    BYTE* pOut = NULL;
    HRESULT hr = pSample->GetPointer(&pOut);
    if (FAILED(hr)) return hr;
    LONG cb = lSamples * c_wChannels * 2;
    if (pSample->GetSize() < cb) return E_FAIL;
    short* pPcm = reinterpret_cast<short*>(pOut);
    for (LONG i = 0; i < lSamples; ++i) {
        // The phase follows the running sample count, so the sine continues across buffer borders
        // without a click.
        double t = double(m_llSample + i) / c_dwRate;
        short s = short(c_dAmplitude * std::sin(2.0 * 3.14159265358979 * c_dToneHz * t));
        for (WORD c = 0; c < c_wChannels; ++c) pPcm[i * c_wChannels + c] = s;
    }
    m_llSample += lSamples;
    pSample->SetActualDataLength(cb);
    pSample->SetTime(&tStart, &tStop);
    pSample->SetSyncPoint(TRUE);
    ++m_lBuffer;
    return S_OK;
}
