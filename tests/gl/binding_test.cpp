// The run-time GL binding against recording fake libraries: stubs, missing entries, the
// translation library's prefixed names, extension checks, outline and metrics modes.
#include <gtest/gtest.h>

#include "gl/glTestUtil.h"

#include <cstring>

using namespace GLTest;

namespace
{
   // These four stay null until loadFake looks them up. The fake is opened with RTLD_NODELETE, so
   // the addresses stay good after the binding unloads its own handle.
   const char* (*fakeLog)() = nullptr;
   void (*fakeClearLog)() = nullptr;
   void (*fakeSetExtensions)(const char*) = nullptr;
   void (*fakeHide)(const char*) = nullptr;

   /// The recording GL and its GLU, bound afresh.
   void loadFake()
   {
      // The unload has to come first: with a pair already loaded, loadLibraries returns true
      // without binding anything, and a test would go on with the entries of the one before.
      GLBinding::unloadLibraries();
      // A failed ASSERT_TRUE leaves loadFake only, not the test that called it; the test then runs
      // on and fails at its own checks.
      ASSERT_TRUE(GLBinding::loadLibraries(fakePath("libfakegl.so").c_str(), fakePath("libfakeglu.so").c_str()));
      fakeLog = fakeFunction<const char* (*)()>("libfakegl.so", "fakeGLLog");
      fakeClearLog = fakeFunction<void (*)()>("libfakegl.so", "fakeGLClearLog");
      fakeSetExtensions = fakeFunction<void (*)(const char*)>("libfakegl.so", "fakeGLSetExtensions");
      fakeHide = fakeFunction<void (*)(const char*)>("libfakegl.so", "fakeGLHide");
      ASSERT_TRUE(fakeLog && fakeClearLog && fakeSetExtensions && fakeHide);
      // The fake's log and its list of hidden names are globals that outlive an unload, so both
      // are emptied here. The extension string is not reset: a test that depends on it sets it
      // after this call.
      fakeClearLog();
      fakeHide("");
   }

   /// The library calls made since the last clear, one a line.
   std::string calls()
   {
      // The text is copied before the clear, because fakeLog returns a pointer into the very
      // string that fakeClearLog empties.
      std::string log = fakeLog();
      fakeClearLog();
      return log;
   }

   class Binding : public testing::Test
   {
   protected:
      // Outline, metrics and the loaded pair are process-wide, so each test hands them back
      // switched off and unloaded. gGLState is not restored here.
      void TearDown() override
      {
         GLBinding::enableOutline(false);
         GLBinding::enableMetrics(false);
         GLBinding::unloadLibraries();
      }
   };
}

