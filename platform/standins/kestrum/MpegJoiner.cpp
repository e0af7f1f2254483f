/*
 * Builds the output in two passes. The first opens each source, checks it and turns every segment
 * into a plan of picture and audio frame indices, so a refusal comes before the output file
 * exists. The second copies each plan's bytes, cuts them into chunks, sorts these by decoding time
 * and hands them to CPsWriter. A running output time links the segments, and each one's source
 * times are shifted so that its earliest picture lands there. Plans point into m_sources, which
 * owns the mapped files and indexes and must outlive them.
 */
#include "MpegJoiner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PsWriter.h"

namespace {

// Keeps a packet with its headers far below the 16-bit PES length field, and sets how finely audio
// and video interleave.
const DWORD c_cbMaxPayload = 2000;     // PES payload per pack
// Equals the writer's lead, so a key of 45000 puts the pack clock at 0 and smaller keys are
// clamped there.
const LONGLONG c_llFirstTime = 45000;  // the output's first presentation time (0.5 s)

// One PES packet to write, ordered by its decoding time.
struct Chunk {
    // The decoding time for video and the presentation time for audio, both already in output
    // time.
    LONGLONG llKey;
    BOOL bVideo;
    // An offset and not a pointer, because the byte vectors still grow, and may move, while chunks
    // are collected.
    size_t nOffset, cb;  // in the segment's video or audio bytes
    // -1 on pieces that continue a picture or frame, so only its first packet carries times.
    LONGLONG llPts, llDts;
};

// Compares absolute paths without regard to case, so a relative or differently spelled name of a
// source is still recognised as the output.
BOOL SamePath(const std::string& a, const char* b) {
    char fa[MAX_PATH * 2], fb[MAX_PATH * 2];
    if (!GetFullPathNameA(a.c_str(), sizeof(fa), fa, NULL) || !GetFullPathNameA(b, sizeof(fb), fb, NULL))
        return FALSE;
    return lstrcmpiA(fa, fb) == 0;
}

// One output stream can carry both: the same system, the same video
// picture, the same audio coding.
BOOL Joinable(const CMpegIndex& a, const CMpegIndex& b) {
    if (a.m_bMpeg2System != b.m_bMpeg2System || a.m_seq.bMpeg2 != b.m_seq.bMpeg2 ||
        a.m_seq.dwWidth != b.m_seq.dwWidth || a.m_seq.dwHeight != b.m_seq.dwHeight ||
        a.m_seq.bFrameRateCode != b.m_seq.bFrameRateCode)
        return FALSE;
    const AudioHeader &x = a.m_audioHeader, &y = b.m_audioHeader;
    // A source without audio joins with any other; the audio coding matters only when both have
    // some.
    return !x.bFound || !y.bFound ||
           (x.nLayer == y.nLayer && x.dwSampleRate == y.dwSampleRate && x.Channels() == y.Channels());
}

}  // namespace

// The pictures and audio frames one segment keeps, and its times.
struct CMpegJoiner::Plan {
    Source* pSource = NULL;
    std::vector<size_t> pictures;  // decoding order
    // A half-open range into the index's frames; equal values mean no audio.
    size_t nFirstFrame = 0, nEndFrame = 0;
    LONGLONG llStart = 0, llEnd = 0;  // presentation times of the source
    BOOL bCloseGop = FALSE;           // leading pictures of an open group were left out
    // Bytes of the kept pictures and frames, the measure progress is counted in.
    LONGLONG cbBytes = 0;
};

// Segments of the same path share one mapping and one index. The unique_ptr keeps a Source at its
// address when the vector grows, which the pointers in the plans rely on. A file that fails to
// open or index is dropped again and not cached.
CMpegJoiner::Source* CMpegJoiner::OpenSource(const std::string& strFile) {
    for (auto& p : m_sources)
        if (lstrcmpiA(p->strPath.c_str(), strFile.c_str()) == 0) return p.get();
    std::unique_ptr<Source> p(new Source);
    p->strPath = strFile;
    if (!p->file.Open(strFile.c_str()) || !p->index.Build(p->file.Data(), p->file.Size()) ||
        p->index.m_pictures.empty())
        return NULL;
    m_sources.push_back(std::move(p));
    return m_sources.back().get();
}

