/*
 * Reads picture size, frame rate, duration and audio format from the chunk headers of an AVI image
 * in memory, without decoding any media. ReadAviInfo checks the RIFF signature, clears the result
 * and starts Walk, which calls itself for the header lists and writes into the result through a
 * shared AviWalk. That struct also carries what must outlive one chunk: the last stream type, the
 * video length and whether a main header was met. The duration is settled after the walk ends.
 */
#include "AviInfo.h"

#include <cstring>

namespace {

DWORD Dword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
WORD Word(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

struct AviWalk {
    MediaInfo* pInfo;
    BOOL bMainHeader = FALSE;
    // A format chunk does not name its stream type, so the type from the stream header before it
    // is kept here.
    DWORD fccLastType = 0;
    double dVideoSeconds = 0;
};

// Walks the chunks of [pb, pb + cb); lists named "hdrl" and "strl" are entered.
void Walk(const BYTE* pb, LONGLONG cb, AviWalk* w) {
    LONGLONG pos = 0;
    while (pos + 8 <= cb) {
        DWORD fcc = Dword(pb + pos), size = Dword(pb + pos + 4);
        const BYTE* body = pb + pos + 8;
        LONGLONG cbBody = (LONGLONG)size;
        // A chunk cut off by the end of the data keeps the bytes that are left; the size checks
        // below decide whether they suffice.
        if (pos + 8 + cbBody > cb) cbBody = cb - pos - 8;
        if (fcc == mmioFOURCC('L', 'I', 'S', 'T') && cbBody >= 4) {
            DWORD type = Dword(body);
            if (type == mmioFOURCC('m', 'o', 'v', 'i')) return;
            if (type == mmioFOURCC('h', 'd', 'r', 'l') || type == mmioFOURCC('s', 't', 'r', 'l'))
                Walk(body + 4, cbBody - 4, w);
        } else if (fcc == mmioFOURCC('a', 'v', 'i', 'h') && cbBody >= 40) {
            w->bMainHeader = TRUE;
            DWORD usPerFrame = Dword(body), frames = Dword(body + 16);
            w->pInfo->dwWidth = Dword(body + 32);
            w->pInfo->dwHeight = Dword(body + 36);
            w->pInfo->dwPictureCount = frames;
            if (usPerFrame) w->pInfo->dFrameRate = 1e6 / usPerFrame;
            w->pInfo->dDuration = frames * (usPerFrame / 1e6);
        } else if (fcc == mmioFOURCC('s', 't', 'r', 'h') && cbBody >= 36) {
            w->fccLastType = Dword(body);
            DWORD scale = Dword(body + 20), rate = Dword(body + 24), length = Dword(body + 32);
            if (w->fccLastType == mmioFOURCC('v', 'i', 'd', 's') && scale && rate) {
                w->pInfo->dFrameRate = (double)rate / scale;
                // Length counts units of scale / rate seconds: length 250, scale 1, rate 25 gives
                // 10 seconds.
                w->dVideoSeconds = (double)length * scale / rate;
            }
        } else if (fcc == mmioFOURCC('s', 't', 'r', 'f') && w->fccLastType == mmioFOURCC('a', 'u', 'd', 's') &&
                   cbBody >= 16 && w->pInfo->wAudioFormatTag == 0) {
            // The first audio format with a nonzero tag stays; later audio streams no longer pass
            // the tag test above.
            MediaInfo* p = w->pInfo;
            p->wAudioFormatTag = Word(body);
            p->wChannels = Word(body + 2);
            p->dwSampleRate = Dword(body + 4);
            p->dwAvgBytesPerSec = Dword(body + 8);
            p->wBlockAlign = Word(body + 12);
            p->dwAudioBitRate = p->dwAvgBytesPerSec * 8;
            if (cbBody >= 18) p->wBitsPerSample = Word(body + 14);
            if (p->wAudioFormatTag == 0x55) p->wAudioLayer = 4;
            if (p->wAudioFormatTag == 0x50 && cbBody >= 22) p->wAudioLayer = Word(body + 18);
        }
        // Bodies are padded to an even length: size 5 moves on by 14.
        pos += 8 + size + (size & 1);
    }
}

}  // namespace

BOOL ReadAviInfo(const BYTE* pb, LONGLONG cb, MediaInfo* pInfo) {
    if (cb < 12 || memcmp(pb, "RIFF", 4) != 0 || memcmp(pb + 8, "AVI ", 4) != 0) return FALSE;
    ZeroMemory(pInfo, sizeof(*pInfo));
    AviWalk w;
    w.pInfo = pInfo;
    Walk(pb + 12, cb - 12, &w);
    if (!w.bMainHeader) return FALSE;
    // The video stream's own length takes precedence over the main header's frame count.
    if (w.dVideoSeconds > 0) pInfo->dDuration = w.dVideoSeconds;
    pInfo->bIsMpeg = 0;
    pInfo->dwMpegVersion = 0;
    pInfo->llFileSize = cb;
    return TRUE;
}
