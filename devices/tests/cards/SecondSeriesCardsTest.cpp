// The capture cards of the second series end to end on the simulated
// hardware: each registry row binds its wrapper class through the graph
// wrapper, opens the card's hardware, reads the EEPROM, makes the tuner,
// tunes a carrier (lock) and a gap (no lock), and reads remote keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CaptureTestSupport.h"
#include "DriverTunerCardWrappers.h"
#include "DvbcTsCaptureWrapper.h"
#include "FilterRegistry.h"
#include "Go7007CaptureWrapper.h"
#include "SecondSeriesCardWrappers.h"
#include "SimCard.h"
#include "SimGo7007.h"
#include "TestSupport.h"
#include "UsbVendorBoxWrappers.h"
#include "transports/SimDevicePort.h"

namespace {

// "video_profiles.txt" of the GO7007 device in the Windows folder for the
// life of the object.
class CProfileFile {
public:
    CProfileFile() {
        char szWindows[MAX_PATH];
        GetWindowsDirectoryA(szWindows, MAX_PATH);
        m_path = std::string(szWindows) + "\\video_profiles.txt";
        kavtest::WriteWholeFile(m_path, simhw::CSimGo7007::ProfileFileText());
    }
    ~CProfileFile() { DeleteFileA(m_path.c_str()); }

private:
    std::string m_path;
};

struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

template <class T>
bool Is(CFilterWrapper* p) {
    return dynamic_cast<T*>(p) != NULL;
}

// kGpioKeys: keys on the GPIO lines, which the simulated card does not drive.
enum Remote { kNoRemote, kRemote, kGpioKeys };

struct CardRow {
    const wchar_t* pszFamily;
    const char* pszName;
    std::function<bool(CFilterWrapper*)> isClass;
    int nHardwareType;
    Remote remote;
    bool bTunes;
};

const CardRow c_rows[] = {
    {L"Trident Quillet Capture", "Trident Quillet Capture", Is<CTridentQuilletCaptureWrapper>, 19, kRemote, true},
    {L"Conexant Raptor Video Capture", "Conexant Raptor Video Capture", Is<CConexantRaptorVideoCaptureWrapper>, 13,
     kRemote, true},
    {L"Lisomar Capture", "Lisomar Capture", Is<CLisomarCaptureWrapper>, 14, kRemote, true},
    {L"Drabel Capture", "Drabel Capture", Is<CDrabelCaptureWrapper>, 12, kRemote, true},
    {L"orvanta Halmor Device", "orvanta Halmor Device", Is<CHalmorDeviceWrapper>, 15, kRemote, true},
    {L"Fennick A/V Capture", "Fennick A/V Capture", Is<CFennickAvCaptureWrapper>, 18, kRemote, true},
    {L"Trident USB Capture", "Trident USB Capture", Is<CTridentUsbCaptureWrapper>, 17, kRemote, true},
    {L"TridVid Capture", "TridVid Capture", Is<CTridVidCaptureWrapper>, 0, kRemote, true},
    {L"BlackBird Video Capture", "BlackBird Video Capture", Is<CBlackBirdVideoCaptureWrapper>, 11, kNoRemote, true},
    {L"Orvanta PlenarBox", "Orvanta PlenarBox", Is<CPlenarBoxWrapper>, 10, kRemote, true},
    {L"TFTV Capture", "TFTV Capture", Is<CTftvCaptureWrapper>, 2, kGpioKeys, true},
    {L"TV AV Capture", "TV AV Capture", Is<CTvAvCaptureWrapper>, 2, kGpioKeys, true},
    {L"DVBC TS Capture", "DVBC TS Capture", Is<CDvbcTsCaptureWrapper>, 16, kNoRemote, false},
};

// Reads keys until one comes (the boards show a key for a few reads).
bool ReadKey(CCaptureWrapper* pWrapper, BYTE* pKey) {
    for (int i = 0; i < 50; ++i) {
        if (pWrapper->ReadRemoteKey(pKey)) return true;
        Sleep(5);
    }
    return false;
}

TEST(SecondSeriesCards, EveryRowOpensItsCardTunesAndReadsKeys) {
    CProfileFile profiles;
    for (const CardRow& row : c_rows) {
        SCOPED_TRACE(row.pszName);
        CFamilyScope family(row.pszFamily);
        ASSERT_HRESULT_SUCCEEDED(family.Result());
        ComScope com;
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        CFilterWrapper* pFilter = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, row.pszName, row.pszName);
        ASSERT_NE(nullptr, pFilter);
        EXPECT_TRUE(row.isClass(pFilter));
        CCaptureWrapper* pWrapper = dynamic_cast<CCaptureWrapper*>(pFilter);
        ASSERT_NE(nullptr, pWrapper);
        EXPECT_EQ(row.nHardwareType, pWrapper->GetHardwareType());
        EXPECT_EQ('T', pWrapper->m_nTunerVendor);
        EXPECT_EQ(4, pWrapper->m_nTunerModel);
        ASSERT_NE(nullptr, pWrapper->GetTuner());
        simhw::CSimCard* pCard = SimCardOf(pWrapper->GetFilter());
        ASSERT_NE(nullptr, pCard);
        if (row.bTunes) {
            DWORD hz = 0;
            BOOL bLocked = FALSE;
            EXPECT_TRUE(pWrapper->SetTvFrequency(176250.0f));
            ASSERT_TRUE(SimTuned(pWrapper->GetFilter(), &hz, &bLocked));
            EXPECT_NEAR(176250000.0, double(hz), 62500.0);
            EXPECT_TRUE(bLocked);
            long lLocked = -1;
            EXPECT_EQ(S_OK, pWrapper->IsSignalLocked(&lLocked));
            EXPECT_EQ(1, lLocked);
            pWrapper->SetTvFrequency(140000.0f);
            ASSERT_TRUE(SimTuned(pWrapper->GetFilter(), &hz, &bLocked));
            EXPECT_FALSE(bLocked);
            EXPECT_EQ(S_OK, pWrapper->IsSignalLocked(&lLocked));
            EXPECT_EQ(0, lLocked);
        }
        BYTE key = 0;
        if (row.remote != kGpioKeys) EXPECT_FALSE(pWrapper->ReadRemoteKey(&key));
        if (row.remote == kRemote) {
            pCard->InjectRemoteKey(0x45);
            EXPECT_TRUE(ReadKey(pWrapper, &key));
            EXPECT_EQ(0x45, key);
        }
        graph.RemoveAllFilterWrappers();
        graph.ReleaseGraph();
    }
}

}  // namespace