// Without a library each entry still can be called: its stub prints one line and returns zero or
// null. The null arguments are harmless for that reason.
TEST_F(Binding, EveryFamilyAnswersThroughItsStubBeforeALibraryIsLoaded)
{
   GLBinding::unloadLibraries();
   Lines lines;
   EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
   EXPECT_EQ(glIsEnabled(GL_BLEND), 0);
   EXPECT_EQ(wglCreateContext(nullptr), nullptr);
   EXPECT_EQ(wglSwapBuffers(nullptr), 0);
   EXPECT_EQ(wglSwapIntervalEXT(1), 0);
   EXPECT_EQ(gluProject(0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
   glBlendEquationEXT(GL_FUNC_ADD_EXT);
   EXPECT_EQ(glAvailableVertexBufferEXT(), 0);
   // The lines stand in the order of the calls above, and the whole list is compared, so an extra
   // line fails as surely as a lacking one. The wording differs by family: gluProject reports
   // itself as a GL function, wglCreateContext as a WGLD3D one.
   const std::vector<std::string> expected = {
      "Could not load this GL function: glGetString",
      "Could not load this GL function: glIsEnabled",
      "Could not load this WGLD3D function: wglCreateContext",
      "Could not load this WGL function: wglSwapBuffers",
      "Could not load this WGLEXT function: wglSwapIntervalEXT",
      "Could not load this GL function: gluProject",
      "Could not load this GL function: glBlendEquationEXT",
      "Could not load this GL function: glAvailableVertexBufferEXT",
   };
   EXPECT_EQ(lines.all(), expected);
}

TEST_F(Binding, MissingCoreEntriesAreNamedOnceEachAndVertexBuffersPassSilently)
{
   // The collector must exist before loadFake, since the missing names are printed while the
   // entries are being bound.
   Lines lines;
   loadFake();
   const std::vector<std::string> missing = {
      " Missing OpenGL function 'glAccum'",
      " Missing OpenGL function 'glBitmap'",
      " Missing OpenGL function 'glIndexub'",
   };
   // Exactly the three core names the fake leaves out. It has no vertex-buffer entries either, and
   // their absence from this list is the silent pass the test is named for.
   EXPECT_EQ(lines.starting(" Missing"), missing) << lines.text();
   EXPECT_TRUE(lines.has("You are missing some OpenGL functions.  That's bad."));
   EXPECT_FALSE(lines.has("You are missing some GLU functions.  That's bad."));
   EXPECT_FALSE(lines.has("You are missing some WGL Functions.  That's REALLY bad."));

   // Bound entries reach the library; missing ones keep their stub.
   glBegin(GL_QUADS);
   // Mode 7 is GL_QUADS; the fake logs the mode as a decimal number.
   EXPECT_EQ(calls(), "glBegin 7\n");
   lines.clear();
   glAccum(GL_LOAD, 1.0f);
   EXPECT_TRUE(lines.has("Could not load this GL function: glAccum"));

   // A loaded pair is not bound again.
   lines.clear();
   // Neither name is a real library, so the true result can only mean that the loaded pair was
   // kept and no file was looked for.
   EXPECT_TRUE(GLBinding::loadLibraries("no-such-library", "none"));
   EXPECT_TRUE(lines.all().empty());
}

// For this library the context entries are looked up with "wd3d" in place of "wgl". The fake
// leaves out wd3dShareLists alone, which gives the single missing line, while wglShareLists keeps
// its stub.
TEST_F(Binding, TheTranslationLibraryIsBoundUnderItsPrefix)
{
   GLBinding::unloadLibraries();
   Lines lines;
   ASSERT_TRUE(GLBinding::loadLibraries("opengl2d3d.dll", "glu2d3d.dll"));
   EXPECT_TRUE(lines.has(" Missing WGL function 'wd3dShareLists'")) << lines.text();
   EXPECT_EQ(lines.starting(" Missing WGL").size(), 1u);
   EXPECT_TRUE(lines.has("You are missing some WGL Functions.  That's REALLY bad."));

   lines.clear();
   EXPECT_EQ(wglShareLists(nullptr, nullptr), 0);
   EXPECT_EQ(lines.all(), std::vector<std::string>{ "Could not load this WGLD3D function: wglShareLists" });
   // The other context entries and the fixed pixel-format names come from the library.
   EXPECT_NE(wglCreateContext(nullptr), nullptr);
   // The fake knows one pixel format, index 1, and fills the descriptor only when the size passed
   // is large enough. The 32 colour bits therefore show that index, size and pointer all arrived
   // intact.
   PixelFormatDescriptor pfd;
   EXPECT_EQ(wglDescribePixelFormat(nullptr, 1, sizeof(pfd), &pfd), 1);
   EXPECT_EQ(pfd.cColorBits, 32);
}

// The names are matched without regard to case and with or without ".dll": "opengl32" and
// "OPENGL32.DLL" give the same file. A name that is already a path comes back unchanged.
TEST_F(Binding, LibraryNamesMapToTheSystemsFiles)
{
   struct Case
   {
      const char* name;
      const char* file;
   } cases[] = {
      { "opengl32", "libGL.so.1" },   { "OPENGL32.DLL", "libGL.so.1" }, { "glu32", "libGLU.so.1" },
      { "opengl2d3d.dll", "opengl2d3d.so" }, { "glide2x", "glide2x.so" }, { "3dfxvgl", "3dfxvgl.so" },
      { "/opt/x/libGL.so", "/opt/x/libGL.so" },
   };
   char buffer[256];
   for (const Case& c : cases)
      EXPECT_STREQ(GLBinding::systemLibraryName(c.name, buffer, sizeof(buffer)), c.file) << c.name;
}

// With outline on, a filled draw is sent as one glBegin of lines with two glArrayElement calls per
// edge. The tests read those pairs back from the log, so the order of the edges matters as well as
// their number.
TEST_F(Binding, OutlineDrawsTheEdgesOfFilledPrimitives)
{
   loadFake();
   GLBinding::enableOutline(true);
   auto edges = [](std::string log) {
      // "glBegin 1", then pairs of array elements, then "glEnd" -> "a b c d ..."
      std::string out;
      size_t at = 0;
      while ((at = log.find("glArrayElement ", at)) != std::string::npos)
      {
         // 15 is the length of "glArrayElement " with its space, so at now stands on the index,
         // which runs to the end of the line.
         at += 15;
         out += (out.empty() ? "" : " ") + log.substr(at, log.find('\n', at) - at);
      }
      return out;
   };
   // A strip starts with edge 0 1, then joins each new vertex to the two before it: vertex 2 adds
   // 0 2 and 1 2, vertex 3 adds 1 3 and 2 3. In a fan each further vertex adds an edge to its
   // predecessor and one to vertex 0. Seven vertices of GL_TRIANGLES make two triangles and the
   // seventh is dropped. The quads start at 10 to show that first is added to every index.
   struct Case
   {
      GLenum mode;
      GLint first;
      GLsizei count;
      const char* edges;
   } cases[] = {
      { GL_TRIANGLE_FAN, 0, 4, "0 1 1 2 0 2 2 3 0 3" },
      { GL_TRIANGLE_STRIP, 0, 4, "0 1 0 2 1 2 1 3 2 3" },
      { GL_TRIANGLES, 0, 7, "0 1 1 2 0 2 3 4 4 5 3 5" },
      { GL_QUADS, 10, 4, "10 11 11 12 12 13 10 13" },
      { GL_QUAD_STRIP, 0, 6, "0 1 0 2 1 3 2 3 2 4 3 5 4 5" },
   };
   for (const Case& c : cases)
   {
      glDrawArrays(c.mode, c.first, c.count);
      const std::string log = calls();
      EXPECT_EQ(edges(log), c.edges) << "mode " << c.mode;
      // Mode 1 is GL_LINES. Checking the first line apart is needed because edges() skips
      // everything but the array elements.
      EXPECT_EQ(log.substr(0, log.find('\n')), "glBegin 1") << "mode " << c.mode;
   }

   // Too few vertices: nothing at all, not even an empty line batch.
   glDrawArrays(GL_QUAD_STRIP, 0, 3);
   glDrawArrays(GL_TRIANGLES, 0, 2);
   EXPECT_EQ(calls(), "");
   // Polygons become line loops; lines go through unchanged.
   glDrawArrays(GL_POLYGON, 2, 5);
   glDrawArrays(GL_LINES, 0, 4);
   // The polygon arrives as mode 2, GL_LINE_LOOP, with its first vertex 2 and count 5 untouched;
   // mode 1 is GL_LINES as it was asked for.
   EXPECT_EQ(calls(), "glDrawArrays 2 2 5\nglDrawArrays 1 0 4\n");

   // Index arrays of each width.
   const U8 bytes[] = { 9, 8, 7 };
   // The values are too large for the next narrower type, 300 for a byte and 70000 for 16 bits, so
   // indices read at the wrong width would come out as other numbers.
   const U16 shorts[] = { 300, 301, 302 };
   const U32 ints[] = { 70000, 70001, 70002 };
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, bytes);
   EXPECT_EQ(edges(calls()), "9 8 8 7 9 7");
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, shorts);
   EXPECT_EQ(edges(calls()), "300 301 301 302 300 302");
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, ints);
   EXPECT_EQ(edges(calls()), "70000 70001 70001 70002 70000 70002");

   // Each swap clears the back buffer.
   wglSwapBuffers(nullptr);
   // 16640 is 16384 + 256, the colour and depth buffer bits together.
   EXPECT_EQ(calls(), "glClear 16640\n");

   // Off again: the library draws.
   GLBinding::enableOutline(false);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   EXPECT_EQ(calls(), "glDrawArrays 6 0 4\n");
}

