// A recording stopped before its source sent anything holds nothing: an
// MPEG file of no bytes, or an AVI file of headers whose 'movi' list has
// no chunk. Neither is a recording a user can play, so the stop removes
// such a file rather than leave it looking like one.
#pragma once

#include <string>

// Whether the file is a recording that holds no data (false when it cannot
// be read).
bool IsRecordingWithoutData(const std::string& strFile);
// Removes the file when it holds no data; traced.
void RemoveRecordingWithoutData(const std::string& strFile);
