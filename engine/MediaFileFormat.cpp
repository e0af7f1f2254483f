/*
 * Sorts a media type by its major type first, then by its subtype; a null pointer or an unmatched
 * pair gives 0.
 */
#include "MediaFileFormat.h"

#include <dshow.h>

int ClassifyFileMediaType(const AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return 0;
    if (pmt->majortype == MEDIATYPE_Stream) {
        const GUID& sub = pmt->subtype;
        if (sub == MEDIASUBTYPE_MPEG1System || sub == MEDIASUBTYPE_MPEG1VideoCD || sub == MEDIASUBTYPE_MPEG1Video)
            return 2;
        if (sub == MEDIASUBTYPE_MPEG2_PROGRAM || sub == MEDIASUBTYPE_MPEG2_TRANSPORT)
            return 3;
        if (sub == MEDIASUBTYPE_Avi)
            return 4;
        if (sub == MEDIASUBTYPE_MPEG1Audio || sub == MEDIASUBTYPE_WAVE || sub == MEDIASUBTYPE_DssAudio)
            return 1;
        return 0;
    }
    // Only uncompressed audio counts here: an audio type with an MP3 subtype falls through to 0.
    if (pmt->majortype == MEDIATYPE_Audio && pmt->subtype == MEDIASUBTYPE_PCM)
        return 1;
    return 0;
}
