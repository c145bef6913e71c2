// Scrollers: repeats, scroll speeds and offsets, the tick with its interpolation, drawing with
// per-axis clamp or repeat, the property copy and the "2DSC" stream block.
#include "K2D/k2dScroller.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <cmath>
#include <strings.h>
#include <utility>

// Draws an image tiled over a scene object and slides it by shifting texture coordinates. Script
// fields, console methods and stream loading feed the same setters, which clamp repeats and turn
// world positions into offsets counted in image copies. Each tick, integrateObject advances the
// offset and keeps the values before and after the step; interpolateObject blends these into the
// offset that renderObject draws with. Anything that makes the offset or speed jump must end in
// resetInterpolation, or drawing would blend across the jump. A new image map or source rectangle
// must be followed by calculateTextureCoords.
IMPLEMENT_CONOBJECT(k2dScroller);

// Floor for both repeat counts, so that a stored repeat is positive whatever the caller passes.
static const F32 kMinRepeat = 0.0001f;

// Starts as one motionless copy of the whole image, with no image map set; until one is assigned,
// ticks leave the offset alone and nothing of the image is drawn.
k2dScroller::k2dScroller()
   : mImageMapName(StringTable->insert("")), mRepeat(1, 1), mScroll(0, 0), mOffset(0, 0), mOffsetBefore(0, 0),
     mOffsetAfter(0, 0), mOffsetRender(0, 0), mUseSourceRect(false), mSourceCoords{0, 0, 1, 1},
     mSourceRect(0, 0, 0, 0), mLastSerialiseId(1)
{
   // The script writer leaves out values equal to the default datablock's.
   if (k2dSceneObjectDatablock *defaults = k2dSceneObjectDatablock::getDefaultDatablock())
      for (const auto &f : {std::pair{"repeatX", "1"}, {"repeatY", "1"}, {"scrollX", "0"}, {"scrollY", "0"},
                            {"scrollPositionY", "0"}, {"scrollPositionX", "0"}})
         defaults->writeField(StringTable->insert(f.first), nullptr, f.second);
}

k2dScroller::~k2dScroller() { mImageMap.assign(nullptr); }

// The cast is unchecked, so the field setters below must be registered for k2dScroller objects
// only.
static k2dScroller *scrollerOf(void *obj) { return static_cast<k2dScroller *>(obj); }

bool k2dScroller::setImageMapField(void *obj, const char *data)
{
   scrollerOf(obj)->setImageMap(data);
   return false;
}

bool k2dScroller::setRepeatXField(void *obj, const char *data)
{
   // setRepeat takes both axes, so the other one is handed back unchanged. The single-axis setters
   // for scroll speed work the same way.
   scrollerOf(obj)->setRepeat(dAtof(data), scrollerOf(obj)->mRepeat.y);
   return false;
}

bool k2dScroller::setRepeatYField(void *obj, const char *data)
{
   scrollerOf(obj)->setRepeat(scrollerOf(obj)->mRepeat.x, dAtof(data));
   return false;
}

bool k2dScroller::setScrollXField(void *obj, const char *data)
{
   scrollerOf(obj)->setScroll(dAtof(data), scrollerOf(obj)->mScroll.y);
   return false;
}

bool k2dScroller::setScrollYField(void *obj, const char *data)
{
   scrollerOf(obj)->setScroll(scrollerOf(obj)->mScroll.x, dAtof(data));
   return false;
}

bool k2dScroller::setScrollPositionXField(void *obj, const char *data)
{
   scrollerOf(obj)->setScrollPositionX(dAtof(data));
   return false;
}

bool k2dScroller::setScrollPositionYField(void *obj, const char *data)
{
   scrollerOf(obj)->setScrollPositionY(dAtof(data));
   return false;
}

bool k2dScroller::setUseSourceRectField(void *obj, const char *data)
{
   scrollerOf(obj)->mUseSourceRect = dAtob(data);
   return false;
}

bool k2dScroller::setSourceRectField(void *obj, const char *data)
{
   const RectI rect = parseRectI(data);
   // Going through setSourceRect means this field also sets the use flag: a rectangle with area
   // turns it on, one without turns it off, whatever useSourceRect held before.
   scrollerOf(obj)->setSourceRect(&rect);
   return false;
}

