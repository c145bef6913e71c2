// The video manager with fake display devices, gamma ramps, display adapter ids, the card
// profile run and the Voodoo2 probe over fake Glide libraries.
#include <gtest/gtest.h>

#include "gl/glTestUtil.h"
#include "platform/platformCPU.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace GLTest;

namespace
{
   // One list for all fake devices, so it also shows the order of calls between them, such as one
   // device shutting down before another is activated.
   std::vector<std::string> gCalls;

   /// A device that writes what it is asked into gCalls and does it.
   class FakeDevice : public DisplayDevice
   {
   public:
      FakeDevice(const char* name, std::vector<Resolution> modes)
      {
         // Only the pointer is kept, so the name must outlive the device; the tests pass string
         // literals.
         mDeviceName = name;
         for (const Resolution& r : modes)
            mResolutionList.push_back(r);
      }
      void initDevice() override {}
      bool activate(U32 w, U32 h, U32 bpp, bool fs) override
      {
         note("activate", w, h, bpp, fs);
         // The device itself tells Video which mode is now in force. Without these two calls
         // getRes, toggleFullScreen and the stepping functions would work from an old mode.
         Video::setCurrentResolution(Resolution(S32(w), S32(h), S32(bpp)));
         Video::setFullScreenFlag(fs);
         return true;
      }
      void shutdown() override { gCalls.push_back(std::string("shutdown ") + mDeviceName); }
      // The last two flags are neither used nor logged, so the tests say nothing about them.
      bool setScreenMode(U32 w, U32 h, U32 bpp, bool fs, bool, bool) override
      {
         note("mode", w, h, bpp, fs);
         Video::setCurrentResolution(Resolution(S32(w), S32(h), S32(bpp)));
         Video::setFullScreenFlag(fs);
         return true;
      }
      bool swapBuffers() override { return true; }
      const char* getDriverInfoText() override { return "fake"; }
      // Gives every test a base gamma of 1, from which the expected values of the gamma test are
      // counted.
      bool readGamma(F32& g) override
      {
         g = 1.0f;
         return true;
      }
      bool applyGamma(F32 g) override
      {
         char text[32];
         // %g drops trailing zeros, which is why the expected lines read "gamma 1" and "gamma
         // 1.25".
         std::snprintf(text, sizeof(text), "gamma %g", g);
         gCalls.push_back(text);
         return true;
      }
      bool applyVerticalSync(bool) override { return false; }

   private:
      void note(const char* what, U32 w, U32 h, U32 bpp, bool fs)
      {
         char text[96];
         // The order is call, device, width, height, depth, full screen as 0 or 1: "mode OpenGL
         // 640 480 16 1". Every expected list below depends on this format.
         std::snprintf(text, sizeof(text), "%s %s %u %u %u %d", what, mDeviceName, w, h, bpp, fs);
         gCalls.push_back(text);
      }
   };

   // 640x480 is the only size in both depths, which the depth switch relies on, and 1280x1024 is
   // the one mode that clipHigh takes away.
   const std::vector<Resolution> gModes = {
      { 640, 480, 16 }, { 640, 480, 32 }, { 800, 600, 32 }, { 1024, 768, 32 }, { 1280, 1024, 32 },
   };

   class VideoManager : public testing::Test
   {
   protected:
      void SetUp() override
      {
         Video::destroy();
         Video::resetState();
         // Cleared after the destroy, so that a shutdown logged by a device left from before does
         // not count.
         gCalls.clear();
         // Both allow settings start empty, which the manager treats as not allowed. The
         // full-screen and windowed preferences differ, so a test can tell which of the two was
         // used.
         eval("$pref::Video::allowOpenGL = \"\"; $pref::Video::allowD3D = \"\"; $pref::Video::preferOpenGL = \"\";"
              "$pref::Video::appliedPref = \"\"; $pref::Video::clipHigh = \"\"; $pref::Video::only16 = \"\";"
              "$pref::Video::resolution = \"1024 768 32\"; $pref::Video::windowedRes = \"800 600 32\";");
      }
      void TearDown() override { Video::destroy(); }
      void install(std::initializer_list<const char*> names)
      {
         for (const char* name : names)
            Video::installDevice(new FakeDevice(name, gModes));
      }
   };
}