// The setting belongs to the binding, not to the loaded library. Checking the flag alone would not
// do: the draw must also come out as lines, which shows that the freshly bound entries go through
// the outline code again.
TEST_F(Binding, OutlineStaysOnAcrossAnUnloadAndReload)
{
   loadFake();
   GLBinding::enableOutline(true);
   GLBinding::unloadLibraries();
   loadFake();
   EXPECT_TRUE(GLBinding::isOutlineEnabled());
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   EXPECT_NE(calls().find("glBegin 1"), std::string::npos);
}

// While metrics run, each draw adds to a pair of script variables whose number is
// gGLState.metricsCategory, and is then passed on to the library.
TEST_F(Binding, MetricsCountTrianglesAndDrawCallsPerCategory)
{
   loadFake();
   eval("GLEnableMetrics(1);");
   eval("$OpenGL::triCount0 = 0; $OpenGL::primCount0 = 0; $OpenGL::triCount2 = 0; $OpenGL::primCount2 = 0;");
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 10);
   // A strip of 10 vertices is 10 - 2 = 8 triangles in one draw call.
   EXPECT_EQ(eval("return $OpenGL::triCount0 SPC $OpenGL::primCount0;"), "8 1");
   glDrawArrays(GL_QUADS, 0, 8);
   // Quads count as a draw call but add no triangles, so only the second number moves.
   EXPECT_EQ(eval("return $OpenGL::triCount0 SPC $OpenGL::primCount0;"), "8 2");
   // The fake never reads the indices and the metrics need only the count, so zeros will do.
   const U16 indices[9] = {};
   gGLState.metricsCategory = 2;
   // In category 2 the nine indices give 9 / 3 = 3 triangles in one call, and the pair for
   // category 0 is left alone.
   glDrawElements(GL_TRIANGLES, 9, GL_UNSIGNED_SHORT, indices);
   // Put back by hand because the fixture does not restore it; later draws would otherwise count
   // under category 2.
   gGLState.metricsCategory = 0;
   EXPECT_EQ(eval("return $OpenGL::triCount2 SPC $OpenGL::primCount2;"), "3 1");
   // Texture images sent, whole or in part.
   eval("$OpenGL::texUploadCount = 0;");
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
   glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
   EXPECT_EQ(eval("return $OpenGL::texUploadCount;"), "2");
   // Texture binds.
   eval("$OpenGL::texBindCount = 0;");
   glBindTexture(GL_TEXTURE_2D, 1);
   EXPECT_EQ(eval("return $OpenGL::texBindCount;"), "1");
   // Every call still reached the library unchanged.
   EXPECT_EQ(calls(), "glDrawArrays 5 0 10\nglDrawArrays 7 0 8\nglDrawElements 4 9\nglTexImage2D\nglTexSubImage2D\n"
                      "glBindTexture\n");

   // Outline cannot start while metrics run; it can once they stop.
   eval("GLEnableOutline(1);");
   EXPECT_FALSE(GLBinding::isOutlineEnabled());
   eval("GLEnableMetrics(0); GLEnableOutline(1);");
   EXPECT_TRUE(GLBinding::isOutlineEnabled());
   glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
   // Still the 2 from the strip and the quads: the fan drawn after metrics stopped would have made
   // it 3.
   EXPECT_EQ(eval("return $OpenGL::primCount0;"), "2");
   glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
   EXPECT_EQ(eval("return $OpenGL::texUploadCount;"), "2") << "not counted once metrics stop";
   glBindTexture(GL_TEXTURE_2D, 2);
   EXPECT_EQ(eval("return $OpenGL::texBindCount;"), "1") << "not counted once metrics stop";
}

