// Lines of the simulated Raptor encoder's property log ("id, size, bytes ->
// result") that the CX23418 checks expect again and again.
#pragma once

#define CX18_OK " -> 0x00000000"
#define CX18_REFUSED " -> 0x80004005"
// The input format: CIF ('CFX1', 11) or full size ('CFX2', 10).
#define CX18_CIF "9, 4, 0b000000" CX18_OK
#define CX18_FULL "9, 4, 0a000000" CX18_OK
// The live settings of the preview through the encoder and of the time
// shift, after their stream type; the last the rate triple (variable,
// 4.5 Mbit/s, peak 9.8 Mbit/s).
#define CX18_LIVE                                                                                               \
    "7, 4, 00000000" CX18_OK, "8, 4, 01000000" CX18_OK, "6, 1, 01" CX18_OK, "5, 1, 0b" CX18_OK,                \
        "13, 4, 00000000" CX18_OK, "3, 1, 0f" CX18_OK, "2, 4, 00000000" CX18_OK,                                \
        "1, 12, 0100000020aa440040899500" CX18_OK
// A preview at 352 by 288: the CIF input format by the preview's capture
// size and again as the input's standard is applied.
#define CX18_DIRECT_PREVIEW CX18_CIF, CX18_CIF
