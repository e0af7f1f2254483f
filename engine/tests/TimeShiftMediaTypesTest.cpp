// The demultiplexer's output types of the time-shift graph, byte for byte:
// the MPEG-2 sequence header is read back field by field, and the whole
// block is compared with the bytes the decoders of the installed base know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimeShiftMediaTypes.h"

namespace {

// Sequence header and extension of a 720 x 480 4 Mbit/s main-profile stream
// as the MPEG decoders receive it.
const char kExpectedHeaderHex[] =
    "000001b32d01e02409c4238110111112121213131313141414141415151515151516161616161616171717171717171718181819"
    "181818191a1a1a1a191b1b1b1b1b1c1c1c1c1e1e1e1f1f21000001b5148200010000";

std::vector<BYTE> FromHex(const char* psz) {
    std::vector<BYTE> v;
    for (; psz[0] && psz[1]; psz += 2) v.push_back((BYTE)std::stoi(std::string(psz, 2), nullptr, 16));
    return v;
}

class CBitReader {
public:
    explicit CBitReader(const BYTE* p) : m_p(p), m_nBit(0) {}
    DWORD Get(int nBits) {
        DWORD v = 0;
        for (int i = 0; i < nBits; i++, m_nBit++) v = v << 1 | (m_p[m_nBit >> 3] >> (7 - (m_nBit & 7)) & 1);
        return v;
    }

private:
    const BYTE* m_p;
    int m_nBit;
};

}  // namespace

TEST(TimeShiftMediaTypes, SequenceHeaderFieldsReadBack) {
    BYTE header[KAV_TF_SEQUENCE_HEADER_SIZE + 4];
    memset(header, 0xEE, sizeof(header));
    BuildTimeShiftSequenceHeader(header);
    EXPECT_EQ(0xEE, header[KAV_TF_SEQUENCE_HEADER_SIZE]);  // nothing written past the end

    CBitReader bits(header);
    EXPECT_EQ(0x000001B3u, bits.Get(32));
    EXPECT_EQ(720u, bits.Get(12));
    EXPECT_EQ(480u, bits.Get(12));
    EXPECT_EQ(2u, bits.Get(4));  // 4:3
    EXPECT_EQ(4u, bits.Get(4));  // 30000/1001 frames a second
    EXPECT_EQ(4000000u, bits.Get(18) * 400);
    EXPECT_EQ(1u, bits.Get(1));  // marker
    bits.Get(10);                // VBV buffer size
    EXPECT_EQ(0u, bits.Get(1));  // not constrained
    EXPECT_EQ(0u, bits.Get(1));  // default intra matrix
    ASSERT_EQ(1u, bits.Get(1));  // non-intra matrix follows
    for (int i = 0; i < 64; i++) {
        DWORD q = bits.Get(8);
        EXPECT_TRUE(q >= 16 && q <= 33) << i;
    }
    EXPECT_EQ(0x000001B5u, bits.Get(32));
    EXPECT_EQ(1u, bits.Get(4));     // sequence extension
    EXPECT_EQ(0x48u, bits.Get(8));  // main profile, main level
    EXPECT_EQ(0u, bits.Get(1));     // interlaced
    EXPECT_EQ(1u, bits.Get(2));     // 4:2:0
    EXPECT_EQ(0u, bits.Get(2 + 2 + 12));
    EXPECT_EQ(1u, bits.Get(1));  // marker
    EXPECT_EQ(0u, bits.Get(8 + 1 + 2 + 5));
}

TEST(TimeShiftMediaTypes, SequenceHeaderBytes) {
    BYTE header[KAV_TF_SEQUENCE_HEADER_SIZE];
    BuildTimeShiftSequenceHeader(header);
    std::vector<BYTE> expected = FromHex(kExpectedHeaderHex);
    ASSERT_EQ((size_t)KAV_TF_SEQUENCE_HEADER_SIZE, expected.size());
    EXPECT_EQ(expected, std::vector<BYTE>(header, header + sizeof(header)));
}

