// The video standard an encoder card keeps for each of its inputs (tuner,
// composite, S-Video), and what follows from the current input's. The card
// graph names the three standards as its own members (references to these)
// and passes its current input.
#pragma once

#include <windows.h>

class CInputStandards {
public:
    CInputStandards();

    // The stored standard of an input; NULL for a source without one.
    long* OfSource(int nSource);
    // The current input's standard; FALSE (and nothing written) when the
    // input has none.
    BOOL Current(int nSource, long* plStandard) const;
    // The current input's standard, PAL-D for a source without one.
    long VideoStandard(int nSource) const;
    // Whether the current input's standard is of the NTSC family, or has 525
    // lines; FALSE for a source without a standard.
    BOOL IsNtsc(int nSource) const;
    BOOL Is525Lines(int nSource) const;

    long m_lTuner;
    long m_lComposite;
    long m_lSVideo;
};