// Each field pairs a member's offset with a setter, so a write from script gets the same clamping,
// name lookup and wrapping as a call from code. A raw write to mOffset, for instance, would skip
// the conversion from world units.
void k2dScroller::initPersistFields()
{
   addProtectedField("imageMap", TypeString, Offset(mImageMapName, k2dScroller), &setImageMapField);
   addProtectedField("repeatX", TypeF32, Offset(mRepeat.x, k2dScroller), &setRepeatXField);
   addProtectedField("repeatY", TypeF32, Offset(mRepeat.y, k2dScroller), &setRepeatYField);
   addProtectedField("scrollX", TypeF32, Offset(mScroll.x, k2dScroller), &setScrollXField);
   addProtectedField("scrollY", TypeF32, Offset(mScroll.y, k2dScroller), &setScrollYField);
   addProtectedField("scrollPositionX", TypeF32, Offset(mOffset.x, k2dScroller), &setScrollPositionXField);
   addProtectedField("scrollPositionY", TypeF32, Offset(mOffset.y, k2dScroller), &setScrollPositionYField);
   addProtectedField("useSourceRect", TypeBool, Offset(mUseSourceRect, k2dScroller), &setUseSourceRectField);
   addProtectedField("sourceRect", TypeRectI, Offset(mSourceRect, k2dScroller), &setSourceRectField);
   Parent::initPersistFields();
}

bool k2dScroller::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Covers fields set before the object was added: useSourceRect changes only its flag, so the
   // coordinates are worked out here from the final flag, rectangle and image map.
   calculateTextureCoords();
   resetInterpolation();
   return true;
}

bool k2dScroller::mayWriteField(const char *fieldName, const char *value)
{
   if (!Parent::mayWriteField(fieldName, value))
      return false;
   // The values written on the default datablock at construction are dynamic fields there,
   // which the scene object's own filter does not read.
   k2dSceneObjectDatablock *defaults = k2dSceneObjectDatablock::getDefaultDatablock();
   if (!defaults)
      return true;
   // The comparison is on text and ignores case: "1" matches a stored "1" and is left out, while
   // "1.0" differs and is written. A field with no stored default, or an empty one, is written
   // too.
   const char *stored = defaults->readField(StringTable->insert(fieldName));
   return !(stored && *stored && strcasecmp(stored, value) == 0);
}

//-----------------------------------------------------------------------------
// Settings
//-----------------------------------------------------------------------------

bool k2dScroller::setImageMap(const char *name)
{
   // A null, empty or unknown name, or an object of another type, ends up as a null map and is
   // refused below. A refusal returns before any member changes, so the previous image stays in
   // use.
   k2dImageMapDatablock *map = name && *name ? dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(name)) : nullptr;
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dScroller::setImageMap() - Invalid k2dImageMapDatablock datablock (%s)", name ? name : "");
      return false;
   }
   if (map->getImageMode() != k2dImageMapDatablock::T2D_IMAGEMODE_FULL)
   {
      Con::printWarning("k2dScroller::setImageMap() - k2dImageMapDatablock datablock *must* be in FULL mode! (%s)", name);
      return false;
   }
   // Repeating tiles the whole texture page: a frame that leaves part of its page empty
   // (a side that is not a power of two, or filter padding) shows that padding between copies.
   if (map->getFrameCount() > 0)
   {
      // Only a warning: the map is still accepted. An image 100 pixels wide on a 128 pixel page
      // ends at u = 0.78, below 0.9999, and so triggers it.
      const F32 *uv = map->getFrameTexCoords(0);
      if (uv[0] > 0.0001f || uv[1] > 0.0001f || uv[2] < 0.9999f || uv[3] < 0.9999f)
         Con::printWarning("k2dScroller::setImageMap() - the frame does not fill its texture page; repeats will show "
                           "the page padding (%s)",
                           name);
   }
   // The name and the map change together, and the coordinates come last because they are computed
   // from the newly assigned map.
   mImageMapName = StringTable->insert(name);
   mImageMap.assign(map);
   calculateTextureCoords();
   return true;
}

