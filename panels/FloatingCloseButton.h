// The floating "X" (template 491): a borderless popup the video window
// shows in its top-right corner while a file or picture is shown in
// capture mode; it hides itself once the cursor leaves it, and pressing it
// returns the frame to live capture.
#pragma once
#include "KitFramework.h"
#include "SkinButton.h"

class CFloatingCloseButton : public CDialog {
public:
    enum { IDD = 491, kHideTimer = 40, kHideCheckMs = 500 };
    CFloatingCloseButton();

    BOOL OnInitDialog() override;
    // Moves to (x, y) on the screen without changing size, z-order or
    // activation, shows itself and starts watching the cursor.
    void ShowAt(int x, int y);

    CSkinPushButton m_btnClose;
    // The frame's return to the live picture of the current source; set by
    // the main frame.
    static void (*s_pfnReturnToCapture)();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Dismiss();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCloseClicked();
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
};
