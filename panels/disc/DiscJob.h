// CDiscJob: turns a list of MPEG files into a DVD, SVCD or VCD. It authors
// the disc layout into the work folder with the authoring library, writes
// it to a disc with the burner library, erases rewritable discs, and reports
// every step as WM_BURNER_EVENT to the process-wide notify window
// (DiscCallbacks.h). Runs go on worker threads (CDelayedCallbackThread,
// highest priority); every run that gets past its readiness and disc-type
// checks ends with an end event of its phase:
//   erase: 19 done or 21 failed;
//   author and burn: 133 failed, 132 aborted, 35 done (also after authoring
//   alone), 36 aborted or 37 failed; a failed or aborted burn never ends
//   with 35.
// While the burn waits for a disc it sends 145 and can be cancelled; 144
// follows when a disc comes.
#pragma once

#include <atomic>

#include "Afx.h"
#include "AuthorLib.h"
#include "BurnerLib.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

class CDelayedCallbackThread;

// One entry of a write-speed list.
struct DiscSpeed {
    const char* pszText;  // "48x" .. " 1x", " 4x" .. " 1x"
    DWORD dwSpeed;        // the speed bit
};

class CDiscJob {
public:
    // pszBurner, pszAuthor: the libraries' file names.
    CDiscJob(const char* pszBurner = DISC_BURNER_LIBRARY, const char* pszAuthor = DISC_AUTHOR_LIBRARY);
    virtual ~CDiscJob();

    // Sets the notify window; makes the libraries' objects that do not exist
    // yet. The sum of the libraries' results (-1/-2 for a failed allocation).
    int Init(HWND hNotifyWindow);
    // Ends the runs (a waiting burn ends as aborted), closes and destroys
    // both libraries.
    void Shutdown();

    int ResetAuthor();
    int SetAuthorParams();
    int AddSourceFile(LPCSTR pszPath);
    int StartAuthorAndBurn();
    int StartErase();
    // Honoured while authoring and while the burn waits for a disc (0);
    // otherwise -1 and nothing happens.
    int Cancel();
    // Both on the recorder of the settings (selected first).
    int Eject();
    int GetMediaInfo(BurnerMediaInfo* pInfo);

    BOOL IsBurnerReady() const;
    BOOL IsAuthorReady() const;
    // TRUE from a run's start until it returns.
    BOOL IsRunning() const { return m_bRunning; }
    CBurnerLib* GetBurner() { return m_pBurner; }

    BYTE GetDiscType() const { return m_authorParams.bDiscType; }
    void SetDiscType(BYTE bType) { m_authorParams.bDiscType = bType; }
    BYTE GetTvStandard() const { return m_authorParams.bTvStandard; }
    void SetTvStandard(BYTE bStandard) { m_authorParams.bTvStandard = bStandard; }
    // Into the caller's buffer; -1 when it is shorter than the text.
    int GetWorkFolder(LPSTR pszBuffer, int cchBuffer) const;
    int GetTempFolder(LPSTR pszBuffer, int cchBuffer) const;
    // Up to 260 characters.
    void SetWorkFolder(LPCSTR pszFolder);
    void SetTempFolder(LPCSTR pszFolder);
    CString GetVolumeLabel() const { return m_burnParams.szTexts[0]; }
    // Only when the burner is ready; cut to 127 characters.
    BOOL SetVolumeLabel(LPCSTR pszLabel);
    int GetRecorderIndex() const { return m_burnParams.nRecorder; }
    void SetRecorderIndex(int nIndex) { m_burnParams.nRecorder = nIndex; }
    void GetSpeeds(DWORD adwSpeeds[4]) const;
    void SetSpeeds(const DWORD adwSpeeds[4]);
    int GetCopies() const { return m_burnParams.block.nCopies; }
    void SetCopies(int nCopies) { m_burnParams.block.nCopies = SHORT(nCopies); }
    BOOL GetBurnAfterAuthoring() const { return m_bBurnAfterAuthoring; }
    void SetBurnAfterAuthoring(BOOL bBurn) { m_bBurnAfterAuthoring = bBurn; }
    BOOL GetMenuMode() const { return m_bMenuMode; }
    void SetMenuMode(BOOL bMenu) { m_bMenuMode = bMenu; }
    int GetFileIndex() const { return m_nFileIndex; }
    int GetSourceCount() const { return int(m_sources.GetSize()); }

    // The write speeds of a recorder for a media type (below 5 CD, 5..15 DVD).
    static void BuildSpeedList(const BurnerDeviceInfo& device, CArray<DiscSpeed, const DiscSpeed&>& speeds,
                               int nMediaType);

protected:
    // The runs, on the worker threads.
    int EraseDisc();
    int AuthorAndBurn();
    int Author();
    int Burn();
    void DeleteLayoutFolders();

private:
    static void EraseThreadProc(void* pContext);
    static void AuthorAndBurnThreadProc(void* pContext);
    void StartRun(CDelayedCallbackThread*& pThread, void (*pfnRun)(void*));
    // Waits up to the time; FALSE when the job is shut down or cancelled meanwhile.
    BOOL Wait(DWORD dwMs);
    BOOL IsStopping() const { return m_bShutdown || m_bCancel; }

    CBurnerLib* m_pBurner;
    BurnParams m_burnParams;
    CAuthorLib* m_pAuthor;
    int m_nFileIndex;
    AuthorParams m_authorParams;
    char m_szTempFolder[MAX_PATH];
    char m_szWorkFolder[MAX_PATH];
    BOOL m_bMenuMode;
    BOOL m_bBurnAfterAuthoring;
    int m_nEraseMode;
    std::atomic<bool> m_bCancel;
    std::atomic<bool> m_bAuthoringPhase;
    std::atomic<bool> m_bWaitingForDisc;
    std::atomic<bool> m_bShutdown;
    std::atomic<bool> m_bRunning;
    HANDLE m_hWake;  // wakes a waiting run at a cancel or shutdown
    CDelayedCallbackThread* m_pBurnThread;
    CDelayedCallbackThread* m_pEraseThread;
    CString m_strBurnerLibrary, m_strAuthorLibrary;
    CStringArray m_sources;

    CDiscJob(const CDiscJob&) = delete;
    CDiscJob& operator=(const CDiscJob&) = delete;
};