void k2dScroller::setRepeat(F32 x, F32 y)
{
   // Written as a negated comparison so that NaN is caught as well as zero and negative values.
   if (!(x > 0.0f) || !(y > 0.0f))
      Con::printWarning("k2dScroller::setRepeat() - Repeats must be greater than zero!");
   // A bad value is raised to the floor instead of being rejected: (-2, 3) is stored as (0.0001,
   // 3). The offset needs no rescaling, since it is counted in image copies and not in world
   // units.
   mRepeat.set(x > kMinRepeat ? x : kMinRepeat, y > kMinRepeat ? y : kMinRepeat);
}

void k2dScroller::setScroll(F32 x, F32 y)
{
   mScroll.set(x, y);
   // Both ends of the blend move to the current offset, so drawing continues from there at the new
   // speed with no leftover of the last step.
   resetInterpolation();
}

void k2dScroller::setScrollPolar(F32 degrees, F32 speed)
{
   // The angle is reduced to less than one turn before the conversion. Angle 0 at speed 10 gives a
   // scroll of (0, -10), and angle 90 gives (10, 0) apart from rounding.
   const F32 radians = mDegToRad(mFmodF32(degrees, 360.0f));
   setScroll(std::sin(radians) * speed, -std::cos(radians) * speed);
}

F32 k2dScroller::worldToOffset(F32 value, F32 repeat, F32 size) const
{
   // An object without extent has no image widths to measure in.
   if (!(size > 0.0f))
      return 0.0f;
   // One image copy spans size / repeat world units. With repeat 2 on a width of 100, a value of
   // 75 is 1.5 copies and wraps to 0.5; -75 gives -0.5.
   const F32 offset = mFmodF32(value * repeat / size, 1.0f);
   // An infinite or NaN offset would survive every later addition in the tick, so it becomes 0
   // here.
   return std::isfinite(offset) ? offset : 0.0f;
}

void k2dScroller::setScrollPosition(F32 x, F32 y)
{
   // The conversion uses the size and repeat of this moment. Set those first: changing them
   // afterwards leaves the stored offset as it is, so it then stands for a different world
   // distance.
   const Point2F &size = mPhysics.getSize();
   mOffset.set(worldToOffset(x, mRepeat.x, size.x), worldToOffset(y, mRepeat.y, size.y));
   resetInterpolation();
}

void k2dScroller::setScrollPositionX(F32 x)
{
   mOffset.x = worldToOffset(x, mRepeat.x, mPhysics.getSize().x);
   resetInterpolation();
}

void k2dScroller::setScrollPositionY(F32 y)
{
   mOffset.y = worldToOffset(y, mRepeat.y, mPhysics.getSize().y);
   resetInterpolation();
}

void k2dScroller::resetInterpolation()
{
   // With before and after equal, interpolateObject yields this same offset for any fraction until
   // the next tick.
   mOffsetBefore = mOffsetAfter = mOffsetRender = mOffset;
}

void k2dScroller::setSourceRect(const RectI *rect)
{
   if (rect && rect->extent.x > 0 && rect->extent.y > 0)
   {
      mUseSourceRect = true;
      mSourceRect = *rect;
   }
   else
   {
      mUseSourceRect = false;
      mSourceRect = RectI(0, 0, 0, 0);
   }
   calculateTextureCoords();
}

void k2dScroller::calculateTextureCoords()
{
   // With the source rectangle off, the old coordinates stay in mSourceCoords, where renderObject
   // ignores them.
   if (mUseSourceRect)
      k2dSourceRectCoords("k2dScroller", mImageMap.get(), mImageMapName, mSourceRect, mSourceCoords);
}

//-----------------------------------------------------------------------------
// Tick and drawing
//-----------------------------------------------------------------------------

