#pragma once
// The 2D drawing helpers over OpenGL: a clip rectangle that is also the 2D projection, a
// viewport and 3D frustum, lines and rectangles, textured quads, text with in-line colour
// codes, matrix transfer between the engine's row-major matrices and GL, and a textured
// grid for warped screen effects. Coordinates are window pixels, y growing downwards,
// unless a 3D frustum is set.
#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

class GFont;
class TextureRef;

namespace dgl
{
   // --- colours ------------------------------------------------------------------------------
   /// Clamped to 0..1; becomes the current colour and the text base colour.
   void setModulationColor(const ColorF& color);
   void getModulationColor(ColorI* color);
   void getModulationColor(ColorF* color);
   /// The current colour becomes opaque white.
   void resetModulationColor();
   /// The colour text code 15 returns to.
   void setTextBaseColor(const ColorF& color);

   // --- lines and rectangles (blended, untextured) ---------------------------------------
   void drawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
   void drawLineBetween(const Point2I& a, const Point2I& b, const ColorI& color);
   /// A one-pixel outline through the corners (both included).
   void drawRectOutline(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   /// The outline of the rectangle's own pixels: its last row and column are inside it.
   void drawRectOutlineOf(const RectI& rect, const ColorI& color);
   void fillRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   /// Fills from the position to position + extent.
   void fillRectOf(const RectI& rect, const ColorI& color);

   // --- projection -----------------------------------------------------------------------
   /// The 2D projection over the rectangle (window pixels) and the viewport on it.
   void setClipRect(const RectI& rect);
   const RectI& getClipRect();
   void setViewport(const RectI& rect);
   const RectI& getViewport();
   /// An orthographic or perspective projection followed by the turn from the engine's z-up
   /// space to GL's y-up space.
   void setFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearDist, F64 farDist, bool ortho = false);
   void getFrustum(F64* left, F64* right, F64* bottom, F64* top, F64* nearDist, F64* farDist, bool* ortho);
   /// Viewport width / 640.
   F32 getWorldPixelScale();
   /// Pixels per unit at the near plane of the current frustum.
   F32 getProjectionPixelScale();

   void loadMatrix(const Matrix44F& m);
   void multMatrix(const Matrix44F& m);
   void getModelviewMatrix(Matrix44F* m);

   // --- textured quads ----------------------------------------------------------------------
   enum FlipBits
   {
      FlipX = 1,  ///< mirror left and right
      FlipY = 2,  ///< mirror top and bottom
   };
   /// The source rectangle of the texture's bitmap stretched into the destination, flipped,
   /// turned by angle degrees about its centre; with blend the texture blends towards the
   /// current colour instead of being modulated by it.
   void drawTextureRegion(const TextureRef& texture, const RectI& dest, const RectI& source, U32 flip = 0,
                          F32 angle = 0.0f, bool blend = false);
   /// The whole bitmap at its own size.
   void drawTexture(const TextureRef& texture, const Point2I& at, U32 flip = 0);
   /// The whole bitmap into the rectangle.
   void drawTextureStretched(const TextureRef& texture, const RectI& dest, U32 flip = 0, F32 angle = 0.0f,
                             bool blend = false);
   /// The source rectangle at its own size.
   void drawTextureRegionAt(const TextureRef& texture, const Point2I& at, const RectI& source, U32 flip = 0);
   /// A square of side size around the centre, turned by angle radians, with whatever
   /// texture and colour are current.
   void drawRotatedQuad(const Point2F& center, F32 size, F32 angle);

   // --- text -----------------------------------------------------------------------------
   U32 drawTextUtf8(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable = nullptr,
                    U32 maxColorIndex = 9, F32 angle = 0.0f);

   // --- what the GL driver offers ---------------------------------------------------------
   bool canUseMultitexture();
   bool canUseCompiledArrays();
   bool clampToEdgeSupported();
   bool textureCombineAvailable();
   /// The category GL draw statistics are counted in (0 while nothing else is set).
   S32& drawStatsCategory();
}

/// Draws count UTF-16 units (or to the NUL) at a point; returns the pen advance (the
/// start x for count 0).
U32 DrawText(GFont* font, const Point2I& at, const UTF16* text, U32 count, const ColorI* colorTable = nullptr,
             U32 maxColorIndex = 9, F32 angle = 0.0f);
/// Draws byteCount bytes of UTF-8 text.
U32 DrawText_UTF8(GFont* font, const Point2I& at, const UTF8* text, U32 byteCount, const ColorI* colorTable = nullptr,
                  U32 maxColorIndex = 9, F32 angle = 0.0f);

/// A grid of columns × rows points over an extent, with a texture coordinate per point that a
/// field function may move; drawn as quad strips for warped screen effects.
class VectorField
{
public:
   typedef void (*FieldFunction)(S32 i, S32 j, VectorField* field, F32 extentX, F32 extentY, Point2F* texCoord);

   VectorField(const Point2I& size, F32 extentX, F32 extentY, U32 flip = 0, FieldFunction fn = nullptr);
   ~VectorField();
   VectorField(const VectorField&) = delete;
   VectorField& operator=(const VectorField&) = delete;

   void fill(F32 extentX, F32 extentY, U32 flip, FieldFunction fn);
   void render(bool textured = true);
   void renderLines(F32 alpha);

   const Point2I& getSize() const { return mSize; }
   const Point2F* getTexCoords() const { return mTexCoords; }
   const Point2F* getPositions() const { return mPositions; }
   const U16* getStripIndices() const { return mStripIndices; }

private:
   void setOrtho();

   Point2I mSize;
   Point2F* mTexCoords;
   Point2F* mPositions;
   U16* mStripIndices;
   F32 mExtentX;
   F32 mExtentY;
   Point2F* mUnflipped;
};
