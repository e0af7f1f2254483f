// Cuts segments out of program streams and joins them into one new program
// stream. A segment starts and ends at group-of-pictures boundaries (the
// ones nearest the times asked for); its pictures, with the audio frames
// shown during them, are multiplexed anew with times running on from the
// segment before, so the result plays as one stream.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/Kestrum.h"
#include "MpegIndex.h"

struct JoinSegment {
    std::string strFile;
    ClipSegment segment;
};

class CMpegJoiner {
public:
    // The callback's context is the caller's; a progress value 0..100.
    typedef void (*Progress)(void* pContext, int nPercent);

    // FALSE when a source cannot be read, is not a program stream with
    // video, the sources mix MPEG-1 and MPEG-2 systems, the output is one of
    // the sources, nothing would be written, or writing fails (the output
    // file is then removed).
    BOOL Render(const std::vector<JoinSegment>& segments, const char* pszOutput, Progress pfn, void* pContext);

private:
    struct Source {
        std::string strPath;
        CMappedFile file;
        CMpegIndex index;
    };
    struct Plan;
    Source* OpenSource(const std::string& strFile);
    BOOL PlanSegment(Source* pSource, const ClipSegment& segment, Plan* pPlan);

    std::vector<std::unique_ptr<Source>> m_sources;
};
