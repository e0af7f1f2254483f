// The window part of our MFC-like framework (see README.md): message maps,
// windows, the application, GDI wrappers, menus, standard controls,
// dialogs, frames, views and documents.
#pragma once

#include "Afx.h"
#include "AfxMsg.h"
#include "AfxWnd.h"
#include "AfxGdi.h"
#include "AfxMenu.h"
#include "AfxCtrl.h"
#include "AfxApp.h"
#include "AfxDlg.h"
#include "AfxFrame.h"