TEST(TimeShiftMediaTypes, VideoType) {
    AM_MEDIA_TYPE mt;
    std::vector<BYTE> block(KAV_TF_VIDEO_FORMAT_SIZE, 0xEE);
    FillTimeShiftVideoType(&mt, block.data());
    EXPECT_EQ(MEDIATYPE_Video, mt.majortype);
    EXPECT_EQ(MEDIASUBTYPE_MPEG2_VIDEO, mt.subtype);
    EXPECT_EQ(FORMAT_MPEG2Video, mt.formattype);
    EXPECT_TRUE(mt.bFixedSizeSamples);
    EXPECT_EQ(218u, mt.cbFormat);
    EXPECT_EQ(block.data(), mt.pbFormat);

    const MPEG2VIDEOINFO* p = (const MPEG2VIDEOINFO*)block.data();
    EXPECT_EQ(0, p->hdr.rcSource.left);
    EXPECT_EQ(720, p->hdr.rcSource.right);
    EXPECT_EQ(480, p->hdr.rcSource.bottom);
    EXPECT_TRUE(IsRectEmpty(&p->hdr.rcTarget));
    EXPECT_EQ(4000000u, p->hdr.dwBitRate);
    EXPECT_EQ(0u, p->hdr.dwBitErrorRate);
    EXPECT_EQ(333667, p->hdr.AvgTimePerFrame);
    EXPECT_EQ(0u, p->hdr.dwInterlaceFlags);
    EXPECT_EQ(4u, p->hdr.dwPictAspectRatioX);
    EXPECT_EQ(3u, p->hdr.dwPictAspectRatioY);
    EXPECT_EQ(40u, p->hdr.bmiHeader.biSize);
    EXPECT_EQ(720, p->hdr.bmiHeader.biWidth);
    EXPECT_EQ(480, p->hdr.bmiHeader.biHeight);
    EXPECT_EQ(0, p->hdr.bmiHeader.biPlanes);
    EXPECT_EQ(2000, p->hdr.bmiHeader.biXPelsPerMeter);
    EXPECT_EQ(53031, p->hdr.bmiHeader.biYPelsPerMeter);
    EXPECT_EQ(455832u, p->dwStartTimeCode);
    EXPECT_EQ(86u, p->cbSequenceHeader);
    EXPECT_EQ(2u, p->dwProfile);
    EXPECT_EQ(2u, p->dwLevel);
    EXPECT_EQ(0u, p->dwFlags);
    EXPECT_EQ(132u, offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
    EXPECT_EQ(FromHex(kExpectedHeaderHex), std::vector<BYTE>(block.begin() + 132, block.end()));
}

TEST(TimeShiftMediaTypes, AudioType) {
    AM_MEDIA_TYPE mt;
    MPEG1WAVEFORMAT w;
    FillTimeShiftAudioType(&mt, &w);
    EXPECT_EQ(MEDIATYPE_Audio, mt.majortype);
    EXPECT_EQ(MEDIASUBTYPE_MPEG2_AUDIO, mt.subtype);
    EXPECT_EQ(FORMAT_WaveFormatEx, mt.formattype);
    EXPECT_TRUE(mt.bFixedSizeSamples);
    EXPECT_EQ(40u, mt.cbFormat);
    const BYTE expected[40] = {
        0x50, 0x00, 0x02, 0x00, 0x80, 0xBB, 0x00, 0x00,  // MPEG, 2 channels, 48000
        0x00, 0x7D, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,  // 32000 bytes/s, align 768, 0 bits
        0x16, 0x00, 0x02, 0x00, 0x00, 0xE8, 0x03, 0x00,  // extra 22, layer 2, 256000 bit/s
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x1C, 0x00,  // stereo, extension 1, emphasis 1, flags 28
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // time stamps
    };
    EXPECT_EQ(0, memcmp(expected, mt.pbFormat, sizeof(expected)));
}
