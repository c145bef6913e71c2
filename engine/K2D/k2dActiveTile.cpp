// Active tiles and the two sample kinds: registration with the datablock check, the turret
// and test-tile drawing, and the "2DAT" blocks.
#include "K2D/k2dActiveTile.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <cmath>

// Registers tile objects with the console and gives them their checks, ticking, drawing and stream
// blocks. Registration runs the base check first and then the narrower one of the derived kind. A
// turret needs an image map before its frame can be changed, and a target as well before it draws;
// the setters check their input and the drawing code checks the stored state again. A test tile
// gets a random colour and phase on reset, advances its time on each tick and turns phase and time
// into a brightness when drawn. In a stream the base block comes first and the derived block
// follows.
IMPLEMENT_CO_DATABLOCK_V1(k2dActiveTileDatablock);
IMPLEMENT_CO_DATABLOCK_V1(k2dTestTileDatablock);
IMPLEMENT_CONOBJECT(k2dActiveTile);
IMPLEMENT_CONOBJECT(k2dGunTurret);
IMPLEMENT_CONOBJECT(k2dTestTile);

//-----------------------------------------------------------------------------
// k2dActiveTile
//-----------------------------------------------------------------------------

k2dActiveTile::k2dActiveTile() {}

bool k2dActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   k2dActiveTileDatablock *db = mDatablock;
   // A tile without a datablock is accepted; one that is set but invalid stops the registration.
   if (db && !k2dBaseDatablock::isValidDatablock(db))
   {
      Con::printWarning("k2dActiveTile::onAdd() - k2dActiveTile Datablock is invalid! (%s)",
                        db->getName() ? db->getName() : "");
      return false;
   }
   return true;
}

void k2dActiveTile::onRemove() { Parent::onRemove(); }

// Stands in as both reader and writer for blocks without a body, so it moves no bytes and cannot
// fail.
static bool noBody(k2dActiveTile &, Stream &) { return true; }

const k2dStreamVersionTable<k2dActiveTile> &k2dActiveTile::streamTable()
{
   static const k2dStreamVersionTable<k2dActiveTile> table("k2dActiveTile", k2dStream::headerId("2DAT"), 1,
                                                           {{1, false, noBody, noBody}});
   return table;
}

bool k2dActiveTile::loadStream(Stream &stream) { return streamTable().load(*this, stream); }
bool k2dActiveTile::saveStream(Stream &stream) { return streamTable().saveNow(*this, stream); }

//-----------------------------------------------------------------------------
// k2dGunTurret
//-----------------------------------------------------------------------------

k2dGunTurret::k2dGunTurret() : mFrame(0) {}

static const k2dStreamVersionTable<k2dActiveTile> &turretTable()
{
   static const k2dStreamVersionTable<k2dActiveTile> table("k2dGunTurret", k2dStream::headerId("2DAT"), 1,
                                                           {{1, false, noBody, noBody}});
   return table;
}

// The base block comes first on both paths, and a failure there skips the turret's own block.
// Saving and loading must keep the same order, as both blocks carry the same header id and cannot
// be told apart by it.
bool k2dGunTurret::loadStream(Stream &stream) { return Parent::loadStream(stream) && turretTable().load(*this, stream); }
bool k2dGunTurret::saveStream(Stream &stream) { return Parent::saveStream(stream) && turretTable().saveNow(*this, stream); }

// Stores the map and the frame together after both have passed, so a refused call leaves the
// turret showing what it showed before.
bool k2dGunTurret::setImageMap(const char *name, S32 frame)
{
   if (!name || !*name)
      return false;
   // The cast gives null for a missing object and for one of another type, so the validity check
   // has to come before the frame count is read.
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(name));
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dGunTurret::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // The unsigned compare covers both ends: -1 becomes 4294967295 and is refused like any frame
   // past the last. With four frames, 0 to 3 pass.
   if (U32(frame) >= map->getFrameCount())
   {
      Con::printWarning("k2dGunTurret::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                        frame, name);
      return false;
   }
   mImageMap.assign(map);
   mFrame = frame;
   return true;
}

