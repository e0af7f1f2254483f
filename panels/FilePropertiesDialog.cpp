/*
 * Turns a clip's media information into display texts and shows them in a modal, skinned dialog.
 * The caller sets m_pClipList before DoModal; OnInitDialog formats the texts once, and the data
 * exchange puts them into the controls. The formatting is a free function and needs no dialog
 * window.
 */
#include "FilePropertiesDialog.h"
#include "FlatButton.h"
#include "resource.h"

namespace {
// The resource string must hold exactly one integer placeholder, for nValue.
CString FormatString(UINT nFormatID, int nValue) {
    CString strFormat, str;
    strFormat.LoadString(nFormatID);
    str.Format(strFormat, nValue);
    return str;
}
}  // namespace

void FormatFileProperties(const CClipList& clip, FilePropertyTexts& texts) {
    const MediaInfo& info = clip.m_info.m_info;
    texts.strFileName = clip.GetFileName();
    LONGLONG llKB = info.llFileSize / 1024;
    // Both divisions truncate: 1,500,000 bytes are 1464 KB and show as 1M, while 500,000 bytes
    // show as 488K.
    if (llKB >= 1024)
        texts.strSize.Format("%lldM", llKB / 1024);
    else
        texts.strSize.Format("%lldK", llKB);
    if (!info.bIsMpeg)
        texts.strType = "Microsoft AVI Files";
    else
        texts.strType = info.dwMpegVersion == 1 ? "MPEG-1" : "MPEG-2";

    // Fractions of a second are dropped: 3725.8 gives 1 hour, 2 minutes and 5 seconds.
    int nSeconds = (int)clip.GetTotalLength();
    int h = nSeconds / 3600, m = (nSeconds % 3600) / 60, s = nSeconds % 60;
    texts.strLength.Empty();
    if (h > 0) texts.strLength += FormatString(IDS_HOURS_FORMAT, h);
    if (m > 0) texts.strLength += FormatString(IDS_MINUTES_FORMAT, m);
    // Hours and minutes are left out when zero, but seconds are always added, so even an empty
    // clip gets a text.
    texts.strLength += FormatString(IDS_SECONDS_FORMAT, s);

    texts.strFrameSize.Format("%d x %d", (int)info.dwWidth, (int)info.dwHeight);
    CString strRate;
    strRate.LoadString(IDS_FRAME_RATE_FORMAT);
    // The resource string needs a floating-point placeholder, because the rate is passed as a
    // double.
    texts.strFrameRate.Format(strRate, info.dFrameRate);
    // Layer 3 is coded as 4, not 3; a value of 3 ends up as unknown.
    if (info.wAudioLayer == 1 || info.wAudioLayer == 2)
        texts.strAudioType.Format("Mpeg Audio Layer%d", (int)info.wAudioLayer);
    else if (info.wAudioLayer == 4)
        texts.strAudioType = "Mpeg Audio Layer3";
    else
        texts.strAudioType = "Unknown Audio Type!";
    texts.strChannels.Format("%d", (int)info.wChannels);
    texts.strSampleRate.Format("%d Hz", (int)info.dwSampleRate);
    texts.strBitRate.Format("%d kb/s", (int)(info.dwAudioBitRate / 1000));
}

BEGIN_MESSAGE_MAP(CFilePropertiesDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CFilePropertiesDialog::CFilePropertiesDialog(CWnd* pParent) : CDialog(IDD, pParent), m_pClipList(NULL) {}

void CFilePropertiesDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROP_FILE_NAME, m_texts.strFileName);
    DDX_Text(pDX, IDC_PROP_SIZE, m_texts.strSize);
    DDX_Text(pDX, IDC_PROP_TYPE, m_texts.strType);
    DDX_Text(pDX, IDC_PROP_LENGTH, m_texts.strLength);
    DDX_Text(pDX, IDC_PROP_FRAME_SIZE, m_texts.strFrameSize);
    DDX_Text(pDX, IDC_PROP_FRAME_RATE, m_texts.strFrameRate);
    DDX_Text(pDX, IDC_PROP_AUDIO_TYPE, m_texts.strAudioType);
    DDX_Text(pDX, IDC_PROP_CHANNELS, m_texts.strChannels);
    DDX_Text(pDX, IDC_PROP_SAMPLE_RATE, m_texts.strSampleRate);
    DDX_Text(pDX, IDC_PROP_BIT_RATE, m_texts.strBitRate);
}

BOOL CFilePropertiesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_look.Load(243);
    if (m_pClipList != NULL) FormatFileProperties(*m_pClipList, m_texts);
    // The base class has already run one exchange while the texts were empty, so a second is
    // needed to show them. Without a clip list the fields stay blank.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CFilePropertiesDialog::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    return m_look.TileBackground(pDC, rc);
}

HBRUSH CFilePropertiesDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    return m_look.CtlColor(pDC, pWnd, nCtlColor);
}

void CFilePropertiesDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Only buttons get the flat look; other owner-drawn controls go to the base class.
    if (lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawFlatButton(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CFilePropertiesDialog::OnNcHitTest(CPoint point) {
    // The base class classifies the point first, and DragByBody then decides from that code what
    // Windows is told.
    return CDialogLook::DragByBody(CDialog::OnNcHitTest(point));
}
