// The program's export table, read the way another program reads it: every
// engine function under its plain name, found with GetProcAddress and called
// through the pointer it gives. Nothing in this program names the functions;
// they are there because the program links the whole engine library.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

namespace {

// Checks the engine's exported interface from the outside, with no header or import to lean on.
// One test compares this list with the names found by walking the export directory in memory, then
// asks the loader for each name. The other casts a few of the addresses to function pointer types
// written out by hand and calls them, mostly with a null player. The list is the reference for the
// first test, so an engine export added, dropped or renamed has to be changed here too, spelling
// included.
const char* const c_apszEngineExports[] = {
    "Export_Zol_CreateMediaPlayer",
    "Export_Zol_DestoryMediaPlayer",
    "Export_Zol_bHaveTuneProbe",
    "Export_Zol_SetTFVolumeParam",
    "Export_Zol_SetAudioPlayOutput",
    "Export_Zol_SetAudioPlayDev",
    "Export_Zol_GetFilePlayGraphState",
    "Export_Zol_GetCardType",
    "Export_Zol_Set3DComb",
    "Export_Zol_SetDVDParam",
    "Export_Zol_GetHALChipType",
    "Export_Zol_SetMPEG4Param",
    "Export_Zol_SetMPEG4AudioCode",
    "Export_Zol_GetVideoStandard",
    "Export_Zol_SetCustionRecFormatParam",
    "Export_Zol_bHALCard",
    "Export_Zol_GetVideoPropValue",
    "Export_Zol_bHaveTune",
    "Export_Zol_MuteCard",
    "Export_Zol_Is7134Card",
    "Export_Zol_GetTFBufFileSize",
    "Export_Zol_SetTFReadPos",
    "Export_Zol_GetTFCurBufLen",
    "Export_Zol_GetTFCurReadPos",
    "Export_Zol_GetTFCurWritePos",
    "Export_Zol_GetTFTotalSize",
    "Export_Zol_SetTFFilePath",
    "Export_Zol_GetTFState",
    "Export_Zol_SetTFMode",
    "Export_Zol_SetTFSpace",
    "Export_Zol_StopTimeShift",
    "Export_Zol_PauseTimeShift",
    "Export_Zol_StartTimeShift",
    "Export_Zol_TriggerRemotCtrl",
    "Export_Zol_SetTunerVideoStandard",
    "Export_Zol_SetVolumeMute",
    "Export_Zol_GetVolumeMute",
    "Export_Zol_GetFreqScope",
    "Export_Zol_SetFrequence",
    "Export_Zol_SetCountryCodeByTuner",
    "Export_Zol_StopChannelSearch",
    "Export_Zol_StartChannelSearch",
    "Export_Zol_SetChannelTable",
    "Export_Zol_HideRecordPrev",
    "Export_Zol_GetAudioInputArray",
    "Export_Zol_SetPreviewSize",
    "Export_Zol_GetDVPlayState",
    "Export_Zol_SetDefaultViewSize",
    "Export_Zol_GetDataSignal",
    "Export_Zol_GetMode",
    "Export_Zol_DVActiveDeviceLost",
    "Export_Zol_GetDVPlayRate",
    "Export_Zol_GetDVTimeCode",
    "Export_Zol_GetColorKey",
    "Export_Zol_SetMPeg4Size",
    "Export_Zol_PreInitialize",
    "Export_Zol_StartAccessZol",
    "Export_Zol_StopAccessZol",
    "Export_Zol_GetDVWorkMode",
    "Export_Zol_SetTransportMode",
    "Export_Zol_SetVideoPropertyValue",
    "Export_Zol_SetAudioDevInput",
    "Export_Zol_SetAudioInput",
    "Export_Zol_SetRecordFilePath",
    "Export_Zol_Run",
    "Export_Zol_SwitchSourVideo",
    "Export_Zol_SetMode",
    "Export_Zol_GetRecordPauseState",
    "Export_Zol_GetRecordRunState",
    "Export_Zol_PauseRecord",
    "Export_Zol_StartRecord",
    "Export_Zol_Pause",
    "Export_Zol_Stop",
    "Export_Zol_GetRecordFormat",
    "Export_Zol_SetRecordFormat",
    "Export_Zol_SetRecdDispQuality",
    "Export_Zol_SetCardPreviewSize",
    "Export_Zol_SetOverlay",
    "Export_Zol_SetHalfRate",
    "Export_Zol_SnapToFile",
    "Export_Zol_SetNoiseReduceValue",
    "Export_Zol_SetShowQuality",
    "Export_Zol_SetVidoViewSize",
    "Export_Zol_DeleteOverlay",
    "Export_Zol_StopRecord",
    "Export_Zol_SetRecordState",
    "Export_Zol_GetRecordState",
    "Export_Zol_IsHaveCard",
    "Export_Zol_ShowVideoWnd",
    "Export_Zol_SendMsgWnd",
    "Export_Zol_FreeGraphEvent",
    "Export_Zol_GetGraphEvent",
    "Export_Zol_GetGraphState",
    "Export_Zol_SetSnapEnable",
    "Export_Zol_GetMediaFileFormat",
    "Export_Zol_SpeedMoveByRate",
    "Export_Zol_SingleFrameToStep",
    "Export_Zol_GetVideoSourceSize",
    "Export_Zol_SetCurrentPosition",
    "Export_Zol_GetCurrentPosition",
    "Export_Zol_GetStreamDuration",
    "Export_Zol_DestoryGraph",
    "Export_Zol_CreateGraph",
    "Export_Zol_ResetWindowPosition",
    "Export_Zol_SetNotifyWindow",
    "Export_Zol_SetDisplayWindow",
    "Export_Zol_LoadMediaFile",
    "Export_Zol_SetCMTMode",
    "Export_Zol_GetCMTMode",
};

// Names of the module's export directory.
std::set<std::string> ExportedNames(HMODULE hModule) {
    std::set<std::string> names;
    // A module handle is the address the image is mapped at, so each relative address in its
    // headers becomes a pointer by adding this base.
    const BYTE* pBase = reinterpret_cast<const BYTE*>(hModule);
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const IMAGE_NT_HEADERS* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // An image that exports nothing has a zero here; without this return the DOS header would be
    // read as an export directory.
    if (dir.VirtualAddress == 0) return names;
    const IMAGE_EXPORT_DIRECTORY* pExports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(pBase + dir.VirtualAddress);
    // Two steps of relative addresses: this one leads to an array of DWORDs, and each DWORD is in
    // turn the relative address of a zero-terminated name.
    const DWORD* pNames = reinterpret_cast<const DWORD*>(pBase + pExports->AddressOfNames);
    // NumberOfNames counts the named exports only; a function exported by ordinal alone has no
    // entry here and stays out of the set.
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i) names.insert(reinterpret_cast<const char*>(pBase + pNames[i]));
    return names;
}