TEST_F(VideoManager, AnUnknownDeviceIsRefusedWithAWarning)
{
   install({ "OpenGL" });
   Lines lines;
   EXPECT_EQ(eval("return setDisplayDevice(\"Voodoo2\");"), "0");
   EXPECT_TRUE(lines.has("\"Voodoo2\" display device not found!"));
   // The name is refused before any device is touched, so a current device would have stayed in
   // use.
   EXPECT_TRUE(gCalls.empty());
}

// The request is turned into one for D3D and its 800x600 is dropped in favour of
// $pref::Video::resolution, since full screen was asked for.
TEST_F(VideoManager, OpenGLNotAllowedBecomesD3DAtThePreferredFullScreenMode)
{
   install({ "OpenGL", "D3D" });
   EXPECT_EQ(eval("return setDisplayDevice(\"OpenGL\", 800, 600, 32, 1);"), "1");
   EXPECT_EQ(gCalls, (std::vector<std::string>{ "activate D3D 1024 768 32 1", "gamma 1" }));
   // The OpenGL device went away on the way.
   EXPECT_EQ(eval("return getDisplayDeviceList();"), "D3D");
}

// With no D3D device to turn to, the request goes through with the mode it asked for, and the
// preference is still marked as applied.
TEST_F(VideoManager, WithoutAD3DDeviceOpenGLActivatesEvenWhenNotAllowed)
{
   install({ "OpenGL" });
   EXPECT_EQ(eval("return setDisplayDevice(\"OpenGL\", 800, 600, 32, 0);"), "1");
   EXPECT_EQ(gCalls, (std::vector<std::string>{ "activate OpenGL 800 600 32 0", "gamma 1" }));
   EXPECT_EQ(eval("return $pref::Video::appliedPref;"), "1");
}

// With preferOpenGL empty the first request is redirected to D3D, at the windowed preference
// 800x600 because full screen is 0. That sets appliedPref, so the same request made again is
// honoured. D3D is shut down before OpenGL is activated.
TEST_F(VideoManager, APreferenceForD3DIsAppliedOnce)
{
   install({ "OpenGL", "D3D" });
   eval("$pref::Video::allowOpenGL = 1; $pref::Video::allowD3D = 1;");
   EXPECT_EQ(eval("return setDisplayDevice(\"OpenGL\", 640, 480, 32, 0);"), "1");
   EXPECT_EQ(eval("return $pref::Video::appliedPref;"), "1");
   EXPECT_EQ(eval("return setDisplayDevice(\"OpenGL\", 640, 480, 32, 0);"), "1");
   const std::vector<std::string> expected = { "activate D3D 800 600 32 0", "gamma 1", "shutdown D3D",
                                               "activate OpenGL 640 480 32 0", "gamma 1" };
   EXPECT_EQ(gCalls, expected);
}

// Only OpenGL was requested, yet D3D leaves the device list for good, and asking for the modes of
// a device no longer there gives an empty string.
TEST_F(VideoManager, D3DNotAllowedIsRemovedByAnyOtherRequest)
{
   install({ "OpenGL", "D3D" });
   eval("$pref::Video::allowOpenGL = 1;");
   EXPECT_EQ(eval("return setDisplayDevice(\"OpenGL\", 640, 480, 32, 0);"), "1");
   EXPECT_EQ(eval("return getDisplayDeviceList();"), "OpenGL");
   EXPECT_EQ(eval("return getResolutionList(\"D3D\");"), "");
}

TEST_F(VideoManager, ModeRequestsTakeDefaultsAndKeepTheDepth)
{
   install({ "OpenGL" });
   eval("setDisplayDevice(\"OpenGL\", 800, 600, 32, 0);");
   // Drops the activation, so that the list holds mode changes only.
   gCalls.clear();
   Lines lines;
   eval("setScreenMode(0, 0, 0, 0);");
   eval("setRes(800, 600, 24);");
   EXPECT_EQ(eval("return switchBitDepth();"), "0");
   EXPECT_TRUE(lines.has("Can only switch bit depth in full-screen mode!"));
   eval("setScreenMode(640, 480, 16, 1);");
   eval("switchBitDepth();");
   eval("toggleFullScreen();");
   // Zeros turn into 320x320 at 16 bits. A depth of 24 is neither 16 nor 32, so setRes keeps the
   // current 16. The refused windowed switch leaves no entry. In full screen the switch goes from
   // 16 to 32, and the toggle then changes nothing but the last number.
   const std::vector<std::string> expected = {
      "mode OpenGL 320 320 16 0", "mode OpenGL 800 600 16 0", "mode OpenGL 640 480 16 1",
      "mode OpenGL 640 480 32 1", "mode OpenGL 640 480 32 0",
   };
   EXPECT_EQ(gCalls, expected);
   EXPECT_EQ(eval("return getRes() SPC isFullScreen();"), "640 480 32 0");
}

