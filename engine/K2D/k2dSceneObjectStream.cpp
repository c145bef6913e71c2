// The scene object's stream block ("2DSO"): its serialise key, its own state, its physics
// block and its mount. Version 11 is written; 8 to 10 are read. Values are read into a
// record and checked before any of them is applied through the object's setters.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dStreamVersionTable.h"
#include "K2D/k2dUtility.h"

#include <cmath>

namespace
{
// Holds one object's values between reading and applying, so a short or non-finite state block is
// rejected before the object's setters run.
struct ObjectRecord
{
   bool hasIntegrated = false, enabled = true, paused = false, visible = true;
   F32 mountRotation = 0;
   bool flipX = false, flipY = false;
   Point2F sortPoint;
   U32 layer = 0, group = 0;
   F32 lifetime = 0;
   U32 worldLimitMode = 0;
   Point2F worldLimitMin, worldLimitMax;
   bool worldLimitCallback = false;
   F32 autoMountRotation = 0;
   bool activeSend = false, activeReceive = false, physicsSend = false, physicsReceive = false;
   U32 collisionLayers = 0, collisionGroups = 0;
   bool collisionCallback = false, collisionSuppress = false, blending = false;
   U32 srcBlend = 0, dstBlend = 0;
   U8 color[4] = {};
   U32 drawOrder = 0;
   bool useMouseEvents = false;
   bool mounted = false;
   U32 parentKey = 0;
   Point2F mountOffset;
   F32 mountForce = 0, mountPreRotation = 0;
   bool mountTrackRotation = false, mountOwned = false, mountInherit = false;
};

typedef k2dStream::FieldReader Reader;

// Returns false so that callers can log and fail in one statement.
bool invalidValue()
{
   Con::printWarning("k2dSceneObject::loadStream() - Invalid value in stream!");
   return false;
}

// Reads one object in the order writeBody writes it: state, physics block, then mount. The version
// guards on the reads are repeated on the setters, so a value absent from an older stream leaves
// the object's present one alone.
bool readBody(k2dSceneObject &o, Stream &s, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded,
              bool keepDrawOrder, S32 version)
{
   ObjectRecord r;
   Reader in{s};
   in.b(r.hasIntegrated);
   in.b(r.enabled);
   if (version >= 10)
      in.b(r.paused);
   in.b(r.visible);
   in.f(r.mountRotation);
   in.b(r.flipX);
   in.b(r.flipY);
   if (version >= 11)
      in.p(r.sortPoint);
   in.u(r.layer);
   in.u(r.group);
   in.f(r.lifetime);
   in.u(r.worldLimitMode);
   in.p(r.worldLimitMin);
   in.p(r.worldLimitMax);
   in.b(r.worldLimitCallback);
   in.f(r.autoMountRotation);
   in.b(r.activeSend);
   in.b(r.activeReceive);
   in.b(r.physicsSend);
   in.b(r.physicsReceive);
   in.u(r.collisionLayers);
   in.u(r.collisionGroups);
   in.b(r.collisionCallback);
   in.b(r.collisionSuppress);
   in.b(r.blending);
   in.u(r.srcBlend);
   in.u(r.dstBlend);
   // These raw bytes bypass the reader, so the result is folded into in.ok by hand; the short
   // circuit skips the read after an earlier failure.
   in.ok = in.ok && s.readBytes(4, r.color);
   in.u(r.drawOrder);
   if (version >= 9)
      in.b(r.useMouseEvents);
   // One check covers all the reads above. A short stream fails without a message here, a
   // non-finite number with a warning.
   if (!in.ok)
      return false;
   if (!in.finite)
      return invalidValue();
   // The physics block sits between the state and the mount in the stream, so it has to be
   // consumed here, before the mounted flag can be read.
   if (!o.getParentPhysics().loadStream(s))
      return false;

   o.mHasIntegrated = r.hasIntegrated;
   o.setEnabled(r.enabled);
   if (version >= 10)
      o.setPaused(r.paused);
   o.setVisible(r.visible);
   o.setMountRotation(r.mountRotation);
   o.setFlip(r.flipX, r.flipY);
   if (version >= 11)
      o.setSortPoint(r.sortPoint);
   o.setLayer(r.layer);
   o.setGroup(r.group);
   o.setLifetime(r.lifetime);
   // The mode is limited while still unsigned, so a huge value becomes WORLD_LIMIT_INVALID instead
   // of turning negative in the cast.
   o.setWorldLimit(S32(getMin(r.worldLimitMode, U32(k2dSceneObject::WORLD_LIMIT_INVALID))), r.worldLimitMin,
                   r.worldLimitMax, r.worldLimitCallback);
   o.setAutoMountRotation(r.autoMountRotation);
   o.setCollisionActive(r.activeSend, r.activeReceive);
   o.setCollisionPhysics(r.physicsSend, r.physicsReceive);
   // The setter takes groups before layers, the reverse of the stream order.
   o.setCollisionMasks(r.collisionGroups, r.collisionLayers);
   o.setCollisionCallback(r.collisionCallback);
   o.setCollisionSuppress(r.collisionSuppress);
   o.setBlending(r.blending, S32(r.srcBlend), S32(r.dstBlend));
   o.setBlendColor(ColorI(r.color[0], r.color[1], r.color[2], r.color[3]).toColorF());
   // The value is read in either case to keep the stream position right; keepDrawOrder only stops
   // it from being applied.
   if (!keepDrawOrder)
      o.setDrawOrder(S32(r.drawOrder));
   if (version >= 9)
      o.setUseMouseEvents(r.useMouseEvents);

   // The mount is read after the setters have run, so a failure from here on returns false with
   // the object already changed.
   in.b(r.mounted);
   if (!in.ok)
      return false;
   if (!r.mounted)
   {
      o.updateSpatialConfig(true);
      return true;
   }
   in.u(r.parentKey);
   in.p(r.mountOffset);
   in.f(r.mountForce);
   in.b(r.mountTrackRotation);
   if (version >= 9)
      in.f(r.mountPreRotation);
   in.b(r.mountOwned);
   in.b(r.mountInherit);
   if (!in.ok)
      return false;
   if (!in.finite)
      return invalidValue();
   // Keys are written in order from the first object's, so the parent is first looked for at
   // its key's place in the loaded list; a file with keys out of order is searched through.
   k2dSceneObject *parent = nullptr;
   if (!loaded.empty() && loaded[0])
   {
      // With a first key of 10, parent key 12 gives place 2. Key 8 wraps to a huge unsigned
      // number, which the size test rejects before it is used as an index. The key at that place
      // is compared as well, as the order is not guaranteed.
      const U32 at = r.parentKey - loaded[0]->mSerialiseKey;
      if (at < loaded.size() && loaded[at] && loaded[at]->mSerialiseKey == r.parentKey)
         parent = loaded[at];
   }
   for (U32 i = 0; !parent && i < loaded.size(); i++)
      if (loaded[i] && loaded[i]->mSerialiseKey == r.parentKey)
         parent = loaded[i];
   // Without a graph, or with a parent not yet in the loaded list, the object loads unmounted and
   // this is not an error.
   if (parent && graph)
   {
      // The rotation from before the mount is put back first, so that mount() starts from it.
      if (version >= 9)
         o.setRotation(r.mountPreRotation);
      if (o.mount(parent, r.mountOffset, r.mountForce, r.mountTrackRotation, false, r.mountOwned, r.mountInherit) ==
          -1)
         return false;
   }
   o.updateSpatialConfig(true);
   return true;
}

// Mirrors readBody field for field; a change of order or width in one must be made in the other.
bool writeBody(k2dSceneObject &o, Stream &s, S32 version)
{
   auto p = [&s](const Point2F &v) { return s.write(v.x) && s.write(v.y); };
   // The chain stops at the first failed write. A term such as (version < 10 || ...) is true for
   // older versions, so the field is left out without failing the chain. The U32 casts match the
   // width the reader expects.
   bool ok = s.write(o.mHasIntegrated) && s.write(o.isEnabled()) && (version < 10 || s.write(o.mPaused)) &&
             s.write(o.mVisible) && s.write(o.mMountRotation) && s.write(o.mFlipX) && s.write(o.mFlipY) &&
             (version < 11 || p(o.mSortPoint)) && s.write(U32(o.mLayer)) && s.write(U32(o.mGraphGroup)) &&
             s.write(o.mLifetime) && s.write(U32(o.mWorldLimitMode)) && p(o.mWorldLimitMin) && p(o.mWorldLimitMax) &&
             s.write(o.mWorldLimitCallback) && s.write(o.mAutoMountRotation) && s.write(o.mCollisionActiveSend) &&
             s.write(o.mCollisionActiveReceive) && s.write(o.mCollisionPhysicsSend) &&
             s.write(o.mCollisionPhysicsReceive) && s.write(o.mCollisionLayerMask) && s.write(o.mCollisionGroupMask) &&
             s.write(o.mCollisionCallback) && s.write(o.mCollisionSuppress) && s.write(o.mBlendingEnabled) &&
             s.write(U32(o.mSrcBlendFactor)) && s.write(U32(o.mDstBlendFactor)) && s.write(o.mBlendColor) &&
             s.write(U32(o.mDrawOrder)) &&
             (version < 9 || s.write(o.mUseMouseEvents)) &&
             o.getParentPhysics().saveStream(s, o.mLastSerialiseId, o.mSerialiseKey);
   if (!ok)
      return false;
   k2dSceneObject *parent = o.getMountedParent();
   if (!s.write(parent != nullptr))
      return false;
   if (!parent)
      return true;
   // The parent is stored as its key, which saveStream assigns. It must therefore have been saved
   // earlier in the same pass for the key to be current, and to be in the loaded list when this
   // object is read.
   return s.write(parent->mSerialiseKey) && p(o.mMountOffset) && s.write(o.mMountForce) &&
          s.write(o.mMountTrackRotation) && (version < 9 || s.write(o.mMountPreRotation)) && s.write(o.mMountOwned) &&
          s.write(o.mMountInheritAttributes);
}

// The version is a template argument so that each instance is a plain function the version table
// can hold.
template <S32 V>
bool readVersion(k2dSceneObject &o, Stream &s, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loaded, bool keep)
{
   return readBody(o, s, graph, loaded, keep, V);
}
template <S32 V>
bool writeVersion(k2dSceneObject &o, Stream &s)
{
   return writeBody(o, s, V);
}

typedef k2dStreamVersionTable<k2dSceneObject, k2dSceneGraph *, Vector<k2dSceneObject *> &, bool> ObjectTable;

// The table is built on the first call and shared by loading and saving. A new format needs a row
// here, a new current number and guards in both readBody and writeBody.
const ObjectTable &objectTable()
{
   static const ObjectTable table("k2dSceneObject", k2dStream::headerId("2DSO"), 11,
                                  {{8, true, readVersion<8>, writeVersion<8>},
                                   {9, false, readVersion<9>, writeVersion<9>},
                                   {10, false, readVersion<10>, writeVersion<10>},
                                   {11, false, readVersion<11>, writeVersion<11>}});
   return table;
}
} // namespace

bool k2dSceneObject::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                bool keepDrawOrder)
{
   // The key stands ahead of the versioned block. It is kept on the object because objects loaded
   // later find their mount parent by it.
   if (!stream.read(&mSerialiseKey))
      return false;
   return objectTable().load(*this, stream, graph, loadedObjects, keepDrawOrder);
}

// Writes the object at most once per serialiseId, so a caller needs a new id for each pass; a
// repeated call reports success and writes nothing.
bool k2dSceneObject::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (serialiseId == mLastSerialiseId)
      return true;
   // Both members are set before the block is written because writeBody passes them on to the
   // physics block.
   mLastSerialiseId = serialiseId;
   mSerialiseKey = serialiseKey;
   if (!stream.write(serialiseKey))
      return false;
   return objectTable().saveNow(*this, stream);
}
