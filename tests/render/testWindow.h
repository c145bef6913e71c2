#pragma once
// The window of the C++ window tests: 640 x 480, windowed, with the texture manager.
#include <cstdlib>

#include "console/console.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"

/// Opens the window with the title (Video::destroy and TextureManager::destroy close it).
inline void openTestWindow(const char *title)
{
   // Mesa's software renderer otherwise starts rasterizer, compute and shader-cache
   // threads that live until the process ends (its screen outlives the context), and
   // writes its shader cache under the home folder every test process shares. Rendering
   // on this thread, without the disk cache, draws the same pixels. Each case runs in its
   // own process, before the first context reads these.
   setenv("LP_NUM_THREADS", "0", 1);
   setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
   TextureManager::create();
   Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
   Con::setBoolVariable("$pref::Video::fullScreen", false);
   Platform::DesktopInfo desktop;
   Platform::getDesktopInfo(&desktop);
   Platform::initWindow(desktop, title);
   gRenderEnabled = true;
}
