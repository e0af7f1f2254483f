// The module's own identifiers, defined once.
#include <windows.h>

#include <initguid.h>

#include "KavSimCapture.h"
