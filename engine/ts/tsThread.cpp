// Animation threads and the animation of a shape instance: key frames, advancing, triggers,
// transitions, node transforms, visibility, frames and animated textures.
#include <cmath>

#include "ts/tsShapeInstance.h"

#include "math/mMathFn.h"

namespace
{
// Scratch of the node animation, one set for the whole program (main thread only), grown to
// the largest node count seen and reused.
struct NodeScratch
{
   // Both arrays and the others below are indexed by the shape's own node number, not counted from
   // the start of a sub shape.
   Vector<QuatF> rotations;
   Vector<Point3F> translations;
   Vector<F32> uniformScales;
   Vector<Point3F> scaleFactors;  // aligned and arbitrary
   Vector<QuatF> scaleRots;       // arbitrary
   // The thread that set each channel of a node, or null while none has; it decides both priority
   // and the transition weight.
   Vector<TSThread*> rotationThreads, translationThreads, scaleThreads;

   // Sets every array to n entries. animateNodes has to reset the thread pointers of its own node
   // range, since entries can be left over from an earlier call.
   void size(U32 n)
   {
      rotations.setSize(n);
      translations.setSize(n);
      uniformScales.setSize(n);
      scaleFactors.setSize(n);
      scaleRots.setSize(n);
      rotationThreads.setSize(n);
      translationThreads.setSize(n);
      scaleThreads.setSize(n);
   }
};
// Keeps the pose of the last animateNodes call, of whichever instance made it.
// captureTransitionPose reads that pose, so the instance that captures must be the one animated
// last.
NodeScratch gScratch;

inline Point3F lerp(const Point3F& a, const Point3F& b, F32 t) { return a + (b - a) * t; }

/// R x S x R^-1 of a scale rotation and factors.
MatrixF arbitraryScale(const QuatF& rot, const Point3F& factors)
{
   MatrixF r, inv;
   rot.setMatrix(&r);
   QuatF conj = rot;
   // inverse() changes the quaternion in place, hence the copy that keeps rot as it was.
   conj.inverse().setMatrix(&inv);
   r.scale(factors);
   return r * inv;
}

/// The rotation matrix of q as QuatF::setMatrix makes it, without the math table's call.
inline void setRotation(const QuatF& q, MatrixF& out)
{
   // Below a vector part of about 3.2e-10 in length the rotation counts as none. This path resets
   // the whole matrix, position included, so a position has to be set after this call.
   if (q.x * q.x + q.y * q.y + q.z * q.z < 1e-19f)
   {
      out.setIdentity();
      return;
   }
   const F32 quat[4] = {q.x, q.y, q.z, q.w};
   mQuatFSetMatrixPortable(quat, out.m);
}

/// a x b for node transforms (bottom rows 0 0 0 1): the full product's values, a quarter of
/// its work. out may be a or b.
inline void affineMul(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   // The result is gathered here first, because writing to out directly would overwrite values of
   // a or b that later rows still read.
   F32 r[12];
   const F32* x = a.m;
   const F32* y = b.m;
   for (S32 row = 0; row < 3; row++, x += 4)
   {
      r[4 * row + 0] = x[0] * y[0] + x[1] * y[4] + x[2] * y[8];
      r[4 * row + 1] = x[0] * y[1] + x[1] * y[5] + x[2] * y[9];
      r[4 * row + 2] = x[0] * y[2] + x[1] * y[6] + x[2] * y[10];
      // The lone x[3] is the product of a's position column with the 1 in b's bottom row.
      r[4 * row + 3] = x[0] * y[3] + x[1] * y[7] + x[2] * y[11] + x[3];
   }
   for (S32 i = 0; i < 12; i++)
      out.m[i] = r[i];
   out.m[12] = out.m[13] = out.m[14] = 0.0f;
   out.m[15] = 1.0f;
}

/// The widest scale kind of a shape or sequence (one of the three bits, or 0).
U32 scaleKind(U32 flags)
{
   // Several bits may be set at once; the most general kind wins, so arbitrary is tested before
   // aligned and aligned before uniform.
   if (flags & TSShape::ArbitraryScale)
      return TSShape::ArbitraryScale;
   if (flags & TSShape::AlignedScale)
      return TSShape::AlignedScale;
   return flags & TSShape::UniformScale;
}

/// A sequence's scale at key frames k1/k2 for the member ordinal k, as factors and rotation.
void interpolateScale(const TSShape& shape, const TSShape::Sequence& seq, S32 k, const TSThread& t, Point3F& factors,
                      QuatF& rot)
{
   // All keys of one member lie side by side, member after member. With baseScale 10, 5 key
   // frames, k 2 and keyNum1 3 the index is 10 + 2 * 5 + 3 = 23.
   const S32 i1 = seq.baseScale + k * seq.numKeyframes + t.keyNum1;
   const S32 i2 = seq.baseScale + k * seq.numKeyframes + t.keyNum2;
   // The kinds without a rotation of their own leave this identity in place, so rot is valid on
   // every path.
   rot.identity();
   switch (scaleKind(seq.flags))
   {
   case TSShape::UniformScale:
   {
      const F32 u = shape.nodeUniformScales[i1] + (shape.nodeUniformScales[i2] - shape.nodeUniformScales[i1]) * t.keyPos;
      factors.set(u, u, u);
      break;
   }
   case TSShape::AlignedScale:
      factors = lerp(shape.nodeAlignedScales[i1], shape.nodeAlignedScales[i2], t.keyPos);
      break;
   case TSShape::ArbitraryScale:
      factors = lerp(shape.nodeArbitraryScaleFactors[i1], shape.nodeArbitraryScaleFactors[i2], t.keyPos);
      rot = quatInterpolate(quat16ToQuat(shape.nodeArbitraryScaleRots[i1]), quat16ToQuat(shape.nodeArbitraryScaleRots[i2]),
                            t.keyPos);
      break;
   default:
      factors.set(1, 1, 1);
   }
}

/// Calls f(node, ordinal) for every member of the set below end, counting members from 0.
template <class F> void forMembers(const TSBitSet& set, S32 end, F f)
{
   // The ordinal selects a member's block of keys, so the count must start at the first member of
   // the set even if the caller wants a later range. Callers therefore skip low indices inside f.
   // For the set {2, 5, 7} and end 7 the calls are f(2, 0) and f(5, 1).
   S32 k = 0;
   for (S32 i = set.firstSet(); i < end; set.nextSet(i), k++)
      f(i, k);
}
}

