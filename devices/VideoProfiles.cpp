/*
 * Turns a text file of bracketed sections into tables of encoder settings, each tied to a
 * capability the device reports. Control runs from the path builder to the file loader and on to
 * the reader, whose loop picks a section method by header and gets the next header back from it. A
 * section method collects its key=value lines, checks them and stores the setting; stream, frame
 * rate and resolution sections must also match a capability record of the information block. The
 * block is both input and output, because references between settings are appended to it while the
 * file is read.
 */
#include "VideoProfiles.h"

#include <io.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "DeviceText.h"

namespace {

// Codes of the reader.
enum {
    // Has to stay 0: callers test the codes of CheckName and AddReferences as plain truth values,
    // and the loader compares the final status with 0.
    PS_OK = 0,
    PS_OUTSIDE_SECTION = 2,
    PS_REFERENCES_FULL = 5,
    // The one failure that does not stop Read; the section is dropped and reading goes on with the
    // next header.
    PS_NO_CAPABILITY = 24,
    PS_STREAM_KEY = 26,
    PS_BITRATE_KEY = 27,
    PS_RESOLUTION_KEY = 28,
    PS_FRAMERATE_KEY = 29,
    PS_SECTION_FULL = 37,
    PS_NAME_MISSING = 38,
    PS_NAME_USED = 39,
    PS_BAD_STANDARD = 41,
    PS_NO_COMPRESS_MODE = 42,
    PS_BAD_COMPRESS_MODE = 43,
    PS_BAD_SEQUENCE = 44,
    PS_BAD_MPEG4_MODE = 45,
    PS_BAD_DEINTERLACE = 47,
    PS_BAD_SEARCH_RANGE = 48,
    PS_BAD_ASPECT = 49,
    PS_FRAMERATE_INCOMPLETE = 50,
    PS_BITRATE_INCOMPLETE = 51,
    PS_PEAK_BELOW_TARGET = 53,
    PS_BAD_CONVERGE = 54,
    PS_BAD_LAMBDA = 55,
    PS_BAD_QUANTISERS = 56,
    PS_RESOLUTION_INCOMPLETE = 57,
    PS_SUBWINDOW_INCOMPLETE = 59,
    PS_INVALID_LINE = 62,
};

// These two bits mean the same in all four kinds of setting. The lower bits are numbered per
// section: 0x4 is gop_mode in a stream but drop_frame in a frame rate.
const uint32_t FLAG_NAME = 0x20000000, FLAG_DESC = 0x10000000;

// One cleaned line: comment cut, blanks outside quotes and quotes removed.
std::string CleanLine(const char* psz) {
    // The quote state starts afresh with each call, so an unclosed quote does not reach into the
    // next line. Example: name = "PAL // 25 fps" // x becomes name=PAL // 25 fps, because the
    // blanks and slashes inside the quotes are kept.
    std::string out;
    bool bQuoted = false;
    for (const char* p = psz; *p; p++) {
        if (*p == '"') {
            bQuoted = !bQuoted;
            continue;
        }
        if (!bQuoted && p[0] == '/' && p[1] == '/') break;
        // Tested without regard to quotes, so a line end is dropped even when a quote was left
        // open.
        if (*p == '\r' || *p == '\n') continue;
        if (!bQuoted && (*p == ' ' || *p == '\t')) continue;
        out += *p;
    }
    return out;
}

// Leading decimal digits; anything else gives 0.
int Number(const std::string& s) {
    // Wider than int so that one more digit can be added before the limit is noticed; after that,
    // further digits are skipped. 99999999999 ends as 2147483647, 12abc gives 12, and -5 gives 0,
    // so no result is negative.
    long long n = 0;
    for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++)
        if (n < 0x7FFFFFFF) n = n * 10 + (s[i] - '0');
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n;
}

// "None" and an unknown word both return 0, and *pbKnown is what tells them apart. The comparison
// is case-sensitive.
int Standard(const std::string& s, bool* pbKnown) {
    *pbKnown = true;
    if (s == "NTSC") return PROFILE_STANDARD_NTSC;
    if (s == "PAL") return PROFILE_STANDARD_PAL;
    *pbKnown = s == "None";
    return 0;
}

