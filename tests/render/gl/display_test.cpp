// The display opened on the test's X server (Mesa's software GL): the OpenGL device, its
// driver lines and extension variables against glxinfo, modes, and the card profile run.
#include <gtest/gtest.h>

#include "console/console.h"
#include "gl/glTestUtil.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"

#include <SDL.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace GLTest;

namespace
{
   /// The text after "label" up to the end of its line.
   std::string field(const std::string& text, const std::string& label)
   {
      size_t at = text.find(label);
      if (at == std::string::npos)
         return "";
      at += label.size();
      return text.substr(at, text.find('\n', at) - at);
   }

   /// A glxinfo section: from its heading to the next empty line.
   std::string section(const std::string& text, const std::string& heading, bool last = false)
   {
      size_t at = last ? text.rfind(heading) : text.find(heading);
      if (at == std::string::npos)
         return "";
      size_t end = text.find("\n\n", at);
      return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
   }

   /// Opens the display as the canvas will, in a scratch folder (profile scripts land there).
   class GLDisplay : public testing::Test
   {
   protected:
      void SetUp() override
      {
         mFolder = std::filesystem::temp_directory_path() / ("orvane-display-" + std::to_string(getpid()));
         std::filesystem::create_directories(mFolder);
         mOldFolder = std::filesystem::current_path();
         std::filesystem::current_path(mFolder);
      }
      void TearDown() override
      {
         Video::destroy();
         LinuxDisplay::destroyGameWindow();
         GLBinding::unloadLibraries();
         SDL_Quit();
         std::filesystem::current_path(mOldFolder);
         std::filesystem::remove_all(mFolder);
      }
      void write(const char* name, const char* text)
      {
         std::ofstream(mFolder / name) << text;
      }
      void open()
      {
         Platform::DesktopInfo desktop;
         Platform::getDesktopInfo(&desktop);
         Platform::initWindow(desktop, "Orvane");
      }
      std::filesystem::path mFolder, mOldFolder;
      Lines mLines;
   };
}

TEST_F(GLDisplay, OpensTheOpenGLDeviceWithTheDriverAndExtensionsGlxinfoReports)
{
   open();
   ASSERT_TRUE(mLines.has("   Accelerated OpenGL display device detected.")) << mLines.text();
   EXPECT_TRUE(mLines.has("   Accelerated D3D device not detected."));
   EXPECT_TRUE(mLines.has("   Voodoo 2 display device not detected."));
   ASSERT_NE(Video::getCurrentDevice(), nullptr);
   EXPECT_EQ(eval("return $pref::Video::displayDevice;"), "OpenGL");

   const std::string brief = runCommand("glxinfo -B");
   EXPECT_TRUE(mLines.has("  Vendor: " + field(brief, "OpenGL vendor string: ")));
   EXPECT_TRUE(mLines.has("  Renderer: " + field(brief, "OpenGL renderer string: ")));
   EXPECT_TRUE(mLines.has("  Version: " + field(brief, "OpenGL version string: ")));

   const std::string full = runCommand("glxinfo");
   const std::string gl = section(full, "OpenGL extensions:", true);
   const std::string glx = section(full, "GLX extensions:", true);
   ASSERT_FALSE(gl.empty());
   struct Case
   {
      const char* variable;
      bool expected;
   } cases[] = {
      { "$FogCoordSupported", gl.find("GL_EXT_fog_coord") != std::string::npos },
      { "$TextureCompressionSupported", gl.find("GL_ARB_texture_compression") != std::string::npos },
      { "$AnisotropySupported", gl.find("GL_EXT_texture_filter_anisotropic") != std::string::npos },
      { "$PalettedTextureSupported", gl.find("GL_EXT_paletted_texture") != std::string::npos },
      { "$SwapIntervalSupported", glx.find("GLX_EXT_swap_control") != std::string::npos ||
                                      glx.find("GLX_MESA_swap_control") != std::string::npos ||
                                      glx.find("GLX_SGI_swap_control") != std::string::npos },
   };
   for (const Case& c : cases)
      EXPECT_EQ(Con::getGlobalVariable(c.variable), std::string(c.expected ? "1" : "0")) << c.variable;

   // A maximum texture size was read from the live context.
   EXPECT_GT(dgl::getMaxTextureSize(), 0);
   EXPECT_TRUE(mLines.has("Max Texture Size reported as: " + std::to_string(dgl::getMaxTextureSize())));
}

