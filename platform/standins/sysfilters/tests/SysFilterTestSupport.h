// Helpers of the system-filter stand-in tests: the stand-ins' log and
// failure requests, over the helpers all stand-in tests share.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "contracts/DvInterfaces.h"
#include "StandinTesting.h"
#include "TestSupport.h"

namespace sysf {

using kavstandin::ComPtr;
using kavstandin::ComScope;
using kavstandin::HasLine;
using kavstandin::PinName;
using kavstandin::PinNames;
using kavstandin::ReadLines;
using kavstandin::Wide;

// Points the stand-ins' log at a fresh file for the test's lifetime and
// clears failure requests.
struct StandinLog {
    explicit StandinLog(const std::string& tag) {
        path = kavtest::MakeTempDir(tag) + "\\standins.log";
        SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", path.c_str());
        SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
    }
    ~StandinLog() {
        SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", NULL);
        SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
    }
    std::vector<std::string> Lines() const { return ReadLines(path); }
    static void Fail(const char* calls) { SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", calls); }
    std::string path;
};

// Checks that the recording sink of the log got the elementary streams of
// the two fixture files, byte for byte.
inline void ExpectSinkGotStreams(const std::string& sinkLog, const char* pszVideo, const char* pszAudio) {
    std::string gotVideo = kavtest::ReadWholeFile(sinkLog + ".video.bin");
    std::string gotAudio = kavtest::ReadWholeFile(sinkLog + ".audio.bin");
    std::string wantVideo = kavtest::ReadWholeFile(kavtest::FixturePath(pszVideo));
    std::string wantAudio = kavtest::ReadWholeFile(kavtest::FixturePath(pszAudio));
    ASSERT_FALSE(wantVideo.empty());
    ASSERT_FALSE(wantAudio.empty());
    EXPECT_EQ(wantVideo.size(), gotVideo.size());
    EXPECT_TRUE(wantVideo == gotVideo);
    EXPECT_EQ(wantAudio.size(), gotAudio.size());
    EXPECT_TRUE(wantAudio == gotAudio);
}

// Binds the DV camera stand-in as the capture engine finds it: the first
// video input device of its friendly name.
inline HRESULT BindCamera(IBaseFilter** ppFilter) {
    return kavstandin::BindDevice(CLSID_VideoInputDeviceCategory, DV_CAMERA_FRIENDLY_NAME, ppFilter);
}

}  // namespace sysf
