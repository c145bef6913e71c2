// The GL, GLU and context entry points beyond OpenGL 1.1, one line per entry. Each family
// has its own macro; include this file with the families you need defined (the others
// expand to nothing). See platformGL.h.
//
//    GL_VB_FUNCTION(result, name, (parameters), (arguments))         vertex buffers
//    GLU_FUNCTION(result, name, (parameters), (arguments))           GLU
//    WGL_CONTEXT_FUNCTION(result, bare, (parameters), (arguments))   contexts: called as
//                                    wgl<bare>, looked up as prefix + bare
//    WGL_FORMAT_FUNCTION(result, name, (parameters), (arguments))    pixel formats, swap
//    GL_EXT_FUNCTION(group, result, name, (parameters), (arguments)) GL extensions
//    WGL_EXT_FUNCTION(group, result, name, (parameters), (arguments)) context extensions

#ifndef GL_VB_FUNCTION
#define GL_VB_FUNCTION(ret, name, params, args)
#define GL_FUNCTIONS_UNDEF_VB
#endif
#ifndef GLU_FUNCTION
// With this fallback the GLU entries below vanish, so an includer that wants other families needs
// no GLU definition of its own. The marker defined next to it records that the fallback came from
// here, and the end of the file removes both. A definition made by the includer has no marker and
// stays in force after the file; the includer must undefine it before including the list again
// with another meaning. The list has no include guard, since one source may expand it several
// times.
#define GLU_FUNCTION(ret, name, params, args)
#define GL_FUNCTIONS_UNDEF_GLU
#endif
#ifndef WGL_CONTEXT_FUNCTION
// This family takes the name without its wgl prefix because one entry has to yield two spellings:
// token pasting can form the function's own name, and stringizing can form the text joined to a
// lookup prefix. MakeCurrent, for example, gives wglMakeCurrent when pasted and "MakeCurrent" when
// stringized. An entry written here with the prefix already on it would come out as
// wglwglMakeCurrent.
#define WGL_CONTEXT_FUNCTION(ret, bare, params, args)
#define GL_FUNCTIONS_UNDEF_WGL_CONTEXT
#endif
#ifndef WGL_FORMAT_FUNCTION
// Unlike the context family, these entries carry their full name, so a definition uses the name as
// it stands and must not paste wgl in front of it. A new pixel-format entry therefore goes in with
// its prefix, as wglSwapBuffers does.
#define WGL_FORMAT_FUNCTION(ret, name, params, args)
#define GL_FUNCTIONS_UNDEF_WGL_FORMAT
#endif
#ifndef GL_EXT_FUNCTION
// The group is a single bit shared by the entries of one extension, so a set of extensions fits in
// one mask: groups 0x01 and 0x04 together make 0x05. A new entry for an extension already listed
// must reuse its bit, and a new extension needs a free one. The two wgl memory calls stand in this
// family under 0x20 because they belong with the vertex array range calls of the same bit.
#define GL_EXT_FUNCTION(group, ret, name, params, args)
#define GL_FUNCTIONS_UNDEF_EXT
#endif
#ifndef WGL_EXT_FUNCTION
// Group bits are numbered separately from those of GL_EXT_FUNCTION: 0x01 means the extension
// string query here but multitexturing there. The two masks must be kept apart, and a bit is only
// unique within its own family.
#define WGL_EXT_FUNCTION(group, ret, name, params, args)
#define GL_FUNCTIONS_UNDEF_WGL_EXT
#endif

// Parameters and arguments are each wrapped in parentheses so that their commas do not split the
// macro's own arguments; an entry without parameters still passes two empty pairs. A definition
// such as "ret name params;" turns this line into a declaration, and "name args" forms a call that
// forwards the same values, so both lists must keep the same names in the same order. Entries end
// without a semicolon, which the definition has to supply where it needs one. The GL types must be
// known before a family is expanded.
GL_VB_FUNCTION(GLint, glAvailableVertexBufferEXT, (), ())
GL_VB_FUNCTION(GLint, glAllocateVertexBufferEXT, (GLsizei size, GLint format, GLboolean preserve), (size, format, preserve))
GL_VB_FUNCTION(void*, glLockVertexBufferEXT, (GLint handle, GLsizei size), (handle, size))
GL_VB_FUNCTION(void, glUnlockVertexBufferEXT, (GLint handle), (handle))
GL_VB_FUNCTION(void, glSetVertexBufferEXT, (GLint handle), (handle))
GL_VB_FUNCTION(void, glOffsetVertexBufferEXT, (GLint handle, GLuint offset), (handle, offset))
GL_VB_FUNCTION(void, glFillVertexBufferEXT, (GLint handle, GLint first, GLsizei count), (handle, first, count))
GL_VB_FUNCTION(void, glFreeVertexBufferEXT, (GLint handle), (handle))

