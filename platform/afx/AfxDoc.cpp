// Documents, views and document templates.
#include "AfxImpl.h"

// Ties a document to its views and to the template that creates documents, frames and views.
// Opening goes from CWinApp to the first template, which reuses or creates the document, builds a
// frame around it, loads the data and then sends the initial update. Views join their document
// during window creation and leave it in their destructor; the document's view list and each
// view's m_pDocument must therefore change together. Losing the last view closes the document and,
// while m_bAutoDelete is set, frees it, so callers must not touch a document after removing a view
// unless they hold that flag.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

// --------------------------------------------------------------- CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(NULL), m_bAutoDelete(TRUE), m_bModified(FALSE) {}

// Back pointers are cleared directly instead of through RemoveView, because RemoveView would reach
// OnChangedViewList and could start a second delete. A view that outlives the document then finds
// NULL and skips its own RemoveView.
CDocument::~CDocument() {
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) ((CView*)m_viewList.GetNext(pos))->m_pDocument = NULL;
    m_viewList.RemoveAll();
    if (m_pDocTemplate != NULL) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* pView = (CView*)m_viewList.GetNext(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL) pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL) {
    m_strPathName = lpszPathName;
    CString strName = m_strPathName;
    // ReverseFind gives -1 when there is no backslash, so Mid(0) keeps the whole name. For
    // C:\a\b.txt the index is 4 and Mid(5) yields b.txt.
    int i = strName.ReverseFind('\\');
    SetTitle(strName.Mid(i + 1));
}

void CDocument::AddView(CView* pView) {
    // A view is listed at most once, so a single RemoveView is enough to detach it.
    if (pView == NULL || m_viewList.Find(pView) != NULL) return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (pos == NULL) return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    // May delete this document when the list has become empty, so no member may be used after this
    // call.
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    if (m_viewList.IsEmpty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* pView = (CView*)m_viewList.GetNext(pos);
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    CFile file;
    // The file is opened before the old contents are dropped, so a file that cannot be opened
    // leaves the document as it was. A failure during reading, by contrast, ends with an empty
    // document.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    DeleteContents();
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    BOOL bError = ar.IsError();
    ar.Close();
    if (bError) {
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    // Checked after Close so that an error raised while closing also counts; on failure the
    // modified flag keeps its value.
    if (ar.IsError()) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Destroys the frames and views, then the contents, then the document itself if it is
// auto-deleting. Destroying a view window ends in ~CView and RemoveView, which would call back
// into this method if m_bAutoDelete were still set.
void CDocument::OnCloseDocument() {
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // while the views go
    for (int nGuard = 0; !m_viewList.IsEmpty() && nGuard < 1000; ++nGuard) {
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->DestroyWindow();
        else if (pView->m_hWnd != NULL)
            pView->DestroyWindow();
        // The view may already be freed here, so its pointer is only compared, not followed, until
        // the list proves it is still attached. This detaches a view that had no window to
        // destroy, letting the loop advance.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

// Last part of the command route that starts in CView::OnCmdMsg: view, document, then template,
// stopping at the first that handles the command.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ------------------------------------------------------------------- CView

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL), m_pCreateContext(NULL) {}

// When this is the document's last view, RemoveView can delete the document too.
CView::~CView() {
    if (m_pDocument != NULL) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext) {
    // Window creation delivers WM_CREATE before CWnd::Create returns, and OnCreate reads the
    // context from this member. It is cleared afterwards because the context belongs to the caller
    // and may be a local, as in CreateNewFrame.
    m_pCreateContext = pContext;
    BOOL bOk = CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    m_pCreateContext = NULL;
    return bOk;
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
    // A class chosen by a derived view is kept; the default one redraws fully on resize and
    // reports double clicks.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(NULL, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1), NULL);
    cs.style |= WS_CLIPSIBLINGS;
    return cs.lpszClass != NULL;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    CCreateContext* pContext = m_pCreateContext;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    // Keeps the frame from holding a pointer to a view that is about to delete itself in
    // PostNcDestroy.
    if (pFrame != NULL && pFrame->GetActiveView() == this) pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

// Views own themselves once they have a window, so they must be allocated with new.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    CPaintDC dc(this);
    // Runs before OnDraw so that a derived view, such as CScrollView, can adjust the device
    // context first.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this) {
        CWnd* pTop = GetTopLevelParent();
        // Focus is taken only while the top-level window is active and the focus is outside the
        // view. A child control that already has it, as in a form view, keeps it.
        if (pTop != NULL && ::GetActiveWindow() == pTop->m_hWnd && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
            SetFocus();
    }
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ------------------------------------------------------------ doc templates

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = NULL;
}

// Returns NULL if the class is missing, cannot be created or is not a CDocument. AddDocument is
// called last, which lets CSingleDocTemplate record the document as its only one.
CDocument* CDocTemplate::CreateNewDocument() {
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : NULL;
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return NULL;
    }
    AddDocument((CDocument*)pObject);
    return (CDocument*)pObject;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // Lives only for this call, which suffices because the views are created and attached inside
    // LoadFrame.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : NULL;
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return NULL;
    }
    CFrameWnd* pFrame = (CFrameWnd*)pObject;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context)) return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // Without this the document's destructor would call RemoveDocument on a destroyed template.
    if (m_pOnlyDoc != NULL) m_pOnlyDoc->m_pDocTemplate = NULL;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = NULL;
}

