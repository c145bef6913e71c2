// Copies of scene objects (clone, cloneWithBehaviors, copy, saveCopy, loadCopy, the property
// copy) and the text-level side of an object: its write filter, the mount it records for
// the level and the re-mount after the level has run.
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFile.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"
#include "platform/platformString.h"

#include <cstdio>
#include <strings.h>

namespace
{
std::string expandScript(const char *fileName) { return k2dStream::expandScriptName(fileName); }

/// One stream pass of source read back into target (clone and copy).
bool streamInto(k2dSceneObject *source, k2dSceneObject *target, const char *saveError, const char *loadError)
{
   // The graph is used without a null test, so a caller must first make sure that source is in a
   // scene; clone and copy both return early when it is not.
   k2dSceneGraph *graph = source->getSceneGraph();
   k2dMemoryStream stream;
   if (!source->saveStream(stream, graph->nextSerialiseId(), 1))
   {
      Con::printWarning("%s", saveError);
      return false;
   }
   // Saving leaves the stream position at the end of the written bytes, so it has to go back to 0
   // before target can read them.
   stream.setPosition(0);
   Vector<k2dSceneObject *> none;
   // A failed load is not rolled back here. It is the caller that decides: clone deletes its
   // half-read target, while copy keeps the object and returns false.
   if (!target->loadStream(stream, target->getSceneGraph(), none, true))
   {
      Con::printWarning("%s", loadError);
      return false;
   }
   return true;
}
} // namespace

// Creates an object of the same class, puts it in this object's scene, fills it through one stream
// pass and registers it last, so registration sees the state already loaded. Any failure after
// creation takes the new object out of its scene, deletes it and returns null.
k2dSceneObject *k2dSceneObject::clone(bool copyFields)
{
   if (!mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", (S32)getId());
      return nullptr;
   }
   k2dSceneObject *copy = dynamic_cast<k2dSceneObject *>(ConsoleObject::create(getClassName()));
   if (!copy)
   {
      Con::printWarning("k2dSceneObject::clone() - Could not create an object of class '%s'!", getClassName());
      return nullptr;
   }
   copy->setFlags(ModStaticFields | ModDynamicFields);
   // This must come before the stream pass, because streamInto hands the target's own graph to
   // loadStream. An object that already has a scene by now stays in it.
   if (!copy->mpSceneGraph)
      mpSceneGraph->addToScene(copy, true);
   if (!streamInto(this, copy, "k2dSceneObject::clone() - Error saving Clone-stream!",
                   "k2dSceneObject::clone() - Error loading Clone-stream!"))
   {
      if (copy->mpSceneGraph)
         copy->mpSceneGraph->removeFromScene(copy);
      // The copy is not registered yet, so it is deleted directly.
      delete copy;
      return nullptr;
   }
   // The field copy follows the stream pass, so where both carry a value the field copy has the
   // last word.
   if (copyFields)
      copy->copyFieldsFrom(this);
   if (!copy->registerObject())
   {
      Con::printWarning("k2dSceneObject::clone() - Could not register the clone of class '%s'!", getClassName());
      if (copy->mpSceneGraph)
         copy->mpSceneGraph->removeFromScene(copy);
      delete copy;
      return nullptr;
   }
   return copy;
}

// Unlike clone, this uses no stream and does not need the object to be in a scene. Fields are
// copied before registration and the rest by copyStateTo afterwards, because that method looks the
// copy up by its id and runs the script callbacks only for a registered object.
k2dSceneObject *k2dSceneObject::cloneWithBehaviors()
{
   k2dSceneObject *copy = dynamic_cast<k2dSceneObject *>(ConsoleObject::create(getClassName()));
   if (!copy)
   {
      Con::printError("k2dSceneObject::cloneWithBehaviors - Unable to create cloned object.");
      return nullptr;
   }
   copy->setFlags(ModStaticFields | ModDynamicFields);
   copy->copyFieldsFrom(this);
   if (!copy->registerObject())
   {
      Con::printWarning("k2dSceneObject::cloneWithBehaviors() - Unable to register cloned object.");
      if (copy->mpSceneGraph)
         copy->mpSceneGraph->removeFromScene(copy);
      delete copy;
      return nullptr;
   }
   copyStateTo(copy);
   return copy;
}