bool k2dGunTurret::setFrame(S32 frame)
{
   if (!k2dBaseDatablock::isValidDatablock(mImageMap))
   {
      Con::printWarning("k2dGunTurret::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!");
      return false;
   }
   if (U32(frame) >= mImageMap->getFrameCount())
   {
      Con::printWarning("k2dGunTurret::setFrame() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)", frame,
                        getIdString());
      return false;
   }
   mFrame = frame;
   return true;
}

// An unknown name or an object that is not a scene object is refused, and the former target stays.
bool k2dGunTurret::setTrackObject(const char *name)
{
   k2dSceneObject *object = dynamic_cast<k2dSceneObject *>(Sim::findObject(name));
   if (!object)
   {
      Con::printWarning("k2dGunTurret::setTrackObject() - Track Object is invalid! (%s)", name);
      return false;
   }
   mTrackObject = object;
   return true;
}

// The static cast is sound because setTrackObject stores nothing but a k2dSceneObject here; a null
// pointer stays null.
k2dSceneObject *k2dGunTurret::getTrackObject() const { return static_cast<k2dSceneObject *>(mTrackObject.getObject()); }

// The frame range is tested again because the setters compared it with the frame count at the time
// of their call.
bool k2dGunTurret::canRender() const
{
   return k2dBaseDatablock::isValidDatablock(mImageMap) && getTrackObject() &&
          U32(mFrame) < mImageMap->getFrameCount();
}

void k2dGunTurret::render(const RectF &, const RectF &, const Point2F *corners)
{
   if (!canRender() || !GLBinding::isLoaded())
      return;
   const F32 *uv = mImageMap->getFrameTexCoords(mFrame);
   // Opposite corners of the cell average to its centre, which is the pivot for the turn.
   const Point2F c = (corners[0] + corners[2]) * 0.5f;
   const Point2F t = getTrackObject()->getParentPhysics().getRenderPosition();
   // Zero degrees points towards smaller y, and the angle grows towards larger x. From a centre of
   // (0,0), a target at (0,-10) gives 0, one at (10,0) gives 90 and one at (0,10) gives 180.
   const F32 angle = mRadToDeg(std::atan2(t.x - c.x, c.y - t.y));
   F32 matrix[4];
   k2dRotationMatrix(-angle, matrix, nullptr);
   Point2F turned[4];
   for (U32 i = 0; i < 4; i++)
      turned[i] = rotateAboutPoint(matrix, corners[i], c);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, mImageMap->getFrameTexture(mFrame).getGLName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBegin(GL_QUADS);
   // The corners run round the quad, so u and v change in turn: uv[0] and uv[1] belong to corner
   // 0, uv[2] and uv[3] to the opposite corner 2.
   glTexCoord2f(uv[0], uv[1]);
   glVertex2f(turned[0].x, turned[0].y);
   glTexCoord2f(uv[2], uv[1]);
   glVertex2f(turned[1].x, turned[1].y);
   glTexCoord2f(uv[2], uv[3]);
   glVertex2f(turned[2].x, turned[2].y);
   glTexCoord2f(uv[0], uv[3]);
   glVertex2f(turned[3].x, turned[3].y);
   glEnd();
   glDisable(GL_TEXTURE_2D);
}

