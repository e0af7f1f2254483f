/*
 * Loads a clip of transport packets once, in the constructor, and plays it in a loop at a fixed
 * byte rate. OnThreadStartPlay rewinds it; FillBuffer then waits until the bytes sent so far are
 * due, copies the next chunk and advances two counts. m_cbPosition is the place in the clip and
 * wraps, while m_cbSent is the run's total and drives both the pacing and the one-pass limit.
 */
#include "SimTransportStream.h"

#include <cstdio>

#include "SimCaptureDevice.h"

namespace {
const LONG c_cbChunk = 188 * 348;            // whole transport packets
const ULONGLONG c_bytesPerSecond = 1000000;  // the cable channel's 8 Mbit/s
}  // namespace

std::vector<BYTE> LoadFileBesideModule(LPCWSTR pszName) {
    std::vector<BYTE> bytes;
    WCHAR szPath[MAX_PATH] = {};
    GetModuleFileNameW(g_hInst, szPath, MAX_PATH);
    WCHAR* pSlash = wcsrchr(szPath, L'\\');
    // The name replaces what follows the last backslash; directory, name and terminator must fit
    // in MAX_PATH, else the result is empty.
    if (!pSlash || lstrlenW(pszName) + (pSlash + 1 - szPath) >= MAX_PATH) return bytes;
    lstrcpyW(pSlash + 1, pszName);
    FILE* pFile = _wfopen(szPath, L"rb");
    if (!pFile) return bytes;
    BYTE buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pFile)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(pFile);
    return bytes;
}

CSimTransportStream::CSimTransportStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice)
    : CSourceStream(TEXT("Simulated transport stream pin"), phr, pFilter, L"Capture"),
      m_pDevice(pDevice),
      m_clip(LoadFileBesideModule(L"kav_simcapture_clip.ts")) {
    // A partial packet at the end would put the loop out of step: 1000 bytes are cut to 940, five
    // packets.
    m_clip.resize(m_clip.size() / 188 * 188);
    if (m_clip.empty()) m_pDevice->Log("transport stream: no clip beside the module");
}

HRESULT CSimTransportStream::CheckMediaType(const CMediaType* pmt) {
    return *pmt->Type() == MEDIATYPE_Stream && *pmt->Subtype() == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK
                                                                                              : E_INVALIDARG;
}

HRESULT CSimTransportStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_MPEG2_TRANSPORT);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetSampleSize(188);
    // This only clears the fixed-size flag; lSampleSize stays 188.
    pmt->SetVariableSize();
    return S_OK;
}

HRESULT CSimTransportStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < c_cbChunk) pRequest->cbBuffer = c_cbChunk;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < c_cbChunk ? E_FAIL : S_OK;
}

HRESULT CSimTransportStream::OnThreadStartPlay() {
    m_cbPosition = 0;
    m_cbSent = 0;
    m_dwStartTick = GetTickCount();
    return S_OK;
}

HRESULT CSimTransportStream::FillBuffer(IMediaSample* pSample) {
    if (m_clip.empty()) return E_FAIL;
    if (m_pDevice->FrameLimit() > 0 && m_cbSent >= m_clip.size()) return S_FALSE;
    // After one full chunk of 65424 bytes the next is due at 65 ms; a late thread does not sleep
    // and so catches up.
    DWORD dueMs = DWORD(m_cbSent * 1000 / c_bytesPerSecond);
    DWORD elapsed = GetTickCount() - m_dwStartTick;
    if (elapsed < dueMs) Sleep(dueMs - elapsed);
    BYTE* pData = NULL;
    HRESULT hr = pSample->GetPointer(&pData);
    if (FAILED(hr)) return hr;
    if (m_cbPosition >= m_clip.size()) m_cbPosition = 0;
    // The last chunk of a pass may be short; the clip starts again in the next sample.
    LONG cb = LONG(m_clip.size() - m_cbPosition);
    if (cb > c_cbChunk) cb = c_cbChunk;
    if (cb > pSample->GetSize()) cb = pSample->GetSize() / 188 * 188;
    memcpy(pData, m_clip.data() + m_cbPosition, size_t(cb));
    pSample->SetActualDataLength(cb);
    pSample->SetTime(NULL, NULL);
    pSample->SetSyncPoint(TRUE);
    m_cbPosition += size_t(cb);
    m_cbSent += ULONGLONG(cb);
    return S_OK;
}
