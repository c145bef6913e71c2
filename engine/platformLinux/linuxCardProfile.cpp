// Video card profiles: the game's profile scripts describe cards; the profile of the card in
// use becomes rendering and device preferences.
#include "platformLinux/linuxDisplay.h"

#include "console/console.h"
#include "core/fileStream.h"
#include "platform/platformCPU.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
   // One addCardProfile call. The flags mostly say what a card can do, while several preferences
   // say what to disable, so runCardProfile inverts those.
   struct CardProfile
   {
      std::string vendor;
      std::string renderer;
      bool safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress,
         interiorLock, skipFirstFog, only16, noArraysAlpha;
      bool hasProFile;
      std::string proFile;
   };

   // addOSCardProfile fills this by position, so the order of the members must match the order of
   // its script arguments.
   struct OSCardProfile
   {
      std::string vendor;
      std::string renderer;
      bool allowOpenGL, allowD3D, preferOpenGL;
   };

   // Both lists are filled by the profile scripts through the console functions below, and emptied
   // at the end of runCardProfile.
   std::vector<CardProfile> gCardProfiles;
   std::vector<OSCardProfile> gOSCardProfiles;

   /// Reads a whole script file and evaluates it; a file that cannot be opened is skipped.
   void execProfileScript(const char* fileName)
   {
      FileStream stream;
      if (!stream.open(fileName, FileStream::Read))
         return;
      U32 size = stream.getStreamSize();
      // The extra zero byte ends the text for eval. An empty file skips the read and evaluates an
      // empty string.
      std::vector<char> text(size + 1, 0);
      if (size && !stream.read(size, text.data()))
         return;
      stream.close();
      Con::executeFunctionArgs(2, "eval", text.data());
   }

   // The first match wins, and names match as case-sensitive substrings: a record for "Foo 2" also
   // takes "Foo 200", so narrower records must be added first. The result points into the vector
   // and lasts only until the list changes.
   template <class Record> const Record* findProfile(const std::vector<Record>& records, const char* vendor, const char* renderer)
   {
      for (const Record& r : records)
         if (std::strstr(vendor, r.vendor.c_str()) &&
             (r.renderer == "*" || std::strstr(renderer, r.renderer.c_str())))
            return &r;
      return nullptr;
   }

   void setPref(const char* name, bool value)
   {
      Con::setBoolVariable(name, value);
   }
}

