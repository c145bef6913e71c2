#pragma once
// The tile map every scene graph creates as its global tile map.
// stub: replaced by the tile map type with its layers; until then it is a scene
// object that cannot be picked and never collides.
#include "K2D/k2dSceneObject.h"

class k2dTileMap : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dTileMap();
   DECLARE_CONOBJECT(k2dTileMap);
   static void initPersistFields() { Parent::initPersistFields(); }
};
