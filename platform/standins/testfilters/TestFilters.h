// Test filters of the prefix (kav_testfilters.dll): a push-mode source that
// stands for the capture box's "Mpeg Out" pin, and a recording sink with
// pins "Video In" and "Audio In". Tests drive them through the interfaces
// below; the sink also writes a log (format at the end of this file).
#pragma once

#include <windows.h>
#include <dshow.h>

// {7A3E51C0-2F61-4C8A-9D2B-5E4F60718201}
static const GUID CLSID_KavPushSource = {0x7a3e51c0, 0x2f61, 0x4c8a, {0x9d, 0x2b, 0x5e, 0x4f, 0x60, 0x71, 0x82, 0x01}};
// {7A3E51C0-2F61-4C8A-9D2B-5E4F60718202}
static const GUID CLSID_KavRecordingSink = {0x7a3e51c0, 0x2f61, 0x4c8a, {0x9d, 0x2b, 0x5e, 0x4f, 0x60, 0x71, 0x82, 0x02}};
// {7A3E51C0-2F61-4C8A-9D2B-5E4F60718211}
static const GUID IID_IKavPushSource = {0x7a3e51c0, 0x2f61, 0x4c8a, {0x9d, 0x2b, 0x5e, 0x4f, 0x60, 0x71, 0x82, 0x11}};
// {7A3E51C0-2F61-4C8A-9D2B-5E4F60718212}
static const GUID IID_IKavRecordingSink = {0x7a3e51c0, 0x2f61, 0x4c8a, {0x9d, 0x2b, 0x5e, 0x4f, 0x60, 0x71, 0x82, 0x12}};

#define KAV_PUSH_SOURCE_NAME L"Kav Test Push Source"
#define KAV_RECORDING_SINK_NAME L"Kav Test Recording Sink"
#define KAV_PUSH_SOURCE_PIN L"Mpeg Out"
#define KAV_SINK_VIDEO_PIN L"Video In"
#define KAV_SINK_AUDIO_PIN L"Audio In"

// Flags of the samples a script delivers.
enum {
    KAVSRC_DISCONTINUITY = 0x1,
    KAVSRC_PREROLL = 0x2,
    KAVSRC_SYNCPOINT = 0x4,
    KAVSRC_TIMES = 0x8,  // sample i of the command: start = tStart + i*tStep, stop = start + tStep
};

// The source delivers a script of commands from its streaming thread. The
// script runs from its start, and from the start of the data, each time the
// filter leaves the stopped state; commands added while it runs are carried
// out as they come. When the script is done the thread waits for more.
struct IKavPushSource : public IUnknown {
    // Type offered and accepted on "Mpeg Out" (default: MEDIATYPE_Stream,
    // MEDIASUBTYPE_MPEG2_PROGRAM); set before connecting.
    virtual HRESULT STDMETHODCALLTYPE SetOutputType(const AM_MEDIA_TYPE* pmt) = 0;
    // Allocator buffers asked for (default 4 x 256 KiB); before connecting.
    virtual HRESULT STDMETHODCALLTYPE SetBuffers(LONG cBuffers, LONG cbBuffer) = 0;
    // The bytes to deliver: a whole file, or a copy of a block.
    virtual HRESULT STDMETHODCALLTYPE LoadFile(LPCWSTR pszPath) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetData(const BYTE* pb, LONG cb) = 0;
    // cSamples samples of cbSample bytes taken in order from the data (the
    // last one shorter when the data ends; cSamples -1: to the end).
    virtual HRESULT STDMETHODCALLTYPE AddSamples(LONG cbSample, LONG cSamples, DWORD dwFlags,
                                                 REFERENCE_TIME tStart, REFERENCE_TIME tStep) = 0;
    // The next sample carries this media type.
    virtual HRESULT STDMETHODCALLTYPE AddMediaTypeChange(const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddEndOfStream() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddFlush() = 0;  // begin-flush then end-flush
    virtual HRESULT STDMETHODCALLTYPE AddNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearScript() = 0;
    // S_OK once every command so far has been carried out, S_FALSE on timeout.
    virtual HRESULT STDMETHODCALLTYPE WaitForIdle(DWORD dwTimeoutMs) = 0;
    // Samples and bytes delivered since streaming started, and the result of
    // the last Receive downstream.
    virtual HRESULT STDMETHODCALLTYPE GetDelivered(LONG* pcSamples, LONGLONG* pcbBytes, HRESULT* phrLast) = 0;
};

// Pin options of the sink (bits).
enum {
    KAVSINK_NO_PINCONNECTION = 0x1,   // the pin does not offer IPinConnection
    KAVSINK_REFUSE_DYNAMIC = 0x2,     // IPinConnection::DynamicQueryAccept refuses every type
    KAVSINK_REFUSE_NEW_TYPES = 0x4,   // while connected, QueryAccept refuses types other than the current
    KAVSINK_HOLD_SAMPLES = 0x8,       // Receive waits while the option is set (or until the filter stops)
};

struct IKavRecordingSink : public IUnknown {
    // Log file (see below); NULL stops logging. Sample bytes go to
    // <path>.video.bin and <path>.audio.bin.
    virtual HRESULT STDMETHODCALLTYPE SetLogFile(LPCWSTR pszPath) = 0;
    // iPin: 0 "Video In", 1 "Audio In".
    virtual HRESULT STDMETHODCALLTYPE SetPinOptions(int iPin, DWORD dwOptions) = 0;
    // Only types whose non-null GUIDs match are accepted (NULL: the MPEG
    // video/audio and stream types).
    virtual HRESULT STDMETHODCALLTYPE SetAcceptedType(int iPin, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCounts(int iPin, LONG* pcSamples, LONGLONG* pcbBytes, LONG* pcEndOfStream) = 0;
    // S_OK when the pin has had end of stream, S_FALSE on timeout.
    virtual HRESULT STDMETHODCALLTYPE WaitForEndOfStream(int iPin, DWORD dwTimeoutMs) = 0;
};

// Log lines of the sink, one per event, fields separated by single spaces:
//   <pin> connect <major> <subtype> <formattype> <cbFormat> <format hex>
//   <pin> disconnect
//   <pin> sample <n> <length> <start|-> <stop|-> <flags> <data offset> [type <major> <subtype> <formattype> <cbFormat> <format hex>]
//   <pin> eos
//   <pin> beginflush | endflush
//   <pin> newsegment <start> <stop> <rate*1000>
//   <pin> dynamicqueryaccept <major> <subtype> <result hex>
// <pin> is "video" or "audio"; times are decimal 100 ns units; <flags> is
// "-" or letters S sync point, P preroll, D discontinuity, T type change;
// <data offset> is where the sample's bytes start in the pin's .bin file.
