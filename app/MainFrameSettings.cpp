// The settings file "ZolMaster.ini" beside the program, read and written by
// the profile functions' rules. A load (the start-up's, LoadSettings, the
// view's first layout, the exit's saves; a read or write on its own is a
// load of its own) reads the file once and looks its keys up in an index of
// that text; a write goes to the file at once. Its bytes are read and
// changed as they stand (SettingsFileText): only text with the UTF-8 or
// UTF-16 mark, which they read exactly, goes through the profile functions
// themselves.
#include "MainFrame.h"

#include <shlobj.h>
#include <stdlib.h>

#include <string>

#include "SettingsFileText.h"
#include "SettingsReading.h"

namespace {
const int c_nValueChars = 1024;
const char c_szSettingsFile[] = "\\ZolMaster.ini";

BOOL IsEmptyName(LPCSTR psz) { return psz == NULL || *psz == 0; }

enum FileRead { kRead, kMissing, kUnreadable };

// Another program may hold the file a moment (an editor, a reader that
// shares it with no writer): a sharing violation is tried again for up to
// a second.
HANDLE OpenSettingsFile(LPCSTR pszPath, DWORD dwAccess, DWORD dwShare, DWORD dwCreation) {
    for (int nTry = 0;; ++nTry) {
        HANDLE hFile = ::CreateFileA(pszPath, dwAccess, dwShare, NULL, dwCreation, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION || nTry >= 50) return hFile;
        ::Sleep(20);
    }
}

FileRead ReadFileText(LPCSTR pszPath, std::string& text) {
    text.clear();
    HANDLE hFile = OpenSettingsFile(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? kMissing : kUnreadable;
    }
    LARGE_INTEGER size = {};
    BOOL bRead = ::GetFileSizeEx(hFile, &size) && size.QuadPart < 0x7FFFFFFF;
    if (bRead && size.QuadPart > 0) {
        text.resize((size_t)size.QuadPart);
        DWORD dwRead = 0;
        bRead = ::ReadFile(hFile, &text[0], (DWORD)text.size(), &dwRead, NULL) && dwRead == text.size();
    }
    ::CloseHandle(hFile);
    return bRead ? kRead : kUnreadable;
}

// The whole text over the file in its place, readers of the file allowed
// meanwhile (a read-only file is left alone); TRUE when the file holds it.
BOOL WriteFileText(LPCSTR pszPath, const std::string& text) {
    HANDLE hFile = OpenSettingsFile(pszPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    DWORD dwWritten = 0;
    const BOOL bWritten = (text.empty() || (::WriteFile(hFile, text.data(), (DWORD)text.size(), &dwWritten, NULL) &&
                                            dwWritten == text.size())) &&
                          ::SetEndOfFile(hFile);
    ::CloseHandle(hFile);
    return bWritten;
}
}  // namespace

CString CMainFrame::GetModuleDirectory() const {
    char szPath[c_nValueChars] = {0};
    ::GetModuleFileNameA(NULL, szPath, c_nValueChars - 1);
    CString strPath = szPath;
    int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Left(nSlash) : strPath;
}

CString CMainFrame::GetSettingsFilePath() const { return GetModuleDirectory() + c_szSettingsFile; }

void CMainFrame::BeginSettingsLoad() { ++m_nSettingsLoads; }

void CMainFrame::EndSettingsLoad() {
    if (m_nSettingsLoads > 0 && --m_nSettingsLoads == 0) m_pLoadedSettings.reset();
}

// The text of the running load, read at its first access; NULL while the
// file cannot be read (the next access tries again). A missing file reads
// as an empty text.
const CSettingTextIndex* CMainFrame::LoadedSettings() {
    if (m_pLoadedSettings == NULL) {
        std::string text;
        if (ReadFileText(GetSettingsFilePath(), text) == kUnreadable) return NULL;
        m_bLoadedSettingsEncoded = IsProfileEncodedText(text);
        m_pLoadedSettings.reset(new CSettingTextIndex(std::move(text)));
    }
    return m_pLoadedSettings.get();
}

void CMainFrame::WriteSettingString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue) {
    if (IsEmptyName(pszSection) || IsEmptyName(pszKey)) return;
    CSettingsLoad load(this);
    const CSettingTextIndex* pLoaded = LoadedSettings();
    if (pLoaded == NULL) return;
    const CString strPath = GetSettingsFilePath();
    if (m_bLoadedSettingsEncoded) {
        ::WritePrivateProfileStringA(pszSection, pszKey, pszValue, strPath);
        return;
    }
    std::string text = pLoaded->Text();
    if (!SetSettingText(text, pszSection, pszKey, pszValue)) return;
    // The load goes on with the text written; after a failed write the
    // file's text is read again.
    const BOOL bWritten = WriteFileText(strPath, text);
    m_pLoadedSettings.reset(bWritten ? new CSettingTextIndex(std::move(text)) : NULL);
}

