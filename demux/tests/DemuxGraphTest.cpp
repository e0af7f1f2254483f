// The registered Sorvadex filter in Wine's filter graph, between a push
// source and two recording sinks: real streams made by ffmpeg come out as
// ffmpeg's own elementary streams, with the types ffprobe reports.
#include <gtest/gtest.h>

#include "DemuxGraphFilters.h"
#include "DemuxTypes.h"
#include "ISorvadex.h"
#include "StreamManifest.h"
#include "TestSupport.h"

#include <algorithm>
#include <dvdmedia.h>
#include <mmreg.h>
#include <sstream>

namespace {

void ExpectSameBytes(const std::string& got, const std::string& expected, bool startCut, const char* what) {
    if (got != expected && getenv("KAV_DUMP")) kavtest::WriteWholeFile(std::string(getenv("KAV_DUMP")) + what, got);
    if (!startCut) {
        ASSERT_EQ(expected.size(), got.size()) << what;
        EXPECT_TRUE(got == expected) << what << ": bytes differ";
        return;
    }
    ASSERT_FALSE(got.empty()) << what;
    ASSERT_LE(got.size(), expected.size()) << what;
    EXPECT_TRUE(expected.compare(expected.size() - got.size(), std::string::npos, got) == 0) << what;
}

// The type the sink took last, and the facts ffprobe reports.
void ExpectTypesMatch(CEsSink* pVideo, CEsSink* pAudio, const StreamCase& c) {
    ASSERT_FALSE(pVideo->m_types.empty());
    ASSERT_FALSE(pAudio->m_types.empty());
    const CMediaType& v = pVideo->m_types.back();
    bool mpeg2 = c.video.find(".m2v") != std::string::npos;
    int num = 0, den = 1;
    sscanf(c.rate.c_str(), "%d/%d", &num, &den);
    REFERENCE_TIME frame = (REFERENCE_TIME)(10000000.0 * den / num);
    if (mpeg2) {
        EXPECT_TRUE(IsEqualGUID(*v.Subtype(), kSubtypeMpeg2Video));
        EXPECT_TRUE(IsEqualGUID(*v.FormatType(), kFormatMpeg2Video));
        const MPEG2VIDEOINFO* p = (const MPEG2VIDEOINFO*)v.Format();
        EXPECT_EQ(c.width, p->hdr.bmiHeader.biWidth);
        EXPECT_EQ(c.height, p->hdr.bmiHeader.biHeight);
        EXPECT_EQ(frame, p->hdr.AvgTimePerFrame);
        EXPECT_EQ(132 + p->cbSequenceHeader, v.FormatLength());
    } else {
        EXPECT_TRUE(IsEqualGUID(*v.Subtype(), kSubtypeMpeg1Payload));
        const MPEG1VIDEOINFO* p = (const MPEG1VIDEOINFO*)v.Format();
        EXPECT_EQ(c.width, p->hdr.bmiHeader.biWidth);
        EXPECT_EQ(c.height, p->hdr.bmiHeader.biHeight);
        EXPECT_EQ(frame, p->hdr.AvgTimePerFrame);
        EXPECT_EQ(96 + p->cbSequenceHeader, v.FormatLength());
    }
    const CMediaType& a = pAudio->m_types.back();
    const MPEG1WAVEFORMAT* w = (const MPEG1WAVEFORMAT*)a.Format();
    EXPECT_EQ(40u, a.FormatLength());
    EXPECT_EQ(WAVE_FORMAT_MPEG, w->wfx.wFormatTag);
    EXPECT_EQ((DWORD)c.sampleRate, w->wfx.nSamplesPerSec);
    EXPECT_EQ(c.channels, w->wfx.nChannels);
    EXPECT_EQ((DWORD)c.bitRate, w->dwHeadBitrate);
    EXPECT_EQ(ACM_MPEG_LAYER2, w->fwHeadLayer);
    EXPECT_TRUE(IsEqualGUID(*a.Subtype(), c.sampleRate >= 32000 ? kSubtypeMpeg1AudioPayload : kSubtypeMpeg2Audio));
}

TEST(DemuxGraph, RealStreamsComeOutAsFfmpegExtractsThem) {
    CoInit co;
    std::vector<StreamCase> cases = LoadManifest();
    ASSERT_GE(cases.size(), 9u);
    const std::vector<std::vector<long>> feeds = {{4096}, {1000, 777, 5003, 1}};
    // A/V sync and the deliver thread: on and on, off, on without the thread;
    // every stream meets each in turn.
    const long settings[3][2] = {{1, 1}, {0, 1}, {1, 0}};
    for (size_t f = 0; f < feeds.size(); ++f) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const StreamCase& c = cases[i];
            const long* set = settings[(i + f) % 3];
            SCOPED_TRACE(c.name + " feed " + std::to_string(f) + " sync " + std::to_string(set[0]) +
                         " deliver thread " + std::to_string(set[1]));
            CDemuxTestGraph g(Fixture(c.name));
            g.m_pSource->m_sizes = feeds[f];
            g.m_pSource->m_subtype = HasMpeg2Packs(g.m_pSource->m_data) ? kSubtypeMpeg2Program
                                                                         : MEDIASUBTYPE_MPEG1System;
            ASSERT_TRUE(g.Build());
            g.m_pControl->put_EnableAVSync(set[0]);
            g.m_pControl->put_EnableCreateDeliverThread(set[1]);
            ASSERT_TRUE(SUCCEEDED(g.Run()));
            ASSERT_TRUE(g.WaitForEnd());
            EXPECT_EQ(S_OK, g.Stop());
            bool startCut = StartIsCut(c);
            ExpectSameBytes(g.m_pVideo->m_data, Fixture(c.video), startCut, "video");
            ExpectSameBytes(g.m_pAudio->m_data, Fixture(c.audio), startCut, "audio");
            ExpectTypesMatch(g.m_pVideo, g.m_pAudio, c);
            // Samples of at most 3072 bytes; the first one discontinuous at 0..1
            // and carrying the stream's type.
            for (CEsSink* pSink : {g.m_pVideo, g.m_pAudio}) {
                ASSERT_FALSE(pSink->m_samples.empty());
                const EsSample& first = pSink->m_samples.front();
                EXPECT_TRUE(first.dwFlags & AM_SAMPLE_DATADISCONTINUITY);
                EXPECT_EQ(0, first.tStart);
                EXPECT_EQ(1, first.tStop);
                EXPECT_TRUE(first.bHasType);
                for (const EsSample& s : pSink->m_samples) EXPECT_LE(s.nLength, 3072);
                EXPECT_EQ(1, pSink->m_nEndOfStream);
            }
            // Audio times only grow, also where the 33-bit clock wraps.
            REFERENCE_TIME last = 0;
            for (const EsSample& s : g.m_pAudio->m_samples) {
                if (!(s.dwFlags & AM_SAMPLE_TIMEVALID)) continue;
                EXPECT_GE(s.tStart, last);
                last = s.tStart;
            }
            if (!startCut && c.name != "cut_end.mpg") {
                EXPECT_GT(last, 20000000);
            }
        }
    }
}