// Runs the scripts that register profiles, turns the first match into preferences, and then, for a
// card whose defaults were not applied yet, runs a script of defaults. The processor's name and
// clock must already be known.
void OpenGLDevice::runCardProfile(const char* vendor, const char* renderer)
{
   execProfileScript("CardProfiles.cs");

   const char* processor = Platform::SystemInfo.processor.name;
   // Anything without "AMD" in its name counts as Intel, including Cyrix and unknown processors.
   // The file is then AMDW2KCardProfiles.cs or IntelW2KCardProfiles.cs.
   const char* cpu = processor && std::strstr(processor, "AMD") ? "AMD" : "Intel";
   // The system counts as the newest family the profiles name.
   const char* os = "W2K";
   char fileName[64];
   std::snprintf(fileName, sizeof(fileName), "%s%sCardProfiles.cs", cpu, os);
   execProfileScript(fileName);

   std::string proFile;
   bool haveProFile = false;
   if (const CardProfile* p = findProfile(gCardProfiles, vendor, renderer))
   {
      setPref("$pref::Video::safeModeOn", p->safeMode);
      setPref("$pref::OpenGL::disableEXTCompiledVertexArray", !p->lockArray);
      setPref("$pref::OpenGL::disableSubImage", !p->subImage);
      setPref("$pref::TS::fogTexture", p->fogTexture);
      setPref("$pref::OpenGL::noEnvColor", p->noEnvColor);
      setPref("$pref::Video::clipHigh", p->clipHigh);
      // Keeping a context alive across mode changes was needed by one older system only.
      setPref("$pref::Video::deleteContext", true);
      setPref("$pref::OpenGL::disableARBTextureCompression", !p->texCompress);
      setPref("$pref::Interior::lockArrays", p->interiorLock);
      setPref("$pref::TS::skipFirstFog", p->skipFirstFog);
      setPref("$pref::Video::only16", p->only16);
      setPref("$pref::OpenGL::noDrawArraysAlpha", p->noArraysAlpha);
      // Copied out because p ends with this block, while the script it names runs further down.
      haveProFile = p->hasProFile;
      proFile = p->proFile;
   }

   S32 score = 0;
   // Also taken when a record matched but named no proFile; these values then replace the ones
   // just set from it.
   if (!haveProFile)
   {
      setPref("$pref::Video::safeModeOn", true);
      setPref("$pref::OpenGL::disableEXTCompiledVertexArray", false);
      setPref("$pref::OpenGL::disableSubImage", false);
      setPref("$pref::TS::fogTexture", false);
      setPref("$pref::OpenGL::noEnvColor", false);
      setPref("$pref::Video::clipHigh", false);
      setPref("$pref::Video::deleteContext", true);
      setPref("$pref::OpenGL::disableARBTextureCompression", false);
      setPref("$pref::Interior::lockArrays", true);
      setPref("$pref::TS::skipFirstFog", false);
      setPref("$pref::Video::only16", false);
      setPref("$pref::OpenGL::noDrawArraysAlpha", false);

      const GLCapabilities& c = gGLState;
      // With each capability counting 0 or 1, the score runs from 25 (none) to 100 (all).
      // Multitexture weighs most, adding 25 by itself.
      score = 5 * (5 * (c.multitexture + 1) + 2 * c.vertexArrayRange + 3 * c.compiledVertexArray + c.fxt1Compression +
                   c.s3tcCompression + c.textureCompression + c.packedPixels + c.textureEnvCombine);
   }

   Con::setGlobalVariable("$pref::Video::profiledVendor", vendor);
   Con::setGlobalVariable("$pref::Video::profiledRenderer", renderer);

   // A change of either vendor or renderer is enough. On later runs with the same card the block
   // is skipped, so the preferences set inside it are left alone.
   if (!Con::getBoolVariable("$DisableSystemProfiling") &&
       (std::strcmp(vendor, Con::getGlobalVariable("$pref::Video::defaultsVendor")) ||
        std::strcmp(renderer, Con::getGlobalVariable("$pref::Video::defaultsRenderer"))))
   {
      if (haveProFile)
      {
         std::string script = proFile + ".cs";
         execProfileScript(script.c_str());
      }
      else
      {
         // The mhz column is an exclusive upper bound, so 400 already earns 5, and 1000 or more
         // keeps the last bonus. The score column is inclusive.
         static const struct { U32 mhz; S32 bonus; } clockBonus[] = { { 400, 0 }, { 600, 5 }, { 800, 10 }, { 1000, 15 } };
         static const struct { S32 score; const char* script; } scoreScript[] = {
            { 33, "LowProfile.cs" }, { 66, "MediumProfile.cs" }, { 100, "HighProfile.cs" } };
         S32 bonus = clockBonus[3].bonus;
         for (const auto& row : clockBonus)
            if (row.mhz > Platform::SystemInfo.processor.mhz)
            {
               bonus = row.bonus;
               break;
            }
         // A total above 100 matches no row and stays with the high profile. A card with
         // multitexture alone scores 50; with a 2400 MHz processor the total is 65, which picks
         // MediumProfile.cs.
         const char* script = scoreScript[2].script;
         for (const auto& row : scoreScript)
            if (row.score >= score + bonus)
            {
               script = row.script;
               break;
            }
         execProfileScript(script);
      }

      // A card that no record describes may use both devices and prefers OpenGL.
      const OSCardProfile* os = findProfile(gOSCardProfiles, vendor, renderer);
      setPref("$pref::Video::allowOpenGL", os ? os->allowOpenGL : true);
      setPref("$pref::Video::allowD3D", os ? os->allowD3D : true);
      setPref("$pref::Video::preferOpenGL", os ? os->preferOpenGL : true);
      // Remembers the card these defaults were made for, which is what the test above compares
      // with next time.
      Con::setGlobalVariable("$pref::Video::defaultsVendor", vendor);
      Con::setGlobalVariable("$pref::Video::defaultsRenderer", renderer);
   }

   // The next run executes the scripts again, so records left here would be registered twice.
   gCardProfiles.clear();
   gOSCardProfiles.clear();
}

// The count of 16 includes the function's own name in argv[0], so the script passes 15 values.
ConsoleFunction(addCardProfile, void, 16, 16,
                "addCardProfile(vendor, renderer, safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, "
                "deleteContext, texCompress, interiorLock, skipFirstFog, only16, noArraysAlpha, proFile) Describes a "
                "video card for the card profile run.")
{
   CardProfile p;
   p.vendor = argv[1];
   p.renderer = argv[2];
   // The order must follow the script arguments, since entry i is read from argv[3 + i]: safeMode
   // from argv[3], noArraysAlpha from argv[14].
   bool* flags[] = { &p.safeMode, &p.lockArray, &p.subImage, &p.fogTexture, &p.noEnvColor, &p.clipHigh,
                     &p.deleteContext, &p.texCompress, &p.interiorLock, &p.skipFirstFog, &p.only16, &p.noArraysAlpha };
   for (S32 i = 0; i < 12; ++i)
      *flags[i] = dAtob(argv[3 + i]);
   // An empty last argument means the card has no script of its own and is rated by score.
   p.hasProFile = argv[15][0] != 0;
   p.proFile = argv[15];
   gCardProfiles.push_back(p);
}

ConsoleFunction(addOSCardProfile, void, 6, 6,
                "addOSCardProfile(vendor, renderer, allowOpenGL, allowD3D, preferOpenGL) Says which display devices "
                "a video card may use.")
{
   gOSCardProfiles.push_back({ argv[1], argv[2], dAtob(argv[3]), dAtob(argv[4]), dAtob(argv[5]) });
}