// clipHigh and only16 remove modes from the device's list when it is next asked for, and stepping
// moves through what is left, within the current depth.
TEST_F(VideoManager, ResolutionListsFilterAndStepping)
{
   install({ "OpenGL" });
   EXPECT_EQ(eval("return getResolutionList(\"OpenGL\");"),
             "640 480 16\t640 480 32\t800 600 32\t1024 768 32\t1280 1024 32");
   eval("setDisplayDevice(\"OpenGL\", 1024, 768, 32, 1);");
   eval("$pref::Video::clipHigh = 1;");
   EXPECT_EQ(eval("return getResolutionList(\"OpenGL\");"), "640 480 16\t640 480 32\t800 600 32\t1024 768 32");
   gCalls.clear();
   // The largest mode is gone for good: stepping up from 1024x768 finds no other entry.
   EXPECT_EQ(eval("return nextResolution();"), "1");
   // The mode changes before getRes is evaluated, so the string shows the result of the step and
   // then the mode it led to.
   EXPECT_EQ(eval("return prevResolution() SPC getRes();"), "1 800 600 32");
   EXPECT_EQ(eval("return prevResolution() SPC getRes();"), "1 640 480 32");
   // At the smallest mode of the depth the first entry is of another depth: refused.
   EXPECT_EQ(eval("return prevResolution() SPC getRes();"), "0 640 480 32");
   // Stepping up still set 1024x768 once more, hence the first entry; the refused step at the end
   // left none.
   const std::vector<std::string> expected = { "mode OpenGL 1024 768 32 1", "mode OpenGL 800 600 32 1", "mode OpenGL 640 480 32 1" };
   EXPECT_EQ(gCalls, expected);

   eval("$pref::Video::only16 = 1;");
   EXPECT_EQ(eval("return getResolutionList(\"OpenGL\");"), "640 480 16");
   eval("setScreenMode(640, 480, 16, 1);");
   // With a single mode left the step lands on that same mode and counts as a success.
   EXPECT_EQ(eval("return prevResolution() SPC getRes();"), "1 640 480 16");
}

TEST_F(VideoManager, GammaSettingsCorrectTheDeviceGamma)
{
   install({ "OpenGL" });
   eval("setDisplayDevice(\"OpenGL\", 800, 600, 32, 0);");
   gCalls.clear();
   eval("videoSetGammaCorrection(0.25);");   // correction 0.25 on the base gamma 1
   eval("videoSetGammaCorrection(0.5);");    // correction 0: the base gamma
   eval("videoSetGammaCorrection(2);");      // taken as 1: correction -0.5
   eval("videoSetGammaCorrection(7);");      // the same correction: nothing to do
   // The gamma is 1 + (0.5 - setting), with the setting held to at most 1: 0.25 gives 1.25 and 2
   // gives 0.5. The setting 7 ends at the same correction as 2, so four calls leave only three
   // entries.
   const std::vector<std::string> expected = { "gamma 1.25", "gamma 1", "gamma 0.5" };
   EXPECT_EQ(gCalls, expected);
}

TEST_F(VideoManager, FocusLossShutsAFullScreenDeviceDownAndRestoresIt)
{
   install({ "OpenGL" });
   eval("setDisplayDevice(\"OpenGL\", 800, 600, 32, 0);");
   gCalls.clear();
   Video::deactivate(false);   // windowed: nothing to release
   Video::reactivate(false);
   EXPECT_TRUE(gCalls.empty());
   eval("setScreenMode(1024, 768, 32, 1);");
   // Leaves only what losing and regaining the focus causes: the shutdown, then an activation in
   // the very mode that was given up, with the gamma applied again.
   gCalls.clear();
   Video::deactivate(false);
   EXPECT_TRUE(Video::isDeactivated());
   Video::reactivate(false);
   EXPECT_FALSE(Video::isDeactivated());
   const std::vector<std::string> expected = { "shutdown OpenGL", "activate OpenGL 1024 768 32 1", "gamma 1" };
   EXPECT_EQ(gCalls, expected);
}

