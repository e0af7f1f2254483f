// Device1394_Type: the kind of IEEE 1394 device a DV camera filter reports.
// One definition for the DV wrappers and the engine's exported types; both
// spellings of the names stay.
#pragma once

enum Device1394_Type : int {
    DEVICE1394_NONE = 0,   // no device, or it did not answer
    DEVICE1394_TYPE0 = 1,  // device type 0
    DEVICE1394_VCR = 2,    // a VCR (camcorder tape)
    DEVICE1394_OTHER = 3,  // any other device type
    DEV1394_NONE = DEVICE1394_NONE,
    DEV1394_TYPE0 = DEVICE1394_TYPE0,
    DEV1394_VCR = DEVICE1394_VCR,
    DEV1394_OTHER = DEVICE1394_OTHER,
};
