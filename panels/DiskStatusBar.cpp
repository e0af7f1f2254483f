/*
 * Shows the navigation buttons that suit the main frame's mode. One table drives everything: row i
 * describes m_buttons[i], and binding, bitmaps, captions, placing and visibility each loop over
 * it. A new button therefore needs a row and a matching BUTTON_COUNT, and no code of its own.
 */
#include "DiskStatusBar.h"

#include "BaseMainFrame.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CDiskStatusBar, CDiskStatusBarBase)

namespace {
// One bit for each frame mode, so that a row can name several modes and be tested with a single
// AND.
enum : UINT { InCapture = 1u << FrameMode_Capture, InEdit = 1u << FrameMode_Edit, InDisc = 1u << FrameMode_Disc };

// The bar's buttons: bitmaps (hover, normal, pressed, disabled), caption,
// place, the modes that show them and whether they need a tuner. "Video"
// is never placed nor shown.
const struct NavButton {
    int nID;
    UINT bitmaps[4];
    UINT nCaption;
    // Buttons of different modes share places: (47, 31) is used once each in capture, edit and
    // disc mode. Two buttons shown in the same mode need different places.
    int x, y;
    UINT nModes;
    BOOL bNeedsTuner;
} c_buttons[CDiskStatusBar::BUTTON_COUNT] = {
    {IDC_NAV_VIDEO, {191, 192, 190, 193}, 0, -1, -1, 0, FALSE},
    {IDC_NAV_ADVANCED, {191, 192, 190, 193}, 35003, 47, 31, InCapture, FALSE},
    {IDC_NAV_RECORD_FORMAT, {197, 198, 196, 199}, 35004, 47, 81, InCapture, FALSE},
    {IDC_NAV_SCHEDULE, {204, 205, 203, 206}, 35006, 47, 131, InCapture, FALSE},
    {IDC_NAV_DISK_POLICY, {501, 502, 500, 499}, 35070, 47, 181, InCapture, FALSE},
    {IDC_NAV_CHANNELS, {208, 209, 207, 210}, 35005, 47, 231, InCapture, TRUE},
    {IDC_NAV_CREATE_FILE, {561, 560, 562, 563}, 35098, 47, 31, InEdit, FALSE},
    {IDC_NAV_BURN_TO_DISC, {565, 564, 566, 556}, 35099, 47, 81, InEdit, FALSE},
    {IDC_NAV_REDO, {569, 575, 570, 571}, 35100, 47, 131, InEdit, FALSE},
    {IDC_NAV_UNDO, {573, 572, 574, 568}, 35101, 47, 181, InEdit, FALSE},
    {IDC_NAV_BURN_SETTINGS, {545, 555, 546, 547}, 35102, 47, 31, InDisc, FALSE},
    {IDC_NAV_ERASE, {549, 548, 550, 551}, 35103, 47, 81, InDisc, FALSE},
    {IDC_NAV_BURN, {557, 567, 558, 559}, 35105, 47, 131, InDisc, FALSE},
};
}  // namespace

CDiskStatusBar::CDiskStatusBar() {}

CDiskStatusBar::~CDiskStatusBar() {
    // Buttons that were never attached have no window and are skipped.
    for (CSkinCaptionButton& button : m_buttons)
        if (button.m_hWnd != NULL) button.DestroyWindow();
}

void CDiskStatusBar::DoDataExchange(CDataExchange* pDX) {
    CDiskStatusBarBase::DoDataExchange(pDX);
    for (int i = 0; i < BUTTON_COUNT; ++i) DDX_Control(pDX, c_buttons[i].nID, m_buttons[i]);
}

CSkinCaptionButton* CDiskStatusBar::Button(int nID) {
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (c_buttons[i].nID == nID) return &m_buttons[i];
    // NULL for an id outside the table; the caller has to use a listed id or test the result.
    return NULL;
}

BOOL CDiskStatusBar::LoadSkin() {
    BOOL bOk = CDiskStatusBarBase::LoadSkin();
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const UINT* b = c_buttons[i].bitmaps;
        // SetBitmaps stands before bOk so that it runs for each button even after one has failed;
        // the other way round, && would skip the rest.
        bOk = m_buttons[i].SetBitmaps(b[0], b[1], b[2], b[3]) && bOk;
    }
    return bOk;
}

void CDiskStatusBar::InitControls() {
    CDiskStatusBarBase::InitControls();
    m_strFreePrefix.LoadString(35007);
    m_strTotalPrefix.LoadString(35054);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (c_buttons[i].nCaption != 0) m_buttons[i].SetTextFromResource(c_buttons[i].nCaption);
    // Used without a test because this id has a row in the table.
    Button(IDC_NAV_SCHEDULE)->m_crText = RGB(0, 0, 0);
}

void CDiskStatusBar::PlaceControls() {
    CDiskStatusBarBase::PlaceControls();
    // A negative x marks a button that has no place.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (c_buttons[i].x >= 0) MoveControl(m_buttons[i], c_buttons[i].x, c_buttons[i].y);
    // NULL makes the method take the frame from the bar's parent.
    ShowButtonsForMode(NULL);
}

void CDiskStatusBar::ShowButtonsForMode(CBaseMainFrame* pFrame) {
    if (m_hWnd == NULL) return;
    if (pFrame == NULL) {
        CWnd* pParent = GetParent();
        // The cast below is valid only for a CBaseMainFrame, so under any other parent the buttons
        // are left as they are.
        if (pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CBaseMainFrame))) return;
        pFrame = static_cast<CBaseMainFrame*>(pParent);
    }
    const UINT nMode = 1u << pFrame->m_nFrameMode;
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const NavButton& b = c_buttons[i];
        // In capture mode without a tuner, the advanced, format, schedule and disk policy buttons
        // show and the channels button stays hidden. A row with no modes gives 0 and is hidden in
        // every mode.
        BOOL bShow = (b.nModes & nMode) != 0 && (!b.bNeedsTuner || pFrame->m_bHasTuner);
        if (m_buttons[i].m_hWnd != NULL) m_buttons[i].ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
    // The whole bar again: a hidden button leaves no patch of its own.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
