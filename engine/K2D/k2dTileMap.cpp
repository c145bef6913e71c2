// The tile map: its layers, the shared tile nodes and their release, the tick of animated and
// active tiles, and its script methods.
#include "K2D/k2dTileMap.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <algorithm>

// Drives a scene object whose layers point into one pool of reference-counted nodes. Layers join
// the list through adoptLayer and leave it either by explicit removal or through the deletion
// notice, so the list must only hold layers whose deletion is being watched. The acquire functions
// hand out a node with the caller's reference already counted, and releaseNode undoes exactly one
// such reference. Each animation node also has an entry in mControllers, and each new active tile
// one in mActiveTiles; the tick walks these two lists rather than the nodes. Teardown goes layers
// first, then active tiles, then nodes.
IMPLEMENT_CONOBJECT(k2dTileMap);

k2dTileMap::k2dTileMap() : mLastSerialiseId(0)
{
   mPickable = false;
   mSendAllowed = false;
   mReceiveAllowed = false;
}

k2dTileMap::~k2dTileMap()
{
   // Layers release their nodes before the map goes; anything left is freed here.
   for (cRootTileNode *node : mNodes)
      delete node;
}

// Layers, tiles and nodes are torn down while the map is still a registered object, before the
// parent's removal runs.
void k2dTileMap::onRemove()
{
   deleteAllLayers();
   Parent::onRemove();
}

// Keeps the raw pointers in mLayers and mActiveTiles from dangling when someone else deletes the
// object. The layer's back pointer is cleared here, so the rest of its destruction can't reach the
// map through it. Erasing keeps the order of the others: deleting A from [A, B, C] leaves [B, C].
// A deleted tile's node stays in mNodes, since cells may still hold references to it.
void k2dTileMap::onWatchedObjectDeleted(SimObject *object)
{
   auto layer = std::find(mLayers.begin(), mLayers.end(), object);
   if (layer != mLayers.end())
   {
      (*layer)->mpOwnerMap = nullptr;
      mLayers.erase(layer);
      return;
   }
   auto tile = std::find(mActiveTiles.begin(), mActiveTiles.end(), object);
   if (tile != mActiveTiles.end())
   {
      mActiveTiles.erase(tile);
      return;
   }
   Parent::onWatchedObjectDeleted(object);
}

void k2dTileMap::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   // The map is hidden again on every tick, so a script that makes it visible has no lasting
   // effect.
   setVisible(false);
   for (k2dAnimationController *c : mControllers)
      c->updateAnimation(elapsed);
   // Active tiles may be deleted by their own scripts while ticking.
   Vector<SimObjectPtr<k2dActiveTile>> tiles;
   // The copy holds object pointers that turn null when their tile is deleted. A tile that one
   // tile's script deletes is therefore skipped below, and a tile created during the loop waits
   // for the next tick, because only the copy is walked.
   for (k2dActiveTile *t : mActiveTiles)
      tiles.push_back(t);
   for (k2dActiveTile *t : tiles)
      if (t)
         t->integrate(sceneTime, elapsed, stats);
}

//-----------------------------------------------------------------------------
// Layers
//-----------------------------------------------------------------------------

void k2dTileMap::adoptLayer(k2dTileLayer *layer)
{
   // Needs a scene graph on the map, because the layer is added to it without a null test; both
   // callers check that first. Watching must accompany the push into mLayers, or a deleted layer
   // would stay in the list.
   layer->mpOwnerMap = this;
   layer->setIsChild(true);
   if (layer->getSceneGraph() != getSceneGraph())
      getSceneGraph()->addToScene(layer, true);
   watchDeletionOf(layer);
   mLayers.push_back(layer);
}

k2dTileLayer *k2dTileMap::createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   if (!getSceneGraph())
   {
      Con::printWarning("k2dTileMap::createTileLayer() - Cannot process without SceneGraph!");
      return nullptr;
   }
   // Zero also stands for a count that the script method refused, so those calls end here with
   // this warning.
   if (countX == 0 || countY == 0)
   {
      Con::printWarning("k2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", S32(countX), S32(countY));
      return nullptr;
   }
   // Written as a negated comparison so that NaN, which compares false with everything, is refused
   // along with zero and negative sizes.
   if (!(sizeX > 0.0f) || !(sizeY > 0.0f))
   {
      Con::printWarning("k2dTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return nullptr;
   }
   k2dTileLayer *layer = new k2dTileLayer;
   // The owner is set before the cells are made, and again in adoptLayer. Until registration
   // succeeds the layer is in no list and is not watched, so both failure paths can simply delete
   // it.
   layer->mpOwnerMap = this;
   // The cell limit equals a layer of 4096 by 4096.
   if (!layer->createLayer(countX, countY, sizeX, sizeY, MaxScriptCells, "createTileLayer"))
   {
      delete layer;
      return nullptr;
   }
   layer->setIsChild(true);
   if (!layer->registerObject())
   {
      delete layer;
      return nullptr;
   }
   layer->setLayer(getLayer());
   adoptLayer(layer);
   return layer;
}