void CMainFrame::WriteSettingInt(LPCSTR pszSection, LPCSTR pszKey, int nValue) {
    CString strValue;
    strValue.Format("%d", nValue);
    WriteSettingString(pszSection, pszKey, strValue);
}

CString CMainFrame::ReadSettingString(LPCSTR pszSection, LPCSTR pszKey) {
    if (IsEmptyName(pszSection) || IsEmptyName(pszKey)) return CString();
    CSettingsLoad load(this);
    const CSettingTextIndex* pLoaded = LoadedSettings();
    if (pLoaded == NULL) return CString();
    if (m_bLoadedSettingsEncoded) {
        char szValue[c_nValueChars] = {0};
        ::GetPrivateProfileStringA(pszSection, pszKey, "", szValue, c_nValueChars, GetSettingsFilePath());
        return szValue;
    }
    std::string value;
    pLoaded->Find(pszSection, pszKey, value, c_nValueChars);
    return value.c_str();
}

// As StrToInt reads the value, but never wrapped: a number past 32 bits, or
// one whose use would overflow (SettingsReading), reads as the key's line in
// the default settings (0 without one).
int CMainFrame::ReadSettingInt(LPCSTR pszSection, LPCSTR pszKey) {
    if (IsEmptyName(pszSection) || IsEmptyName(pszKey)) return -1;
    BOOL bDefault = FALSE;
    const int nValue = SettingNumberOf(pszSection, pszKey, ReadSettingString(pszSection, pszKey), &bDefault);
    if (!bDefault) return nValue;
    int nDefault = nValue;
    const CString strDefault = DefaultSettingText(pszSection, pszKey);
    return !strDefault.IsEmpty() && ParseSettingNumber(strDefault, nDefault) ? nDefault : nValue;
}

// The value of a key in the default lines (m_defaultSettings), or empty.
CString CMainFrame::DefaultSettingText(LPCSTR pszSection, LPCSTR pszKey) const {
    BOOL bInSection = FALSE;
    for (int i = 0; i < m_defaultSettings.GetSize(); ++i) {
        CString strLine = m_defaultSettings[i];
        strLine.Trim();
        if (strLine.Left(1) == "[") {
            bInSection = strLine.CompareNoCase(CString("[") + pszSection + "]") == 0;
            continue;
        }
        const int nEquals = strLine.Find('=');
        if (!bInSection || nEquals < 0) continue;
        CString strKey = strLine.Left(nEquals), strValue = strLine.Mid(nEquals + 1);
        strKey.Trim();
        strValue.Trim();
        if (strKey.CompareNoCase(pszKey) == 0) return strValue;
    }
    return CString();
}

int CMainFrame::ReadSettingBool(LPCSTR pszSection, LPCSTR pszKey) {
    if (IsEmptyName(pszSection) || IsEmptyName(pszKey)) return -1;
    return ReadSettingInt(pszSection, pszKey) != 0 ? 1 : 0;
}

// With atof as a single-precision number; one past that range reads as the
// key's default line (0.0 without one).
float CMainFrame::ReadSettingFloat(LPCSTR pszSection, LPCSTR pszKey) {
    if (IsEmptyName(pszSection) || IsEmptyName(pszKey)) return 0.0f;
    BOOL bDefault = FALSE;
    const float fValue = SettingFloatOf(ReadSettingString(pszSection, pszKey), &bDefault);
    return bDefault ? SettingFloatOf(DefaultSettingText(pszSection, pszKey)) : fValue;
}

// ------------------------------------------------------------ the defaults