// The upstream pin cuts the stream where it likes: pack starts split between
// samples from the first pack on, or only after more than 4 MiB, and samples
// of 5 MiB all come out whole.
TEST(DemuxGraph, NoSampleSizeLosesData) {
    CoInit co;
    std::string dvd = Fixture("dvd_mp2.mpg"), video = Fixture("dvd_mp2.m2v"), audio = Fixture("dvd_mp2.mp2");
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    std::string shiftedLater = repeat(dvd, 13);
    shiftedLater.insert(10 * 2048, 1, '\x47');
    struct Case {
        const char* what;
        std::string input;
        long size;
        int copies;
    } cases[] = {
        {"shifted by 2046", std::string(2046, '\x47') + dvd, 2048, 1},
        {"shifted after the first packs", shiftedLater, 2048, 13},
        {"samples of 5 MiB", repeat(dvd, 14), 5 << 20, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDemuxTestGraph g(c.input);
        g.m_pSource->m_subtype = kSubtypeMpeg2Program;
        g.m_pSource->m_sizes = {c.size};
        ASSERT_TRUE(g.Build());
        ASSERT_TRUE(SUCCEEDED(g.Run()));
        ASSERT_TRUE(g.WaitForEnd());
        EXPECT_EQ(S_OK, g.Stop());
        ExpectSameBytes(g.m_pVideo->m_data, repeat(video, c.copies), false, "video");
        ExpectSameBytes(g.m_pAudio->m_data, repeat(audio, c.copies), false, "audio");
    }
}

TEST(DemuxGraph, GarbageEmptyAndTruncatedInputEndCleanly) {
    CoInit co;
    std::string dvd = Fixture("dvd_mp2.mpg");
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"garbage", Fixture("garbage.bin")},
        {"empty", ""},
        {"one byte", dvd.substr(0, 1)},
        {"header only", dvd.substr(0, 20)},
        {"cut 5001", dvd.substr(0, 5001)},
        {"cut 77777", dvd.substr(0, 77777)},
    };
    for (auto& in : inputs) {
        SCOPED_TRACE(in.first);
        CDemuxTestGraph g(in.second);
        g.m_pSource->m_subtype = kSubtypeMpeg2Program;
        g.m_pSource->m_sizes = {1500};
        ASSERT_TRUE(g.Build());
        ASSERT_TRUE(SUCCEEDED(g.Run()));
        EXPECT_TRUE(g.WaitForEnd());
        EXPECT_EQ(S_OK, g.Stop());
        // What came out is the beginning of ffmpeg's stream.
        std::string video = Fixture("dvd_mp2.m2v");
        EXPECT_EQ(0, video.compare(0, g.m_pVideo->m_data.size(), g.m_pVideo->m_data));
    }
}

