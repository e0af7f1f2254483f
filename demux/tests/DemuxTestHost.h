// A recording stand-in for the two output pins of the demultiplexer core.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "DemuxCore.h"

struct DemuxDelivery {
    int nKind;
    size_t nOffset;      // where the bytes start in that kind's recording
    int nLength;
    double dTime;
    BOOL bHasTime;
    double dAudioClock;  // time of the last audio payload delivered before it
};

class CRecordingPinHost : public CDemuxPinHost {
public:
    CRecordingPinHost() { InitializeCriticalSection(&m_cs); }
    ~CRecordingPinHost() override { DeleteCriticalSection(&m_cs); }

    BOOL IsOutputConnected(int nKind) override { return nKind == 1 ? m_bVideo : m_bAudio; }
    HRESULT SetOutputStreamType(int nKind, const BYTE* pHeader, int nLength, int nStreamType) override {
        EnterCriticalSection(&m_cs);
        m_types.push_back(nKind * 10 + nStreamType);
        m_headers.push_back(std::string((const char*)pHeader, nLength));
        m_typeOffsets.push_back(nKind == 1 ? m_video.size() : m_audio.size());
        LeaveCriticalSection(&m_cs);
        return m_hrSetType;
    }
    int DeliverOutputPayload(int nKind, const BYTE* pBytes, int nLength, double dTime, BOOL bHasTime) override {
        if (m_nDelayMs) Sleep(m_nDelayMs);
        if (nKind == 1 && m_nVideoDelayMs) Sleep(m_nVideoDelayMs);
        EnterCriticalSection(&m_cs);
        std::string& out = nKind == 1 ? m_video : m_audio;
        m_deliveries.push_back({nKind, out.size(), nLength, dTime, bHasTime, m_dLastAudio});
        out.append((const char*)pBytes, nLength);
        if (nKind == 2 && bHasTime) m_dLastAudio = dTime;
        LeaveCriticalSection(&m_cs);
        return nLength;
    }

    BOOL m_bVideo = TRUE;
    BOOL m_bAudio = TRUE;
    HRESULT m_hrSetType = S_OK;
    DWORD m_nDelayMs = 0;
    DWORD m_nVideoDelayMs = 0;
    double m_dLastAudio = 0.0;
    std::string m_video;
    std::string m_audio;
    std::vector<int> m_types;          // kind * 10 + stream type
    std::vector<std::string> m_headers;
    std::vector<size_t> m_typeOffsets;  // bytes of that kind recorded before the type came
    std::vector<DemuxDelivery> m_deliveries;
    CRITICAL_SECTION m_cs;
};
