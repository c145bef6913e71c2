#pragma once
// Shape instances: one animatable, drawable copy of a shared TSShape. An instance owns what
// differs between copies: which frame, material frame and visibility each object shows, the
// node transforms its animation threads produce, trigger bits, its detail level and its
// material list (the shape's or its own copy).
#include "core/resManager.h"
#include "core/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"
#include "ts/tsBitSet.h"
#include "ts/tsShape.h"

class GBitmap;
class TSMaterialList;
class TSMesh;
class TSThread;

/// Blends two rotations by t: the shorter way round, component-wise, then brought back near
/// unit length by a polynomial in the squared length (no square root).
inline QuatF quatInterpolate(const QuatF& q1, const QuatF& q2, F32 t)
{
   QuatF a = q1;
   if (a.dot(q2) < 0.0f)
      a.set(-a.x, -a.y, -a.z, -a.w);
   const QuatF q(a.x + (q2.x - a.x) * t, a.y + (q2.y - a.y) * t, a.z + (q2.z - a.z) * t, a.w + (q2.w - a.w) * t);
   const F32 s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
   const F32 f = s < 0.857f ? (0.699368f * s - 1.819985f) * s + 2.126369f : (0.454012f * s - 1.403517f) * s + 1.949542f;
   return QuatF(q.x * f, q.y * f, q.z * f, q.w * f);
}
/// A stored rotation as a quaternion (components / 32767).
inline QuatF quat16ToQuat(const Quat16& q)
{
   const F32 k = 1.0f / 32767.0f;
   return QuatF(q.x * k, q.y * k, q.z * k, q.w * k);
}
/// A rotation as stored (components x 32767, truncated, kept within the S16 range).
Quat16 quatToQuat16(const QuatF& q);

class TSShapeInstance
{
public:
   /// What needs recomputing, one word per sub-shape: the kinds-animated bits of a sequence
   /// (TSShape::Sequence::TransformDirty ... IflDirty) and the thread order.
   enum
   {
      ThreadDirty = 0x40,
      AllDirtyMask = 0x7F,
   };

   /// How detail textures are applied to the detail being drawn.
   enum DetailMethod
   {
      NoDetailTexture = 4,   ///< none
      DetailOnePass = 5,     ///< a second texture unit modulates the base texture
      DetailOnePassFade = 6, ///< as 5, the detail faded toward grey (three units)
      DetailExtraPass = 7,   ///< a second pass over the detail-textured meshes
   };

   /// The state of the detail being drawn: one for the whole program, valid during one
   /// detail draw.
   struct RenderState
   {
      const MatrixF* nodeTransforms = nullptr;
      S32 numNodes = 0;
      S32 detail = 0;
      F32 intraDetail = 1;
      bool hasRenderScale = false;
      Point3F renderScale;
      const MatrixF* currentTransform = nullptr;  ///< the object transform pushed, or none
      bool alwaysAlpha = false;
      F32 alwaysAlphaValue = 1;
      bool fading = false;
      U32 materialWord = 0x10000000;
      U32 materialFlags = 3;
      S32 detailMethod = NoDetailTexture;
      S32 detailUnit = 1, baseUnit = 0;
      F32 detailFade = 1;
      F32 detailScale = 1;
      bool lightingWasOn = false;
      F32 fadeAlpha = 1, reflectionFactor = 1, translucencyFactor = 1, colourAlpha = 1;
   };
   static RenderState smRenderState;

   struct ObjectInstance
   {
      S32 nodeIndex = -1;  ///< -1 when not attached to a node
      TSMesh* const* meshList = nullptr;
      S32 numMeshes = 0;
      /// The mesh for an object detail, or null.
      TSMesh* getMesh(S32 detail) const { return detail >= 0 && detail < numMeshes ? meshList[detail] : nullptr; }
   };
   struct MeshObjectInstance : ObjectInstance
   {
      const TSShape::Object* object = nullptr;
      S32 frame = 0;
      S32 matFrame = 0;
      F32 visible = 1;
   };
   struct DecalObjectInstance : ObjectInstance
   {
      MeshObjectInstance* targetObject = nullptr;
      const TSShape::Decal* decal = nullptr;
      S32 frame = 0;
      /// The decal's meshes per detail; null where the target has no mesh.
      Vector<TSMesh*> decalMeshes;
   };
   struct IflMaterialInstance
   {
      const TSShape::IflMaterial* iflMaterial = nullptr;
      S32 frame = -1;
   };

   TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials = true);
   /// An instance of a shape held elsewhere (no resource lock, no folder for textures).
   explicit TSShapeInstance(TSShape* shape, bool loadMaterials = true);
   virtual ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   TSShape* getShape() const { return mShape; }
   const Resource<TSShape>& getShapeResource() const { return mShapeResource; }

   // Detail levels and drawing.
   void setCurrentDetail(S32 detail, F32 intra = 1.0f);
   S32 getCurrentDetail() const { return mCurrentDetailLevel; }
   F32 getCurrentIntraDetail() const { return mCurrentIntraDetailLevel; }
   S32 getNumDetails() const { return mShape ? mShape->details.size() : 0; }
   virtual void drawDetail(S32 detail, F32 intra, F32 scale);
   virtual void render(F32 scale = 1.0f);
   /// A picture of the shape seen through view (its second column the viewing direction)
   /// at detail and intra (which stay current), width x height RGBA, with its coverage as
   /// alpha; rendered on black and on white in the window's middle (2 x 2 samples a pixel
   /// with highQuality when the window holds them). None without a window.
   GBitmap* snapshot(U32 width, U32 height, bool mip, const MatrixF& view, S32 detail, F32 intra, bool highQuality);
   /// Picks the detail-texture method, units and fade for drawing detail at intra.
   void chooseDetailMethod(S32 detail, F32 intra);
   /// The highest detail whose meshes use a detail-textured material; -1 when none.
   S32 getMaxDetailTextureLevel() const { return mMaxDetailTextureLevel; }

   // Materials.
   TSMaterialList* getMaterialList() const { return mMaterialList; }
   bool ownMaterialList() const { return mOwnMaterialList; }
   void setMaterialList(TSMaterialList* list);
   void cloneMaterialList();
   void setAlphaAlways(F32 alpha);
   bool getAlphaAlways() const { return mAlphaAlways; }
   F32 getAlphaAlwaysValue() const { return mAlphaAlways ? mAlphaAlwaysValue : 1.0f; }

   // Triggers: bit n - 1 for trigger n.
   void setTriggerState(U32 mask, bool on);
   bool getTriggerState(U32 n, bool clear = true);
   U32 getTriggerStates() const { return mTriggerStates; }

   // Threads.
   TSThread* createThread();
   void deleteThread(TSThread* thread);
   S32 threadCount() const { return mThreadList.size(); }
   TSThread* getThread(S32 i) const { return i >= 0 && i < S32(mThreadList.size()) ? mThreadList[i] : nullptr; }
   void playSequence(TSThread* thread, S32 seq, F32 pos);
   void blendToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay);
   void endTransition(TSThread* thread);

   // Animation.
   void animate() { animate(mCurrentDetailLevel); }
   void animate(S32 detail);
   void animateAllNodes(bool force);
   void animateAllDetails(bool force);
   void setDirty(U32 flags);
   U32 getDirtyFlags(S32 subShape) const { return subShape >= 0 && subShape < S32(mDirtyFlags.size()) ? mDirtyFlags[subShape] : 0; }
   bool isScaleAnimated() const { return mScaleCurrentlyAnimated; }

   Vector<MatrixF> mNodeTransforms;
   Vector<MeshObjectInstance> mMeshObjects;
   Vector<DecalObjectInstance> mDecalObjects;
   Vector<IflMaterialInstance> mIflMaterialInstances;

   /// The pose a transition starts from, per node.
   Vector<Quat16> mNodeReferenceRotations;
   Vector<Point3F> mNodeReferenceTranslations;
   Vector<F32> mNodeReferenceUniformScales;
   Vector<Point3F> mNodeReferenceScaleFactors;  ///< aligned and arbitrary
   Vector<Quat16> mNodeReferenceArbitraryScaleRots;

   /// Nodes some transition blends.
   TSBitSet mTransitionRotationNodes, mTransitionTranslationNodes, mTransitionScaleNodes;