TEST(DemuxGraph, NewFormatAfterStartNewMediaTypeReachesDownstream) {
    CoInit co;
    CDemuxTestGraph g(Fixture("vcd_pal.mpg"));
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    AM_MEDIA_TYPE mt = {};
    IPin* pIn = FindPinOf(g.m_pVideo, L"Video In");
    pIn->ConnectionMediaType(&mt);
    EXPECT_EQ(288, ((MPEG1VIDEOINFO*)mt.pbFormat)->hdr.bmiHeader.biHeight);
    FreeMediaType(mt);
    // The next stream is NTSC.
    g.m_pSource->m_data = Fixture("vcd_ntsc.mpg");
    g.m_pVideo->m_evEndOfStream.Reset();
    g.m_pAudio->m_evEndOfStream.Reset();
    g.m_pVideo->m_data.clear();
    EXPECT_EQ(S_OK, g.m_pControl->StartNewMediaType());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    pIn->ConnectionMediaType(&mt);
    EXPECT_EQ(240, ((MPEG1VIDEOINFO*)mt.pbFormat)->hdr.bmiHeader.biHeight);
    FreeMediaType(mt);
    pIn->Release();
    EXPECT_EQ(240, ((const MPEG1VIDEOINFO*)g.m_pVideo->m_types.back().Format())->hdr.bmiHeader.biHeight);
    EXPECT_TRUE(g.m_pVideo->m_data == Fixture("vcd_ntsc.m1v"));
}

