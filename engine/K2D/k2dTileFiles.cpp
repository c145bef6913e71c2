// Tile layer ("2DTL") and tile map ("2DTM") blocks, the tile layer and tile map files, and
// the LayerFile field. A load reads into a fresh grid (for a map, fresh layers) that takes
// the old content's place only when the whole read succeeded.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"
#include "core/stringTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Expands a script path and copies it out of the local buffer. A null name gives an empty string,
// while a path that cannot be expanded, or expands to nothing, is returned as it was given, so
// callers can pass unchecked arguments and let opening the file fail instead.
std::string expandName(const char *fileName)
{
   char buffer[1024];
   if (!fileName || !Con::expandScriptPath(buffer, sizeof(buffer), fileName) || !buffer[0])
      return fileName ? fileName : "";
   return buffer;
}

// Compares before subtracting because the numbers are unsigned: at position 12 of a 10 byte stream
// the difference would wrap to a huge count, while this gives 0. The loaders use the result as an
// upper limit for counts taken from the stream.
U32 bytesLeft(Stream &stream)
{
   const U32 size = stream.getStreamSize(), at = stream.getPosition();
   return size > at ? size - at : 0;
}

bool finite(F32 v) { return std::isfinite(v); }
} // namespace

/// The readers and writers of the layer block.
struct k2dTileLayerFile
{
   // The version 2 layout lacks the custom data text of each cell and is otherwise the same, so
   // both versions share this reader and the flag decides whether that text is expected.
   static bool read(k2dTileLayer &layer, Stream &stream, bool withCustomData);
   static bool readV2(k2dTileLayer &layer, Stream &stream) { return read(layer, stream, false); }
   static bool readV3(k2dTileLayer &layer, Stream &stream) { return read(layer, stream, true); }
   static bool writeV3(k2dTileLayer &layer, Stream &stream);
   static bool readCells(k2dTileLayer &layer, Stream &stream, bool withCustomData);
};

static const k2dStreamVersionTable<k2dTileLayer> &layerTable()
{
   // Version 2 has a reader but no writer, so such blocks can be loaded while saves use version 3.
   static const k2dStreamVersionTable<k2dTileLayer> table(
      "k2dTileLayer", k2dStream::headerId("2DTL"), 3,
      {{2, true, k2dTileLayerFile::readV2, nullptr}, {3, false, k2dTileLayerFile::readV3, k2dTileLayerFile::writeV3}});
   return table;
}

bool k2dTileLayerFile::read(k2dTileLayer &layer, Stream &stream, bool withCustomData)
{
   U32 countX = 0, countY = 0;
   F32 sizeX = 0, sizeY = 0;
   U8 wrapX = 0, wrapY = 0;
   Point2F pan, autoPan;
   // The order must match writeV3, since the fields carry no tags. Everything goes into locals, so
   // a short stream fails before the layer has changed.
   if (!stream.read(&countX) || !stream.read(&countY) || !stream.read(&sizeX) || !stream.read(&sizeY) ||
       !stream.read(&wrapX) || !stream.read(&wrapY) || !stream.read(&pan.x) || !stream.read(&pan.y) ||
       !stream.read(&autoPan.x) || !stream.read(&autoPan.y))
      return false;
   // integrateObject adds the auto pan to the pan, so a single NaN or infinity in either would
   // stay in the pan from then on. Tile sizes get a similar test in createLayer.
   if (!finite(pan.x) || !finite(pan.y) || !finite(autoPan.x) || !finite(autoPan.y))
   {
      Con::printWarning("k2dTileLayer::loadStream() - Invalid pan values!");
      return false;
   }
   if (!layer.mpOwnerMap)
   {
      Con::printWarning("k2dTileLayer::loadStream() - Layer is not in a tile map!");
      return false;
   }

   // The new content goes into a fresh grid; the old one comes back on any failure.
   std::vector<k2dTileLayer::cTileObject *> oldGrid;
   // The swap leaves mGrid empty, so the freeGrid call inside createLayer finds nothing and the
   // old cells survive until the outcome is known.
   oldGrid.swap(layer.mGrid);
   const U32 oldCountX = layer.mTileCountX, oldCountY = layer.mTileCountY;
   const F32 oldSizeX = layer.mTileSizeX, oldSizeY = layer.mTileSizeY;
   // Each cell takes at least one byte.
   bool ok = layer.createLayer(countX, countY, sizeX, sizeY, bytesLeft(stream), "loadStream");
   // The limit passed to createLayer refuses absurd counts before memory is taken: with 100 bytes
   // left, 20 by 10 cells fail because 200 is more than 100. Cells are read only if the grid was
   // made.
   ok = ok && readCells(layer, stream, withCustomData);
   if (!ok)
   {
      // Releases the cells read so far before the old grid comes back; after the swap they would
      // be lost, since the vector holds plain pointers. When createLayer refused the numbers, the
      // grid is still empty and this does nothing.
      layer.freeGrid();
      layer.mGrid.swap(oldGrid);
      layer.mTileCountX = oldCountX, layer.mTileCountY = oldCountY;
      layer.mTileSizeX = oldSizeX, layer.mTileSizeY = oldSizeY;
      return false;
   }
   // Past the last point of failure. Letting the vector go would free just the pointers, so each
   // old cell is released by hand and its node returned to the map.
   for (k2dTileLayer::cTileObject *&cell : oldGrid)
      layer.releaseCell(cell);
   layer.mWrapX = wrapX != 0;
   layer.mWrapY = wrapY != 0;
   // setPanPosition also resets the values used for interpolation, so the loaded layer starts at
   // its pan instead of sliding there from the former one. A failed load returns before these
   // lines and leaves wrap and pan alone.
   layer.setPanPosition(pan);
   layer.mAutoPan = autoPan;
   return true;
}

