#pragma once
// The run-time OpenGL binding.
//
// The engine links no GL library. Every OpenGL, GLU and context (wgl...) entry point is a
// global function pointer of this header, named as the entry point, so engine code calls GL
// as usual:
//
//    #include "platform/platformGL.h"
//    glBegin(GL_QUADS); glVertex2f(0, 0); ... glEnd();
//
// Each call is one indirect call and nothing else. Until GLBinding::loadLibraries has bound
// a library pair (and again after GLBinding::unloadLibraries), every pointer holds a stub
// that prints "Could not load this GL function: <name>" and returns zero, so nothing needs
// a null test. Extension entry points (glActiveTextureARB ...) may be called only when the
// matching flag of gGLState is set. Never include the system's GL headers: the types and
// constants come from here.
#include "platform/types.h"

#include "platform/glTypes.h"

#if defined(__GNUC__)
#define ORVANE_GL_HIDDEN __attribute__((visibility("hidden")))
#else
#define ORVANE_GL_HIDDEN
#endif

// The call pointers.
#define GL_CORE_FUNCTION(ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#include "platform/glCoreFunctions.h"
#undef GL_CORE_FUNCTION
#define GL_VB_FUNCTION(ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#define GLU_FUNCTION(ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#define WGL_CONTEXT_FUNCTION(ret, bare, params, args) extern ORVANE_GL_HIDDEN ret (*wgl##bare) params;
#define WGL_FORMAT_FUNCTION(ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#define GL_EXT_FUNCTION(group, ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#define WGL_EXT_FUNCTION(group, ret, name, params, args) extern ORVANE_GL_HIDDEN ret (*name) params;
#include "platform/glFunctions.h"
#undef GL_VB_FUNCTION
#undef GLU_FUNCTION
#undef WGL_CONTEXT_FUNCTION
#undef WGL_FORMAT_FUNCTION
#undef GL_EXT_FUNCTION
#undef WGL_EXT_FUNCTION

/// What the current context supports, filled by GLBinding::initExtensions. Drawing code uses
/// a feature only when its flag is set and its suppress flag is clear.
struct GLCapabilities
{
   bool multitexture;
   bool blendColor;
   bool blendMinmax;
   bool packedPixels;
   bool textureEnvAdd;
   bool compiledVertexArray;
   bool textureEnvCombine;
   bool vertexArrayRange;
   bool fogCoord;
   bool edgeClamp;
   bool textureCompression;
   bool s3tcCompression;
   bool fxt1Compression;
   bool anisotropicFilter;
   bool palettedTexture;
   bool swapControl;

   /// Metrics: triangles and draw calls per category (0 terrain, 1 interiors, 2 shapes,
   /// 3 uncategorised), counted while metrics are on.
   S32 triCount[4];
   S32 primCount[4];
   S32 metricsCategory;

   F32 maxAnisotropy;
   S32 maxTextureUnits;

   bool suppressPalettedTexture;
   bool suppressCompiledVertexArray;
   bool suppressTextureEnvCombine;
   bool suppressMultitexture;
   bool suppressTextureCompression;
};
extern GLCapabilities gGLState;

namespace GLBinding
{
   /// Extension groups of bindExtensionFunctions.
   enum ExtensionGroups
   {
      ExtMultitexture        = 0x01,
      ExtTextureCompression  = 0x02,
      ExtCompiledVertexArray = 0x04,
      ExtFogCoord            = 0x08,
      ExtPalettedTexture     = 0x10,
      ExtVertexArrayRange    = 0x20,
      ExtBlendColor          = 0x40,
      ExtBlendMinmax         = 0x80,
   };
   /// Context extension groups of bindWGLExtensionFunctions.
   enum WGLExtensionGroups
   {
      WGLExtExtensionsString = 0x01,
      WGLExtSwapControl      = 0x02,
      WGLExtGamma3DFX        = 0x04,
   };

   /// Loads and binds a GL library pair ("opengl32" and "glu32" are the system's GL and
   /// GLU; other names are loaded as <base name>.so; a name with a '/' is a path). True
   /// at once when a pair is loaded already.
   bool loadLibraries(const char* glName, const char* gluName);
   /// Frees both libraries and returns every pointer to its stub.
   void unloadLibraries();
   /// Once a context is current: reads its extensions, binds them, logs, publishes.
   bool initExtensions();

   bool bindCoreFunctions();
   bool bindGLUFunctions();
   bool bindWGLFunctions(const char* prefix);
   bool bindExtensionFunctions(U32 groups);
   bool bindWGLExtensionFunctions(U32 groups);

   /// The file name dlopen is given for a library name.
   const char* systemLibraryName(const char* name, char* buffer, U32 bufferSize);
   /// The loaded GL library (dlopen handle), or null.
   void* getGLLibrary();
   bool isLoaded();

   bool isOutlineEnabled();
   bool isMetricsEnabled();
   void enableOutline(bool enable);
   void enableMetrics(bool enable);
}

// The Linux stand-ins for the context entry points of the system GL (over SDL and GLX).
namespace GLStandIn
{
   /// The stand-in called name, or null.
   void* findStandIn(const char* name);
   /// True when the GLX extensions of the current window's display control the swap interval.
   bool hasSwapControl();
}