Quat16 quatToQuat16(const QuatF& q)
{
   // The limits are tested before the conversion because casting a float outside the integer's
   // range is undefined. Values in range are cut toward zero, so 0.5 becomes 16383; NaN becomes 0
   // and infinities become the limits.
   auto c = [](F32 v) {
      const F32 s = v * 32767.0f;
      return S16(s >= 32767.0f ? 32767 : s <= -32767.0f ? -32767 : (s == s ? S32(s) : 0));
   };
   return Quat16{c(q.x), c(q.y), c(q.z), c(q.w)};
}

//-----------------------------------------------------------------------------
// Threads
//-----------------------------------------------------------------------------

void TSThread::pickKeyframes(F32 pos)
{
   const TSShape::Sequence& seq = getSequence();
   const S32 n = seq.numKeyframes;
   F32 p;
   // A cyclic sequence has n intervals, the last one leading from key n - 1 back to key 0. With 4
   // keys and pos 0.9, p is 3.6, which gives keys 3 and 0 and keyPos 0.6. A sequence that is not
   // cyclic has n - 1 intervals: 5 keys and pos 0.5 give key 2 exactly.
   if (seq.isCyclic())
      p = n * pos;
   else if (pos == 1.0f)
   {
      keyNum1 = keyNum2 = n - 1;
      keyPos = 0.0f;
      return;
   }
   else
      p = (n - 1) * pos;
   // pos stays within 0..1; rounding at its top end must still name existing keys. The last
   // key is taken before converting: with billions of keys (a damaged file) the position may
   // lie beyond any int.
   keyNum1 = !(p >= 0.0f) ? 0 : p >= F32(n - 1) ? n - 1 : S32(p);
   keyPos = p - keyNum1;
   // With a single key both branches name key 0 twice, so interpolation still reads an existing
   // key.
   if (seq.isCyclic())
      keyNum2 = keyNum1 == n - 1 ? 0 : keyNum1 + 1;
   else
      keyNum2 = keyNum1 + 1 < n ? keyNum1 + 1 : n - 1;
}

// Puts the thread on a sequence and picks its key frames at once. seq is used as an index without
// a check, so it must be valid for the owner's shape. Dirty flags and thread order are not touched
// here, although the new priority may call for another order.
void TSThread::setSequence(S32 seq, F32 pos)
{
   const TSShape::Sequence& s = mOwner->mShape->sequences[seq];
   mSequence = seq;
   mPriority = s.priority;
   mMakePath = (s.flags & TSShape::Sequence::MakePath) != 0;
   if (!(pos >= 0.0f))  // NaN too
      pos = 0.0f;
   if (pos > 1.0f)
      pos = 1.0f;
   // Position 1 of a cycle is the same pose as 0. Staying just below it keeps the thread in the
   // last interval: with 10 keys p is 9.999, between keys 9 and 0.
   if (s.isCyclic() && pos > 0.9999f)
      pos = 0.9999f;
   mPos = pos;
   pickKeyframes(pos);
}

