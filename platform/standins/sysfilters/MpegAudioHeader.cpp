/*
 * Decodes a frame header by picking bits from four bytes and looking up two tables. The reserved
 * values are refused before anything is written or used as an index.
 */
#include "MpegAudioHeader.h"

namespace {

// kbit/s by version (0 MPEG-1, 1 MPEG-2/2.5), layer (1..3) and index.
const WORD c_audioRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
const DWORD c_sampleRates[3] = {44100, 48000, 32000};

}  // namespace

BOOL ParseAudioHeader(const BYTE* pb, AudioHeader* h) {
    if (pb[0] != 0xFF || (pb[1] & 0xE0) != 0xE0) return FALSE;
    int versionBits = (pb[1] >> 3) & 3, layerBits = (pb[1] >> 1) & 3;
    int rateIndex = pb[2] >> 4, srIndex = (pb[2] >> 2) & 3;
    // Refuses reserved versions, layers and sample rates, bit rate index 15, and index 0 (free
    // format), whose frame length can't be computed from the header.
    if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return FALSE;
    h->nVersion = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
    h->nLayer = 4 - layerBits;
    h->bCrc = (pb[1] & 1) == 0;
    h->dwBitRate = 1000u * c_audioRates[h->nVersion == 1 ? 0 : 1][h->nLayer - 1][rateIndex];
    // Each later version halves the rate: 44100, 22050, 11025.
    h->dwSampleRate = c_sampleRates[srIndex] >> (h->nVersion - 1);
    int padding = (pb[2] >> 1) & 1;
    h->nMode = pb[3] >> 6;
    h->nModeExt = (pb[3] >> 4) & 3;
    h->nEmphasis = pb[3] & 3;
    if (h->nLayer == 1) {
        h->nSamples = 384;
        h->cbFrame = (12 * h->dwBitRate / h->dwSampleRate + padding) * 4;
    } else {
        BOOL bHalf = h->nLayer == 3 && h->nVersion != 1;
        h->nSamples = bHalf ? 576 : 1152;
        // Division rounds down: MPEG-1 layer III at 128000 bit/s and 44100 Hz gives 417 bytes, or
        // 418 with padding.
        h->cbFrame = (bHalf ? 72 : 144) * h->dwBitRate / h->dwSampleRate + padding;
    }
    h->bFound = TRUE;
    return h->cbFrame >= 4;
}