/// One axis of the tick: the offset moves by step; an offset that crossed a whole image keeps
/// its unwrapped value for one tick so the interpolation stays continuous, then wraps.
static void advanceAxis(F32 step, F32 &offset, F32 &before, F32 &after, F32 &render)
{
   // The previous end becomes the new start, so consecutive ticks join without a gap. Drawing
   // starts from that value until interpolateObject sets another.
   offset += step;
   before = after;
   after = offset;
   render = before;
   const F32 b = mFmodF32(before, 1.0f), a = mFmodF32(after, 1.0f);
   // The wrapped values are usable only when they still run in the direction of the step. From 0.9
   // with a step of 0.2, they would be 0.9 and 0.1 and the blend would run backwards, so 0.9 and
   // 1.1 are kept. The next tick has 1.1 and 1.3, which wrap to 0.1 and 0.3 in the right order.
   if ((step > 0.0f && b < a) || (step <= 0.0f && b > a))
   {
      // The offset wraps along with both ends, which keeps it from growing and losing float
      // precision over a long run.
      offset = after = a;
      before = b;
   }
}

void k2dScroller::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   // Without an image the offset stands still, and scrolling resumes from the same place once a
   // map is assigned.
   if (!mImageMap.isPresent())
      return;
   const Point2F &size = mPhysics.getSize();
   // Turns speed in world units into image copies for this tick: repeat 4 over width 100 at speed
   // 50 for 0.1 seconds gives 0.04 * 50 * 0.1 = 0.2. An axis without size gets a step of 0, which
   // avoids dividing by zero.
   const F32 dx = size.x > 0.0f ? mRepeat.x / size.x * mScroll.x * elapsed : 0.0f;
   const F32 dy = size.y > 0.0f ? mRepeat.y / size.y * mScroll.y * elapsed : 0.0f;
   advanceAxis(dx, mOffset.x, mOffsetBefore.x, mOffsetAfter.x, mOffsetRender.x);
   advanceAxis(dy, mOffset.y, mOffsetBefore.y, mOffsetAfter.y, mOffsetRender.y);
}

void k2dScroller::interpolateObject(F32 fraction)
{
   Parent::interpolateObject(fraction);
   // The fraction weighs the older value: 1 draws the start of the tick and 0 its end. Between 0.9
   // and 1.1, a fraction of 0.25 gives 1.05.
   mOffsetRender = mOffsetBefore * fraction + mOffsetAfter * (1.0f - fraction);
}

void k2dScroller::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   k2dImageMapDatablock *map = mImageMap.get();
   if (map && map->getFrameCount() > 0 && GLBinding::isLoaded())
   {
      // Whatever the batch holds draws first, with the wrap modes it was given.
      applyBlending();
      glEnable(GL_TEXTURE_2D);
      // The blend may lie past a whole image, as 1.05 does; wrapping it to 0.05 samples the same
      // texels, and gives the stillness test below an offset it can compare with 0.
      const F32 ox = mFmodF32(mOffsetRender.x, 1.0f), oy = mFmodF32(mOffsetRender.y, 1.0f);
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());
      F32 u0, v0, u1, v1;
      if (mUseSourceRect)
      {
         // The rectangle's coordinates are shifted as they are; the repeat counts do not enter
         // this branch.
         u0 = mSourceCoords[0] + ox;
         v0 = mSourceCoords[1] + oy;
         u1 = mSourceCoords[2] + ox;
         v1 = mSourceCoords[3] + oy;
      }
      else
      {
         const F32 *uv = map->getFrameTexCoords(0);
         u0 = uv[0] + ox;
         v0 = uv[1] + oy;
         // The repeat stretches the far edge only: with coordinates 0 to 1, repeat 3 and offset
         // 0.25, u runs from 0.25 to 3.25, which is three copies.
         u1 = ox + mRepeat.x * uv[2];
         v1 = oy + mRepeat.y * uv[3];
      }
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      // One still image clamps (no bleeding at the edges); anything that repeats or moves wraps.
      auto still = [](F32 repeat, F32 scroll, F32 offset) {
         return mFabsF32(repeat - 1.0f) < 0.0001f && mFabsF32(scroll) < 0.0001f && mFabsF32(offset) < 0.0001f;
      };
      // Each axis is decided by itself, so a strip that scrolls only in x, with repeat 1 in y,
      // wraps across and clamps at its top and bottom.
      map->setTextureClamp(still(mRepeat.x, mScroll.x, ox), still(mRepeat.y, mScroll.y, oy));
      // Bound again so that the quad samples frame 0 whatever texture the clamp call left bound.
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLName());
      const Point2F *c = getWorldBoxCorners();
      glBegin(GL_QUADS);
      glTexCoord2f(u0, v0);
      glVertex2f(c[0].x, c[0].y);
      glTexCoord2f(u1, v0);
      glVertex2f(c[1].x, c[1].y);
      glTexCoord2f(u1, v1);
      glVertex2f(c[2].x, c[2].y);
      glTexCoord2f(u0, v1);
      glVertex2f(c[3].x, c[3].y);
      glEnd();
      glDisable(GL_TEXTURE_2D);
      // The wrap mode lives on the map's texture and the colour in the GL state, so both would
      // outlast this quad. They are put back to clamped and white for whatever draws next.
      map->setTextureClamp(true, true);
      glColor4f(1, 1, 1, 1);
   }
   // Runs with or without an image, so the base class's own drawing does not depend on the
   // scroller having a map.
   Parent::renderObject(viewPort, viewIntersection);
}