bool k2dTileLayerFile::readCells(k2dTileLayer &layer, Stream &stream, bool withCustomData)
{
   char name[256], second[256];
   // The stream runs down the columns although the grid is stored by rows. In a grid of 3 by 2 the
   // cells arrive for the indices 0, 3, 1, 4, 2, 5; writeV3 uses the same nesting, and both must
   // change together.
   for (U32 x = 0; x < layer.mTileCountX; x++)
      for (U32 y = 0; y < layer.mTileCountY; y++)
      {
         U8 present = 0;
         if (!stream.read(&present))
            return false;
         if (!present)
            continue;
         U32 type = 0;
         if (!stream.read(&type))
            return false;
         bool made = false;
         if (type == k2dTileMap::STATIC_TILE)
         {
            U32 frame = 0;
            // The chain stops at the first failure, so the setter runs only with complete
            // arguments. It also checks the datablock and the frame, which means a file naming an
            // absent image map does not load.
            made = k2dStream::readString(stream, name) && stream.read(&frame) &&
                   layer.setStaticTile(x, y, name, frame);
         }
         else if (type == k2dTileMap::ANIMATED_TILE)
         {
            U8 unique = 0;
            made = k2dStream::readString(stream, name) && stream.read(&unique) &&
                   layer.setAnimatedTile(x, y, name, unique != 0);
         }
         else if (type == k2dTileMap::ACTIVE_TILE)
         {
            if (!k2dStream::readString(stream, name) || !k2dStream::readString(stream, second))
               return false;
            const S32 id = layer.setActiveTile(x, y, name, second);
            // setActiveTile returns an id, or 0 when it failed. The object behind the id then
            // reads its own block, which follows the two names in the stream.
            k2dActiveTile *tile = id ? dynamic_cast<k2dActiveTile *>(Sim::findObjectById(SimObjectId(id))) : nullptr;
            made = tile && tile->loadStream(stream);
         }
         if (!made)
            return false;
         k2dTileLayer::cTileObject *tile = layer.mGrid[x + size_t(y) * layer.mTileCountX];
         if (!tile || !tile->mPhysics.loadStream(stream))
            return false;
         // The cell's place and size belong to the layer, whatever the stream said.
         tile->mPhysics.setSize(Point2F(layer.mTileSizeX, layer.mTileSizeY));
         if (withCustomData)
         {
            if (!k2dStream::readString(stream, name))
               return false;
            tile->mCustomData = StringTable->insert(name);
         }
         U8 flags[4];
         if (!k2dStream::readString(stream, name) || !stream.read(&flags[0]) || !stream.read(&flags[1]) ||
             !stream.read(&flags[2]) || !stream.read(&flags[3]))
            return false;
         tile->mScript = StringTable->insert(name);
         tile->mScriptActioned = flags[0] != 0;
         tile->mCollisionActive = flags[1] != 0;
         tile->mFlipX = flags[2] != 0;
         tile->mFlipY = flags[3] != 0;
      }
   return true;
}

