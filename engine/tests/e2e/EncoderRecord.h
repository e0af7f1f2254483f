// The recording checks of the encoder cards, through the exported API on a
// running tuner preview that shows the carrier's colour bars.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "EngineApi.h"
#include "KavSimCapture.h"

namespace e2e {

// One start of a record format and what it must do.
struct EncoderRecordCase {
    TVRecordFormat nFormat;
    const char* pszFile;  // under the outputs folder; "*_m1v_*"/"*_m2v_*": MPEG-1/MPEG-2 of the live picture
    bool bRecords;
    const std::vector<const char*>* pSets;  // the encoder's property sets of the start
    const char* pszFailProperty;            // a property set told to fail once, or NULL
};

// The MPEG-2 profile the user interface hands over: named exactly "Mpeg2",
// 720 by 480, 3 Mbit/s with a peak of 8 Mbit/s.
CPlenarBoxRecordParm UserMpeg2Profile();

// The preview runs again with the tuned carrier's picture, not recording.
bool PreviewBack(void* hEngine, HWND hWnd);

// Each case in turn: the path handed over in a buffer the caller then
// overwrites, the encoder's property sets of the start against the case's
// golden log; a refusal brings the preview back and writes nothing; a
// recording is kept on a second start, grows, keeps the picture on screen
// (bShownWhileRecording: for cards whose record graphs show it), reports no
// pause for MPEG-4, and its stop brings the preview back. 0, or the number
// of the failed check (printed).
int RecordEncoderCases(void* hEngine, HWND hWnd, IKavSimCapture* pControl, const EncoderRecordCase* pCases,
                       int nCount, bool bShownWhileRecording);

// An MPEG-2 recording into the file paused by the HAL switch (the file
// stops growing) and resumed, then stopped back to the preview.
int CheckPausedMpeg2(void* hEngine, HWND hWnd, const std::string& strPath);

}  // namespace e2e