// A NULL module name means the executable of the process, not a DLL it has loaded. The result is
// null for a name that isn't exported.
FARPROC Find(const char* pszName) { return GetProcAddress(GetModuleHandleA(NULL), pszName); }

TEST(EngineExports, ProgramExportsTheEngineFunctionsByPlainName) {
    std::set<std::string> expected(std::begin(c_apszEngineExports), std::end(c_apszEngineExports));
    // A name listed twice would collapse in the set and give 108, so this catches a duplicate as
    // well as a list whose length changed.
    ASSERT_EQ(109u, expected.size());
    std::set<std::string> engine;
    // The search is for the text anywhere in the name, not just at its start, so a form such as
    // _Export_Zol_Run@4 is also collected and makes the comparison below fail.
    for (const std::string& name : ExportedNames(GetModuleHandleA(NULL)))
        if (name.find("Export_Zol") != std::string::npos) engine.insert(name);
    EXPECT_EQ(expected, engine);  // no other (decorated) forms either
    for (const char* pszName : c_apszEngineExports) EXPECT_NE(nullptr, Find(pszName)) << pszName;
}

TEST(EngineExports, CallsThroughTheExportTableWork) {
    // The casts below hide any mismatch from the compiler: these types must agree with the
    // engine's real parameters and calling convention, or the calls go wrong at run time.
    typedef void* (*PFN_CREATE)(int);
    typedef void (*PFN_DESTROY)(void*);
    typedef int (*PFN_GETRECORDFORMAT)(void*, int);
    typedef long (*PFN_SETCURRENTPOSITION)(void*, __int64);
    typedef const void* (*PFN_GETAUDIOINPUTARRAY)(void*, int);
    PFN_CREATE pfnCreate = reinterpret_cast<PFN_CREATE>(Find("Export_Zol_CreateMediaPlayer"));
    // "Destory" is the exported spelling; correcting it here would make the lookup return null.
    PFN_DESTROY pfnDestroy = reinterpret_cast<PFN_DESTROY>(Find("Export_Zol_DestoryMediaPlayer"));
    PFN_GETRECORDFORMAT pfnGetRecordFormat = reinterpret_cast<PFN_GETRECORDFORMAT>(Find("Export_Zol_GetRecordFormat"));
    PFN_SETCURRENTPOSITION pfnSetPosition =
        reinterpret_cast<PFN_SETCURRENTPOSITION>(Find("Export_Zol_SetCurrentPosition"));
    PFN_GETAUDIOINPUTARRAY pfnGetNames = reinterpret_cast<PFN_GETAUDIOINPUTARRAY>(Find("Export_Zol_GetAudioInputArray"));
    // ASSERT rather than EXPECT, because the test must end here instead of calling through a null
    // pointer.
    ASSERT_TRUE(pfnCreate && pfnDestroy && pfnGetRecordFormat && pfnSetPosition && pfnGetNames);

    // Mode 3 must yield no player, so there is nothing to destroy afterwards.
    EXPECT_EQ(nullptr, pfnCreate(3));
    // No result to compare: the check is that destroying a null player returns.
    pfnDestroy(NULL);
    // Without a player the answer is still a definite 8, not 0.
    EXPECT_EQ(8, pfnGetRecordFormat(NULL, 4));
    EXPECT_EQ(E_POINTER, pfnSetPosition(NULL, 10000000));
    const void* pNames = pfnGetNames(NULL, 4);
    EXPECT_NE(nullptr, pNames);
    // Compares addresses, not contents: a different second argument must still give the very same
    // array.
    EXPECT_EQ(pNames, pfnGetNames(NULL, 1));
}

}  // namespace
