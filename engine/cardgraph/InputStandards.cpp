/*
 * Keeps one video standard for each of three inputs and answers questions about the input whose
 * source number is passed in. Each query goes through Current, which relies on OfSource, so the
 * mapping from source to member stands in one place.
 */
#include "InputStandards.h"

#include "CaptureSize.h"
#include "CardGraphCore.h"
#include <dshow.h>
#include "EngineTypes.h"

CInputStandards::CInputStandards()
    : m_lTuner(AnalogVideo_PAL_D), m_lComposite(AnalogVideo_PAL_D), m_lSVideo(AnalogVideo_PAL_D) {}

long* CInputStandards::OfSource(int nSource) {
    switch (nSource) {
    case MMS_TUNER: return &m_lTuner;
    case MMS_COMPOSITE: return &m_lComposite;
    case MMS_SVIDEO: return &m_lSVideo;
    }
    return NULL;
}

BOOL CInputStandards::Current(int nSource, long* plStandard) const {
    // The cast only lets this const method share the lookup; the pointer is read, not written
    // through.
    const long* pStandard = const_cast<CInputStandards*>(this)->OfSource(nSource);
    if (!pStandard) return FALSE;
    *plStandard = *pStandard;
    return TRUE;
}

long CInputStandards::VideoStandard(int nSource) const {
    long lStandard = 0;
    return Current(nSource, &lStandard) ? lStandard : (long)AnalogVideo_PAL_D;
}

BOOL CInputStandards::IsNtsc(int nSource) const {
    long lStandard = 0;
    // The 0 above is not tested as a standard, because a source without one ends the expression
    // first.
    return Current(nSource, &lStandard) && CCardGraphCore::IsNtsc(lStandard);
}

BOOL CInputStandards::Is525Lines(int nSource) const {
    long lStandard = 0;
    return Current(nSource, &lStandard) && Is525LineStandard(lStandard);
}
