// Device-name lists, the audio capture device and its mixer input line, on
// what the prefix has: Wine's audio input device "In: default", its mixers
// and the video compressors registered there.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "CardGraphCore.h"
#include "MixerControl.h"

namespace {

// Compares what the card graph core keeps about devices with what the system reports when asked
// directly. One helper walks a stored name list and the other runs the enumerator, so the expected
// names are not hard-wired except for the first audio input. The fixture makes a graph and fills
// the lists before each test; adding the audio capture device then draws on those lists and on the
// stored device name, and the input line and pin names are looked up for that device.
std::vector<std::string> Names(const CDeviceNameLists& lists, int nList) {
    std::vector<std::string> names;
    for (DeviceNameNode* p = lists.GetHead(nList); p; p = p->pNext) names.push_back(p->szName);
    return names;
}

// The static buffer is overwritten by the next call, so the names are copied into strings before
// returning. A failed enumeration gives an empty vector, just like a kind without devices.
std::vector<std::string> Enumerated(int nKind) {
    static DeviceNameEntry names[KAV_MAX_DEVICE_NAMES];
    int n = 0;
    std::vector<std::string> out;
    if (CFilterGraphWrapper::EnumDeviceNames(nKind, names, &n))
        for (int i = 0; i < n; i++) out.push_back(names[i]);
    return out;
}

class CardGraphDevices : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // graph for granted. Each test gets a new fixture object, and with it a new core.
        ASSERT_TRUE(m_core.m_graph.MakeGraph());
        m_core.m_lists.Fill();
    }
    // Walks the chain of wrappers in the graph, which reveals both a device added twice and a
    // failed attempt that left its filter behind.
    int CountFilters() {
        int n = 0;
        for (CFilterWrapper* p = m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) n++;
        return n;
    }
    CCardGraphCore m_core;
};

}  // namespace