TEST_F(Binding, ExtensionsAreReadFromTheExtensionString)
{
   loadFake();
   struct Case
   {
      const char* extensions;
      // The flags that must be on for this string. Each flag listed in all below but not here must
      // be off.
      std::vector<bool GLCapabilities::*> set;
      const char* bound;      ///< an entry that reaches the library
      const char* unbound;    ///< one that keeps its stub ("" for none)
   } cases[] = {
      { "GL_EXT_blend_minmax", { &GLCapabilities::blendMinmax }, "glBlendEquationEXT", "glBlendColorEXT" },
      { "GL_EXT_blend_color", { &GLCapabilities::blendColor }, "glBlendColorEXT", "glBlendEquationEXT" },
      { "GL_SGIS_texture_edge_clamp", { &GLCapabilities::edgeClamp }, "", "glBlendColorEXT" },
      { "GL_EXT_texture_env_add GL_EXT_fog_coord", { &GLCapabilities::textureEnvAdd, &GLCapabilities::fogCoord }, "glFogCoordfEXT", "" },
      { "GL_ARB_multitexture GL_EXT_texture_filter_anisotropic",
        { &GLCapabilities::multitexture, &GLCapabilities::anisotropicFilter }, "glActiveTextureARB", "" },
   };
   // Only flags in this list are checked for being off, so a new capability has to be added here
   // to be covered.
   const std::vector<bool GLCapabilities::*> all = {
      &GLCapabilities::multitexture, &GLCapabilities::blendColor, &GLCapabilities::blendMinmax,
      &GLCapabilities::packedPixels, &GLCapabilities::textureEnvAdd, &GLCapabilities::compiledVertexArray,
      &GLCapabilities::textureEnvCombine, &GLCapabilities::vertexArrayRange, &GLCapabilities::fogCoord,
      &GLCapabilities::edgeClamp, &GLCapabilities::textureCompression, &GLCapabilities::palettedTexture,
      &GLCapabilities::anisotropicFilter, &GLCapabilities::swapControl,
   };
   // Calls the entry of that name and tells whether the library logged exactly that one call; a
   // stub logs nothing there. Any name without a branch of its own ends in glActiveTextureARB, so
   // a new name in the table needs a new branch.
   auto reaches = [](const char* name) {
      fakeClearLog();
      if (!std::strcmp(name, "glBlendEquationEXT"))
         glBlendEquationEXT(GL_FUNC_ADD_EXT);
      else if (!std::strcmp(name, "glBlendColorEXT"))
         glBlendColorEXT(0, 0, 0, 0);
      else if (!std::strcmp(name, "glFogCoordfEXT"))
         glFogCoordfEXT(0);
      else
         glActiveTextureARB(GL_TEXTURE0_ARB);
      return calls() == std::string(name) + "\n";
   };
   for (const Case& c : cases)
   {
      // Each case starts from fresh stubs. Otherwise glBlendEquationEXT, bound in the first case,
      // could still be bound in the second, which expects its stub.
      GLBinding::unloadLibraries();
      loadFake();
      // Has to stand between loading and initExtensions, which reads the string.
      fakeSetExtensions(c.extensions);
      Lines lines;
      EXPECT_TRUE(GLBinding::initExtensions());
      for (auto flag : all)
      {
         bool expected = std::find(c.set.begin(), c.set.end(), flag) != c.set.end();
         EXPECT_EQ(gGLState.*flag, expected) << c.extensions;
      }
      if (c.bound[0])
      {
         EXPECT_TRUE(reaches(c.bound)) << c.extensions;
      }
      if (c.unbound[0])
      {
         EXPECT_FALSE(reaches(c.unbound)) << c.extensions;
      }
      // The fake answers 4 for the number of texture units; without multitexture the value must be
      // 1 whatever the library says.
      EXPECT_EQ(gGLState.maxTextureUnits, gGLState.multitexture ? 4 : 1) << c.extensions;
      EXPECT_TRUE(lines.has("OpenGL Init: Enabled Extensions"));
      EXPECT_FALSE(lines.has("You are missing some OpenGL Extensions.  This is bad."));
   }
   // The report names what was found with its values, and publishes the variables.
   Lines lines;
   // The libraries of the last case are still loaded, so this also shows that a second
   // initExtensions works out the flags afresh.
   fakeSetExtensions("GL_ARB_multitexture GL_EXT_texture_filter_anisotropic GL_ARB_texture_compression");
   GLBinding::initExtensions();
   EXPECT_TRUE(lines.has("  ARB_multitexture (Max Texture Units: 4)"));
   EXPECT_TRUE(lines.has("  EXT_texture_filter_anisotropic (Max anisotropy: 16)"));
   EXPECT_TRUE(lines.has("  EXT_blend_color"));   // among the disabled ones
   EXPECT_EQ(eval("return $TextureCompressionSupported SPC $AnisotropySupported SPC $FogCoordSupported;"), "1 1 0");
}

