// The frame's controllers that its commands, keys, menus and bars already
// call and that are not built yet: the tuner's country and
// the line-in ports. Until each is built its commands do nothing.
#include "MainFrame.h"

void CMainFrame::ApplyTunerCountry() {}
void CMainFrame::SelectLineInPorts() {}
