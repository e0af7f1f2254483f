// The record-format page: the record format, the time-shift length and
// whether the time-shift recording is kept; the door to the encoder and DVD
// parameters pages for the MPEG-1, MPEG-2 and MPEG-4 profiles.
#pragma once

#include "SettingsPage.h"

// The profile the encoder page edits ("Mpeg1", "Mpeg2", "Mpeg4") and the
// DVD-parameter entry the DVD parameters page edits (2 MPEG-1, 3 MPEG-2).
extern CString g_strEncoderFormat;
extern int g_nDvdProfileIndex;

class CRecordFormatPage : public CSettingsPage {
public:
    explicit CRecordFormatPage(CWnd* pParent);

    void SaveChanges() override { ApplyChanges(); }
    void ApplyChanges() override;
    void SaveRecordFormat();
    void SaveTimeShift();
    void SwitchToPageByTitle(UINT nTitleID);
    // The format radios show the frame's record format.
    void ShowRecordFormat();

    CStringArray m_timeShiftLengths;

protected:
    BOOL CursorOver(int nID) const;
    void GoToProfilePage();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnMpeg1();
    afx_msg void OnMpeg2();
    afx_msg void OnMpeg4();
    afx_msg void OnModified();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