// A restart by StartNewMediaType while the graph runs: the stream found
// after it has the type downstream already has, so no type goes with it,
// but its first sample carries the discontinuity mark (what went out before
// the restart may end inside a picture). The source reads a pipe the test
// fills: one copy of the stream, the restart, a second copy.
TEST(DemuxGraph, StartNewMediaTypeMarksTheRestartedStreamDiscontinuous) {
    CoInit co;
    std::string pal = Fixture("vcd_pal.mpg");
    HANDLE hRead = nullptr, hWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&hRead, &hWrite, nullptr, 1 << 16));
    auto write = [&](const std::string& bytes) {
        for (size_t pos = 0; pos < bytes.size();) {
            DWORD n = 0;
            if (!WriteFile(hWrite, bytes.data() + pos, (DWORD)(bytes.size() - pos), &n, nullptr)) return false;
            pos += n;
        }
        return true;
    };
    CDemuxTestGraph g("");
    g.m_pSource->m_hFile = hRead;
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(write(pal));
    // The first copy read and its pictures on their way.
    DWORD dwLeft = 1;
    while (PeekNamedPipe(hRead, nullptr, 0, nullptr, &dwLeft, nullptr) && dwLeft > 0) Sleep(1);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g.m_pVideo->m_evFirstSample, 30000));
    EXPECT_EQ(S_OK, g.m_pControl->StartNewMediaType());
    ASSERT_TRUE(write(pal));
    CloseHandle(hWrite);
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    CloseHandle(hRead);
    // The sequence header goes out as a sample of its own at the start of
    // each run of the core: its second appearance opens the restarted stream.
    const std::vector<EsSample>& samples = g.m_pVideo->m_samples;
    const std::string& data = g.m_pVideo->m_data;
    ASSERT_FALSE(samples.empty());
    const std::string header = data.substr(0, samples[0].nLength);
    ASSERT_EQ(0, header.compare(0, 4, std::string("\0\0\1\xB3", 4)));
    size_t offset = samples[0].nLength, restart = 0;
    for (size_t i = 1; i < samples.size() && !restart; offset += samples[i].nLength, ++i)
        if (data.compare(offset, samples[i].nLength, header) == 0) restart = i;
    ASSERT_NE(0u, restart) << "no second start";
    EXPECT_TRUE(samples[restart].dwFlags & AM_SAMPLE_DATADISCONTINUITY);
    EXPECT_FALSE(samples[restart].bHasType);
    EXPECT_EQ(0, samples[restart].tStart);
    // The second copy's pictures come out whole after it.
    std::string video = Fixture("vcd_pal.m1v");
    ASSERT_GE(data.size(), video.size());
    EXPECT_EQ(0, data.compare(data.size() - video.size(), video.size(), video));
}

// Layer II sound at a rate the standard does not allow for its mode (one
// channel at 224 kbit/s): the audio pin gets no type from it and no sound;
// the video comes out whole.
TEST(DemuxGraph, SoundOfAForbiddenRateAndModeGetsNoType) {
    CoInit co;
    CDemuxTestGraph g(Fixture("svcd_mono224.mpg"));
    g.m_pSource->m_subtype = kSubtypeMpeg2Program;
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    EXPECT_TRUE(g.m_pVideo->m_data == Fixture("svcd_mono224.m2v"));
    EXPECT_TRUE(g.m_pAudio->m_data.empty());
    // Only the default type the pin was connected with.
    for (const CMediaType& mt : g.m_pAudio->m_types)
        EXPECT_EQ(2, ((const MPEG1WAVEFORMAT*)mt.Format())->wfx.nChannels);
}

TEST(DemuxGraph, RefusedFormatKeepsTheOldTypeAndVideoFlows) {
    CoInit co;
    CDemuxTestGraph g(Fixture("svcd_pal.mpg"));
    g.m_pVideo->m_bRefuseDynamic = TRUE;
    g.m_pSource->m_subtype = kSubtypeMpeg2Program;
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    EXPECT_TRUE(g.m_pVideo->m_data == Fixture("svcd_pal.m2v"));
    // No type reached the sink beyond the default one of the connection.
    for (const CMediaType& mt : g.m_pVideo->m_types)
        EXPECT_EQ(288, ((const MPEG1VIDEOINFO*)mt.Format())->hdr.bmiHeader.biHeight);
    EXPECT_FALSE(g.m_pVideo->m_samples.front().dwFlags & AM_SAMPLE_TYPECHANGED);
    EXPECT_TRUE(g.m_pVideo->m_samples.front().dwFlags & AM_SAMPLE_DATADISCONTINUITY);
}

// Downstream pins without IPinConnection, in Wine's graph, which reconnects
// nothing while it streams (as the decoders of the encoder box's preview):
// the types found in the stream go with the first sample of each pin, and
// the sound comes out whole as the picture does.
TEST(DemuxGraph, TypesGoWithTheSampleWhereTheGraphCannotReconnect) {
    CoInit co;
    CDemuxTestGraph g(Fixture("vcd_pal.mpg"));
    g.m_pVideo->m_bOfferConnection = FALSE;
    g.m_pAudio->m_bOfferConnection = FALSE;
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    EXPECT_TRUE(g.m_pVideo->m_data == Fixture("vcd_pal.m1v"));
    EXPECT_TRUE(g.m_pAudio->m_data == Fixture("vcd_pal.mp2"));
    for (CEsSink* pSink : {g.m_pVideo, g.m_pAudio}) {
        ASSERT_FALSE(pSink->m_samples.empty());
        EXPECT_TRUE(pSink->m_samples.front().bHasType);
    }
    ASSERT_FALSE(g.m_pVideo->m_types.empty());
    EXPECT_EQ(288, ((const MPEG1VIDEOINFO*)g.m_pVideo->m_types.back().Format())->hdr.bmiHeader.biHeight);
    ASSERT_FALSE(g.m_pAudio->m_types.empty());
    const MPEG1WAVEFORMAT* w = (const MPEG1WAVEFORMAT*)g.m_pAudio->m_types.back().Format();
    EXPECT_EQ(44100u, w->wfx.nSamplesPerSec);
    EXPECT_EQ(ACM_MPEG_LAYER2, w->fwHeadLayer);
}

