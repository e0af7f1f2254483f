// The hyperlink opened as a user clicks it (a command file stands in for the
// browser), its colours, the error texts, and the folder picker's dialog.
#include <gtest/gtest.h>
#include "Hyperlink.h"
#include "KitTestUtil.h"
#include "TestSupport.h"

using namespace kittest;

namespace {
// Registers `command` as the browser of ".htm"; the previous association
// comes back on destruction.
struct BrowserRegistration {
    explicit BrowserRegistration(const std::string& command) {
        char buf[MAX_PATH] = "";
        LONG cb = sizeof(buf);
        m_bHad = RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", buf, &cb) == ERROR_SUCCESS;
        m_old = buf;
        RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, "KavTestPage", 11);
        RegSetValueA(HKEY_CLASSES_ROOT, "KavTestPage\\shell\\open\\command", REG_SZ, command.c_str(),
                     (DWORD)command.size());
    }
    ~BrowserRegistration() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "KavTestPage");
        if (m_bHad) RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, m_old.c_str(), (DWORD)m_old.size());
        else RegDeleteTreeA(HKEY_CLASSES_ROOT, ".htm");
    }
    bool m_bHad;
    std::string m_old;
};

bool WaitForFile(const std::string& path, DWORD ms) {
    for (DWORD t = 0; t < ms; t += 100) {
        if (kavtest::FileExists(path) && kavtest::FileSize(path) > 0) return true;
        Pump(100);
    }
    return false;
}
}  // namespace

TEST(Hyperlink, ErrorTexts) {
    EXPECT_STREQ("Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.",
                 CHyperlinkStatic::GetOpenErrorText(31));
    EXPECT_STREQ("Unable to open hyperlink:\n\nUnknown Error (77) occurred.", CHyperlinkStatic::GetOpenErrorText(77));
    EXPECT_STREQ("Unable to open hyperlink:\n\nA sharing violation occurred. ", CHyperlinkStatic::GetOpenErrorText(26));
}

TEST(Hyperlink, FallbackBrowserGetsTheAddressAsOneArgument) {
    std::string dir = kavtest::MakeTempDir("link");
    std::string script = dir + "\\browser.cmd";
    kavtest::WriteWholeFile(script, "@echo off\r\necho %1>\"" + dir + "\\seen.txt\"\r\n");
    BrowserRegistration reg("\"" + script + "\" \"%1\"");
    // No such file for the shell, so the registered browser is used; the
    // address carries a command separator that must stay part of it.
    std::string address = dir + "\\missing page.htm&echo INJECTED>" + dir + "\\inj.txt";
    int n = CHyperlinkStatic::OpenLink(address.c_str(), SW_HIDE);
    EXPECT_GT(n, 31);
    ASSERT_TRUE(WaitForFile(dir + "\\seen.txt", 20000));
    std::string seen = kavtest::ReadWholeFile(dir + "\\seen.txt");
    EXPECT_NE(std::string::npos, seen.find("\"" + address + "\"")) << seen;   // one argument, quoted
    Pump(500);
    EXPECT_FALSE(kavtest::FileExists(dir + "\\inj.txt"));
    // An address that would close its quotes is not run at all.
    std::string bad = dir + "\\x.htm\" & echo BAD>" + dir + "\\bad.txt & \"";
    EXPECT_LE(CHyperlinkStatic::OpenLink(bad.c_str(), SW_HIDE), 32);
    Pump(500);
    EXPECT_FALSE(kavtest::FileExists(dir + "\\bad.txt"));
}

TEST(Hyperlink, ClickOpensTheLinkAndMarksItVisited) {
    std::string dir = kavtest::MakeTempDir("link2");
    std::string target = dir + "\\page.cmd";
    kavtest::WriteWholeFile(target, "@echo opened>\"" + dir + "\\opened.txt\"\r\n");
    ParentWindow parent;
    CHyperlinkStatic link;
    link.SetLink(target.c_str());
    ASSERT_TRUE(link.SubclassWindow(parent.AddChild("STATIC", "Orvanta", 0, 20, 20, 200, 30, 1200)));
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    CRect rc;
    link.GetClientRect(&rc);
    EXPECT_LT(rc.Width(), 200);   // fitted to the text
    // Colours by state, as the parent asks for them.
    HDC hdc = GetDC(link.m_hWnd);
    LRESULT lResult = 0;
    link.OnChildNotify(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)link.m_hWnd, &lResult);
    EXPECT_EQ(RGB(0, 0, 238), GetTextColor(hdc));
    MouseMove(link.m_hWnd, 3, 3, FALSE);
    EXPECT_TRUE(link.IsHovering());
    link.OnChildNotify(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)link.m_hWnd, &lResult);
    EXPECT_EQ(RGB(255, 0, 0), GetTextColor(hdc));
    LOGFONTA lf;
    GetObjectA((HFONT)link.SendMessage(WM_GETFONT), sizeof(lf), &lf);
    EXPECT_TRUE(lf.lfUnderline);
    SetCursorPos(1000, 900);   // the mouse leaves: hover ends on the next 100-ms check
    Pump(400);
    EXPECT_FALSE(link.IsHovering());
    // The click, as the static reports it to its parent.
    SendMessageA(parent.hwnd(), WM_COMMAND, MAKEWPARAM(1200, STN_CLICKED), (LPARAM)link.m_hWnd);
    link.OnChildNotify(WM_COMMAND, MAKEWPARAM(1200, STN_CLICKED), (LPARAM)link.m_hWnd, &lResult);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(WaitForFile(dir + "\\opened.txt", 20000));
    link.OnChildNotify(WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)link.m_hWnd, &lResult);
    EXPECT_EQ(RGB(85, 26, 139), GetTextColor(hdc));
    ReleaseDC(link.m_hWnd, hdc);
}

namespace {
std::string g_caption, g_status;
bool g_bConfirm = false;
void CALLBACK PickerTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND hDlg = NULL;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM p) -> BOOL {
        char cls[16];
        GetClassNameA(h, cls, sizeof(cls));
        if (strcmp(cls, "#32770") == 0 && IsWindowVisible(h)) { *(HWND*)p = h; return FALSE; }
        return TRUE;
    }, (LPARAM)&hDlg);
    if (!hDlg) return;
    KillTimer(NULL, id);
    char buf[128];
    GetWindowTextA(hDlg, buf, sizeof(buf));
    g_caption = buf;
    PostMessageA(hDlg, WM_COMMAND, g_bConfirm ? IDOK : IDCANCEL, 0);
}
}  // namespace

TEST(FolderPicker, CaptionAndResult) {
    std::string dir = kavtest::MakeTempDir("picker");
    std::string longCaption(100, 'c');
    for (bool bConfirm : {false, true}) {
        CFolderPicker picker(dir.c_str(), 0, nullptr, longCaption.c_str(), "选择文件夹");
        EXPECT_EQ(79u, strlen(picker.GetCaption()));
        g_bConfirm = bConfirm;
        g_caption.clear();
        SetTimer(NULL, 0, 100, PickerTimer);
        INT_PTR n = picker.DoModal();
        EXPECT_EQ(std::string(79, 'c'), g_caption);
        if (bConfirm) {
            EXPECT_EQ(IDOK, n);
            EXPECT_STRCASEEQ(dir.substr(0, dir.size() - 1).c_str(), picker.GetPath());
        } else {
            EXPECT_EQ(IDCANCEL, n);
        }
    }
    CFolderPicker plain;
    EXPECT_STREQ("Folder", plain.GetCaption());
}