TEST(DeviceNameLists, Mpeg4CodecNames) {
    // The expected answers follow sort order and not a search for the text: "Wine Video 1 video
    // codec" is kept because W comes after M, while "MPEG-3" and the shorter "MPEG" sort before
    // "MPEG-4" and are dropped. A null name is simply not kept.
    const struct {
        const char* pszName;
        BOOL bKept;
    } cases[] = {{"MPEG-4", TRUE},          {"XviD MPEG-4 Codec", TRUE}, {"Wine Video 1 video codec", TRUE},
                 {"MPEG-3", FALSE},         {"MPEG", FALSE},             {"Cinepak Codec by Radius", FALSE},
                 {"mpeg-4", TRUE},          {"", FALSE},                 {NULL, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bKept, CDeviceNameLists::IsMpeg4CodecName(c.pszName)) << (c.pszName ? c.pszName : "null");
}

TEST(DeviceNameLists, AppendCutsAndFreeEmpties) {
    CDeviceNameLists lists;
    // Append accepts the 300 characters and answers TRUE, but only the first 127 are stored. The
    // list numbers 3 and -1 are refused and must leave the existing list as it was.
    std::string longName(300, 'n');
    EXPECT_TRUE(lists.Append(DEVICE_LIST_OTHER, "first"));
    EXPECT_TRUE(lists.Append(DEVICE_LIST_OTHER, longName.c_str()));
    EXPECT_FALSE(lists.Append(3, "no such list"));
    EXPECT_FALSE(lists.Append(-1, "no such list"));
    EXPECT_EQ((std::vector<std::string>{"first", std::string(127, 'n')}), Names(lists, DEVICE_LIST_OTHER));
    lists.FreeAll();
    EXPECT_TRUE(lists.IsEmpty(DEVICE_LIST_OTHER));
    EXPECT_EQ(0, lists.GetCount(DEVICE_LIST_OTHER));
}

// The capture line's level as the percent written back: truncated; the
// automatic-gain answer (-1), a level past 1 or no number at all stay
// within 0..100 (the volume written back is percent x 655.35).
TEST(CardGraphLevel, PercentOfTheMixLevel) {
    // 0.259 gives 25 because the fraction is dropped, not rounded. For 1e300 the limit has to be
    // applied before the conversion to int, as converting a value out of range is undefined.
    const struct {
        double dLevel;
        int nPercent;
    } cases[] = {{0.0, 0}, {0.259, 25}, {0.5, 50}, {1.0, 100}, {-1.0, 0}, {1.7, 100}, {-1e300, 0}, {1e300, 100}};
    for (const auto& c : cases) EXPECT_EQ(c.nPercent, CCardGraphCore::LevelPercent(c.dLevel)) << c.dLevel;
    // Ordered comparisons with NaN are false, so it can slip through a plain range check, and
    // converting it to int is undefined; the answer has to be 0.
    EXPECT_EQ(0, CCardGraphCore::LevelPercent(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(CardGraphDevices, ListsFromTheDeviceEnumerator) {
    EXPECT_TRUE(m_core.m_lists.IsEmpty(DEVICE_LIST_OTHER));
    std::vector<std::string> codecs;
    // Rebuilds the expected codec list by the same ordering rule, in the order of enumeration, so
    // the comparison below also checks the order.
    for (const std::string& name : Enumerated(DEVICE_KIND_VIDEO_COMPRESSOR))
        if (name >= "MPEG-4") codecs.push_back(name);
    EXPECT_EQ(codecs, Names(m_core.m_lists, DEVICE_LIST_MPEG4_CODECS));
    for (const std::string& name : Names(m_core.m_lists, DEVICE_LIST_MPEG4_CODECS))
        EXPECT_NE(0u, name.find("Cinepak")) << name;  // sorts before "MPEG-4"
    EXPECT_FALSE(m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS));  // Wine's own codecs sort after it

    std::vector<std::string> inputs = Names(m_core.m_lists, DEVICE_LIST_AUDIO_INPUTS);
    EXPECT_EQ(Enumerated(DEVICE_KIND_AUDIO_INPUT), inputs);
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ("In: default", inputs[0]);

    m_core.m_lists.Fill();  // a second fill replaces the lists
    EXPECT_EQ(inputs, Names(m_core.m_lists, DEVICE_LIST_AUDIO_INPUTS));
}

TEST_F(CardGraphDevices, AudioCaptureTakesTheFirstInputWhenNoneIsNamed) {
    ASSERT_TRUE(m_core.AddAudioCapture());
    ASSERT_NE(nullptr, m_core.m_pAudioCapture);
    // The name of the device chosen is written back to the core, while the wrapper itself goes by
    // "AudioDevice".
    EXPECT_STREQ("In: default", m_core.m_szAudioDevice);
    EXPECT_STREQ("AudioDevice", m_core.m_pAudioCapture->GetName());
    EXPECT_EQ(1, CountFilters());
    CAudioCaptureWrapper* pFirst = m_core.m_pAudioCapture;
    EXPECT_TRUE(m_core.AddAudioCapture());  // one device per graph
    EXPECT_EQ(pFirst, m_core.m_pAudioCapture);
    EXPECT_EQ(1, CountFilters());
}

TEST_F(CardGraphDevices, AudioCaptureReplacesANameThatCannotBeAdded) {
    strcpy(m_core.m_szAudioDevice, "Orvanta Missing Audio");
    ASSERT_TRUE(m_core.AddAudioCapture());
    EXPECT_STREQ("In: default", m_core.m_szAudioDevice);
    DWORD dwVolume = 0;
    // Reading the volume shows that the wrapper holds a working device after the fallback; the
    // value itself depends on the machine and is not checked. The count of one below shows that
    // the failed name left no filter in the graph.
    EXPECT_TRUE(m_core.m_pAudioCapture->GetVolume(&dwVolume));
    EXPECT_EQ(1, CountFilters());
}

TEST_F(CardGraphDevices, NoAudioInputsNoAudioCapture) {
    // Undoes the fill made by SetUp, so there is no first input to fall back on. The failed call
    // must leave the pointer, the graph and the stored name untouched.
    m_core.m_lists.FreeAll();
    EXPECT_FALSE(m_core.AddAudioCapture());
    EXPECT_EQ(nullptr, m_core.m_pAudioCapture);
    EXPECT_EQ(0, CountFilters());
    EXPECT_STREQ("", m_core.m_szAudioDevice);
}

TEST_F(CardGraphDevices, CaptureLineFallsBackToTheFirstSourceLine) {
    // Wine's recording mixer has one source line and no "Line In".
    CMixerControl mixer;
    std::vector<std::string> sources;
    // The mixer is opened directly to learn the name of its first source line, which the core is
    // then expected to choose.
    ASSERT_TRUE(mixer.Open("In: default", MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL));
    ASSERT_TRUE(mixer.GetSourceLineNames(sources));
    ASSERT_FALSE(sources.empty());
    mixer.Close();

    // The stored line is still the default "Line In", which this mixer lacks, so the choice
    // succeeds by replacing it with the first source line.
    strcpy(m_core.m_szAudioDevice, "In: default");
    EXPECT_FALSE(m_core.HasLineInSource());
    EXPECT_TRUE(m_core.ChooseCaptureInputLine());
    EXPECT_EQ(sources[0], m_core.m_szCaptureLine);

    m_core.m_szCaptureLine[0] = '\0';  // no name stored: the line-in line, else none
    EXPECT_TRUE(m_core.ChooseCaptureInputLine());
    EXPECT_STREQ("", m_core.m_szCaptureLine);

    strcpy(m_core.m_szAudioDevice, "Out: default");  // no recording destination
    strcpy(m_core.m_szCaptureLine, "Line In");
    // When the mixer line cannot be opened, the choice fails and keeps the stored name instead of
    // clearing or replacing it.
    EXPECT_FALSE(m_core.ChooseCaptureInputLine());
    EXPECT_STREQ("Line In", m_core.m_szCaptureLine);
}

TEST_F(CardGraphDevices, AudioInputNamesAreTheDeviceInputPins) {
    EXPECT_EQ(0, m_core.GetAudioInputArray().GetSize());
    ASSERT_TRUE(m_core.AddAudioCapture());
    // The names come from the pins of the capture filter, so the device has to be added first;
    // until then the array is empty.
    m_core.FillAudioInputNames();
    std::vector<std::string> pins;
    for (CPinWrapper* p = m_core.m_pAudioCapture->GetPinList(); p; p = p->m_pNext) {
        PIN_DIRECTION d;
        // Output pins, and pins whose direction cannot be read, are left out of the expected
        // names.
        if (p->QueryDirection(&d) && d == PINDIR_INPUT) pins.push_back(p->m_szName);
    }
    // Fatal on a mismatch, because the loop below indexes the array by the number of pins.
    ASSERT_EQ((INT_PTR)pins.size(), m_core.GetAudioInputArray().GetSize());
    for (size_t i = 0; i < pins.size(); i++) EXPECT_EQ(pins[i], (const char*)m_core.GetAudioInputArray()[(INT_PTR)i]);
}
