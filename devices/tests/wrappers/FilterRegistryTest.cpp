// The filter registry: record order, matching rules and the wrapper each
// lookup makes.
#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <typeinfo>

#include "AudioOutputWrapper.h"
#include "ComScope.h"
#include "FilterClsids.h"
#include "FilterGraphWrapper.h"
#include "FilterRegistry.h"
#include "HalSwitchWrapper.h"
#include "HardwareEncoderWrappers.h"
#include "TestDevices.h"
#include "TimeShiftWrapper.h"

namespace {

// Builds the text that must differ between any two records. A class record gives C plus the first
// two GUID fields, eight and four hex digits, and leaves the name out, so two class records for
// one class collide even under different names. A category record gives N, the category's digits
// and the name, so one category can hold many records. One of the two GUID pointers must be set.
std::string Key(const FilterDescriptor* p) {
    char sz[64];
    const GUID* g = p->clsid ? p->clsid : p->category;
    snprintf(sz, sizeof(sz), "%c%08lX-%04X", p->clsid ? 'C' : 'N', (unsigned long)g->Data1, g->Data2);
    return std::string(sz) + (p->clsid ? "" : p->name);
}

TEST(FilterRegistry, ListOrderAndUniqueKeys) {
    const char* first[] = {"TimeShift",    "Microsoft DV Camera and VCR", "Direct Sound Filter",
                           "Audio Render", "Orvanta Sorvadux",            "Orvanta HAL Switch"};
    FilterDescriptor* p = g_pFilterDescriptors;
    for (const char* name : first) {
        // A list shorter than the expected names stops the test here, before the null record is
        // read.
        ASSERT_TRUE(p != NULL);
        EXPECT_STREQ(name, p->name);
        p = p->next;
    }
    std::set<std::string> keys;
    int n = 0;
    for (p = g_pFilterDescriptors; p; p = p->next, n++) {
        // Comparing the two null checks works as an exclusive or: a record with both GUIDs set
        // fails just like one with neither.
        EXPECT_TRUE((p->clsid == NULL) != (p->category == NULL)) << p->name;
        EXPECT_TRUE(p->factory != NULL) << p->name;
        // The second member of the insert result is false when the key was already in the set,
        // which names the later of two duplicates.
        EXPECT_TRUE(keys.insert(Key(p)).second) << p->name;
        // A record with this name takes whatever name is asked for in its category, so it has to
        // end the list. Two such records could not both pass.
        if (strcmp(p->name, KAV_CLASS_FILTER_NAME) == 0) {
            EXPECT_EQ(NULL, p->next);
        }
    }
    EXPECT_EQ((int)keys.size(), n);
}

TEST(FilterRegistry, MatchingRules) {
    struct {
        const GUID* clsid;
        const char* name;  // a class row's own name never matches by name
    } classRows[] = {{&CLSID_OrvantaTimeShift, "TimeShift"}, {&CLSID_DSoundRender, "Direct Sound Filter"},
                     {&CLSID_AudioRender, "Audio Render"}, {&CLSID_OrvantaSorvadux, "Orvanta Sorvadux"},
                     {&CLSID_OrvantaHalSwitch, "Orvanta HAL Switch"}};
    for (auto& row : classRows) {
        FilterDescriptor* p = FindFilterDescriptorByClsid(row.clsid);
        ASSERT_TRUE(p != NULL) << row.name;
        EXPECT_STREQ(row.name, p->name);
        // The flag tells how the record was last found: 0 after a lookup by class, 1 after one by
        // category and name.
        EXPECT_EQ(0, p->matchedByName);
        EXPECT_EQ(NULL, FindFilterDescriptorByName(&CLSID_LegacyAmFilterCategory, row.name));
        EXPECT_EQ(NULL, FindFilterDescriptorByName(row.clsid, row.name));
    }
    EXPECT_EQ(NULL, FindFilterDescriptorByClsid(&CLSID_SmartTee));
    EXPECT_EQ(NULL, FindFilterDescriptorByClsid(NULL));

    // A category record: exact, case-sensitive names; the requested name is
    // kept for the factory; a name that does not fit matches nothing.
    FilterDescriptor named = {NULL, &CLSID_VideoInputDeviceCategory, "713x TV Card Capture", NULL, NULL, 0, ""};
    // Not linked into the global list; the matchers are called on it directly, so the null factory
    // is never used.
    FilterDescriptor any = {NULL, &CLSID_AudioInputDeviceCategory, KAV_CLASS_FILTER_NAME, NULL, NULL, 0, ""};
    EXPECT_TRUE(MatchesCategoryAndName(&named, &CLSID_VideoInputDeviceCategory, "713x TV Card Capture"));
    EXPECT_EQ(1, named.matchedByName);
    EXPECT_FALSE(MatchesCategoryAndName(&named, &CLSID_VideoInputDeviceCategory, "713x tv card capture"));
    // The requested name is written even when the comparison then fails, so it holds the last name
    // asked for, not the last one matched.
    EXPECT_STREQ("713x tv card capture", named.requestedName);
    EXPECT_FALSE(MatchesCategoryAndName(&named, &CLSID_AudioInputDeviceCategory, "713x TV Card Capture"));
    EXPECT_FALSE(MatchesClsid(&named, &CLSID_VideoInputDeviceCategory));
    EXPECT_EQ(0, named.matchedByName);
    EXPECT_TRUE(MatchesCategoryAndName(&any, &CLSID_AudioInputDeviceCategory, "In: default"));
    EXPECT_STREQ("In: default", any.requestedName);
    // As many characters as the size constant leave no room for the terminator. Skipping the first
    // character below gives one fewer, the longest name that is accepted.
    std::string tooLong(KAV_FILTER_NAME_SIZE, 'a');
    EXPECT_FALSE(MatchesCategoryAndName(&any, &CLSID_AudioInputDeviceCategory, tooLong.c_str()));
    // The name that did not fit left the earlier one whole, with no truncated copy.
    EXPECT_STREQ("In: default", any.requestedName);
    EXPECT_TRUE(MatchesCategoryAndName(&any, &CLSID_AudioInputDeviceCategory, tooLong.c_str() + 1));
}

// The device rows: the DV camera, the hardware encoders and the audio input
// catch-all, which is the last record and takes any audio input name.
TEST(FilterRegistry, DeviceRows) {
    struct {
        const GUID* category;
        const char* name;
    } rows[] = {{&CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR"},
                {&KSCATEGORY_ENCODER, "BlackBird MPEG Encoder"},
                {&KSCATEGORY_ENCODER, "Conexant Raptor Encoder"}};
    for (auto& row : rows) {
        FilterDescriptor* p = FindFilterDescriptorByName(row.category, row.name);
        ASSERT_TRUE(p != NULL) << row.name;
        EXPECT_STREQ(row.name, p->name);
        // Lookups write into the shared record, so its state is read before the next lookup runs.
        EXPECT_EQ(1, p->matchedByName);
        EXPECT_EQ(NULL, FindFilterDescriptorByName(row.category, "microsoft dv camera and vcr"));
    }
    // A longer name that merely starts with the record's name is no match.
    EXPECT_EQ(NULL, FindFilterDescriptorByName(&KSCATEGORY_ENCODER, "BlackBird MPEG Encoder 2"));
    FilterDescriptor* pAny = FindFilterDescriptorByName(&CLSID_AudioInputDeviceCategory, "Line In (Any Card)");
    ASSERT_TRUE(pAny != NULL);
    EXPECT_STREQ(KAV_CLASS_FILTER_NAME, pAny->name);
    EXPECT_STREQ("Line In (Any Card)", pAny->requestedName);
    EXPECT_EQ(NULL, pAny->next);
    FilterDescriptor* pMixer = FindFilterDescriptorByClsid(&CLSID_OverlayMixer);
    ASSERT_TRUE(pMixer != NULL);
    EXPECT_STREQ("Overlay Mixer", pMixer->name);
    EXPECT_EQ(NULL, FindFilterDescriptorByName(&CLSID_LegacyAmFilterCategory, "Overlay Mixer"));
}

// GoogleTest does not allow TEST and TEST_F under one suite name, hence a fixture named apart from
// the tests above.
class RegistryLookup : public ComTest {};

// Each class row makes its own wrapper class through the graph wrapper.
TEST_F(RegistryLookup, ClassRowsMakeTheirWrappers) {
    // The overrides are declared before the graph, so the graph is destroyed first, while they are
    // still in place.
    CClassOverride timeShift(CLSID_OrvantaTimeShift, CreateFakeTimeShift);
    CClassOverride halSwitch(CLSID_OrvantaHalSwitch, CreateFakeHalSwitch);
    CClassOverride audioRender(CLSID_AudioRender, CreateFakeRenderer);
    // The options are global; resetting them keeps settings from an earlier test out of the fakes.
    g_fakeOptions = FakeOptions();
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    struct {
        const GUID* clsid;
        const char* graphName;
        // A reference, because type_info objects cannot be copied.
        const std::type_info& type;
    } rows[] = {
        {&CLSID_OrvantaTimeShift, "TimeShift", typeid(CTimeShiftWrapper)},
        {&CLSID_OrvantaHalSwitch, "HALSwitch", typeid(CHalSwitchWrapper)},
        {&CLSID_AudioRender, "Audio Render", typeid(CAudioRenderWrapper)},
        {&CLSID_DSoundRender, "Default DirectSound Device", typeid(CDirectSoundFilterWrapper)},
        {&CLSID_OrvantaSorvadux, "Demux for orvanta", typeid(CSorvaduxWrapper)},
        {&CLSID_SmartTee, "Smart Tee", typeid(CFilterWrapper)},
    };
    for (auto& row : rows) {
        CFilterWrapper* p = graph.AddFilterByClsid(row.clsid, row.graphName);
        ASSERT_TRUE(p != NULL) << row.graphName;
        // typeid compares the exact dynamic type, so a plain wrapper fails where a special one is
        // expected, and the other way round for the Smart Tee, which has no record.
        EXPECT_TRUE(typeid(*p) == row.type) << row.graphName;
        EXPECT_TRUE(p->IsInGraph()) << row.graphName;
    }
}

}  // namespace
