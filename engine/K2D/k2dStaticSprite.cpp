// Static sprites: image map and frame, the source rectangle, one batched quad and the
// "2DSS" stream block.
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"

#include <cstdio>

// Shows part of an image map as one textured quad, queued in the global quad batch rather than
// drawn at once. The image map and frame select the texture; the texture coordinates come from the
// frame at each draw, or from a pixel rectangle when the source rectangle is on. Those rectangle
// coordinates are kept in mTexCoords, so a change of image map or rectangle must be followed by
// calculateTextureCoords(). An image map has to be set before a frame can be chosen. The free
// functions take all they need as arguments and hold no sprite state.
IMPLEMENT_CONOBJECT(k2dStaticSprite);

void k2dSubmitSpriteQuad(const k2dSceneObject &object, U32 glTexture, F32 u0, F32 v0, F32 u1, F32 v1)
{
   k2dSubmitQuad(object, object.getWorldBoxCorners(), glTexture, u0, v0, u1, v1);
}

void k2dSubmitQuad(const k2dSceneObject &object, const Point2F *corners, U32 glTexture, F32 u0, F32 v0, F32 u1,
                   F32 v1)
{
   if (!GLBinding::isLoaded())
      return;
   const bool blending = object.getBlendingStatus();
   // Without blending the texture is drawn as it is.
   const k2dQuadBatch::State state = {glTexture, blending, object.getSrcBlendFactor(), object.getDstBlendFactor(),
                                      blending ? object.getBlendColor() : ColorF(1, 1, 1, 1)};
   // Only queued here: code that draws directly with OpenGL has to flush the batch first to keep
   // the drawing order.
   k2dQuadBatch::getGlobalBatch().addRect(corners, state, u0, v0, u1, v1);
}

k2dStaticSprite::k2dStaticSprite()
   : mImageMapName(StringTable->insert("")), mFrame(0), mUseSourceRect(false), mSourceRect(0, 0, 0, 0),
     mTexCoords{0, 0, 1, 1}, mLastSerialiseId(1)
{
}

k2dStaticSprite::~k2dStaticSprite() { mImageMap.assign(nullptr); }

static k2dStaticSprite *spriteOf(void *obj) { return static_cast<k2dStaticSprite *>(obj); }

bool k2dStaticSprite::setImageMapField(void *obj, const char *data)
{
   // The current frame is kept and checked against the new map, so a map with too few frames for
   // it is refused and the old one stays.
   spriteOf(obj)->setImageMap(data, spriteOf(obj)->mFrame);
   return false;
}

bool k2dStaticSprite::setFrameField(void *obj, const char *data)
{
   // Refused while there is no image map, so the frame field has to be set after imageMap.
   spriteOf(obj)->setFrame(Con::textToS32(data));
   return false;
}

bool k2dStaticSprite::setUseSourceRectField(void *obj, const char *data)
{
   spriteOf(obj)->setUseSourceRect(dAtob(data));
   return false;
}

bool k2dStaticSprite::setSourceRectField(void *obj, const char *data)
{
   // Setting this field also decides useSourceRect: a rectangle with area switches it on, any
   // other switches it off, whatever was set before.
   const RectF rect = parseRectF(data);
   spriteOf(obj)->setSourceRect(&rect);
   return false;
}

void k2dStaticSprite::initPersistFields()
{
   addProtectedField("imageMap", TypeString, Offset(mImageMapName, k2dStaticSprite), &setImageMapField);
   addProtectedField("frame", TypeS32, Offset(mFrame, k2dStaticSprite), &setFrameField);
   addProtectedField("useSourceRect", TypeBool, Offset(mUseSourceRect, k2dStaticSprite), &setUseSourceRectField);
   addProtectedField("sourceRect", TypeRectI, Offset(mSourceRect, k2dStaticSprite), &setSourceRectField);
   Parent::initPersistFields();
   // The batch list must outlive the batch (static objects go in reverse order of making):
   // touching the list first makes it before the batch.
   k2dQuadBatch::flushAll(false);
   k2dQuadBatch::addToBatchList(&k2dQuadBatch::getGlobalBatch());
}

bool k2dStaticSprite::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Done only once the base has accepted the object.
   calculateTextureCoords();
   return true;
}

bool k2dStaticSprite::setImageMap(const char *name, S32 frame)
{
   // A missing name is refused quietly; the checks below warn. No member changes until all of them
   // have passed.
   if (!name || !*name)
      return false;
   // The cast gives null for an object of another class. As map is dereferenced right after the
   // validity test, that test has to turn null away.
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(name));
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dStaticSprite::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // The cast folds two checks into one: frame -1 becomes 4294967295 and fails the comparison like
   // any frame past the end.
   if (U32(frame) >= map->getFrameCount())
   {
      Con::printWarning("k2dStaticSprite::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                        frame, name);
      return false;
   }
   // The string table keeps its own copy, which matters because callers such as readV3() pass a
   // local buffer.
   mImageMapName = StringTable->insert(name);
   mImageMap.assign(map);
   mFrame = frame;
   // Source rectangle coordinates are fractions of the bitmap's size, which may differ in the new
   // map.
   calculateTextureCoords();
   return true;
}