bool k2dTileLayerFile::writeV3(k2dTileLayer &layer, Stream &stream)
{
   if (!stream.write(layer.mTileCountX) || !stream.write(layer.mTileCountY) || !stream.write(layer.mTileSizeX) ||
       !stream.write(layer.mTileSizeY) || !stream.write(U8(layer.mWrapX)) || !stream.write(U8(layer.mWrapY)) ||
       !stream.write(layer.mPanPosition.x) || !stream.write(layer.mPanPosition.y) ||
       !stream.write(layer.mAutoPan.x) || !stream.write(layer.mAutoPan.y))
      return false;
   for (U32 x = 0; x < layer.mTileCountX; x++)
      for (U32 y = 0; y < layer.mTileCountY; y++)
      {
         // An empty grid can go with counts that are not zero, since freeGrid leaves the counts
         // alone. Such cells are written as absent.
         k2dTileLayer::cTileObject *tile = layer.mGrid.empty() ? nullptr : layer.mGrid[x + size_t(y) * layer.mTileCountX];
         if (!stream.write(U8(tile ? 1 : 0)))
            return false;
         if (!tile)
            continue;
         k2dTileMap::cRootTileNode *node = tile->mpNode;
         if (!stream.write(U32(node->mType)))
            return false;
         bool ok = true;
         if (node->mType == k2dTileMap::STATIC_TILE)
         {
            auto *s = static_cast<k2dTileMap::cStaticTileNode *>(node);
            k2dImageMapDatablock *map = s->mImageMap.get();
            ok = k2dStream::writeString(stream, map && map->getName() ? map->getName() : "") && stream.write(s->mFrame);
         }
         else if (node->mType == k2dTileMap::ANIMATED_TILE)
         {
            auto *a = static_cast<k2dTileMap::cAnimationTileNode *>(node);
            k2dAnimationDatablock *anim = a->mController.getCurrentAnimation();
            // A node used by one cell is written as unique and a shared one is not: with 3 cells
            // on a node the byte is 0, and loading then asks the map for a node without forcing a
            // new one.
            ok = k2dStream::writeString(stream, anim && anim->getName() ? anim->getName() : "") &&
                 stream.write(U8(node->mReferenceCount < 2 ? 1 : 0));
         }
         else
         {
            k2dActiveTile *t = static_cast<k2dTileMap::cActiveTileNode *>(node)->mActiveTile;
            if (!t)
               return false;
            k2dActiveTileDatablock *db = t->getDatablock();
            // Class, datablock name, then the tile's own block: the reader needs the first two to
            // create the object that reads the third.
            ok = k2dStream::writeString(stream, t->getClassName()) &&
                 k2dStream::writeString(stream, db && db->getName() ? db->getName() : "") && t->saveStream(stream);
         }
         // Every cell writes its physics block: each write gets a pass number of its own.
         static U32 physicsPass = 0x80000000u;
         ok = ok && tile->mPhysics.saveStream(stream, ++physicsPass, 0);
         ok = ok && k2dStream::writeString(stream, tile->mCustomData) && k2dStream::writeString(stream, tile->mScript) &&
              stream.write(U8(tile->mScriptActioned)) && stream.write(U8(tile->mCollisionActive)) &&
              stream.write(U8(tile->mFlipX)) && stream.write(U8(tile->mFlipY));
         if (!ok)
            return false;
      }
   return true;
}

bool k2dTileLayer::loadBlock(Stream &stream) { return layerTable().load(*this, stream); }

bool k2dTileLayer::saveBlock(Stream &stream, U32 serialiseId)
{
   return layerTable().save(*this, stream, mLastSerialiseId, serialiseId);
}

bool k2dTileLayer::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded, bool keep)
{
   return Parent::loadStream(stream, graph, loaded, keep) && loadBlock(stream);
}

bool k2dTileLayer::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   return Parent::saveStream(stream, serialiseId, serialiseKey) && saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Layer files
//-----------------------------------------------------------------------------

