/*
 * Sets up and steers the disc job for its caller, while the long work goes to worker threads. Init
 * makes the two library objects, and the setters fill the settings that a run reads later.
 * SetAuthorParams and ResetAuthor empty the source list, so files are added after them and before
 * StartAuthorAndBurn. Cancel and Shutdown reach a run through atomic flags and the event m_hWake.
 */
#include "DiscJob.h"

#include <cstring>

#include "DiscCallbacks.h"
#include "DiscFolders.h"
#include "WorkerThread.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

namespace {

// The buffer needs room for the terminator: "C:\" takes 4 bytes, so a size of 3 gives -1. On -1
// the buffer is left untouched.
int CopyOut(LPCSTR pszText, LPSTR pszBuffer, int cchBuffer) {
    if (!pszBuffer || cchBuffer <= lstrlenA(pszText)) return -1;
    lstrcpynA(pszBuffer, pszText, cchBuffer);
    return 0;
}

}  // namespace

CDiscJob::CDiscJob(const char* pszBurner, const char* pszAuthor)
    : m_pBurner(NULL),
      m_pAuthor(NULL),
      m_nFileIndex(0),
      m_bMenuMode(FALSE),
      m_bBurnAfterAuthoring(TRUE),
      m_nEraseMode(1),
      m_bCancel(false),
      m_bAuthoringPhase(true),
      m_bWaitingForDisc(false),
      m_bShutdown(false),
      m_bRunning(false),
      m_hWake(CreateEventA(NULL, FALSE, FALSE, NULL)),
      m_pBurnThread(NULL),
      m_pEraseThread(NULL),
      m_strBurnerLibrary(pszBurner),
      m_strAuthorLibrary(pszAuthor) {
    memset(&m_authorParams, 0, sizeof(m_authorParams));
    m_authorParams.bDiscType = DISC_TYPE_AUTO;  // taken from the first file's stream
    m_authorParams.bTvStandard = DISC_STANDARD_AUTO;
    m_authorParams.bOption3 = 1;
    m_authorParams.dwOption8 = 2;
    m_authorParams.dwOption16 = 1;
    DWORD n = GetTempPathA(MAX_PATH, m_szTempFolder);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; neither
    // leaves a usable path.
    if (n == 0 || n >= MAX_PATH) m_szTempFolder[0] = '\0';
    lstrcpynA(m_szWorkFolder, JoinPath(m_szTempFolder, DISC_WORK_FOLDER_NAME), MAX_PATH);
}

CDiscJob::~CDiscJob() {
    Shutdown();
    if (m_hWake) CloseHandle(m_hWake);
}

// May be called again: existing objects are kept and add nothing to the sum. Clearing m_bShutdown
// lets runs wait and burn again after an earlier Shutdown.
int CDiscJob::Init(HWND hNotifyWindow) {
    SetDiscNotifyWindow(hNotifyWindow);
    m_bShutdown = false;
    int nResult = 0;
    if (!m_pBurner) {
        m_pBurner = new CBurnerLib(m_strBurnerLibrary);
        nResult += m_pBurner->Create(&ResolveBurnerCallback);
        nResult += m_pBurner->Prepare();
        nResult += m_pBurner->SetProgressCallback(&BurnerProgressCallback);
    }
    if (!m_pAuthor) {
        m_pAuthor = new CAuthorLib(m_strAuthorLibrary);
        nResult += m_pAuthor->Create(&ResolveAuthorCallback);
    }
    return nResult;
}

