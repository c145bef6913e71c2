// Shape instances: construction, materials, triggers, and animation threads on dtsgen's
// animation shape (anim.dts: nodes Root > A > B and C on Root; objects Body on A and
// loscolEye on B; one sequence per kind of animation).
#include "tsTestUtil.h"

#include <cmath>
#include <random>

#include "platform/platformMemory.h"
#include "ts/tsShapeInstance.h"

namespace
{
// The sequences of anim.dts.
constexpr S32 Cycle = 0, Once = 1, Trig = 2, Vis = 3, Blend = 4, UScale = 5, AScale = 6, RScale = 7, Ifl = 8, High = 9;

/// A thread on an instance of anim.dts without materials.
struct AnimThread : testing::Test
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst{shape, false};
   TSThread* t = inst.createThread();
};

Point3F position(const TSShapeInstance& inst, S32 node) { return inst.mNodeTransforms[node].getPosition(); }

void expectNear(const Point3F& a, const Point3F& b, F32 eps = 1e-4f)
{
   EXPECT_NEAR(a.x, b.x, eps);
   EXPECT_NEAR(a.y, b.y, eps);
   EXPECT_NEAR(a.z, b.z, eps);
}

/// Key frame k of the sequence's translation member (ordinal) m, as stored.
Point3F transKey(const TSShape& shape, S32 seq, S32 m, S32 k)
{
   const TSShape::Sequence& s = shape.sequences[seq];
   return shape.nodeTranslations[s.baseTranslation + m * s.numKeyframes + k];
}
}