// Overwrites this existing object with the state of source, moving it into source's scene if
// necessary. It stays registered under its own id, and a refusal in the checks on source leaves it
// unchanged.
bool k2dSceneObject::copy(k2dSceneObject *source, bool copyFields)
{
   if (!source)
      return false;
   // The string table keeps one pointer per text, so comparing pointers compares names. The class
   // names must match: an object of a derived class is refused as the source for one of its base
   // class.
   if (StringTable->insert(source->getClassName()) != StringTable->insert(getClassName()))
   {
      Con::printWarning("k2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                        source->getClassName(), getClassName());
      return false;
   }
   if (!source->mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", (S32)source->getId());
      return false;
   }
   // An object in another scene leaves it first. The next test joins source's scene only when
   // mpSceneGraph is null, so it depends on the removal having cleared that pointer.
   if (mpSceneGraph && mpSceneGraph != source->mpSceneGraph)
      mpSceneGraph->removeFromScene(this);
   if (!mpSceneGraph)
      source->mpSceneGraph->addToScene(this, true);
   // The result of joining shows only in mpSceneGraph, and streamInto needs that graph for the
   // load.
   if (!mpSceneGraph)
      return false;
   if (!streamInto(source, this, "k2dSceneObject::copy() - Error saving Copy-stream!",
                   "k2dSceneObject::copy() - Error loading Copy-stream!"))
      return false;
   if (copyFields)
      copyFieldsFrom(source);
   return true;
}

// The object is serialised into memory first and the bytes reach commitFile only when that worked,
// so an object that fails to save does not replace an earlier copy with a partial one.
bool k2dSceneObject::saveCopy(const char *fileName)
{
   if (!mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   const std::string name = expandScript(fileName);
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dSceneObject::saveCopy() - Could not open File '%s' for Copy.", name.c_str());
      return false;
   }
   k2dMemoryStream bytes;
   if (!saveStream(bytes, mpSceneGraph->nextSerialiseId(), 1))
   {
      Con::printWarning("k2dSceneObject::saveCopy() - Error Saving Copy!");
      return false;
   }
   if (!k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dSceneObject::saveCopy() - Could not open File '%s' for Copy.", name.c_str());
      return false;
   }
   return true;
}

// Reads the file into this object itself rather than making a new one. The scene is required
// because loadStream is given it.
bool k2dSceneObject::loadCopy(const char *fileName)
{
   if (!mpSceneGraph)
   {
      Con::printWarning("k2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   const std::string name = expandScript(fileName);
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dSceneObject::loadCopy() - Could not Open File '%s' for Copy.", name.c_str());
      return false;
   }
   Vector<k2dSceneObject *> none;
   const bool ok = loadStream(*stream, mpSceneGraph, none, true);
   // No null test is needed on the manager, since a stream can only have come from it. Closing
   // before ok is examined releases the stream on success and failure alike.
   gResourceManager->closeStream(stream);
   if (!ok)
      Con::printWarning("k2dSceneObject::loadCopy() - Error Loading Copy!");
   return ok;
}

// Pushes this object's state into another one. The order matters: plain state and physics first,
// then link points and behaviours, then scene membership and the spatial update, and the script
// callbacks last, so that scripts see a finished object. A target that is no scene object, or is
// this one, gets only the base class's copy.
void k2dSceneObject::copyStateTo(SimObject *otherObject)
{
   Parent::copyStateTo(otherObject);
   k2dSceneObject *other = dynamic_cast<k2dSceneObject *>(otherObject);
   if (!other || other == this)
      return;
   // Each datablock keeps a set of the objects it configures, so the target must leave the old set
   // as it enters the new one. Without a datablock here, the target keeps its own.
   if (mConfigDataBlock)
   {
      if (other->mConfigDataBlock)
         other->mConfigDataBlock->getConfiguredObjects().removeObject(other);
      other->mConfigDataBlock = mConfigDataBlock;
      mConfigDataBlock->getConfiguredObjects().addObject(other);
   }
   other->mUseMouseEvents = mUseMouseEvents;
   other->mPaused = mPaused;
   other->mVisible = mVisible;
   other->mLifetime = mLifetime;

   k2dPhysics &to = other->mPhysics;
   // Position, size, rotation and flip go through virtual setters, so a type that overrides them
   // can bring its own data up to date.
   other->setPosition(mPhysics.getPosition());
   other->setSize(mPhysics.getSize());
   other->setRotation(mPhysics.getRotation());
   to.setAutoRotation(mPhysics.getAutoRotation());
   other->setFlip(mFlipX, mFlipY);
   other->mSortPoint = mSortPoint;
   // Layer and group are each held as a number and a mask, for example layer 0 with mask 1 in a
   // new object. Both halves are copied together, or they would disagree.
   other->mLayer = mLayer;
   other->mLayerMask = mLayerMask;
   other->mGraphGroup = mGraphGroup;
   other->mGraphGroupMask = mGraphGroupMask;
   other->mMountRotation = mMountRotation;
   other->mAutoMountRotation = mAutoMountRotation;
   other->setWorldLimit(mWorldLimitMode, mWorldLimitMin, mWorldLimitMax, mWorldLimitCallback);
   other->mCollisionActiveSend = mCollisionActiveSend;
   other->mCollisionActiveReceive = mCollisionActiveReceive;
   other->mCollisionPhysicsSend = mCollisionPhysicsSend;
   other->mCollisionPhysicsReceive = mCollisionPhysicsReceive;
   other->mCollisionGroupMask = mCollisionGroupMask;
   other->mCollisionLayerMask = mCollisionLayerMask;
   other->mCollisionCallback = mCollisionCallback;

   to.setCollisionPolyScale(mPhysics.getCollisionPolyScale());
   to.setCollisionCircleScale(mPhysics.getCollisionCircleScale());
   to.setCollisionMaxIterations(mPhysics.getCollisionMaxIterations());
   to.setCollisionDetection(mPhysics.getCollisionDetection());
   to.setCollisionResponse(mPhysics.getCollisionResponse());
   to.setCircleSuperscribed(mPhysics.getCircleSuperscribed());

   other->setBlending(mBlendingEnabled, mSrcBlendFactor, mDstBlendFactor);
   other->mBlendColor = mBlendColor;

   to.mConstantForce = mPhysics.getConstantForce();
   to.mConstantForceGravitic = mPhysics.getConstantForceGravitic();
   to.setForceScale(mPhysics.getForceScale());
   to.setImmovable(mPhysics.getImmovable());
   to.setForwardOnly(mPhysics.getForwardOnly());
   to.setAutoMassInertia(mPhysics.getAutoMassInertia());
   to.setMass(mPhysics.getMass());
   to.setInertia(mPhysics.getInertia());
   to.setDensity(mPhysics.getDensity());
   to.setFriction(mPhysics.getFriction());
   to.setRestitution(mPhysics.getRestitution());
   to.setDamping(mPhysics.getDamping());
   to.setLinearVelocity(mPhysics.getLinearVelocity());
   to.setAngularVelocity(mPhysics.getAngularVelocity());
   to.setMinLinearVelocity(mPhysics.getMinLinearVelocity());
   to.setMaxLinearVelocity(mPhysics.getMaxLinearVelocity());
   to.setMinAngularVelocity(mPhysics.getMinAngularVelocity());
   to.setMaxAngularVelocity(mPhysics.getMaxAngularVelocity());

   // Only the offset is passed on. The reference count belongs to this object's own children, and
   // updateSpatialConfig(true) below asks for the link points to be recalculated.
   for (const LinkPoint &lp : mLinkPoints)
      other->addLinkPoint(lp.mLocalOffset);
   // These are the mount settings alone; the parent pointer is not copied, so this does not mount
   // the target.
   other->mMountOffset = mMountOffset;
   other->mMountForce = mMountForce;
   other->mMountTrackRotation = mMountTrackRotation;
   other->mMountOwned = mMountOwned;
   other->mMountInheritAttributes = mMountInheritAttributes;

   other->copyDynamicFieldsFrom(this);
   // The id is kept separately so that later checks can find out whether the target still exists
   // without reading through its pointer.
   const SimObjectId otherId = other->getId();
   // Behaviours are created anew from their templates, then given the dynamic fields of the
   // original. One without a template, or whose instance cannot be created, is skipped, so the
   // target may end up with fewer.
   for (U32 i = 0; i < getBehaviorCount(); i++)
   {
      BehaviorInstance *instance = getBehaviorByIndex(S32(i));
      BehaviorTemplate *behaviorTemplate = instance ? instance->getTemplate() : nullptr;
      BehaviorInstance *copy = behaviorTemplate ? behaviorTemplate->createInstance() : nullptr;
      if (!copy)
         continue;
      copy->copyDynamicFieldsFrom(instance);
      other->addBehavior(copy);
   }
   if (mpSceneGraph && otherId && Sim::findObjectById(otherId) == other)
      mpSceneGraph->addToScene(other, false);
   // A target that had an id but is no longer found under it has been deleted, and must not be
   // touched again. An unregistered target has id 0: it was not added to the scene above, but
   // passes here, gets its spatial update and polygon, and stops at isProperlyAdded.
   if (otherId && Sim::findObjectById(otherId) != other)
      return;
   other->updateSpatialConfig(true);
   const Vector<Point2F> &poly = mPhysics.getLocalPolygon();
   if (!poly.empty())
      other->setCollisionPolyCustom(poly.size(), poly.address());
   if (!other->isProperlyAdded())
      return;
   Con::executeMethodArgs(other, 1, "onAdd");
   // The onAdd script may have deleted the target, so it is looked up once more before the second
   // callback.
   if (mpSceneGraph && Sim::findObjectById(otherId) == other)
      Con::executeMethodArgs(other, 2, "onAddToScene", mpSceneGraph->getIdString());
}

//-----------------------------------------------------------------------------
// Text levels
//-----------------------------------------------------------------------------

/// The value a configuration datablock holds for a field, when it has that field.
static const char *datablockValue(k2dSceneObjectDatablock *datablock, const char *fieldName)
{
   // Null means that the datablock lacks the field, which callers can tell apart from a field
   // holding empty text.
   if (!datablock || !datablock->getClassRep() || !datablock->getClassRep()->findField(fieldName))
      return nullptr;
   return datablock->readField(fieldName);
}

// Decides whether a field goes into the level text. Each test can only veto, so a field is written
// when the base class allows it and nothing below objects.
bool k2dSceneObject::mayWriteField(const char *fieldName, const char *value)
{
   if (!Parent::mayWriteField(fieldName, value))
      return false;
   const char *name = StringTable->insert(fieldName);
   k2dSceneObjectDatablock *config =
      mConfigDataBlock ? mConfigDataBlock : k2dSceneObjectDatablock::getDefaultDatablock();
   // Texts are compared, not values, and case is ignored: "True" matches "true" and is left out,
   // but "1.0" against "1" counts as different.
   if (const char *configured = datablockValue(config, name))
      if (strcasecmp(configured, value) == 0)
         return false;
   if (const char *defaultText = getFieldDefault(name))
      if (strcasecmp(defaultText, value) == 0)
         return false;
   if (strcasecmp(name, "scenegraph") == 0)
      return false;
   // Without a parent the mount settings are left out. For a mounted object they can be written,
   // and performPostInit passes them to mount when the level is loaded.
   if (!isMounted())
      for (const char *mountField : {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned",
                                     "mountInheritAttributes"})
         if (strcasecmp(name, mountField) == 0)
            return false;
   if (mPhysics.getAutoMassInertia() && (strcasecmp(name, "mass") == 0 || strcasecmp(name, "inertia") == 0))
      return false;
   return true;
}

void k2dSceneObject::writeFieldAssignments(Stream &stream, U32 indent)
{
   if (!mpMountedTo)
   {
      Parent::writeFieldAssignments(stream, indent);
      return;
   }
   // The written rotation is relative to the parent; the live object keeps its own.
   const F32 rotation = mPhysics.mRotation;
   // With a rotation of 100, a parent at 30 and a parent mount rotation of 20, the text gets 50.
   // The result is not wrapped, so 10 under the same parent gives -40. The member is changed
   // directly, without setRotation, so the live object's spatial state is not disturbed.
   if (mMountTrackRotation)
      mPhysics.mRotation = rotation - mpMountedTo->mPhysics.getRotation() - mpMountedTo->mMountRotation;
   // Set before the base class writes, so that the link to the parent can go out with the other
   // fields. The parent's mountID must already have been assigned by then.
   k2dStream::setDynamicField(this, "mountToID", k2dStream::getDynamicField(mpMountedTo, "mountID"));
   Parent::writeFieldAssignments(stream, indent);
   mPhysics.mRotation = rotation;
}

// Restores a mount from the level's numbers: an object with mountToID 3 is mounted on the scene
// object whose mountID is 3. It can only work once the parent is in the same scene, and does
// nothing if no match is found.
void k2dSceneObject::performPostInit()
{
   if (!mpSceneGraph || !getFieldDictionary())
      return;
   // Text that does not start with a number converts to 0, so 0 stands for no mount and cannot
   // serve as a mountID.
   const S32 mountTo = dAtoi(k2dStream::getDynamicField(this, "mountToID"));
   if (mountTo == 0)
      return;
   k2dSceneGraph *graph = mpSceneGraph;
   k2dSceneObject *parent = nullptr;
   // The scene list is a ring, so the walk ends at the sentinel. It does not stop at a match: if
   // two objects carry the same mountID, the later one in the list becomes the parent.
   for (k2dSceneObject *o = graph->getFirstSceneObject(); o && !graph->isSentinel(o); o = o->getNextSceneObject())
      if (o != this && dAtoi(k2dStream::getDynamicField(o, "mountID")) == mountTo)
         parent = o;
   if (parent)
      mount(parent, mMountOffset, mMountForce, mMountTrackRotation, true, mMountOwned, mMountInheritAttributes);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dSceneObject, clone, S32, 2, 3, "([copyFields = false]) A new object like this one (0 on failure).")
{
   k2dSceneObject *copy = object->clone(argc > 2 && dAtob(argv[2]));
   return copy ? S32(copy->getId()) : 0;
}

ConsoleMethod(k2dSceneObject, cloneWithBehaviors, S32, 2, 3,
              "([disable = false]) A new object with this one's properties and behaviours, enabled unless disable.")
{
   k2dSceneObject *copy = object->cloneWithBehaviors();
   if (!copy)
      return 0;
   // Enabling may run script code that deletes the copy, so the id is taken beforehand and looked
   // up again for the result; a copy that is gone gives 0.
   const SimObjectId id = copy->getId();
   if (!(argc > 2 && dAtob(argv[2])))
      copy->setEnabled(true);
   return Sim::findObjectById(id) ? S32(id) : 0;
}

ConsoleMethod(k2dSceneObject, copy, bool, 3, 4, "(object, [copyFields = false]) Makes this object a copy of another.")
{
   k2dSceneObject *source = nullptr;
   if (!Sim::findObject(argv[2], source))
   {
      Con::printWarning("k2dSceneObject::copy() - Couldn't find/Invalid object '%s'.", argv[2]);
      return false;
   }
   return object->copy(source, argc > 3 && dAtob(argv[3]));
}

ConsoleMethod(k2dSceneObject, saveCopy, bool, 3, 3, "(file) Saves this object alone to a file.")
{
   return object->saveCopy(argv[2]);
}

ConsoleMethod(k2dSceneObject, loadCopy, bool, 3, 3, "(file) Reads this object's state from a copy file.")
{
   return object->loadCopy(argv[2]);
}
