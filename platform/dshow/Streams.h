// The filter base classes in one include.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "BaseFilter.h"
#include "BasePin.h"
#include "ClassFactory.h"
#include "DShowLock.h"
#include "InputPin.h"
#include "MediaType.h"
#include "MemAllocator.h"
#include "OutputPin.h"
#include "RefTime.h"
#include "Setup.h"
#include "Unknown.h"
#include "Source.h"
#include "OutputQueue.h"
#include "QueuedOutputPin.h"
#include "PosPassThru.h"
#include "PullPin.h"
#include "PropertyPage.h"
#include "Transform.h"
