#include "ServedMessages.h"

#include "RemoteKeyThread.h"

namespace {

const UINT c_nServedPeek = PM_QS_SENDMESSAGE | PM_QS_PAINT | PM_QS_POSTMESSAGE;

// The messages left queued, in ascending order: posted keys and mouse
// messages wait with the input itself.
const struct {
    UINT nFirst, nLast;
} c_kept[] = {
    {WM_CLOSE, WM_CLOSE},
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_COMMAND, WM_SYSCOMMAND},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_REMOTE_KEY, WM_REMOTE_KEY},
};

}  // namespace

BOOL PeekServedMessage(MSG* pMsg) {
    // The ranges between the kept ones, each asked in turn.
    UINT nFirst = 0;
    for (const auto& kept : c_kept) {
        if (PeekMessageA(pMsg, NULL, nFirst, kept.nFirst - 1, PM_REMOVE | c_nServedPeek)) return TRUE;
        nFirst = kept.nLast + 1;
    }
    return PeekMessageA(pMsg, NULL, nFirst, 0xFFFF, PM_REMOVE | c_nServedPeek);
}