// Flags of a capability allow a key to differ when they name other keys.
bool Checked(uint32_t dwCapFlags, uint32_t dwKey) { return dwCapFlags == 0 || (dwCapFlags & dwKey) != 0; }

// Treats the standards as bits: each bit of the setting must be present in the capability, which
// may have more. Setting 1 fits capability 3, setting 2 does not fit capability 1. A setting
// without a standard fits just a capability without one.
bool StandardsFit(int nSetting, int nCap) {
    if (nSetting == 0) return nCap == 0;
    return (nSetting & ~nCap) == 0;
}

// One forward pass over an open file. The three pointers are borrowed: the caller opens and closes
// the file and owns the block and the tables.
class CProfileReader {
public:
    CProfileReader(FILE* pFile, BYTE* pInfo, VideoProfileTables* pTables)
        : m_pFile(pFile), m_pInfo(pInfo), m_pTables(pTables) {}

    // Returns PS_OK for a file without any content. Text before the first known header, or an
    // unknown header, ends the read with PS_OUTSIDE_SECTION.
    int Read() {
        int nStatus = PS_OK;
        std::string line;
        bool bHave = NextLine(&line);
        while (bHave) {
            std::string header = line;
            // Headers match in any case, while keys inside a section are case-sensitive. The cast
            // matters because tolower is undefined for negative char values.
            for (char& c : header) c = (char)tolower((unsigned char)c);
            int (CProfileReader::*pfnSection)(std::string*) = NULL;
            if (header == "[streamsetting]") pfnSection = &CProfileReader::ReadStream;
            else if (header == "[frameratesetting]") pfnSection = &CProfileReader::ReadFrameRate;
            else if (header == "[resolutionsetting]") pfnSection = &CProfileReader::ReadResolution;
            else if (header == "[bitratesetting]") pfnSection = &CProfileReader::ReadBitrate;
            if (!pfnSection || line[0] != '[') return PS_OUTSIDE_SECTION;
            // ReadPairs leaves this string alone at the end of the file, so it must be empty
            // beforehand; otherwise the old header would be taken for a new section and the loop
            // would not end.
            line.clear();
            nStatus = (this->*pfnSection)(&line);
            // A section without a matching capability has already been read to its end, so the
            // next header is in hand and the loop can continue. Other codes may leave the file in
            // the middle of a section.
            if (nStatus != PS_OK && nStatus != PS_NO_CAPABILITY) return nStatus;
            bHave = !line.empty();
        }
        return nStatus;
    }

private:
    // Next non-empty cleaned line; false at the end of the file.
    bool NextLine(std::string* pLine) {
        char sz[1000];
        while (fgets(sz, sizeof(sz), m_pFile)) {
            *pLine = CleanLine(sz);
            if (!pLine->empty()) return true;
        }
        pLine->clear();
        return false;
    }

    // Pairs keep file order and repeats. For a repeated plain key the last value wins, while each
    // repeated reference key adds a record of its own.
    struct KeyValue {
        std::string key, value;
    };
    struct Reference {
        int nKind;
    };

    // Reads the key=value lines of a section. Returns PS_OK at the end of the
    // section (*pNext holds the header that ended it, or nothing at the end
    // of the file), PS_INVALID_LINE for a line without '='.
    int ReadPairs(std::vector<KeyValue>* pPairs, std::string* pNext) {
        std::string line;
        while (NextLine(&line)) {
            if (line[0] == '[') {
                *pNext = line;
                return PS_OK;
            }
            // Splits at the first '=', so a=b=c gives key a with value b=c. The value may be
            // empty.
            size_t eq = line.find('=');
            if (eq == std::string::npos) return PS_INVALID_LINE;
            pPairs->push_back({line.substr(0, eq), line.substr(eq + 1)});
        }
        return PS_OK;
    }

    // The name lookup of settings and references: every name answers 1.
    int LookUp(const std::string&, int, int) { return 1; }

