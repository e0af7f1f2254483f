/*
 * Drives a DirectShow audio renderer through IBasicAudio, turning percentages into attenuation and
 * building mute out of plain volume writes. The concrete constructors run Configure and then Init,
 * which binds the filter, gets the volume interface and reads the present level; a failed Init
 * clears m_bBound. SetVolume and SetMute share m_nVolume and m_bMuted, so a level chosen during
 * mute reaches the renderer only at unmute. The destructors unmute while the interface is still
 * held, then release it.
 */
#include "AudioOutputWrapper.h"

CAudioOutputWrapper::CAudioOutputWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CFilterWrapper(pOwner, pClsid), m_pBasicAudio(NULL), m_nVolume(0), m_nMinPercent(0), m_nMaxPercent(100),
      m_bMuted(FALSE) {}

CAudioOutputWrapper::CAudioOutputWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                         BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude), m_pBasicAudio(NULL), m_nVolume(0), m_nMinPercent(0),
      m_nMaxPercent(100), m_bMuted(FALSE) {}

CAudioOutputWrapper::~CAudioOutputWrapper() {
    // Already NULL when the CDirectSoundFilterWrapper destructor has run, so the unmute and
    // release are not repeated.
    if (m_pBasicAudio) {
        SetMute(FALSE);
        m_pBasicAudio->Release();
        m_pBasicAudio = NULL;
    }
}

BOOL CAudioOutputWrapper::Init() {
    // Init may run again on the same object; the reference of the earlier run is dropped first so
    // that it does not leak.
    if (m_pBasicAudio) {
        m_pBasicAudio->Release();
        m_pBasicAudio = NULL;
    }
    if (!CFilterWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IBasicAudio, (void**)&m_pBasicAudio)) || !m_pBasicAudio) {
        m_pBasicAudio = NULL;
        return FALSE;
    }
    return ReadVolume();
}

// Needs m_pBasicAudio set. The defaults are stored first, so a refused get_Volume leaves volume 0,
// unmuted, and makes Init fail.
BOOL CAudioOutputWrapper::ReadVolume() {
    m_nMinPercent = 0;
    m_nMaxPercent = 100;
    m_nVolume = 0;
    m_bMuted = FALSE;
    long lVolume = 0;
    if (FAILED(m_pBasicAudio->get_Volume(&lVolume))) return FALSE;
    m_nVolume = (int)lVolume;
    m_bMuted = m_nVolume <= KAV_VOLUME_MUTED;
    return TRUE;
}

// Maps the percent range linearly onto -6000 to 0. With the range 0 to 100, 0 gives -6000, 50
// gives 3000 - 6000 = -3000 and 100 gives 0; a value under the minimum counts as the minimum.
int CAudioOutputWrapper::ConvertVolume(int nPercent) const {
    int p = nPercent < m_nMinPercent ? m_nMinPercent : nPercent;
    int nRange = m_nMaxPercent - m_nMinPercent;
    // An empty range would divide by zero below; it yields 0, which is no attenuation.
    if (nRange <= 0) return 0;
    return (int)((long long)(p - m_nMinPercent) * 6000 / nRange) - 6000;
}

BOOL CAudioOutputWrapper::SetVolume(const int* pValue, BOOL bPercent) {
    if (!pValue || !m_pBasicAudio) return FALSE;
    int nVolume = bPercent ? ConvertVolume(*pValue) : *pValue;
    // While muted nothing is written and the level is only remembered. A refused write returns
    // before m_nVolume changes.
    if (!m_bMuted && FAILED(m_pBasicAudio->put_Volume(nVolume))) return FALSE;
    m_nVolume = nVolume;
    return TRUE;
}

BOOL CAudioOutputWrapper::SetMute(BOOL bOn) {
    if (!m_pBasicAudio) return FALSE;
    // Muting leaves m_nVolume alone, which is what lets unmuting write the former level back.
    if (FAILED(m_pBasicAudio->put_Volume(bOn ? KAV_VOLUME_MUTED : m_nVolume))) return FALSE;
    m_bMuted = bOn;
    return TRUE;
}

// ---------------------------------------------------------------- classes

CAudioRenderWrapper::CAudioRenderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CAudioOutputWrapper(pOwner, pClsid) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CAudioRenderWrapper::CAudioRenderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                         BOOL bExclude)
    : CAudioOutputWrapper(pOwner, pCategory, pszName, bExclude) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CDirectSoundFilterWrapper::CDirectSoundFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CAudioOutputWrapper(pOwner, pClsid), m_pClock(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

CDirectSoundFilterWrapper::CDirectSoundFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                     const char* pszName, BOOL bExclude)
    : CAudioOutputWrapper(pOwner, pCategory, pszName, bExclude), m_pClock(NULL) {
    Configure();
    if (!Init()) m_bBound = FALSE;
}

// The renderer is unmuted first, then the clock and the volume interface go.
CDirectSoundFilterWrapper::~CDirectSoundFilterWrapper() {
    if (m_pBasicAudio) SetMute(FALSE);
    if (m_pClock) {
        m_pClock->Release();
        m_pClock = NULL;
    }
    // The pointer is cleared here so that the base destructor, which runs next, finds nothing to
    // release.
    if (m_pBasicAudio) {
        m_pBasicAudio->Release();
        m_pBasicAudio = NULL;
    }
}

BOOL CDirectSoundFilterWrapper::Init() {
    if (m_pClock) {
        m_pClock->Release();
        m_pClock = NULL;
    }
    // The renderer's volume interface is required before it is read.
    if (!CAudioOutputWrapper::Init()) return FALSE;
    // The clock is mandatory: without it Init fails and the constructor marks the wrapper unbound,
    // even though the volume interface was found.
    if (FAILED(m_pFilter->QueryInterface(IID_IReferenceClock, (void**)&m_pClock)) || !m_pClock) {
        m_pClock = NULL;
        return FALSE;
    }
    return TRUE;
}
