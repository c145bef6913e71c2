// The context and pixel-format entry points of the system GL, realised over SDL and GLX.
// The system GL library exports no wgl... names; the binding takes these in their place.
// A device context is the SDL window. Pixel formats are the screen's GLX frame-buffer
// configurations of the screen's depth; since X fixes a window's visual when the window is
// made, setting a pixel format only checks it.
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxWindow.h"

#include <SDL_syswm.h>   // before the binding, which renames SDL's functions
#include "platformLinux/linuxSDL.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <vector>

namespace
{
   // GLX names, from the GLX protocol.
   enum
   {
      // This bit and the window bit are both 1 but belong to different masks: this one is tested
      // in GLX_RENDER_TYPE_, the other in GLX_DRAWABLE_TYPE_.
      GLX_RGBA_BIT_       = 0x0001,
      GLX_WINDOW_BIT_     = 0x0001,
      GLX_DOUBLEBUFFER_   = 5,
      GLX_STEREO_         = 6,
      GLX_AUX_BUFFERS_    = 7,
      GLX_RED_SIZE_       = 8,
      GLX_GREEN_SIZE_     = 9,
      GLX_BLUE_SIZE_      = 10,
      GLX_ALPHA_SIZE_     = 11,
      GLX_DEPTH_SIZE_     = 12,
      GLX_STENCIL_SIZE_   = 13,
      GLX_ACCUM_RED_SIZE_ = 14,
      GLX_ACCUM_GREEN_SIZE_ = 15,
      GLX_ACCUM_BLUE_SIZE_  = 16,
      GLX_ACCUM_ALPHA_SIZE_ = 17,
      GLX_CONFIG_CAVEAT_  = 0x20,
      GLX_SLOW_CONFIG_    = 0x8001,
      GLX_DRAWABLE_TYPE_  = 0x8010,
      GLX_RENDER_TYPE_    = 0x8011,
   };

   typedef void* FBConfig;
   typedef FBConfig* (*GetFBConfigsFn)(Display*, int, int*);
   typedef int (*GetFBConfigAttribFn)(Display*, FBConfig, int, int*);
   typedef XVisualInfo* (*GetVisualFromFBConfigFn)(Display*, FBConfig);
   typedef int (*XFreeFn)(void*);
   // A function that takes a name and returns a pointer to a function; the result must be cast to
   // its real signature before it is called.
   typedef void (*(*GetProcAddressFn)(const GLubyte*))();
   typedef void (*CopyContextFn)(Display*, void*, void*, unsigned long);
   typedef const char* (*QueryExtensionsStringFn)(Display*, int);

   // Looks the name up in the loaded GL library at run time. The result is null without a library
   // or when the name is absent, so callers test it before use.
   template <class T> T glxEntry(const char* name)
   {
      void* lib = GLBinding::getGLLibrary();
      return lib ? reinterpret_cast<T>(dlsym(lib, name)) : nullptr;
   }

   SDL_Window* windowOf(GLDeviceContext dc)
   {
      return reinterpret_cast<SDL_Window*>(dc);
   }

   // Null for a null window and for one that SDL runs on something other than X11, such as
   // Wayland. formatsOf turns a null display into an empty list, so the pixel-format calls then
   // fail instead of reaching GLX.
   Display* displayOf(SDL_Window* window)
   {
      if (!window)
         return nullptr;
      SDL_SysWMinfo info;
      // SDL checks this version to learn the layout of the structure, so it has to be set before
      // the query.
      SDL_VERSION(&info.version);
      if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
         return nullptr;
      return info.info.x11.display;
   }

   /// The pixel formats of one display, read once per library.
   struct FormatList
   {
      // The display and the library together are the cache key: the list holds for this pair and
      // is rebuilt when either changes.
      Display* display = nullptr;
      void* library = nullptr;
      std::vector<PixelFormatDescriptor> formats;
   };
   FormatList gFormats;

   // 8-8-8 is reported as 32 bits whether or not the configuration has alpha. Other layouts give
   // the plain sum, so 10-10-10 gives 30.
   U8 colorBitsOf(int r, int g, int b)
   {
      if (r == 8 && g == 8 && b == 8)
         return 32;
      if (r == 5 && g == 6 && b == 5)
         return 16;
      return U8(r + g + b);
   }

