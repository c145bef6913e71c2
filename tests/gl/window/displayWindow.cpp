// Display devices in a window on the test's X server: the D3D device over the fake
// translation library (a lost device is rebuilt), and full screen on a 1280x1024 screen.
#include <gtest/gtest.h>

#include "gl/glTestUtil.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace GLTest;

namespace
{
   void openDisplay()
   {
      Platform::DesktopInfo desktop;
      Platform::getDesktopInfo(&desktop);
      Platform::initWindow(desktop, "Orvane");
   }

   void closeDisplay()
   {
      Video::destroy();
      LinuxDisplay::destroyGameWindow();
      GLBinding::unloadLibraries();
      SDL_Quit();
   }
}

TEST(D3DWindow, ALostDeviceIsRebuiltBetweenTheMenuBarCallbacks)
{
   setenv("FAKE_GLIDE_BOARDS", "0", 1);   // no Voodoo2 board
   eval("$pref::Video::allowOpenGL = 1; $pref::Video::allowD3D = 1; $pref::Video::preferOpenGL = 1;"
        "$pref::Video::windowedRes = \"640 480 32\";");
   Lines lines;
   openDisplay();
   ASSERT_EQ(eval("return $pref::Video::displayDevice;"), "OpenGL") << lines.text();
   ASSERT_TRUE(lines.has("   Accelerated D3D device detected.")) << lines.text();
   eval("$pref::Video::allowD3D = 1;");
   ASSERT_EQ(eval("return setDisplayDevice(\"D3D\", 640, 480, 32, 0);"), "1") << lines.text();
   EXPECT_EQ(eval("return $pref::Video::displayDevice;"), "D3D");
   EXPECT_EQ(eval("return setVerticalSync(1);"), "0");

   eval("function detachMenuBars() { echo(\"detach\"); } function attachMenuBars() { echo(\"attach\"); }");
   auto setLost = fakeFunction<void (*)(int)>("opengl2d3d.so", "fakeD3DSetLost");
   ASSERT_NE(setLost, nullptr);
   EXPECT_TRUE(Video::swapBuffers());   // the first swap presents
   EXPECT_TRUE(Video::swapBuffers());   // later ones ask the library whether the device lives
   lines.clear();
   setLost(1);
   Video::swapBuffers();
   setLost(0);
   // detach, the device built again at the same mode, attach.
   std::vector<std::string> order;
   for (const std::string& l : lines.all())
      if (l == "detach" || l == "attach" || l == "Setting screen mode to 640x480x32 (w)...")
         order.push_back(l);
   const std::vector<std::string> expected = { "detach", "Setting screen mode to 640x480x32 (w)...", "attach" };
   EXPECT_EQ(order, expected) << lines.text();
   EXPECT_TRUE(Video::swapBuffers());
   closeDisplay();
}

TEST(FullScreen, TheWholeScreenAtItsOwnMode)
{
   SDL_InitSubSystem(SDL_INIT_VIDEO);
   SDL_DisplayMode desktop;
   SDL_GetDesktopDisplayMode(0, &desktop);
   if (desktop.w != 1280 || desktop.h != 1024)
      GTEST_SKIP() << "needs a 1280x1024 screen";

   setenv("FAKE_GLIDE_BOARDS", "0", 1);   // no Voodoo2 board
   eval("$pref::Video::allowOpenGL = 1; $pref::Video::windowedRes = \"640 480 32\";");
   Lines lines;
   openDisplay();
   ASSERT_NE(Video::getCurrentDevice(), nullptr) << lines.text();
   ASSERT_EQ(eval("return $pref::Video::displayDevice;"), "OpenGL") << lines.text();
   const std::string list = eval("return getResolutionList(\"OpenGL\");");
   EXPECT_NE(("\t" + list + "\t").find("\t1280 1024 32\t"), std::string::npos) << list;

   ASSERT_EQ(eval("return setScreenMode(1280, 1024, 32, 1);"), "1") << lines.text();
   EXPECT_EQ(eval("return $pref::Video::fullScreen;"), "1");
   EXPECT_EQ(eval("return isFullScreen() SPC getRes();"), "1 1280 1024 32");

   SDL_SysWMinfo info;
   SDL_VERSION(&info.version);
   ASSERT_TRUE(SDL_GetWindowWMInfo(gDisplay.window, &info));
   // Let the server settle the new geometry, then ask it.
   SDL_PumpEvents();
   SDL_Delay(200);
   SDL_PumpEvents();
   const std::string geometry = runCommand("xwininfo -id " + std::to_string(info.info.x11.window));
   EXPECT_NE(geometry.find("Absolute upper-left X:  0\n"), std::string::npos) << geometry;
   EXPECT_NE(geometry.find("Absolute upper-left Y:  0\n"), std::string::npos) << geometry;
   EXPECT_NE(geometry.find("Width: 1280\n"), std::string::npos) << geometry;
   EXPECT_NE(geometry.find("Height: 1024\n"), std::string::npos) << geometry;

   // Back to a window: the desktop mode comes back.
   EXPECT_EQ(eval("return setScreenMode(640, 480, 32, 0);"), "1");
   EXPECT_EQ(eval("return $pref::Video::fullScreen SPC isFullScreen();"), "0 0");
   closeDisplay();
}