TEST(TSShapeInstance, Construction)
{
   Resource<TSShape> shape = loadAnimShape();
   ASSERT_TRUE(shape);
   std::vector<std::string> lines;
   TSShapeInstance* inst = nullptr;
   lines = consoleLines([&] { inst = new TSShapeInstance(shape, true); });
   // The collision detail names "Body" (an error) and "loscolEye" (fine, case ignored).
   EXPECT_EQ(lines, (std::vector<std::string>{
                       "anim.dts - Collision mesh names should start with Col or LOSCol, encountered 'Body' in detail level 1"}));
   EXPECT_EQ(inst->getCurrentDetail(), 0);
   EXPECT_EQ(inst->getCurrentIntraDetail(), 1.0f);
   EXPECT_EQ(inst->mMeshObjects.size(), 2u);
   EXPECT_EQ(inst->mMeshObjects[1].nodeIndex, 2);
   EXPECT_EQ(inst->mIflMaterialInstances.size(), 1u);
   EXPECT_EQ(inst->getMaterialList(), shape->materialList);
   EXPECT_FALSE(inst->ownMaterialList());
   // The rest pose: default translations (0, 0, i) down the chain Root > A > B.
   expectNear(position(*inst, 2), Point3F(0, 0, 3));
   expectNear(position(*inst, 3), Point3F(0, 0, 3));

   // Intra-detail is clamped, the detail kept as given.
   const std::pair<F32, F32> intra[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
   for (auto [in, out] : intra)
   {
      inst->setCurrentDetail(3, in);
      EXPECT_EQ(inst->getCurrentDetail(), 3);
      EXPECT_EQ(inst->getCurrentIntraDetail(), out);
   }

   inst->setAlphaAlways(0.5f);
   EXPECT_TRUE(inst->getAlphaAlways());
   EXPECT_EQ(inst->getAlphaAlwaysValue(), 0.5f);
   inst->setAlphaAlways(0.995f);
   EXPECT_FALSE(inst->getAlphaAlways());
   EXPECT_EQ(inst->getAlphaAlwaysValue(), 1.0f);

   inst->cloneMaterialList();
   EXPECT_TRUE(inst->ownMaterialList());
   EXPECT_NE(inst->getMaterialList(), shape->materialList);
   EXPECT_EQ(inst->getMaterialList()->size(), shape->materialList->size());
   delete inst;

   TSShapeInstance bare(shape, false);
   EXPECT_EQ(bare.getMaterialList(), nullptr);
   EXPECT_EQ(bare.mIflMaterialInstances.size(), 0u);
}

TEST(TSShapeInstance, DetailTexturedMeshes)
{
   // In the version 24 test shape, material 0 has a detail map; Body uses it at object
   // details 0 and 1 (details 0 and 1); the collision detail reaches no mesh of it.
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   TSShapeInstance inst(shape, true);
   EXPECT_EQ(inst.getMaxDetailTextureLevel(), 1);
   EXPECT_TRUE(shape->meshes[0]->meshType & TSMesh::HasDetailTexture);
   EXPECT_FALSE(shape->meshes[4]->meshType & TSMesh::HasDetailTexture);  // glass: no detail map
   EXPECT_EQ(TSShapeInstance(shape, false).getMaxDetailTextureLevel(), -1);
}

TEST(TSShapeInstance, Triggers)
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, false);
   inst.setTriggerState(0x5, true);
   EXPECT_TRUE(inst.getTriggerState(3, false));
   EXPECT_TRUE(inst.getTriggerState(3, true));
   EXPECT_FALSE(inst.getTriggerState(3, false));
   EXPECT_TRUE(inst.getTriggerState(1, false));
   EXPECT_FALSE(inst.getTriggerState(32, false));
   EXPECT_FALSE(inst.getTriggerState(0, false));
   EXPECT_FALSE(inst.getTriggerState(33, false));
   inst.setTriggerState(0x1, false);
   EXPECT_EQ(inst.getTriggerStates(), 0u);

   // "Trig": cyclic with path tracking; triggers 1 at 0.0625, 2 at 0.125, 3 at 0.5 (reverse
   // bit). Positions are exact in binary, so each step ends exactly where it says.
   TSThread* t = inst.createThread();
   inst.playSequence(t, Trig, 0.875f);
   struct Step
   {
      F32 delta;
      U32 states;  // the trigger bits after the step (none cleared in between)
   };
   const Step steps[] = {
      {0.25f, 0x1},    // 0.875 -> 0.125 over the end: 0.0625 fires, 0.125 (the end) does not
      {0.125f, 0x3},   // 0.125 -> 0.25: now it does
      {0.25f, 0x3},    // 0.25 -> 0.5: 0.5 not yet
      {0.125f, 0x7},   // 0.5 -> 0.625
      {-0.25f, 0x3},   // 0.625 -> 0.375 backwards: the reverse bit turns trigger 3 off
      {0.0f, 0x3},
      {1.0f, 0x7},     // a whole turn passes every trigger
   };
   for (const Step& s : steps)
   {
      t->advanceByPosition(s.delta);
      EXPECT_EQ(inst.getTriggerStates(), s.states) << "pos " << t->getPos();
   }
   // Backwards over trigger 1 (no reverse bit) applies its on bit.
   inst.setTriggerState(0x7, false);
   inst.playSequence(t, Trig, 0.125f);
   t->advanceByPosition(-0.09375f);
   EXPECT_EQ(inst.getTriggerStates(), 0x1u);
}

