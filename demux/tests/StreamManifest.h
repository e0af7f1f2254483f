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

inline std::vector<StreamCase> LoadManifest() {
    std::vector<StreamCase> cases;
    std::istringstream in(Fixture("manifest.txt"));
    StreamCase c;
    while (in >> c.name >> c.video >> c.audio >> c.width >> c.height >> c.rate >> c.sampleRate >> c.channels >>
           c.bitRate)
        cases.push_back(c);
    return cases;
}
