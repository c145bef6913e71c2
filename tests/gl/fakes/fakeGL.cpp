// A GL library for tests: every OpenGL 1.1 entry point but glAccum, glBitmap and glIndexub,
// no vertex-buffer entries, and the extension entries reachable through
// glXGetProcAddressARB. Calls are written to a log the test reads back. Built with FAKE_D3D
// it is the translation library instead: the same entries plus the "wd3d" context entries
// (all but wd3dShareLists) and the pixel-format entries.
#include "platform/glTypes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

// C linkage keeps the plain names a lookup by string needs, and default visibility keeps them
// exported even when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   std::string gLog;
   std::string gExtensions;
   // Kept apart from the string so that a null answer and an empty string remain two different
   // cases.
   bool gHasExtensions = true;
   std::set<std::string> gHidden;
   int gLost = 0;
#ifdef FAKE_D3D
   int gContext = 0;   // the one context the translation library hands out
#endif

   // Gives null for pointers and 0 for numbers, and also works for void, so one generated body
   // fits every return type.
   template <class T> T zero() { return T(); }

   // The declaration stands apart to carry the format attribute, with which the compiler checks
   // the arguments against the format.
   void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
   void record(const char* format, ...)
   {
      // vsnprintf cuts a longer line to 127 characters instead of overrunning the buffer.
      char line[128];
      va_list args;
      va_start(args, format);
      std::vsnprintf(line, sizeof(line), format, args);
      va_end(args);
      gLog += line;
      gLog += '\n';
   }
}

// The pointer is good only until the next logged call or clear; a caller that wants to keep the
// text copies it.
EXPORT const char* fakeGLLog() { return gLog.c_str(); }
EXPORT void fakeGLClearLog() { gLog.clear(); }
/// The extension string glGetString answers (null: none).
EXPORT void fakeGLSetExtensions(const char* extensions)
{
   gHasExtensions = extensions != nullptr;
   // A std::string must not be assigned a null pointer, hence the empty string in its place.
   gExtensions = extensions ? extensions : "";
}
/// glXGetProcAddressARB answers null for this name ("" clears the list).
EXPORT void fakeGLHide(const char* name)
{
   if (!name[0])
      gHidden.clear();
   else
      gHidden.insert(name);
}
/// The translation library's context copy reports a lost device while set.
EXPORT void fakeD3DSetLost(int lost) { gLost = lost; }

// Entries written by hand below, and the ones this library lacks.
#define glBegin glBegin_generated
// While these macros stand, the generated definitions below get the altered names and leave the
// real ones free for the versions written by hand.
#define glEnd glEnd_generated
#define glArrayElement glArrayElement_generated
#define glDrawArrays glDrawArrays_generated
#define glDrawElements glDrawElements_generated
#define glClear glClear_generated
#define glGetString glGetString_generated
#define glGetIntegerv glGetIntegerv_generated
#define glGetFloatv glGetFloatv_generated
// These three are not undefined later, so the library exports them only under the altered names
// and a lookup of glAccum finds nothing.
#define glAccum glAccum_absent
#define glBitmap glBitmap_absent
#define glIndexub glIndexub_absent

// Turns each entry of the list into an exported function that logs its name and returns zero. The
// # operator takes the name before macro replacement, so the log would show the plain name even
// for a renamed function.
#define GL_CORE_FUNCTION(ret, name, params, args) EXPORT ret name params { record("%s", #name); return zero<ret>(); }
#include "platform/glCoreFunctions.h"
#undef GL_CORE_FUNCTION
#define GL_EXT_FUNCTION(group, ret, name, params, args) EXPORT ret name params { record("%s", #name); return zero<ret>(); }
#include "platform/glFunctions.h"
#undef GL_EXT_FUNCTION

#undef glBegin
#undef glEnd
#undef glArrayElement
#undef glDrawArrays
#undef glDrawElements
#undef glClear
#undef glGetString
#undef glGetIntegerv
#undef glGetFloatv

EXPORT void glBegin(GLenum mode) { record("glBegin %u", mode); }
EXPORT void glEnd() { record("glEnd"); }
EXPORT void glArrayElement(GLint i) { record("glArrayElement %d", i); }
EXPORT void glDrawArrays(GLenum mode, GLint first, GLsizei count) { record("glDrawArrays %u %d %d", mode, first, count); }
// The index type and pointer are ignored, so a test may pass any array, whatever its contents.
EXPORT void glDrawElements(GLenum mode, GLsizei count, GLenum, const GLvoid*) { record("glDrawElements %u %d", mode, count); }
EXPORT void glClear(GLbitfield mask) { record("glClear %u", mask); }