// Turns seconds into a fraction of the running transition or, without one, of the sequence. Half a
// second of a 2 second sequence at time scale 1 is a step of 0.25.
void TSThread::advanceByTime(F32 seconds)
{
   if (!std::isfinite(seconds))
      return;
   if (mTransition.inTransition)
   {
      // A zero duration cannot be divided by. advanceByPosition multiplies the step by the
      // direction again, so a direction of 1 or -1 adds 1 to the transition position either way.
      if (mTransition.duration <= 0.0f)
         advanceByPosition(mTransition.direction);  // ends the transition at once
      else
         advanceByPosition(mTimeScale * seconds / mTransition.duration);
   }
   else
      advanceByPosition(mTimeScale * seconds / getSequence().duration);
}

// Moves the transition first, then the sequence position, fires the triggers passed on the way and
// picks the key frames last. During a transition delta is a fraction of the transition, otherwise
// a fraction of the sequence.
void TSThread::advanceByPosition(F32 delta)
{
   if (!std::isfinite(delta))
      return;
   // Steps this small still move the position but cause no new animation work. A transition
   // changes node poses even when its sequence holds no node keys, hence the extra transform flag.
   if (std::fabs(delta) > 0.00001f)
      mOwner->setDirty(getSequence().dirtyFlags | (mTransition.inTransition ? U32(TSShape::Sequence::TransformDirty) : 0u));

   if (mTransition.inTransition)
   {
      mTransition.pos += mTransition.direction * delta;
      if (mTransition.pos < 0.0f || mTransition.pos >= 1.0f)
      {
         // Read before endTransition is called, so that nothing it changes can affect the choice.
         // oldSequence and oldPos are read after it and must survive that call.
         const bool backwards = mTransition.pos < 0.0f;
         mOwner->endTransition(this);
         if (backwards)
            mOwner->playSequence(this, mTransition.oldSequence, mTransition.oldPos);
      }
      // Converts the step from a fraction of the transition to one of the sequence. With a
      // transition of 0.5 seconds, a sequence of 2 seconds and playFactor 1, a delta of 0.2 stands
      // for 0.1 seconds and becomes 0.05.
      delta = mTransition.playFactor * mTransition.duration / getSequence().duration * delta;
   }

   // Asked for after the transition code, since going back to the old sequence may have replaced
   // the current one.
   const bool cyclic = getSequence().isCyclic();
   if (mMakePath)
      mPathStart = mPos;
   mPos += delta;
   if (!std::isfinite(mPos))
      mPos = 0.0f;
   if (cyclic)
   {
      // Whole turns, kept within S32 (a huge step is many turns either way).
      F32 whole = std::trunc(mPos);
      // Truncation rounds toward zero, so a negative position needs one more turn taken off to
      // land in the cycle. From -0.25 whole becomes -1, the position 0.75 and the loop count -1;
      // from 2.25 they are 2, 0.25 and 2.
      if (mPos < 0.0f)
         whole -= 1.0f;
      mPos -= whole;
      if (mPos < 0.0f)
         mPos += 1.0f;
      // A tiny negative position such as -1e-9 plus one rounds to exactly 1.0, which has to wrap
      // to 0 to stay inside the cycle.
      if (mPos >= 1.0f)
         mPos -= 1.0f;
      mPathLoops = whole > 1e9f ? 1000000000 : whole < -1e9f ? -1000000000 : S32(whole);
   }
   else
   {
      mPos = mPos < 0.0f ? 0.0f : mPos > 1.0f ? 1.0f : mPos;
      mPathLoops = 0;
   }
   if (mMakePath)
   {
      mPathEnd = mPos;
      fireTriggersOnPath();
   }
   pickKeyframes(mPos);
}

// Splits the path of the last step where it wraps, so that fireTriggersBetween gets stretches
// without a jump. The direction of a stretch follows from the order of its two ends.
void TSThread::fireTriggersOnPath()
{
   if (getSequence().numTriggers <= 0)
      return;
   const S32 loops = mPathLoops;
   if (loops == 0)
      fireTriggersBetween(mPathStart, mPathEnd);
   else if (loops == 1)
   {
      fireTriggersBetween(mPathStart, 1.0f);
      fireTriggersBetween(0.0f, mPathEnd);
   }
   else if (loops == -1)
   {
      fireTriggersBetween(mPathStart, 0.0f);
      fireTriggersBetween(1.0f, mPathEnd);
   }
   else if (loops > 1)
   {
      // Several turns fire one full cycle, not one per turn. It starts at the end position and
      // comes back to it, so the last triggers fired are those just before the place where the
      // thread now stands.
      fireTriggersBetween(mPathEnd, 1.0f);
      fireTriggersBetween(0.0f, mPathEnd);
   }
   else
   {
      fireTriggersBetween(mPathEnd, 0.0f);
      fireTriggersBetween(1.0f, mPathEnd);
   }
}

