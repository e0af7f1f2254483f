// Codecs found by friendly name in the compressor categories.
#pragma once

// Video compressor category (CLSID_VideoCompressorCategory).
#define XVID_CODEC_NAME "XviD MPEG-4 Codec"
#define VKI_CODEC_V1_NAME "Microsoft MPEG-4  VKI  Codec V1"
#define VKI_CODEC_V2_NAME "Microsoft MPEG-4  VKI  Codec V2"
#define VKI_CODEC_V3_NAME "Microsoft MPEG-4  VKI  Codec V3"

// Audio compressor category (CLSID_AudioCompressorCategory).
#define AUDIO_CODEC_MS_ADPCM_NAME "Microsoft ADPCM"
#define AUDIO_CODEC_IMA_ADPCM_NAME "IMA ADPCM"
