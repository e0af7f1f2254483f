/*
 * Answers each input sample with one block of PCM silence, without looking at the compressed
 * bytes. The constructor fixes the output format and a buffer size that matches the longest block;
 * OnReceive derives the block's length from the input's times, fills it with zeros and delivers
 * it. Nothing is carried from one sample to the next.
 */
#include "McAudioDecoderStandin.h"

#include <mmreg.h>

#include <new>

static const int c_nRate = 48000, c_nBlock = 4;           // 16-bit stereo
// 48000 * 4 / 2 = 96,000 bytes, or 24,000 stereo samples.
static const long c_cbMax = c_nRate * c_nBlock / 2;       // half a second per sample at most
// 1152 * 4 = 4608 bytes, which play for 24 ms.
static const long c_cbFrame = 1152 * c_nBlock;

CUnknown* CALLBACK CMcAudioDecoderFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CMcAudioDecoderFilter* p = new (std::nothrow) CMcAudioDecoderFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CMcAudioDecoderFilter::CMcAudioDecoderFilter(HRESULT* phr)
    : CVendorFilter(L"MainConcept Demo MPEG Audio Decoder", CLSID_McMpegAudioDecoder, phr) {
    AddInput(MCADEC_INPUT_PIN, &MEDIATYPE_Audio, phr);
    CVendorOutputPin* pOut = AddOutput(MCADEC_OUTPUT_PIN, -1, phr);
    if (pOut) {
        CMediaType mt;
        mt.SetType(&MEDIATYPE_Audio);
        mt.SetSubtype(&MEDIASUBTYPE_PCM);
        mt.SetFormatType(&FORMAT_WaveFormatEx);
        WAVEFORMATEX* pwfx = (WAVEFORMATEX*)mt.AllocFormatBuffer(sizeof(WAVEFORMATEX));
        if (pwfx) {
            pwfx->wFormatTag = WAVE_FORMAT_PCM;
            pwfx->nChannels = 2;
            pwfx->nSamplesPerSec = c_nRate;
            pwfx->wBitsPerSample = 16;
            pwfx->nBlockAlign = c_nBlock;
            pwfx->nAvgBytesPerSec = c_nRate * c_nBlock;
            pwfx->cbSize = 0;
        }
        mt.SetSampleSize(c_nBlock);
        pOut->SetFixedType(mt);
        pOut->SetBufferSize(c_cbMax);
        pOut->SetFedBy(0);
        pOut->EnableSeekingPassThru();
    }
}

HRESULT CMcAudioDecoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample*) {
    CVendorOutputPin* pOut = Output(0);
    if (!pOut->IsConnected())
        return S_OK;
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    long cb = c_cbFrame;
    const DWORD dwTimes = AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID;
    // Both times must be valid and in ascending order; otherwise the one-frame default stands.
    if ((pProps->dwSampleFlags & dwTimes) == dwTimes && pProps->tStop > pProps->tStart) {
        // Times are in 100 ns units, and multiplying first keeps the precision: 240,000 units *
        // 48000 / 10,000,000 = 1152 samples, or 4608 bytes.
        LONGLONG llSamples = (pProps->tStop - pProps->tStart) * c_nRate / 10000000;
        // The limit is compared in samples, before narrowing to long, so a very long duration
        // can't overflow cb.
        cb = (long)(llSamples < c_cbMax / c_nBlock ? llSamples * c_nBlock : c_cbMax);
    }
    IMediaSample* pSample = NULL;
    HRESULT hr = pOut->GetDeliveryBuffer(&pSample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pb = NULL;
    pSample->GetPointer(&pb);
    // Rounding down to whole blocks keeps a left and right pair from being split.
    if (cb > pSample->GetSize())
        cb = pSample->GetSize() / c_nBlock * c_nBlock;
    // Zero is the silent level in signed 16-bit PCM.
    ZeroMemory(pb, (size_t)cb);
    pSample->SetActualDataLength(cb);
    pSample->SetSyncPoint(TRUE);
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)
        pSample->SetTime(&pProps->tStart, (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : NULL);
    hr = pOut->Deliver(pSample);
    pSample->Release();
    return hr;
}
