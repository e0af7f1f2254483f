/*
 * Holds the time-shift settings and running state, and turns length and bit rate into the sizes
 * reported and handed to the filter. Reset clears the state but keeps the settings.
 */
#include "TimeShiftBuffer.h"

#include "TimeShiftWrapper.h"

CTimeShiftSettings::CTimeShiftSettings()
    : m_bRunning(FALSE),
      m_nState(TF_STATE_STOPPED),
      m_bPaused(FALSE),
      m_uSeconds(KAV_TF_MIN_SECONDS),
      m_nKbps(4500),
      m_nMode(0),
      m_nVolume(50) {
}

void CTimeShiftSettings::Reset() {
    m_bRunning = FALSE;
    m_nState = TF_STATE_STOPPED;
    m_bPaused = FALSE;
}

BOOL CTimeShiftSettings::SetSpace(UINT uSeconds) {
    if (uSeconds < KAV_TF_MIN_SECONDS || uSeconds > KAV_TF_MAX_SECONDS) return FALSE;
    m_uSeconds = uSeconds;
    return TRUE;
}

BOOL CTimeShiftSettings::SetMode(int nMode) {
    m_nMode = nMode;
    return TRUE;
}

void CTimeShiftSettings::SetFilePath(const char* pszPath) {
    // A null or empty path leaves the previous one in force.
    if (pszPath && *pszPath) m_strFilePath = pszPath;
}

int CTimeShiftSettings::GetBufFileSize() const {
    // Widened before multiplying, so the product can pass 32 bits and be capped below. The
    // defaults give (4500 + 224) x 600 = 2,834,400.
    LONGLONG llKbits = ((LONGLONG)m_nKbps + KAV_TF_AUDIO_KBPS) * (LONGLONG)m_uSeconds;
    if (llKbits > 0x7FFFFFFF) return 0x7FFFFFFF;
    return llKbits < 0 ? 0 : (int)llKbits;
}

LONGLONG CTimeShiftSettings::GetBufferBytes() const {
    // With the defaults, 562,500 + 28,000 = 590,500 bytes per second, or 354,300,000 for 600
    // seconds.
    LONGLONG llPerSecond = (LONGLONG)m_nKbps * 1000 / 8 + KAV_TF_AUDIO_BYTES_PER_SECOND;
    if (llPerSecond < 0) llPerSecond = 0;
    return llPerSecond * (LONGLONG)m_uSeconds;
}

BOOL CTimeShiftSettings::SetTimeShiftBuffer(CTimeShiftWrapper* pFilter) const {
    // The file is set first; if the filter refuses it, no buffer size is sent.
    if (!pFilter || !pFilter->SetFile(m_strFilePath)) return FALSE;
    LONGLONG llBytes = GetBufferBytes();
    return pFilter->SetBuffer(&llBytes, m_nMode != 0);
}
