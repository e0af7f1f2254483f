#include <windows.h>

#include "FrameControlSets.h"

BOOL IsPalStandard(VideoStandard nStandard) {
    const int nPalBits = VS_PAL_B | VS_PAL_D | VS_PAL_G | VS_PAL_H | VS_PAL_I | VS_PAL_M | VS_PAL_N | VS_PAL_60;
    return (nStandard & nPalBits) != 0;
}

FrameControlSet ControlSetFor(EMControlManagerType nMode, MMSource nSource, BOOL bLocked, const FrameFacts& facts) {
    const int on = bLocked ? 0 : 1;  // what the set gives a group the user works with
    const int off = 1 - on;
    FrameControlSet s = {};
    s.nBrowserMode = -1;
    if (nMode == EMCMT_FILEPLAY) {
        // Files: the volume only; the transport drives the player.
        s.nCheckedSource = -1;
        s.nStandard = s.nFormat = s.nColour = s.nTuning = bLocked;
        s.nVolume = on;
        s.nChannelButtons = s.nRecord = bLocked;
        s.nTransport = s.nSnapshot = !bLocked;
        s.nTuningShown = 0;
        s.nSidePages = bLocked;
        s.nSideKind = EMCMT_PICTURE;
        s.nChannelList = 0;
        s.nViewPlayback = 1;
        return s;
    }
    if (nMode == EMCMT_PICTURE) {
        s.nCheckedSource = -1;
        s.nStandard = s.nVolume = s.nFormat = s.nColour = s.nTuning = bLocked;
        s.nTransport = s.nRecord = s.nSnapshot = s.nChannelButtons = bLocked;
        s.nTuningShown = 0;
        s.nSidePages = bLocked;
        s.nSideKind = EMCMT_PICTURE;
        s.nChannelList = 0;
        s.nViewPlayback = 0;
        return s;
    }
    s.nCheckedSource = nSource;
    s.nSidePages = on;
    s.nSideKind = EMCMT_CAPTURE;
    s.nViewPlayback = 0;
    if (nSource == MMS_DV1394) {
        // The camcorder: no standard, colours or tuning; its tape transport
        // in VCR mode only.
        s.nStandard = s.nColour = s.nTuning = s.nChannelButtons = off;
        s.nTuningShown = off;
        s.nChannelList = 0;
        s.nFormat = s.nVolume = on;
        s.nRecord = 1;
        s.nTransport = facts.bDvVcr ? on : 0;
        s.nSnapshot = 1;  // not while it records (SetDvTransportButtons)
        return s;
    }
    if (nSource != MMS_SVIDEO && nSource != MMS_COMPOSITE && nSource != MMS_TUNER) {
        // No source: the camcorder's VCR set on no device (as at start).
        s.nStandard = s.nColour = s.nTuning = s.nChannelButtons = s.nTuningShown = off;
        s.nChannelList = 0;
        s.nFormat = s.nVolume = on;
        s.nRecord = 1;
        s.nTransport = on;
        s.nSnapshot = 1;
        return s;
    }
    const BOOL bTv = nSource == MMS_TUNER;
    // The standard controls are the source change's own (encoder cards'
    // S-Video and composite inputs): the card sources' sets leave them.
    s.nStandard = -1;
    s.nColour = s.nVolume = s.nFormat = on;
    s.nTuning = bTv ? on : off;
    s.nTuningShown = bTv ? 1 : 0;
    s.nChannelList = bTv && facts.bHasTuner ? 1 : 0;
    s.nChannelButtons = bTv ? on : off;
    s.nTransport = off;
    s.nRecord = s.nSnapshot = on;
    s.nBrowserMode = bTv && facts.bHasTuner ? 3 : -1;
    return s;
}

SourceButtonStates SourceButtonsFor(MMSource nSource, BOOL bOn, BOOL bHasDv, BOOL bHasCard, BOOL bHasTuner) {
    const int on = bOn ? 1 : 0, off = 1 - on;
    const int dv = bHasDv ? on : off, card = bHasCard ? on : off;
    SourceButtonStates b = {-1, -1, -1, -1, -1, -1, -1, -1};
    switch (nSource) {
    case MMS_SVIDEO:
    case MMS_COMPOSITE:
    case MMS_TUNER:
        b = {dv, on, on, on, bOn ? (nSource == MMS_TUNER) : -1, on, on, -1};
        break;
    case MMS_DV1394: b = {on, card, card, card, bOn ? 0 : -1, off, on, -1}; break;
    case MMS_MEDIAFILE:
        b = {dv, card, card, -1, -1, off, off, -1};
        // With neither a camcorder nor a card the TV button and the tuning stay.
        if (bHasDv || bHasCard) {
            b.nTv = card;
            b.nTuningShown = bOn ? 0 : -1;
        }
        break;
    case MMS_UNKNOWN: b = {dv, card, card, card, bOn ? 0 : -1, off, off, off}; break;
    default: break;
    }
    // Without a tuner there is no TV source.
    if (!bHasTuner) b.nTv = 0;
    return b;
}