bool k2dStaticSprite::setFrame(S32 frame)
{
   // Without a map there is no frame count to check against.
   if (!mImageMap.isPresent())
   {
      Con::printWarning("k2dStaticSprite::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!");
      return false;
   }
   if (U32(frame) >= mImageMap->getFrameCount())
   {
      Con::printWarning("k2dStaticSprite::setFrame() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)", frame,
                        getIdString());
      return false;
   }
   // No coordinates are worked out here, because renderObject() fetches those of mFrame at each
   // draw.
   mFrame = frame;
   return true;
}

void k2dStaticSprite::setSourceRect(const RectF *rect)
{
   // The negated comparisons also catch NaN. Extents below 0.001 count as no area.
   if (!rect || !(rect->extent.x > 0.0f) || !(rect->extent.y > 0.0f) || rect->extent.x < 0.001f ||
       rect->extent.y < 0.001f)
   {
      mUseSourceRect = false;
      mSourceRect = RectI(0, 0, 0, 0);
   }
   else
   {
      // Truncated toward zero; values past the integer range are clamped rather than overflowed.
      auto toInt = [](F32 v) { return v >= 2147483520.0f ? S32(2147483520) : v <= -2147483520.0f ? S32(-2147483520) : S32(v); };
      // 12.9 becomes 12 and -3.7 becomes -3. The limit 2147483520 is the largest float below 2^31,
      // so the conversion fits an S32. An extent such as 0.5 passes the test above but becomes 0,
      // which k2dSourceRectCoords() answers with a warning and zeros.
      mUseSourceRect = true;
      mSourceRect = RectI(toInt(rect->point.x), toInt(rect->point.y), toInt(rect->extent.x), toInt(rect->extent.y));
   }
   calculateTextureCoords();
}

void k2dStaticSprite::setUseSourceRect(bool use)
{
   // Uses the rectangle already stored. After setSourceRect() has switched it off that rectangle
   // is all zeros, so switching it on again needs a new one to show anything.
   mUseSourceRect = use;
   calculateTextureCoords();
}

void k2dStaticSprite::calculateTextureCoords()
{
   const bool present = mImageMap.isPresent();
   if (!mUseSourceRect)
   {
      if (present)
      {
         const F32 *uv = mImageMap->getFrameTexCoords(0);
         mTexCoords[0] = uv[0];
         mTexCoords[1] = uv[1];
         mTexCoords[2] = uv[2];
         mTexCoords[3] = uv[3];
      }
      // With neither a map nor a source rectangle, the former coordinates stay.
      return;
   }
   k2dSourceRectCoords("k2dStaticSprite", mImageMap.get(), mImageMapName, mSourceRect, mTexCoords);
}

void k2dSourceRectCoords(const char *owner, const k2dImageMapDatablock *map, const char *mapName, const RectI &rect,
                         F32 *coords)
{
   // Tested before the map, so a bad rectangle is reported even while no image map is set.
   if (rect.extent.x < 1 || rect.extent.y < 1)
   {
      Con::printWarning("%s :: Invalid Source Rect (%s) Ignoring (no rendering will happen!)", owner, mapName);
      coords[0] = coords[1] = coords[2] = coords[3] = 0.0f;
      return;
   }
   if (!map)
   {
      coords[0] = coords[1] = coords[2] = coords[3] = 0.0f;
      return;
   }
   // Made floats first, as whole-number division would give 0 for nearly every rectangle. On a 256
   // x 128 bitmap the rectangle "64 32 128 64" gives 0.25, 0.25, 0.75, 0.75.
   const F32 W = F32(map->getSrcBitmapWidth()), H = F32(map->getSrcBitmapHeight());
   coords[0] = F32(rect.point.x) / W;
   coords[1] = F32(rect.point.y) / H;
   coords[2] = coords[0] + F32(rect.extent.x) / W;
   coords[3] = coords[1] + F32(rect.extent.y) / H;
}

