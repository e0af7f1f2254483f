// The disc job's runs, on its worker threads.
#include "DiscJob.h"

#include <cstring>

#include "DiscCallbacks.h"
#include "DiscFolders.h"
#include "DiscEvents.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

namespace {

const DWORD c_dwEraseSettleMs = 1000;
const DWORD c_dwDiscPollMs = 1000;

BOOL IsDvdMedia(int nMediaType) { return nMediaType >= DISC_MEDIA_FIRST_DVD; }

}  // namespace

int CDiscJob::EraseDisc() {
    m_bCancel = false;
    if (!IsBurnerReady()) return -1;
    SendDiscEvent(DISC_EVENT_ERASE_START);
    Wait(c_dwEraseSettleMs);
    // Index 0 is the image recorder, so a count of 1 means there is no real recorder to erase
    // with.
    if (m_pBurner->GetDeviceCount() < 2) {
        SendDiscEvent(DISC_EVENT_ERASE_FAILED, DISC_DETAIL_NO_RECORDER);
        return -2;
    }
    // The disc of the recorder the settings chose.
    m_pBurner->SelectDevice(m_burnParams.nRecorder);
    BurnerMediaInfo media;
    memset(&media, 0, sizeof(media));
    if (m_pBurner->GetMediaInfo(&media) != 0) {
        SendDiscEvent(DISC_EVENT_ERASE_FAILED, DISC_DETAIL_NO_REWRITABLE_DISC);
        return -3;
    }
    if (!media.bPresent) {
        SendDiscEvent(DISC_EVENT_ERASE_FAILED, DISC_DETAIL_DISC_NOT_USABLE);
        return -4;
    }
    if (!media.bErasable) {
        SendDiscEvent(DISC_EVENT_ERASE_FAILED, DISC_DETAIL_DISC_NOT_ERASABLE);
        return -5;
    }
    int nResult = m_pBurner->Erase(IsDvdMedia(media.bMediaType), m_nEraseMode);
    if (nResult != 0) {
        SendDiscEvent(DISC_EVENT_ERASE_FAILED, DISC_DETAIL_NONE);
        return nResult;
    }
    m_pBurner->Eject();
    SendDiscEvent(DISC_EVENT_BURN_PROGRESS, 100);
    SendDiscEvent(DISC_EVENT_ERASE_DONE);
    return 0;
}

// The two early returns send no event. The layout folders are deleted only after a successful
// burn; after a failed or aborted one they stay until the next Author call clears them.
int CDiscJob::AuthorAndBurn() {
    if (!IsAuthorReady() || !IsBurnerReady()) return -1;
    // DISC_TYPE_AUTO is 3 and DISC_TYPE_VCD is 2, so a job still on the constructor's default
    // stops here with -2 until SetDiscType names a type.
    if (m_authorParams.bDiscType > DISC_TYPE_VCD) return -2;
    m_bCancel = false;
    m_bAuthoringPhase = true;
    int nResult = Author();
    if (nResult != 0) return nResult;
    if (!m_bBurnAfterAuthoring) {
        // The layout stays in the work folder.
        SendDiscEvent(DISC_EVENT_BURN_DONE);
        return 0;
    }
    m_bAuthoringPhase = false;
    if ((nResult = Burn()) == 0) DeleteLayoutFolders();
    return nResult;
}

int CDiscJob::Author() {
    if (!IsAuthorReady()) return -1;
    CreateFolderPath(m_szWorkFolder);
    // Burn adds whole layout folders, so files left from an earlier run would otherwise end up on
    // the new disc.
    DeleteLayoutFolders();
    if (m_sources.GetSize() == 0) {
        SendDiscEvent(DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_NO_VIDEO_FILE);
        return -2;
    }
    if (m_bMenuMode) {
        // Menus need their pages and pictures, which this program never sets.
        SendDiscEvent(DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_NO_MENU_FILE);
        return -2;
    }
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        AuthorFileRecord record;
        memset(&record, 0, sizeof(record));
        record.dwKind = 1;
        record.pszPath = record.szPath;
        // The number runs on from run to run: after a first run with two files (0 and 1), the next
        // run's first file gets 2.
        record.dwFileIndex = DWORD(m_nFileIndex++);
        lstrcpynA(record.szPath, m_sources[i], sizeof(record.szPath));
        // The copy holds 258 characters and the terminator. A path of 259 or more was cut above,
        // so it is refused rather than passed on as a different path.
        if (lstrlenA(m_sources[i]) >= int(sizeof(record.szPath)) || m_pAuthor->AddFile(&record) != 0) {
            SendDiscEvent(DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_ADD_FILES_FAILED);
            return -2;
        }
    }
    SendDiscEvent(DISC_EVENT_AUTHOR_START);
    if (m_pAuthor->Open() != 0) {
        SendDiscEvent(DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_CREATION_CODE_FAILED);
        return -2;
    }
    if (m_bCancel) {
        SendDiscEvent(DISC_EVENT_AUTHOR_ABORTED);
        return -4;
    }
    AuthorRunBlock run;
    memset(&run, 0, sizeof(run));
    run.bOption0 = 63;
    run.bOption1 = 1;
    run.pszTempFolder = m_szTempFolder;
    run.bOption10 = 1;
    run.pszWorkFolder = m_szWorkFolder;
    if (m_pAuthor->Run(&run) != 0) {
        SendDiscEvent(DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_NONE);
        return -3;
    }
    // A cancel that came while Run worked is caught here, before AuthorAndBurn can go on to the
    // burn.
    if (m_bCancel) {
        SendDiscEvent(DISC_EVENT_AUTHOR_ABORTED);
        return -4;
    }
    SendDiscEvent(DISC_EVENT_AUTHOR_DONE);
    return 0;
}