TEST(GammaRamp, ReadsBackTheGammaItWasBuiltWith)
{
   for (F32 g : { 0.5f, 1.0f, 2.0f })
   {
      U16 ramp[256];
      Video::buildGammaRamp(g, ramp);
      F32 read = 0;
      ASSERT_TRUE(Video::gammaOfRamp(ramp, read)) << g;
      // The ramp holds whole 16-bit numbers, so the gamma read back is close to the one put in but
      // need not be equal.
      EXPECT_NEAR(read, g, 0.01) << g;
   }
   // Only 0 and 65535 beyond the first entry: nothing to measure.
   U16 flat[256];
   // The first 128 entries are 0 and the rest 65535. A gamma can be worked out only from values
   // between the two ends, so the reading must report failure.
   for (S32 i = 0; i < 256; ++i)
      flat[i] = i < 128 ? 0 : 65535;
   F32 read = 3;
   EXPECT_FALSE(Video::gammaOfRamp(flat, read));
}

TEST(DisplayAdapter, IdsComeFromTheBootAdapterOfTheDrmTree)
{
   namespace fs = std::filesystem;
   // The process id in the name keeps test processes that run side by side out of each other's
   // folders.
   const fs::path root = fs::temp_directory_path() / ("orvane-drm-" + std::to_string(getpid()));
   // Writes one card as the system lays it out, a device folder with one small file per value. A
   // null boot leaves boot_vga out altogether. Each stream is a temporary that closes at the end
   // of its statement, so the files are complete before they are read.
   auto card = [&](const char* name, const char* vendor, const char* device, const char* boot) {
      fs::create_directories(root / name / "device");
      std::ofstream(root / name / "device" / "vendor") << vendor << "\n";
      std::ofstream(root / name / "device" / "device") << device << "\n";
      if (boot)
         std::ofstream(root / name / "device" / "boot_vga") << boot << "\n";
   };
   // Eight characters such as "VEN_10DE" and the terminator.
   char vendor[9], device[9];
   // The folder does not exist yet: ids that cannot be read come back as zeros, never as leftover
   // bytes of the buffers.
   Platform::readDisplayAdapterIds(root.c_str(), vendor, device);
   EXPECT_STREQ(vendor, "VEN_0000");
   EXPECT_STREQ(device, "DEV_0000");

   card("card0", "0x8086", "0x3e92", "0");
   card("card1", "0x10de", "0x1234", "1");
   // A connector's folder also begins with "card" but holds no ids. It must not take the place of
   // the real card.
   fs::create_directories(root / "card1-HDMI-A-1");
   Platform::readDisplayAdapterIds(root.c_str(), vendor, device);
   EXPECT_STREQ(vendor, "VEN_10DE");
   EXPECT_STREQ(device, "DEV_1234");

   // No boot adapter: the last one read; an id that is no number reads as unknown.
   fs::remove(root / "card1" / "device" / "boot_vga");
   std::ofstream(root / "card1" / "device" / "device") << "garbage\n";
   Platform::readDisplayAdapterIds(root.c_str(), vendor, device);
   EXPECT_STREQ(vendor, "VEN_10DE");
   // Vendor and device are read independently, so the bad device file does not spoil the vendor
   // beside it.
   EXPECT_STREQ(device, "DEV_0000");
   fs::remove_all(root);

   // The script function publishes what it read.
   eval("initDisplayDeviceInfo();");
   // Only the prefixes are compared, as the digits depend on the machine that runs the test.
   EXPECT_EQ(eval("return getSubStr($PCI_VEN, 0, 4) @ getSubStr($PCI_DEV, 0, 4);"), "VEN_DEV_");
}

