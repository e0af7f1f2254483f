// The identifiers and values the wrappers rely on agree with the SDK
// headers of the toolchain.
#include <gtest/gtest.h>

#include <string.h>

#include "FilterClsids.h"
#include "AudioCaptureWrapper.h"
#include "DvDeviceWrappers.h"
#include "FilterGraphWrapper.h"
#include "HardwareEncoderWrappers.h"

// These checks run at compile time: a header that disagrees stops the build before any test runs.
static_assert(VFW_S_DUPLICATE_NAME == 0x0004022D, "duplicate graph name");
// The hexadecimal literals are unsigned while HRESULT is signed, hence the casts.
static_assert(E_POINTER == (HRESULT)0x80004003 && E_FAIL == (HRESULT)0x80004005, "results");
// OATRUE is -1, not the 1 of TRUE, so the two cannot stand in for each other in an equality test.
static_assert(OATRUE == -1 && OAFALSE == 0, "video window switches");
// The sizes count wide characters with the terminator, which leaves 127 for a name.
static_assert(MAX_PIN_NAME == 128 && MAX_FILTER_NAME == 128, "name fields of the pin and filter information");
static_assert(State_Stopped == 0 && State_Paused == 1 && State_Running == 2, "DirectShow states");
static_assert(sizeof(LONGLONG) == 8, "positions of the time-shift filter");
static_assert(MIXERCONTROL_CONTROLTYPE_MUTE == 0x20010002 && MIXERCONTROL_CONTROLTYPE_VOLUME == 0x50030001,
              "mixer control types of the audio capture wrapper");
// 18 only holds with the packing of the SDK header; at natural alignment the structure would be
// padded to 20 bytes.
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format the audio capture wrapper copies");
static_assert(DEVICE1394_NONE == 0 && DEVICE1394_TYPE0 == 1 && DEVICE1394_VCR == 2 && DEVICE1394_OTHER == 3,
              "kinds of IEEE 1394 device");

namespace {

TEST(SdkConstants, IdentifiersAgree) {
    struct {
        // A reference to the identifier the program is linked with, so the comparison covers the
        // definition that the wrappers use at run time, not just a declaration.
        const GUID& sdk;
        GUID given;
        const char* name;
    } rows[] = {
        {CLSID_VideoInputDeviceCategory, {0x860BB310, 0x5D01, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}}, "video input"},
        {AM_KSCATEGORY_CROSSBAR, {0xA799A801, 0xA46D, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0x24, 0x01, 0xDC, 0xD4}}, "crossbar"},
        {AM_KSCATEGORY_TVAUDIO, {0xA799A802, 0xA46D, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0x24, 0x01, 0xDC, 0xD4}}, "TV audio"},
        {CLSID_VideoCompressorCategory, {0x33D9A760, 0x90C8, 0x11D0, {0xBD, 0x43, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}}, "video compressor"},
        {CLSID_AudioInputDeviceCategory, {0x33D9A762, 0x90C8, 0x11D0, {0xBD, 0x43, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}}, "audio input"},
        {CLSID_DSoundRender, {0x79376820, 0x07D0, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}}, "DirectSound renderer"},
        {CLSID_AudioRender, {0xE30629D1, 0x27E5, 0x11CE, {0x87, 0x5D, 0x00, 0x60, 0x8C, 0xB7, 0x80, 0x66}}, "audio renderer"},
        {KSCATEGORY_ENCODER, {0x19689BF6, 0xC384, 0x48FD, {0xAD, 0x51, 0x90, 0xE5, 0x8C, 0x79, 0xF7, 0x0B}}, "encoder"},
        {CLSID_DVSplitter, {0x4EB31670, 0x9FC6, 0x11CF, {0xAF, 0x6E, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}}, "DV splitter"},
        {CLSID_DVVideoCodec, {0xB1B77C00, 0xC3E4, 0x11CF, {0xAF, 0x79, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}}, "DV decoder"},
        {IID_IIPDVDec, {0xB8E8BD60, 0x0BFE, 0x11D0, {0xAF, 0x91, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}}, "IIPDVDec"},
    };
    // A GUID is 16 bytes without padding, so comparing the raw bytes is exact. The name is printed
    // because a failed memcmp alone would not tell which row it was.
    for (auto& row : rows) EXPECT_EQ(0, memcmp(&row.sdk, &row.given, sizeof(GUID))) << row.name;
}

}  // namespace