// Sets the trigger states passed from a to b. Going forward these are the triggers with a <= pos <
// b, going backward those with b <= pos < a. A trigger right at the meeting point of two forward
// steps thus fires once, in the second. The caller has ruled out an empty trigger list, so the
// first trigger can be addressed.
void TSThread::fireTriggersBetween(F32 a, F32 b)
{
   const TSShape::Sequence& seq = getSequence();
   const TSShape::Trigger* triggers = &mOwner->mShape->triggers[seq.firstTrigger];
   const S32 n = seq.numTriggers;
   // Finds the first trigger at or after x, or n if there is none; this relies on ascending
   // positions. For triggers at 0.2, 0.5 and 0.8 the way from 0.1 to 0.5 gives 0 and 1 and fires
   // just the first, while 0.9 back to 0.5 gives 3 and 1 and fires the third, then the second.
   auto index = [triggers, n](F32 x) {
      F32 prev = -1.0f;
      for (S32 j = 0; j < n; j++)
      {
         if (prev < x && x <= triggers[j].pos)
            return j;
         prev = triggers[j].pos;
      }
      return n;
   };
   const S32 first = index(a), last = index(b);
   if (last < first)
   {
      for (S32 j = first - 1; j >= last; j--)
      {
         const U32 state = triggers[j].state;
         bool on = (state & TSShape::Trigger::StateOn) != 0;
         // Such a trigger undoes itself when passed backward: what it switches on going forward it
         // switches off here, and the reverse.
         if (state & TSShape::Trigger::InvertOnReverse)
            on = !on;
         mOwner->setTriggerState(state & TSShape::Trigger::StateMask, on);
      }
   }
   else
      for (S32 j = first; j < last; j++)
         mOwner->setTriggerState(triggers[j].state & TSShape::Trigger::StateMask,
                                 (triggers[j].state & TSShape::Trigger::StateOn) != 0);
}

//-----------------------------------------------------------------------------
// Thread order and the transition pose
//-----------------------------------------------------------------------------

namespace
{
/// Plain sequences before blend sequences, higher priority first; equal ones keep their order.
void sortThreads(Vector<TSThread*>& list)
{
   // The order carries meaning: node, object, decal and texture animation give each item to the
   // first thread that animates it, so a higher priority has to come earlier.
   auto before = [](const TSThread* a, const TSThread* b) {
      const bool blendA = a->getSequence().isBlend(), blendB = b->getSequence().isBlend();
      if (blendA != blendB)
         return !blendA;
      return a->getPriority() > b->getPriority();
   };
   // Insertion sort. A thread moves ahead of another just when it strictly precedes it, which is
   // what keeps equal threads in place.
   for (U32 i = 1; i < list.size(); i++)
   {
      TSThread* t = list[i];
      U32 j = i;
      for (; j > 0 && before(t, list[j - 1]); j--)
         list[j] = list[j - 1];
      list[j] = t;
   }
}
}

void TSShapeInstance::sortThreadLists()
{
   sortThreads(mThreadList);
   sortThreads(mTransitionThreads);
}

// Stores the pose left in gScratch as the reference from which transitions start, for the nodes
// marked as taking part. It holds the result of any transition already under way, so a new one can
// start in the middle of another without a jump.
void TSShapeInstance::captureTransitionPose()
{
   // The scratch may hold fewer nodes than the shape, or none before the first animation; nodes it
   // does not hold are skipped.
   const S32 n = S32(gScratch.rotations.size()) < mShape->nodes.size() ? S32(gScratch.rotations.size()) : mShape->nodes.size();
   forMembers(mTransitionRotationNodes, n,
              [this](S32 i, S32) { mNodeReferenceRotations[i] = quatToQuat16(gScratch.rotations[i]); });
   forMembers(mTransitionTranslationNodes, n,
              [this](S32 i, S32) { mNodeReferenceTranslations[i] = gScratch.translations[i]; });
   if (mScaleCurrentlyAnimated)
   {
      const U32 kind = scaleKind(mShape->mFlags);
      forMembers(mTransitionScaleNodes, n, [this, kind](S32 i, S32) {
         mNodeReferenceUniformScales[i] = gScratch.uniformScales[i];
         mNodeReferenceScaleFactors[i] = gScratch.scaleFactors[i];
         if (kind == TSShape::ArbitraryScale)
            mNodeReferenceArbitraryScaleRots[i] = quatToQuat16(gScratch.scaleRots[i]);
      });
   }
   for (TSThread* t : mTransitionThreads)
   {
      // The captured pose already contains the part of the way that is done, so each transition
      // restarts at 0 with the time it had left. One of 0.4 seconds at position 0.25 goes on with
      // 0.3 seconds.
      t->mTransition.duration *= 1.0f - t->mTransition.pos;
      t->mTransition.pos = 0.0f;
   }
}