TEST_F(AnimThread, KeyFrames)
{
   struct Case
   {
      S32 seq;
      F32 pos, storedPos;
      S32 key1, key2;
      F32 keyPos;
   };
   const Case cases[] = {
      {Cycle, 0.0f, 0.0f, 0, 1, 0.0f},     {Cycle, 0.95f, 0.95f, 9, 0, 0.5f}, {Cycle, 0.5f, 0.5f, 5, 6, 0.0f},
      {Cycle, 1.0f, 0.9999f, 9, 0, 0.999f}, {Once, 1.0f, 1.0f, 9, 9, 0.0f},    {Once, 0.5f, 0.5f, 4, 5, 0.5f},
      {Once, 0.0f, 0.0f, 0, 1, 0.0f},      {Once, 0.9999f, 0.9999f, 8, 9, 0.9991f},
      {Once, 7.0f, 1.0f, 9, 9, 0.0f},      {Cycle, -3.0f, 0.0f, 0, 1, 0.0f}, {Once, NAN, 0.0f, 0, 1, 0.0f},
   };
   for (const Case& c : cases)
   {
      inst.playSequence(t, c.seq, c.pos);
      EXPECT_FLOAT_EQ(t->getPos(), c.storedPos) << c.seq << " " << c.pos;
      EXPECT_EQ(t->keyNum1, c.key1) << c.seq << " " << c.pos;
      EXPECT_EQ(t->keyNum2, c.key2) << c.seq << " " << c.pos;
      EXPECT_NEAR(t->keyPos, c.keyPos, 1e-4f) << c.seq << " " << c.pos;
   }

   // Node A follows "Once" halfway between keys 4 and 5 of its translation.
   inst.playSequence(t, Once, 0.5f);
   inst.animate();
   const Point3F a = (transKey(*shape, Once, 0, 4) + transKey(*shape, Once, 0, 5)) * 0.5f;
   expectNear(position(inst, 1), a);
   // B (A's child) adds its own translation to A's.
   expectNear(position(inst, 2), a + (transKey(*shape, Once, 1, 4) + transKey(*shape, Once, 1, 5)) * 0.5f);
}

TEST_F(AnimThread, AdvanceWrapsCyclicAndClampsOthers)
{
   struct Case
   {
      S32 seq;
      F32 from, scale, seconds, to;
   };
   const Case cases[] = {
      {Cycle, 0.9f, 1, 0.2f, 0.1f},  {Cycle, 0.05f, -1, 0.1f, 0.95f}, {Cycle, 0.5f, 1, 3.25f, 0.75f},
      {Once, 0.9f, 1, 0.2f, 1.0f},   {Once, 0.1f, -1, 0.2f, 0.0f},    {Blend, 0.0f, 1, 0.375f, 0.5f},
      {Cycle, 0.5f, 1, 1e30f, 0.0f}, {Cycle, 0.5f, 1, INFINITY, 0.5f},
   };
   for (const Case& c : cases)
   {
      inst.playSequence(t, c.seq, c.from);
      t->setTimeScale(c.scale);
      t->advanceByTime(c.seconds);
      EXPECT_NEAR(t->getPos(), c.to, 1e-4f) << c.seq << " " << c.from << " " << c.seconds;
      EXPECT_GE(t->keyNum1, 0);
      EXPECT_LT(t->keyNum2, shape->sequences[c.seq].numKeyframes);
   }
}

TEST(TSThread, BlendThreadOnTopOfAPlainOne)
{
   Resource<TSShape> shape = loadAnimShape();
   for (bool blendFirst : {false, true})
   {
      TSShapeInstance inst(shape, false);
      TSThread* first = inst.createThread();
      TSThread* second = inst.createThread();
      TSThread* plain = blendFirst ? second : first;
      TSThread* blend = blendFirst ? first : second;
      inst.playSequence(plain, Cycle, 0.0f);  // A: key 0, no turn, no move
      inst.playSequence(blend, Blend, 0.5f);  // B: key 1 of three, on top of its rest pose
      inst.animate();
      EXPECT_EQ(inst.getThread(0), plain);  // plain threads sort first
      const TSShape::Sequence& s = shape->sequences[Blend];
      const Point3F key = shape->nodeTranslations[s.baseTranslation + 1];
      expectNear(position(inst, 2), Point3F(0, 0, 2) + key);
      // The turn is the blend key's, made near unit length.
      const QuatF q = quat16ToQuat(shape->nodeRotations[s.baseRotation + 1]);
      MatrixF expected;
      quatInterpolate(q, q, 0).setMatrix(&expected);
      for (S32 r = 0; r < 3; r++)
         for (S32 c = 0; c < 3; c++)
            EXPECT_NEAR(inst.mNodeTransforms[2](r, c), expected(r, c), 1e-5f);

      blend->setBlendEnabled(false);
      inst.setDirty(TSShape::Sequence::TransformDirty);
      inst.animate();
      expectNear(position(inst, 2), Point3F(0, 0, 2));
   }
}

