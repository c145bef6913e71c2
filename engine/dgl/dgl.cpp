/*
 * Draws lines, rectangles, textured quads, text and distorted grids through fixed-function GL, and
 * keeps the colour, clip, viewport and frustum values other code asks for. Textured quads take
 * their colour from the shared colour state, while the flat primitives are given theirs by the
 * caller. setClipRect prepares a 2D projection in window coordinates with y pointing down;
 * setFrustum prepares a projection for the z-up engine space. Both replace GL's projection matrix,
 * so the last one called decides how later vertices are mapped. The drawing functions set the GL
 * state they need and switch some of it off afterwards, without restoring what the caller had.
 */
#include "dgl/dgl.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"

namespace
{
   RectI gClipRect;
   RectI gViewport;
   struct Frustum
   {
      // The defaults have a non-zero width, so setViewport can divide by right - left even before
      // the first setFrustum.
      F64 left = -1, right = 1, bottom = -1, top = 1, nearDist = 1, farDist = 1000;
      bool ortho = false;
   } gFrustum;
   F32 gWorldPixelScale = 1.0f;
   F32 gProjectionPixelScale = 1.0f;

   inline void glColor(const ColorI& c)
   {
      glColor4ub(c.red, c.green, c.blue, c.alpha);
   }

   // Blending on, texturing off: the state of the untextured primitives.
   void beginFlat(const ColorI& color)
   {
      // Blending stays enabled after the primitive is drawn, and the current GL colour stays
      // changed.
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_TEXTURE_2D);
      glColor(color);
   }

   // Rectangles here count y down from the top of the window, while GL counts up from the bottom.
   // In a window 600 high, a rectangle at y 10 with height 100 gets the GL origin 600 - 10 - 100 =
   // 490.
   void setGLViewport(const RectI& r)
   {
      S32 winWidth = 0, winHeight = 0;
      Platform::getWindowExtent(&winWidth, &winHeight);
      glViewport(r.point.x, winHeight - r.point.y - r.extent.y, r.extent.x, r.extent.y);
   }

   // The row-major matrix in GL's column order.
   void toGL(const Matrix44F& m, F32 out[16])
   {
      // Row r, column c moves from index r * 4 + c to c * 4 + r, so the x translation at m[3] ends
      // up in out[12], where GL expects it.
      for (U32 r = 0; r < 4; r++)
         for (U32 c = 0; c < 4; c++)
            out[c * 4 + r] = m.m[r * 4 + c];
   }
}

dgl::ColorState& dgl::colorState()
{
   // A function-local static is built on first use, so the state is ready even for callers that
   // run during static initialisation.
   static ColorState state;
   return state;
}

//-----------------------------------------------------------------------------
// Colours
//-----------------------------------------------------------------------------

void dgl::setModulationColor(const ColorF& color)
{
   // The copy is clamped before the conversion to bytes, so components outside 0 to 1 cannot
   // overflow. The text base colour follows the modulation colour here, unlike in
   // resetModulationColor.
   ColorF c = color;
   c.clamp();
   const ColorI i = c.toColorI();
   colorState().current = i;
   colorState().textBase = i;
}

void dgl::getModulationColor(ColorI* color)
{
   *color = colorState().current;
}

void dgl::getModulationColor(ColorF* color)
{
   *color = colorState().current.toColorF();
}

void dgl::resetModulationColor()
{
   // White leaves a modulated texture unchanged. The text base colour keeps its value.
   colorState().current = ColorI(255, 255, 255, 255);
}

void dgl::setTextBaseColor(const ColorF& color)
{
   ColorF c = color;
   c.clamp();
   // Only the base colour for text changes; textured quads go on using the current colour.
   colorState().textBase = c.toColorI();
}

//-----------------------------------------------------------------------------
// Lines and rectangles
//-----------------------------------------------------------------------------

void dgl::drawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   beginFlat(color);
   glBegin(GL_LINES);
   // Whole coordinates lie on the edges between pixels. The half moves the line to pixel centres,
   // so x = 5 is drawn at 5.5 and the rasteriser has no tie to break.
   glVertex2f(F32(x1) + 0.5f, F32(y1) + 0.5f);
   glVertex2f(F32(x2) + 0.5f, F32(y2) + 0.5f);
   glEnd();
}

