// Class table and setup data of kav_vendorfilters.dll: the stand-ins of the
// outside filters, registered only in the test prefix.
#include "ColorConvertStandin.h"
#include "ColorConverterStandin.h"
#include "DeinterlaceStandin.h"
#include "DumpStandin.h"
#include "McAudioDecoderStandin.h"
#include "McDecoderStandin.h"
#include "McEncoderStandin.h"
#include "OneShotStandin.h"
#include "PassStandins.h"
#include "SwitchStandins.h"
#include "TimeShiftStandin.h"
#include "contracts/ConverterFilters.h"

// The graphs add these filters by class identifier or by name and connect
// named pins: merit "do not use" keeps them out of intelligent connect.
#define SETUP(var, clsid, name, category) \
    static const AMOVIESETUP_FILTER var = {&clsid, name, MERIT_DO_NOT_USE, 0, NULL, category}

// The setup records from here on give no pins and no category; the pass-through rows take their
// category from a table instead. The name given here is repeated in the matching g_Templates row,
// so a rename has to touch both places.
SETUP(c_sudTimeShift, CLSID_OrvantaTimeShift, L"TimeShift", NULL);
SETUP(c_sudHalSwitch, CLSID_OrvantaHalSwitch, L"Orvanta HAL Switch", NULL);
SETUP(c_sudAvSwitch, CLSID_OrvantaAvSwitch, L"Orvanta AV Switch", NULL);
SETUP(c_sudDeinterlace, CLSID_OrvantaDeinterlace, L"Orvanta Deinterlace Filter", NULL);
SETUP(c_sudDump, CLSID_DumpFilter, L"Dump", NULL);
SETUP(c_sudMcVideoDecoder, CLSID_McMpegVideoDecoder, L"MainConcept Demo MPEG Video Decoder", NULL);
SETUP(c_sudMcAudioDecoder, CLSID_McMpegAudioDecoder, L"MainConcept Demo MPEG Audio Decoder", NULL);
SETUP(c_sudMcEncoder, CLSID_McMpegEncoder, L"MainConcept Demo MPEG Encoder", NULL);
SETUP(c_sudColorConverter, CLSID_OrvantaColorConverter, L"Color Converter", NULL);
SETUP(c_sudOneShot, CLSID_OneShotSnapshot, L"Snapshot Filter", NULL);
SETUP(c_sudColorConvert, CLSID_ColorConvert, L"Color Convert", NULL);

// Not const, because InitPassSetup writes the records at load. The array is zeroed until then, but
// its addresses are fixed, so g_Templates can already point into it.
static AMOVIESETUP_FILTER c_sudPass[c_nPassStandins];

// The row number is a template argument and so must be a compile-time constant, which is why the
// rows are written out below instead of being made in a loop. Name and identifier stay NULL until
// InitPassSetup sets them.
#define PASS_TEMPLATE(n) {NULL, NULL, CreatePassStandin<n>, NULL, &c_sudPass[n]}

// Declared ahead because the table names the routine and the routine's body writes to the table.
static void CALLBACK InitPassSetup(BOOL bLoading, const CLSID*);

// The DirectShow base classes find this array and g_cTemplates by these exact names. Order
// matters: the fixed rows come first and the pass-through rows follow in index order, since
// InitPassSetup reaches them by position.
CFactoryTemplate g_Templates[] = {
    {L"TimeShift", &CLSID_OrvantaTimeShift, CTimeShiftFilter::CreateInstance, InitPassSetup, &c_sudTimeShift},
    {L"Orvanta HAL Switch", &CLSID_OrvantaHalSwitch, CHalSwitchFilter::CreateInstance, NULL, &c_sudHalSwitch},
    {L"Orvanta AV Switch", &CLSID_OrvantaAvSwitch, CAvSwitchFilter::CreateInstance, NULL, &c_sudAvSwitch},
    {L"Orvanta Deinterlace Filter", &CLSID_OrvantaDeinterlace, CDeinterlaceFilter::CreateInstance, NULL,
     &c_sudDeinterlace},
    {L"Dump", &CLSID_DumpFilter, CDumpFilter::CreateInstance, NULL, &c_sudDump},
    {L"MainConcept Demo MPEG Video Decoder", &CLSID_McMpegVideoDecoder, CMcVideoDecoderFilter::CreateInstance, NULL,
     &c_sudMcVideoDecoder},
    {L"MainConcept Demo MPEG Audio Decoder", &CLSID_McMpegAudioDecoder, CMcAudioDecoderFilter::CreateInstance, NULL,
     &c_sudMcAudioDecoder},
    {L"MainConcept Demo MPEG Encoder", &CLSID_McMpegEncoder, CMcEncoderFilter::CreateInstance, NULL,
     &c_sudMcEncoder},
    {L"Color Converter", &CLSID_OrvantaColorConverter, CColorConverterFilter::CreateInstance, NULL,
     &c_sudColorConverter},
    {L"Snapshot Filter", &CLSID_OneShotSnapshot, COneShotSnapshotFilter::CreateInstance, NULL, &c_sudOneShot},
    {L"Color Convert", &CLSID_ColorConvert, CColorConvertFilter::CreateInstance, NULL, &c_sudColorConvert},
    PASS_TEMPLATE(0), PASS_TEMPLATE(1), PASS_TEMPLATE(2), PASS_TEMPLATE(3), PASS_TEMPLATE(4), PASS_TEMPLATE(5),
    PASS_TEMPLATE(6), PASS_TEMPLATE(7), PASS_TEMPLATE(8), PASS_TEMPLATE(9), PASS_TEMPLATE(10), PASS_TEMPLATE(11),
    PASS_TEMPLATE(12), PASS_TEMPLATE(13), PASS_TEMPLATE(14), PASS_TEMPLATE(15), PASS_TEMPLATE(16), PASS_TEMPLATE(17),
    PASS_TEMPLATE(18), PASS_TEMPLATE(19), PASS_TEMPLATE(20), PASS_TEMPLATE(21), PASS_TEMPLATE(22), PASS_TEMPLATE(23),
    PASS_TEMPLATE(24),
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// Also the index of the first pass-through row. With rows 0 to 24 listed, the table has 11 + 25 =
// 36 entries. A new fixed row goes before PASS_TEMPLATE(0) and raises this number by one.
static const int c_nFixedTemplates = 11;
static_assert(sizeof(g_Templates) / sizeof(g_Templates[0]) == c_nFixedTemplates + c_nPassStandins,
              "one template per pass-through row");

// The pass-through rows' names, identifiers and setup data come from their
// table; filled when the module loads (the first template's init routine).
static void CALLBACK InitPassSetup(BOOL bLoading, const CLSID*) {
    // The base classes call the routine again with FALSE at unload; nothing was allocated here, so
    // there is nothing to undo.
    if (!bLoading)
        return;
    // Bounded by both the rows the table has and the room in c_sudPass, so the shorter of the two
    // decides.
    for (int i = 0; i < g_cPassStandins && i < c_nPassStandins; i++) {
        const PassStandinInfo& info = g_PassStandins[i];
        c_sudPass[i] = {info.pClsid, info.pszName, MERIT_DO_NOT_USE, 0, NULL, info.pCategory};
        // Row 0 lands in g_Templates[11], whose setup pointer already refers to c_sudPass[0].
        g_Templates[c_nFixedTemplates + i].m_Name = info.pszName;
        g_Templates[c_nFixedTemplates + i].m_ClsID = info.pClsid;
    }
}
