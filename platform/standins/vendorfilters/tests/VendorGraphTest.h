// Helpers of the vendor stand-in tests: a Wine graph with the registered
// test push source and recording sink, and small COM helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaType.h"
#include "StandinTesting.h"
#include "TestFilters.h"
#include "TestSupport.h"

using kavstandin::ComPtr;
using kavstandin::ComScope;
using kavstandin::MakeData;
using kavstandin::PinOf;
using kavstandin::ReadLines;
using kavstandin::Wide;

// Source -> (filters under test) -> sink, in a Wine graph.
class VendorGraph : public ::testing::Test {
protected:
    // An ASSERT that fails here leaves SetUp at once; GoogleTest then skips the test body but
    // still runs TearDown, so the members may be only partly filled by then.
    void SetUp() override {
        m_dir = kavtest::MakeTempDir("vendorfilters");
        m_log = m_dir + "\\sink.log";
        m_vendorLog = m_dir + "\\vendor.log";
        SetEnvironmentVariableA("KAV_VENDOR_LOG", m_vendorLog.c_str());
        // Both variables belong to the whole process. The failure setting is cleared so that a
        // value from the surroundings cannot reach this test.
        SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                  (void**)&m_graph));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavPushSource, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                                  (void**)&m_sourceFilter));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_KavRecordingSink, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IBaseFilter, (void**)&m_sinkFilter));
        ASSERT_HRESULT_SUCCEEDED(m_sourceFilter->QueryInterface(IID_IKavPushSource, (void**)&m_source));
        ASSERT_HRESULT_SUCCEEDED(m_sinkFilter->QueryInterface(IID_IKavRecordingSink, (void**)&m_sink));
        ASSERT_HRESULT_SUCCEEDED(m_sink->SetLogFile(Wide(m_log).c_str()));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_sourceFilter, L"Source"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(m_sinkFilter, L"Sink"));
        ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control));
    }
    void TearDown() override {
        // m_control is the last member SetUp fills, so it is still null when an earlier step
        // failed.
        if (m_control.p) m_control->Stop();
        SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
        SetEnvironmentVariableA("KAV_VENDOR_LOG", NULL);
    }
    // Adds a stand-in by class identifier.
    void AddVendor(REFCLSID clsid, LPCWSTR pszName, IBaseFilter** ppFilter) {
        // A failed ASSERT returns from this helper only and the calling test runs on, so a caller
        // that needs the filter has to check for a fatal failure itself.
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)ppFilter));
        ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(*ppFilter, pszName));
    }
    // ConnectDirect puts no other filters between the two pins, so a refusal by the filters under
    // test shows up as a failed result. The null media type leaves the choice of format to the
    // pins.
    HRESULT Connect(IBaseFilter* pFrom, LPCWSTR pszOut, IBaseFilter* pTo, LPCWSTR pszIn) {
        ComPtr<IPin> out, in;
        out.p = PinOf(pFrom, pszOut);
        in.p = PinOf(pTo, pszIn);
        if (!out.p || !in.p) return E_NOINTERFACE;
        return m_graph->ConnectDirect(out, in, NULL);
    }
    LONGLONG SinkBytes(int iPin = 0) {
        LONG cSamples = 0, cEos = 0;
        LONGLONG cb = 0;
        m_sink->GetCounts(iPin, &cSamples, &cb, &cEos);
        return cb;
    }
    // Waits until the sink has had at least cb bytes (or 10 s passed).
    LONGLONG WaitSinkBytes(LONGLONG cb) {
        // 1000 rounds of 10 ms make up the 10 s. The count is returned either way, so the caller
        // has to compare it with cb to notice a timeout. Only pin 0 is watched.
        for (int i = 0; i < 1000 && SinkBytes() < cb; i++) Sleep(10);
        return SinkBytes();
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the interface
    // pointers below must be gone before it.
    ComScope m_com;
    std::string m_dir, m_log, m_vendorLog;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IBaseFilter> m_sourceFilter, m_sinkFilter;
    ComPtr<IKavPushSource> m_source;
    ComPtr<IKavRecordingSink> m_sink;
    ComPtr<IMediaControl> m_control;
};
