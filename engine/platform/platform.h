#pragma once
// The portable platform interface: one include for the services every area uses.
// Each service lives in its own header; this file gathers the ones that exist.
#include "platform/types.h"

#if __has_include("platform/platformString.h")
#include "platform/platformString.h"
#endif
#if __has_include("platform/platformAssert.h")
#include "platform/platformAssert.h"
#endif
#if __has_include("platform/platformMemory.h")
#include "platform/platformMemory.h"
#endif
#if __has_include("platform/platformFile.h")
#include "platform/platformFile.h"
#endif
#if __has_include("platform/platformTimer.h")
#include "platform/platformTimer.h"
#endif
