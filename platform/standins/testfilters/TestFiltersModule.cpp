// Class table and setup data of kav_testfilters.dll.
#include "PushSource.h"
#include "RecordingSink.h"

// Describes the push source and the recording sink to the DirectShow base classes. The class table
// pairs each CLSID with its creation function and its setup data, which in turn points to the pins
// and their media types. Creating an object and registering the DLL both start from that table.
static const AMOVIESETUP_MEDIATYPE c_sudStreamType[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};
// A null subtype registers the major type with any subtype. The pin table below repeats the length
// of this array as 3, so change both together.
static const AMOVIESETUP_MEDIATYPE c_sudVideoTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG1Payload}, {&MEDIATYPE_Video, &MEDIASUBTYPE_MPEG2_VIDEO},
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};
static const AMOVIESETUP_MEDIATYPE c_sudAudioTypes[] = {
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG1AudioPayload}, {&MEDIATYPE_Audio, &MEDIASUBTYPE_MPEG2_AUDIO},
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};

static const AMOVIESETUP_PIN c_sudSourcePins[] = {
    {(LPWSTR)KAV_PUSH_SOURCE_PIN, FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, NULL, 1, c_sudStreamType},
};
// The flags are in the order rendered, output, zero instances allowed, many instances allowed.
static const AMOVIESETUP_PIN c_sudSinkPins[] = {
    {(LPWSTR)KAV_SINK_VIDEO_PIN, TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 3, c_sudVideoTypes},
    {(LPWSTR)KAV_SINK_AUDIO_PIN, TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 3, c_sudAudioTypes},
};

// Merit "do not use": graphs pick these only when a test adds them.
static const AMOVIESETUP_FILTER c_sudPushSource = {&CLSID_KavPushSource, KAV_PUSH_SOURCE_NAME, MERIT_DO_NOT_USE, 1,
                                                   c_sudSourcePins, NULL};
static const AMOVIESETUP_FILTER c_sudRecordingSink = {&CLSID_KavRecordingSink, KAV_RECORDING_SINK_NAME,
                                                      MERIT_DO_NOT_USE, 2, c_sudSinkPins, NULL};

// The base classes look up this array and its count by these exact global names.
CFactoryTemplate g_Templates[] = {
    {KAV_PUSH_SOURCE_NAME, &CLSID_KavPushSource, CKavPushSource::CreateInstance, NULL, &c_sudPushSource},
    {KAV_RECORDING_SINK_NAME, &CLSID_KavRecordingSink, CKavRecordingSink::CreateInstance, NULL, &c_sudRecordingSink},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
