// The three MPEG-4 VKI video codecs the MPEG-4 recording picks by name. Each
// binds its own codec only: friendly names are compared in full, so the V3
// row never takes V1 or V2.
#pragma once

#include "CaptureWrapperFamilies.h"
#include "SoftwareFilterWrappers.h"
#include "contracts/CodecFilters.h"

#define KAV_VKI_CODEC_WRAPPER(cls)                                   \
    class cls : public CVideoCompressorWrapper {                     \
    public:                                                          \
        KAV_WRAPPER_CONSTRUCTORS_OF(cls, CVideoCompressorWrapper)    \
    }

KAV_VKI_CODEC_WRAPPER(CMicrosoftMpeg4VkiCodecV1Wrapper);
KAV_VKI_CODEC_WRAPPER(CMicrosoftMpeg4VkiCodecV2Wrapper);
KAV_VKI_CODEC_WRAPPER(CMicrosoftMpeg4VkiCodecV3Wrapper);
