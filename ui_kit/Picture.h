// The start-up picture window, a picture file drawn through the system's OLE
// picture loader, and a window showing one picture.
#pragma once
#include "KitFramework.h"
#include <ole2.h>
#include <olectl.h>

class CSplashWindow : public CWnd {
public:
    CSplashWindow() : m_nTimer(0) {}
    void LoadFromFile(const char* pszPath);
    void Show(CWnd* pParent, BOOL bTimed, UINT nMilliseconds);
    void Hide();
    BOOL HasPicture() const { return m_bitmap.m_hObject != NULL; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CSize PictureSize() const;
    void CenterOn(HWND hWndParent);

    CBitmap m_bitmap;
    UINT_PTR m_nTimer;
};

class CPicture {
public:
    CPicture() : m_pPicture(NULL) {}
    virtual ~CPicture() { Free(); }
    BOOL LoadFile(const char* pszPath);
    BOOL LoadStream(IStream* pStream);
    BOOL IsEmpty() const { return m_pPicture == NULL; }
    CSize GetSize(CDC* pDC = NULL) const;
    BOOL Render(CDC* pDC, CRect rc, LPCRECT prcBounds = NULL) const;
    void Free();
    IPicture* m_pPicture;
};

class CPicturePanel : public CWnd {
public:
    CPicturePanel() : m_bStretch(TRUE), m_crBackground(::GetSysColor(COLOR_BTNFACE)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Where the picture goes in a client rectangle of the given size.
    CRect PictureRect(const CRect& rcClient) const;

    CPicture m_picture;
    BOOL m_bStretch;
    COLORREF m_crBackground;
};