TEST_F(AnimThread, TransitionPose)
{
   inst.playSequence(t, Once, 0.5f);
   inst.animate();
   const Point3F fromA = position(inst, 1);
   const Point3F fromB = position(inst, 2) - fromA;  // B's own translation
   inst.blendToSequence(t, Cycle, 0.0f, 0.5f, false);
   EXPECT_TRUE(t->isInTransition());
   // The pose the transition starts from, as stored.
   expectNear(inst.mNodeReferenceTranslations[1], fromA);
   const Quat16 r = inst.mNodeReferenceRotations[1];
   EXPECT_EQ(std::vector<S16>({r.x, r.y, r.z, r.w}), std::vector<S16>({0, 0, 0, 32767}));

   // Halfway: A between its old place and Cycle's key 0; B (which Cycle leaves alone)
   // between its old translation and its rest one.
   t->advanceByTime(0.25f);
   inst.animate();
   EXPECT_NEAR(t->getTransitionPos(), 0.5f, 1e-6f);
   EXPECT_EQ(t->getPos(), 0.0f);  // not playing on
   const Point3F a = (fromA + transKey(*shape, Cycle, 0, 0)) * 0.5f;
   expectNear(position(inst, 1), a);
   expectNear(position(inst, 2), a + (fromB + Point3F(0, 0, 2)) * 0.5f);

   // A 0.5 s transition at 32 ms ticks ends on the 16th tick.
   inst.playSequence(t, Once, 0.5f);
   inst.blendToSequence(t, Cycle, 0.0f, 0.5f, false);
   S32 ticks = 0;
   while (t->isInTransition() && ticks < 100)
   {
      t->advanceByTime(0.032f);
      inst.animate();
      ticks++;
   }
   EXPECT_EQ(ticks, 16);
   EXPECT_EQ(t->getPos(), 0.0f);
   expectNear(position(inst, 1), transKey(*shape, Cycle, 0, 0));

   // Continuing play moves the new sequence along with the transition.
   inst.blendToSequence(t, Once, 0.0f, 0.5f, true);
   t->advanceByTime(0.25f);
   EXPECT_NEAR(t->getPos(), 0.25f, 1e-6f);

   // Time running backwards past the start plays the old sequence again.
   inst.playSequence(t, Once, 0.3f);
   inst.blendToSequence(t, Cycle, 0.0f, 0.5f, true);
   t->setTimeScale(1.0f);
   t->advanceByPosition(-0.1f);
   EXPECT_FALSE(t->isInTransition());
   EXPECT_EQ(t->getSequenceIndex(), Once);

   // A transition of no length ends on the next advance.
   inst.blendToSequence(t, Cycle, 0.0f, 0.0f, false);
   t->advanceByTime(0.032f);
   EXPECT_FALSE(t->isInTransition());
   EXPECT_EQ(t->getSequenceIndex(), Cycle);
}