void k2dStaticSprite::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   if (mImageMap.isPresent())
   {
      k2dImageMapDatablock *map = mImageMap.get();
      if (!mUseSourceRect)
      {
         // Fetched anew at each draw, so a changed mFrame shows without further work.
         const F32 *uv = map->getFrameTexCoords(mFrame);
         mTexCoords[0] = uv[0];
         mTexCoords[1] = uv[1];
         mTexCoords[2] = uv[2];
         mTexCoords[3] = uv[3];
      }
      // A source rectangle reads the source bitmap's texels, which lie on page 0 at the
      // frame 0 position only for single-page maps; the page of the current frame is used.
      k2dSubmitSpriteQuad(*this, map->getFrameTexture(mFrame).getGLName(), mTexCoords[0], mTexCoords[1],
                          mTexCoords[2], mTexCoords[3]);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

bool k2dStaticSprite::copy(k2dSceneObject *source, bool copyFields)
{
   // Copies flow from the source: the source's image map and frame come first.
   if (k2dStaticSprite *from = dynamic_cast<k2dStaticSprite *>(source))
      setImageMap(from->mImageMapName, from->mFrame);
   // The outcome of setImageMap() is not passed on: the result is the base's alone, and a source
   // of another class goes straight to it.
   return Parent::copy(source, copyFields);
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dStaticSprite> &k2dStaticSprite::streamTable()
{
   // Version 3 is the only one listed, so it is the only layout this table can read or write.
   static const k2dStreamVersionTable<k2dStaticSprite> table("k2dStaticSprite", k2dStream::headerId("2DSS"), 3,
                                                             {{3, false, readV3, writeV3}});
   return table;
}

bool k2dStaticSprite::readV3(k2dStaticSprite &sprite, Stream &stream)
{
   U8 has = 0;
   if (!stream.read(&has))
      return false;
   // A zero flag ends the block: nothing follows it, and the sprite keeps the image map it had.
   if (!has)
      return true;
   char name[256];
   U32 frame = 0;
   if (!k2dStream::readString(stream, name) || !stream.read(&frame))
      return false;
   // The result is left aside on purpose of the format: the block has been read in full, so a map
   // that cannot be found costs a warning while the stream stays in step. A frame too large for
   // S32 turns negative and is refused there.
   sprite.setImageMap(name, S32(frame));
   return true;
}

bool k2dStaticSprite::writeV3(k2dStaticSprite &sprite, Stream &stream)
{
   // The block holds this flag and, when it is set, the map's name and frame; the source rectangle
   // is not part of it.
   const bool has = sprite.mImageMap.isPresent();
   if (!stream.write(U8(has ? 1 : 0)))
      return false;
   if (!has)
      return true;
   // The datablock's own name is preferred; the name given to setImageMap() serves when it has
   // none.
   const char *name = sprite.mImageMap->getName() ? sprite.mImageMap->getName() : sprite.mImageMapName;
   return k2dStream::writeString(stream, name) && stream.write(U32(sprite.mFrame));
}

bool k2dStaticSprite::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                 bool keepDrawOrder)
{
   // Base data first, then this class's block, matching saveStream().
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dStaticSprite::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dStaticSprite, setImageMap, bool, 3, 4, "(imageMapName, [frame]) Shows a frame of an image map.")
{
   // A frame left out means frame 0, not the current one.
   return object->setImageMap(argv[2], argc > 3 ? Con::textToS32(argv[3]) : 0);
}

ConsoleMethod(k2dStaticSprite, setFrame, bool, 3, 3, "(frame) Shows another frame.")
{
   return object->setFrame(Con::textToS32(argv[2]));
}

ConsoleMethod(k2dStaticSprite, getImageMap, const char *, 2, 2, "() The image map's name, or \"\".")
{
   k2dImageMapDatablock *map = object->getImageMap();
   // Asks the datablock itself, so an image map without a name gives the same answer as no image
   // map.
   return map && map->getName() ? map->getName() : "";
}

ConsoleMethod(k2dStaticSprite, getFrame, S32, 2, 2, "() The frame shown.")
{
   return object->getFrame();
}

ConsoleMethod(k2dStaticSprite, setSpriteSourceRect, void, 3, 3, "(\"x y width height\") Shows a source rectangle.")
{
   RectF rect;
   // Fewer than four numbers leave the sprite unchanged, without a warning. A full set also
   // switches the source rectangle on or off through setSourceRect().
   if (sscanf(argv[2], "%g %g %g %g", &rect.point.x, &rect.point.y, &rect.extent.x, &rect.extent.y) < 4)
      return;
   object->setSourceRect(&rect);
}

ConsoleMethod(k2dStaticSprite, getUseSourceRect, const char *, 2, 2, "() YES or NO.")
{
   return object->getUseSourceRect() ? "YES" : "NO";
}

ConsoleMethod(k2dStaticSprite, setUseSourceRect, void, 3, 3, "(YES/NO) Switches the source rectangle.")
{
   // Only the exact text "YES" switches it on; "yes", "true" and "1" switch it off.
   object->setUseSourceRect(!strcmp(argv[2], "YES"));
}

ConsoleMethod(k2dStaticSprite, getSpriteSourceRect, const char *, 2, 2, "() x y width height, or 0 0 0 0.")
{
   // A stored rectangle is not reported while it is switched off.
   if (!object->getUseSourceRect())
      return "0 0 0 0";
   const RectI &r = object->getSourceRect();
   // Four integers of up to 11 characters, three spaces and the terminator need 48 bytes.
   char *buf = Con::allocReturnBuffer(64);
   dSprintf(buf, 64, "%d %d %d %d", r.point.x, r.point.y, r.extent.x, r.extent.y);
   return buf;
}
