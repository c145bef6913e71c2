// Shape instances: construction, materials, triggers and the thread list.
#include "ts/tsShapeInstance.h"

#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

// Keeps a copy of the resource handle, which also supplies the file name and texture folder used
// later.
TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials)
   : mShapeResource(shape), mShape(static_cast<TSShape*>(shape))
{
   init(loadMaterials);
}

TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials) : mShape(shape)
{
   init(loadMaterials);
}

void TSShapeInstance::init(bool loadMaterials)
{
   // Without a shape the instance stays empty: no nodes, objects or materials, and createThread
   // returns null.
   if (!mShape)
      return;
   // Materials come first because the animated texture and detail texture steps below depend on
   // mMaterialList.
   if (loadMaterials)
      setMaterialList(mShape->materialList);

   // Node transforms, and one instance per object and per decal.
   mNodeTransforms.setSize(mShape->nodes.size());
   for (MatrixF& m : mNodeTransforms)
      m.setIdentity();
   // Sized before the decals are set up, since they keep pointers to its elements; growing this
   // vector later could leave those pointers dangling.
   mMeshObjects.setSize(mShape->objects.size());
   for (S32 i = 0; i < mShape->objects.size(); i++)
   {
      const TSShape::Object& obj = mShape->objects[i];
      MeshObjectInstance& inst = mMeshObjects[i];
      inst.object = &obj;
      inst.nodeIndex = obj.nodeIndex;
      inst.numMeshes = obj.numMeshes;
      // The list points straight into the shape's meshes. The start index is not used for an
      // object without meshes, as it need not be a valid position then.
      inst.meshList = obj.numMeshes > 0 ? &mShape->meshes[obj.startMeshIndex] : nullptr;
   }
   mDecalObjects.setSize(mShape->decals.size());
   for (S32 i = 0; i < mShape->decals.size(); i++)
   {
      const TSShape::Decal& decal = mShape->decals[i];
      DecalObjectInstance& inst = mDecalObjects[i];
      inst.decal = &decal;
      // A shape may store fewer decal states than decals; the rest start at frame 0.
      inst.frame = i < mShape->decalStates.size() ? mShape->decalStates[i].frameIndex : 0;
      if (decal.objectIndex >= 0)
      {
         inst.targetObject = &mMeshObjects[decal.objectIndex];
         inst.nodeIndex = inst.targetObject->nodeIndex;
      }
      inst.decalMeshes.setSize(decal.numMeshes > 0 ? decal.numMeshes : 0);
      // A decal mesh is kept just for the details where its target has a mesh. With target meshes
      // at details 0 and 1 and three decal meshes, entry 2 is null; without a target all entries
      // are.
      for (S32 d = 0; d < decal.numMeshes; d++)
         inst.decalMeshes[d] = inst.targetObject && inst.targetObject->getMesh(d) ? mShape->meshes[decal.startMeshIndex + d] : nullptr;
      // The address is taken after setSize, which may move the storage.
      inst.meshList = inst.decalMeshes.address();
      inst.numMeshes = inst.decalMeshes.size();
   }

   // Animated textures, and which meshes use detail textures.
   if (loadMaterials && mMaterialList)
   {
      mIflMaterialInstances.setSize(mShape->iflMaterials.size());
      for (S32 i = 0; i < mShape->iflMaterials.size(); i++)
         mIflMaterialInstances[i].iflMaterial = &mShape->iflMaterials[i];
      for (S32 d = 0; d < mShape->details.size(); d++)
      {
         const TSShape::Detail& detail = mShape->details[d];
         // A negative sub-shape number cannot index the object ranges below.
         if (detail.subShapeNum < 0)
            continue;
         const S32 first = mShape->subShapeFirstObject[detail.subShapeNum];
         const S32 count = mShape->subShapeNumObjects[detail.subShapeNum];
         for (S32 o = first; o < first + count; o++)
         {
            TSMesh* mesh = mMeshObjects[o].getMesh(detail.objectDetailNum);
            if (!mesh)
               continue;
            // One detail-textured primitive is enough to mark the mesh. The mark is set on the
            // shape's own mesh, so other instances of the shape see it too. As d rises,
            // mMaxDetailTextureLevel ends as the highest detail index with such a mesh.
            for (const TSMesh::Primitive& prim : mesh->primitives)
               if (!(prim.matIndex & TSMesh::NoMaterial) &&
                   mMaterialList->getDetailMap(prim.matIndex & TSMesh::MatIndexMask) >= 0)
               {
                  mesh->meshType |= TSMesh::HasDetailTexture;
                  if (d > mMaxDetailTextureLevel)
                     mMaxDetailTextureLevel = d;
                  break;
               }
         }
      }
   }

   // The rest pose.
   mNodeReferenceRotations.setSize(mShape->nodes.size());
   mNodeReferenceTranslations.setSize(mShape->nodes.size());
   mNodeReferenceUniformScales.setSize(mShape->nodes.size());
   mNodeReferenceScaleFactors.setSize(mShape->nodes.size());
   mNodeReferenceArbitraryScaleRots.setSize(mShape->nodes.size());
   mDirtyFlags.setSize(mShape->subShapeFirstNode.size());
   for (U32& flags : mDirtyFlags)
      flags = 0;
   // The dirty flags were just cleared, so this first pass is forced.
   animateAllDetails(true);

   if (loadMaterials && mMaterialList)
      mShape->setupBillboardDetails(this);
   checkCollisionNames();
}

