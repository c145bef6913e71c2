#pragma once
// The GL types and constants, and the types of the context and pixel-format entry points.
#include "platform/types.h"

typedef unsigned int   GLenum;
typedef unsigned char  GLboolean;
typedef unsigned int   GLbitfield;
typedef void           GLvoid;
typedef signed char    GLbyte;
typedef short          GLshort;
typedef int            GLint;
typedef unsigned char  GLubyte;
typedef unsigned short GLushort;
typedef unsigned int   GLuint;
typedef int            GLsizei;
typedef float          GLfloat;
typedef float          GLclampf;
typedef double         GLdouble;
typedef double         GLclampd;

#include "platform/glConstants.h"

/// Result of the context and pixel-format entries: non-zero for success.
typedef S32 GLBOOL;
/// The drawing surface a context renders to (on Linux, the SDL window).
typedef struct GLDeviceContextTag* GLDeviceContext;
/// A rendering context.
typedef struct GLRenderContextTag* GLRenderContext;
/// An entry point as wglGetProcAddress returns it.
typedef void (*GLProc)();

/// A pixel format as the context entry points describe it (40 bytes).
struct PixelFormatDescriptor
{
   U16 nSize;
   U16 nVersion;
   U32 dwFlags;
   U8  iPixelType;
   U8  cColorBits;
   U8  cRedBits;
   U8  cRedShift;
   U8  cGreenBits;
   U8  cGreenShift;
   U8  cBlueBits;
   U8  cBlueShift;
   U8  cAlphaBits;
   U8  cAlphaShift;
   U8  cAccumBits;
   U8  cAccumRedBits;
   U8  cAccumGreenBits;
   U8  cAccumBlueBits;
   U8  cAccumAlphaBits;
   U8  cDepthBits;
   U8  cStencilBits;
   U8  cAuxBuffers;
   U8  iLayerType;
   U8  bReserved;
   U32 dwLayerMask;
   U32 dwVisibleMask;
   U32 dwDamageMask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40, "pixel format descriptors are 40 bytes");

enum PixelFormatFlags
{
   PFD_DOUBLEBUFFER    = 0x00000001,
   PFD_STEREO          = 0x00000002,
   PFD_DRAW_TO_WINDOW  = 0x00000004,
   PFD_SUPPORT_OPENGL  = 0x00000020,
   PFD_GENERIC_FORMAT  = 0x00000040,
};
enum PixelFormatTypes
{
   PFD_TYPE_RGBA       = 0,
   PFD_TYPE_COLORINDEX = 1,
};
