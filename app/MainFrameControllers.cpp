// The frame's controllers that its commands, keys, menus and bars already
// call and that are not built yet: the line-in ports. Until it is built its
// commands do nothing.
#include "MainFrame.h"

void CMainFrame::SelectLineInPorts() {}