bool k2dTileLayer::saveTileLayer(const char *fileName)
{
   if (!mpOwnerMap)
      return false;
   k2dSceneGraph *graph = mpOwnerMap->getSceneGraph();
   if (!graph)
   {
      Con::printWarning("k2dTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   const std::string name = expandName(fileName);
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.", name.c_str());
      return false;
   }
   // The layer is written to memory first, so a save that fails halfway does not touch the file.
   k2dMemoryStream bytes;
   if (!saveStream(bytes, graph->nextSerialiseId(), 0))
   {
      Con::printWarning("k2dTileMap::saveTileLayer() - Could not Save to Stream '%s' for Tile-Layer Save.", name.c_str());
      return false;
   }
   if (!k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.", name.c_str());
      return false;
   }
   // The script callback may delete this layer. The id is taken beforehand and looked up
   // afterwards, and members are touched only if it still belongs to this object.
   const SimObjectId id = getId();
   Con::executeMethodArgs(this, 1, "onLayerSaved");
   if (Sim::findObjectById(id) == this)
      mLayerFile = StringTable->insert(fileName);
   return true;
}

bool k2dTileLayer::loadTileLayer(const char *fileName)
{
   if (!mpOwnerMap)
   {
      Con::printError("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   const std::string name = expandName(fileName);
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dTileMap::loadTileLayer() - Could not Open File '%s' for Tile-Layer Load.", name.c_str());
      return false;
   }
   Vector<k2dSceneObject *> loaded;
   const bool ok = loadStream(*stream, mpOwnerMap->getSceneGraph(), loaded, true);
   gResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::printWarning("k2dTileMap::loadTileLayer() - Could not Read from Stream '%s' for Tile-Layer Load.", name.c_str());
      return false;
   }
   // Cells loaded from a file may carry the script actioned flag; the reset clears it, so scripts
   // can fire again, and restarts animations and active tiles.
   resetLayer();
   mLayerFile = StringTable->insert(fileName);
   return true;
}

void k2dTileLayer::setLayerFile(const char *fileName)
{
   if (!fileName)
      fileName = "";
   if (!std::strcmp(fileName, "-"))
   {
      mLayerFile = StringTable->insert("");
      return;
   }
   // Stored before anything is loaded: onAdd reads it to make up for a load that could not run
   // yet, and it stays set even if the load below does not succeed.
   mLayerFile = StringTable->insert(fileName);
   // Not yet registered: the file is loaded when the layer is added.
   if (!*fileName || !isProperlyAdded())
      return;
   k2dSceneGraph *graph = getSceneGraph() ? getSceneGraph() : k2dSceneGraph::getLoadingSceneGraph();
   k2dTileMap *map = graph ? graph->getGlobalTileMap() : nullptr;
   if (!map)
      return;
   if (mpOwnerMap != map)
   {
      // The cells go back to the map that supplied their nodes, so this must come before the owner
      // changes. The 1 by 1 grid gives the layer valid counts and sizes when it joins the global
      // map; loading then replaces it.
      freeGrid();
      createLayer(1, 1, 1, 1);
      map->addTileLayer(this);
   }
   loadTileLayer(fileName);
}

bool k2dTileLayer::setLayerFileField(void *obj, const char *data)
{
   // setLayerFile has already stored the name, and for a dash it stores an empty one, so the false
   // keeps the console from writing the raw text over it.
   static_cast<k2dTileLayer *>(obj)->setLayerFile(data);
   return false;
}

//-----------------------------------------------------------------------------
// The map block and map files
//-----------------------------------------------------------------------------

static bool mapReadV2(k2dTileMap &map, Stream &stream);
static bool mapWriteV2(k2dTileMap &map, Stream &stream);

static const k2dStreamVersionTable<k2dTileMap> &mapTable()
{
   static const k2dStreamVersionTable<k2dTileMap> table("k2dTileMap", k2dStream::headerId("2DTM"), 2,
                                                        {{2, false, mapReadV2, mapWriteV2}});
   return table;
}

static bool mapReadV2(k2dTileMap &map, Stream &stream)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // The count is limited by the bytes that remain: with 100 left, 6 layers pass and 7 do not,
   // which keeps a damaged count from creating a flood of objects.
   k2dSceneGraph *graph = map.getSceneGraph();
   // A layer takes far more than 16 bytes; a count the stream cannot hold is refused.
   if (!graph || count > bytesLeft(stream) / 16)
      return false;
   for (U32 i = 0; i < count; i++)
   {
      k2dTileLayer *layer = new k2dTileLayer;
      layer->setIsChild(true);
      // A layer that failed to register is deleted directly. Once addTileLayer has run, a failure
      // just returns, and the map's loadStream removes the layer.
      if (!layer->registerObject())
      {
         delete layer;
         return false;
      }
      // Must come before the layer's block is read, since that reader refuses a layer without an
      // owner map.
      map.addTileLayer(layer);
      Vector<k2dSceneObject *> loaded;
      if (!layer->loadStream(stream, graph, loaded, true))
         return false;
   }
   return true;
}

