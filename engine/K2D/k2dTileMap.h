#pragma once
// The tile map: an invisible scene object that owns a list of tile layers and the shared,
// reference-counted tile nodes their cells point to (static frames, animations, active
// tiles). Its tick advances the shared animation controllers and the active tiles, so every
// cell sharing a node shows the same frame.
#include "K2D/k2dActiveTile.h"
#include "K2D/k2dAnimationController.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"

class k2dTileLayer;

class k2dTileMap : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum eTileType
   {
      STATIC_TILE = 0,
      ANIMATED_TILE = 1,
      ACTIVE_TILE = 2,
   };
   /// The most cells a layer made or resized by a script may hold.
   enum { MaxScriptCells = 16777216 };

   struct cRootTileNode
   {
      explicit cRootTileNode(S32 type) : mType(type), mReferenceCount(0) {}
      virtual ~cRootTileNode() {}
      S32 mType;
      U32 mReferenceCount;
   };
   struct cStaticTileNode : cRootTileNode
   {
      cStaticTileNode() : cRootTileNode(STATIC_TILE), mFrame(0) {}
      ImageMapLockRef mImageMap;
      U32 mFrame;
   };
   struct cAnimationTileNode : cRootTileNode
   {
      cAnimationTileNode() : cRootTileNode(ANIMATED_TILE) {}
      k2dAnimationController mController;
   };
   struct cActiveTileNode : cRootTileNode
   {
      cActiveTileNode() : cRootTileNode(ACTIVE_TILE) {}
      SimObjectPtr<k2dActiveTile> mActiveTile;
   };

   k2dTileMap();
   ~k2dTileMap() override;
   DECLARE_CONOBJECT(k2dTileMap);
   static void initPersistFields() { Parent::initPersistFields(); }

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   // ---- layers
   k2dTileLayer *createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   void addTileLayer(k2dTileLayer *layer);
   void removeTileLayer(k2dTileLayer *layer);
   U32 getTileLayerCount() const { return U32(mLayers.size()); }
   k2dTileLayer *getTileLayer(U32 index) const { return index < mLayers.size() ? mLayers[index] : nullptr; }
   bool deleteTileLayer(U32 index);
   bool deleteTileLayerId(SimObjectId id);
   void deleteAllLayers();
   void setAllLayersToParent();
   const Vector<k2dTileLayer *> &getLayers() const { return mLayers; }

   // ---- nodes (used by the layers; the returned node already counts the caller's cell)
   cStaticTileNode *acquireStaticNode(k2dImageMapDatablock *imageMap, U32 frame);
   cAnimationTileNode *acquireAnimationNode(k2dAnimationDatablock *animation, bool forceUnique);
   /// Creates, registers and resets an active tile of the class; null (with the warning) when
   /// the class is unknown or not an active tile.
   cActiveTileNode *acquireActiveNode(const char *className, const char *datablockName);
   void releaseNode(cRootTileNode *node);

   const Vector<cRootTileNode *> &getNodes() const { return mNodes; }
   const Vector<k2dAnimationController *> &getControllers() const { return mControllers; }
   const Vector<k2dActiveTile *> &getActiveTiles() const { return mActiveTiles; }

   // ---- files
   bool saveTileMap(const char *fileName);
   bool loadTileMap(const char *fileName);
   bool loadTileMapDataBlock(const char *name);


private:
   /// Takes a layer into the list: owner, map-owned mark, scene graph, deletion watch.
   void adoptLayer(k2dTileLayer *layer);

   Vector<k2dTileLayer *> mLayers;
   Vector<cRootTileNode *> mNodes;
   Vector<k2dAnimationController *> mControllers;
   Vector<k2dActiveTile *> mActiveTiles;
   U32 mLastSerialiseId;
};