// Moves both ends of the segment to cut points, collects the pictures between them, then picks
// audio to match the time those pictures really cover, not the time asked for.
BOOL CMpegJoiner::PlanSegment(Source* pSource, const ClipSegment& seg, Plan* plan) {
    const CMpegIndex& idx = pSource->index;
    const std::vector<VideoPicture>& pics = idx.m_pictures;
    const double tick = idx.PictureTicks();
    plan->pSource = pSource;

    // Where groups of pictures begin (a cut may fall there), and the end.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < pics.size(); i++)
        if (i == 0 || pics[i].llGop >= 0 || (pics[i].llSeqStart >= 0 && pics[i].nType == 1)) cuts.push_back(i);
    // Index cuts.size() stands for the end of the video, so the end can be searched like any other
    // cut.
    auto cutTime = [&](size_t k) { return k < cuts.size() ? pics[cuts[k]].llPts : idx.m_llVideoEndPts; };
    auto nearest = [&](double target, size_t from, size_t to) {  // cut index in [from, to]
        size_t best = from;
        // The strict comparison keeps the earlier cut on a tie. With cuts at 172800 and 216000, a
        // target of 189000 is 16200 from the first and 27000 from the second, so the first wins.
        for (size_t k = from; k <= to; k++)
            if (std::fabs(cutTime(k) - target) < std::fabs(cutTime(best) - target)) best = k;
        return best;
    };
    double t0 = (double)idx.m_llStartPts;
    size_t a = seg.dwFlags1 ? 0 : nearest(t0 + seg.dStart * 90000.0, 0, cuts.size() - 1);
    double end = t0 + seg.dEnd * 90000.0;
    // An end within half a picture of the video's end counts as the end. Otherwise the search
    // begins at a + 1, so even a segment shorter than a group keeps one whole group.
    size_t b = seg.dwFlags2 || end >= idx.m_llVideoEndPts - tick / 2 ? cuts.size()
                                                                      : nearest(end, a + 1, cuts.size());
    if (a >= cuts.size() || b <= a) return TRUE;  // nothing between the two cuts
    size_t first = cuts[a], last = b < cuts.size() ? cuts[b] : pics.size();

    // Pictures of an open group shown before its first picture refer to the
    // group before: they are left out.
    size_t i = first + 1;
    // In decoding order these B pictures follow the group's first picture directly, so skipping
    // stops at the first picture of another type. Later groups keep theirs, since the group they
    // refer to is in the segment. At the start of the file there is no earlier group to miss.
    if (first > 0 && !pics[first].bClosedGop) {
        while (i < last && pics[i].nType == 3) i++;
        plan->bCloseGop = i > first + 1;
    }
    plan->pictures.push_back(first);
    for (; i < last; i++) plan->pictures.push_back(i);

    // Pictures are in decoding order, so the earliest and latest shown need not be the first and
    // last in the list.
    LONGLONG lo = LLONG_MAX, hi = LLONG_MIN;
    for (size_t k : plan->pictures) {
        lo = std::min(lo, pics[k].llPts);
        hi = std::max(hi, pics[k].llPts);
        plan->cbBytes += pics[k].llEnd - pics[k].llStart;
    }
    plan->llStart = lo;
    plan->llEnd = hi + llround(tick);

    // The audio frames that begin while these pictures are shown.
    const double half = idx.FrameTicks() / 2;
    const std::vector<AudioFrame>& frames = idx.m_frames;
    // Both ends use the same half-frame margin, so a frame near a boundary falls to one side only.
    // With frames of 2160 ticks and a start at 90000, a frame at 88920 is taken and one at 88919
    // is not.
    size_t f = 0;
    while (f < frames.size() && frames[f].llPts < plan->llStart - half) f++;
    plan->nFirstFrame = f;
    while (f < frames.size() && frames[f].llPts < plan->llEnd - half) plan->cbBytes += frames[f++].cb;
    plan->nEndFrame = f;
    return TRUE;
}

