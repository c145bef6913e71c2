// Chunked images: the datablock that loads a tiled texture, the sprite that draws its tiles
// into one quad or a grid of cells, and the "2DCS" stream block.
#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <cstdlib>

// Loads a bitmap as a grid of tile textures and draws it, tile by tile, into a scene object's box
// or into a grid of copies over that box. The datablock must get its texture before it counts as
// valid, and the sprite accepts only valid datablocks. For each frame renderObject takes the world
// corners, gridCells splits them into cells if there are repeats, and chunkQuads splits each cell
// into the tile quads that are drawn. The stream block stores the datablock's name and the repeats
// after the base class's own data, and goes back through the same setters that script uses.
IMPLEMENT_CO_DATABLOCK_V1(k2dChunkedImageDatablock);
IMPLEMENT_CONOBJECT(k2dChunkedSprite);

// Must equal the side at which the texture manager cuts tiles, since the quad positions and the
// leftover sizes in chunkQuads are computed from it.
static const U32 kTileSide = 256;

k2dChunkedImageDatablock::k2dChunkedImageDatablock() : mImageName(StringTable->insert("")) {}

k2dChunkedImageDatablock::~k2dChunkedImageDatablock() { mChunkedTexture.release(); }

void k2dChunkedImageDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageName", TypeFilename, Offset(mImageName, k2dChunkedImageDatablock));
}