namespace
{
   class CardProfile : public testing::Test
   {
   protected:
      void SetUp() override
      {
         mFolder = std::filesystem::temp_directory_path() / ("orvane-profile-" + std::to_string(getpid()));
         std::filesystem::create_directories(mFolder);
         mOld = std::filesystem::current_path();
         // The profile scripts are opened by relative name, so the process has to stand in the
         // folder that holds them.
         std::filesystem::current_path(mFolder);
         // Each script appends its own name and a space to $ran, which thus shows what ran, how
         // often and in which order.
         for (const char* name : { "LowProfile", "MediumProfile", "HighProfile", "Special" })
            write((std::string(name) + ".cs").c_str(), ("$ran = $ran @ \"" + std::string(name) + " \";").c_str());
         eval("$ran = \"\"; $DisableSystemProfiling = 0; $pref::Video::defaultsVendor = \"\";"
              "$pref::Video::defaultsRenderer = \"\";");
         // Capabilities and clock speed are process-wide and the tests overwrite them to set the
         // score, so the real values are saved here and put back in TearDown.
         mState = gGLState;
         mMhz = Platform::SystemInfo.processor.mhz;
      }
      void TearDown() override
      {
         gGLState = mState;
         Platform::SystemInfo.processor.mhz = mMhz;
         // The old folder is restored first, so that the process is not left standing in a folder
         // that is being deleted.
         std::filesystem::current_path(mOld);
         std::filesystem::remove_all(mFolder);
      }
      void write(const char* name, const char* text) { std::ofstream(mFolder / name) << text; }
      std::filesystem::path mFolder, mOld;
      GLCapabilities mState;
      U32 mMhz;
   };
}

TEST_F(CardProfile, TheGenericScriptFollowsTheCardScoreAndTheClock)
{
   struct Case
   {
      S32 level;     ///< 0 no scored extension, 1 multitexture only, 2 every one
      U32 mhz;
      const char* script;
   } cases[] = {
      { 1, 700, "MediumProfile " },   // 50 + 10
      { 0, 300, "LowProfile " },      // 25 + 0
      { 2, 1200, "HighProfile " },    // 100 + 15, past the last row
   };
   for (const Case& c : cases)
   {
      GLCapabilities caps = {};
      // Level 1 turns on multitexture alone; level 2 adds every other flag that counts towards the
      // score.
      caps.multitexture = c.level > 0;
      if (c.level == 2)
         caps.vertexArrayRange = caps.compiledVertexArray = caps.fxt1Compression = caps.s3tcCompression =
            caps.textureCompression = caps.packedPixels = caps.textureEnvCombine = true;
      gGLState = caps;
      Platform::SystemInfo.processor.mhz = c.mhz;
      // defaultsVendor has to be cleared too. The card would otherwise be remembered from the case
      // before, and no script would run.
      eval("$ran = \"\"; $pref::Video::defaultsVendor = \"\";");
      OpenGLDevice::runCardProfile("Vendor", "Renderer");
      EXPECT_EQ(eval("return $ran;"), c.script) << c.mhz;
   }
   // With no profile the defaults are written and the card is remembered.
   EXPECT_EQ(eval("return $pref::Video::safeModeOn SPC $pref::Interior::lockArrays SPC $pref::Video::allowD3D;"), "1 1 1");
   EXPECT_EQ(eval("return $pref::Video::profiledVendor SPC $pref::Video::defaultsRenderer;"), "Vendor Renderer");
   // The same card again: its scripts do not run a second time.
   eval("$ran = \"\";");
   OpenGLDevice::runCardProfile("Vendor", "Renderer");
   EXPECT_EQ(eval("return $ran;"), "");
}

TEST_F(CardProfile, TheFirstMatchingRecordWinsAndNamesItsScript)
{
   // The wildcard record stands first and so takes "Rocket 9", although the second names the card
   // more closely. Names match as part of the reported text: "Acme" fits "Acme Corp".
   write("CardProfiles.cs",
         "addCardProfile(\"Acme\", \"*\", 0,0,1,1,1,1,0,1,0,1,1,1, \"Special\");\n"
         "addCardProfile(\"Acme\", \"Rocket\", 1,1,1,1,1,1,1,1,1,1,1,1, \"HighProfile\");\n"
         "addOSCardProfile(\"Acme\", \"Rocket\", 0, 1, 0);\n");
   OpenGLDevice::runCardProfile("Acme Corp", "Rocket 9");
   EXPECT_EQ(eval("return $ran;"), "Special ");
   EXPECT_EQ(eval("return $pref::Video::safeModeOn SPC $pref::OpenGL::disableEXTCompiledVertexArray SPC "
                  "$pref::Video::clipHigh SPC $pref::Video::deleteContext SPC $pref::Video::only16;"),
             "0 1 1 1 1");
   // These three are the numbers of the addOSCardProfile record, 0, 1, 0, which is matched
   // separately from the card records.
   EXPECT_EQ(eval("return $pref::Video::allowOpenGL SPC $pref::Video::allowD3D SPC $pref::Video::preferOpenGL;"), "0 1 0");
}