//-----------------------------------------------------------------------------
// Animation
//-----------------------------------------------------------------------------

void TSShapeInstance::animate(S32 detail)
{
   if (!mShape || detail < 0 || detail >= mShape->details.size())
      return;
   // Dirty flags belong to the sub shape, so when several details share one, the first call does
   // the work and the later ones find nothing to do.
   const S32 ss = mShape->details[detail].subShapeNum;
   if (ss < 0 || ss >= S32(mDirtyFlags.size()))
      return;
   const U32 dirty = mDirtyFlags[ss];
   // Sorting comes first because the steps below take the first thread that fits.
   if (dirty & ThreadDirty)
      sortThreadLists();
   if (dirty & TSShape::Sequence::IflDirty)
      animateIfls();
   if (dirty & TSShape::Sequence::TransformDirty)
      animateNodes(ss);
   if (dirty & TSShape::Sequence::VisDirty)
      animateVisibility(ss);
   if (dirty & TSShape::Sequence::FrameDirty)
      animateFrame(ss);
   if (dirty & TSShape::Sequence::MatFrameDirty)
      animateMatFrame(ss);
   if (dirty & TSShape::Sequence::DecalDirty)
      animateDecals(ss);
   mDirtyFlags[ss] = 0;
}

// Brings just the node transforms up to date. The other dirty bits stay set, so a later animate
// call still does the rest.
void TSShapeInstance::animateAllNodes(bool force)
{
   if (!mShape)
      return;
   if (force)
      setDirty(TSShape::Sequence::TransformDirty);
   // Node animation walks the threads in their order.
   sortThreadLists();
   for (S32 ss = 0; ss < S32(mDirtyFlags.size()); ss++)
      if (mDirtyFlags[ss] & TSShape::Sequence::TransformDirty)
      {
         animateNodes(ss);
         mDirtyFlags[ss] &= ~U32(TSShape::Sequence::TransformDirty);
      }
}

void TSShapeInstance::animateAllDetails(bool force)
{
   if (!mShape)
      return;
   if (force)
      setDirty(AllDirtyMask);
   for (S32 d = 0; d < mShape->details.size(); d++)
      animate(d);
}

