#pragma once
// Active tiles: script-created objects that fill a tile layer cell with their own behaviour.
// The owner tile map resets them, ticks them and streams them; the layer asks them to draw
// their cell. Two sample kinds: a gun turret that turns an image-map frame towards a tracked
// scene object, and a test tile that pulses a random colour.
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dDebugStats.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dStreamVersionTable.h"
#include "console/simBase.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class k2dSceneObject;

class k2dActiveTileDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   DECLARE_CONOBJECT(k2dActiveTileDatablock);
};

class k2dTestTileDatablock : public k2dActiveTileDatablock
{
   typedef k2dActiveTileDatablock Parent;

public:
   DECLARE_CONOBJECT(k2dTestTileDatablock);
};

class k2dActiveTile : public SimObject
{
   typedef SimObject Parent;

public:
   k2dActiveTile();
   DECLARE_CONOBJECT(k2dActiveTile);

   bool onAdd() override;
   void onRemove() override;

   virtual void reset() {}
   virtual void integrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) {}
   /// Draws the cell whose four world corners are given (corner 0, then clockwise on screen).
   virtual void render(const RectF &viewPort, const RectF &viewIntersection, const Point2F *corners) {}
   virtual bool loadStream(Stream &stream);
   virtual bool saveStream(Stream &stream);

   void setDatablock(k2dActiveTileDatablock *datablock) { mDatablock = datablock; }
   k2dActiveTileDatablock *getDatablock() const { return mDatablock; }

   static const k2dStreamVersionTable<k2dActiveTile> &streamTable();

protected:
   SimObjectPtr<k2dActiveTileDatablock> mDatablock;
};

class k2dGunTurret : public k2dActiveTile
{
   typedef k2dActiveTile Parent;

public:
   k2dGunTurret();
   DECLARE_CONOBJECT(k2dGunTurret);

   void render(const RectF &viewPort, const RectF &viewIntersection, const Point2F *corners) override;
   bool loadStream(Stream &stream) override;
   bool saveStream(Stream &stream) override;

   bool setImageMap(const char *name, S32 frame);
   bool setFrame(S32 frame);
   bool setTrackObject(const char *name);
   k2dSceneObject *getTrackObject() const;
   bool canRender() const;

private:
   ImageMapLockRef mImageMap;   ///< holds its textures loaded while shown
   S32 mFrame;
   SimObjectPtr<SimObject> mTrackObject;
};

class k2dTestTile : public k2dActiveTile
{
   typedef k2dActiveTile Parent;

public:
   k2dTestTile();
   DECLARE_CONOBJECT(k2dTestTile);

   bool onAdd() override;
   void reset() override;
   void integrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void render(const RectF &viewPort, const RectF &viewIntersection, const Point2F *corners) override;
   bool loadStream(Stream &stream) override;
   bool saveStream(Stream &stream) override;

   /// The brightness factor of the colour now: (phase + time) modulo 1.
   F32 getBrightness() const;
   F32 getTime() const { return mTime; }
   void setTime(F32 time) { mTime = time; }
   F32 getPhase() const { return mPhase; }
   const F32 *getColour() const { return mColour; }

   static const k2dStreamVersionTable<k2dTestTile> &testStreamTable();

private:
   F32 mTime;
   F32 mPhase;
   F32 mColour[4];
};