    // Appends the section's references, then one closing record per kind.
    int AddReferences(int nOwnerKind, const std::string& strName, int nCount, const std::vector<KeyValue>& pairs,
                      const char* const* apszKeys, const int* anKinds, int nKeys) {
        int nOwner = LookUp(strName, nOwnerKind, nCount);
        if (nOwner < 0) return PS_REFERENCES_FULL;
        // Indexed directly by kind, so the kind values must stay below 5.
        bool abUsed[5] = {};
        for (const KeyValue& kv : pairs)
            for (int i = 0; i < nKeys; i++)
                if (kv.key == apszKeys[i]) {
                    // A target is looked up with -1 where an owner passes its index in the table.
                    int nTarget = LookUp(kv.value, anKinds[i], -1);
                    if (nTarget < 0 || !Append({nOwnerKind, nOwner, anKinds[i], nTarget, 0})) return PS_REFERENCES_FULL;
                    abUsed[anKinds[i]] = true;
                }
        // A closing record has target -1 and a last field of 1, and is written once per kind used.
        // A stream with two rescfg lines and one ctlcfg line adds three target records and then
        // two closing ones.
        for (int nKind = 1; nKind <= 4; nKind++)
            if (abUsed[nKind] && !Append({nOwnerKind, nOwner, nKind, -1, 1})) return PS_REFERENCES_FULL;
        return PS_OK;
    }

    // The count lives in the block itself, so records add up over all sections and also over
    // repeated loads into the same block. Returns false at 300 records without writing. The
    // static_assert in the header counts 20 bytes per record and must follow any change of
    // ProfileReference.
    bool Append(const ProfileReference& ref) {
        int32_t* pnCount = (int32_t*)(m_pInfo + GO_INFO_REFERENCE_COUNT);
        if (*pnCount < 0) *pnCount = 0;
        if (*pnCount >= KAV_PROFILE_MAX_REFERENCES) return false;
        memcpy(m_pInfo + GO_INFO_REFERENCES + *pnCount * sizeof(ProfileReference), &ref, sizeof(ref));
        (*pnCount)++;
        return true;
    }

    // Capability records of the block, their count clamped to what fits.
    template <class T>
    const T* Capability(int nCountOffset, int nFirstOffset, int i) const {
        int n = *(const int32_t*)(m_pInfo + nCountOffset);
        if (n > KAV_PROFILE_MAX_SETTINGS) n = KAV_PROFILE_MAX_SETTINGS;
        // NULL is what ends the search loops of the section methods. A count of zero or less gives
        // NULL at once. The pointer returned points into the block and is not a copy.
        if (i >= n) return NULL;
        return (const T*)(m_pInfo + nFirstOffset + i * sizeof(T));
    }

    // Works for any setting type that has dwFlags and szName. Names must be unique within their
    // kind, not across kinds, and are compared case-sensitively with the settings stored so far;
    // the name of a dropped section can therefore be used again.
    template <class T>
    static int CheckName(const T* pSetting, const T* pTable, int nCount) {
        if (!(pSetting->dwFlags & FLAG_NAME) || !pSetting->szName[0]) return PS_NAME_MISSING;
        for (int i = 0; i < nCount; i++)
            if (strcmp(pTable[i].szName, pSetting->szName) == 0) return PS_NAME_USED;
        return PS_OK;
    }

    // ---------------------------------------------------------------- stream