GLU_FUNCTION(void, gluOrtho2D, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top), (left, right, bottom, top))
GLU_FUNCTION(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar), (fovy, aspect, zNear, zFar))
GLU_FUNCTION(void, gluPickMatrix, (GLdouble x, GLdouble y, GLdouble width, GLdouble height, GLint* viewport), (x, y, width, height, viewport))
GLU_FUNCTION(void, gluLookAt, (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ), (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ))
GLU_FUNCTION(GLint, gluProject, (GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* proj, const GLint* view, GLdouble* winX, GLdouble* winY, GLdouble* winZ), (objX, objY, objZ, model, proj, view, winX, winY, winZ))
GLU_FUNCTION(GLint, gluUnProject, (GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model, const GLdouble* proj, const GLint* view, GLdouble* objX, GLdouble* objY, GLdouble* objZ), (winX, winY, winZ, model, proj, view, objX, objY, objZ))
GLU_FUNCTION(GLint, gluScaleImage, (GLenum format, GLsizei widthIn, GLsizei heightIn, GLenum typeIn, const void* dataIn, GLsizei widthOut, GLsizei heightOut, GLenum typeOut, GLvoid* dataOut), (format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))
GLU_FUNCTION(GLint, gluBuild1DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLenum format, GLenum type, const void* data), (target, internalFormat, width, format, type, data))
GLU_FUNCTION(GLint, gluBuild2DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* data), (target, internalFormat, width, height, format, type, data))

WGL_CONTEXT_FUNCTION(GLBOOL, CopyContext, (GLRenderContext source, GLRenderContext dest, U32 mask), (source, dest, mask))
WGL_CONTEXT_FUNCTION(GLRenderContext, CreateContext, (GLDeviceContext dc), (dc))
WGL_CONTEXT_FUNCTION(GLBOOL, DeleteContext, (GLRenderContext context), (context))
WGL_CONTEXT_FUNCTION(GLRenderContext, GetCurrentContext, (), ())
WGL_CONTEXT_FUNCTION(GLDeviceContext, GetCurrentDC, (), ())
WGL_CONTEXT_FUNCTION(GLProc, GetProcAddress, (const char* name), (name))
WGL_CONTEXT_FUNCTION(GLBOOL, MakeCurrent, (GLDeviceContext dc, GLRenderContext context), (dc, context))
WGL_CONTEXT_FUNCTION(GLBOOL, ShareLists, (GLRenderContext first, GLRenderContext second), (first, second))
WGL_CONTEXT_FUNCTION(GLBOOL, DescribeLayerPlane, (GLDeviceContext dc, S32 pixelFormat, S32 layerPlane, U32 bytes, void* descriptor), (dc, pixelFormat, layerPlane, bytes, descriptor))

WGL_FORMAT_FUNCTION(S32, wglChoosePixelFormat, (GLDeviceContext dc, const PixelFormatDescriptor* wanted), (dc, wanted))
WGL_FORMAT_FUNCTION(S32, wglDescribePixelFormat, (GLDeviceContext dc, S32 pixelFormat, U32 bytes, PixelFormatDescriptor* descriptor), (dc, pixelFormat, bytes, descriptor))
WGL_FORMAT_FUNCTION(S32, wglGetPixelFormat, (GLDeviceContext dc), (dc))
WGL_FORMAT_FUNCTION(GLBOOL, wglSetPixelFormat, (GLDeviceContext dc, S32 pixelFormat, const PixelFormatDescriptor* descriptor), (dc, pixelFormat, descriptor))
WGL_FORMAT_FUNCTION(GLBOOL, wglSwapBuffers, (GLDeviceContext dc), (dc))

