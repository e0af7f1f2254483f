// On-screen display: a borderless popup over the owner's client area whose
// window region is a box around the text with the letters cut out, so the
// video shows through them. Hides itself after the display time.
#pragma once
#include "KitFramework.h"

class COsdWindow : public CWnd {
public:
    COsdWindow();
    BOOL Create(CWnd* pOwner);
    void SetText(const char* pszText);
    CString GetText() const;
    void Show(int nCmdShow);
    BOOL IsVisible() const;
    void SetDisplayTime(int nMilliseconds);
    int GetDisplayTime() const { return m_nDisplayTime; }
    // Height of the font of the last shape built (0 before).
    int GetFontHeight() const { return m_nFontHeight; }
    virtual void UpdateShape();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nFormat;
    CRect m_rcMargins;
    COLORREF m_crFill;
    CString m_strFaceName;

protected:
    int m_nDisplayTime;
    CWnd* m_pOwner;
    int m_nFontHeight;
};