TEST(TSThread, VisibilityFramesAndAnimatedTextures)
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, true);
   TSThread* t = inst.createThread();
   // "Vis" keys of loscolEye: hidden, frames 0/0; then shown, frame 2, material frame 3. The
   // visibility does not fade between 0 and 1: everything switches at keyPos 0.5.
   struct Case
   {
      F32 pos, vis;
      S32 frame, matFrame;
   };
   const Case cases[] = {{0.0f, 0, 0, 0}, {0.49f, 0, 0, 0}, {0.5f, 1, 2, 3}, {1.0f, 1, 2, 3}};
   for (const Case& c : cases)
   {
      inst.playSequence(t, Vis, c.pos);
      inst.animate();
      EXPECT_EQ(inst.mMeshObjects[1].visible, c.vis) << c.pos;
      EXPECT_EQ(inst.mMeshObjects[1].frame, c.frame) << c.pos;
      EXPECT_EQ(inst.mMeshObjects[1].matFrame, c.matFrame) << c.pos;
      EXPECT_EQ(inst.mMeshObjects[0].visible, 1.0f);  // Body: its default state
   }

   // "Ifl" lasts 0.5 s; the frames switch at 0.1, 0.1333 and 0.1667 s, then wrap.
   const std::pair<F32, S32> frames[] = {{0.1f, 0}, {0.25f, 1}, {0.3f, 2}, {0.5f, 0}, {0.62f, 2}};
   for (auto [pos, frame] : frames)
   {
      inst.playSequence(t, Ifl, pos);
      inst.animate();
      EXPECT_EQ(inst.mIflMaterialInstances[0].frame, frame) << pos;
   }
   inst.playSequence(t, Cycle, 0.0f);
   inst.animate();
   EXPECT_EQ(inst.mIflMaterialInstances[0].frame, 0);
}

TEST(TSThread, ScaleKinds)
{
   // The shape's widest kind is arbitrary, so every kind is applied as R x S x R^-1.
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, false);
   TSThread* t = inst.createThread();
   struct Case
   {
      S32 seq;
      F32 pos;
      S32 node;
      Point3F diagonal;  // of the node's local 3 x 3 (parents have no scale)
   };
   const Case cases[] = {
      {UScale, 0.5f, 1, Point3F(1.5f, 1.5f, 1.5f)},  // uniform keys 1 and 2
      {AScale, 0.5f, 1, Point3F(1.5f, 2.5f, 3.5f)},  // aligned keys (1, 2, 3) and (2, 3, 4)
      {RScale, 0.0f, 1, Point3F(1, 1, 1)},           // factors (1, 1, 1), no turn
      {RScale, 0.0f, 3, Point3F(3, 1, 1)},           // factors (3, 1, 1), no turn
      {RScale, 1.0f, 1, Point3F(1, 2, 1)},           // factors (2, 1, 1) turned a quarter about z
   };
   for (const Case& c : cases)
   {
      inst.playSequence(t, c.seq, c.pos);
      EXPECT_TRUE(inst.isScaleAnimated());
      inst.animate();
      const MatrixF& m = inst.mNodeTransforms[c.node];
      EXPECT_NEAR(m(0, 0), c.diagonal.x, 1e-3f) << c.seq << " " << c.pos;
      EXPECT_NEAR(m(1, 1), c.diagonal.y, 1e-3f) << c.seq << " " << c.pos;
      EXPECT_NEAR(m(2, 2), c.diagonal.z, 1e-3f) << c.seq << " " << c.pos;
      EXPECT_NEAR(m(0, 1), 0.0f, 1e-3f);
   }
   inst.playSequence(t, Cycle, 0.0f);
   EXPECT_FALSE(inst.isScaleAnimated());

   // A transition into a scaled sequence starts from scale 1: halfway to UScale's 2, 1.5.
   inst.animate();
   inst.blendToSequence(t, UScale, 1.0f, 0.5f, false);
   t->advanceByTime(0.25f);
   inst.animate();
   EXPECT_NEAR(inst.mNodeTransforms[1](1, 1), 1.5f, 1e-3f);
}

TEST(TSThread, PriorityDecidesSharedNodes)
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, false);
   TSThread* low = inst.createThread();
   TSThread* high = inst.createThread();
   inst.playSequence(low, Once, 0.0f);  // A and B, priority 0
   inst.playSequence(high, High, 1.0f); // A only, priority 5
   inst.animate();
   EXPECT_EQ(inst.getThread(0), high);
   expectNear(position(inst, 1), transKey(*shape, High, 0, 1));
   expectNear(position(inst, 2), transKey(*shape, High, 0, 1) + transKey(*shape, Once, 1, 0));
   inst.deleteThread(high);
   inst.animate();
   expectNear(position(inst, 1), transKey(*shape, Once, 0, 0));
}