static bool mapWriteV2(k2dTileMap &map, Stream &stream)
{
   if (!stream.write(U32(map.getTileLayerCount())))
      return false;
   k2dSceneGraph *graph = map.getSceneGraph();
   const U32 id = graph ? graph->getSerialiseCounter() : 0;
   for (k2dTileLayer *layer : map.getLayers())
      if (!layer->saveStream(stream, id, 0))
         return false;
   return true;
}

bool k2dTileMap::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded, bool keep)
{
   if (!Parent::loadStream(stream, graph, loaded, keep))
      return false;
   // The new layers replace the old ones only when the whole block was read.
   const Vector<k2dTileLayer *> old = mLayers;
   // The reader adds its layers next to the old ones, so mLayers holds both sets until the loop
   // below picks which to drop.
   const bool ok = mapTable().load(*this, stream);
   Vector<k2dTileLayer *> doomed;
   // One comparison serves both outcomes: after a good read the layers found in old are dropped,
   // after a failed one those that are not. With old A and B and new C, success deletes A and B,
   // failure deletes C.
   for (k2dTileLayer *layer : mLayers)
      if ((std::find(old.begin(), old.end(), layer) != old.end()) == ok)
         doomed.push_back(layer);
   for (k2dTileLayer *layer : doomed)
      layer->deleteObject();
   return ok;
}

bool k2dTileMap::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return mapTable().save(*this, stream, mLastSerialiseId, serialiseId);
}

bool k2dTileMap::saveTileMap(const char *fileName)
{
   if (mLayers.empty())
   {
      Con::printWarning("k2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("k2dTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   const std::string name = expandName(fileName);
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.", name.c_str());
      return false;
   }
   k2dMemoryStream bytes;
   if (!saveStream(bytes, getSceneGraph()->nextSerialiseId(), 0))
   {
      Con::printWarning("k2dTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save.", name.c_str());
      return false;
   }
   if (!k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.", name.c_str());
      return false;
   }
   return true;
}

bool k2dTileMap::loadTileMap(const char *fileName)
{
   if (!getSceneGraph())
   {
      Con::printWarning("k2dTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   const std::string name = expandName(fileName);
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.", name.c_str());
      return false;
   }
   Vector<k2dSceneObject *> loaded;
   const bool ok = loadStream(*stream, getSceneGraph(), loaded, true);
   gResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::printWarning("k2dTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load.", name.c_str());
      return false;
   }
   // Runs only after a full load, and makes each layer enabled and visible whatever state the load
   // left it in.
   for (k2dTileLayer *layer : mLayers)
   {
      layer->resetLayer();
      layer->setEnabled(true);
      layer->setVisible(true);
      layer->setFlags(ModStaticFields | ModDynamicFields);
   }
   setLifetime(0);
   return true;
}

bool k2dTileMap::loadTileMapDataBlock(const char *name)
{
   if (!getSceneGraph())
   {
      Con::printWarning("k2dTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   const std::string expanded = expandName(name);
   k2dSceneObjectDatablock *db = dynamic_cast<k2dSceneObjectDatablock *>(Sim::findObject(expanded.c_str()));
   if (!k2dBaseDatablock::isValidDatablock(db))
   {
      Con::printWarning("k2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", name);
      return false;
   }
   // An unnamed datablock is set by its id text. It is applied before the file is loaded and stays
   // applied if that load fails.
   setConfigDatablock(db->getName() ? db->getName() : db->getIdString());
   return loadTileMap(k2dStream::getDynamicField(db, "tilemapFile"));
}
