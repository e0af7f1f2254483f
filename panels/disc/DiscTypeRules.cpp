/*
 * Works out the TV standard from the frame-rate code first, then tries the VCD, DVD and SVCD size
 * tables of that standard in turn; a separate function gives the file size limit of a disc type.
 */
#include "DiscTypeRules.h"

#include "contracts/McDvdWrap.h"

namespace {

struct Size {
    int nWidth, nHeight;
};

// N follows the length of the table passed in, so the two-entry and four-entry tables share one
// search.
template <size_t N>
BOOL HasSize(const Size (&sizes)[N], const DiscStreamFacts& facts) {
    for (const Size& s : sizes)
        if (s.nWidth == facts.nWidth && s.nHeight == facts.nHeight) return TRUE;
    return FALSE;
}

}  // namespace

BOOL DiscTypeOfStream(const DiscStreamFacts& facts, BYTE* pbDiscType, BYTE* pbTvStandard) {
    // Kept in a local until a type is found, so a FALSE return leaves both outputs untouched.
    BYTE bStandard;
    switch (facts.nFrameRateCode) {
        case 1: case 4: case 5: bStandard = DISC_STANDARD_NTSC; break;
        case 3: bStandard = DISC_STANDARD_PAL; break;
        default: return FALSE;
    }
    const BOOL bNtsc = bStandard == DISC_STANDARD_NTSC;
    static const Size c_vcdNtsc[] = {{352, 240}, {704, 480}}, c_vcdPal[] = {{352, 288}, {704, 576}};
    static const Size c_dvdNtsc[] = {{720, 480}, {704, 480}, {352, 480}, {352, 240}},
                      c_dvdPal[] = {{720, 576}, {704, 576}, {352, 576}, {352, 288}};
    static const Size c_svcdNtsc[] = {{480, 480}, {704, 480}}, c_svcdPal[] = {{480, 576}, {704, 576}};
    BYTE bType;
    // Size alone doesn't decide: 704x480 is in all three NTSC tables, and MPEG-2 at that size is a
    // DVD with 48000 Hz audio but an SVCD with 44100 Hz.
    if (facts.nMpegVersion == 1 && facts.nAudioRate == 44100 &&
        (bNtsc ? HasSize(c_vcdNtsc, facts) : HasSize(c_vcdPal, facts)))
        bType = DISC_TYPE_VCD;
    else if (facts.nMpegVersion == 2 && facts.nAudioRate == 48000 &&
             (bNtsc ? HasSize(c_dvdNtsc, facts) : HasSize(c_dvdPal, facts)))
        bType = DISC_TYPE_DVD;
    else if (facts.nMpegVersion == 2 && facts.nAudioRate == 44100 &&
             (bNtsc ? HasSize(c_svcdNtsc, facts) : HasSize(c_svcdPal, facts)))
        bType = DISC_TYPE_SVCD;
    else
        return FALSE;
    *pbDiscType = bType;
    *pbTvStandard = bStandard;
    return TRUE;
}

LONGLONG DiscFileSizeLimit(BYTE bDiscType) { return bDiscType == DISC_TYPE_DVD ? 0x40000000LL : 0x2A800000LL; }
