// The MFC-like classes the kit builds on. Until platform/afx offers them the
// kit uses its local stand-in (kitafx/).
#pragma once
#include "kitafx/KitAfx.h"
