// The pins of the USB encoder boxes' capture filters: the PlenarBox has an
// uncompressed "Video Preview" (the test card, capture pin category), an
// "Audio Preview" (the tone) and the encoded "Mpeg Out"; the Halmor box has
// "Mpeg Out" only. "Mpeg Out" sends the live test card as an MPEG program
// stream in the form the encoder settings on the box's property set ask for.
#pragma once

#include "SimLiveMpegStream.h"
#include "SecondSeriesCards.h"

class CSimCaptureDevice;
class CSimVideoCapture;

// What the box's encoder settings ask for: MPEG-1 for the stream types 2
// (MPEG-1), 11 (VCD) and 13, MPEG-2 otherwise; the picture width by the
// resolution mode (0 720, 1 480, 2 352 at half height, 3 352, 4 640), the
// height of the decoder's standard (480 or 576 lines); always with the
// box's sound. Before any setting: MPEG-2 at 720 wide.
LiveStreamFormat BoxStreamFormat(CSimCaptureDevice& device);

// The pins of an encoder box's capture filter.
CCaptureExtras* CreateBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr);
