// The handle-free tuner probe over the simulated capture cards of the
// prefix: a card whose capture filter reaches no tuner, and one whose driver
// gives the capture filter a tuner upstream. Each probe runs in a fresh
// process, as the simulated card is chosen once per process.
#include <gtest/gtest.h>

#include <windows.h>
#include <uuids.h>

#include <string>
#include <vector>

#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "TunerProbe.h"

namespace {

// Child: exit code 10 + the probe's answer.
KAV_TEST_CHILD(probe_tuner) { return 10 + Export_Zol_bHaveTune(); }

// Child: the probe leaves the thread's COM as it found it.
KAV_TEST_CHILD(probe_keeps_com) {
    if (FAILED(CoInitializeEx(NULL, COINIT_MULTITHREADED))) return 2;
    Export_Zol_bHaveTune();
    // Still in the multithreaded apartment: asking for it again says so.
    HRESULT hr = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (hr != S_FALSE) return 3;
    CoUninitialize();
    CoUninitialize();
    return 0;
}

class TunerProbeTest : public ::testing::Test {
protected:
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

TEST_F(TunerProbeTest, CardWithoutDriverTunerHasNone) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(NULL));
    EXPECT_EQ(10, kavtest::RunChild("probe_tuner"));
}

TEST_F(TunerProbeTest, CardWithTunerUpstreamOfItsCaptureFilterHasOne) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(11, kavtest::RunChild("probe_tuner"));
}

TEST_F(TunerProbeTest, ProbeLeavesAnotherApartmentAlone) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("probe_keeps_com"));
}

TEST(TunerProbe, NullFilterIsRefused) { EXPECT_EQ(E_POINTER, ProbeCaptureFilterForTuner(NULL)); }

// A capture graph builder whose FindInterface answers from a script and
// writes down which look-ups were made.
class CScriptedBuilder : public ICaptureGraphBuilder2 {
public:
    struct Answer {
        HRESULT hr;
        bool bGivesInterface;
    };
    explicit CScriptedBuilder(std::vector<Answer> answers) : m_answers(answers) {}

    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SetFiltergraph(IGraphBuilder*) override { return E_NOTIMPL; }
    STDMETHODIMP GetFiltergraph(IGraphBuilder**) override { return E_NOTIMPL; }
    STDMETHODIMP SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter**, IFileSinkFilter**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter*, REFIID riid,
                               void** ppv) override {
        std::string strLookup = pCategory == NULL                    ? "none"
                                : *pCategory == LOOK_UPSTREAM_ONLY   ? "upstream"
                                : *pCategory == PIN_CATEGORY_CAPTURE ? "capture"
                                                                     : "other";
        strLookup += pType == NULL                     ? "/any"
                     : *pType == MEDIATYPE_Interleaved ? "/iavs"
                     : *pType == MEDIATYPE_Video       ? "/vids"
                                                       : "/other";
        if (riid != IID_IAMTVTuner) strLookup += "/not-a-tuner";
        m_lookups.push_back(strLookup);
        Answer answer = m_lookups.size() <= m_answers.size() ? m_answers[m_lookups.size() - 1] : Answer{E_FAIL, false};
        *ppv = NULL;
        if (answer.bGivesInterface) {
            ++m_nTunerRefs;
            *ppv = &m_tuner;
        }
        return answer.hr;
    }
    STDMETHODIMP RenderStream(const GUID*, const GUID*, IUnknown*, IBaseFilter*, IBaseFilter*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*, REFERENCE_TIME*, WORD,
                               WORD) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP AllocCapFile(LPCOLESTR, DWORDLONG) override { return E_NOTIMPL; }
    STDMETHODIMP CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) override { return E_NOTIMPL; }
    STDMETHODIMP FindPin(IUnknown*, PIN_DIRECTION, const GUID*, const GUID*, BOOL, int, IPin**) override {
        return E_NOTIMPL;
    }

    // The interface handed out: counts its releases.
    class CTuner : public IUnknown {
    public:
        explicit CTuner(int& nRefs) : m_nRefs(nRefs) {}
        STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
            *ppv = NULL;
            return E_NOINTERFACE;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
        STDMETHODIMP_(ULONG) Release() override { return --m_nRefs; }

    private:
        int& m_nRefs;
    };

    std::vector<Answer> m_answers;
    std::vector<std::string> m_lookups;
    int m_nTunerRefs = 0;
    CTuner m_tuner{m_nTunerRefs};
};

struct LookupCase {
    const char* pszName;
    std::vector<CScriptedBuilder::Answer> answers;
    HRESULT hrExpected;
    size_t nLookups;
};

TEST(TunerProbe, LooksUpstreamThenOnTheCapturePinAndNeedsAnInterface) {
    const HRESULT E_NOTUNER = static_cast<HRESULT>(0x80040218L);
    const std::vector<LookupCase> cases = {
        {"upstream tuner", {{S_OK, true}}, S_OK, 1},
        {"interleaved capture pin", {{E_FAIL, false}, {S_OK, true}}, S_OK, 2},
        {"video capture pin", {{E_FAIL, false}, {E_NOINTERFACE, false}, {S_OK, true}}, S_OK, 3},
        {"none anywhere", {{E_FAIL, false}, {E_FAIL, false}, {E_NOTUNER, false}}, E_NOTUNER, 3},
        // A look-up that claims success but hands nothing out found no tuner.
        {"success without interface", {{S_OK, false}, {S_FALSE, false}, {S_OK, false}}, E_NOINTERFACE, 3},
        {"empty success, then a tuner", {{S_OK, false}, {E_FAIL, false}, {S_OK, true}}, S_OK, 3},
    };
    const std::vector<std::string> order = {"upstream/any", "capture/iavs", "capture/vids"};
    for (const LookupCase& c : cases) {
        CScriptedBuilder builder(c.answers);
        EXPECT_EQ(c.hrExpected, FindTunerInterface(&builder, NULL)) << c.pszName;
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + c.nLookups), builder.m_lookups) << c.pszName;
        EXPECT_EQ(0, builder.m_nTunerRefs) << c.pszName;  // the tuner found is released
    }
}

}  // namespace