BOOL CMpegJoiner::Render(const std::vector<JoinSegment>& segments, const char* pszOutput, Progress pfn,
                         void* pContext) {
    if (!pszOutput || !*pszOutput) return FALSE;
    std::vector<Plan> plans;
    LONGLONG cbTotal = 0;
    for (const JoinSegment& s : segments) {
        // Must come before the writer creates the output, which would truncate the source.
        if (SamePath(s.strFile, pszOutput)) return FALSE;
        Source* pSource = OpenSource(s.strFile);
        if (!pSource) return FALSE;
        if (!Joinable(m_sources.front()->index, pSource->index)) return FALSE;
        Plan plan;
        PlanSegment(pSource, s.segment, &plan);
        if (plan.pictures.empty()) continue;
        cbTotal += plan.cbBytes;
        plans.push_back(plan);
    }
    if (plans.empty()) return FALSE;

    // The first segment that keeps pictures sets the system type, pack rate, system header and
    // video stream id for the whole output.
    const CMpegIndex& first = plans.front().pSource->index;
    CPsWriter writer(first.m_bMpeg2System, first.m_dwMuxRate);
    if (!writer.Create(pszOutput)) return FALSE;
    writer.WriteSystemHeader(first.m_systemHeader);

    LONGLONG cbDone = 0;
    int nLastPercent = -1;
    auto report = [&](LONGLONG cb) {
        cbDone += cb;
        int pct = cbTotal > 0 ? (int)(cbDone * 100 / cbTotal) : 100;
        // Calls back only when the whole percentage grows; starting from -1 lets the first report
        // deliver 0.
        if (pct > nLastPercent && pfn) pfn(pContext, pct);
        nLastPercent = std::max(nLastPercent, pct);
    };
    report(0);

    LONGLONG llCursor = c_llFirstTime;
    BYTE videoId = first.m_video.m_id, audioId = 0;
    for (const Plan& plan : plans) {
        const CMpegIndex& idx = plan.pSource->index;
        const BYTE* pb = plan.pSource->file.Data();
        const std::vector<VideoPicture>& pics = idx.m_pictures;
        // Added to each source time. With the cursor at 45000 and a segment starting at 180000 it
        // is -135000, so a picture at 183600 goes out at 48600.
        const LONGLONG offset = llCursor - plan.llStart;
        if (!audioId) audioId = idx.m_audio.m_id;

        // The segment's video, a sequence header in front when its first
        // group has none of its own.
        std::vector<BYTE> video, audio;
        std::vector<Chunk> chunks;
        for (size_t n = 0; n < plan.pictures.size(); n++) {
            const VideoPicture& p = pics[plan.pictures[n]];
            size_t at = video.size();
            if (n == 0 && p.llSeqStart < 0) {
                // Walks back to the nearest earlier sequence header, because a decoder needs the
                // picture size and rate before the first picture. k-- tests k before lowering it,
                // so the walk starts one picture back and ends after index 0.
                for (size_t k = plan.pictures[0]; k-- > 0;) {
                    if (pics[k].llSeqStart >= 0) {
                        idx.m_video.CopyTo(pb, pics[k].llSeqStart, pics[k].llSeqEnd, &video);
                        break;
                    }
                }
            }
            size_t atPicture = video.size();
            idx.m_video.CopyTo(pb, p.llStart, p.llEnd, &video);
            if (n == 0 && plan.bCloseGop && p.llGop >= 0) {
                // The group header has a 4-byte start code and a 25-bit time code, so the closed
                // and broken-link flags are bits 6 and 5 of byte 7. Only the copy is changed; the
                // mapped source stays as it is.
                size_t gop = atPicture + (size_t)(p.llGop - p.llStart) + 7;
                if (gop < video.size()) video[gop] = (BYTE)((video[gop] | 0x40) & ~0x20);  // closed, not broken
            }
            // Every picture starts a packet of its own, so its times apply to it. A picture of
            // 4500 bytes becomes pieces of 2000, 2000 and 500, all with the same key.
            for (size_t o = at; o < video.size(); o += c_cbMaxPayload) {
                size_t cb = std::min<size_t>(c_cbMaxPayload, video.size() - o);
                BOOL bHead = o == at;
                chunks.push_back({p.llDts + offset, TRUE, o, cb, bHead ? p.llPts + offset : -1,
                                  bHead ? p.llDts + offset : -1});
            }
        }
        // Audio: whole frames per packet.
        for (size_t f = plan.nFirstFrame; f < plan.nEndFrame;) {
            size_t at = audio.size();
            LONGLONG pts = idx.m_frames[f].llPts + offset;
            // Takes at least one frame, even one above the limit, which the loop below then
            // splits. Frames of 576 bytes go three to a packet: 1728 fits, 2304 would not.
            do {
                idx.m_audio.CopyTo(pb, idx.m_frames[f].llStart, idx.m_frames[f].llStart + idx.m_frames[f].cb, &audio);
                f++;
            } while (f < plan.nEndFrame && audio.size() - at + idx.m_frames[f].cb <= c_cbMaxPayload);
            for (size_t o = at; o < audio.size(); o += c_cbMaxPayload) {
                size_t cb = std::min<size_t>(c_cbMaxPayload, audio.size() - o);
                chunks.push_back({pts, FALSE, o, cb, o == at ? pts : -1, -1});
            }
        }
        // Stability keeps the pieces of one picture in order, as their keys are equal. At equal
        // times audio goes first.
        std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& x, const Chunk& y) {
            return x.llKey < y.llKey || (x.llKey == y.llKey && !x.bVideo && y.bVideo);
        });
        for (const Chunk& c : chunks) {
            const std::vector<BYTE>& bytes = c.bVideo ? video : audio;
            writer.WritePes(c.bVideo ? videoId : audioId, bytes.data() + c.nOffset, (DWORD)c.cb, c.llKey, c.llPts,
                            c.llDts);
            if (writer.Failed()) break;
            report((LONGLONG)c.cb);
        }
        if (writer.Failed()) break;
        // Advances by the time the pictures cover, so audio frames reaching over a boundary do not
        // add up to a drift.
        llCursor += plan.llEnd - plan.llStart;
    }

    static const BYTE c_sequenceEnd[4] = {0, 0, 1, 0xB7};
    writer.WritePes(videoId, c_sequenceEnd, 4, llCursor, -1, -1);
    writer.WriteEndCode();
    // The last buffered bytes are written only here, so success is not known before Close returns.
    // A failure inside the loop ends here too, and the partial file is deleted.
    if (!writer.Close()) {
        writer.Discard(pszOutput);
        return FALSE;
    }
    if (pfn && nLastPercent < 100) pfn(pContext, 100);
    return TRUE;
}