void k2dTileMap::addTileLayer(k2dTileLayer *layer)
{
   if (!layer || !getSceneGraph())
      return;
   // Adding a layer that is already listed changes nothing; without this test it would be removed,
   // cleared of its tiles and adopted again.
   if (layer->mpOwnerMap == this && std::find(mLayers.begin(), mLayers.end(), layer) != mLayers.end())
      return;
   // A layer of another map is taken out there first. That clears its tiles, since its cells point
   // to nodes owned by the other map.
   if (layer->mpOwnerMap)
      layer->mpOwnerMap->removeTileLayer(layer);
   adoptLayer(layer);
}

// Gives the layer up without deleting it. Null, a layer of another map and an unlisted layer are
// ignored.
void k2dTileMap::removeTileLayer(k2dTileLayer *layer)
{
   auto it = std::find(mLayers.begin(), mLayers.end(), layer);
   if (!layer || layer->mpOwnerMap != this || it == mLayers.end())
      return;
   layer->setIsChild(false);
   unwatchDeletionOf(layer);
   // The cells are cleared while the owner pointer is still set, because their nodes belong to
   // this map and have to be given back to it.
   layer->clearLayer();
   // Taking the last layer's pointer into the gap changes layer indices: removing A from [A, B, C]
   // gives [C, B], unlike deletion, which keeps the order.
   layer->mpOwnerMap = nullptr;
   // The last layer takes the removed one's place.
   *it = mLayers.back();
   mLayers.pop_back();
}