private:
   friend class TSThread;

   void init(bool loadMaterials);
   bool checkThread(TSThread* thread, const char* op) const;
   bool checkSequence(S32 seq, const char* op) const;
   void updateScaleAnimated(S32 newSequence);
   void refreshScaleAnimated();
   void sortThreadLists();
   void captureTransitionPose();
   void checkCollisionNames();

   void animateNodes(S32 subShape);
   void animateVisibility(S32 subShape);
   void animateFrame(S32 subShape);
   void animateMatFrame(S32 subShape);
   void animateDecals(S32 subShape);
   void animateIfls();

   Resource<TSShape> mShapeResource;
   TSShape* mShape = nullptr;
   S32 mCurrentDetailLevel = 0;
   F32 mCurrentIntraDetailLevel = 1.0f;
   TSMaterialList* mMaterialList = nullptr;
   bool mOwnMaterialList = false;
   bool mAlphaAlways = false;
   F32 mAlphaAlwaysValue = 1.0f;
   Vector<TSThread*> mThreadList;
   Vector<TSThread*> mTransitionThreads;
   U32 mTriggerStates = 0;
   Vector<U32> mDirtyFlags;
   bool mScaleCurrentlyAnimated = false;
   S32 mMaxDetailTextureLevel = -1;
};

/// One sequence playing on a shape instance: a position in it, a time scale and, while it
/// blends from another sequence, a transition.
class TSThread
{
public:
   explicit TSThread(TSShapeInstance* owner) : mOwner(owner) {}

   void setTimeScale(F32 scale) { mTimeScale = scale; }
   F32 getTimeScale() const { return mTimeScale; }
   /// Moves pos by time scale x seconds / duration (the transition's while in transition).
   void advanceByTime(F32 seconds);
   void advanceByPosition(F32 delta);

   S32 getSequenceIndex() const { return mSequence; }
   const TSShape::Sequence& getSequence() const { return mOwner->mShape->sequences[mSequence]; }
   TSShapeInstance* getShapeInstance() const { return mOwner; }
   F32 getPos() const { return mPos; }
   S32 getPriority() const { return mPriority; }
   bool isInTransition() const { return mTransition.inTransition; }
   F32 getTransitionPos() const { return mTransition.pos; }
   F32 getTransitionDuration() const { return mTransition.duration; }
   void setBlendEnabled(bool on) { mBlendDisabled = !on; }
   bool getBlendEnabled() const { return !mBlendDisabled; }

   S32 keyNum1 = 0, keyNum2 = 0;
   F32 keyPos = 0;

private:
   friend class TSShapeInstance;

   void pickKeyframes(F32 pos);
   /// Sets sequence, priority and path tracking, the position (cyclic ones kept below
   /// 0.9999) and the key frames, leaving a transition as it is.
   void setSequence(S32 seq, F32 pos);
   void fireTriggersOnPath();
   void fireTriggersBetween(F32 a, F32 b);

   TSShapeInstance* mOwner;
   S32 mSequence = 0;
   S32 mPriority = 0;
   F32 mPos = 0;
   F32 mTimeScale = 1;
   bool mBlendDisabled = false;
   bool mMakePath = false;
   F32 mPathStart = 0, mPathEnd = 0;
   S32 mPathLoops = 0;

   struct Transition
   {
      bool inTransition = false;
      F32 duration = 0;
      F32 pos = 0;
      F32 direction = 1;
      F32 playFactor = 1;
      TSBitSet rotationNodes, translationNodes, scaleNodes;
      S32 oldSequence = 0;
      F32 oldPos = 0;
   } mTransition;
};