void CMainFrame::BuildDefaultSettings() {
    char szPictures[MAX_PATH] = {0};
    if (!::SHGetSpecialFolderPathA(NULL, szPictures, CSIDL_MYPICTURES, FALSE)) szPictures[0] = 0;
    CString strPictures = szPictures;
    CString strVideo = strPictures.IsEmpty() ? CString("C:\\Video") : strPictures.Left(1) + ":\\Video";
    ::CreateDirectoryA(strVideo, NULL);

    static const char* const c_apszRecord[] = {
        "[CardType]", "Kind=0",
        "[Record]", "RecordFormat=dvd", "CustomFormat=0", "RecordPath=", "Record Folder=video", "RecordRecMode=0",
        "RecordType=0", "RecordQuality=0", "Mpeg4Size=2", "nTimeShiftLengthSel=0", "bReseverTimeShift=0"};
    for (const char* psz : c_apszRecord) m_defaultSettings.Add(psz);
    m_defaultSettings.Add("[Snap]");
    m_defaultSettings.Add("FilePath=" + strPictures);
    m_defaultSettings.Add("Quality=85");
    m_defaultSettings.Add("SnapType=bmp");
    static const char* const c_apszDisk[] = {
        "[Disk]", "ReservedSpace=600", "MaxLength=120", "NoSpaceStop=0", "MaxStop=0", "NoDiskSpace=0", "nDisk=0",
        "strFolder=video", "ValidDisk=",
        "[Video SizeWH]", "bSizeWH=1",
        "[ShowPic]", "ShowPic=1"};
    for (const char* psz : c_apszDisk) m_defaultSettings.Add(psz);
    m_defaultSettings.Add("PicDirectory=" + strPictures);
    m_defaultSettings.Add("VideoDirectory=" + strVideo);
    m_defaultSettings.Add("ShowPicType=1");
    static const char* const c_apszSchedule[] = {
        "[Count]", "Count = 1",
        "[Format 0]", "FormatName=Name0", "bCheckOnce=1", "nDay=0", "nFormat=6", "date=2005-6-14", "nsource=2",
        "Time=12:46:18", "Length=3600", "bShutDown=0"};
    for (const char* psz : c_apszSchedule) m_defaultSettings.Add(psz);
    m_defaultSettings.Add("File=" + strVideo);
    m_defaultSettings.Add("[StreamProp]");
    m_defaultSettings.Add(g_nHalChipType == KSHAL_HALMOR ? "AVStreamSize=1" : "AVStreamSize=2");
    static const char* const c_apszStream[] = {
        "DVStreamSize=1", "bDVRecdShow=0", "bShowQuality=1", "bHalfFrame=0", "bOverlay=1", "Noise=8", "bNoise=0",
        "VolumnData = 50", "AudioRecdDev=0", "AudioRecdPort=-1", "AudioCtrlDev=0", "AudioCtrlPort=0"};
    for (const char* psz : c_apszStream) m_defaultSettings.Add(psz);

    m_defaultSettings.Add("[Video]");
    static const char* const c_apszVideo[][5] = {
        {"Brightness=114", "Contrast=62", "Hue=0", "Saturation=66", "Sharpness=8"},        // no encoder, kind 2
        {"Brightness=5020", "Contrast=2235", "Hue=5020", "Saturation=4980", "Sharpness=1"},  // kind 0
        {"Brightness=5000", "Contrast=5000", "Hue=5000", "Saturation=5000", "Sharpness=50"},  // kind 1
        {"Brightness=0", "Contrast=128", "Hue=0", "Saturation=128", "Sharpness=8"}};        // kind 3
    int nRow = -1;
    if (!g_bHalCard || g_nHalChipType == KSHAL_PLENARBOX)
        nRow = 0;
    else if (g_nHalChipType == KSHAL_CX23416)
        nRow = 1;
    else if (g_nHalChipType == KSHAL_CX23418)
        nRow = 2;
    else if (g_nHalChipType == KSHAL_HALMOR)
        nRow = 3;
    if (nRow >= 0)
        for (const char* psz : c_apszVideo[nRow]) m_defaultSettings.Add(psz);

    static const char* const c_apszTv[] = {
        "[TVSet]", "Country=66", "City=0", "Mode=2", "channel=-1", "bFavor=0", "bReserveName=0", "Source=0",
        "nAdjust=500"};
    for (const char* psz : c_apszTv) m_defaultSettings.Add(psz);
    static const char* const c_apszMpeg[] = {
        "Custom=FALSE", "AudioCrc=on", "AudioPut=3D", "AudioRate=44", "AudioDataRate=1", "VideoEncode=TRUE",
        "VideoVBR=7", "GOPSIZE=15", "CloseGop=FALSE", "VideoRate=3", "VideoResolution=0"};
    m_defaultSettings.Add("[MPEGONE]");
    for (const char* psz : c_apszMpeg) m_defaultSettings.Add(psz);
    m_defaultSettings.Add("[MPEGTWO]");
    for (const char* psz : c_apszMpeg) m_defaultSettings.Add(strcmp(psz, "VideoRate=3") == 0 ? "VideoRate=6" : psz);
    static const char* const c_apszModes[] = {"[Mode]", "AVType=NTSC", "SVType=NTSC", "[MPEG4]", "VARMODE=1", "VARBIT=7"};
    for (const char* psz : c_apszModes) m_defaultSettings.Add(psz);
    static const char* const c_apszDvd[] = {
        "bVideoCBR=1", "bAC3=0", "bNAVPack=0", "bAudioCRC=1", "nAudioMode=0", "nAudioBit=1", "nAudioSMBit=0",
        "nVideoBit=5", "fMuxData=0.00", "fPeakData=9.8"};
    for (const char* pszSection : {"[DVD]", "[DVDS]", "[DVDM]", "[DVDV]"}) {
        m_defaultSettings.Add(pszSection);
        for (const char* psz : c_apszDvd) m_defaultSettings.Add(psz);
    }
    static const char* const c_apszLast[] = {"[3DC]", "3DComb=0", "[VideoSet]", "InputSource=3"};
    for (const char* psz : c_apszLast) m_defaultSettings.Add(psz);

    WriteDefaultSettingsIfMissing();
}