    int ReadStream(std::string* pNext) {
        // Checked before any line is consumed, since the arrays have exactly
        // KAV_PROFILE_MAX_SETTINGS slots. Dropped sections do not count.
        if (m_pTables->nStreams >= KAV_PROFILE_MAX_SETTINGS) return PS_SECTION_FULL;
        std::vector<KeyValue> pairs;
        int nResult = ReadPairs(&pairs, pNext);
        // Starting from zero matters for the matching below: a key that is absent from the file is
        // compared as 0.
        StreamSetting s = {};
        // Each key sets its own flag bit, which records that it was given even if its value is 0.
        // The three reference keys are merely accepted here; AddReferences goes through the pairs
        // again for them.
        for (const KeyValue& kv : pairs) {
            // One-byte fields take at most 255 instead of wrapping. A search_range of 272 is
            // stored as 255 and rejected below; cut to a byte it would become 16 and pass.
            int n = Number(kv.value);
            const std::string& k = kv.key;
            if (k == "name") { CopyAnsiBounded(s.szName, sizeof(s.szName), kv.value.c_str()); s.dwFlags |= FLAG_NAME; }
            else if (k == "desc") { CopyAnsiBounded(s.szDesc, sizeof(s.szDesc), kv.value.c_str()); s.dwFlags |= FLAG_DESC; }
            else if (k == "compress_mode") { s.nCompressMode = n; s.dwFlags |= 0x1; }
            else if (k == "sequence") { s.nSequence = n; s.dwFlags |= 0x2; }
            else if (k == "gop_mode") { s.nGopMode = n != 0; s.dwFlags |= 0x4; }
            else if (k == "gop_size") { s.nGopSize = n; s.dwFlags |= 0x8; }
            else if (k == "mpeg4_mode") { s.byMpeg4Mode = (uint8_t)(n > 255 ? 255 : n); s.dwFlags |= 0x10; }
            else if (k == "deinterlace_mode") { s.byDeinterlaceMode = (uint8_t)(n > 255 ? 255 : n); s.dwFlags |= 0x20; }
            else if (k == "search_range") { s.bySearchRange = (uint8_t)(n > 255 ? 255 : n); s.dwFlags |= 0x40; }
            else if (k == "gop_head_enable") { s.byGopHeadEnable = n != 0; s.dwFlags |= 0x80; }
            else if (k == "seq_head_enable") { s.bySeqHeadEnable = n != 0; s.dwFlags |= 0x100; }
            else if (k == "aspect_ratio") { s.byAspectRatio = (uint8_t)(n > 255 ? 255 : n); s.dwFlags |= 0x200; }
            else if (k == "DVD_compliant") { s.byDvdCompliant = n != 0; s.dwFlags |= 0x400; }
            else if (k == "rescfg" || k == "fpscfg" || k == "ctlcfg") {}
            else return PS_STREAM_KEY;
        }
        // Tested after the key loop, so an unknown key ahead of a malformed line is reported
        // first, as PS_STREAM_KEY.
        if (nResult != PS_OK) return nResult;
        int nCheck = CheckName(&s, m_pTables->aStreams, m_pTables->nStreams);
        if (nCheck) return nCheck;
        static const int anModes[] = {0, 1, 3, 4, 8, 64, 65, 67, 68};
        // Mode 0 is an accepted value, so a missing key has to be recognised by its flag.
        if (!(s.dwFlags & 0x1)) return PS_NO_COMPRESS_MODE;
        bool bMode = false;
        for (int m : anModes) bMode = bMode || s.nCompressMode == m;
        if (!bMode) return PS_BAD_COMPRESS_MODE;
        // No flag test is needed: a missing sequence stays 0 and falls outside 1 to 3, which makes
        // the key mandatory.
        if (s.nSequence < 1 || s.nSequence > 3) return PS_BAD_SEQUENCE;
        bool bMpeg4 = s.nCompressMode == 4 || s.nCompressMode == 68;
        // mpeg4_mode must be given for compress modes 4 and 68. Its upper limit of 3 applies to
        // the other modes too.
        if ((bMpeg4 && !(s.dwFlags & 0x10)) || s.byMpeg4Mode > 3) return PS_BAD_MPEG4_MODE;
        // Value 2 is accepted with compress mode 1 alone; 0 and 1 go with every mode.
        if (s.byDeinterlaceMode > 2 || (s.byDeinterlaceMode == 2 && s.nCompressMode != 1)) return PS_BAD_DEINTERLACE;
        // An optional key: when it is left out, the zero in the field is not an error.
        if ((s.dwFlags & 0x40) && s.bySearchRange != 16 && s.bySearchRange != 32 && s.bySearchRange != 64 &&
            s.bySearchRange != 128)
            return PS_BAD_SEARCH_RANGE;
        if ((s.dwFlags & 0x200) && (s.byAspectRatio < 1 || s.byAspectRatio > 3)) return PS_BAD_ASPECT;

        // Takes the first capability that fits, so the order of the records in the block decides
        // between several. The compress mode must agree regardless of flags. With capability flags
        // of 0x6, sequence and gop_mode must agree as well while gop_size may differ; with flags
        // of 0 every key below is compared.
        int nCap = -1;
        for (int i = 0; nCap < 0; i++) {
            const StreamSetting* c = Capability<StreamSetting>(GO_INFO_STREAM_COUNT, GO_INFO_STREAMS, i);
            if (!c) break;
            uint32_t f = c->dwFlags;
            if (c->nCompressMode != s.nCompressMode) continue;
            if (Checked(f, 0x2) && c->nSequence != s.nSequence) continue;
            if (Checked(f, 0x4) && c->nGopMode != s.nGopMode) continue;
            if (Checked(f, 0x8) && c->nGopSize != s.nGopSize) continue;
            if (Checked(f, 0x10) && c->byMpeg4Mode != s.byMpeg4Mode) continue;
            if (Checked(f, 0x20) && c->byDeinterlaceMode != s.byDeinterlaceMode) continue;
            if (Checked(f, 0x40) && c->bySearchRange != s.bySearchRange) continue;
            if (Checked(f, 0x80) && c->byGopHeadEnable != s.byGopHeadEnable) continue;
            if (Checked(f, 0x100) && c->bySeqHeadEnable != s.bySeqHeadEnable) continue;
            if (Checked(f, 0x200) && c->byAspectRatio != s.byAspectRatio) continue;
            if (Checked(f, 0x400) && c->byDvdCompliant != s.byDvdCompliant) continue;
            nCap = i;
        }
        if (nCap < 0) return PS_NO_CAPABILITY;
        // The two arrays run in parallel: the kind at an index belongs to the key at the same
        // index.
        static const char* const apszKeys[] = {"rescfg", "fpscfg", "ctlcfg"};
        static const int anKinds[] = {PROFILE_RESOLUTION, PROFILE_FRAMERATE, PROFILE_BITRATE};
        // Done before the setting is stored, so a full reference table leaves no setting behind
        // that lacks its references. The current count is the index the setting will get.
        int nRefs = AddReferences(PROFILE_STREAM, s.szName, m_pTables->nStreams, pairs, apszKeys, anKinds, 3);
        if (nRefs) return nRefs;
        // Must come before the next line, which raises nStreams; both arrays share one index.
        m_pTables->anStreamCaps[m_pTables->nStreams] = nCap;
        m_pTables->aStreams[m_pTables->nStreams++] = s;
        return PS_OK;
    }