ConsoleMethod(k2dGunTurret, setImageMap, bool, 3, 4, "(imageMapName, [frame]) The frame the turret shows.")
{
   // Script arguments start at argv[2]; without a frame argument the first frame is shown.
   return object->setImageMap(argv[2], argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(k2dGunTurret, setFrame, bool, 3, 3, "(frame) Shows another frame.")
{
   return object->setFrame(dAtoi(argv[2]));
}

ConsoleMethod(k2dGunTurret, setTrackObject, bool, 3, 3, "(sceneObject) The object the turret turns towards.")
{
   return object->setTrackObject(argv[2]);
}

//-----------------------------------------------------------------------------
// k2dTestTile
//-----------------------------------------------------------------------------

k2dTestTile::k2dTestTile() : mTime(0), mPhase(0), mColour{1, 1, 1, 1} {}

bool k2dTestTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   k2dActiveTileDatablock *db = mDatablock;
   // The base check accepts any valid active tile datablock; here it must also be of the test
   // kind. No datablock at all is still fine.
   if (db && !k2dBaseDatablock::isValidDatablock(dynamic_cast<k2dTestTileDatablock *>(db)))
   {
      // Tells the two refusals apart in the warning: a datablock of the wrong kind is reported as
      // unknown, an invalid one of the right kind by its name.
      const bool testKind = dynamic_cast<k2dTestTileDatablock *>(db) != nullptr;
      Con::printWarning("k2dTestTile::onAdd() - k2dTestTile Datablock is invalid! (%s)",
                        testKind && db->getName() ? db->getName() : "UNKNOWN!");
      return false;
   }
   return true;
}

void k2dTestTile::reset()
{
   mTime = 0;
   // The order of the draws (phase, blue, green, red) decides which random number lands where, so
   // reordering them changes the colours a given seed produces.
   mPhase = gRandGen.randF();
   mColour[2] = gRandGen.randF();
   mColour[1] = gRandGen.randF();
   mColour[0] = gRandGen.randF();
   mColour[3] = 1;
}

// Time wraps at 1, which keeps it small however long the tile lives: 0.9 plus 0.3 becomes 0.2.
void k2dTestTile::integrate(F32, F32 elapsed, k2dDebugStats *) { mTime = std::fmod(mTime + elapsed, 1.0f); }

// The phase shifts the cycle so that tiles ticked together need not pulse together. Phase 0.7 and
// time 0.5 give 0.2; the brightness climbs towards 1 and then drops to 0.
F32 k2dTestTile::getBrightness() const { return std::fmod(mPhase + mTime, 1.0f); }

void k2dTestTile::render(const RectF &, const RectF &, const Point2F *corners)
{
   if (!GLBinding::isLoaded())
      return;
   const F32 v = getBrightness();
   glDisable(GL_TEXTURE_2D);
   glColor4f(v * mColour[0], v * mColour[1], v * mColour[2], 1.0f);
   glBegin(GL_QUADS);
   for (U32 i = 0; i < 4; i++)
      glVertex2f(corners[i].x, corners[i].y);
   glEnd();
   // Colour and texturing are global GL state, so white and texturing are put back for whatever
   // draws next.
   glColor4f(1, 1, 1, 1);
   glEnable(GL_TEXTURE_2D);
}

static bool readTestV1(k2dTestTile &tile, Stream &stream);
static bool writeTestV1(k2dTestTile &tile, Stream &stream);

const k2dStreamVersionTable<k2dTestTile> &k2dTestTile::testStreamTable()
{
   static const k2dStreamVersionTable<k2dTestTile> table("k2dTestTile", k2dStream::headerId("2DAT"), 1,
                                                         {{1, false, readTestV1, writeTestV1}});
   return table;
}

// A NaN or infinite time still counts as a successful read; the tile then keeps the time it had. A
// finite one is wrapped, so 2.25 becomes 0.25.
static bool readTestV1(k2dTestTile &tile, Stream &stream)
{
   F32 time = 0;
   if (!stream.read(&time))
      return false;
   // A bad float must not poison the colour cycle.
   if (std::isfinite(time))
      tile.setTime(std::fmod(time, 1.0f));
   return true;
}

// The time is the whole body; phase and colour are not part of it.
static bool writeTestV1(k2dTestTile &tile, Stream &stream) { return stream.write(tile.getTime()); }

bool k2dTestTile::loadStream(Stream &stream)
{
   if (!Parent::loadStream(stream) || !testStreamTable().load(*this, stream))
      return false;
   return true;
}

bool k2dTestTile::saveStream(Stream &stream) { return Parent::saveStream(stream) && testStreamTable().saveNow(*this, stream); }
