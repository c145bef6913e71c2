// stub: replaced by the tile map type.
#include "K2D/k2dTileMap.h"

IMPLEMENT_CONOBJECT(k2dTileMap);

k2dTileMap::k2dTileMap()
{
   mPickable = false;
   mSendAllowed = false;
   mReceiveAllowed = false;
}