    // ---------------------------------------------------------------- frame rate

    int ReadFrameRate(std::string* pNext) {
        if (m_pTables->nFrameRates >= KAV_PROFILE_MAX_SETTINGS) return PS_SECTION_FULL;
        std::vector<KeyValue> pairs;
        int nResult = ReadPairs(&pairs, pNext);
        FrameRateSetting s = {};
        // Starts true so that a missing tv_standard is reported as incomplete below, not as a bad
        // standard.
        bool bKnownStandard = true;
        for (const KeyValue& kv : pairs) {
            int n = Number(kv.value);
            const std::string& k = kv.key;
            if (k == "name") { CopyAnsiBounded(s.szName, sizeof(s.szName), kv.value.c_str()); s.dwFlags |= FLAG_NAME; }
            else if (k == "desc") { CopyAnsiBounded(s.szDesc, sizeof(s.szDesc), kv.value.c_str()); s.dwFlags |= FLAG_DESC; }
            else if (k == "tv_standard") { bool b; s.nTvStandard = Standard(kv.value, &b); bKnownStandard = b; s.dwFlags |= 0x8; }
            else if (k == "frame_rate") { s.nFrameRate = n; s.dwFlags |= 0x1; }
            else if (k == "drop_frame") { s.nDropFrame = n; s.dwFlags |= 0x4; }
            else if (k == "ivtc_enable") { s.nIvtcEnable = n != 0; s.dwFlags |= 0x2; }
            else if (k == "rescfg" || k == "ctlcfg") {}
            else return PS_FRAMERATE_KEY;
        }
        if (nResult != PS_OK) return nResult;
        int nCheck = CheckName(&s, m_pTables->aFrameRates, m_pTables->nFrameRates);
        if (nCheck) return nCheck;
        if (!(s.dwFlags & 0x1) || !(s.dwFlags & 0x8)) return PS_FRAMERATE_INCOMPLETE;
        if (!bKnownStandard) return PS_BAD_STANDARD;

        int nCap = -1;
        for (int i = 0; nCap < 0; i++) {
            const FrameRateSetting* c = Capability<FrameRateSetting>(GO_INFO_FRAMERATE_COUNT, GO_INFO_FRAMERATES, i);
            if (!c) break;
            // Frame rate and standard are compared whatever the capability's flags say; those
            // flags govern just the two keys that follow.
            if (c->nFrameRate != s.nFrameRate || !StandardsFit(s.nTvStandard, c->nTvStandard)) continue;
            if (Checked(c->dwFlags, 0x4) && c->nDropFrame != s.nDropFrame) continue;
            if (Checked(c->dwFlags, 0x2) && c->nIvtcEnable != s.nIvtcEnable) continue;
            nCap = i;
        }
        if (nCap < 0) return PS_NO_CAPABILITY;
        static const char* const apszKeys[] = {"rescfg", "ctlcfg"};
        static const int anKinds[] = {PROFILE_RESOLUTION, PROFILE_BITRATE};
        int nRefs = AddReferences(PROFILE_FRAMERATE, s.szName, m_pTables->nFrameRates, pairs, apszKeys, anKinds, 2);
        if (nRefs) return nRefs;
        m_pTables->anFrameRateCaps[m_pTables->nFrameRates] = nCap;
        m_pTables->aFrameRates[m_pTables->nFrameRates++] = s;
        return PS_OK;
    }