void dgl::drawLineBetween(const Point2I& a, const Point2I& b, const ColorI& color)
{
   drawLine(a.x, a.y, b.x, b.y, color);
}

void dgl::drawRectOutline(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   beginFlat(color);
   const F32 x[4] = { F32(ul.x) + 0.5f, F32(lr.x) + 0.5f, F32(lr.x) + 0.5f, F32(ul.x) + 0.5f };
   const F32 y[4] = { F32(ul.y) + 0.5f, F32(ul.y) + 0.5f, F32(lr.y) + 0.5f, F32(lr.y) + 0.5f };
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < 4; i++)
      glVertex2f(x[i], y[i]);
   glEnd();
   // Line rasterisers may leave out the pixel where a segment ends: the corners are set as
   // points, so the outline is closed on every driver.
   glBegin(GL_POINTS);
   for (U32 i = 0; i < 4; i++)
      glVertex2f(x[i], y[i]);
   glEnd();
}

void dgl::drawRectOutlineOf(const RectI& rect, const ColorI& color)
{
   // The outline includes its lower right corner, hence the 1 taken off. A rectangle at (10, 10)
   // with extent (5, 5) has corners at 10 and 14 and covers five pixels each way.
   drawRectOutline(rect.point, rect.point + rect.extent - Point2I(1, 1), color);
}

void dgl::fillRect(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   beginFlat(color);
   // Here the lower right corner is exclusive, unlike in drawRectOutline: from (2, 2) to (5, 5)
   // fills three by three pixels.
   glRecti(ul.x, ul.y, lr.x, lr.y);
}

void dgl::fillRectOf(const RectI& rect, const ColorI& color)
{
   fillRect(rect.point, rect.point + rect.extent, color);
}

//-----------------------------------------------------------------------------
// Projection
//-----------------------------------------------------------------------------

void dgl::setClipRect(const RectI& rect)
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Together with the translation this keeps drawing in window coordinates. For a rectangle at y
   // 50 with height 100, y = 50 is moved to 0, the top edge, and y = 150 to 100, the bottom edge.
   // The swapped bottom and top make y grow downwards.
   glOrtho(rect.point.x, rect.point.x + rect.extent.x, rect.extent.y, 0, 0, 1);
   glTranslatef(0.0f, F32(-rect.point.y), 0.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   setGLViewport(rect);
   // Only the clip rectangle is recorded. getViewport and getFrustum go on reporting what
   // setViewport and setFrustum were given, although GL now uses other values.
   gClipRect = rect;
}

const RectI& dgl::getClipRect()
{
   return gClipRect;
}

void dgl::setViewport(const RectI& rect)
{
   gViewport = rect;
   setGLViewport(rect);
   // The scale is relative to a view 640 pixels wide, so a width of 1280 gives 2.
   gWorldPixelScale = F32(rect.extent.x) / 640.0f;
   gProjectionPixelScale = F32(F64(rect.extent.x) * gFrustum.nearDist / (gFrustum.right - gFrustum.left));
}

const RectI& dgl::getViewport()
{
   return gViewport;
}

