// The kit at a glance: a dialog with one control of each kind, drawn with the
// generated skin, and the skinned message box beside it. Run by the
// screenshot test; it waits until the screenshot is taken.
#include <windows.h>
#include "GalleryRes.h"
#include "Hyperlink.h"
#include "CheckListCombo.h"
#include "TipSlider.h"
#include "MessageDialog.h"
#include "OsdWindow.h"
#include "SkinButton.h"
#include "SkinListCtrl.h"
#include "SkinScrollBar.h"
#include "SkinStatic.h"
#include "StaticSlider.h"
#include "TestSupport.h"

namespace {
const COLORREF kCaption = RGB(0x9a, 0xa8, 0xb8);
const COLORREF kWhite = RGB(0xe6, 0xec, 0xf2);
const char* const kChannels[] = {"CCTV-1 综合", "CCTV-5 体育", "CCTV-6 电影", "湖南卫视", "东方卫视", "浙江卫视"};

// A 70 x 70 picture that stands for a clip's first frame: sky, ground, sun.
void MakeFrame(CBitmap& bm, COLORREF crSky, COLORREF crGround, COLORREF crSun) {
    // The bitmap is made from the screen DC, because a fresh memory DC holds a monochrome bitmap
    // and would yield one without colour.
    CClientDC dcScreen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&dcScreen);
    bm.CreateCompatibleBitmap(&dcScreen, 70, 70);
    CBitmap* pOld = dc.SelectObject(&bm);
    // The sky fills rows 0 to 43 and the ground the remaining 26, as 44 + 26 = 70.
    dc.FillSolidRect(0, 0, 70, 44, crSky);
    dc.FillSolidRect(0, 44, 70, 26, crGround);
    CBrush brSun(crSun);
    CBrush* pOldBrush = dc.SelectObject(&brSun);
    // Without a pen the ellipse has no outline, just the brush colour.
    dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(40, 10, 58, 28);
    dc.SelectObject(pOldBrush);
    // The picture has to leave this DC before it can be drawn elsewhere: a bitmap can be selected
    // into one DC at a time.
    dc.SelectObject(pOld);
}

LOGFONTA ChineseFont(int nHeight, int nWeight) {
    LOGFONTA lf = {};
    // A negative height asks for that character height in pixels; the callers pass -13 to -20.
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    // The charset guides the font mapper to a face with Chinese glyphs if the named one is absent.
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpyA(lf.lfFaceName, "黑体");
    return lf;
}
}  // namespace

// Hosts the sample controls as members. Creating the dialog leads to OnInitDialog, whose base call
// runs DoDataExchange to attach the members to the template's controls; after that they get their
// bitmaps, colours, places and fixed sample values. ShowOsd is a separate step that adds the
// overlay once the dialog is visible.
class CGalleryDialog : public CDialog {
public:
    CGalleryDialog() : CDialog(IDD_GALLERY) {}

    CTextLabel m_lblHeader;
    CTransparentLabel m_lblCaptions[6], m_lblSliderCaps[3], m_lblCpu;
    CHyperlinkStatic m_lblLink;
    CSkinButton m_btnPlay, m_btnPause, m_btnRecord, m_btnStop, m_btnSnap;
    CSkinPushButton m_btnOK, m_btnCancel;
    CSkinCaptionButton m_btnAdvanced, m_btnFormat;
    CStaticSlider m_sldVolume, m_sldBright;
    CBitmapSlider m_sldShift;
    CSkinScrollBar m_scroll;
    CBitmapStatic m_bmpDialFrame, m_bmpPlaceholder;
    CRoundIndicator m_dial;
    CTextLabel m_lblFree, m_lblTotal, m_lblVideo;
    CValueBar m_barCpu;
    CBitmapProgressCtrl m_progress;
    CSkinListBox m_lstChannels;
    // Not part of the template, so DoDataExchange leaves it out; ShowOsd creates its window.
    COsdWindow m_osd;
    CTransparentLabel m_lblStandard;
    CSkinSlider m_sldStandard;
    CCheckListComboBox m_cmbWeekdays;
    // While this is empty, WindowProc leaves erasing to the base class.
    CSkinBitmap m_bmpTile;
    CSkinListCtrl m_lstStrip;
    CStaticSlider m_sldStrip;
    // Kept as members because the strip is given their addresses, which have to stay valid after
    // OnInitDialog returns.
    CBitmap m_bmpFrames[3];