    // ---------------------------------------------------------------- resolution

    int ReadResolution(std::string* pNext) {
        if (m_pTables->nResolutions >= KAV_PROFILE_MAX_SETTINGS) return PS_SECTION_FULL;
        std::vector<KeyValue> pairs;
        int nResult = ReadPairs(&pairs, pNext);
        ResolutionSetting s = {};
        // The default without an h_sub_window key is 1, not 0. Flag 0x4 stays clear in that case,
        // so a default can be told from a given 1.
        s.byHSubWindow = 1;
        bool bKnownStandard = true;
        for (const KeyValue& kv : pairs) {
            int n = Number(kv.value);
            // Limited to 255 for the one-byte fields, so a large value does not wrap into a small
            // one.
            uint8_t by = (uint8_t)(n > 255 ? 255 : n);
            const std::string& k = kv.key;
            if (k == "name") { CopyAnsiBounded(s.szName, sizeof(s.szName), kv.value.c_str()); s.dwFlags |= FLAG_NAME; }
            else if (k == "desc") { CopyAnsiBounded(s.szDesc, sizeof(s.szDesc), kv.value.c_str()); s.dwFlags |= FLAG_DESC; }
            else if (k == "tv_standard") { bool b; s.nTvStandard = Standard(kv.value, &b); bKnownStandard = b; s.dwFlags |= 0x208; }
            else if (k == "width") { s.nWidth = n; s.dwFlags |= 0x1; }
            else if (k == "height") { s.nHeight = n; s.dwFlags |= 0x2; }
            else if (k == "h_sub_window") { s.byHSubWindow = by; s.dwFlags |= 0x4; }
            else if (k == "v_sub_window") { s.byVSubWindow = by; s.dwFlags |= 0x8; }
            else if (k == "h_sub_offset") { s.nHSubOffset = n; s.dwFlags |= 0x1000; }
            else if (k == "v_sub_offset") { s.nVSubOffset = n; s.dwFlags |= 0x2000; }
            else if (k == "h_scale_enb") { s.byHScaleEnb = by; s.dwFlags |= 0x4000; }
            else if (k == "v_scale_enb") { s.byVScaleEnb = by; s.dwFlags |= 0x8000; }
            else if (k == "sub_sample") { s.bySubSample = by; s.dwFlags |= 0x100; }
            else if (k == "max_bitrate") { s.nMaxBitrate = n; }
            else if (k == "min_bitrate") { s.nMinBitrate = n; }
            else if (k == "ctlcfg") {}
            else return PS_RESOLUTION_KEY;
        }
        if (nResult != PS_OK) return nResult;
        int nCheck = CheckName(&s, m_pTables->aResolutions, m_pTables->nResolutions);
        if (nCheck) return nCheck;
        if (!(s.dwFlags & 0x1) || !(s.dwFlags & 0x2) || !(s.dwFlags & 0x208)) return PS_RESOLUTION_INCOMPLETE;
        if (!bKnownStandard) return PS_BAD_STANDARD;
        // The two sub-window offsets and the two scale switches belong together: all four or none.
        // Giving just the offsets yields 0x3000 and fails.
        uint32_t dwSub = s.dwFlags & 0xF000;
        if (dwSub != 0 && dwSub != 0xF000) return PS_SUBWINDOW_INCOMPLETE;
        // Sums up the complete group in one bit, the same bit a capability uses to ask for these
        // four values to be compared.
        if (dwSub) s.dwFlags |= 0x10;

        int nCap = -1;
        for (int i = 0; nCap < 0; i++) {
            const ResolutionSetting* c = Capability<ResolutionSetting>(GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, i);
            if (!c) break;
            if (c->nWidth != s.nWidth || c->nHeight != s.nHeight || !StandardsFit(s.nTvStandard, c->nTvStandard))
                continue;
            if (Checked(c->dwFlags, 0x10) &&
                (c->nHSubOffset != s.nHSubOffset || c->nVSubOffset != s.nVSubOffset ||
                 c->byHScaleEnb != s.byHScaleEnb || c->byVScaleEnb != s.byVScaleEnb))
                continue;
            nCap = i;
            // The limits of the matched capability replace max_bitrate and min_bitrate from the
            // file. Those keys set no flag while parsing; both flags are set here, once the values
            // are final.
            s.nMaxBitrate = c->nMaxBitrate;
            s.nMinBitrate = c->nMinBitrate;
            s.dwFlags |= 0x400 | 0x800;
        }
        if (nCap < 0) return PS_NO_CAPABILITY;
        static const char* const apszKeys[] = {"ctlcfg"};
        static const int anKinds[] = {PROFILE_BITRATE};
        int nRefs = AddReferences(PROFILE_RESOLUTION, s.szName, m_pTables->nResolutions, pairs, apszKeys, anKinds, 1);
        if (nRefs) return nRefs;
        m_pTables->anResolutionCaps[m_pTables->nResolutions] = nCap;
        m_pTables->aResolutions[m_pTables->nResolutions++] = s;
        return PS_OK;
    }

