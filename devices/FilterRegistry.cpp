#include "FilterRegistry.h"

#include <string.h>

#include <new>

#include "AudioOutputWrapper.h"
#include "FilterClsids.h"
#include "HalSwitchWrapper.h"
#include "TimeShiftWrapper.h"

FilterDescriptor* g_pFilterDescriptors = NULL;
int g_nFilterInstance = 0;

BOOL MatchesClsid(FilterDescriptor* pRecord, const GUID* pClsid) {
    pRecord->matchedByName = 0;
    if (!pRecord->clsid || !pClsid) return FALSE;
    return memcmp(pRecord->clsid, pClsid, sizeof(GUID)) == 0;
}

BOOL MatchesCategoryAndName(FilterDescriptor* pRecord, const GUID* pCategory, const char* pszName) {
    pRecord->matchedByName = 1;
    if (!pRecord->category || !pCategory || memcmp(pRecord->category, pCategory, sizeof(GUID)) != 0) return FALSE;
    if (!pszName) return FALSE;
    size_t cb = strlen(pszName);
    if (cb >= sizeof(pRecord->requestedName)) return FALSE;
    memcpy(pRecord->requestedName, pszName, cb + 1);
    return strcmp(pRecord->name, KAV_CLASS_FILTER_NAME) == 0 || strcmp(pRecord->name, pszName) == 0;
}

FilterDescriptor* FindFilterDescriptorByClsid(const GUID* pClsid) {
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesClsid(p, pClsid)) return p;
    return NULL;
}

FilterDescriptor* FindFilterDescriptorByName(const GUID* pCategory, const char* pszName) {
    for (FilterDescriptor* p = g_pFilterDescriptors; p; p = p->next)
        if (MatchesCategoryAndName(p, pCategory, pszName)) return p;
    return NULL;
}

// ---------------------------------------------------------------- records
// One record per wrapper class; the list below gives their order, head first.

#define KAV_CLSID_ROW(var, cls, pClsid, text) \
    static FilterDescriptor var = {pClsid, NULL, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}
#define KAV_NAME_ROW(var, cls, pCategory, text) \
    static FilterDescriptor var = {NULL, pCategory, text, &CreateFilterWrapper<cls, var>, NULL, 0, ""}

KAV_CLSID_ROW(s_rowTimeShift, CTimeShiftWrapper, &CLSID_OrvantaTimeShift, "TimeShift");
KAV_CLSID_ROW(s_rowDirectSound, CDirectSoundFilterWrapper, &CLSID_DSoundRender, "Direct Sound Filter");
KAV_CLSID_ROW(s_rowAudioRender, CAudioRenderWrapper, &CLSID_AudioRender, "Audio Render");
KAV_CLSID_ROW(s_rowSorvadux, CSorvaduxWrapper, &CLSID_OrvantaSorvadux, "Orvanta Sorvadux");
KAV_CLSID_ROW(s_rowHalSwitch, CHalSwitchWrapper, &CLSID_OrvantaHalSwitch, "Orvanta HAL Switch");

static FilterDescriptor* const s_apListOrder[] = {
    &s_rowTimeShift,
    // "Microsoft DV Camera and VCR" comes here, with its wrapper class.
    &s_rowDirectSound,
    &s_rowAudioRender,
    &s_rowSorvadux,
    &s_rowHalSwitch,
    // The rows of the software filters, the capture cards, crossbars, TV
    // audio, encoders and compressors follow with their classes; the audio
    // input rows "USB EMP Audio Device" and "CLASS_FILTER" end the list.
};

// Links the records at start-up: each one goes in front of the head, so the
// list is built from its last record backwards.
static int LinkFilterDescriptors() {
    for (size_t i = sizeof(s_apListOrder) / sizeof(s_apListOrder[0]); i-- > 0;) {
        s_apListOrder[i]->next = g_pFilterDescriptors;
        g_pFilterDescriptors = s_apListOrder[i];
    }
    return 1;
}
static int s_nLinked = LinkFilterDescriptors();