TEST_F(Binding, NoExtensionStringMeansNoExtensionsAndNoComplaint)
{
   loadFake();
   fakeSetExtensions(nullptr);
   // Started only after loadFake, because binding the fake prints its own "You are missing" line
   // for the absent core functions.
   Lines lines;
   GLBinding::initExtensions();
   EXPECT_FALSE(gGLState.multitexture || gGLState.blendColor || gGLState.edgeClamp || gGLState.swapControl);
   EXPECT_EQ(gGLState.maxTextureUnits, 1);
   EXPECT_TRUE(lines.starting("You are missing").empty());
}

// Hiding the entry makes the address lookup return null while the extension string still names the
// extension. The flag follows the string, not the address, so a set flag does not prove that the
// entry is bound.
TEST_F(Binding, AMissingExtensionEntryIsReportedAndItsFlagStays)
{
   loadFake();
   fakeSetExtensions("GL_EXT_blend_color");
   fakeHide("glBlendColorEXT");
   Lines lines;
   GLBinding::initExtensions();
   EXPECT_TRUE(lines.has(" Missing OpenGL extension 'glBlendColorEXT'"));
   EXPECT_TRUE(lines.has("You are missing some OpenGL Extensions.  This is bad."));
   EXPECT_TRUE(gGLState.blendColor);
}

