// Helpers of the end-to-end checks: a real video window on the display, its
// pixels as the user sees them, an engine made through the exported API,
// and the folder the Linux-side checks read afterwards.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "KavSimCapture.h"

namespace e2e {

// Client size of the video window: the capture size of view index 1.
const int c_nVideoWidth = 640;
const int c_nVideoHeight = 480;
// The window's own colour; no frame of the simulated devices has it.
const COLORREF c_crEmpty = RGB(255, 0, 255);

// A shown top-level window whose client area is c_nVideoWidth x
// c_nVideoHeight; it records the messages posted to it.
class CVideoWindow {
public:
    CVideoWindow();
    ~CVideoWindow();
    HWND GetHwnd() const { return m_hWnd; }

    struct Message {
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Messages of these numbers received so far, in order.
    std::vector<Message> Received(UINT uFirst, UINT uLast) const;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
};

// Bottom-up 24-bit picture of the window's client area as the screen shows it.
struct CPicture {
    int nWidth = 0, nHeight = 0;
    std::vector<BYTE> bits;  // rows padded to 4 bytes
    int Stride() const { return (nWidth * 3 + 3) & ~3; }
    COLORREF At(int x, int y) const;  // y counted from the top
    bool SaveBmp(const std::string& path) const;
    // Reads a 24- or 32-bit uncompressed BMP file.
    bool LoadBmp(const std::string& path);
};
CPicture GrabClient(HWND hWnd);

// The picture the source's preview hands to its renderer now, read back
// from a BMP snapshot (Export_Zol_SnapToFile); false when there is none.
bool SnapPicture(void* hEngine, MMSource nSource, CPicture* pPic);
// Pumps messages until the source's picture satisfies the predicate or the
// time is up; the last picture read is left in *pLast when given.
bool WaitForPicture(void* hEngine, MMSource nSource, const std::function<bool(const CPicture&)>& pred,
                    DWORD dwTimeoutMs, CPicture* pLast = NULL);
// Whether the renderer's window is a shown child that covers the client
// area of the video window.
bool VideoCoversWindow(HWND hWnd);

// Pumps messages until the predicate holds or the time is up (at least
// kavtest::kLeastEventWaitMs: a busy machine may hold the engine that long).
bool WaitFor(const std::function<bool()>& pred, DWORD dwTimeoutMs);
void Pump(DWORD dwMs);
// A recording's take: pumps for the time given and, for an AVI file or an
// MPEG file, on until it holds enough frames for the outputs check (over a
// second; a busy machine's live source delivers fewer per second).
void RecordTake(const std::string& strPath, DWORD dwMs);

// Whether a picture shows video rather than the empty window.
bool ShowsVideo(const CPicture& pic);
// Whether a picture shows the seven colour bars of a locked carrier.
bool ShowsColourBars(const CPicture& pic);

// The card's picture of a tuned carrier as the preview should show it.
struct CarrierPicture {
    const char* pszCard;      // the caption's card name
    const char* pszStandard;  // the caption's standard ("PAL_D")
    int nWidth, nHeight;      // the preview's picture size
};
// Whether the tuner preview shows the colour bars with the caption of dwHz
// rather than that of dwOtherHz (at least three quarters of the caption
// pixels that tell the two apart agree), at the expected size; waits up to
// 15 s. The last picture read is left in *pShot.
bool ShowsCarrier(void* hEngine, const CarrierPicture& want, DWORD dwHz, DWORD dwOtherHz, CPicture* pShot);

// A channel search over a table of five frequencies (carriers at 49.75,
// 57.75 and 168.25 MHz) on a running tuner preview: one step message per
// entry with the found flag exactly on the carriers, then the end message.
// bOverwriteTable: the caller's table is changed right after it was handed
// over, which must not change the search. 0, or the number of the failed
// check (printed).
int CheckChannelSearch(void* hEngine, const CVideoWindow& window, bool bOverwriteTable);

// The folder of the outputs that the Linux-side checks read (Windows path
// with a trailing backslash), from KAV_E2E_DIR.
std::string OutputDir();

// An engine made through the exported API whose source is there, with the
// window as its video, notice and message window; NULL (reason printed)
// otherwise.
void* OpenEngine(HWND hWnd, MMSource nSource);
// An engine made through the exported API with its tuner preview running in
// the window, tuned to lKHz and showing the carrier's colour bars; NULL (and
// the reason printed) when any of it fails. nDefaultViewSize, when given, is
// set first (for cards whose preview size follows the default view size).
void* OpenTunerPreview(HWND hWnd, long lKHz, int nDefaultViewSize = -1);

// The simulated card's control in this process, through a second instance
// of the card's encoder filter (the engine's filters and it share the
// card); NULL when the encoder is not listed.
IKavSimCapture* EncoderControl(const wchar_t* pszEncoder);
// The same through a second instance of the card's capture filter.
IKavSimCapture* CardControl(const wchar_t* pszCapture);
// The encoder's property sets logged since the last clear, as
// "id, size, bytes -> result".
std::vector<std::string> EncoderSets(IKavSimCapture* pControl);
// How often the simulated card's live MPEG stream started since its log was
// cleared.
int LiveStreamStarts(IKavSimCapture* pControl);
// Whether the sets are the wanted ones, in order; *pText lists those got.
bool SameSets(const std::vector<std::string>& got, const std::vector<const char*>& want, std::string* pText);

// A recording stopped before its first data: hold(true) keeps the source's
// data back from before the start until after the stop (the simulated
// card's IKavSimCapture::HoldData, the camcorder's hold event). 0 when the
// start and the stop answer 1 and the preview runs again with a picture;
// else nBase plus the number of the failed check (printed). The outputs
// check's table says what such a recording leaves.
int RecordStoppedBeforeData(void* hEngine, MMSource nSource, TVRecordFormat nFormat, const std::string& strPath,
                            const std::function<void(bool)>& hold, int nBase);
// A recording in the format (its settings set before) that goes on in a
// second file given while it records, as a split at the maximum length
// gives it: both files grow, the recording and the graph run on throughout,
// the stop brings the preview back. Both names are under the outputs
// folder. bInPlace: the graph goes on in the second file as it runs, and a
// line "<seconds from the start's return to the stop> <seconds the switch
// call took> <first> <second>" goes into split.txt there for check_split.py
// (the durations add up, but for the time the graph stood); else
// the recording stops and starts again in it. 0, or nBase + the number of
// the failed check (printed).
int RecordIntoTwoFiles(void* hEngine, MMSource nSource, TVRecordFormat nFormat, const char* pszFirst,
                       const char* pszSecond, int nBase, bool bInPlace = true);

// Fails the current check: prints the text and returns the code.
int Fail(int nCode, const char* pszFormat, ...);

}  // namespace e2e