// Builds the transforms of one sub shape's nodes. Rotation, translation and scale are claimed
// separately, so a node may take its rotation from one thread and its translation from another.
// Transitions work on these separate channels, before they are joined in matrices; blend sequences
// change the finished local matrices, and the parents are applied last.
void TSShapeInstance::animateNodes(S32 ss)
{
   const TSShape& shape = *mShape;
   const S32 a = shape.subShapeFirstNode[ss];
   const S32 b = a + shape.subShapeNumNodes[ss];
   gScratch.size(shape.nodes.size());
   QuatF* rot = gScratch.rotations.address();
   Point3F* trans = gScratch.translations.address();
   F32* uscale = gScratch.uniformScales.address();
   Point3F* factors = gScratch.scaleFactors.address();
   QuatF* scaleRot = gScratch.scaleRots.address();
   TSThread** rotBy = gScratch.rotationThreads.address();
   TSThread** transBy = gScratch.translationThreads.address();
   TSThread** scaleBy = gScratch.scaleThreads.address();
   const bool scaled = mScaleCurrentlyAnimated;
   const U32 widest = scaleKind(shape.mFlags);

   // Null means not yet claimed. Without this reset, pointers of an earlier call would pass for
   // claims and keep threads from setting their nodes.
   for (S32 i = a; i < b; i++)
      rotBy[i] = transBy[i] = scaleBy[i] = nullptr;

   // Plain threads, earlier (higher priority) ones first.
   for (TSThread* t : mThreadList)
   {
      const TSShape::Sequence& seq = t->getSequence();
      if (seq.isBlend())
         continue;
      const S32 nk = seq.numKeyframes;
      forMembers(seq.rotationMatters, b, [&](S32 i, S32 k) {
         if (i < a || rotBy[i])
            return;
         const S32 base = seq.baseRotation + k * nk;
         rot[i] = quatInterpolate(quat16ToQuat(shape.nodeRotations[base + t->keyNum1]),
                                  quat16ToQuat(shape.nodeRotations[base + t->keyNum2]), t->keyPos);
         rotBy[i] = t;
      });
      forMembers(seq.translationMatters, b, [&](S32 i, S32 k) {
         if (i < a || transBy[i])
            return;
         const S32 base = seq.baseTranslation + k * nk;
         trans[i] = lerp(shape.nodeTranslations[base + t->keyNum1], shape.nodeTranslations[base + t->keyNum2], t->keyPos);
         transBy[i] = t;
      });
      // Without a scale kind interpolateScale would return 1 and still claim the node, shutting
      // out the threads after this one.
      if (scaled && (seq.flags & TSShape::AnyScale))
         forMembers(seq.scaleMatters, b, [&](S32 i, S32 k) {
            if (i < a || scaleBy[i])
               return;
            interpolateScale(shape, seq, k, *t, factors[i], scaleRot[i]);
            uscale[i] = factors[i].x;
            scaleBy[i] = t;
         });
   }

   // Nodes no thread animates take the default pose. Unscaled poses hold scale 1 too, so a
   // transition into a scaled sequence starts from it.
   for (S32 i = a; i < b; i++)
   {
      if (!rotBy[i])
         rot[i] = quat16ToQuat(shape.defaultRotations[i]);
      if (!transBy[i])
         trans[i] = shape.defaultTranslations[i];
      if (!scaleBy[i])
      {
         uscale[i] = 1.0f;
         factors[i].set(1, 1, 1);
         scaleRot[i].identity();
      }
   }

   // Transitions: from the reference pose toward the current one.
   if (!mTransitionThreads.empty())
   {
      // Gives how far node i has moved from the reference pose, 0 to 1. The thread that set the
      // channel decides if it is in transition itself. Otherwise it is the first transition thread
      // that lists the node in its transition or its sequence, which also covers nodes now in
      // their default pose. With no match, 1 keeps the current pose.
      auto transitionPos = [this](S32 i, TSThread* setBy, const TSBitSet TSThread::Transition::*trSet,
                                  const TSBitSet TSShape::Sequence::*seqSet) -> F32 {
         if (setBy && setBy->mTransition.inTransition)
            return setBy->mTransition.pos;
         for (TSThread* t : mTransitionThreads)
            if ((t->mTransition.*trSet).test(i) || (t->getSequence().*seqSet).test(i))
               return t->mTransition.pos;
         return 1.0f;
      };
      forMembers(mTransitionRotationNodes, b, [&](S32 i, S32) {
         if (i >= a)
            rot[i] = quatInterpolate(quat16ToQuat(mNodeReferenceRotations[i]), rot[i],
                                     transitionPos(i, rotBy[i], &TSThread::Transition::rotationNodes,
                                                   &TSShape::Sequence::rotationMatters));
      });
      forMembers(mTransitionTranslationNodes, b, [&](S32 i, S32) {
         if (i >= a)
            trans[i] = lerp(mNodeReferenceTranslations[i], trans[i],
                            transitionPos(i, transBy[i], &TSThread::Transition::translationNodes,
                                          &TSShape::Sequence::translationMatters));
      });
      if (scaled)
         forMembers(mTransitionScaleNodes, b, [&](S32 i, S32) {
            if (i < a)
               return;
            const F32 tp = transitionPos(i, scaleBy[i], &TSThread::Transition::scaleNodes, &TSShape::Sequence::scaleMatters);
            uscale[i] = mNodeReferenceUniformScales[i] + (uscale[i] - mNodeReferenceUniformScales[i]) * tp;
            factors[i] = lerp(mNodeReferenceScaleFactors[i], factors[i], tp);
            if (widest == TSShape::ArbitraryScale)
               scaleRot[i] = quatInterpolate(quat16ToQuat(mNodeReferenceArbitraryScaleRots[i]), scaleRot[i], tp);
         });
   }

   // Local transforms.
   for (S32 i = a; i < b; i++)
   {
      MatrixF& m = mNodeTransforms[i];
      setRotation(rot[i], m);
      // Set after the rotation, because setRotation may reset the whole matrix to identity.
      m.setPosition(trans[i]);
      if (!scaled)
         continue;
      // Scale is applied on the right of the rotation, so it works along the node's own axes
      // before the node is turned.
      if (widest == TSShape::UniformScale)
      {
         // As MatrixF::scale on the three rotation rows (the bottom row's zeros stay).
         const F32 u = uscale[i];
         for (S32 r = 0; r < 3; r++)
         {
            m.m[4 * r + 0] *= u;
            m.m[4 * r + 1] *= u;
            m.m[4 * r + 2] *= u;
         }
      }
      else if (widest == TSShape::AlignedScale)
         m.scale(factors[i]);
      else if (widest == TSShape::ArbitraryScale)
         m = m * arbitraryScale(scaleRot[i], factors[i]);
   }

   // Blend threads add their change on top.
   for (TSThread* t : mThreadList)
   {
      const TSShape::Sequence& seq = t->getSequence();
      if (!seq.isBlend() || t->mBlendDisabled)
         continue;
      TSBitSet all = seq.rotationMatters;
      all.unionWith(seq.translationMatters);
      all.unionWith(seq.scaleMatters);
      const S32 nk = seq.numKeyframes;
      // Each set numbers its own members, so three counts run along the union. With rotations for
      // nodes 1 and 3 and a translation for node 3, node 3 uses rotation block 1 but translation
      // block 0. Nodes before the sub shape must be counted too.
      S32 kr = 0, kt = 0, ks = 0;
      forMembers(all, b, [&](S32 i, S32) {
         const bool r = seq.rotationMatters.test(i), tr = seq.translationMatters.test(i);
         const bool s = seq.scaleMatters.test(i) && (seq.flags & TSShape::AnyScale);
         if (i >= a)
         {
            MatrixF delta(true);
            if (r)
            {
               const S32 base = seq.baseRotation + kr * nk;
               setRotation(quatInterpolate(quat16ToQuat(shape.nodeRotations[base + t->keyNum1]),
                                           quat16ToQuat(shape.nodeRotations[base + t->keyNum2]), t->keyPos),
                           delta);
            }
            if (tr)
            {
               const S32 base = seq.baseTranslation + kt * nk;
               delta.setPosition(lerp(shape.nodeTranslations[base + t->keyNum1], shape.nodeTranslations[base + t->keyNum2],
                                      t->keyPos));
            }
            if (s)
            {
               Point3F f;
               QuatF q;
               interpolateScale(shape, seq, ks, *t, f, q);
               if (scaleKind(seq.flags) == TSShape::ArbitraryScale)
                  delta = delta * arbitraryScale(q, f);
               else
                  delta.scale(f);
            }
            // Multiplying on the right applies the change in the node's local space. Each further
            // blend thread builds on the result of the one before.
            affineMul(mNodeTransforms[i], delta, mNodeTransforms[i]);
         }
         kr += r;
         kt += tr;
         ks += seq.scaleMatters.test(i);
      });
   }

   // World transforms: parents come before their children.
   for (S32 i = a; i < b; i++)
   {
      // A parent already holds its world transform here, so one product per node is enough. A
      // negative index marks a root, whose local transform stays as it is.
      const S32 parent = shape.nodes[i].parentIndex;
      if (parent >= 0)
         affineMul(mNodeTransforms[parent], mNodeTransforms[i], mNodeTransforms[i]);
   }
}