// Forcing palettes on a library without them switches that preference off and the 16-bit one on,
// "0 1". With the extension present the same settings are left as they were, "1 0".
TEST_F(Binding, PalettedTexturesForcedWithoutTheExtensionFallBackTo16Bit)
{
   loadFake();
   fakeSetExtensions("GL_EXT_blend_color");
   eval("$pref::OpenGL::forcePalettedTexture = 1; $pref::OpenGL::force16BitTexture = 0;");
   GLBinding::initExtensions();
   EXPECT_EQ(eval("return $pref::OpenGL::forcePalettedTexture SPC $pref::OpenGL::force16BitTexture;"), "0 1");

   fakeSetExtensions("GL_EXT_paletted_texture");
   // Both preferences are set again because the first run has just rewritten them.
   eval("$pref::OpenGL::forcePalettedTexture = 1; $pref::OpenGL::force16BitTexture = 0;");
   GLBinding::initExtensions();
   EXPECT_EQ(eval("return $pref::OpenGL::forcePalettedTexture SPC $pref::OpenGL::force16BitTexture;"), "1 0");
}

TEST_F(Binding, UnloadingForgetsSwapControlButKeepsTheOtherFlags)
{
   loadFake();
   fakeSetExtensions("GL_EXT_blend_color WGL_EXT_swap_control");
   GLBinding::initExtensions();
   // Without this the later check for false could pass simply because the flag had never been set.
   ASSERT_TRUE(gGLState.swapControl);
   GLBinding::unloadLibraries();
   EXPECT_FALSE(gGLState.swapControl);
   EXPECT_TRUE(gGLState.blendColor);
}
