// The program streams made by make_ps_fixtures.sh and what ffprobe found in
// them (manifest.txt: one stream a line).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

inline std::string Fixture(const std::string& name) { return kavtest::ReadWholeFile(kavtest::FixturePath(name)); }

struct StreamCase {
    std::string name, video, audio;
    int width = 0, height = 0;
    std::string rate;
    int sampleRate = 0, channels = 0, bitRate = 0;
};

// Streams whose start was cut away: what comes out is a tail of ffmpeg's
// extraction, from the first GOP or audio frame on.
inline bool StartIsCut(const StreamCase& c) { return c.name == "cut_both.mpg" || c.name == "cut_split.mpg"; }

// The pack layer of a stream: TRUE for MPEG-2 packs (whatever the video is).
inline bool HasMpeg2Packs(const std::string& stream) {
    size_t at = stream.find(std::string("\0\0\1\xBA", 4));
    return at != std::string::npos && at + 4 < stream.size() && ((BYTE)stream[at + 4] & 0xC0) == 0x40;
}

inline std::vector<StreamCase> LoadManifest() {
    std::vector<StreamCase> cases;
    std::istringstream in(Fixture("manifest.txt"));
    StreamCase c;
    while (in >> c.name >> c.video >> c.audio >> c.width >> c.height >> c.rate >> c.sampleRate >> c.channels >>
           c.bitRate)
        cases.push_back(c);
    return cases;
}