    // ---------------------------------------------------------------- bit rate

    int ReadBitrate(std::string* pNext) {
        // Bit rates are checked by fixed rules alone, so this method does not return
        // PS_NO_CAPABILITY and keeps no capability index. It also has no reference keys.
        if (m_pTables->nBitrates >= KAV_PROFILE_MAX_SETTINGS) return PS_SECTION_FULL;
        std::vector<KeyValue> pairs;
        int nResult = ReadPairs(&pairs, pNext);
        BitrateSetting s = {};
        // Parts of one packed word, collected separately because the keys may come in any order.
        int nQMin = 0, nQMax = 0, nWindow = 0;
        bool bDuplicate = false, bMbBrc = false;
        for (const KeyValue& kv : pairs) {
            int n = Number(kv.value);
            const std::string& k = kv.key;
            if (k == "name") { CopyAnsiBounded(s.szName, sizeof(s.szName), kv.value.c_str()); s.dwFlags |= FLAG_NAME; }
            else if (k == "desc") { CopyAnsiBounded(s.szDesc, sizeof(s.szDesc), kv.value.c_str()); s.dwFlags |= FLAG_DESC; }
            else if (k == "target_bitrate") { s.nTargetBitrate = n; s.dwFlags |= 0x4; }
            else if (k == "peak_bitrate") { s.nPeakBitrate = n; s.dwFlags |= 0x8; }
            else if (k == "vbv_buffer") { s.nVbvBuffer = n; s.dwFlags |= 0x10; }
            else if (k == "converge_speed") { s.nConvergeSpeed = n; s.dwFlags |= 0x20; }
            else if (k == "lambda") { s.nLambda = n; s.dwFlags |= 0x40; }
            else if (k == "Q") { s.nQ = n; s.dwFlags |= 0x80; }
            else if (k == "IQ") { s.nIQ = n; s.dwFlags |= 0x200; }
            else if (k == "PQ") { s.nPQ = n; s.dwFlags |= 0x400; }
            else if (k == "BQ") { s.nBQ = n; s.dwFlags |= 0x800; }
            else if (k == "QMin") { nQMin = n & 0x7F; s.dwFlags |= 0x1000; }
            else if (k == "QMax") { nQMax = n & 0x7F; s.dwFlags |= 0x2000; }
            else if (k == "Duplicate") { bDuplicate = n >= 1; s.dwFlags |= 0x4000; }
            else if (k == "MBBrc") { bMbBrc = n >= 1; s.dwFlags |= 0x8000; }
            else if (k == "WindowSize") { nWindow = n; s.dwFlags |= 0x10000; }
            else return PS_BITRATE_KEY;
        }
        if (nResult != PS_OK) return nResult;
        int nCheck = CheckName(&s, m_pTables->aBitrates, m_pTables->nBitrates);
        if (nCheck) return nCheck;
        // target_bitrate and Q are mandatory, and a given 0 counts as present.
        if (!(s.dwFlags & 0x4) || !(s.dwFlags & 0x80)) return PS_BITRATE_INCOMPLETE;
        // The peak is optional, and a peak equal to the target is accepted.
        if ((s.dwFlags & 0x8) && s.nPeakBitrate < s.nTargetBitrate) return PS_PEAK_BELOW_TARGET;
        if (s.nConvergeSpeed > 100) return PS_BAD_CONVERGE;
        if (s.nLambda > 100) return PS_BAD_LAMBDA;
        // IQ, PQ and BQ must be given together, each from 1 to 32. Bit 0x100 then marks the
        // complete set.
        uint32_t dwQ = s.dwFlags & 0xE00;
        if (dwQ != 0) {
            if (dwQ != 0xE00) return PS_BAD_QUANTISERS;
            for (int q : {s.nIQ, s.nPQ, s.nBQ})
                if (q < 1 || q > 32) return PS_BAD_QUANTISERS;
            s.dwFlags |= 0x100;
        }
        // The minimum takes bits 0 to 6 and the maximum bits 8 to 14; both were masked to seven
        // bits so that bits 7 and 15 stay free for the two switches. The window starts at bit 16.
        // QMin 2, QMax 31, Duplicate 1, MBBrc 0 and WindowSize 15 give 0x000F1F82.
        s.dwQuantiser = (uint32_t)nQMin | (bDuplicate ? 0x80u : 0u) | ((uint32_t)nQMax << 8) | (bMbBrc ? 0x8000u : 0u) |
                        ((uint32_t)nWindow << 16);
        int nOwner = LookUp(s.szName, PROFILE_BITRATE, m_pTables->nBitrates);
        if (nOwner < 0) return PS_REFERENCES_FULL;
        m_pTables->aBitrates[m_pTables->nBitrates++] = s;
        return PS_OK;
    }