// The picture's renderer holds every sample until the sound renderer has
// one (a graph's pause completes only when each renderer has a sample): the
// picture's buffers run out while sound is still gathered for a batch, and
// that sound must go out all the same, whichever thread delivers.
TEST(DemuxGraph, HeldPictureNeverHoldsTheSoundBack) {
    CoInit co;
    const long settings[3][2] = {{1, 1}, {0, 1}, {1, 0}};
    for (const long* set : settings) {
        SCOPED_TRACE("sync " + std::to_string(set[0]) + " deliver thread " + std::to_string(set[1]));
        CDemuxTestGraph g(Fixture("vcd_pal.mpg"));
        g.m_pVideo->m_hHoldUntil = g.m_pAudio->m_evFirstSample;
        ASSERT_TRUE(g.Build());
        g.m_pControl->put_EnableAVSync(set[0]);
        g.m_pControl->put_EnableCreateDeliverThread(set[1]);
        ASSERT_TRUE(SUCCEEDED(g.Run()));
        ASSERT_TRUE(g.WaitForEnd());
        g.Stop();
        EXPECT_FALSE(g.m_pVideo->m_bHoldTimedOut);
        EXPECT_TRUE(g.m_pVideo->m_data == Fixture("vcd_pal.m1v"));
        EXPECT_TRUE(g.m_pAudio->m_data == Fixture("vcd_pal.mp2"));
    }
}

TEST(DemuxGraph, LaterDiscontinuityFlushesBothOutputsFirstOneDoesNot) {
    CoInit co;
    std::string pal = Fixture("vcd_pal.mpg");
    CDemuxTestGraph g(pal + pal);
    g.m_pSource->m_sizes = {4096};
    size_t half = pal.size() / 4096;   // the sample that starts inside the second copy
    g.m_pSource->m_discontinuities = {0, (int)half + 1};
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    for (CEsSink* pSink : {g.m_pVideo, g.m_pAudio}) {
        EXPECT_EQ(1, pSink->m_nBeginFlush);
        EXPECT_EQ(1, pSink->m_nEndFlush);
    }
    // After the restart both pins waited for a new GOP and frame start: the
    // output ends with a whole tail of ffmpeg's stream.
    // (How much of the first copy was delivered before the flush depends on
    // how far the deliver thread had come.)
    std::string video = Fixture("vcd_pal.m1v");
    ASSERT_GE(g.m_pVideo->m_data.size(), 50000u);
    std::string tail = g.m_pVideo->m_data.substr(g.m_pVideo->m_data.size() - 50000);
    EXPECT_EQ(0, video.compare(video.size() - tail.size(), tail.size(), tail));
}

TEST(DemuxGraph, PrerollSamplesAreDropped) {
    CoInit co;
    std::string pal = Fixture("vcd_pal.mpg");
    CDemuxTestGraph g(pal);
    g.m_pSource->m_sizes = {4096};
    for (int i = 0; i < 10; ++i) g.m_pSource->m_prerolls.push_back(i);
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    // The stream's first 40960 bytes never arrived: output is a tail.
    std::string video = Fixture("vcd_pal.m1v");
    ASSERT_FALSE(g.m_pVideo->m_data.empty());
    EXPECT_LT(g.m_pVideo->m_data.size(), video.size());
    EXPECT_EQ(0, video.compare(video.size() - g.m_pVideo->m_data.size(), std::string::npos, g.m_pVideo->m_data));
}

