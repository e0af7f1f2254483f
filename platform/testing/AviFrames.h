// Recordings timed by frames rather than by the clock: a live source on a
// busy machine delivers fewer frames per second than it says, so a take of a
// fixed length may hold too few frames for the checks that read it.
#pragma once

#include <windows.h>
#include <string>

namespace kavtest {

// Video frames ("##dc"/"##db" chunks of the movi lists) in an AVI file,
// also while a writer still has it open; 0 when none can be read.
int CountAviVideoFrames(const std::string& path);

// Pumps this thread's messages until the AVI file holds at least `nFrames`
// video frames or `timeoutMs` passed; true when it does.
bool PumpUntilAviFrames(const std::string& path, int nFrames, DWORD timeoutMs);

// True for a file name ending in ".avi" (any case).
bool IsAviName(const std::string& path);

}  // namespace kavtest
