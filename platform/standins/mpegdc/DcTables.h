// The variable-length codes of the DC size of intra blocks (MPEG-1 and
// MPEG-2 alike), for luminance and chrominance, by size 0..11.
#pragma once

#include <windows.h>

namespace mpegdc {

struct DcSizeCode {
    WORD wCode;
    BYTE byBits;
};

const DcSizeCode c_dcLuma[12] = {{0x4, 3},  {0x0, 2},  {0x1, 2},   {0x5, 3},   {0x6, 3},   {0xE, 4},
                                 {0x1E, 5}, {0x3E, 6}, {0x7E, 7},  {0xFE, 8},  {0x1FE, 9}, {0x1FF, 9}};
const DcSizeCode c_dcChroma[12] = {{0x0, 2},  {0x1, 2},  {0x2, 2},   {0x6, 3},   {0xE, 4},   {0x1E, 5},
                                   {0x3E, 6}, {0x7E, 7}, {0xFE, 8},  {0x1FE, 9}, {0x3FE, 10}, {0x3FF, 10}};

// Intra blocks end with this code once their coefficients are given (table
// zero of the AC coefficients, the only one these pictures use).
const DWORD c_dwEndOfBlock = 0x2;  // '10'
const int c_nEndOfBlockBits = 2;

// The value the DC predictors take at the start of every slice (8-bit DC).
const int c_nDcReset = 128;

// Start codes.
enum : BYTE {
    SC_PICTURE = 0x00,
    SC_SLICE_FIRST = 0x01,
    SC_SLICE_LAST = 0xAF,
    SC_USER_DATA = 0xB2,
    SC_SEQUENCE = 0xB3,
    SC_EXTENSION = 0xB5,
    SC_SEQUENCE_END = 0xB7,
    SC_GOP = 0xB8,
};

}  // namespace mpegdc