// The flag is set before the event so that a woken run sees it in IsStopping. The threads go
// before the libraries because the runs call through m_pBurner and m_pAuthor. The pointers end up
// NULL, so the destructor can call this again.
void CDiscJob::Shutdown() {
    m_bShutdown = true;
    SetEvent(m_hWake);
    delete m_pBurnThread;
    m_pBurnThread = NULL;
    delete m_pEraseThread;
    m_pEraseThread = NULL;
    m_bRunning = false;  // also when a run was stopped before it began
    if (m_pBurner) {
        m_pBurner->Close();
        m_pBurner->Destroy();
        delete m_pBurner;
        m_pBurner = NULL;
    }
    if (m_pAuthor) {
        m_pAuthor->Close();
        m_pAuthor->Destroy();
        delete m_pAuthor;
        m_pAuthor = NULL;
    }
}

BOOL CDiscJob::IsBurnerReady() const { return m_pBurner && m_pBurner->HasHandle(); }

BOOL CDiscJob::IsAuthorReady() const { return m_pAuthor != NULL; }

int CDiscJob::ResetAuthor() {
    if (!m_pAuthor) return -1;
    m_sources.RemoveAll();
    return m_pAuthor->Reset();
}

int CDiscJob::SetAuthorParams() {
    if (!m_pAuthor) return -1;
    m_sources.RemoveAll();
    return m_pAuthor->SetParams(&m_authorParams);
}

int CDiscJob::AddSourceFile(LPCSTR pszPath) {
    if (!m_pAuthor) return -1;
    if (!pszPath) return -2;
    m_sources.Add(pszPath);
    return 0;
}

// pThread is the member itself, so each kind of run replaces its own old thread object. m_bRunning
// is set before Resume; set later, it could overwrite the false of a run that had already ended.
void CDiscJob::StartRun(CDelayedCallbackThread*& pThread, void (*pfnRun)(void*)) {
    delete pThread;
    m_bRunning = true;
    pThread = new CDelayedCallbackThread(pfnRun, this);
    pThread->m_bCalled = FALSE;
    pThread->SetPriority(THREAD_PRIORITY_HIGHEST);
    pThread->Resume();
}

int CDiscJob::StartAuthorAndBurn() {
    StartRun(m_pBurnThread, &CDiscJob::AuthorAndBurnThreadProc);
    return 0;
}

int CDiscJob::StartErase() {
    StartRun(m_pEraseThread, &CDiscJob::EraseThreadProc);
    return 0;
}

void CDiscJob::AuthorAndBurnThreadProc(void* pContext) {
    CDiscJob* pJob = static_cast<CDiscJob*>(pContext);
    pJob->AuthorAndBurn();
    // Cleared after the run has sent its end event, so a window still handling that event finds
    // IsRunning TRUE.
    pJob->m_bRunning = false;
}

void CDiscJob::EraseThreadProc(void* pContext) {
    CDiscJob* pJob = static_cast<CDiscJob*>(pContext);
    pJob->EraseDisc();
    pJob->m_bRunning = false;
}

// While a disc is being written both phase flags are false and the cancel is refused. Author looks
// at m_bCancel between library calls; the event matters to a run that sits in Wait.
int CDiscJob::Cancel() {
    if (!m_bAuthoringPhase && !m_bWaitingForDisc) return -1;
    m_bCancel = true;
    SetEvent(m_hWake);
    return 0;
}

// The event is auto-reset and holds its signal, so a cancel arriving between the first test and
// the wait still ends the wait at once. The second test tells a stop from a plain timeout.
BOOL CDiscJob::Wait(DWORD dwMs) {
    if (IsStopping()) return FALSE;
    WaitForSingleObject(m_hWake, dwMs);
    return !IsStopping();
}

int CDiscJob::Eject() {
    if (!IsBurnerReady()) return -1;
    m_pBurner->SelectDevice(m_burnParams.nRecorder);
    return m_pBurner->Eject();
}

int CDiscJob::GetMediaInfo(BurnerMediaInfo* pInfo) {
    if (!IsBurnerReady()) return -1;
    // The disc of the recorder the settings chose, the one a burn writes to.
    m_pBurner->SelectDevice(m_burnParams.nRecorder);
    return m_pBurner->GetMediaInfo(pInfo);
}

