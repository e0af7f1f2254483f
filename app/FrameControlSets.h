// Which groups of the bars' controls a control set enables, by the engine's
// mode (live capture, file playback, picture view) and the source: the rule
// the frame's control sets apply (MainFrameStates.cpp), kept apart from the
// windows so that the whole table can be read and checked at once.
#pragma once

#include "EngineTypes.h"

// Each field: 1 enabled (or shown, or checked), 0 disabled (or hidden),
// -1 left as it is.
struct FrameControlSet {
    int nCheckedSource;  // the source whose button is checked; 0 none, -1 left
    int nStandard;       // standard slider, AUTO, PAL, NTSC
    int nColour;         // colour sliders and their default button
    int nFormat;         // record-format buttons and sliders
    int nVolume;         // volume slider and Mute
    int nTuning;         // fine tuning, Enter, Favor
    int nTuningShown;    // frequency, kHz and the tuning buttons shown
    int nChannelList;    // the media browser's channel list box
    int nChannelButtons; // Up, Down, Search of both transport bars
    int nTransport;      // the nine transport buttons of both bars
    int nRecord, nSnapshot;
    int nSidePages;      // the disk status bar's page buttons, by nSideKind
    int nSideKind;       // EnableSideBarButtons' kind: 2 live, 3/4 files
    int nViewPlayback;   // the view's playback controls shown (1) or hidden (0)
    int nBrowserMode;    // the media browser's list: 3 the channels, -1 left
};

struct FrameFacts {
    BOOL bHalCard;   // the card has a hardware encoder
    BOOL bHasTuner;
    BOOL bDvVcr;     // the camcorder is in VCR mode
};

// The set of a source in live capture (EMCMT_CAPTURE), of file playback
// (EMCMT_FILEPLAY) or of the picture view (EMCMT_PICTURE); bLocked as the
// control-set operations take it (FALSE: the set the user works with).
FrameControlSet ControlSetFor(EMControlManagerType nMode, MMSource nSource, BOOL bLocked, const FrameFacts& facts);

// A standard the capture bar shows as PAL: any of the PAL bits (B to 60),
// alone or together, as a card reports what its decoder locked to.
BOOL IsPalStandard(VideoStandard nStandard);

// The capture bar's source buttons by the source and its hardware
// (EnableSourceButtons): 1 on, 0 off, -1 left as it is.
struct SourceButtonStates {
    int nDv, nSVideo, nComposite, nTv;
    int nTuningShown;  // frequency and tuning controls shown
    int nColour;       // colour sliders
    int nRecord;       // the playback bar's record button
    int nStandard;     // AUTO, PAL, NTSC
};
SourceButtonStates SourceButtonsFor(MMSource nSource, BOOL bOn, BOOL bHasDv, BOOL bHasCard, BOOL bHasTuner);
