// The run-time GL binding: stubs, call and library pointers, loading and binding of a
// library pair, the extension checks, and the outline and metrics debugging modes.
#include "platform/platformGL.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

#include <cstring>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <strings.h>

// Engine code calls GL, GLU and WGL through global function pointers that can be repointed at run
// time. Each starts at a stub that prints a message and returns zero; loading opens the two
// libraries and writes the addresses found into a library pointer, then into the call pointer. The
// outline and metrics modes replace call pointers only, and their wrappers reach the driver
// through the library pointers, so switching a mode off is a plain copy back. loadLibraries has to
// come before initExtensions, which needs bound functions and a current context. unloadLibraries
// puts the stubs back but leaves the mode flags set, so a later load can reinstall the mode.
GLCapabilities gGLState;

namespace
{
   // T() is also valid for void, so one stub macro serves functions with and without a result.
   // Callers of a stub get 0, false or a null pointer.
   template <class T> inline T zeroResult() { return T(); }

   // Each handle is kept on its own: if one library opens and the other fails, the open one stays
   // here and the next load tries only the one still null.
   void*  gGLLibrary  = nullptr;
   void*  gGLULibrary = nullptr;
   bool   gOutlineEnabled = false;
   bool   gMetricsEnabled = false;
   // Set on the first enableMetrics call and not cleared again, so the console variables are bound
   // once however often the mode is switched.
   bool   gMetricsVariablesBound = false;
   /// Metrics: texture images sent (glTexImage2D and glTexSubImage2D calls).
   S32    gTexUploadCount = 0;
   /// Metrics: texture binds (glBindTexture calls).
   S32    gTexBindCount = 0;
}

//-----------------------------------------------------------------------------
// Stubs: one per entry point, with its exact signature.
//-----------------------------------------------------------------------------

#define GL_STUB(message, printedName, ret, name, params) \
   static ret stub_##name params { Con::printMessage(message, printedName); return zeroResult<ret>(); }

#define GL_CORE_FUNCTION(ret, name, params, args) GL_STUB("Could not load this GL function: %s", #name, ret, name, params)
#include "platform/glCoreFunctions.h"
#undef GL_CORE_FUNCTION
#define GL_VB_FUNCTION(ret, name, params, args) GL_STUB("Could not load this GL function: %s", #name, ret, name, params)
#define GLU_FUNCTION(ret, name, params, args) GL_STUB("Could not load this GL function: %s", #name, ret, name, params)
// The list holds bare names for this family because the exported prefix depends on the library
// loaded. The C++ identifiers always carry wgl, whichever prefix the lookup uses later.
#define WGL_CONTEXT_FUNCTION(ret, bare, params, args) GL_STUB("Could not load this WGLD3D function: wgl%s", #bare, ret, wgl##bare, params)
#define WGL_FORMAT_FUNCTION(ret, name, params, args) GL_STUB("Could not load this WGL function: %s", #name, ret, name, params)
#define GL_EXT_FUNCTION(group, ret, name, params, args) GL_STUB("Could not load this GL function: %s", #name, ret, name, params)
#define WGL_EXT_FUNCTION(group, ret, name, params, args) GL_STUB("Could not load this WGLEXT function: %s", #name, ret, name, params)
#include "platform/glFunctions.h"
#undef GL_VB_FUNCTION
#undef GLU_FUNCTION
#undef WGL_CONTEXT_FUNCTION
#undef WGL_FORMAT_FUNCTION
#undef GL_EXT_FUNCTION
#undef WGL_EXT_FUNCTION

//-----------------------------------------------------------------------------
// Call pointers (what engine code calls) and library pointers (what the library gave),
// both starting at the stub.
//-----------------------------------------------------------------------------