    FILE* m_pFile;
    // Capabilities are read from this block and reference records are written to it.
    BYTE* m_pInfo;
    // Each count in the tables is also the index of the next free slot.
    VideoProfileTables* m_pTables;
};

}  // namespace

// A status of -1 means that reading did not start: a null argument, no such file, or a failed
// open. The tables are left untouched in that case.
BOOL LoadVideoProfilesFromFile(const char* pszPath, BYTE* pInfo, VideoProfileTables* pTables, int* pnStatus) {
    if (pnStatus) *pnStatus = -1;
    if (!pszPath || !pInfo || !pTables || _access(pszPath, 0) != 0) return FALSE;
    FILE* pFile = fopen(pszPath, "rt");
    if (!pFile) return FALSE;
    // The parentheses zero all counts and entries. The result replaces *pTables as a whole even
    // when the read fails, so the caller then finds the settings accepted before the failure.
    // References already added to pInfo are not taken back.
    VideoProfileTables* pRead = new VideoProfileTables();  // reset tables
    CProfileReader reader(pFile, pInfo, pRead);
    int nStatus = reader.Read();
    *pTables = *pRead;
    delete pRead;
    fclose(pFile);
    if (pnStatus) *pnStatus = nStatus;
    return nStatus == 0;
}

BOOL LoadVideoProfiles(BYTE* pInfo, VideoProfileTables* pTables) {
    // The extra 32 bytes hold the 19 characters of the file name part and the terminator.
    char szPath[MAX_PATH + 32];
    UINT cch = GetWindowsDirectoryA(szPath, MAX_PATH);
    // The function returns 0 on failure and the needed size when the buffer is too small, so a
    // result of MAX_PATH or more means that no path was written.
    if (cch == 0 || cch >= MAX_PATH) return FALSE;
    strcat(szPath, "/video_profiles.txt");
    return LoadVideoProfilesFromFile(szPath, pInfo, pTables);
}
