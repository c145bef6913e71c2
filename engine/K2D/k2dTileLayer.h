#pragma once
// A tile layer: a grid of tileCountX x tileCountY cells of tileSizeX x tileSizeY world units.
// Each occupied cell points to a node of its owner tile map (a static frame, an animation or
// an active tile) and has its own flips, collision shape, script and custom data. Layers pan
// and wrap their content, answer collision queries with the physics of their tiles, turn
// world points into cells and draw themselves pixel-aligned.
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"
#include "K2D/k2dTileMap.h"

#include <vector>

class k2dTileLayer : public k2dSceneObject
{
   typedef k2dSceneObject Parent;
   friend class k2dTileMap;

public:
   /// One occupied cell. What drawing reads comes first; the physics (large) last.
   struct cTileObject
   {
      k2dTileMap::cRootTileNode *mpNode = nullptr;
      bool mCollisionActive = false;
      bool mFlipX = false, mFlipY = false;
      bool mScriptActioned = false;
      U32 mPositionedStamp = 0;
      StringTableEntry mScript = nullptr;
      StringTableEntry mCustomData = nullptr;
      k2dPhysics mPhysics;
   };

   k2dTileLayer();
   ~k2dTileLayer() override;
   DECLARE_CONOBJECT(k2dTileLayer);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool copy(k2dSceneObject *source, bool copyFields) override;
   void setFlip(bool, bool) override {}
   void setFlipX(bool) override {}
   void setFlipY(bool) override {}
   void setCollisionPolyCustom(U32 count, const Point2F *points) override;
   Vector<k2dPhysics *> &getCollisionAreaPhysics(const RectF &area) override;
   bool checkCollisionSend(F32, k2dCollisionStatus *, k2dDebugStats *) override { return false; }
   void interpolateObject(F32 fraction) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   // ---- grid
   /// Stores sizes and counts and sets up an empty grid; false (with a warning naming
   /// `method`) for counts of 0, a grid past `maxCells` or a size not above 0.
   bool createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY, U64 maxCells = k2dTileMap::MaxScriptCells,
                    const char *method = "createLayer");
   void clearLayer();
   void resizeLayer(U32 countX, U32 countY);
   void resetLayer();

   // ---- query interface
   U32 getTileCountX() const { return mTileCountX; }
   U32 getTileCountY() const { return mTileCountY; }
   F32 getTileSizeX() const { return mTileSizeX; }
   F32 getTileSizeY() const { return mTileSizeY; }
   bool hasGrid() const { return !mGrid.empty(); }
   /// False outside the grid (or without one); else true with the cell (null when empty).
   bool getTile(U32 x, U32 y, cTileObject **tile) const;
   /// The custom data text, or null for an invalid position, an empty cell or an empty text.
   StringTableEntry getTileCustomData(U32 x, U32 y) const;
   /// The cell under a world point (pan and wrap applied), or false.
   bool pickTile(const Point2F &worldPoint, Point2I &cell) const;
   k2dTileMap *getOwnerMap() const { return mpOwnerMap; }

   // ---- tiles
   bool setStaticTile(U32 x, U32 y, const char *imageMapName, U32 frame);
   bool setAnimatedTile(U32 x, U32 y, const char *animationName, bool forceUnique);
   /// The new active tile's id, or 0.
   S32 setActiveTile(U32 x, U32 y, const char *className, const char *datablockName);
   bool clearTile(U32 x, U32 y);

   // ---- settings
   void setWrap(bool x, bool y) { mWrapX = x; mWrapY = y; }
   bool getWrapX() const { return mWrapX; }
   bool getWrapY() const { return mWrapY; }
   void setPanPosition(const Point2F &pan);
   const Point2F &getPanPosition() const { return mPanPosition; }
   void setAutoPan(const Point2F &pan) { mAutoPan = pan; }
   const Point2F &getAutoPan() const { return mAutoPan; }
   const Point2F &getRenderPan() const { return mPanRender; }
   /// False (nothing changes) unless both sizes are above 0.
   bool setTileSize(const Point2F &size);
   void setGridActive(bool on) { mGridActive = on; }
   void setCustomIconActive(bool on) { mCustomIconActive = on; }
   void setScriptIconActive(bool on) { mScriptIconActive = on; }
   void setCursorIconActive(bool on, F32 blinkPeriod);
   void setCursorPosition(const Point2I &cell);
   bool getCursorVisible() const { return mCursorVisible; }
   bool setTileIcons(const char *imageMapName);
   StringTableEntry getLayerFile() const { return mLayerFile; }
   void setLayerFile(const char *fileName);

   // ---- files
   bool saveTileLayer(const char *fileName);
   bool loadTileLayer(const char *fileName);
   /// Only this class's own block (after the base's).
   bool loadBlock(Stream &stream);
   bool saveBlock(Stream &stream, U32 serialiseId);

   /// Splits a pan coordinate p into a whole index n and a fraction f with n + f = p
   /// (0 <= f < 1 for p >= 0, 0 < f <= 1 for p < 0).
   static void splitPan(F32 p, S32 &n, F32 &f);
   /// i wrapped into 0..count-1.
   static S32 wrapIndex(S64 i, U32 count);

private:
   friend struct k2dTileLayerFile;
   cTileObject *makeTile(U32 x, U32 y, k2dTileMap::cRootTileNode *node);
   void releaseCell(cTileObject *&cell);
   void freeGrid();
   /// The kept settings of a cell about to be replaced.
   struct Kept;
   bool placeNode(U32 x, U32 y, k2dTileMap::cRootTileNode *node, const Kept &kept);
   U32 collisionStamp() const;
   void refreshCorners() const;
   void placeTilePhysics(cTileObject *tile, const Point2F &centre, F32 rotation);
   template <class Visit> void walkArea(const RectF &area, const Point2F &pan, Visit visit);
   template <class Visit> void walkRotated(const RectF &area, const Point2F &pan, F32 rotation, Visit visit);
   void renderTile(cTileObject *tile, const Point2F *corners, S32 x, S32 y, const RectF &viewPort,
                   const RectF &viewIntersection);
   void drawIcon(U32 frame, const Point2F *corners);
   static bool setLayerFileField(void *obj, const char *data);

   StringTableEntry mLayerFile;
   U32 mTileCountX, mTileCountY;
   F32 mTileSizeX, mTileSizeY;
   std::vector<cTileObject *> mGrid;
   k2dTileMap *mpOwnerMap;
   bool mWrapX, mWrapY;
   Point2F mPanPosition;
   Point2F mAutoPan;
   Point2F mPanBefore, mPanAfter, mPanRender;
   bool mGridActive, mCustomIconActive, mScriptIconActive, mCursorIconActive;
   F32 mCursorBlinkPeriod;
   F32 mCursorBlinkTimer;
   bool mCursorVisible;
   Point2I mCursorPosition;
   ImageMapLockRef mTileIcons;
   Vector<k2dPhysics *> mDebugPhysicsList;
   U32 mLastSerialiseId;
};