bool k2dChunkedImageDatablock::calculateChunkedImage()
{
   setValid(false);
   mChunkedTexture = ChunkedTextureRef(mImageName && *mImageName ? mImageName : "");
   if (mChunkedTexture.isNull())
   {
      Con::printWarning("k2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      return false;
   }
   setValid(true);
   return true;
}

bool k2dChunkedImageDatablock::onAdd()
{
   // The texture comes first, so a datablock whose image fails to load never reaches the base
   // class, which would mark it valid and add it to the set.
   if (!calculateChunkedImage())
      return false;
   return Parent::onAdd();
}

//-----------------------------------------------------------------------------
// The sprite
//-----------------------------------------------------------------------------

k2dChunkedSprite::k2dChunkedSprite() : mRepeatX(1), mRepeatY(1), mLastSerialiseId(1) {}

k2dChunkedSprite::~k2dChunkedSprite() = default;

// The current image is replaced only after the new one passes the check; a bad name returns false
// and leaves the sprite drawing what it had.
bool k2dChunkedSprite::setChunkedImage(const char *name)
{
   if (!name || !*name)
      return false;
   SimObject *found = Sim::findObject(name);
   k2dChunkedImageDatablock *image = dynamic_cast<k2dChunkedImageDatablock *>(found);
   if (!k2dBaseDatablock::isValidDatablock(image))
   {
      const char *shown = found ? (found->getName() ? found->getName() : found->getIdString()) : "UNKNOWN!";
      Con::printWarning("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! (%s)", shown);
      return false;
   }
   mChunkedImage = image;
   return true;
}

bool k2dChunkedSprite::setRepeat(S64 x, S64 y)
{
   if (x < 1 || y < 1)
   {
      Con::printWarning("k2dChunkedSprite::setRepeat() - Repeats cannot be less than one!");
      x = x < 1 ? 1 : x;
      y = y < 1 ? 1 : y;
   }
   // Each factor is tested before the product, so x * y is evaluated only for values up to 65536
   // and cannot overflow. 256 x 256 gives exactly 65536 cells and passes; 300 x 300 gives 90000
   // and is refused.
   if (x > S64(kMaxCells) || y > S64(kMaxCells) || x * y > S64(kMaxCells))
   {
      Con::printWarning("k2dChunkedSprite::setRepeat() - Repeats may not make more than %u cells! (%lld x %lld)",
                        kMaxCells, (long long)x, (long long)y);
      return false;
   }
   mRepeatX = U32(x);
   mRepeatY = U32(y);
   return true;
}

void k2dChunkedSprite::chunkQuads(const ChunkedTextureRef &texture, const Point2F *q, Vector<TileQuad> &out)
{
   out.clear();
   const U32 W = texture.getWidth(), H = texture.getHeight();
   const U32 C = texture.getTextureCountWidth(), R = texture.getTextureCountHeight();
   if (W == 0 || H == 0 || C == 0 || R == 0)
      return;
   // Steps along the quad's edges for one bitmap pixel. As they are vectors, a rotated box needs
   // no special case; q[2] is not read, so the quad is taken to be a parallelogram.
   const Point2F dx = (q[1] - q[0]) / F32(W), dy = (q[3] - q[0]) / F32(H);
   for (U32 j = 0; j < R; j++)
      for (U32 i = 0; i < C; i++)
      {
         const TextureRef tile = texture.tileTexture(i, j);
         TileQuad t;
         t.column = i;
         t.row = j;
         t.u = t.v = 1.0f;
         Point2F ex = dx * F32(kTileSide), ey = dy * F32(kTileSide);
         // The last column covers just what is left of the bitmap. A width of 600 in three columns
         // leaves 600 - 512 = 88 pixels; if that tile's texture is 128 wide, u is 88 / 128 =
         // 0.6875, which keeps the padding out of the picture.
         if (i == C - 1)
         {
            ex = dx * F32(tile.getBitmapWidth());
            if (tile.getWidth())
               t.u = F32(W - kTileSide * (C - 1)) / F32(tile.getWidth());
         }
         // The same for the last row; the corner tile takes both adjustments.
         if (j == R - 1)
         {
            ey = dy * F32(tile.getBitmapHeight());
            if (tile.getHeight())
               t.v = F32(H - kTileSide * (R - 1)) / F32(tile.getHeight());
         }
         const Point2F a = q[0] + dx * F32(kTileSide * i) + dy * F32(kTileSide * j);
         t.corners[0] = a;
         t.corners[1] = a + ex;
         t.corners[2] = a + ex + ey;
         t.corners[3] = a + ey;
         out.push_back(t);
      }
}

// Produces repeatX * repeatY * 4 points. A box 10 wide with two repeats across gives cells from 0
// to 5 and 5 to 10. Zero repeats return an empty list before the division by them.
void k2dChunkedSprite::gridCells(const Point2F *p, U32 repeatX, U32 repeatY, Vector<Point2F> &out)
{
   out.clear();
   if (repeatX == 0 || repeatY == 0)
      return;
   const Point2F sx = (p[1] - p[0]) / F32(repeatX), sy = (p[3] - p[0]) / F32(repeatY);
   Point2F rowStart[4] = {p[0], p[0] + sx, p[0] + sx + sy, p[0] + sy};
   for (U32 row = 0; row < repeatY; row++)
   {
      Point2F cell[4] = {rowStart[0], rowStart[1], rowStart[2], rowStart[3]};
      for (U32 column = 0; column < repeatX; column++)
      {
         for (const Point2F &c : cell)
            out.push_back(c);
         for (Point2F &c : cell)
            c += sx;
      }
      for (Point2F &c : rowStart)
         c += sy;
   }
}

// Needs mChunkedImage to be set; renderObject checks it before calling.
void k2dChunkedSprite::renderChunkedImage(const Point2F *q)
{
   Vector<TileQuad> quads;
   const ChunkedTextureRef &texture = mChunkedImage->getChunkedTexture();
   chunkQuads(texture, q, quads);
   for (const TileQuad &t : quads)
   {
      const TextureRef tile = texture.tileTexture(t.column, t.row);
      // Each tile is its own texture and OpenGL does not allow a bind between glBegin and glEnd,
      // so every tile gets a pair of its own.
      glBindTexture(GL_TEXTURE_2D, tile.getGLName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex2f(t.corners[0].x, t.corners[0].y);
      glTexCoord2f(t.u, 0);
      glVertex2f(t.corners[1].x, t.corners[1].y);
      glTexCoord2f(t.u, t.v);
      glVertex2f(t.corners[2].x, t.corners[2].y);
      glTexCoord2f(0, t.v);
      glVertex2f(t.corners[3].x, t.corners[3].y);
      glEnd();
   }
}

void k2dChunkedSprite::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   k2dChunkedImageDatablock *image = mChunkedImage;
   if (image && image->getChunkedTexture().getTextureCountWidth() && image->getChunkedTexture().getTextureCountHeight() &&
       GLBinding::isLoaded())
   {
      // Whatever the batch holds was submitted first and draws first.
      applyBlending();
      glEnable(GL_TEXTURE_2D);
      const Point2F *corners = getWorldBoxCorners();
      // One copy uses the box corners directly and spares building the cell list.
      if (mRepeatX == 1 && mRepeatY == 1)
         renderChunkedImage(corners);
      else
      {
         Vector<Point2F> cells;
         gridCells(corners, mRepeatX, mRepeatY, cells);
         for (U32 i = 0; i + 4 <= cells.size(); i += 4)
            renderChunkedImage(&cells[i]);
      }
      glDisable(GL_TEXTURE_2D);
      // Resets the current colour, which would otherwise go on tinting whatever is drawn next.
      glColor4f(1, 1, 1, 1);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dChunkedSprite> &k2dChunkedSprite::streamTable()
{
   // A function-local static, built on the first call and shared by all sprites. A new stream
   // version needs its own entry here, with the old reader kept for old files.
   static const k2dStreamVersionTable<k2dChunkedSprite> table("k2dChunkedSprite", k2dStream::headerId("2DCS"), 1,
                                                              {{1, false, readV1, writeV1}});
   return table;
}

// Reads in the order writeV1 writes: a flag byte, the name if the flag is set, then both repeats.
// Everything is read before anything is applied, so a stream that ends early leaves the sprite
// unchanged.
bool k2dChunkedSprite::readV1(k2dChunkedSprite &sprite, Stream &stream)
{
   U8 has = 0;
   if (!stream.read(&has))
      return false;
   char name[256] = "";
   if (has && !k2dStream::readString(stream, name))
      return false;
   U32 x = 0, y = 0;
   if (!stream.read(&x) || !stream.read(&y))
      return false;
   // The result is ignored on purpose of loading: an unknown datablock gives a warning and the
   // sprite keeps its image, while repeats past the cell limit do fail the load.
   if (has)
      sprite.setChunkedImage(name);
   return sprite.setRepeat(x, y);
}

bool k2dChunkedSprite::writeV1(k2dChunkedSprite &sprite, Stream &stream)
{
   k2dChunkedImageDatablock *image = sprite.mChunkedImage;
   if (!stream.write(U8(image ? 1 : 0)))
      return false;
   // A datablock without a name is stored by its id text, which setChunkedImage can look up in the
   // same way.
   if (image && !k2dStream::writeString(stream, image->getName() ? image->getName() : image->getIdString()))
      return false;
   return stream.write(sprite.mRepeatX) && stream.write(sprite.mRepeatY);
}

bool k2dChunkedSprite::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                  bool keepDrawOrder)
{
   // The base class's data precedes this block in the stream, so it must be read first, matching
   // saveStream.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dChunkedSprite::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// A repeat count from script text, wide enough that huge values reach the cell bound.
static S64 repeatArg(const char *text)
{
   // Text without a number gives 0, which setRepeat raises to 1; a number too large for 64 bits is
   // held at the limit and then refused there.
   return std::strtoll(text, nullptr, 10);
}

ConsoleMethod(k2dChunkedSprite, setChunkedImage, bool, 3, 3, "(chunkedImageName) The chunked image to draw.")
{
   return object->setChunkedImage(argv[2]);
}

ConsoleMethod(k2dChunkedSprite, setRepeat, void, 2, 0, "(\"x y\") or (x, y) Copies of the image across the object.")
{
   S64 x = 0, y = 0;
   // argc counts the method name and the object too, so 3 means one "x y" string and 4 means two
   // separate numbers.
   if (argc == 3 && countElements(argv[2]) == 2)
   {
      x = repeatArg(extractElement(argv[2], 0).c_str());
      y = repeatArg(extractElement(argv[2], 1).c_str());
   }
   else if (argc == 4)
   {
      x = repeatArg(argv[2]);
      y = repeatArg(argv[3]);
   }
   else
   {
      Con::printWarning("k2dChunkedSprite::setRepeat() - Invalid number of parameters!");
      return;
   }
   object->setRepeat(x, y);
}