// An empty script name means the record's numbers are not used either: the preferences get the
// defaults, and the script is chosen by score as for an unknown card.
TEST_F(CardProfile, AMatchWithoutAScriptGetsTheDefaultsAndTheGenericScript)
{
   write("CardProfiles.cs", "addCardProfile(\"Acme\", \"*\", 0,0,0,0,0,1,0,0,0,0,1,0, \"\");\n");
   gGLState = GLCapabilities{};
   Platform::SystemInfo.processor.mhz = 100;
   OpenGLDevice::runCardProfile("Acme", "Anything");
   EXPECT_EQ(eval("return $ran;"), "LowProfile ");   // score 25, bonus 0
   EXPECT_EQ(eval("return $pref::Video::clipHigh SPC $pref::Video::only16 SPC $pref::Video::safeModeOn;"), "0 0 1");
}

TEST_F(CardProfile, DisabledSystemProfilingWritesPreferencesButRunsNoScript)
{
   write("CardProfiles.cs", "addCardProfile(\"Acme\", \"*\", 0,0,0,0,0,1,0,0,0,0,0,0, \"Special\");\n");
   // 7 is a value no profile writes, so finding it again below shows that without an OS record
   // allowD3D was not touched.
   eval("$DisableSystemProfiling = 1; $pref::Video::allowD3D = 7;");
   OpenGLDevice::runCardProfile("Acme", "Anything");
   EXPECT_EQ(eval("return $ran;"), "");
   EXPECT_EQ(eval("return $pref::Video::clipHigh SPC $pref::Video::allowD3D;"), "1 7");
   // A broken profile script is an error in the console, not a crash.
   write("CardProfiles.cs", "addCardProfile(\"Acme\";\n}}}");
   eval("$DisableSystemProfiling = 0;");
   OpenGLDevice::runCardProfile("Acme", "Anything");
}

TEST(Voodoo2, GlideBoardsGiveTheirModeLists)
{
   // Memory and SLI together decide the list. A single board with 2 MB stops at 640x480 and with 4
   // MB at 800x600; a pair with 4 MB reaches 1024x768. With 2 MB the SLI setting adds 800x600 but
   // prints no line.
   struct Case
   {
      const char* sli;
      const char* fbRam;
      const char* list;
      bool sliLine;
   } cases[] = {
      { "0", "4", "640 480 16\t800 600 16", false },
      { "0", "2", "640 480 16", false },
      { "1", "4", "640 480 16\t800 600 16\t960 720 16\t1024 768 16", true },
      { "1", "2", "640 480 16\t800 600 16", false },
   };
   for (const Case& c : cases)
   {
      // The fake reads the environment at each query, so the variables must be set before create
      // asks about the board.
      setenv("FAKE_GLIDE_SLI", c.sli, 1);
      setenv("FAKE_GLIDE_FBRAM", c.fbRam, 1);
      Lines lines;
      DisplayDevice* device = Voodoo2Device::create();
      ASSERT_NE(device, nullptr);
      EXPECT_STREQ(device->getResolutionList(), c.list) << c.sli << " " << c.fbRam;
      EXPECT_EQ(lines.has("SLI detected."), c.sliLine);
      EXPECT_TRUE(device->isFullScreenOnly());
      F32 gamma = 0;
      EXPECT_TRUE(device->readGamma(gamma));
      EXPECT_FLOAT_EQ(gamma, 0.8f);
      EXPECT_FALSE(device->applyVerticalSync(true));
      // The device was never installed in Video, so the test owns it and deletes it.
      delete device;
   }
   // Another board, or none: no device.
   setenv("FAKE_GLIDE_HARDWARE", "Voodoo3", 1);
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   // Removed again so that the next check fails for the number of boards alone and not for the
   // hardware name.
   unsetenv("FAKE_GLIDE_HARDWARE");
   setenv("FAKE_GLIDE_BOARDS", "0", 1);
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   unsetenv("FAKE_GLIDE_BOARDS");
}