   // Returns a reference to the one cached list, so a later call with another display or library
   // replaces what it refers to. Positions in the list are the pixel-format indices less one.
   const std::vector<PixelFormatDescriptor>& formatsOf(Display* display)
   {
      void* library = GLBinding::getGLLibrary();
      if (gFormats.display == display && gFormats.library == library)
         return gFormats.formats;
      // The key is stored before the checks below, so a failed lookup is cached too: the same pair
      // keeps getting the empty list without asking GLX again.
      gFormats.display = display;
      gFormats.library = library;
      gFormats.formats.clear();

      auto getConfigs = glxEntry<GetFBConfigsFn>("glXGetFBConfigs");
      auto getAttrib = glxEntry<GetFBConfigAttribFn>("glXGetFBConfigAttrib");
      auto getVisual = glxEntry<GetVisualFromFBConfigFn>("glXGetVisualFromFBConfig");
      // A lookup through a library handle also searches the libraries it depends on, which is how
      // an Xlib function can be found here.
      auto xFree = glxEntry<XFreeFn>("XFree");
      if (!display || !getConfigs || !getAttrib || !getVisual)
         return gFormats.formats;

      const int screen = DefaultScreen(display);
      const int depth = DefaultDepth(display, screen);
      int count = 0;
      FBConfig* configs = getConfigs(display, screen, &count);
      for (int i = 0; configs && i < count; ++i)
      {
         // GLX gives no visual for a configuration that cannot be used with an X window; such a
         // configuration fails the depth test below.
         XVisualInfo* visual = getVisual(display, configs[i]);
         // The depth has to be read here, before the visual is freed.
         const bool screenDepth = visual && visual->depth == depth;
         if (visual && xFree)
            xFree(visual);
         // Skipped configurations leave no gap in the numbering. If the second of three has
         // another depth, the first and third become formats 1 and 2.
         if (!screenDepth)
            continue;
         // The value starts at 0, so an attribute the query does not fill in reads as absent.
         auto attrib = [&](int name) {
            int value = 0;
            getAttrib(display, configs[i], name, &value);
            return value;
         };
         PixelFormatDescriptor pfd;
         std::memset(&pfd, 0, sizeof(pfd));
         pfd.nSize = sizeof(pfd);
         pfd.nVersion = 1;
         pfd.dwFlags = PFD_SUPPORT_OPENGL;
         if (attrib(GLX_DRAWABLE_TYPE_) & GLX_WINDOW_BIT_)
            pfd.dwFlags |= PFD_DRAW_TO_WINDOW;
         if (attrib(GLX_DOUBLEBUFFER_))
            pfd.dwFlags |= PFD_DOUBLEBUFFER;
         if (attrib(GLX_STEREO_))
            pfd.dwFlags |= PFD_STEREO;
         // A slow configuration is the software fall-back; a software renderer that is the
         // screen's only renderer (llvmpipe) has none and counts as accelerated.
         if (attrib(GLX_CONFIG_CAVEAT_) == GLX_SLOW_CONFIG_)
            pfd.dwFlags |= PFD_GENERIC_FORMAT;
         pfd.iPixelType = (attrib(GLX_RENDER_TYPE_) & GLX_RGBA_BIT_) ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
         pfd.cRedBits = U8(attrib(GLX_RED_SIZE_));
         pfd.cGreenBits = U8(attrib(GLX_GREEN_SIZE_));
         pfd.cBlueBits = U8(attrib(GLX_BLUE_SIZE_));
         pfd.cAlphaBits = U8(attrib(GLX_ALPHA_SIZE_));
         // Works from the three fields just stored, so it has to follow them.
         pfd.cColorBits = colorBitsOf(pfd.cRedBits, pfd.cGreenBits, pfd.cBlueBits);
         pfd.cAccumRedBits = U8(attrib(GLX_ACCUM_RED_SIZE_));
         pfd.cAccumGreenBits = U8(attrib(GLX_ACCUM_GREEN_SIZE_));
         pfd.cAccumBlueBits = U8(attrib(GLX_ACCUM_BLUE_SIZE_));
         pfd.cAccumAlphaBits = U8(attrib(GLX_ACCUM_ALPHA_SIZE_));
         // With 16 bits in each of the four channels this gives 64.
         pfd.cAccumBits = U8(pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
         pfd.cDepthBits = U8(attrib(GLX_DEPTH_SIZE_));
         pfd.cStencilBits = U8(attrib(GLX_STENCIL_SIZE_));
         pfd.cAuxBuffers = U8(attrib(GLX_AUX_BUFFERS_));
         gFormats.formats.push_back(pfd);
      }
      // Frees the array that GLX allocated for the list; the configurations themselves belong to
      // the display.
      if (configs && xFree)
         xFree(configs);
      return gFormats.formats;
   }

   // setPixelFormat stores the chosen index on the SDL window under this name and getPixelFormat
   // reads it back.
   const char* const PixelFormatKey = "orvane.pixelFormat";

   //--------------------------------------------------------------------------
   // The stand-ins

   GLBOOL copyContext(GLRenderContext source, GLRenderContext dest, U32 mask)
   {
      auto copy = glxEntry<CopyContextFn>("glXCopyContext");
      // The display comes from the current window, so the copy fails when no window is current.
      Display* display = displayOf(SDL_GL_GetCurrentWindow());
      if (!copy || !display || !source || !dest)
         return 0;
      // glXCopyContext returns nothing, so the 1 below means that the call was made, not that it
      // succeeded.
      copy(display, source, dest, mask);
      return 1;
   }

   GLRenderContext createContext(GLDeviceContext dc)
   {
      if (!dc)
         return nullptr;
      // SDL also makes the new context current on the window, which wglCreateContext does not do.
      GLRenderContext context = reinterpret_cast<GLRenderContext>(SDL_GL_CreateContext(windowOf(dc)));
      // Comes after the creation because the driver module has been loaded by then and can be
      // found among the loaded libraries.
      LinuxPlatform::keepGLDriverLoaded();
      return context;
   }

   GLBOOL deleteContext(GLRenderContext context)
   {
      if (!context)
         return 0;
      SDL_GL_DeleteContext(context);
      return 1;
   }

   GLRenderContext getCurrentContext()
   {
      return reinterpret_cast<GLRenderContext>(SDL_GL_GetCurrentContext());
   }

   GLDeviceContext getCurrentDC()
   {
      return reinterpret_cast<GLDeviceContext>(SDL_GL_GetCurrentWindow());
   }

   GLBOOL swapInterval(S32 interval)
   {
      return SDL_GL_SetSwapInterval(interval) == 0;
   }

   S32 getSwapInterval()
   {
      return SDL_GL_GetSwapInterval();
   }

   // The order of the tests matters: the two swap-interval names are answered first, and the other
   // wgl names are then refused. glXGetProcAddressARB may return a non-null pointer for a name it
   // does not know, so passing them on could make a missing extension look present.
   GLProc getProcAddress(const char* name)
   {
      if (!name)
         return nullptr;
      if (!std::strcmp(name, "wglSwapIntervalEXT"))
         return reinterpret_cast<GLProc>(swapInterval);
      if (!std::strcmp(name, "wglGetSwapIntervalEXT"))
         return reinterpret_cast<GLProc>(getSwapInterval);
      if (!std::strncmp(name, "wgl", 3))
         return nullptr;
      if (auto lookUp = glxEntry<GetProcAddressFn>("glXGetProcAddressARB"))
         return lookUp(reinterpret_cast<const GLubyte*>(name));
      // Without the GLX lookup function, the library's own exports still serve.
      return glxEntry<GLProc>(name);
   }

   // A null context releases the current one.
   GLBOOL makeCurrent(GLDeviceContext dc, GLRenderContext context)
   {
      return SDL_GL_MakeCurrent(windowOf(dc), context) == 0;
   }

   // Reports failure for every pair, so callers have to treat the contexts as not sharing their
   // lists.
   GLBOOL shareLists(GLRenderContext, GLRenderContext)
   {
      return 0;
   }

   GLBOOL describeLayerPlane(GLDeviceContext, S32, S32, U32, void*)
   {
      return 0;
   }

   // Indices start at 1. A valid index returns the number of formats, so a caller can pass index 1
   // with a null descriptor to learn the count and then loop up to it; 0 means a bad index or an
   // empty list.
   S32 describePixelFormat(GLDeviceContext dc, S32 index, U32 bytes, PixelFormatDescriptor* descriptor)
   {
      const std::vector<PixelFormatDescriptor>& formats = formatsOf(displayOf(windowOf(dc)));
      if (index < 1 || index > S32(formats.size()))
         return 0;
      // Copies no more than the caller's size, so a shorter descriptor is not overrun.
      if (descriptor)
         std::memcpy(descriptor, &formats[index - 1], bytes < sizeof(PixelFormatDescriptor) ? bytes : sizeof(PixelFormatDescriptor));
      return S32(formats.size());
   }

   S32 choosePixelFormat(GLDeviceContext dc, const PixelFormatDescriptor* wanted)
   {
      if (!wanted)
         return 0;
      // The platform function takes a descriptor it may write to, so it gets a copy and the
      // caller's stays unchanged.
      PixelFormatDescriptor copy = *wanted;
      return Platform::choosePixelFormat(dc, &copy);
   }

   S32 getPixelFormat(GLDeviceContext dc)
   {
      if (!dc)
         return 0;
      // A window without a stored index yields a null pointer and so 0, which is never a valid
      // format.
      return S32(reinterpret_cast<intptr_t>(SDL_GetWindowData(windowOf(dc), PixelFormatKey)));
   }

   GLBOOL setPixelFormat(GLDeviceContext dc, S32 index, const PixelFormatDescriptor*)
   {
      if (!dc || index < 1 || index > S32(formatsOf(displayOf(windowOf(dc))).size()))
         return 0;
      // The index itself is stored as the pointer value, so there is no memory to free with the
      // window.
      SDL_SetWindowData(windowOf(dc), PixelFormatKey, reinterpret_cast<void*>(intptr_t(index)));
      return 1;
   }

   GLBOOL swapBuffers(GLDeviceContext dc)
   {
      if (!dc)
         return 0;
      SDL_GL_SwapWindow(windowOf(dc));
      return 1;
   }

   // Pairs a wgl name with its function. The pointer loses its type here, so whoever calls it must
   // cast it back to the exact signature.
   struct StandIn
   {
      const char* name;
      void* function;
   };
#define STAND_IN(name, function) { name, reinterpret_cast<void*>(function) }
   const StandIn gStandIns[] = {
      STAND_IN("wglCopyContext", copyContext),
      STAND_IN("wglCreateContext", createContext),
      STAND_IN("wglDeleteContext", deleteContext),
      STAND_IN("wglGetCurrentContext", getCurrentContext),
      STAND_IN("wglGetCurrentDC", getCurrentDC),
      STAND_IN("wglGetProcAddress", getProcAddress),
      STAND_IN("wglMakeCurrent", makeCurrent),
      STAND_IN("wglShareLists", shareLists),
      STAND_IN("wglDescribeLayerPlane", describeLayerPlane),
      STAND_IN("wglChoosePixelFormat", choosePixelFormat),
      STAND_IN("wglDescribePixelFormat", describePixelFormat),
      STAND_IN("wglGetPixelFormat", getPixelFormat),
      STAND_IN("wglSetPixelFormat", setPixelFormat),
      STAND_IN("wglSwapBuffers", swapBuffers),
   };
#undef STAND_IN
}

// Matches whole names with regard to case and returns null for a name outside the table.
void* GLStandIn::findStandIn(const char* name)
{
   for (const StandIn& s : gStandIns)
      if (!std::strcmp(s.name, name))
         return s.function;
   return nullptr;
}

// Asks the display of the current window, so a window has to be current first; otherwise the
// answer is false.
bool GLStandIn::hasSwapControl()
{
   auto query = glxEntry<QueryExtensionsStringFn>("glXQueryExtensionsString");
   Display* display = displayOf(SDL_GL_GetCurrentWindow());
   if (!query || !display)
      return false;
   const char* ext = query(display, DefaultScreen(display));
   return ext && (std::strstr(ext, "GLX_EXT_swap_control") || std::strstr(ext, "GLX_MESA_swap_control") ||
                  std::strstr(ext, "GLX_SGI_swap_control"));
}

void LinuxPlatform::keepGLDriverLoaded()
{
#ifdef ORVANE_SANITIZE
   // Visits each loaded library. RTLD_NOLOAD makes dlopen find a module that is already there
   // without loading one, and RTLD_NODELETE keeps it mapped even after its other users close it.
   dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
         const char* name = info->dlpi_name;
         const size_t n = name ? std::strlen(name) : 0;
         // The suffix has 7 characters, so the length test keeps name + n - 7 inside the string;
         // the main program, for one, is listed with an empty name.
         if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0)
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);   // one more reference, never dropped
         // A non-zero result would end the walk at this library.
         return 0;
      },
      nullptr);
#endif
}