    // Ties the members to the template's controls by id. DDX_Control skips a member that already
    // has a window, so a repeated exchange changes nothing.
    void DoDataExchange(CDataExchange* pDX) override {
        // The order must match capPos in OnInitDialog: index 3, the lists caption, goes to (330,
        // 246).
        const int captions[] = {IDC_G_CAP_BUTTONS, IDC_G_CAP_SLIDERS, IDC_G_CAP_INDIC, IDC_G_CAP_LISTS,
                                IDC_G_CAP_VIDEO, IDC_G_CAP_STRIP};
        for (int i = 0; i < 6; ++i) DDX_Control(pDX, captions[i], m_lblCaptions[i]);
        DDX_Control(pDX, IDC_G_VOLUME_CAP, m_lblSliderCaps[0]);
        DDX_Control(pDX, IDC_G_BRIGHT_CAP, m_lblSliderCaps[1]);
        DDX_Control(pDX, IDC_G_SHIFT_CAP, m_lblSliderCaps[2]);
        DDX_Control(pDX, IDC_G_CPU_CAP, m_lblCpu);
        DDX_Control(pDX, IDC_G_LINK, m_lblLink);
        DDX_Control(pDX, IDC_G_HEADER, m_lblHeader);
        DDX_Control(pDX, IDC_G_PLAY, m_btnPlay);
        DDX_Control(pDX, IDC_G_PAUSE, m_btnPause);
        DDX_Control(pDX, IDC_G_RECORD, m_btnRecord);
        DDX_Control(pDX, IDC_G_STOP, m_btnStop);
        DDX_Control(pDX, IDC_G_SNAP, m_btnSnap);
        DDX_Control(pDX, IDC_G_OK, m_btnOK);
        DDX_Control(pDX, IDC_G_CANCEL, m_btnCancel);
        DDX_Control(pDX, IDC_G_ADVANCED, m_btnAdvanced);
        DDX_Control(pDX, IDC_G_FORMAT, m_btnFormat);
        DDX_Control(pDX, IDC_G_VOLUME, m_sldVolume);
        DDX_Control(pDX, IDC_G_BRIGHT, m_sldBright);
        DDX_Control(pDX, IDC_G_SHIFT, m_sldShift);
        DDX_Control(pDX, IDC_G_SCROLL, m_scroll);
        DDX_Control(pDX, IDC_G_DIAL_FRAME, m_bmpDialFrame);
        DDX_Control(pDX, IDC_G_DIAL, m_dial);
        DDX_Control(pDX, IDC_G_FREE, m_lblFree);
        DDX_Control(pDX, IDC_G_TOTAL, m_lblTotal);
        DDX_Control(pDX, IDC_G_CPU, m_barCpu);
        DDX_Control(pDX, IDC_G_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_G_CHANNELS, m_lstChannels);
        DDX_Control(pDX, IDC_G_PLACEHOLDER, m_bmpPlaceholder);
        DDX_Control(pDX, IDC_G_VIDEO, m_lblVideo);
        DDX_Control(pDX, IDC_G_STANDARD_CAP, m_lblStandard);
        DDX_Control(pDX, IDC_G_STANDARD, m_sldStandard);
        DDX_Control(pDX, IDC_G_WEEKDAYS, m_cmbWeekdays);
        DDX_Control(pDX, IDC_G_STRIP_SCROLL, m_sldStrip);
        // The strip's bitmaps are loaded before it is attached and laid out.
        if (!m_lstStrip.m_hWnd) {
            // The guard holds on the first exchange, before the strip has a window, so later
            // exchanges do not load the bitmaps again.
            m_lstStrip.LoadItemBitmap(576);
            m_lstStrip.SetPlaceholderBitmap(672);
        }
        DDX_Control(pDX, IDC_G_STRIP, m_lstStrip);
    }

    // Moves a control and, when cx is given, sizes it as well. A zero cx adds SWP_NOSIZE, so
    // Place(m_btnPlay, 16, 66) keeps the button's present size and cy is ignored.
    void Place(CWnd& w, int x, int y, int cx = 0, int cy = 0) {
        w.SetWindowPos(NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (cx ? 0 : SWP_NOSIZE));
    }

