/*
 * Gives the end-to-end tests a real video window, picture probes and recording checks, all driven
 * through the engine's exported calls. Waits go through Pump, so window messages are dispatched
 * while a condition is polled, and notices for the test window collect in one shared list that
 * CVideoWindow::Received filters. Pictures come back as bottom-up 24-bit rows, either from a
 * snapshot file or from the screen, and the ShowsXxx predicates judge them. The simulated card's
 * log is read through its control interface to compare encoder writes. Checks that return a code
 * use 0 for success and print their reason through Fail.
 */
#include "E2eSupport.h"

#include "TestCard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "AviFrames.h"
#include "StandinTesting.h"
#include "TestSupport.h"
#include "TestCard.h"
#include "TunerBase.h"

#include <ks.h>
#include <ksmedia.h>  // KSCATEGORY_ENCODER, after the DirectShow headers

namespace e2e {

namespace {

// One list for the whole process, because the static window procedure has no object to store into.
// Constructing a CVideoWindow clears it, so two windows at a time would share and lose messages.
std::vector<CVideoWindow::Message> s_received;
const char c_szClass[] = "KavE2eVideoWindow";

}  // namespace

// Messages from WM_USER up are recorded and answered with 0; the system's own go to the default
// procedure. Windows runs this on the thread that created the window, so the list needs no lock as
// long as that thread also reads it.
LRESULT CALLBACK CVideoWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg >= WM_USER) {
        s_received.push_back(Message{uMsg, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

CVideoWindow::CVideoWindow() : m_hWnd(NULL) {
    s_received.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandle(NULL);
    // The background is the colour ShowsVideo counts as empty, so any part the video leaves
    // uncovered can be told from a picture.
    wc.hbrBackground = CreateSolidBrush(c_crEmpty);
    wc.lpszClassName = c_szClass;
    RegisterClassA(&wc);
    // A popup without border or caption has a client area of exactly the size given here.
    // WS_CLIPCHILDREN keeps the background from being painted over a child video window.
    m_hWnd = CreateWindowExA(0, c_szClass, "video", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, c_nVideoWidth,
                             c_nVideoHeight, NULL, NULL, wc.hInstance, NULL);
    // Lets the window appear and paint its background before a test puts video into it.
    Pump(300);
}

CVideoWindow::~CVideoWindow() {
    if (m_hWnd) DestroyWindow(m_hWnd);
}

// Both bounds are included, so passing one message twice selects just that one. Nothing is removed
// from the list: a caller looking for a new notice compares the count before and after.
std::vector<CVideoWindow::Message> CVideoWindow::Received(UINT uFirst, UINT uLast) const {
    std::vector<Message> out;
    for (const Message& m : s_received)
        if (m.uMsg >= uFirst && m.uMsg <= uLast) out.push_back(m);
    return out;
}

// Takes y from the top although the rows are stored bottom-up: in a picture 288 high, y = 0 reads
// stored row 287. The bytes lie as blue, green, red. There is no range check, so x and y must be
// inside the picture.
COLORREF CPicture::At(int x, int y) const {
    const BYTE* p = &bits[size_t(nHeight - 1 - y) * Stride() + size_t(x) * 3];
    return RGB(p[2], p[1], p[0]);
}

bool CPicture::SaveBmp(const std::string& path) const {
    BITMAPFILEHEADER bf = {};
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof(bi);
    bi.biWidth = nWidth;
    bi.biHeight = nHeight;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biSizeImage = DWORD(bits.size());
    bf.bfType = 0x4D42;
    // The pixels follow the two headers directly, at byte 14 + 40 = 54.
    bf.bfOffBits = sizeof(bf) + sizeof(bi);
    bf.bfSize = bf.bfOffBits + bi.biSizeImage;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(&bf, sizeof(bf), 1, f);
    fwrite(&bi, sizeof(bi), 1, f);
    fwrite(bits.data(), 1, bits.size(), f);
    fclose(f);
    return true;
}

// Reads uncompressed 24-bit and 32-bit bitmaps into the 24-bit bottom-up form. The members are
// assigned only after the last check, so a refused file leaves the picture as it was.
bool CPicture::LoadBmp(const std::string& path) {
    std::string data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    fclose(f);
    if (data.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPFILEHEADER* pbf = reinterpret_cast<const BITMAPFILEHEADER*>(data.data());
    const BITMAPINFOHEADER* pbi = reinterpret_cast<const BITMAPINFOHEADER*>(data.data() + sizeof(BITMAPFILEHEADER));
    if (pbf->bfType != 0x4D42 || (pbi->biBitCount != 24 && pbi->biBitCount != 32) || pbi->biCompression != BI_RGB)
        return false;
    // A negative height marks a bitmap stored top-down; its size is the absolute value.
    int w = pbi->biWidth, h = pbi->biHeight > 0 ? pbi->biHeight : -pbi->biHeight;
    // BMP rows are padded to four bytes: 353 pixels of 24 bits take 1059 bytes and a stride of
    // 1060.
    int bpp = pbi->biBitCount / 8, srcStride = (w * bpp + 3) & ~3;
    // A file cut short is refused here, before any pixel beyond its end could be read.
    if (w <= 0 || h <= 0 || data.size() < pbf->bfOffBits + size_t(srcStride) * h) return false;
    nWidth = w;
    nHeight = h;
    bits.assign(size_t(Stride()) * h, 0);
    for (int y = 0; y < h; y++) {
        // For a top-down file of 288 rows, stored row 0 comes from source row 287.
        int srcRow = pbi->biHeight > 0 ? y : h - 1 - y;  // keep bottom-up
        const BYTE* pSrc = reinterpret_cast<const BYTE*>(data.data()) + pbf->bfOffBits + size_t(srcRow) * srcStride;
        BYTE* pDst = &bits[size_t(y) * Stride()];
        // Copying three bytes of each pixel drops the fourth byte of a 32-bit source.
        for (int x = 0; x < w; x++) memcpy(pDst + 3 * x, pSrc + bpp * x, 3);
    }
    return true;
}

// The probe file is deleted first so that an earlier picture cannot pass for a new one. Its name
// is fixed, so two probes must not run at once in the same directory. On failure pPic keeps its
// former content.
bool SnapPicture(void* hEngine, MMSource nSource, CPicture* pPic) {
    std::string path = OutputDir() + "probe.tmp";
    DeleteFileA(path.c_str());
    bool bOk = Export_Zol_SnapToFile(hEngine, NULL, nSource, path.c_str(), 1, 0) && pPic->LoadBmp(path);
    DeleteFileA(path.c_str());
    return bOk;
}

// Each poll takes a fresh snapshot. pLast receives the last picture that could be loaded even when
// the wait runs out, so the caller can still look at what was shown.
bool WaitForPicture(void* hEngine, MMSource nSource, const std::function<bool(const CPicture&)>& pred,
                    DWORD dwTimeoutMs, CPicture* pLast) {
    CPicture pic;
    bool bOk = WaitFor([&] { return SnapPicture(hEngine, nSource, &pic) && pred(pic); }, dwTimeoutMs);
    if (pLast) *pLast = pic;
    return bOk;
}

// One visible direct child must cover the whole client area by itself; it may reach beyond the
// edges. Several children that only cover it together do not count.
bool VideoCoversWindow(HWND hWnd) {
    RECT rcClient;
    GetClientRect(hWnd, &rcClient);
    for (HWND hChild = GetWindow(hWnd, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        RECT rc;
        GetWindowRect(hChild, &rc);
        // The rectangle is passed as two points, turning screen coordinates into client
        // coordinates of hWnd.
        MapWindowPoints(NULL, hWnd, reinterpret_cast<POINT*>(&rc), 2);
        if (IsWindowVisible(hChild) && rc.left <= 0 && rc.top <= 0 && rc.right >= rcClient.right &&
            rc.bottom >= rcClient.bottom)
            return true;
    }
    return false;
}

// Copies from the screen rather than from the window, so the result holds what is really visible
// there, child windows and anything lying on top included.
CPicture GrabClient(HWND hWnd) {
    CPicture pic;
    RECT rc;
    GetClientRect(hWnd, &rc);
    POINT pt = {0, 0};
    ClientToScreen(hWnd, &pt);
    pic.nWidth = rc.right;
    pic.nHeight = rc.bottom;
    pic.bits.resize(size_t(pic.Stride()) * pic.nHeight);
    HDC hScreen = GetDC(NULL);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = pic.nWidth;
    // A positive height makes the DIB bottom-up, the row order CPicture::At expects.
    bmi.bmiHeader.biHeight = pic.nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* pBits = NULL;
    HBITMAP hbm = CreateDIBSection(hMem, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = SelectObject(hMem, hbm);
    BitBlt(hMem, 0, 0, pic.nWidth, pic.nHeight, hScreen, pt.x, pt.y, SRCCOPY);
    // GDI may batch its calls; the copy has to be finished before the bitmap memory is read
    // directly.
    GdiFlush();
    memcpy(pic.bits.data(), pBits, pic.bits.size());
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(hMem, hOld);
    DeleteObject(hbm);
    DeleteDC(hMem);
    ReleaseDC(NULL, hScreen);
    return pic;
}

namespace {

// Pictures of an MPEG file: its picture start codes (00 00 01 00).
int CountMpegPictures(const std::string& strPath) {
    const std::string bytes = kavtest::ReadWholeFile(strPath);
    int n = 0;
    // Written as i + 3 < size so that a file shorter than four bytes gives no round; subtracting
    // from the unsigned size would wrap around.
    for (size_t i = 0; i + 3 < bytes.size(); i++)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0) n++;
    return n;
}

bool IsMpegName(const std::string& strPath) {
    return strPath.size() >= 4 && _stricmp(strPath.c_str() + strPath.size() - 4, ".mpg") == 0;
}

}  // namespace

// dwMs is the least time to record; after it the wait goes on until the file holds enough
// pictures, at most about 30 seconds more. Running out is not reported here, so callers have to
// check the file themselves.
void RecordTake(const std::string& strPath, DWORD dwMs) {
    Pump(dwMs);
    if (kavtest::IsAviName(strPath)) kavtest::PumpUntilAviFrames(strPath, 45, 30000);
    // Over a second of pictures (and of their sound) for the outputs check.
    if (IsMpegName(strPath))
        for (DWORD dwEnd = GetTickCount() + 30000; CountMpegPictures(strPath) < 32 && (LONG)(dwEnd - GetTickCount()) > 0;)
            Pump(100);
}

// Dispatches messages for at least dwMs. The body runs before the time is tested, so Pump(0) still
// empties the queue once.
void Pump(DWORD dwMs) {
    // The end is compared as a signed difference, which survives the wrap of the tick count: with
    // the end at 0x10 and the clock at 0xFFFFFFF0, 32 ms are left.
    DWORD dwEnd = GetTickCount() + dwMs;
    do {
        MSG msg;
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Without handles this only sleeps, up to 10 ms or until a message arrives, which keeps
        // the loop from spinning.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    } while ((LONG)(dwEnd - GetTickCount()) > 0);
}

// The condition is tested before the clock, so one already true returns at once, and it gets a
// last try after the final pump. A slow condition can overrun the limit, since time is checked
// only between tries.
bool WaitFor(const std::function<bool()>& pred, DWORD dwTimeoutMs) {
    const double start = kavtest::NowMs(), end = start + kavtest::EventWaitMs(dwTimeoutMs);
    for (;;) {
        if (pred()) return true;
        if (kavtest::NowMs() > end) {
            kavtest::ReportWaitRunOut(dwTimeoutMs, kavtest::NowMs() - start);
            return false;
        }
        Pump(20);
    }
}

// Samples one point in every 16 by 16 block. At 352 by 288 that is 22 * 18 = 396 points, so 39
// empty ones pass and 40 fail. A picture without height has no points and fails too.
bool ShowsVideo(const CPicture& pic) {
    if (pic.nWidth <= 0) return false;
    int nEmpty = 0, nTotal = 0;
    for (int y = 8; y < pic.nHeight; y += 16)
        for (int x = 8; x < pic.nWidth; x += 16, nTotal++)
            if (pic.At(x, y) == c_crEmpty) nEmpty++;
    return nEmpty * 10 < nTotal;  // at most a tenth of the window left empty
}

bool ShowsColourBars(const CPicture& pic) { return ShowsTestCardBars(pic.bits.data(), pic.nWidth, pic.nHeight); }

// Tells two carriers apart by comparing the picture with two test cards that differ only in the
// tuned frequency. Of 80 differing points at least 60 must speak for dwHz and at most 19 for
// dwOtherHz; 50 or fewer are too few to decide.
bool ShowsCarrier(void* hEngine, const CarrierPicture& want, DWORD dwHz, DWORD dwOtherHz, CPicture* pShot) {
    return WaitForPicture(
        hEngine, MMS_TUNER,
        [&](const CPicture& pic) {
            if (pic.nWidth != want.nWidth || pic.nHeight != want.nHeight) return false;
            if (!ShowsColourBars(pic)) return false;
            TestCardInfo tuned{want.pszCard, dwHz, "Tuner", want.pszStandard, TRUE, 0};
            TestCardInfo other = tuned;
            other.tunedHz = dwOtherHz;
            TestCardVote v = VoteTestCard(pic.bits.data(), pic.nWidth, pic.nHeight, tuned, other);
            return v.nDiffering > 50 && v.nA * 4 >= v.nDiffering * 3 && v.nB * 4 < v.nDiffering;
        },
        15000, pShot);
}

// Searches five frequencies and expects six messages in order: one step for each table entry, then
// the end.
int CheckChannelSearch(void* hEngine, const CVideoWindow& window, bool bOverwriteTable) {
    float table[] = {49.75f, 53.75f, 57.75f, 120.0f, 168.25f};
    const float c_table[] = {49.75f, 53.75f, 57.75f, 120.0f, 168.25f};
    const bool found[] = {true, false, true, false, true};
    if (!Export_Zol_SetChannelTable(hEngine, MMS_TUNER, table, 5)) return Fail(3, "table refused");
    // With the caller's array overwritten, the steps can match c_table only if the engine no
    // longer reads that array after taking the table.
    if (bOverwriteTable)
        for (float& f : table) f = 300.0f;
    if (!Export_Zol_StartChannelSearch(hEngine, MMS_TUNER, 1, 0)) return Fail(4, "search refused");
    if (!WaitFor([&] { return !window.Received(WM_CHANNEL_SEARCH_DONE, WM_CHANNEL_SEARCH_DONE).empty(); }, 60000))
        return Fail(5, "no end of search");
    auto msgs = window.Received(WM_CHANNEL_SEARCH_STEP, WM_CHANNEL_SEARCH_DONE);
    if (msgs.size() != 6 || msgs.back().uMsg != WM_CHANNEL_SEARCH_DONE) return Fail(6, "%d messages", (int)msgs.size());
    for (int i = 0; i < 5; i++) {
        // The table is in MHz and the messages in kHz: 49.75 becomes 49750, and a report within
        // 1000 kHz either way is accepted.
        long lKHz = (long)msgs[i].wParam, lWant = (long)(c_table[i] * 1000);
        if (msgs[i].uMsg != WM_CHANNEL_SEARCH_STEP || (msgs[i].lParam != 0) != found[i] || labs(lKHz - lWant) > 1000)
            return Fail(7 + i, "step %d: %ld kHz found %ld", i, lKHz, (long)msgs[i].lParam);
    }
    Export_Zol_StopChannelSearch(hEngine, MMS_TUNER);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    return 0;
}

// The path ends in a backslash, so callers append a bare file name. An empty variable counts as
// unset. Only the last directory level is created, and one that already exists is no error.
std::string OutputDir() {
    const char* psz = getenv("KAV_E2E_DIR");
    std::string s = psz && *psz ? psz : ".";
    if (s.back() != '\\') s += '\\';
    CreateDirectoryA(s.c_str(), NULL);
    return s;
}

// On success the caller owns the engine and must end it with Export_Zol_DestoryMediaPlayer.
// Failures are printed and give NULL; the code 0 passed to Fail is not used.
void* OpenEngine(HWND hWnd, MMSource nSource) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    if (!hEngine) {
        Fail(0, "no engine");
        return NULL;
    }
    if (!Export_Zol_IsHaveCard(hEngine, nSource)) {
        Fail(0, "no device for source %d", (int)nSource);
        Export_Zol_DestoryMediaPlayer(hEngine);
        return NULL;
    }
    Export_Zol_SetDisplayWindow(hEngine, nSource, hWnd, hWnd);
    Export_Zol_SetNotifyWindow(hEngine, nSource, hWnd);
    Export_Zol_SendMsgWnd(hEngine, hWnd);
    return hEngine;
}

// Opens the engine, sets the view and starts the graph before tuning, then waits until the colour
// bars show and fill the window. The first failing step ends the chain and destroys the engine.
// lKHz is in kHz, so 57750 is 57.75 MHz.
void* OpenTunerPreview(HWND hWnd, long lKHz, int nDefaultViewSize) {
    void* hEngine = OpenEngine(hWnd, MMS_TUNER);
    if (!hEngine) return NULL;
    const char* pszFailure = NULL;
    // A negative size leaves the engine's own default in place.
    if (nDefaultViewSize >= 0) Export_Zol_SetDefaultViewSize(hEngine, MMS_TUNER, nDefaultViewSize);
    Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
    Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, SWITCHMODE_0);
    if (!Export_Zol_Run(hEngine, MMS_TUNER, 0))
        pszFailure = "Run refused";
    else if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, lKHz))
        pszFailure = "tuning refused";
    else if (!WaitForPicture(hEngine, MMS_TUNER, ShowsColourBars, 15000))
        pszFailure = "no picture of the carrier";
    else if (!VideoCoversWindow(hWnd))
        pszFailure = "the video does not fill the window";
    if (!pszFailure) return hEngine;
    Fail(0, "%s", pszFailure);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return NULL;
}

// The interface returned carries its own reference, which the caller must release. NULL means that
// the encoder was not found or does not offer the control interface.
IKavSimCapture* EncoderControl(const wchar_t* pszEncoder) {
    kavstandin::ComPtr<IBaseFilter> pEncoder;
    IKavSimCapture* pControl = NULL;
    if (FAILED(kavstandin::BindDevice(KSCATEGORY_ENCODER, pszEncoder, &pEncoder)) ||
        FAILED(pEncoder->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return NULL;
    return pControl;
}

// Like EncoderControl, with the device looked up among the video capture devices; the caller
// releases the result.
IKavSimCapture* CardControl(const wchar_t* pszCapture) {
    kavstandin::ComPtr<IBaseFilter> pCapture;
    IKavSimCapture* pControl = NULL;
    if (FAILED(kavstandin::BindDevice(CLSID_VideoInputDeviceCategory, pszCapture, &pCapture)) ||
        FAILED(pCapture->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return NULL;
    return pControl;
}

namespace {
// The simulated card's log since it was last cleared; false when unread.
bool ReadSimLog(IKavSimCapture* pControl, std::string* pLog) {
    std::vector<char> text(1 << 20);
    LONG cch = (LONG)text.size();
    if (!pControl || FAILED(pControl->GetLog(text.data(), &cch))) return false;
    *pLog = text.data();
    return true;
}
}  // namespace

// Cuts each logged encoder write down to the form of the golden tables: the text after the prefix
// with its closing bracket removed, so "9, 4, 0a000000)" and what follows become "9, 4, 0a000000"
// and the same rest. An unreadable log gives an empty list, just as no writes do.
std::vector<std::string> EncoderSets(IKavSimCapture* pControl) {
    std::vector<std::string> sets;
    std::string log;
    if (!ReadSimLog(pControl, &log)) return sets;
    const std::string prefix = "IKsPropertySet::Set (encoder)(";
    for (size_t pos = 0; (pos = log.find(prefix, pos)) != std::string::npos;) {
        // The last line may lack a line break; it then reaches to the end of the log.
        size_t end = log.find('\n', pos);
        std::string line =
            log.substr(pos + prefix.size(), end == std::string::npos ? std::string::npos : end - pos - prefix.size());
        size_t close = line.find(')');
        sets.push_back(line.substr(0, close) + line.substr(close + 1));
        pos = end == std::string::npos ? log.size() : end;
    }
    return sets;
}

// Starts and stops a recording while hold keeps the source from sending, then expects the preview
// back. Failures use nBase + 1 to nBase + 3, so callers space their bases apart.
int RecordStoppedBeforeData(void* hEngine, MMSource nSource, TVRecordFormat nFormat, const std::string& strPath,
                            const std::function<void(bool)>& hold, int nBase) {
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, nSource, nFormat);
    Export_Zol_SetRecordFilePath(hEngine, nSource, strPath.c_str());
    hold(true);
    const int nStart = Export_Zol_StartRecord(hEngine, nSource);
    const long lStop = nStart ? Export_Zol_StopRecord(hEngine, nSource) : 0;
    // Released before any result is checked, so a failed start or stop does not leave the source
    // held.
    hold(false);
    if (nStart != 1) return Fail(nBase + 1, "%s: StartRecord gave %d", strPath.c_str(), nStart);
    if (lStop != 1) return Fail(nBase + 2, "%s: StopRecord gave %ld", strPath.c_str(), lStop);
    if (Export_Zol_GetRecordState(hEngine, nSource) || Export_Zol_GetGraphState(hEngine, nSource) != 1 ||
        !WaitForPicture(hEngine, nSource, ShowsVideo, 15000))
        return Fail(nBase + 3, "%s: no preview after the stop", strPath.c_str());
    return 0;
}

// Gives -1 for an unreadable log, to keep that apart from a log with no starts.
int LiveStreamStarts(IKavSimCapture* pControl) {
    std::string log;
    if (!ReadSimLog(pControl, &log)) return -1;
    int n = 0;
    for (const char* pszKind : {": MPEG-1 ", ": MPEG-2 "})
        for (size_t pos = 0; (pos = log.find(pszKind, pos)) != std::string::npos; pos++) n++;
    return n;
}

// The order counts as well as the content. The text is filled before the comparison, so the caller
// can print every write even when the number is already wrong.
bool SameSets(const std::vector<std::string>& got, const std::vector<const char*>& want, std::string* pText) {
    *pText = "";
    for (const std::string& s : got) *pText += "\n  " + s;
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); i++)
        if (got[i] != want[i]) return false;
    return true;
}

// Gives a second path while the first file is being recorded and checks that recording goes on
// there, that the first file keeps its data and that one stop brings the preview back. Failures
// use nBase + 1 to nBase + 7.
int RecordIntoTwoFiles(void* hEngine, MMSource nSource, TVRecordFormat nFormat, const char* pszFirst,
                       const char* pszSecond, int nBase, bool bInPlace) {
    const std::string strFirst = OutputDir() + pszFirst, strSecond = OutputDir() + pszSecond;
    DeleteFileA(strFirst.c_str());
    DeleteFileA(strSecond.c_str());
    Export_Zol_SetRecordFormat(hEngine, nSource, nFormat);
    Export_Zol_SetRecordFilePath(hEngine, nSource, strFirst.c_str());
    if (!Export_Zol_StartRecord(hEngine, nSource)) return Fail(nBase + 1, "%s: StartRecord refused", pszFirst);
    const double dStarted = kavtest::NowMs();
    RecordTake(strFirst, 2000);
    // The size just before the switch is the lower bound for the first file: it may still grow
    // when it is finished, but must not shrink.
    const long long llFirst = kavtest::FileSize(strFirst);
    const double dSwitch = kavtest::NowMs();
    Export_Zol_SetRecordFilePath(hEngine, nSource, strSecond.c_str());
    const double dSwitched = kavtest::NowMs();
    if (!Export_Zol_GetRecordState(hEngine, nSource) || Export_Zol_GetGraphState(hEngine, nSource) != 1)
        return Fail(nBase + 2, "%s: not recording after the second file was given", pszSecond);
    if (!WaitFor([&] { return kavtest::FileSize(strSecond) > 0; }, 15000))
        return Fail(nBase + 3, "%s: the second file takes nothing", pszSecond);
    RecordTake(strSecond, 2000);
    const double dStop = kavtest::NowMs();
    const long lStop = Export_Zol_StopRecord(hEngine, nSource);
    Pump(500);
    if (llFirst <= 0 || kavtest::FileSize(strFirst) < llFirst)
        return Fail(nBase + 4, "%s: the first file lost what it had (%lld bytes, now %lld)", pszFirst, llFirst,
                    (long long)kavtest::FileSize(strFirst));
    if (lStop != 1) return Fail(nBase + 5, "%s: StopRecord gave %ld", pszSecond, lStop);
    if (Export_Zol_GetRecordState(hEngine, nSource) || Export_Zol_GetGraphState(hEngine, nSource) != 1)
        return Fail(nBase + 6, "%s: preview not back", pszSecond);
    // Only an in-place switch is listed for later checks. A line holds the seconds from start to
    // stop, the seconds the switch call took and both names: 5500 ms and 40 ms give "5.50 0.04".
    // Appending keeps the lines of earlier recordings.
    if (!bInPlace) return 0;
    FILE* pList = fopen((OutputDir() + "split.txt").c_str(), "a");
    if (pList == NULL) return Fail(nBase + 7, "split.txt cannot be written");
    fprintf(pList, "%.2f %.2f %s %s\n", (dStop - dStarted) / 1000, (dSwitched - dSwitch) / 1000, pszFirst, pszSecond);
    fclose(pList);
    return 0;
}

// Returns the code it was given, so a check can report and leave in one statement. A code of 0
// still prints, but reads as success to a caller that passes it on.
int Fail(int nCode, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    fprintf(stderr, "check %d: ", nCode);
    vfprintf(stderr, pszFormat, args);
    fprintf(stderr, "\n");
    va_end(args);
    return nCode;
}

}  // namespace e2e
