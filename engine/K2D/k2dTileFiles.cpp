// Tile layer and tile map blocks and files.
#include "K2D/k2dTileLayer.h"

// stub: replaced by the "2DTL" and "2DTM" blocks and the tile file operations.
bool k2dTileLayer::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded, bool keep)
{
   return Parent::loadStream(stream, graph, loaded, keep);
}
bool k2dTileLayer::saveStream(Stream &stream, U32 id, U32 key) { return Parent::saveStream(stream, id, key); }
bool k2dTileLayer::saveTileLayer(const char *) { return false; }
bool k2dTileLayer::loadTileLayer(const char *) { return false; }
void k2dTileLayer::setLayerFile(const char *file) { mLayerFile = StringTable->insert(file ? file : ""); }
bool k2dTileLayer::setLayerFileField(void *obj, const char *data)
{
   static_cast<k2dTileLayer *>(obj)->setLayerFile(data);
   return false;
}
bool k2dTileMap::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded, bool keep)
{
   return Parent::loadStream(stream, graph, loaded, keep);
}
bool k2dTileMap::saveStream(Stream &stream, U32 id, U32 key) { return Parent::saveStream(stream, id, key); }
bool k2dTileMap::saveTileMap(const char *) { return false; }
bool k2dTileMap::loadTileMap(const char *) { return false; }
bool k2dTileMap::loadTileMapDataBlock(const char *) { return false; }
