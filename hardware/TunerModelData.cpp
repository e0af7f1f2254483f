/*
 * Holds the figures that set one tuner model apart from another and copies them into a tuner
 * object. ApplyTunerModelData ties the parts together: it finds the model's row by id, writes the
 * row into the object's fields, turns the row's set number into a list of TV standards, and adds
 * the FM figures if the model has an FM row. The tables are constant and shared, while a tuner
 * gets its own copy of the values, so a later change to one tuner's fields touches neither the
 * table nor another tuner.
 */
#include "TunerModels.h"

namespace {

// One row per model, filled by position, so a value left out would shift those after it. In order:
// id, letter, intermediate frequency, lowest TV frequency, two band splits, highest TV frequency
// (all in kHz), three band bytes, control byte, read address, write address, five levels, reapply
// flag, and a set number from 1 to 26. In each row the four TV frequencies must rise, as in row 1:
// 55250, 169250, 445250, 801250. Ids are unique but not sorted.
const TunerModelData kModels[] = {
    {1, 'T', 45750, 55250, 169250, 445250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TCL2002N_1
    {2, 'T', 45750, 55250, 169250, 445250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, FALSE, 1},  // TCL2002N_1F
    {3, 'T', 58750, 91000, 170000, 450000, 765000, 0x01, 0x02, 0x08, 0xCE, 0xC0, 0xC0, {4, 2, 3, 1, 0}, FALSE, 2},  // TCL2002NJ_5
    {4, 'T', 38900, 48250, 170000, 450000, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // TCL2002MI_3
    {5, 'T', 38900, 48250, 170000, 450000, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 4},  // TCL2002MB_3
    {10, 'T', 38900, 48250, 170000, 450000, 863250, 0xA0, 0x90, 0x30, 0xC8, 0xC0, 0xC0, {4, 3, 2, 1, 0}, FALSE, 5},  // TCL2002MB_1F
    {11, 'T', 38900, 48250, 170000, 450000, 863250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // TCL2002MI_1F
    {12, 'G', 38900, 49750, 160250, 464250, 863250, 0x01, 0x02, 0x04, 0xCE, 0x87, 0xC0, {4, 3, 2, 1, 0}, TRUE, 6},  // MODEL_JS_2PC
    {13, 'G', 38900, 45250, 161250, 463250, 855250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, TRUE, 6},  // JS_6B2
    {32, 'X', 38900, 48250, 168250, 447250, 863250, 0xA0, 0x90, 0x30, 0xCE, 0xC3, 0xC2, {4, 3, 2, 1, 0}, FALSE, 7},  // XINFA_TDQ_6B_B
    {33, 'X', 38900, 49750, 168250, 448250, 863250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // XINFA_TDQ_6B_DI
    {34, 'X', 45750, 55250, 169250, 451250, 863250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // XINFA_TDQ_6B_N
    {35, 'X', 38900, 49750, 168250, 448250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // XINFA_TDQ_6B4_DI
    {50, 'A', 38900, 49750, 160250, 464250, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, FALSE, 8},  // TNF8357DIF
    {52, 'A', 38900, 48250, 161250, 463250, 855250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 9},  // TNF8532BF
    {53, 'A', 38000, 49750, 160250, 464250, 855250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 10},  // TNF8532DF
    {54, 'A', 45750, 55250, 139250, 391250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF8532MF
    {55, 'A', 45750, 55250, 163250, 463250, 855250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF5831MFF
    {56, 'A', 58750, 91250, 165250, 463250, 769250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 2},  // TNF5532JF
    {57, 'A', 45750, 55250, 163250, 463250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF5532MF
    {58, 'A', 38900, 49250, 160250, 464250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // TNF9835
    {59, 'A', 38900, 44250, 140250, 423250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 1, 0, 2}, TRUE, 11},  // TNJ3321PF
    {134, 'A', 38900, 49750, 160250, 464250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 3},  // TNF8022
    {72, 'L', 38900, 49750, 147250, 425250, 863250, 0x01, 0x02, 0x08, 0x8E, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 12},  // LGM200T
    {73, 'L', 45750, 55250, 127250, 361250, 801250, 0x01, 0x02, 0x08, 0x8E, 0xC1, 0xC0, {4, 2, 3, 1, 0}, FALSE, 13},  // LGH200T
    {74, 'L', 45750, 55250, 127250, 361250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, FALSE, 13},  // LGH202T
    {92, 'P', 38900, 48250, 160000, 442000, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 14},  // PHILIPS1216
    {93, 'P', 38900, 48250, 160000, 442000, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 6},  // FQ1216ME
    {14, 'T', 38900, 48250, 170000, 450000, 863250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {2, 4, 3, 1, 0}, FALSE, 15},  // TCL2002MB_33F
    {15, 'T', 45750, 55250, 169250, 445250, 801250, 0xA0, 0x90, 0x30, 0xCE, 0xC6, 0xC7, {4, 3, 2, 1, 0}, FALSE, 1},  // TCL9809N_1F
    {17, 'T', 38900, 48250, 126250, 359250, 855250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, TRUE, 11},  // TCL9886P_WM
    {60, 'A', 38900, 48250, 161250, 464250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 1, 3, 0}, FALSE, 16},  // TNF9535BDF
    {61, 'A', 45750, 55250, 163250, 463250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC0, 0xC1, {4, 2, 1, 3, 0}, TRUE, 17},  // TNF7532PRF
    {62, 'A', 38900, 48250, 161250, 463250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 18},  // TNF9835BDFF
    {63, 'A', 45750, 44250, 140250, 423250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNJ3321MF
    {94, 'P', 45750, 55250, 160000, 442000, 801250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // FQ1236F
    {96, 'P', 58750, 91250, 160000, 442000, 765250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, TRUE, 2},  // PHILIPSFQ1286
    {64, 'A', 45750, 55250, 163250, 463250, 801250, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF5531MF
    {65, 'A', 45750, 55250, 163250, 463250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF5835MFF
    {100, 'O', 58750, 91250, 165250, 463250, 765250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 2},  // PANOSONIC_ENGE4326D
    {66, 'A', 45750, 55250, 163250, 463250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // TNF5535MF
    {97, 'P', 38900, 48250, 160000, 442000, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 6},  // FQ1216ME_5
    {98, 'P', 45750, 55250, 160000, 442000, 801250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 1},  // FM1236MK3
    {67, 'A', 38900, 44250, 140250, 423250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 1, 1, 0}, TRUE, 19},  // TNJ3321CF
    {68, 'A', 58750, 91250, 165250, 463250, 765250, 0x21, 0x22, 0x28, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 13},  // TNJ7752JFF_MK5
    {75, 'L', 38900, 48250, 140250, 423250, 855250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 19},  // LGS200T
    {69, 'A', 38900, 48250, 161250, 463250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 18},  // TNF9935BDFF
    {110, 'C', 38900, 48250, 140250, 423250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 7},  // FS5_1A5_BG1
    {70, 'A', 38900, 44250, 161250, 463250, 863250, 0x11, 0x12, 0x18, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 20},  // TNJ8852CFF
    {130, 'A', 38900, 48250, 161250, 464250, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 21},  // TNF9533BDF
    {132, 'A', 38900, 44250, 161250, 463250, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 11},  // TNJ8352PF
    {71, 'A', 45750, 55250, 163250, 463250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, TRUE, 22},  // TNJ7357MF
    {133, 'A', 38900, 49750, 160250, 464250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, FALSE, 3},  // TNF9535DIF
    {138, 'A', 38900, 49250, 160250, 464250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 23},  // TNF9835DIFF
    {9, 'T', 45750, 55250, 157250, 439250, 801250, 0x01, 0x02, 0x04, 0xCE, 0xC0, 0xC1, {4, 2, 3, 1, 0}, TRUE, 1},  // MFO2GIP_5N_E
    {7, 'T', 45750, 55250, 127250, 361250, 801250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 24},  // F07WP_4NR_E
    {8, 'T', 38900, 46250, 147250, 423250, 863250, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, {4, 2, 3, 1, 0}, TRUE, 25},  // F05WT_3BAR
    {131, 'A', 38000, 49250, 160250, 464250, 863250, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, {4, 3, 2, 1, 0}, FALSE, 26},  // model without a name
};

// In order: id, lowest and highest FM frequency and intermediate frequency in kHz, control byte,
// band byte, station level. Each id here also has a row in kModels; without one the FM row would
// never be applied, because ApplyTunerModelData stops when the model row is missing. Ranges differ
// by model: row 65 covers 76000 to 108000 kHz, row 68 ends at 91000.
const TunerFmData kFm[] = {
    {2, 87000, 108000, 41250, 0x82, 0x05, 4},
    {10, 87000, 108000, 10700, 0x8A, 0xA5, 4},
    {11, 87000, 107800, 10700, 0x8A, 0xA5, 4},
    {55, 87500, 108000, 10700, 0x8A, 0xA5, 4},
    {58, 87500, 108000, 10700, 0x8A, 0x11, 3},
    {92, 87000, 107800, 10700, 0x88, 0x19, 4},
    {14, 87000, 108000, 10700, 0x8A, 0xA5, 4},
    {15, 87000, 108000, 10700, 0x8A, 0xA5, 3},
    {62, 87500, 108000, 10700, 0x8A, 0x11, 2},
    {65, 76000, 108000, 10700, 0x8A, 0x11, 3},
    {98, 87500, 108000, 10700, 0xCE, 0x01, 4},
    {68, 76000, 91000, 10700, 0x8A, 0x11, 4},
    {69, 87500, 108000, 10700, 0x8A, 0x11, 2},
    {70, 87500, 108000, 10700, 0x8A, 0x21, 4},
    {138, 87500, 108000, 10700, 0x8A, 0x11, 2},
    {9, 87000, 108000, 10700, 0x8A, 0x39, 4},
};

}  // namespace

// Scans in table order and returns the address of the first match, so new rows can go anywhere as
// long as their id is unique. The pointer refers to static storage: it stays valid while the
// program runs and must not be freed.
const TunerModelData* FindTunerModelData(long id) {
    for (const TunerModelData& d : kModels)
        if (d.id == id) return &d;
    // An id such as 0 or 135 has no row, so callers must test for NULL before reading a field.
    return NULL;
}

// NULL is an ordinary answer here, not an error: model 1, for instance, has a model row but no FM
// row.
const TunerFmData* FindTunerFmData(long id) {
    for (const TunerFmData& d : kFm)
        if (d.id == id) return &d;
    return NULL;
}

// Returns a copy of set n, counted from 1 like the S labels below, so the caller may change the
// list freely. Model 12 carries set number 6, which picks sets[5] with its nine standards.
std::vector<long> TunerStandardSet(int n) {
    // Built on the first call and then kept. The order inside a set reaches the tuner as written:
    // sets 5, 15 and 18 hold the same six standards and differ only in order, so merge them only
    // if order does not matter to the users of the list. Model rows refer to sets by position, so
    // a new set goes at the end, and the size here and the limit below must grow together.
    static const std::vector<long> sets[26] = {
        {kStdNTSC_M, kStdPAL_M, kStdPAL_N},  // S1
        {kStdNTSC_M_J},  // S2
        {kStdPAL_D, kStdPAL_I, kStdSECAM_D, kStdSECAM_K},  // S3
        {kStdPAL_B, kStdPAL_D, kStdSECAM_D, kStdSECAM_K, kStdSECAM_B, kStdSECAM_G, kStdNTSC_M},  // S4
        {kStdPAL_B, kStdPAL_D, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K},  // S5
        {kStdPAL_B, kStdPAL_D, kStdPAL_I, kStdSECAM_L, kStdSECAM_L1, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K},  // S6
        {kStdPAL_B, kStdSECAM_B, kStdSECAM_G},  // S7
        {kStdPAL_D, kStdPAL_I},  // S8
        {kStdPAL_D, kStdPAL_B, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K, kStdNTSC_M},  // S9
        {kStdPAL_D, kStdSECAM_D, kStdSECAM_K},  // S10
        {kStdPAL_D, kStdPAL_I, kStdPAL_B, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K},  // S11
        {kStdPAL_B, kStdPAL_D, kStdPAL_I, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K, kStdNTSC_M},  // S12
        {kStdNTSC_M, kStdNTSC_M_J, kStdPAL_M, kStdPAL_N},  // S13
        {kStdPAL_B, kStdPAL_D, kStdPAL_I, kStdSECAM_L, kStdSECAM_L1, kStdSECAM_D, kStdSECAM_K, kStdSECAM_B, kStdSECAM_G},  // S14
        {kStdPAL_B, kStdPAL_D, kStdSECAM_B, kStdSECAM_D, kStdSECAM_G, kStdSECAM_K},  // S15
        {kStdPAL_B, kStdPAL_D, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K, kStdNTSC_M},  // S16
        {kStdPAL_N, kStdPAL_M},  // S17
        {kStdPAL_B, kStdPAL_D, kStdSECAM_B, kStdSECAM_D, kStdSECAM_K, kStdSECAM_G},  // S18
        {kStdPAL_B, kStdPAL_D, kStdPAL_I, kStdSECAM_L},  // S19
        {kStdPAL_B, kStdPAL_D, kStdPAL_I, kStdSECAM_L, kStdSECAM_B, kStdSECAM_G, kStdSECAM_D, kStdSECAM_K},  // S20
        {kStdPAL_B, kStdPAL_D, kStdSECAM_B, kStdSECAM_D, kStdSECAM_K},  // S21
        {kStdNTSC_M},  // S22
        {kStdPAL_I, kStdPAL_D},  // S23
        {kStdNTSC_M, kStdNTSC_M_J, kStdNTSC_433},  // S24
        {kStdPAL_B, kStdPAL_D, kStdPAL_G, kStdPAL_H, kStdPAL_I, kStdPAL_M, kStdSECAM_L, kStdSECAM_L1},  // S25
        {kStdPAL_I, kStdPAL_D, kStdSECAM_D, kStdSECAM_K},  // S26
    };
    // Keeps n - 1 inside the array: 0, a negative number or 27 yields an empty list instead of a
    // read outside it.
    if (n < 1 || n > 26) return std::vector<long>();
    return sets[n - 1];
}

// Runs in the body of a model's constructor, after CTunerBase has been constructed, so the row's
// values replace whatever the base put in these fields. It fills fields only and sends nothing
// over the bus.
void ApplyTunerModelData(CTunerBase& t, long id) {
    const TunerModelData* d = FindTunerModelData(id);
    // With an unknown id the object keeps the state its base constructor left. A new model class
    // therefore needs its row in kModels before it can work.
    if (!d) return;
    t.m_nModelId = d->id;
    t.m_nVendorLetter = d->letter;
    t.m_nIf = d->ifKHz;
    t.m_nTvMin = d->tvMin;
    t.m_nBandSplitLow = d->splitLow;
    t.m_nBandSplitHigh = d->splitHigh;
    t.m_nTvMax = d->tvMax;
    t.m_byBandLow = d->bandLow;
    t.m_byBandMid = d->bandMid;
    t.m_byBandHigh = d->bandHigh;
    t.m_byControl = d->control;
    t.m_byReadAddr = d->readAddr;
    t.m_byWriteAddr = d->writeAddr;
    // Bit 6 serves for every model, which is why it has no column in the table.
    // CTNJ3321CF::ReadTvStatus picks out the same bit with its own shift and does not use this
    // field.
    t.m_byLockMask = 0x40;
    // Each level is the number that stands for one tuning result, and the numbers are codes rather
    // than ranks: in model 59, {4, 3, 1, 0, 2}, in tune is 1 and large down is 2. A status reader
    // has to deliver numbers that fit its own model's row.
    t.m_nLevelUpLarge = d->levels[0];
    t.m_nLevelUpSmall = d->levels[1];
    t.m_nLevelInTune = d->levels[2];
    t.m_nLevelDownSmall = d->levels[3];
    t.m_nLevelDownLarge = d->levels[4];
    t.m_bReapplyStandard = d->reapply;
    t.m_vecStandards = TunerStandardSet(d->standardSet);
    // When there is no FM row, m_bHasFm and the other FM fields stay as the base constructor left
    // them; nothing here resets them.
    if (const TunerFmData* fm = FindTunerFmData(id)) {
        t.m_bHasFm = TRUE;
        t.m_nFmMin = fm->fmMin;
        t.m_nFmMax = fm->fmMax;
        t.m_nFmIf = fm->fmIf;
        t.m_byFmControl = fm->fmControl;
        t.m_byFmBand = fm->fmBand;
        // DemodFmStatus reports a fixed 4 for a station, which equals this value for models 68, 70
        // and 98. Change the two together.
        t.m_nFmStationLevel = fm->stationLevel;
    }
}