TEST(DemuxGraph, StopReceiveDataDropsLaterInputAndStopsCleanly) {
    CoInit co;
    CDemuxTestGraph g(Fixture("dvd_mp2.mpg"));
    g.m_pSource->m_subtype = kSubtypeMpeg2Program;
    g.m_pSource->m_sizes = {512};
    ASSERT_TRUE(g.Build());
    EXPECT_EQ(S_OK, g.m_pControl->StopReceiveData());   // before running: nothing to stop
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    while (g.m_pSource->m_nDelivered < 20) Sleep(1);
    EXPECT_EQ(S_OK, g.m_pControl->StopReceiveData());
    LONG nTakenBeforeStop = g.m_pSource->m_nDelivered + 1;  // one more may be in the call
    // The source goes on to its end; its samples are taken and dropped. What
    // was split before the stop may still be on its way out of the output
    // queues, but nothing of the later input reaches the outputs.
    ASSERT_TRUE(g.WaitForEnd());
    EXPECT_EQ(S_OK, g.Stop());
    EXPECT_LE(g.m_pVideo->m_data.size() + g.m_pAudio->m_data.size(), (size_t)nTakenBeforeStop * 512);
    EXPECT_GE(g.m_pSource->m_nDelivered, (LONG)(g.m_pSource->m_data.size() / 512));
    // The filter stays in the graph, ready to be disconnected.
    for (LPCWSTR name : {L"Input", L"Video", L"Audio"}) {
        IPin* pPin = FindPinOf(g.m_pDemux, name);
        IPin* pPeer = nullptr;
        ASSERT_EQ(S_OK, pPin->ConnectedTo(&pPeer));
        EXPECT_EQ(S_OK, g.m_pGraph->Disconnect(pPin));
        EXPECT_EQ(S_OK, g.m_pGraph->Disconnect(pPeer));
        pPeer->Release();
        pPin->Release();
    }
}

TEST(DemuxGraph, PauseWithUnconnectedInputEndsTheOutputs) {
    CoInit co;
    CDemuxTestGraph g("");
    ASSERT_TRUE(g.Build(false));
    IBaseFilter* pDemux = g.m_pDemux;
    EXPECT_TRUE(SUCCEEDED(pDemux->Pause()));
    EXPECT_TRUE(g.WaitForEnd(10000));
    EXPECT_EQ(1, g.m_pVideo->m_nEndOfStream);
    EXPECT_EQ(1, g.m_pAudio->m_nEndOfStream);
    pDemux->Stop();
}

TEST(DemuxGraph, StopWhileStreamingNeverHangs) {
    CoInit co;
    std::string dvd = Fixture("dvd_multi.mpg");
    for (int round = 0; round < 8; ++round) {
        CDemuxTestGraph g(dvd + dvd + dvd);
        g.m_pSource->m_subtype = kSubtypeMpeg2Program;
        g.m_pSource->m_sizes = {700 + round * 300};
        ASSERT_TRUE(g.Build());
        long avsync = round % 2, deliver = (round / 2) % 2;
        g.m_pControl->put_EnableAVSync(avsync);
        g.m_pControl->put_EnableCreateDeliverThread(deliver);
        ASSERT_TRUE(SUCCEEDED(g.Run()));
        while (g.m_pSource->m_nDelivered < 30 * (round + 1)) Sleep(1);
        struct Arg {
            CDemuxTestGraph* pGraph;
        } arg = {&g};
        HANDLE h = CreateThread(
            nullptr, 0, [](LPVOID pv) -> DWORD { return (DWORD)static_cast<Arg*>(pv)->pGraph->Stop(); }, &arg, 0,
            nullptr);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 60000)) << "Stop hangs in round " << round;
        CloseHandle(h);
    }
}

TEST(DemuxGraph, SecondAudioAndAc3NeverReachTheAudioPin) {
    CoInit co;
    CDemuxTestGraph g(Fixture("dvd_multi.mpg"));
    g.m_pSource->m_subtype = kSubtypeMpeg2Program;
    g.m_pSource->m_sizes = {2048};
    ASSERT_TRUE(g.Build());
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.WaitForEnd());
    g.Stop();
    // Exactly the first MPEG audio stream (0xC0), as ffmpeg extracts it.
    EXPECT_TRUE(g.m_pAudio->m_data == Fixture("dvd_multi.mp2"));
}

}  // namespace
