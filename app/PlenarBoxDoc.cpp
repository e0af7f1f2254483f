/*
 * Registers the document class for run-time creation and leaves new documents to MFC.
 */
#include "PlenarBoxDoc.h"

IMPLEMENT_DYNCREATE(CPlenarBoxDoc, CDocument)

BEGIN_MESSAGE_MAP(CPlenarBoxDoc, CDocument)
END_MESSAGE_MAP()

BOOL CPlenarBoxDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