TSShapeInstance::~TSShapeInstance()
{
   // deleteThread takes each thread off the list, which ends the loop. It runs in the destructor
   // body, while mShapeResource still holds the shape whose sequences it reads.
   while (!mThreadList.empty())
      deleteThread(mThreadList.last());
   // Passing null frees the material list if it is the instance's own copy and leaves a shared one
   // alone.
   setMaterialList(nullptr);
}

void TSShapeInstance::checkCollisionNames()
{
   // The extension is cut because the message adds ".dts" itself: "car.dts" becomes "car" and is
   // printed as "car.dts". An instance built from a bare shape pointer has no file to name.
   std::string file = mShapeResource.getFileName() ? mShapeResource.getFileName() : "";
   const size_t dot = file.rfind('.');
   if (dot != std::string::npos)
      file.erase(dot);
   // Looks at details named Collision-1 to Collision-16; numbers that the shape does not use are
   // skipped, so gaps are fine.
   for (S32 n = 1; n <= 16; n++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "Collision-%d", n);
      const S32 nameIndex = mShape->lookupName(name);
      const S32 d = nameIndex >= 0 ? mShape->detailByName(nameIndex) : -1;
      if (d < 0 || mShape->details[d].subShapeNum < 0)
         continue;
      const TSShape::Detail& detail = mShape->details[d];
      const S32 first = mShape->subShapeFirstObject[detail.subShapeNum];
      for (S32 o = first; o < first + mShape->subShapeNumObjects[detail.subShapeNum]; o++)
      {
         if (!mMeshObjects[o].getMesh(detail.objectDetailNum))
            continue;
         const char* objName = mShape->nameAt(mShape->objects[o].nameIndex);
         if (!objName)
            objName = "";
         // dStrnicmp returns 0 on a match, so the error appears when neither prefix fits, whatever
         // the case: "col-1" passes, "Box" is reported. Nothing else changes; the mesh is still
         // used.
         if (dStrnicmp(objName, "Col", 3) && dStrnicmp(objName, "LOSCol", 6))
            Con::printError("%s.dts - Collision mesh names should start with Col or LOSCol, encountered '%s' in detail level %d",
                        file.c_str(), objName, d);
      }
   }
}

void TSShapeInstance::setCurrentDetail(S32 detail, F32 intra)
{
   mCurrentDetailLevel = detail;
   // Clamps to 0..1: 1.5 becomes 1 and -0.2 becomes 0. A NaN fails both comparisons and also
   // becomes 0.
   mCurrentIntraDetailLevel = intra > 1.0f ? 1.0f : (intra >= 0.0f ? intra : 0.0f);
}

//-----------------------------------------------------------------------------
// Materials and triggers
//-----------------------------------------------------------------------------

void TSShapeInstance::setMaterialList(TSMaterialList* list)
{
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   // A list passed in stays the caller's; the instance will not delete it.
   mOwnMaterialList = false;
   if (!list || !StringTable || !mShape)
      return;
   const char* folder = mShapeResource.getFilePath();
   // The IFL frames are loaded through the shape, so this step is left out when some other list is
   // put in place.
   if (list == mShape->materialList)
      mShape->loadIflFrames(folder);
   list->setTextureType(4);
   list->setClamp(true);
   list->loadAll(folder);
}