// Names not listed give null. The extension text points into gExtensions and holds until the next
// fakeGLSetExtensions.
EXPORT const GLubyte* glGetString(GLenum name)
{
   const char* text = nullptr;
   switch (name)
   {
   case GL_VENDOR: text = "Fake Vendor"; break;
   case GL_RENDERER: text = "Fake Renderer"; break;
   case GL_VERSION: text = "1.1 Fake"; break;
   case GL_EXTENSIONS: text = gHasExtensions ? gExtensions.c_str() : nullptr; break;
   }
   return reinterpret_cast<const GLubyte*>(text);
}

// For any other name the value is left untouched, so a caller sees whatever it held before.
EXPORT void glGetIntegerv(GLenum name, GLint* value)
{
   if (name == GL_MAX_TEXTURE_UNITS_ARB)
      *value = 4;
   else if (name == GL_MAX_TEXTURE_SIZE)
      *value = 2048;
}

EXPORT void glGetFloatv(GLenum name, GLfloat* value)
{
   if (name == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
      *value = 16.0f;
}

namespace
{
   struct Named
   {
      const char* name;
      void* function;
   };
   // Built from the same list as the functions, so each name is paired with its own address and an
   // entry added to the list turns up here by itself.
   const Named gExtensionEntries[] = {
#define GL_EXT_FUNCTION(group, ret, name, params, args) { #name, reinterpret_cast<void*>(&name) },
#include "platform/glFunctions.h"
#undef GL_EXT_FUNCTION
   };

   void* findExtension(const char* name)
   {
      // Checked before the table, so a hidden name is refused although the function exists and is
      // still exported.
      if (gHidden.count(name))
         return nullptr;
      for (const Named& n : gExtensionEntries)
         if (!std::strcmp(n.name, name))
            return n.function;
      return nullptr;
   }
}

#ifndef FAKE_D3D
EXPORT void* glXGetProcAddressARB(const GLubyte* name)
{
   return findExtension(reinterpret_cast<const char*>(name));
}
#else
// Reports failure, 0, while fakeD3DSetLost has set a nonzero value, and 1 otherwise.
EXPORT GLBOOL wd3dCopyContext(GLRenderContext, GLRenderContext, U32) { record("wd3dCopyContext"); return !gLost; }
// Only the address matters: it is a non-null handle that stays the same for every call.
EXPORT GLRenderContext wd3dCreateContext(GLDeviceContext) { record("wd3dCreateContext"); return reinterpret_cast<GLRenderContext>(&gContext); }
EXPORT GLBOOL wd3dDeleteContext(GLRenderContext) { record("wd3dDeleteContext"); return 1; }
EXPORT GLRenderContext wd3dGetCurrentContext() { return reinterpret_cast<GLRenderContext>(&gContext); }
EXPORT GLDeviceContext wd3dGetCurrentDC() { return nullptr; }
EXPORT GLProc wd3dGetProcAddress(const char* name) { return reinterpret_cast<GLProc>(findExtension(name)); }
EXPORT GLBOOL wd3dMakeCurrent(GLDeviceContext, GLRenderContext) { record("wd3dMakeCurrent"); return 1; }
EXPORT GLBOOL wd3dDescribeLayerPlane(GLDeviceContext, S32, S32, U32, void*) { return 0; }

EXPORT S32 wglChoosePixelFormat(GLDeviceContext, const PixelFormatDescriptor*) { return 1; }
EXPORT S32 wglDescribePixelFormat(GLDeviceContext, S32 index, U32 bytes, PixelFormatDescriptor* pfd)
{
   if (index != 1)
      return 0;
   // A null or too small descriptor is not written to, yet the format still counts as known and 1
   // is returned.
   if (pfd && bytes >= sizeof(*pfd))
   {
      std::memset(pfd, 0, sizeof(*pfd));
      pfd->nSize = sizeof(*pfd);
      pfd->nVersion = 1;
      pfd->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
      pfd->cColorBits = 32;
      pfd->cDepthBits = 24;
      pfd->cStencilBits = 8;
   }
   return 1;
}
EXPORT S32 wglGetPixelFormat(GLDeviceContext) { return 1; }
EXPORT GLBOOL wglSetPixelFormat(GLDeviceContext, S32, const PixelFormatDescriptor*) { return 1; }
EXPORT GLBOOL wglSwapBuffers(GLDeviceContext) { record("wglSwapBuffers"); return 1; }
#endif
