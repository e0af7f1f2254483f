// Hours of use in a few cycles, through the exported API on the simulated
// Selmora card: record start/stop cycles and opens of the recorded files in
// the file player leave the process with as many threads and about as many
// handles as after the first cycle, and each cycle asks the system device
// enumerator for as many class enumerators as the first one did (counted by
// a class object of this thread's apartment standing in front of the
// system's, which the engine and DirectShow reach through CoCreateInstance).
// Counts only, no times.
#include <gtest/gtest.h>

#include <windows.h>

#include <dshow.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <functional>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "ProcessHandles.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

LONG g_nClassEnumerators = 0;

// The system device enumerator with its class enumerators counted.
class CCountingDevEnum : public ICreateDevEnum {
public:
    explicit CCountingDevEnum(ICreateDevEnum* pInner) : m_nRef(1), m_pInner(pInner) { m_pInner->AddRef(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ICreateDevEnum) {
            *ppv = static_cast<ICreateDevEnum*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0) {
            m_pInner->Release();
            delete this;
        }
        return n;
    }
    STDMETHODIMP CreateClassEnumerator(REFCLSID clsid, IEnumMoniker** ppEnum, DWORD dwFlags) override {
        InterlockedIncrement(&g_nClassEnumerators);
        return m_pInner->CreateClassEnumerator(clsid, ppEnum, dwFlags);
    }

private:
    LONG m_nRef;
    ICreateDevEnum* m_pInner;
};

