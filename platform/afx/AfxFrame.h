// Frames, views, documents and document templates.
#pragma once

#include "AfxWnd.h"

// Binds frame windows, views and documents together and lets templates build them as a set. A
// template holds the runtime classes of all three, and CCreateContext carries the template, the
// view class, the document and the frame into window creation. A document keeps a list of its
// views and a view points back to one document, while a frame records its active view and its
// control bars. CSingleDocTemplate stores one document pointer and still answers the
// position-based walk that CDocTemplate demands of its subclasses.
class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;
class CControlBar;

// Each pointer starts as NULL, so a creator fills in what it knows and a reader must test the
// rest. The struct has no destructor and frees nothing it points to.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass;
    CDocument* m_pCurrentDoc;
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;
    CCreateContext() : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL), m_pLastView(NULL), m_pCurrentFrame(NULL) {}
};

// Ids of frame parts and standard commands.
#define AFX_IDW_PANE_FIRST 0xE900
// Sits inside the control bar range 0xE800 to 0xE8FF; the first pane id, 0xE900, is the value
// right after that range, so a test against the two limits cannot mistake that pane for a bar.
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
// The FWS_ bits lie in the low word, while the WS_OVERLAPPEDWINDOW styles lie in the high word, so
// LoadFrame can take both ORed into one DWORD.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    virtual ~CFrameWnd();

    static const CRect rectDefault;
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Title (string nIDResource up to '\n'), menu, icon and accelerators of
    // the same id, each when present.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;  // accelerators
    // Route: active view (and its document), this frame, the application.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A frame therefore has to come from new, and a pointer to it is dead once its window has
    // gone.
    virtual void PostNcDestroy() override;  // deletes the frame object

    // Lays out the visible control bars along their docked edges and gives
    // the rest of the client area to the view (AFX_IDW_PANE_FIRST).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }

    // Control bars
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
    BOOL LoadAccelTable(LPCSTR lpszResourceName);
    // Only stores the text; the window caption is not touched here.
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    BOOL m_bAutoMenuEnable;  // disable menu items that have no handler
    HACCEL m_hAccelTable;
    HMENU m_hMenuDefault;
    CString m_strTitle;

protected:
    CView* m_pViewActive;
    DWORD m_dwDockStyle;
    CPtrList m_listControlBars;
    UINT m_nIDHelp;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Walk the views by starting here and calling GetNextView while the position is not NULL; with
    // no views the first position is already NULL.
    virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    // Returns the view at rPosition and moves rPosition on, to NULL after the last one. The list
    // stores untyped pointers, hence the cast, so nothing but CView pointers may be put in it.
    virtual CView* GetNextView(POSITION& rPosition) const { return (CView*)m_viewList.GetNext(rPosition); }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);  // Serialize from the file
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);  // Serialize to the file
    virtual void OnCloseDocument();
    // Does nothing in the base; a document class that holds data overrides it to drop that data.
    virtual void DeleteContents() {}
    // Answers TRUE without looking at m_bModified, so a document that must ask before edits are
    // lost has to override it.
    virtual BOOL SaveModified() { return TRUE; }
    virtual void OnChangedViewList();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CDocTemplate* m_pDocTemplate;
    BOOL m_bAutoDelete;  // deleted when its last view goes

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified;
    CPtrList m_viewList;
    // Friendship is not inherited: CDocTemplate can reach the protected members,
    // CSingleDocTemplate cannot.
    friend class CDocTemplate;
    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    virtual ~CView();

    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Pure virtual, so CView itself cannot be instantiated and a template must be given a derived
    // view class.
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = NULL) {}
    virtual void OnInitialUpdate();  // OnUpdate(NULL, 0, NULL)
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);  // Invalidate
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // Route: this view, then its document.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual void PostNcDestroy() override;  // deletes the view object
    // The CWnd:: qualifier picks the base version; without it this method would call itself
    // without end.
    CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }

protected:
    CDocument* m_pDocument;
    CCreateContext* m_pCreateContext;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // Lets CDocument reach m_pDocument, which has no public setter.
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    virtual ~CDocTemplate();
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // NULL path: a new document. NULL on failure.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    UINT GetResourceID() const { return m_nIDResource; }

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    virtual ~CSingleDocTemplate();
    // The value 1 is a token for the one document, not an address, so it may only be tested
    // against NULL or handed to GetNextDoc.
    virtual POSITION GetFirstDocPosition() const override { return m_pOnlyDoc ? (POSITION)1 : NULL; }
    // With a document open, GetFirstDocPosition gives 1, this returns m_pOnlyDoc and sets rPos to
    // NULL, and the caller's loop ends after one pass. A NULL position yields NULL.
    virtual CDocument* GetNextDoc(POSITION& rPos) const override {
        CDocument* p = rPos ? m_pOnlyDoc : NULL;
        rPos = NULL;
        return p;
    }
    virtual void AddDocument(CDocument* pDoc) override;
    virtual void RemoveDocument(CDocument* pDoc) override;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

protected:
    // NULL while no document is open, which makes GetFirstDocPosition return NULL and the walk end
    // before it begins.
    CDocument* m_pOnlyDoc;
};
