// The MFC-like classes the kit builds on (platform/afx).
#pragma once
#include "Afx.h"
#include "AfxWin.h"
#include "AfxCmn.h"