void k2dScroller::copyStateTo(SimObject *otherObject)
{
   Parent::copyStateTo(otherObject);
   k2dScroller *other = dynamic_cast<k2dScroller *>(otherObject);
   if (!other || other == this)
      return;
   // If this scroller has no image, the target keeps the one it had.
   if (mImageMap.isPresent())
      other->setImageMap(mImageMapName);
   other->mRepeat = mRepeat;
   other->mScroll = mScroll;
   // Copied directly because it is already in image copies; setScrollPosition would take it for
   // world units and convert it a second time. The target's blend values are then reset to match.
   other->mOffset = mOffset;
   other->resetInterpolation();
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dScroller> &k2dScroller::streamTable()
{
   // Version 4 is the only layout in this table, built once and shared by all scrollers. readV4
   // and writeV4 must agree on its order: repeat x and y, scroll x and y, a flag byte, then the
   // map name if the flag is set.
   static const k2dStreamVersionTable<k2dScroller> table("k2dScroller", k2dStream::headerId("2DSC"), 4,
                                                         {{4, false, readV4, writeV4}});
   return table;
}

bool k2dScroller::readV4(k2dScroller &scroller, Stream &stream)
{
   // Values are read into locals first, so a stream that ends early returns false before any
   // setting of the scroller has changed.
   F32 rx = 0, ry = 0, sx = 0, sy = 0;
   U8 has = 0;
   if (!stream.read(&rx) || !stream.read(&ry) || !stream.read(&sx) || !stream.read(&sy) || !stream.read(&has))
      return false;
   if (has)
   {
      char name[256];
      if (!k2dStream::readString(stream, name))
         return false;
      // The result is not checked: if no suitable map has this name, a warning is printed, the
      // current map stays and the load goes on, since the stream is already past the name.
      scroller.setImageMap(name);
   }
   // The setters apply the repeat floor to loaded values too, and setScroll resets the blend. The
   // scroll offset is not part of the block, so loading leaves it where it was.
   scroller.setRepeat(rx, ry);
   scroller.setScroll(sx, sy);
   return true;
}

bool k2dScroller::writeV4(k2dScroller &scroller, Stream &stream)
{
   const bool has = scroller.mImageMap.isPresent();
   if (!stream.write(scroller.mRepeat.x) || !stream.write(scroller.mRepeat.y) || !stream.write(scroller.mScroll.x) ||
       !stream.write(scroller.mScroll.y) || !stream.write(U8(has ? 1 : 0)))
      return false;
   if (!has)
      return true;
   // The map's current name comes first; the name remembered by setImageMap serves when the
   // datablock has none.
   const char *name = scroller.mImageMap->getName() ? scroller.mImageMap->getName() : scroller.mImageMapName;
   return k2dStream::writeString(stream, name);
}

bool k2dScroller::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                             bool keepDrawOrder)
{
   // The base block comes first in the stream, in the same order as saveStream writes it. If it
   // fails, this class's block is not attempted, as the read position could no longer be relied
   // on.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dScroller::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// A pair from argv[2]: "x y" as one argument, or x and y as two.
static Point2F pairArgs(S32 argc, const char **argv)
{
   // The count includes two leading entries before the script's own arguments, so setRepeat("2 3")
   // arrives with 3 and setRepeat(2, 3) with 4. Callers must check for 3 or 4 first, because
   // argv[2] and argv[3] are read without a test.
   return argc == 3 ? parsePoint2F(argv[2]) : Point2F(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dScroller, setImageMap, void, 3, 3, "(imageMapName) A FULL mode image map to repeat.")
{
   // The success flag is dropped, so a script learns of a refused map only from the console
   // warning or by calling getImageMap.
   object->setImageMap(argv[2]);
}

ConsoleMethod(k2dScroller, getImageMap, const char *, 2, 2, "() The image map's name, or \"\".")
{
   k2dImageMapDatablock *map = object->getImageMap();
   return map && map->getName() ? map->getName() : "";
}

ConsoleMethod(k2dScroller, setRepeat, void, 2, 0, "(\"x y\") or (x, y) Image copies across the object.")
{
   // The declared maximum of 0 sets no upper limit, so the count is checked here before pairArgs
   // indexes the arguments.
   if (argc < 3 || argc > 4)
   {
      Con::printWarning("k2dScroller::setRepeat() - Invalid number of parameters!");
      return;
   }
   const Point2F r = pairArgs(argc, argv);
   object->setRepeat(r.x, r.y);
}

ConsoleMethod(k2dScroller, setRepeatX, void, 3, 3, "(x)")
{
   object->setRepeat(dAtof(argv[2]), object->getRepeat().y);
}

ConsoleMethod(k2dScroller, setRepeatY, void, 3, 3, "(y)")
{
   object->setRepeat(object->getRepeat().x, dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getRepeatX, F32, 2, 2, "()") { return object->getRepeat().x; }
ConsoleMethod(k2dScroller, getRepeatY, F32, 2, 2, "()") { return object->getRepeat().y; }

ConsoleMethod(k2dScroller, setScroll, void, 2, 0, "(\"x y\") or (x, y) Scroll speeds in world units a second.")
{
   if (argc < 3 || argc > 4)
   {
      Con::printWarning("k2dScroller::setScroll() - Invalid number of parameters!");
      return;
   }
   const Point2F s = pairArgs(argc, argv);
   object->setScroll(s.x, s.y);
}

ConsoleMethod(k2dScroller, setScrollX, void, 3, 3, "(x)")
{
   object->setScroll(dAtof(argv[2]), object->getScroll().y);
}

ConsoleMethod(k2dScroller, setScrollY, void, 3, 3, "(y)")
{
   object->setScroll(object->getScroll().x, dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getScrollX, F32, 2, 2, "()") { return object->getScroll().x; }
ConsoleMethod(k2dScroller, getScrollY, F32, 2, 2, "()") { return object->getScroll().y; }

ConsoleMethod(k2dScroller, setScrollPolar, void, 4, 4, "(angle, speed) Scrolls along an angle in degrees.")
{
   object->setScrollPolar(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dScroller, setScrollPosition, void, 2, 0, "(\"x y\") or (x, y) The offset in world units.")
{
   if (argc < 3 || argc > 4)
   {
      Con::printWarning("k2dScroller::setScrollPosition() - Invalid number of parameters!");
      return;
   }
   const Point2F p = pairArgs(argc, argv);
   object->setScrollPosition(p.x, p.y);
}

ConsoleMethod(k2dScroller, setScrollPositionX, void, 3, 3, "(x) The x offset in world units.")
{
   object->setScrollPositionX(dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, setScrollPositionY, void, 3, 3, "(y) The y offset in world units.")
{
   object->setScrollPositionY(dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getScrollPositionX, F32, 2, 2, "() The x offset in image widths.")
{
   // Not the number given to setScrollPositionX: with repeat 2 and width 100, setting 75 reads
   // back as 0.5. While scrolling it can also pass 1 for one tick, before advanceAxis wraps it.
   return object->getScrollOffset().x;
}

ConsoleMethod(k2dScroller, getScrollPositionY, F32, 2, 2, "() The y offset in image heights.")
{
   return object->getScrollOffset().y;
}

ConsoleMethod(k2dScroller, setSourceRect, void, 6, 6, "(x, y, width, height) A pixel rectangle of the source bitmap.")
{
   // A width or height of zero or less switches the source rectangle off, so four zeros return to
   // drawing the whole image.
   const RectI rect(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]), dAtoi(argv[5]));
   object->setSourceRect(&rect);
}
