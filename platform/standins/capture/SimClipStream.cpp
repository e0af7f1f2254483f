/*
 * Loads a clip into memory once and plays it from a source pin in timed chunks. The constructor
 * trims the bytes to whole units, DecideBufferSize secures room for a full chunk,
 * OnThreadStartPlay resets the counters, and FillBuffer copies one chunk per sample. Two counters
 * run side by side: m_cbPosition wraps with the loop, while m_cbSent keeps growing and drives both
 * the pacing and the stop after one pass.
 */
#include "SimClipStream.h"

#include <cstdio>
#include <string>

#include "SimCaptureDevice.h"

namespace {
const LONG c_cbChunk = 65536;
const ULONGLONG c_bytesPerSecond = 1000000;  // 8 Mbit/s, the cards' top rate
}  // namespace

std::vector<BYTE> LoadFileBesideModule(LPCWSTR pszName) {
    std::vector<BYTE> bytes;
    WCHAR szPath[MAX_PATH] = {};
    GetModuleFileNameW(g_hInst, szPath, MAX_PATH);
    WCHAR* pSlash = wcsrchr(szPath, L'\\');
    // Counts the directory part with its slash plus the name; >= keeps one place for the
    // terminator lstrcpyW writes.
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

CSimClipStream::CSimClipStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszPin,
                               const GUID& subtype, LPCWSTR pszClipFile, LONG cbUnit)
    : CSourceStream(TEXT("Simulated clip pin"), phr, pFilter, pszPin),
      m_pDevice(pDevice),
      m_subtype(subtype),
      m_cbUnit(cbUnit > 0 ? cbUnit : 1),
      m_cbChunk(c_cbChunk / m_cbUnit * m_cbUnit),
      m_clip(LoadFileBesideModule(pszClipFile)) {
    // Drops a partial unit at the end, so that each new pass starts on a unit boundary. With units
    // of 188, 1000 bytes become 940, and a chunk is 65536 / 188 * 188 = 65424.
    m_clip.resize(m_clip.size() / size_t(m_cbUnit) * size_t(m_cbUnit));
    if (m_clip.empty()) {
        char szName[MAX_PATH];
        WideCharToMultiByte(CP_ACP, 0, pszClipFile, -1, szName, sizeof(szName), NULL, NULL);
        m_pDevice->Log(std::string("no clip beside the module: ") + szName);
    }
}

HRESULT CSimClipStream::CheckMediaType(const CMediaType* pmt) {
    return *pmt->Type() == MEDIATYPE_Stream && *pmt->Subtype() == m_subtype ? S_OK : E_INVALIDARG;
}

HRESULT CSimClipStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&m_subtype);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetSampleSize(m_cbUnit > 1 ? m_cbUnit : 0);
    pmt->SetVariableSize();
    return S_OK;
}

HRESULT CSimClipStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < m_cbChunk) pRequest->cbBuffer = m_cbChunk;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < m_cbChunk ? E_FAIL : S_OK;
}

HRESULT CSimClipStream::OnThreadStartPlay() {
    m_cbPosition = 0;
    m_cbSent = 0;
    m_dwStartTick = GetTickCount();
    return S_OK;
}

HRESULT CSimClipStream::FillBuffer(IMediaSample* pSample) {
    if (m_clip.empty()) return E_FAIL;
    // The limit works only as a switch here: a positive value means one pass, whatever its size.
    if (m_pDevice->FrameLimit() > 0 && m_cbSent >= m_clip.size()) return S_FALSE;
    // After 65536 bytes the next chunk is due at 65 ms. Counting from the start keeps small delays
    // from adding up.
    DWORD dueMs = DWORD(m_cbSent * 1000 / c_bytesPerSecond);
    DWORD elapsed = GetTickCount() - m_dwStartTick;
    if (elapsed < dueMs) Sleep(dueMs - elapsed);
    BYTE* pData = NULL;
    HRESULT hr = pSample->GetPointer(&pData);
    if (FAILED(hr)) return hr;
    if (m_cbPosition >= m_clip.size()) m_cbPosition = 0;
    LONG cb = LONG(m_clip.size() - m_cbPosition);
    if (cb > m_cbChunk) cb = m_cbChunk;
    if (cb > pSample->GetSize()) cb = pSample->GetSize() / m_cbUnit * m_cbUnit;
    memcpy(pData, m_clip.data() + m_cbPosition, size_t(cb));
    pSample->SetActualDataLength(cb);
    pSample->SetTime(NULL, NULL);
    // Units above one byte start every sample, so each is a sync point; otherwise only the clip's
    // first chunk is.
    pSample->SetSyncPoint(m_cbPosition == 0 || m_cbUnit > 1);
    m_cbPosition += size_t(cb);
    m_cbSent += ULONGLONG(cb);
    return S_OK;
}
