/*
 * Decodes the four bytes of an MPEG audio frame header into fields and rejects combinations that
 * the tables here cannot serve. Parse works through the bytes in order, checking each index before
 * it is used on a table, so a rejected header leaves the fields behind the failing test untouched.
 * The layer and sampling family found in the second byte select the rows used for bit rate and
 * samples per frame. Layer II goes on to a last stage that picks the allocation table.
 */
#include "MpegAudioHeader.h"

// kbit/s by [low sampling frequency][layer][index]; index 0 is free format.
static const int kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

static const int kMpeg1SampleRates[3] = {44100, 48000, 32000};

bool IsMpegAudioSync(const BYTE* pBytes) {
    // The second byte must have its top three bits set: 0xE0 passes, 0xDF does not.
    return pBytes != nullptr && pBytes[0] == 0xFF && pBytes[1] > 0xDF;
}

CMpegAudioHeader::CMpegAudioHeader()
    : m_nLsf(0), m_nVersion(0), m_nLayer(0), m_nEmphasis(0), m_nMode(0), m_nSampleRate(0),
      m_nSamplesPerFrame(0), m_nBitRate(0), m_nPadding(0), m_nBound(32), m_nAllocTable(0),
      m_bCopyright(0), m_bPrivate(0), m_bOriginal(0), m_bCrc(0), m_bModeExtension(0) {}

// The result of Parse is dropped here, so code that must tell a usable header from a rejected one
// has to call Parse itself.
CMpegAudioHeader::CMpegAudioHeader(const BYTE* pHeader) : CMpegAudioHeader() {
    if (pHeader) Parse(pHeader);
}

bool CMpegAudioHeader::Parse(const BYTE* h) {
    if (!IsMpegAudioSync(h)) return false;

    m_nVersion = (h[1] >> 3) & 3;
    if (m_nVersion == 1) return false;
    m_nLsf = m_nVersion != 3;

    int layerBits = (h[1] >> 1) & 3;
    if (layerBits == 0) return false;
    // Layer bits run backwards: for a second byte of 0xFD they are 2, which gives 1, layer II.
    m_nLayer = 3 - layerBits;
    m_bCrc = (h[1] & 1) == 0;

    int bitRateIndex = h[2] >> 4;
    // Each table row has 15 entries, so index 15 would read past its end.
    if (bitRateIndex == 15) return false;
    m_nBitRate = kBitRates[m_nLsf][m_nLayer][bitRateIndex] * 1000;
    if (m_nBitRate == 0) return false;

    int sampleRateIndex = (h[2] >> 2) & 3;
    if (sampleRateIndex == 3) return false;
    m_nSampleRate = kMpeg1SampleRates[sampleRateIndex];
    // The table holds MPEG-1 rates: 44100 becomes 22050 for MPEG-2 and 11025 for MPEG-2.5.
    if (m_nVersion == 2) m_nSampleRate /= 2;
    else if (m_nVersion == 0) m_nSampleRate /= 4;

    m_nPadding = (h[2] >> 1) & 1;
    static const int kSamples[2][3] = {{384, 1152, 1152}, {384, 1152, 576}};
    m_nSamplesPerFrame = kSamples[m_nLsf][m_nLayer];
    m_bPrivate = h[2] & 1;

    m_nMode = h[3] >> 6;
    m_bModeExtension = (h[3] >> 4) & 3;
    // Extension values 0 to 3 give bounds of 4, 8, 12 and 16.
    if (m_nMode == 1) m_nBound = 4 * (m_bModeExtension + 1);
    m_bCopyright = (h[3] >> 3) & 1;
    m_bOriginal = (h[3] >> 2) & 1;
    m_nEmphasis = h[3] & 3;
    if (m_nEmphasis == 2) return false;

    if (m_nLayer != 1) return true;
    if (m_nLsf) {
        m_nAllocTable = 4;
        return true;
    }

    // MPEG-1 layer II: only some rate/mode pairs are allowed.
    int kbps = m_nBitRate / 1000;
    if (m_nMode == 3) {
        if (kbps >= 224) return false;
    } else if (kbps == 32 || kbps == 48 || kbps == 56 || kbps == 80) {
        return false;
    }
    // The table depends on the rate per channel: 192 kbit/s stereo is 96 per channel, giving table
    // 0 at 48000 Hz and table 1 otherwise.
    int perChannel = m_nMode == 3 ? kbps : kbps / 2;
    switch (perChannel) {
    case 32: case 48:
        m_nAllocTable = m_nSampleRate == 32000 ? 3 : 2;
        break;
    case 56: case 64: case 80:
        m_nAllocTable = 0;
        break;
    case 96: case 112: case 128: case 160: case 192:
        m_nAllocTable = m_nSampleRate == 48000 ? 0 : 1;
        break;
    default:
        break;
    }
    return true;
}