class CCountingFactory : public IClassFactory {
public:
    explicit CCountingFactory(IClassFactory* pInner) : m_pInner(pInner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (pOuter) return CLASS_E_NOAGGREGATION;
        ICreateDevEnum* pInner = NULL;
        HRESULT hr = m_pInner->CreateInstance(NULL, IID_ICreateDevEnum, (void**)&pInner);
        if (FAILED(hr)) return hr;
        CCountingDevEnum* pCounting = new CCountingDevEnum(pInner);
        pInner->Release();
        hr = pCounting->QueryInterface(riid, ppv);
        pCounting->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    IClassFactory* m_pInner;
};

int ThreadCount() {
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te = {sizeof(te)};
    int n = 0;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        n += te.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(hSnap);
    return n;
}

// One kind of cycle, run nCycles times: the class enumerators of every cycle
// equal the first cycle's, the threads come back to the first cycle's count
// (at most one more, a worker of Wine's thread pool) once it is over, and
// so do the handles (at most one more: a handle left by each graph, one a
// cycle, is two more by the third cycle).
int RunCycles(const char* pszWhat, int nCycles, const std::function<int(int)>& cycle, int nBase) {
    const int c_nHandleSlack = 1;
    int nFirstEnumerators = -1, nFirstThreads = -1, nFirstHandles = -1;
    for (int i = 0; i < nCycles; ++i) {
        const LONG nBefore = g_nClassEnumerators;
        if (int nCode = cycle(i)) return nCode;
        const int nEnumerators = g_nClassEnumerators - nBefore;
        PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
        GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
        const int nHandles = kavtest::ProcessHandleCount();
        printf("%s %d: %d class enumerators, %d threads, %d handles, %.0f MB\n", pszWhat, i + 1, nEnumerators,
               ThreadCount(), nHandles, pmc.WorkingSetSize / 1048576.0);
        if (i == 0) {
            nFirstEnumerators = nEnumerators;
            nFirstThreads = ThreadCount();
            nFirstHandles = nHandles;
            if (nHandles <= 0) return e2e::Fail(nBase + 3, "%s: the system handle table is not readable", pszWhat);
            continue;
        }
        if (nEnumerators != nFirstEnumerators)
            return e2e::Fail(nBase + 1, "%s %d: %d class enumerators, the first cycle %d", pszWhat, i + 1, nEnumerators,
                             nFirstEnumerators);
        if (!e2e::WaitFor([&] { return ThreadCount() <= nFirstThreads + 1; }, 20000))
            return e2e::Fail(nBase + 2, "%s %d: %d threads, after the first cycle %d", pszWhat, i + 1, ThreadCount(),
                             nFirstThreads);
        if (!e2e::WaitFor([&] { return kavtest::ProcessHandleCount() <= nFirstHandles + c_nHandleSlack; }, 5000))
            return e2e::Fail(nBase + 4, "%s %d: %d handles, after the first cycle %d", pszWhat, i + 1,
                             kavtest::ProcessHandleCount(), nFirstHandles);
    }
    return 0;
}

KAV_TEST_CHILD(long_run_cycles) {
    // The system's device enumerator behind a counting one, for this
    // thread's apartment (the engine builds its graphs on this thread).
    IClassFactory* pSystem = NULL;
    if (FAILED(CoInitialize(NULL)) || FAILED(CoGetClassObject(CLSID_SystemDeviceEnum, CLSCTX_INPROC_SERVER, NULL,
                                                              IID_IClassFactory, (void**)&pSystem)))
        return e2e::Fail(1, "no system device enumerator");
    CCountingFactory factory(pSystem);
    DWORD dwCookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_SystemDeviceEnum, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &dwCookie)))
        return e2e::Fail(2, "the counting device enumerator is not registered");

    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 3;
    if (g_nClassEnumerators == 0) return e2e::Fail(4, "the engine's lookups do not reach the counting enumerator");
    Export_Zol_SetRecdDispQuality(hEngine, MMS_TUNER, GOODDISPLAY_GOOD);
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_DVD);
    std::vector<std::string> files;
    int nCode = RunCycles(
        "record", 4,
        [&](int i) {
            std::string strPath = e2e::OutputDir() + "longrun_" + std::to_string(i + 1) + ".mpg";
            DeleteFileA(strPath.c_str());
            Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
            if (!Export_Zol_StartRecord(hEngine, MMS_TUNER)) return e2e::Fail(10, "recording %d refused", i + 1);
            if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 30000))
                return e2e::Fail(11, "recording %d writes nothing", i + 1);
            if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(12, "recording %d does not stop", i + 1);
            if (!e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000))
                return e2e::Fail(13, "no preview after recording %d", i + 1);
            files.push_back(strPath);
            return 0;
        },
        20);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);

    // The recordings opened in the file player one after the other, each
    // played a moment in the window.
    void* hPlayer = nCode ? NULL : Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    if (!nCode && !hPlayer) nCode = e2e::Fail(30, "no file player");
    if (!nCode)
        nCode = RunCycles(
            "open", (int)files.size(),
            [&](int i) {
                if (Export_Zol_CreateGraph(hPlayer) < 0) return e2e::Fail(40, "open %d: no graph", i + 1);
                if (Export_Zol_LoadMediaFile(hPlayer, files[i].c_str()) != S_OK)
                    return e2e::Fail(41, "open %d: %s not loaded", i + 1, files[i].c_str());
                Export_Zol_SetDisplayWindow(hPlayer, MMS_MEDIAFILE, hWnd, hWnd);
                if (Export_Zol_Run(hPlayer, MMS_MEDIAFILE, 0) < 0) return e2e::Fail(42, "open %d: does not play", i + 1);
                if (!e2e::WaitFor([&] { return Export_Zol_GetCurrentPosition(hPlayer) > 0; }, 20000))
                    return e2e::Fail(43, "open %d: the position stands", i + 1);
                Export_Zol_Stop(hPlayer, MMS_MEDIAFILE, 1);
                Export_Zol_DestoryGraph(hPlayer);
                return 0;
            },
            50);
    if (hPlayer) Export_Zol_DestoryMediaPlayer(hPlayer);
    CoRevokeClassObject(dwCookie);
    pSystem->Release();
    return nCode;
}

}  // namespace

TEST(LongRun, RecordingsAndFileOpensDoTheSameWorkEachTime) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("long_run_cycles", {}, 600000));
    SelectSimCaptureFamily(NULL);
}