void TSShapeInstance::cloneMaterialList()
{
   // A second call does nothing, so the first copy is not leaked.
   if (mOwnMaterialList || !mMaterialList)
      return;
   mMaterialList = new TSMaterialList(*mMaterialList);
   mOwnMaterialList = true;
}

void TSShapeInstance::setAlphaAlways(F32 alpha)
{
   mAlphaAlwaysValue = alpha;
   // Values from 0.99 up count as opaque: with 0.995 the override is off and getAlphaAlwaysValue
   // returns 1.
   mAlphaAlways = alpha < 0.99f;
}

void TSShapeInstance::setTriggerState(U32 mask, bool on)
{
   // The mask may hold several triggers at once: 0x5 changes triggers 1 and 3.
   if (on)
      mTriggerStates |= mask;
   else
      mTriggerStates &= ~mask;
}

bool TSShapeInstance::getTriggerState(U32 n, bool clear)
{
   // Keeps the shift below within 0 to 31; shifting a 32-bit value by 32 or more is undefined.
   if (n < 1 || n > 32)
      return false;
   const U32 bit = 1u << (n - 1);
   const bool set = (mTriggerStates & bit) != 0;
   // With clear, the default, a trigger is reported once and then has to be set again.
   if (clear)
      mTriggerStates &= ~bit;
   return set;
}

//-----------------------------------------------------------------------------
// Threads
//-----------------------------------------------------------------------------

bool TSShapeInstance::checkThread(TSThread* thread, const char* op) const
{
   if (thread && thread->mOwner == this && mThreadList.contains(thread))
      return true;
   Con::printError("TSShapeInstance::%s: the thread does not belong to this shape instance", op);
   return false;
}

bool TSShapeInstance::checkSequence(S32 seq, const char* op) const
{
   if (seq >= 0 && seq < S32(mShape->sequences.size()))
      return true;
   Con::printError("TSShapeInstance::%s: sequence %d out of range (the shape has %d)", op, seq, S32(mShape->sequences.size()));
   return false;
}

void TSShapeInstance::setDirty(U32 flags)
{
   // Bits are added to each sub-shape's word, so changes already waiting there are kept.
   for (U32& f : mDirtyFlags)
      f |= flags;
}

void TSShapeInstance::refreshScaleAnimated()
{
   mScaleCurrentlyAnimated = false;
   for (TSThread* t : mThreadList)
      if (t->getSequence().flags & TSShape::AnyScale)
         mScaleCurrentlyAnimated = true;
}

void TSShapeInstance::updateScaleAnimated(S32 newSequence)
{
   // A scaling sequence settles the answer at once. Otherwise a rescan is needed only if the flag
   // was set, since the sequence just replaced may have been the one that scaled. The rescan reads
   // each thread's current sequence, so call this after setSequence.
   if (mShape->sequences[newSequence].flags & TSShape::AnyScale)
      mScaleCurrentlyAnimated = true;
   else if (mScaleCurrentlyAnimated)
      refreshScaleAnimated();
}

TSThread* TSShapeInstance::createThread()
{
   // A thread refers to a sequence from the start, so a shape without sequences cannot have one.
   if (!mShape || mShape->sequences.empty())
      return nullptr;
   TSThread* thread = new TSThread(this);
   mThreadList.push_back(thread);
   thread->setSequence(0, 0.0f);
   setDirty(AllDirtyMask);
   updateScaleAnimated(0);
   return thread;
}

void TSShapeInstance::deleteThread(TSThread* thread)
{
   if (!checkThread(thread, "deleteThread"))
      return;
   // Ending the transition first takes the thread out of mTransitionThreads, which would otherwise
   // keep a pointer to freed memory.
   endTransition(thread);
   mThreadList.remove(thread);
   delete thread;
   setDirty(AllDirtyMask);
   // Runs after the removal, so the deleted thread's sequence no longer counts.
   refreshScaleAnimated();
}

void TSShapeInstance::playSequence(TSThread* thread, S32 seq, F32 pos)
{
   if (!checkThread(thread, "playSequence") || !checkSequence(seq, "playSequence"))
      return;
   // The nodes are brought up to date while the old sequence is still set; after setSequence that
   // pose could no longer be worked out.
   if (!mTransitionThreads.empty())
      animateAllNodes(true);
   endTransition(thread);
   thread->setSequence(seq, pos);
   setDirty(AllDirtyMask);
   updateScaleAnimated(seq);
   captureTransitionPose();
}