void dgl::setFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearDist, F64 farDist, bool ortho)
{
   gFrustum.left = left;
   gFrustum.right = right;
   gFrustum.bottom = bottom;
   gFrustum.top = top;
   gFrustum.nearDist = nearDist;
   gFrustum.farDist = farDist;
   gFrustum.ortho = ortho;

   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   if (ortho)
   {
      glOrtho(left, right, bottom, top, nearDist, farDist);
      // An orthographic view has the same number of pixels per unit at every depth: 800 pixels
      // over a width of 4 units give 200.
      gProjectionPixelScale = F32(F64(gViewport.extent.x) / (right - left));
   }
   else
   {
      glFrustum(left, right, bottom, top, nearDist, farDist);
      // The pixels that one unit covers at distance 1; dividing by the distance gives its size
      // further away. With 800 pixels, a near distance of 1 and a width of 2, the scale is 400, so
      // a unit 10 away covers 40 pixels.
      gProjectionPixelScale = F32(F64(gViewport.extent.x) * nearDist / (right - left));
   }
   // Engine space is z-up: GL's y takes the engine's z and GL's z the engine's -y.
   static const F32 axisChange[16] = { 1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
   // Multiplied in after the projection, the axis change acts on vertices first: the engine point
   // (0, 10, 0) becomes (0, 0, -10), straight ahead for GL. Being part of the projection matrix,
   // it leaves the modelview matrix in engine axes.
   glMultMatrixf(axisChange);
   glMatrixMode(GL_MODELVIEW);
}

void dgl::getFrustum(F64* left, F64* right, F64* bottom, F64* top, F64* nearDist, F64* farDist, bool* ortho)
{
   *left = gFrustum.left;
   *right = gFrustum.right;
   *bottom = gFrustum.bottom;
   *top = gFrustum.top;
   *nearDist = gFrustum.nearDist;
   *farDist = gFrustum.farDist;
   *ortho = gFrustum.ortho;
}

F32 dgl::getWorldPixelScale()
{
   return gWorldPixelScale;
}

F32 dgl::getProjectionPixelScale()
{
   return gProjectionPixelScale;
}

void dgl::loadMatrix(const Matrix44F& m)
{
   F32 gl[16];
   toGL(m, gl);
   glLoadMatrixf(gl);
}

void dgl::multMatrix(const Matrix44F& m)
{
   F32 gl[16];
   toGL(m, gl);
   glMultMatrixf(gl);
}

void dgl::getModelviewMatrix(Matrix44F* m)
{
   // The identity when nothing is read back (no GL bound).
   F32 gl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   // The inverse of the reordering in toGL, so a matrix set with loadMatrix comes back with its
   // elements in the same places.
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         m->m[r * 4 + c] = gl[c * 4 + r];
}

//-----------------------------------------------------------------------------
// Textured quads
//-----------------------------------------------------------------------------

void dgl::drawTextureRegion(const TextureRef& texture, const RectI& dest, const RectI& source, U32 flip, F32 angle,
                            bool blend)
{
   // An empty or negative destination draws nothing and leaves the GL state untouched.
   if (dest.extent.x < 1 || dest.extent.y < 1)
      return;
   const ColorI& color = colorState().current;

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, texture.getGLName());
   if (blend)
   {
      // In this mode GL mixes the primary colour with the environment colour by the texture's
      // colour. Both are set to the same colour, so for an RGBA texture its own colours drop out
      // and only its alpha shapes the result.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
      const ColorF env = color.toColorF();
      const F32 envColor[4] = { env.red, env.green, env.blue, env.alpha };
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
   }
   else
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   // Source rectangles are in texels and are divided by the full texture size, which getMax keeps
   // from being zero. In a texture 128 wide, a source from 0 to 100 gives the coordinates 0 to
   // 0.78125.
   const F32 tw = F32(getMax(texture.getWidth(), 1u)), th = F32(getMax(texture.getHeight(), 1u));
   F32 left = F32(source.point.x) / tw, right = F32(source.point.x + source.extent.x) / tw;
   F32 top = F32(source.point.y) / th, bottom = F32(source.point.y + source.extent.y) / th;
   // Flipping swaps texture coordinates and leaves the corners alone, so the quad covers the same
   // pixels and a rotation turns the flipped picture.
   if (flip & FlipX)
      std::swap(left, right);
   if (flip & FlipY)
      std::swap(top, bottom);

   // Corners: top-left, top-right, bottom-right, bottom-left.
   F32 cx[4], cy[4];
   if (angle == 0.0f)
   {
      const F32 x0 = F32(dest.point.x), y0 = F32(dest.point.y);
      const F32 x1 = x0 + F32(dest.extent.x), y1 = y0 + F32(dest.extent.y);
      cx[0] = x0, cy[0] = y0, cx[1] = x1, cy[1] = y0, cx[2] = x1, cy[2] = y1, cx[3] = x0, cy[3] = y1;
   }
   else
   {
      // Built around the centre and turned about z.
      const F32 rad = angle * F32(M_PI / 180.0), cs = std::cos(rad), sn = std::sin(rad);
      const F32 hw = F32(dest.extent.x) * 0.5f, hh = F32(dest.extent.y) * 0.5f;
      const F32 mx = F32(dest.point.x) + hw, my = F32(dest.point.y) + hh;
      const F32 ox[4] = { -hw, hw, hw, -hw }, oy[4] = { -hh, -hh, hh, hh };
      for (U32 i = 0; i < 4; i++)
      {
         cx[i] = mx + ox[i] * cs - oy[i] * sn;
         cy[i] = my + ox[i] * sn + oy[i] * cs;
      }
   }

   glColor(color);
   glBegin(GL_TRIANGLE_FAN);
   glTexCoord2f(left, bottom);
   glVertex2f(cx[3], cy[3]);
   glTexCoord2f(right, bottom);
   glVertex2f(cx[2], cy[2]);
   glTexCoord2f(right, top);
   glVertex2f(cx[1], cy[1]);
   glTexCoord2f(left, top);
   glVertex2f(cx[0], cy[0]);
   glEnd();

   if (blend)
   {
      const F32 clear[4] = { 0, 0, 0, 0 };
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void dgl::drawTexture(const TextureRef& texture, const Point2I& at, U32 flip)
{
   // The source is the bitmap's size, not the texture's, so any part of the texture beyond the
   // bitmap is left out.
   const RectI whole(0, 0, S32(texture.getBitmapWidth()), S32(texture.getBitmapHeight()));
   drawTextureRegion(texture, RectI(at, whole.extent), whole, flip);
}

void dgl::drawTextureStretched(const TextureRef& texture, const RectI& dest, U32 flip, F32 angle, bool blend)
{
   const RectI whole(0, 0, S32(texture.getBitmapWidth()), S32(texture.getBitmapHeight()));
   drawTextureRegion(texture, dest, whole, flip, angle, blend);
}

void dgl::drawTextureRegionAt(const TextureRef& texture, const Point2I& at, const RectI& source, U32 flip)
{
   drawTextureRegion(texture, RectI(at, source.extent), source, flip);
}

//-----------------------------------------------------------------------------
// Quads
//-----------------------------------------------------------------------------

void dgl::drawRotatedQuad(const Point2F& center, F32 size, F32 angle)
{
   // The angle is in radians here, not in degrees as in drawTextureRegion, and size is the full
   // side length. No state is set: the caller must already have chosen texture, colour and
   // blending.
   const F32 h = size * 0.5f, cs = std::cos(angle), sn = std::sin(angle);
   const F32 cx[4] = { -h, -h, h, h };
   const F32 cy[4] = { -h, h, h, -h };
   const F32 tu[4] = { 0, 0, 1, 1 };
   const F32 tv[4] = { 0, 1, 1, 0 };
   glBegin(GL_TRIANGLE_FAN);
   for (U32 i = 0; i < 4; i++)
   {
      glTexCoord2f(tu[i], tv[i]);
      glVertex2f(center.x + cx[i] * cs - cy[i] * sn, center.y + cx[i] * sn + cy[i] * cs);
   }
   glEnd();
}

//-----------------------------------------------------------------------------
// Text
//-----------------------------------------------------------------------------

U32 DrawText(GFont* font, const Point2I& at, const UTF16* text, U32 count, const ColorI* colorTable,
             U32 maxColorIndex, F32 angle)
{
   // With nothing to draw, the start position is returned and no GL state is changed.
   if (!font || !text || count == 0)
      return U32(at.x);
   PROFILE_SCOPE(DrawText);

   // Four vertices per unit at most; past the frame block the allocator serves the heap.
   FrameTempArray<dgl::TextVertex> vertices(4 * count);
   dgl::TextVertex* v = vertices.address();

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // These pointers refer to client memory that GL reads when a batch is drawn. They can therefore
   // be set before the vertices are written, but the array has to live until the last draw call.
   glVertexPointer(2, GL_FLOAT, sizeof(dgl::TextVertex), &v->x);
   glTexCoordPointer(2, GL_FLOAT, sizeof(dgl::TextVertex), &v->u);
   glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(dgl::TextVertex), v->color);

   // The callback draws one batch of quads from one font sheet. Its first and n count vertices,
   // not glyphs, and are passed to GL as they are.
   const U32 advance = dgl::buildTextVertices(*font, at, text, count, colorTable, maxColorIndex, angle, v,
                                              [font](S32 sheet, U32 first, U32 n) {
                                                 glBindTexture(GL_TEXTURE_2D, font->getSheetGLName(U32(sheet)));
                                                 glDrawArrays(GL_QUADS, GLint(first), GLsizei(n));
                                              });

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   return advance;
}

U32 DrawText_UTF8(GFont* font, const Point2I& at, const UTF8* text, U32 byteCount, const ColorI* colorTable,
                  U32 maxColorIndex, F32 angle)
{
   PROFILE_SCOPE(DrawText_UTF8);
   if (!text)
      return U32(at.x);
   // The length stops at a terminator or at byteCount, whichever comes first, so the text need not
   // be terminated. The copy gets its own terminator for the conversion.
   const U32 bytes = U32(strnlen(text, byteCount));
   FrameTempArray<UTF8> copy(bytes + 1);
   std::memcpy(copy.address(), text, bytes);
   copy[bytes] = 0;
   // One unit per byte is enough: sequences of one to three bytes become one UTF-16 unit, and a
   // four-byte sequence becomes two.
   FrameTempArray<UTF16> wide(bytes + 1);
   const U32 units = convertUTF8toUTF16(copy, wide, bytes + 1);
   return DrawText(font, at, wide, units, colorTable, maxColorIndex, angle);
}

U32 dgl::drawTextUtf8(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable, U32 maxColorIndex,
                      F32 angle)
{
   return DrawText_UTF8(font, at, text, text ? U32(std::strlen(text)) : 0, colorTable, maxColorIndex, angle);
}

//-----------------------------------------------------------------------------
// Capabilities
//-----------------------------------------------------------------------------

bool dgl::canUseMultitexture()
{
   // The driver must offer the feature and the suppress switch must be off; compiled arrays and
   // texture combine are tested in the same way.
   return gGLState.multitexture && !gGLState.suppressMultitexture;
}

bool dgl::canUseCompiledArrays()
{
   return gGLState.compiledVertexArray && !gGLState.suppressCompiledVertexArray;
}

bool dgl::clampToEdgeSupported()
{
   return gGLState.edgeClamp;
}

bool dgl::textureCombineAvailable()
{
   return gGLState.textureEnvCombine && !gGLState.suppressTextureEnvCombine;
}

S32& dgl::drawStatsCategory()
{
   // A reference is returned, so callers can change the category through it.
   return gGLState.metricsCategory;
}

//-----------------------------------------------------------------------------
// Vector fields
//-----------------------------------------------------------------------------

VectorField::VectorField(const Point2I& size, F32 extentX, F32 extentY, U32 flip, FieldFunction fn)
   : mSize(getMax(size.x, 2), getMax(size.y, 2)), mExtentX(extentX), mExtentY(extentY)
{
   // The constructor raises both dimensions to at least 2, so there is at least one strip to draw
   // and fill never divides by zero.
   const U32 points = U32(mSize.x) * U32(mSize.y);
   mTexCoords = new Point2F[points];
   mPositions = new Point2F[points];
   mUnflipped = new Point2F[points];
   mStripIndices = new U16[2 * mSize.x];
   for (S32 i = 0; i < mSize.x; i++)
   {
      // The indices zigzag between two neighbouring rows: for a width of 3 they are 0, 3, 1, 4, 2,
      // 5. They are 16 bits wide, so 2 * mSize.x - 1 has to fit in a U16.
      mStripIndices[2 * i] = U16(i);
      mStripIndices[2 * i + 1] = U16(mSize.x + i);
   }
   fill(extentX, extentY, flip, fn);
}

VectorField::~VectorField()
{
   delete[] mTexCoords;
   delete[] mPositions;
   delete[] mUnflipped;
   delete[] mStripIndices;
}

void VectorField::fill(F32 extentX, F32 extentY, U32 flip, FieldFunction fn)
{
   mExtentX = extentX;
   mExtentY = extentY;
   for (S32 j = 0; j < mSize.y; j++)
      for (S32 i = 0; i < mSize.x; i++)
      {
         const U32 k = U32(j * mSize.x + i);
         // The points run evenly from 0 to the extent, both ends included. Five columns over 640
         // give 0, 160, 320, 480 and 640.
         const Point2F p(F32(i) / F32(mSize.x - 1) * extentX, F32(j) / F32(mSize.y - 1) * extentY);
         mTexCoords[k] = p;
         mPositions[k] = p;
         // The function may change the texture coordinate only after the regular value is stored,
         // so a point it leaves alone stays undistorted. The position keeps the regular grid.
         if (fn)
            fn(i, j, this, extentX, extentY, &mTexCoords[k]);
      }
   const U32 count = U32(mSize.x) * U32(mSize.y);
   // The flips need this copy as their source. Done in place, the second half of the array would
   // read values already overwritten by the first.
   std::memcpy(mUnflipped, mTexCoords, count * sizeof(Point2F));
   for (U32 k = 0; k < count; k++)
   {
      // Each axis is taken from the opposite end of the array. In a 3 by 2 grid, point 0 gets the
      // x of point 5; on a regular grid that mirrors the columns, since x does not depend on the
      // row.
      if (flip & 1)
         mTexCoords[k].x = mUnflipped[count - 1 - k].x;
      if (flip & 2)
         mTexCoords[k].y = mUnflipped[count - 1 - k].y;
   }
}

void VectorField::setOrtho()
{
   // Saves both matrices and maps the extents onto the whole viewport, with y pointing up. Each
   // call must be matched by popOrtho, or the GL matrix stacks keep growing.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glOrtho(0, mExtentX, 0, mExtentY, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
}

namespace
{
   void popOrtho()
   {
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      // The modelview stack is popped last, so it is the matrix mode the caller is left with.
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
   }
}

// The textured flag only supplies texture coordinates; the caller enables and binds the texture.
void VectorField::render(bool textured)
{
   setOrtho();
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(Point2F), mPositions);
   if (textured)
   {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Point2F), mTexCoords);
   }
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1, 1, 1, 1);
   // Each pair of adjacent rows is one strip; the indices are offset by whole rows.
   for (S32 row = 0; row + 1 < mSize.y; row++)
   {
      // Moving the start of the array lets the same indices serve each strip. With a width of 3,
      // row 1 starts at point 3, so the indices 0 and 3 reach points 3 and 6.
      glVertexPointer(2, GL_FLOAT, sizeof(Point2F), mPositions + row * mSize.x);
      if (textured)
         glTexCoordPointer(2, GL_FLOAT, sizeof(Point2F), mTexCoords + row * mSize.x);
      glDrawElements(GL_QUAD_STRIP, 2 * mSize.x, GL_UNSIGNED_SHORT, mStripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   if (textured)
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   popOrtho();
}

// Shows the field for debugging: the grid as white wires, the displacement of each point as a
// green line and the grid points in red.
void VectorField::renderLines(F32 alpha)
{
   setOrtho();
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   GLint modes[2] = { GL_FILL, GL_FILL };
   // The polygon mode is read so that it can be restored for front and back separately. The array
   // starts as GL_FILL in case nothing is read back.
   glGetIntegerv(GL_POLYGON_MODE, modes);
   glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glColor4f(1, 1, 1, alpha);
   for (S32 row = 0; row + 1 < mSize.y; row++)
   {
      glVertexPointer(2, GL_FLOAT, sizeof(Point2F), mPositions + row * mSize.x);
      glDrawElements(GL_QUAD_STRIP, 2 * mSize.x, GL_UNSIGNED_SHORT, mStripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glPolygonMode(GL_FRONT, GLenum(modes[0]));
   glPolygonMode(GL_BACK, GLenum(modes[1]));

   const U32 count = U32(mSize.x) * U32(mSize.y);
   glColor4f(0, 1, 0, alpha);
   glBegin(GL_LINES);
   for (U32 k = 0; k < count; k++)
   {
      // The line runs from the regular position to the coordinate the field function produced. The
      // unflipped copy is used because a flip would otherwise show up as a displacement across the
      // whole grid. Where the function changed nothing, both ends coincide.
      glVertex2f(mPositions[k].x, mPositions[k].y);
      glVertex2f(mUnflipped[k].x, mUnflipped[k].y);
   }
   glEnd();

   glEnable(GL_POINT_SMOOTH);
   glPointSize(3.0f);
   glColor4f(1, 0, 0, alpha);
   glBegin(GL_POINTS);
   for (U32 k = 0; k < count; k++)
      glVertex2f(mPositions[k].x, mPositions[k].y);
   glEnd();
   // Point size and smoothing go back to GL's defaults rather than to the caller's values.
   glPointSize(1.0f);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   popOrtho();
}
