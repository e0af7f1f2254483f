// Filter and pin wrappers: the friendly-name rule, binding devices of the
// system device enumerator by name and instance, and filters by class.
#include <gtest/gtest.h>

#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "FilterRegistry.h"
#include "TestDevices.h"
#include "TestFilters.h"

namespace {

// A category of our own, so the order of its devices is known.
// {3C2B7A10-5E4D-4B6A-8F1E-2D3C4B5A6F70}
const GUID KAVCATEGORY_Test = {0x3c2b7a10, 0x5e4d, 0x4b6a, {0x8f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x6f, 0x70}};

// The result of FriendlyNameMatches is compared with match for equality, so a match must come back
// as exactly TRUE (1), not merely as something non-zero.
struct NameCase {
    const char* device;
    const char* wanted;
    BOOL match;
};

// The rows fit one rule: both names are compared, case included, over the length of the shorter
// one, and an empty or NULL name matches nothing. "713x TV Card Captur" has 19 characters, so only
// the first 19 of the wanted 20 count and it matches. The codec names are equally long, so their
// last digit is compared and V1 does not pass for V3.
TEST(FriendlyName, RuleTable) {
    const NameCase cases[] = {
        {"713x TV Card Capture", "713x TV Card Capture", TRUE},
        {"713x TV Card Capture 2", "713x TV Card Capture", TRUE},   // a second card of the kind
        {"713x TV Card Captur", "713x TV Card Capture", TRUE},      // shorter device name
        {"Microsoft MPEG-4  VKI  Codec V1", "Microsoft MPEG-4  VKI  Codec V3", FALSE},
        {"Microsoft MPEG-4  VKI  Codec V2", "Microsoft MPEG-4  VKI  Codec V3", FALSE},
        {"Microsoft MPEG-4  VKI  Codec V3", "Microsoft MPEG-4  VKI  Codec V3", TRUE},
        {"713x TV Card Capture", "713x_3 TV Card Capture", FALSE},
        {"713x TV Card Capture", "713x tv card capture", FALSE},   // case counts
        {"楷通电视通 Capture", "楷通电视通 Capture", TRUE},
        {"楷通电视通 Capture", "楷通电视 Capture", FALSE},
        {"X", "Y", FALSE},                                           // one character is compared
        {"X", "X-ray", TRUE},
        {"", "713x TV Card Capture", FALSE},                         // empty names match nothing
        {"713x TV Card Capture", "", FALSE},
        {"", "", FALSE},
        {NULL, "A", FALSE},
        {"A", NULL, FALSE},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(c.match, FriendlyNameMatches(c.device, c.wanted))
            << "device \"" << (c.device ? c.device : "(null)") << "\" wanted \"" << (c.wanted ? c.wanted : "(null)") << "\"";
}

class FilterBinding : public ComTest {};

TEST_F(FilterBinding, CodecVersionsAreNotMixedUp) {
    // Both names differ from the wanted V3 in the last character alone. A comparison that stopped
    // one character early would bind V1 or V2 below.
    CTestDevice v1(KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V1", "Kav VKI V1", CLSID_KavPushSource);
    CTestDevice v2(KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V2", "Kav VKI V2", CLSID_KavPushSource);
    ASSERT_TRUE(v1.Registered() && v2.Registered());

    CFilterWrapper v3(NULL, &KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V3", FALSE);
    EXPECT_FALSE(v3.m_bBound);
    EXPECT_EQ(NULL, v3.m_pFilter);
    IBaseFilter* pFilter = NULL;
    // No match is reported as S_FALSE, which SUCCEEDED() accepts. A caller has to compare with
    // S_OK before it uses the pointer, which stays NULL here.
    EXPECT_EQ(S_FALSE, BindFilterByFriendlyName(KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V3", &pFilter));
    EXPECT_EQ(NULL, pFilter);

    CFilterWrapper second(NULL, &KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V2", FALSE);
    ASSERT_TRUE(second.m_bBound);
    // Both devices are registered with the same class, so the class cannot tell which of them was
    // bound. Made ties the filter to the one device it came from.
    EXPECT_TRUE(v2.Made(second.m_pFilter));
    EXPECT_STREQ("Microsoft MPEG-4  VKI  Codec V2", second.GetDeviceName());
    // The push source's pin is listed.
    ASSERT_EQ(1, second.m_nPinCount);
    EXPECT_STREQ("Mpeg Out", second.GetPinList()->m_szName);
    // The lookup gives back the node of the wrapper's own list, not a copy. As with device names,
    // case counts: "mpeg out" finds nothing.
    EXPECT_EQ(second.GetPinList(), second.FindPinByName("Mpeg Out"));
    EXPECT_EQ(NULL, second.FindPinByName("mpeg out"));

    // On S_OK the caller receives a reference of its own, which the Release below gives back.
    ASSERT_EQ(S_OK, BindFilterByFriendlyName(KAVCATEGORY_Test, "Microsoft MPEG-4  VKI  Codec V1", &pFilter));
    EXPECT_TRUE(v1.Made(pFilter));
    pFilter->Release();

    // The prefix's stand-in codecs: each name binds its own device.
    const char* codecs[] = {"Microsoft MPEG-4  VKI  Codec V3", "Microsoft MPEG-4  VKI  Codec V2",
                            "Microsoft MPEG-4  VKI  Codec V1"};
    // Unlike the devices above, these are looked up in the system's video compressor category. V3
    // is asked for first, although V1 and V2 are listed there too.
    for (const char* name : codecs) {
        CFilterWrapper codec(NULL, &CLSID_VideoCompressorCategory, name, FALSE);
        EXPECT_TRUE(codec.m_bBound) << name;
        EXPECT_STREQ(name, codec.GetDeviceName());
    }
}

// The index counts matching devices only. Index 0 gives the first twin and 1 the second. Index 2
// gives nothing although three devices are listed, because the third has another name.
TEST_F(FilterBinding, InstanceIndexPicksAmongEqualNames) {
    CTestDevice first(KAVCATEGORY_Test, "Kav Twin Capture", "Kav Twin 1", CLSID_KavPushSource);
    CTestDevice second(KAVCATEGORY_Test, "Kav Twin Capture", "Kav Twin 2", CLSID_KavPushSource);
    CTestDevice other(KAVCATEGORY_Test, "Kav Other Capture", "Kav Twin 0", CLSID_KavPushSource);
    ASSERT_TRUE(first.Registered() && second.Registered() && other.Registered());

    struct {
        int instance;
        const CTestDevice* expected;
    } cases[] = {{0, &first}, {1, &second}, {2, NULL}};
    for (auto& c : cases) {
        // The instance is a process-wide setting, not an argument. It must be set before the
        // wrapper is constructed, since binding happens in the constructor.
        g_nFilterInstance = c.instance;
        CFilterWrapper wrapper(NULL, &KAVCATEGORY_Test, "Kav Twin Capture", FALSE);
        EXPECT_EQ(c.expected != NULL, !!wrapper.m_bBound) << "instance " << c.instance;
        if (c.expected) {
            EXPECT_TRUE(c.expected->Made(wrapper.m_pFilter)) << "instance " << c.instance;
        }
        // The name of the last matching device is kept even when none was taken.
        EXPECT_STREQ("Kav Twin Capture", wrapper.GetDeviceName());
    }
    // Back to index 0 before the exclude case, which expects the first device that fits.
    g_nFilterInstance = 0;

    // Exclude: the first device whose name does not match.
    CFilterWrapper excluded(NULL, &KAVCATEGORY_Test, "Kav Twin Capture", TRUE);
    ASSERT_TRUE(excluded.m_bBound);
    EXPECT_TRUE(other.Made(excluded.m_pFilter));
    // GetDeviceName tells the name of the device that was taken. With exclude set that is not the
    // name passed in.
    EXPECT_STREQ("Kav Other Capture", excluded.GetDeviceName());
}

// A device is registered so that a wrongly accepted name would have something to bind. The empty
// name is the risky one: a comparison over zero characters would match every device in the
// category.
TEST_F(FilterBinding, EmptyAndOverlongNamesBindNothing) {
    CTestDevice device(KAVCATEGORY_Test, "Kav Twin Capture", "Kav Twin 1", CLSID_KavPushSource);
    ASSERT_TRUE(device.Registered());
    // 600 characters starting with the K of the registered name but differing from the second one
    // on, so even a cut copy of it would not match.
    std::string longName(600, 'K');
    const char* names[] = {"", NULL, longName.c_str()};
    for (const char* name : names) {
        CFilterWrapper wrapper(NULL, &KAVCATEGORY_Test, name, FALSE);
        EXPECT_FALSE(wrapper.m_bBound);
    }
    CFilterWrapper noCategory(NULL, NULL, "Kav Twin Capture", FALSE);
    EXPECT_FALSE(noCategory.m_bBound);
}

TEST_F(FilterBinding, ACategoryWithoutDevicesHasNoMatch) {
    // {0BADF00D-0000-4000-8000-000000000002}, a category nothing is listed in.
    const GUID KAVCATEGORY_Empty = {0x0badf00d, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
    IBaseFilter* pFilter = NULL;
    // For an empty or unknown category the system device enumerator itself answers S_FALSE and
    // hands out a NULL enumerator. Testing only for success would lead to a call through that null
    // pointer.
    EXPECT_EQ(S_FALSE, BindFilterByFriendlyName(KAVCATEGORY_Empty, "Kav Twin Capture", &pFilter));
    EXPECT_EQ(NULL, pFilter);
    CFilterWrapper wrapper(NULL, &KAVCATEGORY_Empty, "Kav Twin Capture", FALSE);
    EXPECT_FALSE(wrapper.m_bBound);
}

TEST_F(FilterBinding, UnregisteredClassGivesUnboundWrapper) {
    // {0BADF00D-0000-4000-8000-000000000001}
    const GUID CLSID_Nowhere = {0x0badf00d, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    // A constructor cannot return an error, so m_bBound is what tells a caller that the filter is
    // missing. The accessors still have to work on such a wrapper: no filter, an empty pin list
    // and a count of 0.
    CFilterWrapper wrapper(NULL, &CLSID_Nowhere);
    EXPECT_FALSE(wrapper.m_bBound);
    EXPECT_EQ(NULL, wrapper.m_pFilter);
    EXPECT_EQ(NULL, wrapper.GetPinList());
    EXPECT_EQ(0, wrapper.m_nPinCount);
    EXPECT_FALSE(wrapper.IsInGraph());

    CFilterWrapper tee(NULL, &CLSID_SmartTee);
    ASSERT_TRUE(tee.m_bBound);
    // The Smart Tee has one input and two outputs, capture and preview.
    EXPECT_EQ(3, tee.m_nPinCount);
    EXPECT_STREQ("Input", tee.GetPinList()->m_szName);  // enumeration order
    // Bound only means that the filter was created. The wrapper does not put it in a graph by
    // itself.
    EXPECT_FALSE(tee.IsInGraph());
    // Graph names are cut to their field.
    std::string longName(300, 'n');
    tee.SetName(longName.c_str());
    // One place of the field is kept for the terminator, so a 300-character name ends up
    // KAV_GRAPH_NAME_SIZE - 1 long.
    EXPECT_EQ(KAV_GRAPH_NAME_SIZE - 1, (int)strlen(tee.GetName()));
}

}  // namespace
