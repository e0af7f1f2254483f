// The main frame's window timers, one list for every file the frame lives in,
// and the timers of its video window and full-screen bar, which the frame
// ends at exit (those two windows number their own timers).
#pragma once

#include <windows.h>

const UINT c_nStatusTimer = 0;
const UINT c_nIdleTimer = 2;
const UINT c_nSegmentTimer = 3;
const UINT c_nDiskTimer = 4;
const UINT c_nPositionTimer = 5;
const UINT c_nTapeTimeTimer = 23;
const UINT c_nClockTimer = 24;
const UINT c_nDvWatchTimer = 25;
const UINT c_nDvReconnectTimer = 33;
const UINT c_nRestoreTimer = 73;
const UINT c_nDvTimecodeTimer = 74;
const UINT c_nTimeShiftTimer = 75;
const UINT c_nUnmuteTimer = 367;
const UINT c_nRecordClockTimer = 555;
const UINT c_nShowVideoTimer = 577;

// Timers of the frame's child windows.
const UINT c_nVideoWindowTimer = 20;
const UINT c_nFullScreenBarTimer = 23;
