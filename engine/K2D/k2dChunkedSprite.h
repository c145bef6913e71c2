#pragma once
// Images larger than one texture: a datablock naming a bitmap that the texture manager cuts
// into 256 x 256 tiles, and a scene object that draws it over its area, optionally repeated
// in a grid of cells.
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"
#include "dgl/gTexManager.h"

class k2dChunkedImageDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   k2dChunkedImageDatablock();
   ~k2dChunkedImageDatablock() override;
   DECLARE_CONOBJECT(k2dChunkedImageDatablock);
   static void initPersistFields();

   bool onAdd() override;
   /// Takes the chunked texture of imageName (loading and cutting it when not cached).
   bool calculateChunkedImage();
   const ChunkedTextureRef &getChunkedTexture() const { return mChunkedTexture; }
   StringTableEntry getImageName() const { return mImageName; }

private:
   StringTableEntry mImageName;
   ChunkedTextureRef mChunkedTexture;
};

class k2dChunkedSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// Repeats are bounded: every cell draws every tile each frame.
   static const U32 kMaxCells = 65536;

   /// One tile drawn into one quad: tile (column, row), its corners and the texture
   /// coordinates (0, 0) to (u, v).
   struct TileQuad
   {
      U32 column, row;
      Point2F corners[4];
      F32 u, v;
   };

   k2dChunkedSprite();
   ~k2dChunkedSprite() override;
   DECLARE_CONOBJECT(k2dChunkedSprite);

   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   bool setChunkedImage(const char *name);
   /// Values below one become one; false (and nothing changed) when the grid would pass kMaxCells.
   bool setRepeat(S64 x, S64 y);
   k2dChunkedImageDatablock *getChunkedImage() const { return mChunkedImage; }
   U32 getRepeatX() const { return mRepeatX; }
   U32 getRepeatY() const { return mRepeatY; }

   /// The tiles of a chunked texture drawn into the quad q0..q3, in drawing order.
   static void chunkQuads(const ChunkedTextureRef &texture, const Point2F *q, Vector<TileQuad> &out);
   /// The cells of the repeat grid over the quad p0..p3, each as four corners, row by row.
   static void gridCells(const Point2F *p, U32 repeatX, U32 repeatY, Vector<Point2F> &out);

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dChunkedSprite> &streamTable();

private:
   void renderChunkedImage(const Point2F *q);
   static bool readV1(k2dChunkedSprite &sprite, Stream &stream);
   static bool writeV1(k2dChunkedSprite &sprite, Stream &stream);

   SimObjectPtr<k2dChunkedImageDatablock> mChunkedImage;
   U32 mRepeatX, mRepeatY;
   U32 mLastSerialiseId;
};