void TSShapeInstance::blendToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay)
{
   if (!checkThread(thread, "blendToSequence") || !checkSequence(seq, "blendToSequence"))
      return;
   animateAllNodes(true);

   TSThread::Transition& tr = thread->mTransition;
   const TSShape::Sequence& old = thread->getSequence();
   // A fresh blend starts from the nodes the old sequence moves. One that interrupts another adds
   // to the set, so nodes still on their way are not dropped: going from a sequence moving nodes 1
   // and 2 to one moving 2 and 3, then to a third, gives 1, 2 and 3.
   if (!tr.inTransition)
   {
      tr.rotationNodes = old.rotationMatters;
      tr.translationNodes = old.translationMatters;
      tr.scaleNodes = old.scaleMatters;
   }
   else
   {
      tr.rotationNodes.unionWith(old.rotationMatters);
      tr.translationNodes.unionWith(old.translationMatters);
      tr.scaleNodes.unionWith(old.scaleMatters);
   }
   // The old position and sequence must be saved before setSequence overwrites them below.
   tr.oldPos = thread->mPos;
   tr.oldSequence = thread->mSequence;
   // A negative or non-finite duration would never end (or end in a division by zero):
   // such a transition ends on the next advance.
   tr.duration = duration > 0.0f && duration < 1e30f ? duration : 0.0f;
   tr.pos = 0.0f;
   // A time scale of exactly 0 counts as backward here.
   tr.direction = thread->mTimeScale <= 0.0f ? -1.0f : 1.0f;
   tr.playFactor = continuePlay ? 1.0f : 0.0f;
   tr.inTransition = true;
   thread->setSequence(seq, pos);

   setDirty(AllDirtyMask);
   updateScaleAnimated(seq);

   const TSShape::Sequence& now = thread->getSequence();
   // The instance-wide sets cover what each blend leaves as well as what it enters. They just grow
   // here; endTransition rebuilds them.
   mTransitionRotationNodes.unionWith(tr.rotationNodes);
   mTransitionRotationNodes.unionWith(now.rotationMatters);
   mTransitionTranslationNodes.unionWith(tr.translationNodes);
   mTransitionTranslationNodes.unionWith(now.translationMatters);
   mTransitionScaleNodes.unionWith(tr.scaleNodes);
   mTransitionScaleNodes.unionWith(now.scaleMatters);
   // A thread interrupted in mid-blend is already listed and must not be entered twice.
   if (!mTransitionThreads.contains(thread))
      mTransitionThreads.push_back(thread);
   captureTransitionPose();
}

// Needs a non-null thread, and does nothing if that thread is not blending.
void TSShapeInstance::endTransition(TSThread* thread)
{
   if (!thread->mTransition.inTransition)
      return;
   // The ending thread is itself in the list, so a size above 1 means that other blends carry on
   // and need an up-to-date pose.
   if (mTransitionThreads.size() > 1)
      animateAllNodes(true);
   thread->mTransition.inTransition = false;
   mTransitionThreads.remove(thread);
   // This thread's nodes cannot simply be taken out, as another blend may share them. The sets are
   // emptied and rebuilt from the remaining threads: if blends over nodes 1, 2 and 2, 3 run and
   // the first ends, 2 and 3 stay.
   mTransitionRotationNodes.clearBits();
   mTransitionTranslationNodes.clearBits();
   mTransitionScaleNodes.clearBits();
   for (TSThread* t : mTransitionThreads)
   {
      const TSShape::Sequence& seq = t->getSequence();
      mTransitionRotationNodes.unionWith(t->mTransition.rotationNodes);
      mTransitionRotationNodes.unionWith(seq.rotationMatters);
      mTransitionTranslationNodes.unionWith(t->mTransition.translationNodes);
      mTransitionTranslationNodes.unionWith(seq.translationMatters);
      mTransitionScaleNodes.unionWith(t->mTransition.scaleNodes);
      mTransitionScaleNodes.unionWith(seq.scaleMatters);
   }
   setDirty(ThreadDirty);
   captureTransitionPose();
}