int CDiscJob::GetWorkFolder(LPSTR pszBuffer, int cchBuffer) const {
    return CopyOut(m_szWorkFolder, pszBuffer, cchBuffer);
}

int CDiscJob::GetTempFolder(LPSTR pszBuffer, int cchBuffer) const {
    return CopyOut(m_szTempFolder, pszBuffer, cchBuffer);
}

// NULL becomes an empty path. MAX_PATH counts the terminator, so at most 259 characters are kept.
void CDiscJob::SetWorkFolder(LPCSTR pszFolder) { lstrcpynA(m_szWorkFolder, pszFolder ? pszFolder : "", MAX_PATH); }

void CDiscJob::SetTempFolder(LPCSTR pszFolder) { lstrcpynA(m_szTempFolder, pszFolder ? pszFolder : "", MAX_PATH); }

BOOL CDiscJob::SetVolumeLabel(LPCSTR pszLabel) {
    if (!IsBurnerReady()) return FALSE;
    lstrcpynA(m_burnParams.szTexts[0], pszLabel ? pszLabel : "", sizeof(m_burnParams.szTexts[0]));
    return TRUE;
}

void CDiscJob::GetSpeeds(DWORD adwSpeeds[4]) const {
    for (int i = 0; i < 4; ++i) adwSpeeds[i] = m_burnParams.block.dwSpeed[i];
}

void CDiscJob::SetSpeeds(const DWORD adwSpeeds[4]) {
    for (int i = 0; i < 4; ++i) m_burnParams.block.dwSpeed[i] = adwSpeeds[i];
}

// Types 0 to 4 use the CD table, 5 to 15 the DVD table; others leave the list empty. Entry i
// stands for bit nHighBit - i, so the list runs from fast to slow. For type 9 with capability 4
// and dwSpeedMask1 0x500000, bits 22 and 20 give " 2.4x" and " 1x". The second mask is tried only
// when the first added nothing.
void CDiscJob::BuildSpeedList(const BurnerDeviceInfo& device, CArray<DiscSpeed, const DiscSpeed&>& speeds,
                              int nMediaType) {
    static const char* const c_cdSpeeds[14] = {"48x", "44x", "40x", "32x", "24x", "20x", "16x",
                                               "12x", "10x", " 8x", " 6x", " 4x", " 2x", " 1x"};
    static const char* const c_dvdSpeeds[4] = {" 4x", " 2.4x", " 2x", " 1x"};
    speeds.RemoveAll();
    const char* const* ppszTexts;
    int nHighBit, nCount;
    DWORD dwFirst, dwSecond;
    if (nMediaType >= 0 && nMediaType < DISC_MEDIA_FIRST_DVD) {
        ppszTexts = c_cdSpeeds, nHighBit = 13, nCount = 14;
        dwFirst = BURNER_CAP_CD_MASK1, dwSecond = BURNER_CAP_CD_MASK2;
    } else if (nMediaType >= DISC_MEDIA_FIRST_DVD && nMediaType <= DISC_MEDIA_LAST_DVD) {
        ppszTexts = c_dvdSpeeds, nHighBit = 23, nCount = 4;
        dwFirst = BURNER_CAP_DVD_MASK1, dwSecond = BURNER_CAP_DVD_MASK2;
    } else {
        return;
    }
    const DWORD adwMasks[2] = {device.dwSpeedMask1, device.dwSpeedMask2};
    const DWORD adwCapabilities[2] = {dwFirst, dwSecond};
    for (int m = 0; m < 2 && speeds.GetSize() == 0; ++m) {
        if (!(device.dwCapability & adwCapabilities[m])) continue;
        for (int i = 0; i < nCount; ++i) {
            DWORD dwBit = 1u << (nHighBit - i);
            if (adwMasks[m] & dwBit) speeds.Add(DiscSpeed{ppszTexts[i], dwBit});
        }
    }
}
