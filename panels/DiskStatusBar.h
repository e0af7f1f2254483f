// The disk status bar's behaviour (dialog 103, left): the navigation buttons
// of the frame's mode above the disk's dial and texts. In capture mode they
// open the settings pages, in edit mode they create, burn, redo and undo, in
// disc mode they set the burn parameters, erase and burn; their commands go
// to the frame.
#pragma once

#include "DiskStatusBarBase.h"
#include "SkinButton.h"

class CBaseMainFrame;

class CDiskStatusBar : public CDiskStatusBarBase {
    DECLARE_DYNAMIC(CDiskStatusBar)
public:
    CDiskStatusBar();
    ~CDiskStatusBar() override;

    BOOL LoadSkin() override;
    void InitControls() override;
    void PlaceControls() override;

    // Shows exactly the buttons of the frame's mode ("TV" in capture mode
    // only with a tuner) and hides the others; NULL: the parent frame.
    void ShowButtonsForMode(CBaseMainFrame* pFrame = NULL);

    enum { BUTTON_COUNT = 13 };
    // The button of a control id, NULL for another id.
    CSkinCaptionButton* Button(int nID);

private:
    CSkinCaptionButton m_buttons[BUTTON_COUNT];  // in the order of the bar's table

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
