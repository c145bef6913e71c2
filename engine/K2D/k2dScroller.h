#pragma once
// A scene object that fills its rectangle with an image repeated a number of times in each
// axis and scrolls it by moving the texture coordinates, while the object stays in place:
// backgrounds, parallax layers, water. The offset advances on the scene tick and is
// interpolated between ticks for drawing.
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"

class k2dScroller : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dScroller();
   ~k2dScroller() override;
   DECLARE_CONOBJECT(k2dScroller);
   static void initPersistFields();

   bool onAdd() override;
   bool mayWriteField(const char *fieldName, const char *value) override;
   void copyStateTo(SimObject *other) override;
   void interpolateObject(F32 fraction) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   /// The image map must be in FULL mode.
   bool setImageMap(const char *name);
   void setRepeat(F32 x, F32 y);
   void setScroll(F32 x, F32 y);
   void setScrollPolar(F32 degrees, F32 speed);
   /// Offsets in world units; each becomes image widths of that axis, wrapped keeping its sign.
   void setScrollPosition(F32 x, F32 y);
   void setScrollPositionX(F32 x);
   void setScrollPositionY(F32 y);
   /// Null (or a rectangle without area) switches the source rectangle off.
   void setSourceRect(const RectI *rect);
   void calculateTextureCoords();
   void resetInterpolation();

   k2dImageMapDatablock *getImageMap() const { return mImageMap.get(); }
   StringTableEntry getImageMapName() const { return mImageMapName; }
   const Point2F &getRepeat() const { return mRepeat; }
   const Point2F &getScroll() const { return mScroll; }
   const Point2F &getScrollOffset() const { return mOffset; }
   const Point2F &getOffsetBefore() const { return mOffsetBefore; }
   const Point2F &getOffsetAfter() const { return mOffsetAfter; }
   const Point2F &getRenderOffset() const { return mOffsetRender; }
   bool getUseSourceRect() const { return mUseSourceRect; }
   const RectI &getSourceRect() const { return mSourceRect; }
   const F32 *getSourceTexCoords() const { return mSourceCoords; }

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dScroller> &streamTable();

private:
   /// World units along one axis as image widths, wrapped into -1..1 keeping the sign.
   F32 worldToOffset(F32 value, F32 repeat, F32 size) const;
   static bool readV4(k2dScroller &scroller, Stream &stream);
   static bool writeV4(k2dScroller &scroller, Stream &stream);
   static bool setImageMapField(void *obj, const char *data);
   static bool setRepeatXField(void *obj, const char *data);
   static bool setRepeatYField(void *obj, const char *data);
   static bool setScrollXField(void *obj, const char *data);
   static bool setScrollYField(void *obj, const char *data);
   static bool setScrollPositionXField(void *obj, const char *data);
   static bool setScrollPositionYField(void *obj, const char *data);
   static bool setUseSourceRectField(void *obj, const char *data);
   static bool setSourceRectField(void *obj, const char *data);

   ImageMapLockRef mImageMap;
   StringTableEntry mImageMapName;
   Point2F mRepeat;
   Point2F mScroll;
   Point2F mOffset;
   Point2F mOffsetBefore, mOffsetAfter, mOffsetRender;
   bool mUseSourceRect;
   F32 mSourceCoords[4]; ///< uMin, vMin, uMax, vMax
   RectI mSourceRect;
   U32 mLastSerialiseId;
};