    BOOL OnInitDialog() override {
        // The base call attaches the members; before it they have no window to place or fill.
        CDialog::OnInitDialog();
        m_bmpTile.LoadFromResource(243);
        // The outer size, frame included. The right edge lies at 20 + 640 = 660, left of the
        // message box that WinMain puts at 690.
        SetWindowPos(NULL, 20, 20, 640, 570, SWP_NOZORDER);

        m_lblHeader.m_crBackground = RGB(0x20, 0x25, 0x2e);
        m_lblHeader.m_crText = kWhite;
        m_lblHeader.m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        m_lblHeader.SetLogFont(ChineseFont(-20, FW_BOLD));
        m_lblHeader.SetWindowText("   Orvanta Kavelio  控件一览");
        Place(m_lblHeader, 0, 0, 640, 36);

        // Not sorted from top to bottom: the strip caption at y = 288 comes last, as it does in
        // captions.
        const POINT capPos[6] = {{16, 46}, {16, 170}, {330, 46}, {330, 246}, {16, 450}, {16, 288}};
        for (int i = 0; i < 6; ++i) {
            m_lblCaptions[i].m_crText = kCaption;
            Place(m_lblCaptions[i], capPos[i].x, capPos[i].y, 200, 16);
        }

        m_btnPlay.SetBitmaps(419, 420, 418, 421);
        m_btnPause.SetBitmaps(415, 416, 414, 417);
        m_btnRecord.SetBitmaps(423, 394, 422, 395);
        m_btnStop.SetBitmaps(392, 393, 391, 380);
        m_btnSnap.SetBitmaps(405, 381, 404, 382);
        // This button is left checked and the stop button is disabled below, so the row shows more
        // than the resting state.
        m_btnRecord.SetToggleMode(TRUE);
        m_btnRecord.SetChecked(TRUE);
        Place(m_btnPlay, 16, 66);
        Place(m_btnPause, 64, 66);
        Place(m_btnRecord, 111, 65);
        Place(m_btnStop, 161, 66);
        Place(m_btnSnap, 209, 66);
        m_btnStop.EnableWindow(FALSE);

        m_btnOK.SetBitmaps(626, 627, 625, 628);
        m_btnCancel.SetBitmaps(630, 631, 629, 632);
        Place(m_btnOK, 262, 68);
        Place(m_btnCancel, 262, 96);

        m_btnAdvanced.SetBitmaps(191, 192, 190, 193);
        m_btnFormat.SetBitmaps(191, 192, 190, 193);
        for (CSkinCaptionButton* p : {&m_btnAdvanced, &m_btnFormat}) {
            // The font already held is released first, so its handle is not lost when the new one
            // takes its place.
            p->m_font.DeleteObject();
            LOGFONTA lf = ChineseFont(-14, FW_NORMAL);
            p->m_font.CreateFontIndirect(&lf);
            p->m_crText = kWhite;
        }
        m_btnAdvanced.SetTextFromResource(35003);
        m_btnFormat.SetTextFromResource(35004);
        m_btnFormat.SetToggleMode(TRUE);
        m_btnFormat.SetChecked(TRUE);
        Place(m_btnAdvanced, 16, 122);
        // Starts 128 pixels after its neighbour, at x = 144.
        Place(m_btnFormat, 16 + 128, 122);
        // OK/Cancel are owner-drawn from a screen DC after the layout: redraw them now.

        const int sliderY[3] = {192, 216, 242};
        for (int i = 0; i < 3; ++i) {
            m_lblSliderCaps[i].m_crText = kWhite;
            // The offset of 3 centres a 16-pixel caption on a 10-pixel slider: the first caption
            // runs from 189 to 205 and its slider from 192 to 202, both centred on 197.
            Place(m_lblSliderCaps[i], 16, sliderY[i] - 3, 40, 16);
        }
        m_sldVolume.SetTrackBitmaps(596, 597);
        m_sldVolume.SetThumbBitmaps(595);
        Place(m_sldVolume, 56, 192, 240, 10);
        m_sldVolume.SetPos(65);
        m_sldBright.SetTrackBitmaps(596, 597);
        m_sldBright.SetThumbBitmaps(598);
        m_sldBright.m_bTransparentThumb = TRUE;
        m_sldBright.m_crThumbKey = RGB(255, 0, 255);
        m_sldBright.m_nDrawMode = 2;
        // Two pixels above the row's 216 because this slider is 14 tall: 214 + 7 = 221, the centre
        // of its caption, which starts at 213.
        Place(m_sldBright, 56, 214, 240, 14);
        m_sldBright.SetPos(40);
        m_sldShift.SetChannelBitmaps(596, 597);
        m_sldShift.SetThumbBitmaps(595);
        Place(m_sldShift, 56, 242, 240, 10);
        m_sldShift.SetPos(80);
        // Set away from the position of 80, so that mark and thumb can be told apart.
        m_sldShift.SetMarkPos(90);

        m_scroll.SetVertical(TRUE);
        m_scroll.SetTrackBitmaps(236, 237);
        m_scroll.SetArrowBitmaps(238, 239);
        Place(m_scroll, 606, 66, 26, 190);
        m_scroll.SizeToTrackBitmap();
        m_scroll.SetPos(30);

        m_bmpDialFrame.SetBitmap(194);
        Place(m_bmpDialFrame, 330, 66, 100, 100);
        m_dial.SetColors(RGB(0, 0, 0), RGB(0x91, 0xB5, 0xFF));
        m_dial.SetBitmaps(195, 0);
        // Five pixels inside the frame, which was placed at (330, 66).
        Place(m_dial, 335, 71);
        m_dial.SizeToBitmap();
        m_dial.SetPos(30);

        for (CTextLabel* p : {&m_lblFree, &m_lblTotal}) {
            p->SetBackgroundBitmap(185);
            p->SizeToBitmap();
            p->m_crText = kWhite;
            p->SetLogFont(ChineseFont(-13, FW_NORMAL));
        }
        m_lblFree.SetWindowText("可用空间: 12.6 GB");
        m_lblTotal.SetWindowText("磁盘总量: 80.0 GB");
        Place(m_lblFree, 444, 66);
        Place(m_lblTotal, 444, 94);

        m_lblCpu.m_crText = kWhite;
        // The caption is 36 wide and ends at 480, where the bar begins.
        Place(m_lblCpu, 444, 124, 36, 14);
        m_barCpu.SetBitmaps(424, 430);
        m_barCpu.SetTextColor(kWhite);
        Place(m_barCpu, 480, 124);
        // Figures such as this 45 are constants; no load is measured here.
        m_barCpu.SetPos(45);
        m_progress.SetBitmaps(667, 668);
        m_progress.SetTextColor(kWhite);
        Place(m_progress, 444, 150, 150, 14);
        m_progress.SetPos(62);

        for (const char* p : kChannels) m_lstChannels.AddString(p);
        m_lstChannels.m_crSelectedText = RGB(255, 255, 255);
        m_lstChannels.m_font.DeleteObject();
        LOGFONTA lf = ChineseFont(-14, FW_NORMAL);
        m_lstChannels.m_font.CreateFontIndirect(&lf);
        m_lstChannels.SetBkColor(RGB(0x20, 0x25, 0x2e));
        m_lstChannels.m_crFrame = RGB(0x2c, 0x33, 0x3f);
        m_lstChannels.m_crText = RGB(0x7c, 0xd0, 0xff);
        m_lstChannels.m_crSelection = RGB(0x14, 0x5f, 0x9e);
        Place(m_lstChannels, 330, 266, 140, 150);
        // The index counts from zero, so the second row is selected.
        m_lstChannels.SendMessage(LB_SETCURSEL, 1);

        m_lblStandard.m_crText = kWhite;
        Place(m_lblStandard, 16, 263, 40, 16);
        Place(m_sldStandard, 64, 250, 18, 46);
        // Limits of 0 and 2 give three positions; the 1 sent below is the middle one.
        m_sldStandard.SetRange(0, 2, TRUE);
        // Has to come before LoadBitmaps, which compares this length with the thumb bitmap and
        // lengthens the thumb if the bitmap is larger. The other way round, this call would undo
        // that.
        m_sldStandard.SetThumbLength(18);
        m_sldStandard.LoadBitmaps(350, 351);
        // Sent as a message, the position passes through CTipSlider::WindowProc, which also sets
        // the tip text to 1.
        m_sldStandard.SendMessage(TBM_SETPOS, TRUE, 1);
        const char* const days[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
        for (const char* d : days) m_cmbWeekdays.AddString(d);
        // Indexes 0, 2 and 4 tick Monday, Wednesday and Friday.
        m_cmbWeekdays.SetItemChecked(0, TRUE);
        m_cmbWeekdays.SetItemChecked(2, TRUE);
        m_cmbWeekdays.SetItemChecked(4, TRUE);
        // For a combo box the height covers the dropped-down list too, so 120 is more than the
        // closed box shows.
        Place(m_cmbWeekdays, 150, 260, 150, 120);

        m_bmpPlaceholder.SetBitmap(672);
        Place(m_bmpPlaceholder, 486, 266, 80, 80);

        m_lblVideo.m_crBackground = RGB(0x1c, 0x4e, 0x7a);
        m_lblVideo.m_crText = RGB(0x9a, 0xc8, 0xf0);
        m_lblVideo.SetLogFont(ChineseFont(-16, FW_NORMAL));
        m_lblVideo.SetWindowText("视频预览");
        // ShowOsd later creates the overlay against this label.
        Place(m_lblVideo, 16, 470, 608, 90);

        MakeFrame(m_bmpFrames[0], RGB(0x4a, 0x90, 0xd9), RGB(0x3c, 0x8c, 0x3c), RGB(0xff, 0xd2, 0x4a));
        MakeFrame(m_bmpFrames[1], RGB(0xf0, 0x8a, 0x4b), RGB(0x5a, 0x4a, 0x3a), RGB(0xff, 0xf0, 0xa0));
        MakeFrame(m_bmpFrames[2], RGB(0x1a, 0x24, 0x4a), RGB(0x2a, 0x2a, 0x30), RGB(0xe8, 0xe8, 0xf0));
        m_lstStrip.m_pScrollBar = &m_sldStrip;
        m_sldStrip.SetTrackBitmaps(596, 597);
        m_sldStrip.SetThumbBitmaps(595);
        Place(m_lstStrip, 16, 306, 290, 125);
        // Same left edge and width as the strip, 3 pixels below it: 306 + 125 = 431.
        Place(m_sldStrip, 16, 434, 290, 10);
        const char* const clips[] = {"00:12:30", "00:45:10", "01:02:00", "00:05:00"};
        // The fourth clip has no picture and passes NULL; the test on i also keeps the index
        // inside the three frames.
        for (int i = 0; i < 4; ++i) m_lstStrip.AddItem(i < 3 ? &m_bmpFrames[i] : NULL, i, clips[i]);
        m_lstStrip.SelectItem(1);

        Place(m_lblLink, 486, 356);
        m_lblLink.FitWindowToText();
        return TRUE;
    }

    // Format, margins, colour and face are set before Create, the text after it, when the window
    // exists. WinMain calls this once the gallery is laid out and shown.
    void ShowOsd() {
        m_osd.m_nFormat = DT_RIGHT;
        m_osd.m_rcMargins = CRect(2, 0, 2, 2);
        m_osd.m_crFill = RGB(0, 255, 0);
        m_osd.m_strFaceName.LoadString(5);   // "黑体"
        m_osd.Create(&m_lblVideo);
        m_osd.SetText("CH 12");
        m_osd.Show(SW_SHOW);
    }

    // Paints the tiled background on WM_ERASEBKGND. TRUE tells Windows that nothing is left to
    // erase; without the tile the message goes to the base class like any other.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND && m_bmpTile.m_hObject) {
            CDC dc;
            dc.Attach((HDC)wParam);
            CRect rc;
            GetClientRect(&rc);
            TileFillBitmap(&dc, &rc, &m_bmpTile);
            // The DC belongs to the sender of the message, so it is given back before dc's
            // destructor could delete it.
            dc.Detach();
            return TRUE;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Registers common control classes such as the trackbar and tooltip, which must exist before a
    // dialog template that uses them can be created.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CGalleryDialog gallery;
    // Modeless, so the call returns and the message box can be up at the same time. Exit code 2
    // means no gallery, 3 no message box.
    if (!gallery.Create(IDD_GALLERY)) return 2;
    gallery.ShowWindow(SW_SHOW);
    gallery.UpdateWindow();
    gallery.ShowOsd();

    CMessageDialog box(128, TRUE);
    box.SetTextId(70);
    if (!box.Create(CMessageDialog::IDD)) return 3;
    box.SetWindowPos(NULL, 690, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    box.ShowWindow(SW_SHOW);
    // WinMain has no message loop of its own, so queued messages of both windows are handled in
    // these calls.
    kavtest::PumpMessages(800);
    // The owner-drawn buttons paint on the window DC: make sure they are current.
    RedrawWindow(gallery.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has the painting done before the call returns, not at some later turn of the
    // message queue.
    RedrawWindow(box.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RedrawWindow(gallery.m_osd.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    kavtest::PumpMessages(500);
    kavtest::ReadyForScreenshot();
    // Destroyed while the objects are still whole, so their WindowProc overrides see the closing
    // messages; from ~CWnd the virtual calls would reach just the base versions.
    box.DestroyWindow();
    gallery.DestroyWindow();
    return 0;
}
