// Interfaces and values of the DV camcorder filters (the "Microsoft DV Camera
// and VCR" device, the DV splitter and the DV video decoder), gathered in one
// place for the wrappers and the stand-in filters.
//
// MinGW-w64's <strmif.h> declares IAMExtDevice, IAMExtTransport,
// IAMTimecodeReader, IIPDVDec, TIMECODE_SAMPLE and the DVRESOLUTION values,
// and <edevdefs.h> the ED_ constants (ED_MODE_STEP_REV included), so this
// header adds only the device's name and checks the values the wrappers rely
// on against DirectShow's.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <edevdefs.h>

static_assert(ED_DEVCAP_DEVICE_TYPE == 4103, "ED_DEVCAP_DEVICE_TYPE");
static_assert(ED_DEVTYPE_VCR == 4104, "ED_DEVTYPE_VCR");
static_assert(ED_DEVCAP_TIMECODE_READ == 4121, "ED_DEVCAP_TIMECODE_READ");
static_assert(ED_MODE_PLAY == 4296 && ED_MODE_STOP == 4297 && ED_MODE_FREEZE == 4298, "transport modes");
static_assert(ED_MODE_FF == 4300 && ED_MODE_REW == 4301 && ED_MODE_RECORD == 4302, "transport modes");
static_assert(ED_MODE_STEP_FWD == 4304 && ED_MODE_STEP_REV == 4905, "step modes");
static_assert(DVRESOLUTION_FULL == 1000 && DVRESOLUTION_HALF == 1001 && DVRESOLUTION_QUARTER == 1002 &&
                  DVRESOLUTION_DC == 1003,
              "DVRESOLUTION");
static_assert(sizeof(TIMECODE_SAMPLE) == 24, "TIMECODE_SAMPLE");

// Friendly name of the DV camera device in the video input category.
#define DV_CAMERA_FRIENDLY_NAME L"Microsoft DV Camera and VCR"