GL_EXT_FUNCTION(0x01, void, glActiveTextureARB, (GLenum texture), (texture))
GL_EXT_FUNCTION(0x01, void, glClientActiveTextureARB, (GLenum texture), (texture))
GL_EXT_FUNCTION(0x01, void, glMultiTexCoord2fARB, (GLenum texture, GLfloat s, GLfloat t), (texture, s, t))
GL_EXT_FUNCTION(0x01, void, glMultiTexCoord2fvARB, (GLenum texture, const GLfloat* v), (texture, v))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage3DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void* data), (target, level, internalFormat, width, height, depth, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage2DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data), (target, level, internalFormat, width, height, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage1DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLint border, GLsizei imageSize, const void* data), (target, level, internalFormat, width, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage3DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage2DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, yoffset, width, height, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage1DARB, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize, const void* data), (target, level, xoffset, width, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glGetCompressedTexImageARB, (GLenum target, GLint level, void* image), (target, level, image))
GL_EXT_FUNCTION(0x04, void, glLockArraysEXT, (GLint first, GLsizei count), (first, count))
GL_EXT_FUNCTION(0x04, void, glUnlockArraysEXT, (), ())
GL_EXT_FUNCTION(0x08, void, glFogCoordfEXT, (GLfloat coord), (coord))
GL_EXT_FUNCTION(0x08, void, glFogCoordPointerEXT, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))
GL_EXT_FUNCTION(0x10, void, glColorTableEXT, (GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type, const void* table), (target, internalFormat, width, format, type, table))
GL_EXT_FUNCTION(0x20, void, glVertexArrayRangeNV, (GLsizei length, const void* pointer), (length, pointer))
GL_EXT_FUNCTION(0x20, void, glFlushVertexArrayRangeNV, (), ())
GL_EXT_FUNCTION(0x20, void*, wglAllocateMemoryNV, (GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority), (size, readFrequency, writeFrequency, priority))
GL_EXT_FUNCTION(0x20, void, wglFreeMemoryNV, (void* pointer), (pointer))
GL_EXT_FUNCTION(0x40, void, glBlendColorEXT, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))
GL_EXT_FUNCTION(0x80, void, glBlendEquationEXT, (GLenum mode), (mode))

WGL_EXT_FUNCTION(0x01, const char*, wglGetExtensionsStringARB, (GLDeviceContext dc), (dc))
WGL_EXT_FUNCTION(0x02, GLBOOL, wglSwapIntervalEXT, (S32 interval), (interval))
WGL_EXT_FUNCTION(0x02, S32, wglGetSwapIntervalEXT, (), ())
WGL_EXT_FUNCTION(0x04, GLBOOL, wglGetDeviceGammaRamp3DFX, (GLDeviceContext dc, void* ramp), (dc, ramp))
WGL_EXT_FUNCTION(0x04, GLBOOL, wglSetDeviceGammaRamp3DFX, (GLDeviceContext dc, void* ramp), (dc, ramp))

#ifdef GL_FUNCTIONS_UNDEF_VB
#undef GL_VB_FUNCTION
#undef GL_FUNCTIONS_UNDEF_VB
#endif
#ifdef GL_FUNCTIONS_UNDEF_GLU
#undef GLU_FUNCTION
#undef GL_FUNCTIONS_UNDEF_GLU
#endif
#ifdef GL_FUNCTIONS_UNDEF_WGL_CONTEXT
#undef WGL_CONTEXT_FUNCTION
#undef GL_FUNCTIONS_UNDEF_WGL_CONTEXT
#endif
#ifdef GL_FUNCTIONS_UNDEF_WGL_FORMAT
#undef WGL_FORMAT_FUNCTION
#undef GL_FUNCTIONS_UNDEF_WGL_FORMAT
#endif
#ifdef GL_FUNCTIONS_UNDEF_EXT
#undef GL_EXT_FUNCTION
#undef GL_FUNCTIONS_UNDEF_EXT
#endif
#ifdef GL_FUNCTIONS_UNDEF_WGL_EXT
#undef WGL_EXT_FUNCTION
#undef GL_FUNCTIONS_UNDEF_WGL_EXT
#endif