namespace
{
/// Runs apply(object, first key state, second key state, keyPos) for every object of the
/// range: from the first thread (in order) whose sequence animates it in the given set, else
/// with its default state twice.
template <class F>
void forObjectStates(const TSShape& shape, const Vector<TSThread*>& threads, S32 first, S32 count,
                     const TSBitSet TSShape::Sequence::*which, F apply)
{
   // Used for objects without a stored default state: fully visible, with frame and material frame
   // 0.
   const TSShape::ObjectState fallback{1.0f, 0, 0};
   TSBitSet done;
   const S32 end = first + count;
   for (const TSThread* t : threads)
   {
      const TSShape::Sequence& seq = t->getSequence();
      // The three kinds of state share one key block per object, so the ordinal counts the union
      // of the sets even though one of them is wanted. With visibility for object 0 and frames for
      // objects 0 and 2, object 2 has ordinal 1 in either pass.
      TSBitSet all = seq.visMatters;
      all.unionWith(seq.frameMatters);
      all.unionWith(seq.matFrameMatters);
      forMembers(all, end, [&](S32 i, S32 k) {
         if (i < first || done.test(i) || !(seq.*which).test(i))
            return;
         const S32 base = seq.baseObjectState + k * seq.numKeyframes;
         apply(i, shape.objectStates[base + t->keyNum1], shape.objectStates[base + t->keyNum2], t->keyPos);
         done.set(i);
      });
   }
   for (S32 i = first; i < end; i++)
      if (!done.test(i))
      {
         const TSShape::ObjectState& s = i < shape.objectStates.size() ? shape.objectStates[i] : fallback;
         apply(i, s, s, 0.0f);
      }
}
}

void TSShapeInstance::animateVisibility(S32 ss)
{
   forObjectStates(*mShape, mThreadList, mShape->subShapeFirstObject[ss], mShape->subShapeNumObjects[ss],
                   &TSShape::Sequence::visMatters,
                   [this](S32 i, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 keyPos) {
                      // A change of nearly the full range, above about 0.995, is an on/off switch
                      // and flips halfway between the keys instead of fading. From 1 to 0 at
                      // keyPos 0.4 the result is 1; from 1 to 0.5 at keyPos 0.5 it is 0.75.
                      const F32 d = s1.vis - s2.vis;
                      mMeshObjects[i].visible = d * d <= 0.99f ? s1.vis + (s2.vis - s1.vis) * keyPos
                                                : keyPos < 0.5f   ? s1.vis
                                                                  : s2.vis;
                   });
}

