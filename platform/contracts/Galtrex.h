// The XviD encoder's settings library Galtrex (Galtrex.dll) as the program
// calls it: the rate control of the MPEG-4 encoder. Linked through
// kav_galtrex, the import library made from Galtrex.def.
#pragma once

// Encoding modes of XD_SetEncodingMode.
enum GaltrexEncodingMode {
    GALTREX_MODE_QUANTIZER = 1,  // constant quantizer (XD_SetQuantizer)
    GALTREX_MODE_BITRATE = 2     // target bit rate (XD_SetBitrate)
};

// The library keeps each value it took where the XviD codec ("XviD MPEG-4
// Codec", CodecFilters.h) reads its rate control whenever it starts
// compressing: DWORD values under HKEY_CURRENT_USER\GALTREX_XVID_KEY.
#define GALTREX_XVID_KEY "Software\\Galtrex\\XviD"
#define GALTREX_XVID_MODE "Mode"            // GaltrexEncodingMode
#define GALTREX_XVID_QUANTIZER "Quantizer"  // 1..31
#define GALTREX_XVID_BITRATE "Bitrate"      // kbit/s

extern "C" {

// Each returns 1 when the library took the value, 0 when it refused it.
int __cdecl XD_SetEncodingMode(int nMode);
int __cdecl XD_SetQuantizer(int nQuantizer);  // 1..31
int __cdecl XD_SetBitrate(int nKbps);         // kbit/s

}  // extern "C"