TEST_F(GLDisplay, WindowedModesFollowTheRequestAndTheWorkArea)
{
   open();
   ASSERT_NE(Video::getCurrentDevice(), nullptr);
   Platform::DesktopInfo desktop;
   Platform::getDesktopInfo(&desktop);

   // The work area comes first, then the display's own modes.
   const std::string list = eval("return getResolutionList(\"OpenGL\");");
   EXPECT_EQ(list.substr(0, list.find('\t')), std::to_string(desktop.width) + " " + std::to_string(gDisplay.workBottom) + " 32");

   EXPECT_EQ(eval("return setScreenMode(640, 480, 16, 0);"), "1");
   EXPECT_EQ(eval("return getRes();"), "640 480 32");   // windowed takes the desktop depth
   EXPECT_EQ(eval("return $pref::Video::windowedRes;"), "640 480 32");
   int w = 0, h = 0;
   SDL_GetWindowSize(gDisplay.window, &w, &h);
   EXPECT_EQ(w, 640);
   EXPECT_EQ(h, 480);

   // Larger than the work area: clamped, with the warning.
   EXPECT_EQ(eval("return setScreenMode(4000, 3000, 32, 0);"), "1");
   EXPECT_TRUE(mLines.has("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!"));
   EXPECT_EQ(eval("return getRes();"), std::to_string(gDisplay.workRight) + " " + std::to_string(gDisplay.workBottom) + " 32");

   // The same mode again changes nothing; too small is refused.
   mLines.clear();
   EXPECT_EQ(eval("return setScreenMode(640, 480, 32, 0);"), "1");
   EXPECT_EQ(eval("return setScreenMode(640, 480, 32, 0);"), "1");
   EXPECT_EQ(eval("return setScreenMode(200, 480, 32, 0);"), "0");
   EXPECT_EQ(eval("return getRes();"), "640 480 32");

   // Frames swap and the driver text has its four parts.
   EXPECT_TRUE(Video::swapBuffers());
   const std::string info = eval("return getVideoDriverInfo();");
   EXPECT_EQ(std::count(info.begin(), info.end(), '\t'), 3);
}

TEST_F(GLDisplay, APreferenceBelow320x320OpensTheSmallestModeWithTheGLLimits)
{
   // The devices refuse a mode below 320x320; a preference that small left the window without
   // a mode, and the texture limit (read from GL) at 0, so no image map could compile.
   Con::setGlobalVariable("$pref::Video::windowedRes", "200 100 32");
   open();
   ASSERT_NE(Video::getCurrentDevice(), nullptr);
   EXPECT_TRUE(mLines.has("Platform::initDisplay - the preferred resolution 200x100 is smaller than 320x320; using 320x320."));
   EXPECT_EQ(eval("return getRes();"), "320 320 32");
   EXPECT_GE(std::stoi(eval("return getK2DMaxTextureSize();")), 1024);
   Con::setGlobalVariable("$pref::Video::windowedRes", "");
}

TEST_F(GLDisplay, CardProfileScriptsRunForTheCardInUse)
{
   write("CardProfiles.cs",
         "addCardProfile(\"Nobody\", \"*\", 0,1,1,0,0,0,1,1,1,0,0,0, \"Wrong\");\n"
         "addCardProfile(\"Mesa\", \"*\", 0,1,1,0,0,1,1,1,1,0,0,0, \"X\");\n"
         "addOSCardProfile(\"Mesa\", \"*\", 1, 0, 1);\n");
   write("X.cs", "$ranX = 1;\n");
   write("Wrong.cs", "$ranWrong = 1;\n");
   eval("$pref::Video::profiledVendor = \"\";");
   open();
   ASSERT_NE(Video::getCurrentDevice(), nullptr);
   EXPECT_EQ(eval("return $ranX;"), "1");
   EXPECT_EQ(eval("return $ranWrong;"), "");
   EXPECT_EQ(eval("return $pref::Video::profiledVendor;"), LinuxDisplay::glString(GL_VENDOR));
   EXPECT_EQ(eval("return $pref::Video::safeModeOn;"), "0");
   EXPECT_EQ(eval("return $pref::Video::clipHigh;"), "1");
   EXPECT_EQ(eval("return $pref::Video::allowD3D;"), "0");
}