#define GL_POINTERS(ret, name, params) \
   ret (*name) params = stub_##name;   \
   static ret (*lib_##name) params = stub_##name;

#define GL_CORE_FUNCTION(ret, name, params, args) GL_POINTERS(ret, name, params)
#include "platform/glCoreFunctions.h"
#undef GL_CORE_FUNCTION
#define GL_VB_FUNCTION(ret, name, params, args) GL_POINTERS(ret, name, params)
#define GLU_FUNCTION(ret, name, params, args) GL_POINTERS(ret, name, params)
#define WGL_CONTEXT_FUNCTION(ret, bare, params, args) GL_POINTERS(ret, wgl##bare, params)
#define WGL_FORMAT_FUNCTION(ret, name, params, args) GL_POINTERS(ret, name, params)
#define GL_EXT_FUNCTION(group, ret, name, params, args) GL_POINTERS(ret, name, params)
// This family gets a call pointer but no library pointer, so its table entries carry null for lib
// and storeEntry and resetEntries have to test for that.
#define WGL_EXT_FUNCTION(group, ret, name, params, args) ret (*name) params = stub_##name;
#include "platform/glFunctions.h"
#undef GL_VB_FUNCTION
#undef GLU_FUNCTION
#undef WGL_CONTEXT_FUNCTION
#undef WGL_FORMAT_FUNCTION
#undef GL_EXT_FUNCTION
#undef WGL_EXT_FUNCTION

//-----------------------------------------------------------------------------
// Entry tables
//-----------------------------------------------------------------------------

namespace
{
   // Erases the function types so that one loop can bind or reset every family. Each row ties a
   // lookup name to the two pointer variables to be written and to the stub to fall back on.
   struct GLEntry
   {
      const char* name;   ///< looked-up name (the bare name for the context family)
      void*       call;   ///< address of the call pointer
      void*       lib;    ///< address of the library pointer (null: none)
      // The stub function itself, unlike call and lib, which are addresses of pointer variables.
      // It is the value stored in a slot, not a slot.
      void*       stub;
      U32         group;  ///< extension group bit (0 for the other families)
   };

// The identifier and the looked-up name are separate arguments because they differ for the context
// family, where the pointer is wgl plus the bare name. The identifier must not be a macro
// parameter used any other way: it is pasted onto lib_ and stub_ to find its partners.
#define GL_ENTRY(name, lookupName, group) \
   { lookupName, (void*)&name, (void*)&lib_##name, reinterpret_cast<void*>(stub_##name), group },

   const GLEntry gCoreEntries[] = {
#define GL_CORE_FUNCTION(ret, name, params, args) GL_ENTRY(name, #name, 0)
#include "platform/glCoreFunctions.h"
#undef GL_CORE_FUNCTION
   };
   const GLEntry gVertexBufferEntries[] = {
#define GL_VB_FUNCTION(ret, name, params, args) GL_ENTRY(name, #name, 0)
#include "platform/glFunctions.h"
#undef GL_VB_FUNCTION
   };
   const GLEntry gGLUEntries[] = {
#define GLU_FUNCTION(ret, name, params, args) GL_ENTRY(name, #name, 0)
#include "platform/glFunctions.h"
#undef GLU_FUNCTION
   };
   const GLEntry gWGLContextEntries[] = {
#define WGL_CONTEXT_FUNCTION(ret, bare, params, args) GL_ENTRY(wgl##bare, #bare, 0)
#include "platform/glFunctions.h"
#undef WGL_CONTEXT_FUNCTION
   };
   const GLEntry gWGLFormatEntries[] = {
#define WGL_FORMAT_FUNCTION(ret, name, params, args) GL_ENTRY(name, #name, 0)
#include "platform/glFunctions.h"
#undef WGL_FORMAT_FUNCTION
   };
   const GLEntry gExtensionEntries[] = {
#define GL_EXT_FUNCTION(group, ret, name, params, args) GL_ENTRY(name, #name, group)
#include "platform/glFunctions.h"
#undef GL_EXT_FUNCTION
   };
   const GLEntry gWGLExtensionEntries[] = {
#define WGL_EXT_FUNCTION(group, ret, name, params, args) \
   { #name, (void*)&name, nullptr, reinterpret_cast<void*>(stub_##name), group },
#include "platform/glFunctions.h"
#undef WGL_EXT_FUNCTION
   };
#undef GL_ENTRY

   // These counts stop the build when a function list gains or loses an entry, so a deliberate
   // change to a list has to change the number here too.
   static_assert(sizeof(gCoreEntries) / sizeof(GLEntry) == 336, "OpenGL 1.1 has 336 entry points");
   static_assert(sizeof(gVertexBufferEntries) / sizeof(GLEntry) == 8);
   static_assert(sizeof(gGLUEntries) / sizeof(GLEntry) == 9);
   static_assert(sizeof(gWGLContextEntries) / sizeof(GLEntry) == 9);
   static_assert(sizeof(gWGLFormatEntries) / sizeof(GLEntry) == 5);
   static_assert(sizeof(gExtensionEntries) / sizeof(GLEntry) == 22);
   static_assert(sizeof(gWGLExtensionEntries) / sizeof(GLEntry) == 5);

   // Takes the array by reference, so passing a plain pointer fails to compile instead of giving a
   // wrong count.
   template <size_t N> constexpr size_t countOf(const GLEntry (&)[N]) { return N; }

   // Pointer slots are written and read as raw words, whatever function type they hold.
   inline void setSlot(void* slot, void* value) { std::memcpy(slot, &value, sizeof(value)); }
   inline void* getSlot(void* slot)
   {
      void* value;
      std::memcpy(&value, slot, sizeof(value));
      return value;
   }

   // Writes the stub into both pointers, so a call made after unloading prints its message instead
   // of jumping to an address from a closed library.
   void resetEntries(const GLEntry* entries, size_t count)
   {
      for (size_t i = 0; i < count; ++i)
      {
         setSlot(entries[i].call, entries[i].stub);
         if (entries[i].lib)
            setSlot(entries[i].lib, entries[i].stub);
      }
   }

   /// Stores what was found in the library pointer and copies it into the call pointer, so
   /// a missing entry keeps its stub in both.
   void storeEntry(const GLEntry& entry, void* found)
   {
      // With nothing found, the call pointer receives whatever the library pointer holds: the stub
      // after start-up or an unload, or the address from an earlier successful bind. Writing the
      // call pointer also removes any debugging wrapper installed there, which is why loading
      // reapplies the modes at its end.
      if (entry.lib)
      {
         if (found)
            setSlot(entry.lib, found);
         setSlot(entry.call, getSlot(entry.lib));
      }
      else
         setSlot(entry.call, found ? found : entry.stub);
   }

   void* lookUpInLibrary(void* library, const char* name)
   {
      // The null test matters because glibc's dlsym takes a null handle as a search of all
      // globally visible symbols, which could return a function from some other library.
      return library ? dlsym(library, name) : nullptr;
   }

   void* lookUpThroughContext(const char* name)
   {
      // Goes through the call pointer, so the WGL functions must be bound first. Until then the
      // stub answers null and every extension looks missing.
      return reinterpret_cast<void*>(wglGetProcAddress(name));
   }

   // Declared early because loadLibraries calls it, while its body needs the wrappers defined
   // further down.
   void reapplyDebugModes();
}

//-----------------------------------------------------------------------------
// Binding
//-----------------------------------------------------------------------------

namespace
{
   /// Binds a family: each entry through lookUp(name); a missing one prints missingFormat
   /// (unless null) and makes the result false. nameOf gives the looked-up name.
   template <class LookUp, class NameOf>
   bool bindFamily(const GLEntry* entries, size_t count, LookUp lookUp, NameOf nameOf, const char* missingFormat, U32 groups = ~0u)
   {
      bool all = true;
      for (size_t i = 0; i < count; ++i)
      {
         const GLEntry& entry = entries[i];
         // An entry with group 0 is always bound. One whose bit is absent from groups is skipped
         // entirely: its pointers stay as they are, nothing is printed and the result is
         // unaffected. With groups 0, every entry that has a group bit is passed over.
         if (entry.group && !(entry.group & groups))
            continue;
         // The name may sit in a buffer that the next nameOf call overwrites, so it is used for
         // the lookup and the message within this pass and not kept.
         const char* name = nameOf(entry);
         void* found = lookUp(name);
         storeEntry(entry, found);
         // A null format makes the family optional: missing entries are neither reported nor
         // counted against the result.
         if (!found && missingFormat)
         {
            Con::printError(missingFormat, name);
            all = false;
         }
      }
      return all;
   }

   const char* entryName(const GLEntry& entry)
   {
      return entry.name;
   }

   void* lookUpGL(const char* name)
   {
      return lookUpInLibrary(gGLLibrary, name);
   }
}

bool GLBinding::bindCoreFunctions()
{
   bool all = bindFamily(gCoreEntries, countOf(gCoreEntries), lookUpGL, entryName, " Missing OpenGL function '%s'");
   // Vertex buffers are an optional driver feature: a missing one is passed over.
   bindFamily(gVertexBufferEntries, countOf(gVertexBufferEntries), lookUpGL, entryName, nullptr);
   return all;
}

bool GLBinding::bindGLUFunctions()
{
   auto lookUp = [](const char* name) { return lookUpInLibrary(gGLULibrary, name); };
   return bindFamily(gGLUEntries, countOf(gGLUEntries), lookUp, entryName, " Missing GLU function '%s'");
}

bool GLBinding::bindWGLFunctions(const char* prefix)
{
   // The system GL has no wgl exports: its context entries are stand-ins over SDL and GLX.
   const bool systemGL = std::strcmp(prefix, "wgl") == 0;
   auto lookUp = [systemGL](const char* name) {
      void* found = lookUpInLibrary(gGLLibrary, name);
      if (!found && systemGL)
         found = GLStandIn::findStandIn(name);
      return found;
   };
   // Context entries are looked up as prefix + name.
   char name[200];
   // Every call rewrites the same 200-byte buffer, so a returned name lasts only until the next
   // entry. A bare name X becomes wglX or wd3dX, and the error message shows that full name.
   auto prefixed = [&name, prefix](const GLEntry& entry) {
      std::snprintf(name, sizeof(name), "%s%s", prefix, entry.name);
      return static_cast<const char*>(name);
   };
   bool all = bindFamily(gWGLContextEntries, countOf(gWGLContextEntries), lookUp, prefixed, " Missing WGL function '%s'");
   // Format entries are looked up under their full names whatever the prefix. The &= still runs
   // this bind when the context family had gaps, so missing names from both families are printed.
   all &= bindFamily(gWGLFormatEntries, countOf(gWGLFormatEntries), lookUp, entryName, " Missing WGL function '%s'");
   return all;
}

bool GLBinding::bindExtensionFunctions(U32 groups)
{
   return bindFamily(gExtensionEntries, countOf(gExtensionEntries), lookUpThroughContext, entryName,
                     " Missing OpenGL extension '%s'", groups);
}

bool GLBinding::bindWGLExtensionFunctions(U32 groups)
{
   return bindFamily(gWGLExtensionEntries, countOf(gWGLExtensionEntries), lookUpThroughContext, entryName,
                     " Missing WGLEXT function '%s'", groups);
}

// Turns a Windows-style library name into a file name for dlopen. A name with a slash is taken as
// a path and copied unchanged; the two system libraries map to their versioned Linux names in any
// letter case. The result is the caller's buffer, cut to bufferSize if it is too long.
const char* GLBinding::systemLibraryName(const char* name, char* buffer, U32 bufferSize)
{
   if (std::strchr(name, '/'))
      std::snprintf(buffer, bufferSize, "%s", name);
   else if (strcasecmp(name, "opengl32") == 0 || strcasecmp(name, "opengl32.dll") == 0)
      std::snprintf(buffer, bufferSize, "libGL.so.1");
   else if (strcasecmp(name, "glu32") == 0 || strcasecmp(name, "glu32.dll") == 0)
      std::snprintf(buffer, bufferSize, "libGLU.so.1");
   else
   {
      size_t len = std::strlen(name);
      // Drops a .dll ending by shortening len, not by editing name, so the formats below print
      // just len characters. "abc.dll" goes from 7 to 3 and gives "abc.so"; "abc.so" keeps its
      // length of 6 and is copied as it is. A name that is nothing but the ending is not
      // shortened.
      if (len > 4 && strcasecmp(name + len - 4, ".dll") == 0)
         len -= 4;
      if (len > 3 && std::strncmp(name + len - 3, ".so", 3) == 0)
         std::snprintf(buffer, bufferSize, "%.*s", int(len), name);
      else
         std::snprintf(buffer, bufferSize, "%.*s.so", int(len), name);
   }
   return buffer;
}

#ifdef ORVANE_TEST_SEAMS
namespace
{
   // Empty means that no folder is set and openLibrary goes straight to the normal search.
   std::string gLibraryFolder;
}

void GLBinding::setLibraryFolder(const char* folder)
{
   // A null folder clears the setting; assigning a null pointer to a std::string directly would be
   // undefined.
   gLibraryFolder = folder ? folder : "";
}
#endif

void* GLBinding::openLibrary(const char* name)
{
   char file[512];
   systemLibraryName(name, file, sizeof(file));
#ifdef ORVANE_TEST_SEAMS
   // The folder is tried first and only for names without a slash. If the file is not there or
   // fails to open, the normal search below still runs.
   if (!gLibraryFolder.empty() && !std::strchr(file, '/'))
   {
      std::string path = gLibraryFolder + "/" + file;
      if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
         return library;
   }
#endif
   // RTLD_NOW resolves all symbols at once, so an unusable library fails here and not in the
   // middle of a frame. RTLD_LOCAL keeps its symbols out of other libraries' lookups, so functions
   // are fetched through the handle. RTLD_NODELETE keeps the code mapped after dlclose.
   return dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void* GLBinding::getGLLibrary()
{
   return gGLLibrary;
}

bool GLBinding::isLoaded()
{
   return gGLLibrary && gGLULibrary;
}

// Returns false only when a library cannot be opened; missing functions are printed and the load
// still succeeds, with stubs standing in for them. Calling it with both libraries open does
// nothing, even if the names differ, so changing drivers takes an unloadLibraries first.
bool GLBinding::loadLibraries(const char* glName, const char* gluName)
{
   if (gGLLibrary && gGLULibrary)
      return true;

   if (!gGLLibrary)
   {
      gGLLibrary = openLibrary(glName);
      if (!gGLLibrary)
         return false;
   }
   // If this open fails, the GL handle stays set but nothing has been bound in this call. isLoaded
   // is then false, and a retry skips straight to this step.
   if (!gGLULibrary)
   {
      gGLULibrary = openLibrary(gluName);
      if (!gGLULibrary)
         return false;
   }

   if (!bindCoreFunctions())
      Con::printError("You are missing some OpenGL functions.  That's bad.");
   if (!bindGLUFunctions())
      Con::printError("You are missing some GLU functions.  That's bad.");
   const char* prefix = std::strstr(glName, "d3d") ? "wd3d" : "wgl";
   if (!bindWGLFunctions(prefix))
      Con::printError("You are missing some WGL Functions.  That's REALLY bad.");

   // A debugging mode that was on stays on across a reload.
   reapplyDebugModes();
   return true;
}

void GLBinding::unloadLibraries()
{
   // The libraries are opened to stay mapped: GL drivers keep state (and threads) that do
   // not survive being unmapped, and SDL holds the system GL open anyway.
   if (gGLLibrary)
      dlclose(gGLLibrary);
   if (gGLULibrary)
      dlclose(gGLULibrary);
   gGLLibrary = nullptr;
   gGLULibrary = nullptr;

   // The call pointers are reset along with the library pointers, so wrappers of an active
   // debugging mode come off here. The mode flags are left alone for the next load to act on.
   resetEntries(gCoreEntries, countOf(gCoreEntries));
   resetEntries(gVertexBufferEntries, countOf(gVertexBufferEntries));
   resetEntries(gExtensionEntries, countOf(gExtensionEntries));
   resetEntries(gGLUEntries, countOf(gGLUEntries));
   resetEntries(gWGLContextEntries, countOf(gWGLContextEntries));
   resetEntries(gWGLFormatEntries, countOf(gWGLFormatEntries));
   resetEntries(gWGLExtensionEntries, countOf(gWGLExtensionEntries));
   gGLState.swapControl = false;
}

//-----------------------------------------------------------------------------
// Extensions
//-----------------------------------------------------------------------------

bool GLBinding::initExtensions()
{
   // Needs a current context. Without one the string can be null, and the null test in has then
   // makes every extension in it count as absent.
   const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
   gGLState.metricsCategory = 0;
   // Matches anywhere in the string, which is why the names below written without GL_ in front are
   // still found.
   auto has = [ext](const char* name) { return ext && std::strstr(ext, name) != nullptr; };

   U32 groups = 0;
   // Records the capability and collects its group bit, so the bind that follows asks only for
   // functions of extensions the driver lists. Group 0 marks an extension that adds no bits and so
   // binds nothing.
   auto test = [&](bool& flag, const char* name, U32 group) {
      flag = has(name);
      if (flag)
         groups |= group;
   };
   test(gGLState.palettedTexture, "GL_EXT_paletted_texture", ExtPalettedTexture);
   test(gGLState.compiledVertexArray, "GL_EXT_compiled_vertex_array", ExtCompiledVertexArray);
   test(gGLState.multitexture, "GL_ARB_multitexture", ExtMultitexture);
   test(gGLState.blendColor, "GL_EXT_blend_color", ExtBlendColor);
   test(gGLState.blendMinmax, "GL_EXT_blend_minmax", ExtBlendMinmax);
   test(gGLState.fogCoord, "GL_EXT_fog_coord", ExtFogCoord);
   test(gGLState.s3tcCompression, "GL_EXT_texture_compression_s3tc", 0);
   test(gGLState.textureCompression, "GL_ARB_texture_compression", ExtTextureCompression);
   test(gGLState.vertexArrayRange, "NV_vertex_array_range", ExtVertexArrayRange);
   test(gGLState.fxt1Compression, "3DFX_texture_compression_FXT1", 0);

   // The remaining features are read after this bind because they bring no function group with
   // them; they only set flags and limits.
   if (!bindExtensionFunctions(groups))
      Con::printWarning("You are missing some OpenGL Extensions.  This is bad.");

   gGLState.packedPixels = has("GL_EXT_packed_pixels");
   gGLState.textureEnvCombine = has("GL_EXT_texture_env_combine");
   gGLState.edgeClamp = has("GL_EXT_texture_edge_clamp") || has("GL_SGIS_texture_edge_clamp");
   gGLState.textureEnvAdd = has("GL_ARB_texture_env_add") || has("GL_EXT_texture_env_add");
   gGLState.anisotropicFilter = has("GL_EXT_texture_filter_anisotropic");
   if (gGLState.anisotropicFilter)
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &gGLState.maxAnisotropy);
   // The limit is queried only when the extension is listed, since the enum is otherwise unknown
   // to the driver. Plain GL has a single texture unit, hence the fallback of 1.
   if (gGLState.multitexture)
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &gGLState.maxTextureUnits);
   else
      gGLState.maxTextureUnits = 1;

   // The swap interval is a context feature: GLX names it in its own extension list.
   gGLState.swapControl = has("WGL_EXT_swap_control") || GLStandIn::hasSwapControl();
   // Passing 0 leaves the swap control functions on their stubs and raises no warning, since a
   // skipped entry does not count as missing.
   if (!bindWGLExtensionFunctions(gGLState.swapControl ? WGLExtSwapControl : 0))
      Con::printWarning("You are missing some WGLEXT Functions.  That's possibly VERY bad.");

   // The report: every feature, enabled ones first.
   struct Feature
   {
      bool        present;
      const char* name;
   };
   // The rows copy the flags, so the table has to be built after all of them are set. Rows 0 and
   // 13 are picked by position below to print their limits; inserting or moving a row means
   // adjusting those indices.
   const Feature features[] = {
      { gGLState.multitexture, "  ARB_multitexture" },
      { gGLState.blendColor, "  EXT_blend_color" },
      { gGLState.blendMinmax, "  EXT_blend_minmax" },
      { gGLState.palettedTexture, "  EXT_paletted_texture" },
      { gGLState.compiledVertexArray, "  EXT_compiled_vertex_array" },
      { gGLState.vertexArrayRange, "  NV_vertex_array_range" },
      { gGLState.textureEnvCombine, "  EXT_texture_env_combine" },
      { gGLState.packedPixels, "  EXT_packed_pixels" },
      { gGLState.fogCoord, "  EXT_fog_coord" },
      { gGLState.textureCompression, "  ARB_texture_compression" },
      { gGLState.s3tcCompression, "  EXT_texture_compression_s3tc" },
      { gGLState.fxt1Compression, "  3DFX_texture_compression_FXT1" },
      { gGLState.textureEnvAdd, "  (ARB|EXT)_texture_env_add" },
      { gGLState.anisotropicFilter, "  EXT_texture_filter_anisotropic" },
      { gGLState.swapControl, "  WGL_EXT_swap_control" },
   };
   Con::printMessage("OpenGL Init: Enabled Extensions");
   for (const Feature& f : features)
   {
      if (!f.present)
         continue;
      // Compares addresses, not text. That works because f refers to a row of this same array.
      if (f.name == features[0].name)
         Con::printMessage("%s (Max Texture Units: %d)", f.name, gGLState.maxTextureUnits);
      else if (f.name == features[13].name)
         Con::printMessage("%s (Max anisotropy: %g)", f.name, gGLState.maxAnisotropy);
      else
         Con::printMessage("%s", f.name);
   }
   Con::printWarning("OpenGL Init: Disabled Extensions");
   for (const Feature& f : features)
      if (!f.present)
         Con::printWarning("%s", f.name);
   Con::printMessage("%s", "");

   Con::setBoolVariable("$FogCoordSupported", gGLState.fogCoord);
   Con::setBoolVariable("$TextureCompressionSupported", gGLState.textureCompression);
   Con::setBoolVariable("$AnisotropySupported", gGLState.anisotropicFilter);
   Con::setBoolVariable("$PalettedTextureSupported", gGLState.palettedTexture);
   Con::setBoolVariable("$SwapIntervalSupported", gGLState.swapControl);

   // A preference for paletted textures that the driver cannot meet is switched off and replaced
   // by the 16-bit one. If it was not set, neither preference is touched.
   if (!gGLState.palettedTexture && Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"))
   {
      Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", false);
      Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
   }
   // Absent extensions are reported above and do not make the initialisation fail.
   return true;
}

//-----------------------------------------------------------------------------
// Outline mode: filled primitives drawn from arrays become their edges.
//-----------------------------------------------------------------------------

namespace
{
   /// Calls edge(a, b) for every edge of a filled primitive of n vertices.
   template <class Edge> void forEachEdge(GLenum mode, S32 n, Edge edge)
   {
      switch (mode)
      {
      case GL_TRIANGLES:
         // Leftover vertices are dropped as GL does: with n = 7 the loop takes a = 0 and 3, giving
         // six edges, and vertex 6 is unused.
         for (S32 a = 0; a + 2 < n; a += 3)
         {
            edge(a, a + 1);
            edge(a + 1, a + 2);
            edge(a, a + 2);
         }
         break;
      case GL_TRIANGLE_STRIP:
         // Each vertex links to the next and the one after, so edges shared by neighbouring
         // triangles come out once. For n = 4 that is 0-1, 0-2, 1-2, 1-3 and 2-3.
         for (S32 i = 0; i + 1 < n; ++i)
         {
            edge(i, i + 1);
            if (i + 2 < n)
               edge(i, i + 2);
         }
         break;
      case GL_TRIANGLE_FAN:
         // Vertex 0 is the hub: every other vertex gets a spoke and a rim edge to its successor.
         // With n = 4 the edges are 0-1, 1-2, 0-2, 2-3 and 0-3.
         for (S32 i = 1; i < n; ++i)
         {
            edge(0, i);
            if (i + 1 < n)
               edge(i, i + 1);
         }
         break;
      case GL_QUADS:
         for (S32 a = 0; a + 3 < n; a += 4)
         {
            edge(a, a + 1);
            edge(a + 1, a + 2);
            edge(a + 2, a + 3);
            edge(a, a + 3);
         }
         break;
      case GL_QUAD_STRIP:
         // Fewer than four vertices make no quad; without this test the opening edge 0-1 would be
         // drawn on its own.
         if (n < 4)
            break;
         edge(0, 1);
         // Each pair of vertices after the first adds two sides and a closing rung. For n = 6, k =
         // 1 gives 0-2, 1-3 and 2-3, then k = 2 gives 2-4, 3-5 and 4-5: seven edges with 0-1. An
         // odd last vertex is ignored by the integer division.
         for (S32 k = 1; k <= (n - 2) / 2; ++k)
         {
            const S32 p = 2 * k;
            edge(p - 2, p);
            edge(p - 1, p + 1);
            edge(p, p + 1);
         }
         break;
      default:
         break;
      }
   }

   // Runs the same walk as the drawing, so the minimum vertex counts are stated in one place.
   // drawEdges uses it to avoid an empty glBegin and glEnd pair.
   bool hasEdges(GLenum mode, S32 n)
   {
      bool any = false;
      forEachEdge(mode, n, [&any](S32, S32) { any = true; });
      return any;
   }

   /// Draws the edges as one line batch; element(k) gives the array element of vertex k.
   template <class Element> void drawEdges(GLenum mode, S32 n, Element element)
   {
      if (!hasEdges(mode, n))
         return;
      lib_glBegin(GL_LINES);
      // glArrayElement takes every enabled array at that index, so the lines keep the colours,
      // normals and texture coordinates of the filled primitive.
      forEachEdge(mode, n, [&](S32 a, S32 b) {
         lib_glArrayElement(element(a));
         lib_glArrayElement(element(b));
      });
      lib_glEnd();
   }

   void outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
   {
      // A polygon's outline is its closed vertex loop, so GL can draw it directly. After the
      // change the mode falls under the pass-through test below, together with points and lines.
      if (mode == GL_POLYGON)
         mode = GL_LINE_LOOP;
      if (mode <= GL_LINE_STRIP || mode > GL_QUAD_STRIP)
      {
         // Must use the library pointer: glDrawArrays points at this very function while the mode
         // is on, and calling it would recurse without end.
         lib_glDrawArrays(mode, first, count);
         return;
      }
      drawEdges(mode, count, [first](S32 k) { return GLint(first + k); });
   }

   void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
   {
      if (mode == GL_POLYGON)
         mode = GL_LINE_LOOP;
      if (mode <= GL_LINE_STRIP || mode > GL_QUAD_STRIP)
      {
         lib_glDrawElements(mode, count, type, indices);
         return;
      }
      // Vertex k is first translated through the index list. Types other than byte and short are
      // read as 32-bit, and the indices are read here on the CPU, so the argument has to be a real
      // memory address.
      drawEdges(mode, count, [type, indices](S32 k) -> GLint {
         if (type == GL_UNSIGNED_BYTE)
            return static_cast<const U8*>(indices)[k];
         if (type == GL_UNSIGNED_SHORT)
            return static_cast<const U16*>(indices)[k];
         return GLint(static_cast<const U32*>(indices)[k]);
      });
   }

   GLBOOL outlineSwapBuffers(GLDeviceContext dc)
   {
      GLBOOL swapped = lib_wglSwapBuffers(dc);
      // Lines cover few pixels, so without a clear the previous contents would show between them.
      // It follows the swap so that the finished frame is shown first and the next one starts
      // empty.
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return swapped;
   }

   //--------------------------------------------------------------------------
   // Metrics mode: draw calls and triangles counted per category.

   void countPrimitive(GLenum mode, GLsizei count)
   {
      // There are four counters of each kind. A category outside 0 to 3 is counted under 3, which
      // keeps both array accesses in range.
      S32 category = gGLState.metricsCategory;
      if (category < 0 || category > 3)
         category = 3;
      gGLState.primCount[category] += 1;
      S32 triangles = 0;
      // Seven vertices as separate triangles count as 2, and five in a strip or fan as 3. Other
      // modes, quads and polygons included, add a draw call but no triangles.
      if (mode == GL_TRIANGLES)
         triangles = count / 3;
      else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
         triangles = count > 2 ? count - 2 : 0;
      gGLState.triCount[category] += triangles;
   }

   void countDrawArrays(GLenum mode, GLint first, GLsizei count)
   {
      countPrimitive(mode, count);
      lib_glDrawArrays(mode, first, count);
   }

   void countDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
   {
      countPrimitive(mode, count);
      lib_glDrawElements(mode, count, type, indices);
   }

   // Texture images sent to GL (whole or in part), counted while metrics are on.
   void countTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                        GLint border, GLenum format, GLenum type, const GLvoid* pixels)
   {
      gTexUploadCount += 1;
      lib_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
   }

   void countTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                           GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)
   {
      gTexUploadCount += 1;
      lib_glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
   }

   void countBindTexture(GLenum target, GLuint texture)
   {
      gTexBindCount += 1;
      lib_glBindTexture(target, texture);
   }

   // Changes call pointers only. If no library is loaded the library pointers still hold stubs, so
   // the wrappers end in the usual message.
   void installOutline()
   {
      glDrawElements = outlineDrawElements;
      glDrawArrays = outlineDrawArrays;
      wglSwapBuffers = outlineSwapBuffers;
   }

   void installMetrics()
   {
      glDrawArrays = countDrawArrays;
      glDrawElements = countDrawElements;
      glTexImage2D = countTexImage2D;
      glTexSubImage2D = countTexSubImage2D;
      glBindTexture = countBindTexture;
   }

   // Restores every pointer that either mode replaces, so both can share it. Pointers the ending
   // mode did not touch already hold the library value.
   void restoreDrawPointers()
   {
      glDrawElements = lib_glDrawElements;
      glDrawArrays = lib_glDrawArrays;
      glTexImage2D = lib_glTexImage2D;
      glTexSubImage2D = lib_glTexSubImage2D;
      glBindTexture = lib_glBindTexture;
      wglSwapBuffers = lib_wglSwapBuffers;
   }

   void reapplyDebugModes()
   {
      // The enable functions refuse to turn on one mode while the other is active, so at most one
      // flag is set and the order of the tests does not matter.
      if (gOutlineEnabled)
         installOutline();
      else if (gMetricsEnabled)
         installMetrics();
   }
}

bool GLBinding::isOutlineEnabled()
{
   return gOutlineEnabled;
}

bool GLBinding::isMetricsEnabled()
{
   return gMetricsEnabled;
}

void GLBinding::enableOutline(bool enable)
{
   // A request to enable outlines while metrics are on is ignored without a message; metrics must
   // be switched off first. Repeating the current state also does nothing.
   if (enable == gOutlineEnabled || (enable && gMetricsEnabled))
      return;
   gOutlineEnabled = enable;
   if (enable)
      installOutline();
   else
      restoreDrawPointers();
}

void GLBinding::enableMetrics(bool enable)
{
   // Comes before the early return, so even a call that disables or is refused makes the counters
   // visible to scripts.
   if (!gMetricsVariablesBound)
   {
      gMetricsVariablesBound = true;
      char name[32];
      for (S32 i = 0; i < 4; ++i)
      {
         std::snprintf(name, sizeof(name), "OpenGL::triCount%d", i);
         // The console is given the counter's address, so scripts see the live value. The counters
         // are globals and outlive any unload or mode change.
         Con::bindVariable(name, TypeS32, &gGLState.triCount[i]);
         std::snprintf(name, sizeof(name), "OpenGL::primCount%d", i);
         Con::bindVariable(name, TypeS32, &gGLState.primCount[i]);
      }
      Con::bindVariable("OpenGL::texUploadCount", TypeS32, &gTexUploadCount);
      Con::bindVariable("OpenGL::texBindCount", TypeS32, &gTexBindCount);
   }
   if (enable == gMetricsEnabled || (enable && gOutlineEnabled))
      return;
   // Switching off stops the counting but keeps the totals; switching on again continues from
   // them. Scripts measure a frame by taking the difference of two readings.
   gMetricsEnabled = enable;
   if (enable)
      installMetrics();
   else
      restoreDrawPointers();
}

ConsoleFunction(GLEnableOutline, void, 2, 2,
                "GLEnableOutline(bool); Enables outlines with OpenGL: filled primitives drawn from "
                "vertex arrays are drawn as their edges, and the back buffer is cleared after "
                "every swap.")
{
   // argv[1] is the script's single argument, as argv[0] holds the function name; that is why the
   // argument count is fixed at 2.
   GLBinding::enableOutline(dAtob(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2,
                "GLEnableMetrics(bool); Counts what OpenGL draws from vertex arrays. "
                "$OpenGL::triCount0 to $OpenGL::triCount3 hold the triangles and "
                "$OpenGL::primCount0 to $OpenGL::primCount3 the draw calls, per category: "
                "0 terrain, 1 interiors, 2 shapes, 3 other; $OpenGL::texUploadCount the texture "
                "images sent (whole or in part), $OpenGL::texBindCount the texture binds. The counters are never reset.")
{
   GLBinding::enableMetrics(dAtob(argv[1]));
}