int CDiscJob::Burn() {
    if (!IsBurnerReady()) return -1;
    SendDiscEvent(DISC_EVENT_BURN_START);
    m_pBurner->ResetImage();
    const char* const* ppszFolders = DiscLayoutFolders(m_authorParams.bDiscType);
    int nFiles = 0;
    for (int i = 0; ppszFolders && ppszFolders[i]; ++i) nFiles += m_pBurner->AddFolder(m_szWorkFolder, ppszFolders[i]);
    if (nFiles == 0) {
        SendDiscEvent(DISC_EVENT_BURN_FAILED, DISC_DETAIL_ADD_FILES_FAILED);
        return -4;
    }
    const BOOL bDvd = m_authorParams.bDiscType == DISC_TYPE_DVD;
    // The library is told to write one copy, because the loop below makes the copies itself and
    // ejects between them. The user's count is put back for the next run.
    const SHORT nCopies = m_burnParams.block.nCopies;
    m_burnParams.block.nCopies = 1;
    m_pBurner->ApplyParams(m_burnParams);
    m_burnParams.block.nCopies = nCopies;

    int nMade = 0, nResult = 0;
    BOOL bWaited = FALSE;
    // With two copies and a disc inserted, the first pass writes and ejects. The next finds no
    // disc, sends DISC_EVENT_DISC_NOT_RESPONDING once and polls every second. A new disc brings
    // DISC_EVENT_DISC_READY and the second write, and the loop ends with nMade at 2.
    while (nMade < nCopies) {
        if (IsStopping()) {
            nResult = -6;
            break;
        }
        BurnerMediaInfo media;
        memset(&media, 0, sizeof(media));
        if (m_pBurner->GetMediaInfo(&media) == 0 && media.bPresent) {
            if (bWaited) SendDiscEvent(DISC_EVENT_DISC_READY);
            bWaited = FALSE;
            m_bWaitingForDisc = false;
            // Tested again because a cancel may have been accepted during the wait or while the
            // window handled the event above; past this point the disc is written.
            if (IsStopping()) {
                nResult = -6;
                break;
            }
            if (m_pBurner->Write(bDvd) != 0) {
                SendDiscEvent(DISC_EVENT_BURN_FAILED, DISC_DETAIL_NONE);
                return -5;
            }
            ++nMade;
            // Without the eject the next pass would find the finished disc still present and write
            // to it again.
            m_pBurner->Eject();
            continue;
        }
        // No disc (or the next copy's): wait for one; the user may cancel.
        if (!bWaited) {
            bWaited = TRUE;
            // Set before the event goes out, so that a cancel made while the window handles it is
            // accepted.
            m_bWaitingForDisc = true;
            SendDiscEvent(DISC_EVENT_DISC_NOT_RESPONDING);
        }
        // The result is not needed, as the loop tests IsStopping first on each pass.
        Wait(c_dwDiscPollMs);
    }
    m_bWaitingForDisc = false;
    if (nResult != 0) {
        SendDiscEvent(DISC_EVENT_BURN_ABORTED);
        return nResult;
    }
    SendDiscEvent(DISC_EVENT_BURN_DONE);
    return 0;
}

// Removes just the folders of the current disc type, for a DVD "AUDIO_TS" and "VIDEO_TS"; anything
// else in the work folder stays. A type without a list deletes nothing.
void CDiscJob::DeleteLayoutFolders() {
    const char* const* ppszFolders = DiscLayoutFolders(m_authorParams.bDiscType);
    for (int i = 0; ppszFolders && ppszFolders[i]; ++i) DeleteFolderTree(JoinPath(m_szWorkFolder, ppszFolders[i]));
}