bool k2dTileMap::deleteTileLayer(U32 index)
{
   if (index >= mLayers.size())
   {
      Con::printWarning("k2dTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                        S32(index), S32(mLayers.size()));
      return false;
   }
   // The list isn't touched here; the deletion notice takes the layer out, and the indices of
   // later layers drop by one.
   mLayers[index]->deleteObject();
   return true;
}

bool k2dTileMap::deleteTileLayerId(SimObjectId id)
{
   for (k2dTileLayer *layer : mLayers)
      if (layer->getId() == id)
      {
         // Returns straight after the deletion, because the notice erases from the very vector
         // this loop is walking.
         layer->deleteObject();
         return true;
      }
   Con::printWarning("k2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", S32(id));
   return false;
}

void k2dTileMap::deleteAllLayers()
{
   // Each deleted layer leaves the list through the deletion notice.
   while (!mLayers.empty())
   {
      k2dTileLayer *layer = mLayers.front();
      layer->deleteObject();
      // Should the notice not have removed the layer, it is dropped here; otherwise the loop would
      // meet the same front entry forever.
      if (!mLayers.empty() && mLayers.front() == layer)
         mLayers.erase(mLayers.begin());
   }
   while (!mActiveTiles.empty())
   {
      k2dActiveTile *tile = mActiveTiles.back();
      // The tile leaves the list and the watch before it is deleted, so its deletion sends no
      // notice back into a list being emptied.
      mActiveTiles.pop_back();
      unwatchDeletionOf(tile);
      tile->deleteObject();
   }
   // Nodes go last, whatever their reference count, once no layer of this map is left to release
   // them. The controllers live inside animation nodes, so mControllers must be emptied along with
   // mNodes.
   for (cRootTileNode *node : mNodes)
      delete node;
   mNodes.clear();
   mControllers.clear();
}

void k2dTileMap::setAllLayersToParent()
{
   for (k2dTileLayer *layer : mLayers)
   {
      layer->setPosition(getParentPhysics().getPosition());
      layer->setSize(getParentPhysics().getSize());
      layer->setRotation(getParentPhysics().getRotation());
   }
}

//-----------------------------------------------------------------------------
// Nodes
//-----------------------------------------------------------------------------

k2dTileMap::cStaticTileNode *k2dTileMap::acquireStaticNode(k2dImageMapDatablock *imageMap, U32 frame)
{
   // A linear search for a node with the same image map and frame. Two cells showing frame 3 of
   // one image map share one node with a count of 2.
   for (cRootTileNode *node : mNodes)
      if (node->mType == STATIC_TILE)
      {
         cStaticTileNode *s = static_cast<cStaticTileNode *>(node);
         if (s->mImageMap.get() == imageMap && s->mFrame == frame)
         {
            s->mReferenceCount++;
            return s;
         }
      }
   cStaticTileNode *s = new cStaticTileNode;
   s->mImageMap.assign(imageMap);
   s->mFrame = frame;
   s->mReferenceCount = 1;
   mNodes.push_back(s);
   return s;
}

k2dTileMap::cAnimationTileNode *k2dTileMap::acquireAnimationNode(k2dAnimationDatablock *animation, bool forceUnique)
{
   // With forceUnique the search is skipped and a new node is made, so the cell gets a controller
   // of its own that can play independently.
   if (!forceUnique)
      for (cRootTileNode *node : mNodes)
         if (node->mType == ANIMATED_TILE)
         {
            cAnimationTileNode *a = static_cast<cAnimationTileNode *>(node);
            if (a->mController.getCurrentAnimation() == animation)
            {
               a->mReferenceCount++;
               return a;
            }
         }
   cAnimationTileNode *a = new cAnimationTileNode;
   // An animation without a name is looked up by its id text. The node enters the lists only after
   // playback has started, so a failure leaves nothing to undo but the node itself.
   if (!a->mController.playAnimation(animation->getName() ? animation->getName() : animation->getIdString(), false,
                                     -1, false))
   {
      delete a;
      return nullptr;
   }
   a->mReferenceCount = 1;
   mNodes.push_back(a);
   // The list keeps a pointer into the node. This is valid because nodes are allocated one by one
   // and don't move when mNodes grows.
   mControllers.push_back(&a->mController);
   return a;
}

// Active tiles are not shared on acquisition: every call creates an object and a node, even for
// the same class and datablock.
k2dTileMap::cActiveTileNode *k2dTileMap::acquireActiveNode(const char *className, const char *datablockName)
{
   ConsoleObject *made = ConsoleObject::create(className);
   k2dActiveTile *tile = nullptr;
   // The class name comes from outside, so the created object's type is checked before the static
   // cast. An object of another class is deleted, and a null from an unknown class passes through
   // the delete harmlessly.
   if (made && AbstractClassRep::isDerivedFrom(made->getClassRep(), k2dActiveTile::getStaticClassRep()))
      tile = static_cast<k2dActiveTile *>(made);
   else
      delete made;
   // The datablock is set before registration, so it is already in place when the tile is
   // registered. A name that finds no active tile datablock is ignored and the tile is made
   // without one.
   if (tile && datablockName && *datablockName)
      if (k2dActiveTileDatablock *db = dynamic_cast<k2dActiveTileDatablock *>(Sim::findObject(datablockName)))
         tile->setDatablock(db);
   if (tile && !tile->registerObject())
   {
      delete tile;
      tile = nullptr;
   }
   if (!tile)
   {
      Con::printWarning("k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (%s)", className);
      return nullptr;
   }
   tile->reset();
   mActiveTiles.push_back(tile);
   watchDeletionOf(tile);
   cActiveTileNode *a = new cActiveTileNode;
   a->mActiveTile = tile;
   a->mReferenceCount = 1;
   mNodes.push_back(a);
   return a;
}

// Drops one reference and destroys the node at zero. The count must be at least 1 on entry, since
// it is unsigned and would wrap.
void k2dTileMap::releaseNode(cRootTileNode *node)
{
   if (!node || --node->mReferenceCount > 0)
      return;
   if (node->mType == ANIMATED_TILE)
   {
      auto *a = static_cast<cAnimationTileNode *>(node);
      // The controller's address is taken out of the tick list before the node that contains it is
      // deleted; otherwise the next tick would update freed memory.
      mControllers.erase(std::find(mControllers.begin(), mControllers.end(), &a->mController));
   }
   else if (node->mType == ACTIVE_TILE)
   {
      auto *a = static_cast<cActiveTileNode *>(node);
      // The pointer is null when the tile was already deleted elsewhere, and then only the node is
      // left to free. Otherwise the tile is unlisted and unwatched first, so its deletion doesn't
      // call back into the map.
      if (k2dActiveTile *tile = a->mActiveTile)
      {
         auto it = std::find(mActiveTiles.begin(), mActiveTiles.end(), tile);
         if (it != mActiveTiles.end())
            mActiveTiles.erase(it);
         unwatchDeletionOf(tile);
         tile->deleteObject();
      }
   }
   auto it = std::find(mNodes.begin(), mNodes.end(), node);
   if (it != mNodes.end())
      mNodes.erase(it);
   delete node;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static k2dTileLayer *findLayer(const char *name)
{
   // Null both for an unknown name and for an object that isn't a tile layer, so callers need one
   // test.
   return dynamic_cast<k2dTileLayer *>(Sim::findObject(name));
}

ConsoleMethod(k2dTileMap, createTileLayer, S32, 3, 6,
              "(countX, countY, sizeX, sizeY) as one, two or four arguments. The new layer's id, or 0.")
{
   F32 v[4] = {0, 0, 0, 0};
   // argc includes the method name and the object, so 3 means one argument such as "16 16 2 2", 4
   // means "16 16" and "2 2", and 6 means four separate numbers. Three arguments fit no form and
   // are refused.
   if (argc == 3 && countElements(argv[2]) == 4)
      for (U32 i = 0; i < 4; i++)
         v[i] = dAtof(extractElement(argv[2], i).c_str());
   else if (argc == 4 && countElements(argv[2]) == 2 && countElements(argv[3]) == 2)
   {
      const Point2F counts = parsePoint2F(argv[2]), sizes = parsePoint2F(argv[3]);
      v[0] = counts.x, v[1] = counts.y, v[2] = sizes.x, v[3] = sizes.y;
   }
   else if (argc == 6)
      for (U32 i = 0; i < 4; i++)
         v[i] = dAtof(argv[2 + i]);
   else
   {
      Con::printWarning("k2dTileMap::createTileLayer() - Invalid number of parameters!");
      return 0;
   }
   // Negative or huge counts are refused rather than wrapped.
   auto count = [](F32 c) { return c >= 1.0f && c < 4294967296.0f ? U32(c) : 0u; };
   // Fractions are cut off, so 3.7 becomes 3, while -1, 0.5 and NaN become 0 and are refused by
   // createTileLayer.
   k2dTileLayer *layer = object->createTileLayer(count(v[0]), count(v[1]), v[2], v[3]);
   return layer ? S32(layer->getId()) : 0;
}

ConsoleMethod(k2dTileMap, addTileLayer, void, 3, 3, "(layer) Takes a layer into the map.")
{
   k2dTileLayer *layer = findLayer(argv[2]);
   if (!layer)
   {
      Con::printError("Unable to find layer %s for k2dTileMap::addTileLayer", argv[2]);
      return;
   }
   object->addTileLayer(layer);
}

ConsoleMethod(k2dTileMap, removeTileLayer, void, 3, 3, "(layer) Takes a layer out of the map (its tiles are cleared).")
{
   k2dTileLayer *layer = findLayer(argv[2]);
   if (!layer)
   {
      Con::printError("Unable to find layer %s for k2dTileMap::removeTileLayer", argv[2]);
      return;
   }
   object->removeTileLayer(layer);
}

ConsoleMethod(k2dTileMap, deleteAllLayers, void, 2, 2, "() Deletes every layer.")
{
   object->deleteAllLayers();
}

ConsoleMethod(k2dTileMap, deleteTileLayer, void, 3, 3, "(index) Deletes a layer.")
{
   // An index of -1 becomes 4294967295 as unsigned, which fails the range check, and the warning
   // prints it as -1 again.
   object->deleteTileLayer(U32(dAtoi(argv[2])));
}

ConsoleMethod(k2dTileMap, deleteTileLayerId, void, 3, 3, "(id) Deletes a layer of this map.")
{
   object->deleteTileLayerId(SimObjectId(dAtoi(argv[2])));
}

ConsoleMethod(k2dTileMap, getTileLayerCount, S32, 2, 2, "() The number of layers.")
{
   return S32(object->getTileLayerCount());
}

ConsoleMethod(k2dTileMap, getTileLayer, S32, 3, 3, "(index) The layer's id, or -1.")
{
   const S32 index = dAtoi(argv[2]);
   // A negative index turns into a huge unsigned one, for which the lookup returns null.
   k2dTileLayer *layer = object->getTileLayer(U32(index));
   if (!layer)
   {
      Con::printWarning("k2dTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                        index, S32(object->getTileLayerCount()));
      return -1;
   }
   return S32(layer->getId());
}

ConsoleMethod(k2dTileMap, setAllLayersToParent, void, 2, 2, "() Every layer takes the map's position, size and rotation.")
{
   object->setAllLayersToParent();
}

ConsoleMethod(k2dTileMap, loadTileMapDataBlock, bool, 3, 3, "(datablockName) Loads the datablock's tilemapFile.")
{
   return object->loadTileMapDataBlock(argv[2]);
}

ConsoleMethod(k2dTileMap, loadTileMap, bool, 3, 3, "(file) Replaces the layers with a tile map file's.")
{
   return object->loadTileMap(argv[2]);
}

ConsoleMethod(k2dTileMap, saveTileMap, bool, 3, 3, "(file) Saves the map and its layers.")
{
   return object->saveTileMap(argv[2]);
}