TEST(TSThread, QuatInterpolateNearUnitLength)
{
   // Against a normalised blend in double precision, for rotations up to 120 degrees apart.
   std::mt19937 rng(7);
   std::uniform_real_distribution<double> u(-1.0, 1.0);
   for (S32 n = 0; n < 500; n++)
   {
      double axis[3] = {u(rng), u(rng), u(rng)};
      const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) + 1e-9;
      const double half = (u(rng) * 0.5 + 0.5) * M_PI / 3;  // up to 60 degrees each way
      const double t = u(rng) * 0.5 + 0.5;
      double a[4] = {0, 0, 0, 1}, b[4];
      for (S32 i = 0; i < 3; i++)
         b[i] = axis[i] / len * std::sin(half);
      b[3] = std::cos(half);
      if (n % 2)
         for (double& c : b)
            c = -c;  // the same rotation the long way round
      const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
      double r[4], s = 0;
      for (S32 i = 0; i < 4; i++)
      {
         const double from = dot < 0 ? -a[i] : a[i];
         r[i] = from + (b[i] - from) * t;
         s += r[i] * r[i];
      }
      const QuatF q = quatInterpolate(QuatF(F32(a[0]), F32(a[1]), F32(a[2]), F32(a[3])),
                                      QuatF(F32(b[0]), F32(b[1]), F32(b[2]), F32(b[3])), F32(t));
      const F32 got[4] = {q.x, q.y, q.z, q.w};
      for (S32 i = 0; i < 4; i++)
         ASSERT_NEAR(got[i], r[i] / std::sqrt(s), 1e-3) << n;
   }
}

TEST(TSThread, BadInput)
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, false);
   TSShapeInstance other(shape, false);
   TSThread* t = inst.createThread();
   TSThread* foreign = other.createThread();
   inst.playSequence(t, Once, 0.25f);
   const std::vector<std::string> lines = consoleLines([&] {
      inst.playSequence(t, 99, 0.0f);
      inst.blendToSequence(t, -1, 0.0f, 0.5f, true);
      inst.playSequence(foreign, Cycle, 0.0f);
      inst.deleteThread(foreign);
      inst.playSequence(nullptr, Cycle, 0.0f);
   });
   EXPECT_EQ(lines, (std::vector<std::string>{
                       "TSShapeInstance::playSequence: sequence 99 out of range (the shape has 10)",
                       "TSShapeInstance::blendToSequence: sequence -1 out of range (the shape has 10)",
                       "TSShapeInstance::playSequence: the thread does not belong to this shape instance",
                       "TSShapeInstance::deleteThread: the thread does not belong to this shape instance",
                       "TSShapeInstance::playSequence: the thread does not belong to this shape instance",
                    }));
   EXPECT_EQ(t->getSequenceIndex(), Once);
   EXPECT_EQ(t->getPos(), 0.25f);
   EXPECT_EQ(other.threadCount(), 1);
   EXPECT_EQ(foreign->getSequenceIndex(), Cycle);
}

TEST(TSThread, NoAllocationOnceWarm)
{
   Resource<TSShape> shape = loadAnimShape();
   TSShapeInstance inst(shape, false);
   TSThread* plain = inst.createThread();
   TSThread* blend = inst.createThread();
   TSThread* scaled = inst.createThread();
   inst.playSequence(plain, Cycle, 0.0f);
   inst.playSequence(blend, Blend, 0.0f);
   inst.playSequence(scaled, RScale, 0.0f);
   inst.blendToSequence(plain, Trig, 0.0f, 10.0f, true);
   auto tick = [&] {
      for (TSThread* t : {plain, blend, scaled})
         t->advanceByTime(0.032f);
      inst.animate();
   };
   tick();
   const U64 before = Memory::getAllocationCount();
   for (S32 i = 0; i < 50; i++)
      tick();
   EXPECT_EQ(Memory::getAllocationCount(), before);
   EXPECT_TRUE(plain->isInTransition());
}
