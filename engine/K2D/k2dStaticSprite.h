#pragma once
// The simplest drawable scene object: one frame of an image map, or a pixel rectangle of the
// image map's source bitmap, stretched over the object's rotated rectangle.
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"

class k2dStaticSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dStaticSprite();
   ~k2dStaticSprite() override;
   DECLARE_CONOBJECT(k2dStaticSprite);
   static void initPersistFields();

   bool onAdd() override;
   bool copy(k2dSceneObject *source, bool copyFields) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   bool setImageMap(const char *name, S32 frame);
   bool setFrame(S32 frame);
   /// Null (or a rectangle without area) switches the source rectangle off.
   void setSourceRect(const RectF *rect);
   void setUseSourceRect(bool use);
   void calculateTextureCoords();

   k2dImageMapDatablock *getImageMap() const { return mImageMap.get(); }
   bool hasImageMap() const { return mImageMap.isPresent(); }
   StringTableEntry getImageMapName() const { return mImageMapName; }
   S32 getFrame() const { return mFrame; }
   bool getUseSourceRect() const { return mUseSourceRect; }
   const RectI &getSourceRect() const { return mSourceRect; }
   const F32 *getTextureCoords() const { return mTexCoords; }

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dStaticSprite> &streamTable();

private:
   static bool readV3(k2dStaticSprite &sprite, Stream &stream);
   static bool writeV3(k2dStaticSprite &sprite, Stream &stream);
   static bool setImageMapField(void *obj, const char *data);
   static bool setFrameField(void *obj, const char *data);
   static bool setUseSourceRectField(void *obj, const char *data);
   static bool setSourceRectField(void *obj, const char *data);

   ImageMapLockRef mImageMap;
   StringTableEntry mImageMapName;
   S32 mFrame;
   bool mUseSourceRect;
   RectI mSourceRect;
   F32 mTexCoords[4]; ///< uMin, vMin, uMax, vMax
   U32 mLastSerialiseId;
};

/// The texture coordinates (uMin, vMin, uMax, vMax) of a pixel rectangle of the image map's
/// source bitmap; a rectangle under one pixel wide or high warns "<owner> :: Invalid Source
/// Rect" and gives zeros, as does a missing image map.
void k2dSourceRectCoords(const char *owner, const k2dImageMapDatablock *map, const char *mapName, const RectI &rect,
                         F32 *coords);

/// Adds one textured quad through the object's four world corners (in their order) to the
/// global quad batch, with the texture coordinates (u0, v0), (u1, v0), (u1, v1), (u0, v1) and
/// the object's blend state and colour. The scene flushes the batch after each layer.
void k2dSubmitSpriteQuad(const k2dSceneObject &object, U32 glTexture, F32 u0, F32 v0, F32 u1, F32 v1);
/// The same through four given world corners (a tile layer's cells).
void k2dSubmitQuad(const k2dSceneObject &object, const Point2F *corners, U32 glTexture, F32 u0, F32 v0, F32 u1,
                   F32 v1);