// Reuses the single document and its frame if they exist, otherwise creates them. The frame is
// built before the data is loaded, and the initial update comes last so that views first draw the
// finished document.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;
    if (pDocument != NULL) {
        // A refusal here cancels the whole operation with the current document untouched.
        if (!pDocument->SaveModified()) return NULL;
        POSITION pos = pDocument->GetFirstViewPosition();
        if (pos != NULL) pFrame = pDocument->GetNextView(pos)->GetParentFrame();
    } else {
        pDocument = CreateNewDocument();
        if (pDocument == NULL) return NULL;
        bCreated = TRUE;
    }
    if (pFrame == NULL) {
        // Held while the frame is built: a failed frame must not take the document with it.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, NULL);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == NULL) {
            // Only a document made in this call is deleted; its destructor also resets m_pOnlyDoc
            // through RemoveDocument.
            if (bCreated) delete pDocument;
            return NULL;
        }
    }
    BOOL bOk;
    if (lpszPathName == NULL) {
        bOk = pDocument->OnNewDocument();
        if (bOk && pDocument->GetTitle().IsEmpty()) pDocument->SetTitle("无标题");
    } else {
        bOk = pDocument->OnOpenDocument(lpszPathName);
        if (bOk) pDocument->SetPathName(lpszPathName);
    }
    if (!bOk) {
        // A reused frame stays open when loading fails, since it was there before the call.
        if (bCreated) pFrame->DestroyWindow();  // takes the document with it
        return NULL;
    }
    CWinThread* pThread = AfxGetThread();
    // An existing main window is not replaced. It is set before the frame is shown, and
    // ProcessShellCommand later tests it.
    if (bCreated && pThread != NULL && pThread->m_pMainWnd == NULL) pThread->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ------------------------------------------------ application and documents

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    // Only the first registered template is consulted, whatever the file's extension; without
    // templates the result is NULL.
    POSITION pos = GetFirstDocTemplatePosition();
    return pos ? GetNextDocTemplate(pos)->OpenDocumentFile(lpszFileName) : NULL;
}

void CWinApp::OnFileNew() {
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos != NULL) GetNextDocTemplate(pos)->OpenDocumentFile(NULL);
}

void CWinApp::OnFileOpen() {
    char path[MAX_PATH] = {0};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // Cancelling the dialog, or its failure, leaves the current document alone.
    if (::GetOpenFileNameA(&ofn)) OpenDocumentFile(path);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so success is judged by whether a main window exists.
        return m_pMainWnd != NULL;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;
    default:
        return TRUE;
    }
}