BOOL CMainFrame::SettingsFileOpens() {
    HANDLE hFile = ::CreateFileA(GetSettingsFilePath(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    ::CloseHandle(hFile);
    return TRUE;
}

void CMainFrame::WriteDefaultSettingsIfMissing() {
    if (SettingsFileOpens()) return;
    CString strPath = GetSettingsFilePath();
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return;
    m_pLoadedSettings.reset();  // a running load reads the defaults
    CString strText;
    for (int i = 0; i < m_defaultSettings.GetSize(); ++i) {
        const CString& strLine = m_defaultSettings[i];
        if (strLine.IsEmpty()) continue;
        if (i > 0 && strLine.Find('[') >= 0) strText += "\r\n";
        strText += strLine + "\r\n";
    }
    DWORD dwWritten = 0;
    ::WriteFile(hFile, (LPCSTR)strText, (DWORD)strText.GetLength(), &dwWritten, NULL);
    ::CloseHandle(hFile);
}

// ------------------------------------------------------ an unreadable file

// Run before anything of the file is read or written: the profile functions
// would read junk as text and write it back with '?' in its place, and the
// defaults would follow it unseen. What the user had stays beside the
// program as "ZolMaster.ini.bad" (or "ZolMaster.ini_1.bad"...).
CString CMainFrame::KeepUnreadableSettingsAside() {
    CSettingsLoad load(this);
    const CSettingTextIndex* pLoaded = LoadedSettings();
    if (pLoaded == NULL) return CString();
    const std::string& bytes = pLoaded->Text();
    if (IsSettingsText(bytes.data(), bytes.size())) return CString();
    const CString strPath = GetSettingsFilePath();
    const CString strAside = UniqueFilePath(strPath + ".bad");
    if (!::MoveFileA(strPath, strAside)) return CString();
    m_pLoadedSettings.reset();
    return strAside;
}

// ---------------------------------------------------------- the card's kind

void CMainFrame::CheckCardKind() {
    int nKind = ReadSettingInt("CardType", "Kind");
    int nExpected;
    if (!g_bHalCard)
        nExpected = 0;
    else if (g_nHalChipType >= KSHAL_CX23416 && g_nHalChipType <= KSHAL_HALMOR)
        nExpected = g_nHalChipType + 1;
    else
        return;
    if (nKind != nExpected) ResetSettingsForCardKind(nExpected);
}

void CMainFrame::ResetSettingsForCardKind(int nKind) {
    ::DeleteFileA(GetSettingsFilePath());
    m_pLoadedSettings.reset();
    WriteDefaultSettingsIfMissing();
    WriteSettingInt("CardType", "Kind", nKind);
}
