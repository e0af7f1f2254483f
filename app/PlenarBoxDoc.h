// The document of the single-document template; it holds no data.
#pragma once

#include "Afx.h"
#include "AfxWin.h"

class CPlenarBoxDoc : public CDocument {
    DECLARE_DYNCREATE(CPlenarBoxDoc)
public:
    BOOL OnNewDocument() override;

protected:
    DECLARE_MESSAGE_MAP()
};
