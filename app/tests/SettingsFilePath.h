// The settings file the program under test reads: "ZolMaster.ini" beside the
// test executable.
#pragma once

#include <string>

#include "TestSupport.h"

inline std::string SettingsPath() { return kavtest::ModuleFolder() + "ZolMaster.ini"; }