void TSShapeInstance::animateFrame(S32 ss)
{
   forObjectStates(*mShape, mThreadList, mShape->subShapeFirstObject[ss], mShape->subShapeNumObjects[ss],
                   &TSShape::Sequence::frameMatters,
                   [this](S32 i, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 keyPos) {
                      // Frame numbers cannot be mixed, so the nearer key supplies the value.
                      mMeshObjects[i].frame = keyPos < 0.5f ? s1.frameIndex : s2.frameIndex;
                   });
}

void TSShapeInstance::animateMatFrame(S32 ss)
{
   forObjectStates(*mShape, mThreadList, mShape->subShapeFirstObject[ss], mShape->subShapeNumObjects[ss],
                   &TSShape::Sequence::matFrameMatters,
                   [this](S32 i, const TSShape::ObjectState& s1, const TSShape::ObjectState& s2, F32 keyPos) {
                      mMeshObjects[i].matFrame = keyPos < 0.5f ? s1.matFrameIndex : s2.matFrameIndex;
                   });
}

// Works like forObjectStates, but decals have key blocks of their own, so the ordinal counts
// decalMatters alone. Decals no thread animates take their default frame, or 0 if none is stored.
void TSShapeInstance::animateDecals(S32 ss)
{
   const TSShape& shape = *mShape;
   const S32 first = shape.subShapeFirstDecal[ss];
   const S32 end = first + shape.subShapeNumDecals[ss];
   TSBitSet done;
   for (const TSThread* t : mThreadList)
   {
      const TSShape::Sequence& seq = t->getSequence();
      forMembers(seq.decalMatters, end, [&](S32 i, S32 k) {
         if (i < first || done.test(i))
            return;
         const S32 base = seq.baseDecalState + k * seq.numKeyframes;
         mDecalObjects[i].frame = (t->keyPos < 0.5f ? shape.decalStates[base + t->keyNum1] : shape.decalStates[base + t->keyNum2])
                                     .frameIndex;
         done.set(i);
      });
   }
   for (S32 i = first; i < end; i++)
      if (!done.test(i))
         mDecalObjects[i].frame = i < shape.decalStates.size() ? shape.decalStates[i].frameIndex : 0;
}

void TSShapeInstance::animateIfls()
{
   const TSShape& shape = *mShape;
   for (S32 j = 0; j < S32(mIflMaterialInstances.size()); j++)
   {
      IflMaterialInstance& inst = mIflMaterialInstances[j];
      // Stays 0 if the off-times are unusable or no thread animates this material.
      inst.frame = 0;
      const TSShape::IflMaterial& ifl = *inst.iflMaterial;
      // Frames the off-times cannot back (no frames read) show the first one.
      const S32 offs = shape.iflFrameOffTimes.size();
      // Subtracting on the right avoids the overflow that firstFrameOffTimeIndex + numFrames could
      // cause with huge values. With 10 off-times and 4 frames the first index may be at most 6.
      if (ifl.numFrames <= 0 || ifl.firstFrameOffTimeIndex < 0 || ifl.firstFrameOffTimeIndex > offs - ifl.numFrames)
         continue;
      for (const TSThread* t : mThreadList)
      {
         const TSShape::Sequence& seq = t->getSequence();
         if (j >= TSBitSet::MaxBits || !seq.iflMatters.test(j))
            continue;
         F32 time = seq.duration * t->getPos() + seq.toolBegin;
         const F32* off = &shape.iflFrameOffTimes[ifl.firstFrameOffTimeIndex];
         // Off-times count from the start of the list, so the last one is the length of a full
         // run. Later times wrap around it: with 0.1, 0.3 and 0.6 a time of 0.8 becomes 0.2, and
         // frame 1 is the first whose off-time reaches it.
         const F32 total = off[ifl.numFrames - 1];
         if (total > 0.0f && total < time)
            time = std::fmod(time, total);
         // The last frame needs no test of its own; it is the answer when no earlier off-time
         // reaches the time.
         S32 frame = ifl.numFrames - 1;
         for (S32 f = 0; f < ifl.numFrames - 1; f++)
            if (off[f] >= time)
            {
               frame = f;
               break;
            }
         inst.frame = frame;
         // The first thread in order that animates the material decides; later ones are ignored.
         break;
      }
   }
}
