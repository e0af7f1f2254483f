// The modal dialog (template 663) that shows a file of the edit bar's join
// list: name, type, size and kept length, picture size and rate, and the
// sound's type, channels, rate and bit rate, from the file's clip list.
#pragma once
#include "KitFramework.h"
#include "ClipList.h"
#include "DialogLook.h"

// The ten texts the dialog shows.
struct FilePropertyTexts {
    CString strFileName, strSize, strType, strLength, strFrameSize, strFrameRate;
    CString strAudioType, strChannels, strSampleRate, strBitRate;
};

// The texts of a clip list: size in whole K or M (64-bit), "MPEG-1",
// "MPEG-2" or "Microsoft AVI Files", the kept length in hours, minutes and
// seconds, and the sound's layer ("Unknown Audio Type!" for other flags).
void FormatFileProperties(const CClipList& clip, FilePropertyTexts& texts);

class CFilePropertiesDialog : public CDialog {
public:
    enum { IDD = 663 };
    explicit CFilePropertiesDialog(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;

    const CClipList* m_pClipList;  // set before DoModal; none = empty fields
    FilePropertyTexts m_texts;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

    CDialogLook m_look;
};
