// Particle effects and emitters without a window: lists, graphs and modes through their
// script methods, births from the emission accumulator, single-particle mode, life modes,
// particle collisions, and effect and emitter files with live particles. The files and the
// birth ticks go to ORVANE_SAVE_SEEDS when it names a folder; particle_files.py reads them
// and hands back files it wrote itself through ORVANE_PARTICLE_FILES.
#include <gtest/gtest.h>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "core/resManager.h"
#include "math/mRandom.h"
#include "imageMapFixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace k2dtest;

namespace
{

// Runs particle effects by hand and checks the state they are left in, without a window or a
// running simulation. A test usually builds a ParticleScene, adds emitters to its effect, sets
// their graphs, starts the effect and then calls tick, which integrates the effect directly in
// steps of 0.032 s. Expected counts and ages follow from that step. Copies, effect files and
// emitter files are written to the scene's scratch folder and loaded back. Script callbacks are
// attached to the object name "Fx" and count in console variables, which tests set to zero before
// using them.
const char *seedFolder() { return getenv("ORVANE_SAVE_SEEDS"); }

// Copies a file a test has written into the seed folder under a fixed name, replacing one from an
// earlier run. Without the folder it does nothing.
void keepFile(const std::string &name, const std::string &from)
{
   if (const char *dir = seedFolder())
      std::filesystem::copy_file(from, std::string(dir) + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

/// A scene with one effect "Fx" in it, an 8x8 four-frame white image map "PartMap" with an
/// animation "PartAnim" of it, and a writeable scratch folder for files.
struct ParticleScene
{
   // Members are initialised before the constructor body runs, so the map is registered by the
   // time the animation names it. 32 / 8 gives the four frames that the animation plays.
   k2dImageMapDatablock *map = makeImageMap("PartMap", makeBitmap(32, 8, Rgba{255, 255, 255, 255}),
                                            {{"cellWidth", "8"}, {"cellHeight", "8"}});
   k2dAnimationDatablock *anim = new k2dAnimationDatablock;
   k2dSceneGraph *scene = new k2dSceneGraph;
   k2dParticleEffect *fx = new k2dParticleEffect;
   std::string dir;
   // True if there was no resource manager yet. In that case the fixture creates one and destroys
   // it at the end; a manager that was already there is left alone.
   bool ownManager = !gResourceManager;

   ParticleScene()
   {
      anim->writeField(StringTable->insert("imageMap"), nullptr, "PartMap");
      anim->writeField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
      // Four frames in 0.4 s, or 0.1 s for each.
      anim->writeField(StringTable->insert("animationTime"), nullptr, "0.4");
      EXPECT_TRUE(anim->registerObject("PartAnim"));
      EXPECT_TRUE(scene->registerObject());
      EXPECT_TRUE(fx->registerObject("Fx"));
      scene->addToScene(fx, false);
      // mkdtemp writes the folder's real name over the X characters, so this has to be a writable
      // array and not a pointer to a literal.
      char pattern[] = "/tmp/orvane-particles-XXXXXX";
      dir = mkdtemp(pattern);
      if (ownManager)
         ResourceManager::create();
      gResourceManager->setWriteablePath(dir.c_str());
   }
   ~ParticleScene()
   {
      // A test may have deleted the effect already, and then the pointer is stale. It is compared
      // with what the name finds and not followed, so the effect is deleted only if it is still
      // registered.
      if (Sim::findObject("Fx") == fx)
         fx->deleteObject();
      // The animation refers to the image map, so the map goes last of the three.
      scene->deleteObject();
      anim->deleteObject();
      map->deleteObject();
      std::filesystem::remove_all(dir);
      if (ownManager)
         ResourceManager::destroy();
   }
   std::string path(const char *name) const { return dir + "/" + name; }
   // Integrates one effect n times, Fx unless another is given. The scene itself is not advanced,
   // so other objects in it stay as they are.
   void tick(U32 n, k2dParticleEffect *effect = nullptr, k2dDebugStats *stats = nullptr)
   {
      for (U32 i = 0; i < n; i++)
         (effect ? effect : fx)->integrateObject(0, 0.032f, stats);
   }
};

/// Sets one key at time 0 on a graph, leaving it constant.
void constant(k2dGraphField &g, F32 value)
{
   // The reset comes first so that later keys cannot bend the curve; key 0 remains after it and
   // takes the value.
   g.resetDataKeys();
   g.setDataKeyValue(0, value);
}
} // namespace

TEST(ParticleEffect, ScriptMethodsListsAndWarnings)
{
   ParticleScene ps;
   // The function is tied to the effect's name. Script functions and variables outlive the test,
   // so the counter starts from zero here.
   Con::evaluateScript("$stops = 0; function Fx::onStopEffect(%this) { $stops++; }");
   Lines lines;
   // The steps build on one another, so their order matters. Moving emitter 1 to 0 puts Emitter_2
   // first. The keys (0, 1) and (10, 3) give 2 at time 5. STOP without a time keeps the 2 s set
   // with KILL, while an unknown mode falls back to INFINITE and time 0. A bad source blend factor
   // becomes SRC_ALPHA, yet the destination factor given with it is taken. Stopping an effect that
   // is not playing leaves $stops at 0.
   const ScriptStep steps[] = {
      {"Fx.playEffect()", "0", "k2dParticleEffect::playEffect() - Cannot Play; no emitters!"},
      {"Fx.getEmitterObject(-1)", "0", "k2dParticleEffect::getEmitterId() - Invalid Emitter Index (-1)"},
      {"Fx.moveEffectTo(1, 0.5)", "false", "k2dParticleEffect::MoveEffectTo() - Cannot Play; no emitters!"},
      {"$first = Fx.addEmitter()", "", ""},
      {"$first == Fx.getEmitterObject(0)", "1", ""},
      {"$second = Fx.addEmitter()", "", ""},
      {"$second == Fx.findEmitterObject(Emitter_2)", "1", ""},
      {"Fx.findEmitterObject(NoSuchEmitter)", "-1", ""},
      {"Fx.moveEmitter(0, 2)", "", "k2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (2)"},
      {"Fx.moveEmitter(-1, 0)", "", "k2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (-1)"},
      {"Fx.moveEmitter(1, 0)", "", ""},
      {"Fx.getEmitterObject(0) == Fx.findEmitterObject(Emitter_2)", "1", ""},
      {"Fx.removeEmitter(999999)", "", "k2dParticleEffect::removeEmitter() - Invalid Emitter Id! (999999)"},
      {"Fx.getMinValue()", "0", "k2dParticleEffect::getMinValue() - No Graph Selected!"},
      {"Fx.setDataKeyValue(0, 1)", "0", "k2dParticleEffect::setDataKey() - No Graph Selected!"},
      {"Fx.selectGraph(nope)", "", "k2dParticleEffect::selectGraph() - Invalid Graph Selected! (nope)"},
      {"Fx.selectGraph(spin_scale)", "", ""},
      {"Fx.getMinValue() SPC Fx.getMaxValue() SPC Fx.getMaxTime()", "-100 100 1000", ""},
      {"Fx.addDataKey(2000, 1)", "-1", "Time is out of bounds!"},
      {"Fx.addDataKey(10, 3)", "1", ""},
      {"Fx.getDataKey(1)", "10.000000 3.000000", ""},
      {"Fx.getGraphValue(5)", "2", ""},
      {"Fx.setEffectLifeMode(CYCLE)", "", "k2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!"},
      {"Fx.setEffectLifeMode(cycle, 0)", "", "k2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!"},
      {"Fx.getEffectLifeMode()", "INFINITE 0.000000", ""},
      {"Fx.setEffectLifeMode(kill, 2)", "", ""},
      {"Fx.setEffectLifeMode(STOP)", "", ""},
      {"Fx.getEffectLifeMode() SPC Fx.effectMode", "STOP 2.000000 STOP", ""},
      {"Fx.setEffectLifeMode(whatever, 3)", "", ""},
      {"Fx.getEffectLifeMode()", "INFINITE 0.000000", ""},
      {"Fx.effectTime = -4", "", ""},
      {"Fx.effectTime", "0", ""},
      {"$em = Fx.getEmitterObject(1)", "", ""},
      {"$em.getParentEffect() == Fx.getId()", "1", ""},
      {"$em.getParticleOrientationMode() SPC $em.getEmitterType()", "FIXED POINT", ""},
      {"$em.setParticleOrientationMode(bogus)", "", ""},
      {"$em.setEmitterType(area)", "", ""},
      {"$em.getParticleOrientation() SPC $em.getEmitterType()", "FIXED AREA", ""},
      {"$em.setEmitterType(\"\")", "", ""},
      {"$em.getEmitterType()", "POINT", ""},
      {"$em.getBlending()", "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", ""},
      {"$em.setBlending(1, \"NOPE\", ONE)", "", "k2dParticleEmitter::setBlending() - Invalid srcBlendFactor 'NOPE', defaulting to SRC_ALPHA!"},
      {"$em.getBlending()", "1 SRC_ALPHA ONE", ""},
      {"$em.setPivotPoint(1)", "", "Invalid number of parameters"},
      {"$em.setPivotPoint(\"0 0\")", "", ""},
      {"$em.getPivotPoint()", "0.000000 0.000000", ""},
      {"$em.getImageMapNameFrame()", " 0", ""},
      {"$em.setImageMap(PartMap, 4)", "0", "k2dParticleEmitter::setImageMap() - Invalid Frame #4 for k2dImageMapDatablock Datablock! (PartMap)"},
      {"$em.setImageMap(NoMap)", "0", "k2dParticleEmitter::setImageMap() - k2dImageMapDatablock Datablock is invalid! (NoMap)"},
      {"$em.setImageMap(PartMap, 3)", "1", ""},
      {"$em.getImageMapNameFrame() SPC $em.getUsingAnimation()", "PartMap 3 0", ""},
      {"$em.setAnimationName(PartAnim)", "1", ""},
      {"$em.getImageMapNameFrame() @ \"|\" @ $em.getAnimationName()", "|PartAnim", ""},
      {"$em.getAlignKeepAligned()", "0", ""},
      {"$em.clearDataKeys()", "0", "k2dParticleEmitter::clearDataKeys() - No Graph Selected!"},
      {"$em.selectGraph(RED_LIFE)", "", ""},
      {"$em.getMaxTime() SPC $em.getMaxValue() SPC $em.getDataKeyCount()", "1 1 1", ""},
      {"Fx.stopEffect()", "", ""},
      {"$stops", "0", ""},
      {"Fx.playEffect() SPC Fx.getIsEffectPlaying()", "1 1", ""},
      {"Fx.stopEffect(false)", "", ""},
      {"$stops SPC Fx.getIsEffectPlaying()", "1 0", ""},
   };
   runScriptSteps(steps, lines);
   k2dParticleEmitter *em = ps.fx->getEmitter(1);
   ASSERT_TRUE(em);
   // The table set the pivot to "0 0", so the unit square starts at the origin instead of lying
   // around it. The corners go round in order from (0, 0).
   const Point2F want[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(want[i], em->getQuadTemplate()[i]) << i;

   // An emitter no effect made is set up for the effect it joins.
   k2dParticleEmitter *loose = new k2dParticleEmitter;
   ASSERT_TRUE(loose->registerObject());
   EXPECT_EQ(loose, ps.fx->addEmitter(loose));
   EXPECT_EQ(ps.fx, loose->getParentEffect());
   // The two emitters made by the script steps and the loose one.
   EXPECT_EQ(3u, ps.fx->getEmitterCount());

   // Outside a scene nothing plays.
   k2dParticleEffect *alone = new k2dParticleEffect;
   ASSERT_TRUE(alone->registerObject());
   // It gets an emitter so that the complaint about missing emitters cannot come first; the
   // missing scene is then what stops it.
   alone->addEmitter(nullptr);
   EXPECT_FALSE(alone->playEffect(true));
   EXPECT_EQ(1u, lines.count("k2dParticleEffect::playEffect() - Cannot Play; not in a scene!"));
   alone->deleteObject();
}

TEST(ParticleEffect, BorrowedEmitterOutlivesTheEffectThatMadeIt)
{
   // An emitter Fx made, handed on to a second effect, stays driven by Fx; once Fx is
   // deleted it stops (no particles born, moved or drawn) instead of reading a freed effect.
   ParticleScene ps;
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(e->setImageMap("PartMap", 0));
   // The false keeps the emitter object alive after it leaves the list, as it is used again below.
   ps.fx->removeEmitter(S32(e->getId()), false);
   k2dParticleEffect *other = new k2dParticleEffect;
   ASSERT_TRUE(other->registerObject());
   ps.scene->addToScene(other, false);
   EXPECT_EQ(e, other->addEmitter(e));
   // Joining a second effect does not replace a parent the emitter already has. This is the
   // difference from an emitter that no effect made.
   EXPECT_EQ(ps.fx, e->getParentEffect());
   ASSERT_TRUE(other->playEffect(true));
   ps.tick(10, other);
   const U32 live = e->getParticleCount();
   // With no live particles the count would stay the same after the deletion whatever happened,
   // and the check below would prove nothing.
   ASSERT_LT(0u, live);

   // The fixture's destructor looks the effect up by name and therefore skips it.
   ps.fx->deleteObject();
   EXPECT_EQ(nullptr, e->getParentEffect());
   // Integrating, interpolating and rendering each reach the emitter through the second effect, so
   // all three have to cope with the lost parent.
   ps.tick(10, other);
   other->interpolateObject(0.5f);
   const RectF view(-50, -50, 100, 100);
   other->renderObject(view, view);
   // The particles are neither freed nor added to: the emitter stands still with what it had.
   EXPECT_EQ(live, e->getParticleCount());
   EXPECT_EQ(e, other->getEmitter(0));
   // The fixture cleans up Fx alone, so this effect is deleted here.
   other->deleteObject();
}

TEST(ParticleEmitter, BirthsFollowTheAccumulator)
{
   ParticleScene ps;
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   // A life of 100 s outlasts the 3.2 s of a run, so nothing dies and a rise in the count is
   // exactly the number of births.
   constant(e->graph(k2dParticleEmitter::ParticleLifeBase), 100);
   std::ofstream out;
   if (seedFolder())
      out.open(std::string(seedFolder()) + "/births.txt");
   for (F32 rate : {10.0f, 7.5f, 31.25f, 3.3f, 100.0f, 250.0f})
   {
      constant(e->graph(k2dParticleEmitter::QuantityBase), rate);
      // Starting again drops the particles of the previous rate, which is why the count before the
      // first tick is taken as 0.
      ASSERT_TRUE(ps.fx->playEffect(true));
      std::vector<U32> births;
      U32 before = 0;
      for (U32 t = 1; t <= 100; t++)
      {
         // Fresh for each tick, since its numbers are compared with the emitter's totals and not
         // with a running sum.
         k2dDebugStats stats;
         ps.tick(1, nullptr, &stats);
         const U32 now = e->getParticleCount();
         // Notes the tick once for each birth, so a tick with several births appears several
         // times. At 250 a second that is 8 for each tick.
         for (U32 i = before; i < now; i++)
            births.push_back(t);
         before = now;
         ASSERT_EQ(now, stats.particlesUsed);
         ASSERT_EQ(e->getPoolCapacity() - now, stats.particlesFree);
         // The pool grows and shrinks in blocks of 16 particles.
         ASSERT_EQ(0u, e->getPoolCapacity() % 16);
      }
      // At 10 a second a particle is due after each 0.1 s. Three ticks make 0.096 s and four make
      // 0.128 s, so the first comes in tick 4. Six make 0.192 s and seven 0.224 s, so the second
      // comes in tick 7.
      if (rate == 10.0f)
      {
         ASSERT_LE(2u, births.size());
         EXPECT_EQ(4u, births[0]) << "0.128 s of accumulated time makes the first particle";
         EXPECT_EQ(7u, births[1]);
      }
      // 100 ticks are 3.2 s, so a rate of 10 should give 32 births. One either way allows for the
      // fraction still in the accumulator.
      EXPECT_NEAR(rate * 3.2f, F32(births.size()), 1.0f);
      if (out.is_open())
      {
         // One line for each rate: the rate, then the tick of each birth.
         out << rate;
         for (U32 b : births)
            out << ' ' << b;
         out << '\n';
      }
   }
}

TEST(ParticleEmitter, SingleParticleModeKeepsOneStillParticle)
{
   ParticleScene ps;
   ps.fx->setPosition(Point2F(3, 4));
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   e->setSingleParticle(true);
   // A high rate that single-particle mode has to ignore; otherwise about 16 particles would be
   // born in each tick.
   constant(e->graph(k2dParticleEmitter::QuantityBase), 500);
   ASSERT_TRUE(ps.fx->playEffect(true));
   for (U32 i = 0; i < 100; i++)
   {
      ps.tick(1);
      ASSERT_EQ(1u, e->getParticleCount()) << i;
      // The particle sits at the effect's position and does not travel, although the emitter's
      // speed graphs were left as they were.
      EXPECT_EQ(Point2F(3, 4), e->getOldest()->mPosition);
   }
   // 100 ticks make an age of 3.2 s.
   EXPECT_GT(e->getOldest()->mAge, 3.0f) << "it lives on past its lifetime of 2 s";

   // A particle of lifetime 0 is replaced in every tick.
   constant(e->graph(k2dParticleEmitter::ParticleLifeBase), 0);
   // The lifetime is given to a particle at birth, so the effect is started again to get one with
   // the new value.
   ASSERT_TRUE(ps.fx->playEffect(true));
   ps.tick(3);
   ASSERT_EQ(1u, e->getParticleCount());
   // Age 0 after three ticks shows a new particle; one that had stayed would have aged.
   EXPECT_EQ(0.0f, e->getOldest()->mAge);
   ps.fx->stopEffect(true, false);
   EXPECT_EQ(0u, e->getParticleCount()) << "a stopped single-particle emitter drops its particle";

   // With a fixed aspect the Y size follows X; without, it has its own graph.
   k2dParticleEmitter *sized = ps.fx->addEmitter(nullptr);
   // X and Y get different sizes, so the result shows which graph the Y size came from. A fixed
   // aspect is the state a new emitter starts in.
   constant(sized->graph(k2dParticleEmitter::SizeXBase), 3);
   constant(sized->graph(k2dParticleEmitter::SizeYBase), 7);
   ASSERT_TRUE(ps.fx->playEffect(true));
   ps.tick(5);
   ASSERT_LT(0u, sized->getParticleCount());
   EXPECT_EQ(Point2F(3, 3), sized->getOldest()->mSize);
   sized->setFixedAspect(false);
   // Started again so that the oldest particle is one born after the aspect was changed.
   ps.fx->playEffect(true);
   ps.tick(5);
   EXPECT_EQ(Point2F(3, 7), sized->getOldest()->mSize);
}

TEST(ParticleEmitter, SavedMatricesFollowEachParticlesAngleAndSize)
{
   // A tick leaves the matrices of turning or resizing particles to be made when read; a
   // saved copy holds each particle's matrix from its angle and size, for turning particles
   // and for still ones whose matrix was made at birth.
   ParticleScene ps;
   k2dParticleEmitter *turning = ps.fx->addEmitter(nullptr), *still = ps.fx->addEmitter(nullptr);
   for (k2dParticleEmitter *e : {turning, still})
   {
      constant(e->graph(k2dParticleEmitter::QuantityBase), 40);
      // Random angles over 300 degrees give the particles matrices that differ, so one matrix used
      // for them all would be noticed.
      e->setOrientationMode(k2dParticleEmitter::RANDOM);
      e->setRandomArc(300);
   }
   // One emitter both turns and grows, and the other does not turn. The two together cover
   // matrices that are put off and matrices made at birth.
   constant(turning->graph(k2dParticleEmitter::SpinBase), 70);
   turning->graph(k2dParticleEmitter::SizeXLife).addDataKey(1, 3);
   constant(still->graph(k2dParticleEmitter::SpinBase), 0);
   ASSERT_TRUE(ps.fx->playEffect(true));
   ps.tick(20);
   // Has to be checked before the save, because saving makes the matrices and clears the mark.
   ASSERT_TRUE(turning->getOldest() && turning->getOldest()->mMatrixDue) << "made when read, not in the tick";
   ASSERT_TRUE(ps.fx->saveCopy(ps.path("matrices.copy").c_str()));
   U32 checked = 0;
   for (k2dParticleEmitter *e : {turning, still})
      for (k2dParticleNode *p = e->getOldest(); p; p = e->newerThan(p), checked++)
      {
         EXPECT_FALSE(p->mMatrixDue);
         // The matrix is a rotation with its columns scaled by the size. An angle of 90 degrees
         // and a size of (2, 3) give about 0, 3, -2, 0. The comparison is exact, so the products
         // have to be formed just as the emitter forms them.
         const F32 r = mDegToRad(p->mAngle), c = std::cos(r), s = std::sin(r);
         const F32 expected[4] = {p->mSize.x * c, p->mSize.y * s, -p->mSize.x * s, p->mSize.y * c};
         for (U32 i = 0; i < 4; i++)
            ASSERT_EQ(expected[i], p->mMatrix[i]) << checked << " " << i;
      }
   // Makes sure the loops did see particles: 20 ticks at 40 a second give about 25 for each
   // emitter.
   EXPECT_GT(checked, 20u);
}

TEST(ParticleEmitter, LiveParticlesKeepTheirBirthOrderWhenTheyDieOutOfOrder)
{
   // Lifetimes spread from 0.25 s to 1.75 s: particles die out of birth order while the pool
   // grows, wraps and shrinks; each animated particle keeps a playback of its own.
   ParticleScene ps;
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(e->setAnimationName("PartAnim"));
   constant(e->graph(k2dParticleEmitter::QuantityBase), 300);
   constant(e->graph(k2dParticleEmitter::ParticleLifeBase), 1);
   // The variation is the full width of the spread, so 1.5 around a base of 1 gives 1 - 0.75 to 1
   // + 0.75.
   constant(e->graph(k2dParticleEmitter::ParticleLifeVar), 1.5f);
   ASSERT_TRUE(ps.fx->playEffect(true));
   U32 peak = 0;
   for (U32 tick = 0; tick < 120; tick++)
   {
      // Emission ends and the live particles are left to run out. The 60 ticks that remain are
      // 1.92 s, longer than the longest life of 1.75 s.
      if (tick == 60)
         ps.fx->stopEffect(true, false);
      ps.tick(1);
      std::vector<k2dAnimationController *> seen;
      // Larger than any age reached here, so the first particle passes the comparison.
      F32 olderAge = 1e9f;
      U32 n = 0;
      // Walks from the oldest particle to the newest. Ages may stay equal or fall along the way,
      // but a rise would mean that the birth order was lost when a particle in the middle was
      // freed.
      for (k2dParticleNode *p = e->getOldest(); p; p = e->newerThan(p), n++)
      {
         ASSERT_LE(p->mAge, olderAge) << "tick " << tick << " particle " << n;
         ASSERT_LE(p->mAge, p->mLifetime) << "tick " << tick << " particle " << n;
         ASSERT_TRUE(p->mController) << "tick " << tick << " particle " << n;
         olderAge = p->mAge;
         // Collected to show that no two particles share a controller. Sorting puts equal pointers
         // side by side, where adjacent_find sees them.
         seen.push_back(p->mController);
      }
      ASSERT_EQ(e->getParticleCount(), n) << tick;
      std::sort(seen.begin(), seen.end());
      ASSERT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end())) << tick;
      peak = std::max(peak, n);
   }
   // About 300 particles are alive at 300 a second and a mean life of 1 s, so a peak above 200
   // shows that the pool really had to grow.
   EXPECT_GT(peak, 200u);
   EXPECT_EQ(0u, e->getParticleCount()) << "all gone 1.75 s after emission stopped";
}

TEST(ParticleEffect, LifeModesCycleKillAndStepping)
{
   ParticleScene ps;
   Con::evaluateScript("$stops = 0; function Fx::onStopEffect(%this) { $stops++; }");
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   constant(e->graph(k2dParticleEmitter::ParticleLifeBase), 1);

   // CYCLE 2: restarts, particles reset, in the first tick at or after age 2.
   ps.fx->setEffectLifeMode(k2dParticleEffect::CYCLE, 2);
   ASSERT_TRUE(ps.fx->playEffect(true));
   // 62 ticks make 1.984 s, just short of the cycle. The next tick makes 2.016 s and restarts the
   // effect, which leaves age 0 and no particles.
   ps.tick(62);
   EXPECT_NEAR(1.984f, ps.fx->getEffectAge(), 1e-4f);
   EXPECT_LT(0u, e->getParticleCount());
   ps.tick(1);
   EXPECT_EQ(0.0f, ps.fx->getEffectAge());
   EXPECT_EQ(0u, e->getParticleCount());
   EXPECT_TRUE(ps.fx->getIsEffectPlaying());

   // moveEffectTo(1.05, 0.3): three steps of 0.3 and one of 0.15; the effect keeps playing at age 0.
   EXPECT_EQ("true 10 1.050000", eval("Fx.moveEffectTo(1.05, 0.3)")) << "the last 0.15 s make the tenth";
   EXPECT_TRUE(ps.fx->getIsEffectPlaying());
   EXPECT_EQ(0.0f, ps.fx->getEffectAge());
   Lines lines;
   // The step of 2 is longer than the whole time of 1, so the call is refused with a warning.
   EXPECT_EQ("false", eval("Fx.moveEffectTo(1, 2)"));
   EXPECT_EQ(1u, lines.count("k2dParticleEffect::MoveEffectTo() - Time-Step is invalid!"));
   // findParticlePeak stops at the first count above the limit, then stops the effect.
   EXPECT_EQ("true 4 0.400000", eval("Fx.findParticlePeak(3, 0.1, 4)"));
   EXPECT_FALSE(ps.fx->getIsEffectPlaying());
   // Only the stop at the end of findParticlePeak has called back so far. The restart of the cycle
   // and the move through time did not count as stops.
   EXPECT_EQ("1", eval("$stops"));

   // KILL 0.5 with particles of 1 s: stops emitting at 0.5, stops and deletes itself once the
   // last particle died, "onStopEffect" first.
   ps.fx->setEffectLifeMode(k2dParticleEffect::KILL, 0.5f);
   ASSERT_TRUE(ps.fx->playEffect(true));
   U32 ticks = 0;
   // The limit of 200 ticks ends the loop if the effect never stops.
   while (ps.fx->getIsEffectPlaying() && ticks < 200)
   {
      ps.tick(1);
      ticks++;
      // 15 ticks are 0.48 s and 16 are 0.512 s, so the life of 0.5 s runs out in the sixteenth.
      // From then on the effect waits for its last particles.
      if (ticks == 15)
      {
         EXPECT_FALSE(ps.fx->getWaitingForParticles());
      }
      if (ticks == 16)
      {
         EXPECT_TRUE(ps.fx->getWaitingForParticles());
      }
   }
   EXPECT_EQ("2", eval("$stops"));
   // Emission for 0.5 s and a last particle living 1 s make 1.5 s, or about 47 ticks. The margin
   // of two allows for when the last birth fell.
   EXPECT_NEAR((0.5f + 1.0f) / 0.032f, F32(ticks), 2.0f);
   // The deletion is only pending, so the effect can still be read here.
   EXPECT_TRUE(ps.fx->getIsDeletePending());
}

namespace
{
/// A static floor across y = 20 and an effect at the origin whose one emitter shoots its
/// particles straight down at 50 units a second, colliding particle by particle.
k2dParticleEmitter *aimAtFloor(ParticleScene &ps, k2dPhysics::eCollisionResponse response)
{
   k2dSceneObject *floor = new k2dSceneObject;
   EXPECT_TRUE(floor->registerObject());
   ps.scene->addToScene(floor, false);
   // The centre is at 21 and the height is 2, which puts the upper edge at y = 20. Y grows
   // downwards, so particles come from above.
   floor->setPosition(Point2F(0, 21));
   floor->setSize(Point2F(200, 2));
   // The flags are the reverse of those given to the effect below, so the two take different parts
   // in a collision.
   floor->setCollisionActive(false, true);
   floor->getParentPhysics().setImmovable(true);
   floor->updateSpatialConfig(true);

   ps.fx->setSize(Point2F(1, 1));
   ps.fx->updateSpatialConfig(true);
   // Turns off collision for the effect as a whole, leaving the test to each particle.
   ps.fx->setEffectCollisionStatus(false);
   ps.fx->setCollisionActive(true, false);
   ps.fx->getParentPhysics().setCollisionResponse(response);
   // A restitution of 1 keeps the full speed, so a bounce changes the direction of the motion and
   // not its size.
   ps.fx->getParentPhysics().setRestitution(1);
   constant(ps.fx->graph(k2dParticleEffect::EmissionAngleBase), 180);
   // With an arc of 0 all particles leave at exactly 180 degrees, so the sideways motion can be
   // expected to be zero.
   constant(ps.fx->graph(k2dParticleEffect::EmissionArcBase), 0);
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   EXPECT_TRUE(e->setImageMap("PartMap", 0));
   // Started last, once the collision and emission settings are in place.
   EXPECT_TRUE(ps.fx->playEffect(true));
   return e;
}
} // namespace

TEST(ParticleEmitter, BounceReversesMotionAtTheFloor)
{
   ParticleScene ps;
   k2dParticleEmitter *e = aimAtFloor(ps, k2dPhysics::BOUNCE);
   Con::evaluateScript("$hits = 0; function Fx::onParticleCollision(%this) { $hits++; }");
   // The floor is 20 units away at 50 a second, or 0.4 s. After 30 ticks, 0.96 s, the oldest
   // particle has hit it and is on its way up.
   ps.tick(30);
   k2dParticleNode *oldest = e->getOldest();
   ASSERT_TRUE(oldest);
   EXPECT_NEAR(-5.0f, oldest->mMotion.y, 1e-3f) << "straight up after the bounce (the emission force is 5)";
   EXPECT_NEAR(0.0f, oldest->mMotion.x, 1e-3f);
   EXPECT_LE(oldest->mPosition.y, 20.0f);
   EXPECT_LT(0, Con::textToS32(eval("$hits").c_str()));
   // Saved after the bounce, so the seed holds particles whose motion a collision has changed.
   ASSERT_TRUE(ps.fx->saveCopy(ps.path("bounce.copy").c_str()));
   keepFile("bounce_copy", ps.path("bounce.copy"));
}

TEST(ParticleEmitter, KillFreesParticlesAtTheFloor)
{
   ParticleScene ps;
   k2dParticleEmitter *e = aimAtFloor(ps, k2dPhysics::KILL);
   Con::evaluateScript("$hits = 0; function Fx::onParticleCollision(%this) { $hits++; }");
   // 0.64 s is long enough for the first particles to reach the floor, while later ones are still
   // falling.
   ps.tick(20);
   ASSERT_LT(0u, e->getParticleCount());
   ps.fx->stopEffect(true, false);
   // Another 0.64 s covers the 0.4 s fall of the last particle but not its life of 2 s. An empty
   // emitter therefore means that the floor removed the particles and not their age.
   ps.tick(20);
   EXPECT_EQ(0u, e->getParticleCount()) << "every particle met the floor long before its 2 s life ended";
   EXPECT_LT(0, Con::textToS32(eval("$hits").c_str()));
   // Once emission has ended and the last particle is gone, the effect stops by itself.
   EXPECT_FALSE(ps.fx->getIsEffectPlaying());
}

TEST(ParticleFiles, CopiesKeepLiveParticlesAndEffectFilesHoldNone)
{
   ParticleScene ps;
   k2dParticleEmitter *still = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(still->setImageMap("PartMap", 1));
   k2dGraphField &red = still->graph(k2dParticleEmitter::RedLife);
   red.setDataKeyValue(0, 1);
   red.addDataKey(1, 0);
   k2dGraphField &vis = still->graph(k2dParticleEmitter::VisibilityLife);
   // The key at 0.5 is what the emitter file is checked for at the end of this test.
   vis.addDataKey(0.5f, 0.3f);
   constant(still->graph(k2dParticleEmitter::QuantityBase), 40);
   k2dParticleEmitter *moving = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(moving->setAnimationName("PartAnim"));
   k2dGraphField &green = moving->graph(k2dParticleEmitter::GreenLife);
   green.setDataKeyValue(0, 0.2f);
   green.addDataKey(1, 1);
   // An empty name, to see what the copy gives back: the emitter at index 1 returns as
   // "Emitter_1".
   moving->setEmitterName("");
   ps.fx->graph(k2dParticleEffect::VisibilityScale).setDataKeyValue(0, 0.8f);
   // The selected graph is part of the saved state, so one other than the default is chosen here
   // and looked for after loading.
   ps.fx->getGraphs().select("speed_scale");
   ASSERT_TRUE(ps.fx->playEffect(true));
   ps.tick(40);
   const U32 stillCount = still->getParticleCount(), movingCount = moving->getParticleCount();
   // 40 ticks are 1.28 s, so about 51 particles at 40 a second. Both counts have to be well above
   // zero for the comparisons after loading to mean something.
   ASSERT_LT(20u, stillCount);
   ASSERT_LT(5u, movingCount);

   ASSERT_TRUE(ps.fx->saveCopy(ps.path("fx.copy").c_str()));
   keepFile("effect_copy", ps.path("fx.copy"));
   EXPECT_TRUE(ps.fx->getIsEffectPlaying()) << "a copy leaves the effect playing";

   k2dParticleEffect *back = new k2dParticleEffect;
   ASSERT_TRUE(back->registerObject());
   // The second effect is put into the scene before the load, as the copy brings an effect that is
   // playing.
   ps.scene->addToScene(back, false);
   ASSERT_TRUE(back->loadCopy(ps.path("fx.copy").c_str()));
   ASSERT_EQ(2u, back->getEmitterCount());
   EXPECT_TRUE(back->getIsEffectPlaying());
   EXPECT_EQ(stillCount, back->getEmitter(0)->getParticleCount());
   EXPECT_EQ(movingCount, back->getEmitter(1)->getParticleCount());
   EXPECT_STREQ("Emitter_1", back->getEmitter(1)->getEmitterName()) << "an unnamed emitter takes its index";
   EXPECT_STREQ("PartAnim", back->getEmitter(1)->getAnimationName());
   EXPECT_EQ(k2dParticleEffect::SpeedScale, back->getGraphs().getSelected());
   // Saving the loaded effect again gives a second seed, one that went through both the reader and
   // the writer.
   ASSERT_TRUE(back->saveCopy(ps.path("fx2.copy").c_str()));
   keepFile("effect_copy2", ps.path("fx2.copy"));
   // The loaded particles go on living.
   ps.tick(3, back);
   EXPECT_LT(0u, back->getParticleCount());

   // A clone takes the emitters, their state, graphs and particles.
   k2dParticleEffect *twin = static_cast<k2dParticleEffect *>(ps.fx->clone(false));
   ASSERT_TRUE(twin);
   ASSERT_EQ(2u, twin->getEmitterCount());
   EXPECT_STREQ("PartAnim", twin->getEmitter(1)->getAnimationName());
   // Key 0 was set to 0.2 on the original, so the clone has the graph's values and not a fresh
   // default.
   EXPECT_EQ(0.2f, twin->getEmitter(1)->graph(k2dParticleEmitter::GreenLife).getDataKeyValue(0));
   EXPECT_EQ(movingCount, twin->getEmitter(1)->getParticleCount());
   twin->deleteObject();

   // Effect and emitter files are saved stopped: no particles.
   Con::evaluateScript("$saved = 0; function Fx::onEffectSaved(%this) { $saved++; }");
   // Unlike saveCopy, saveEffect stops the effect first and calls onEffectSaved, so the live
   // particles are gone from here on.
   ASSERT_TRUE(ps.fx->saveEffect(ps.path("fx.eff").c_str()));
   EXPECT_EQ("1", eval("$saved"));
   EXPECT_FALSE(ps.fx->getIsEffectPlaying());
   keepFile("effect_file", ps.path("fx.eff"));
   // The effect file field of an effect in no scene joins the scene being loaded.
   Con::evaluateScript(("new k2dParticleEffect(FromFile) { effectFile = \"" + ps.path("fx.eff") + "\"; };").c_str());
   // Expects two emitters, a 1 for the scene being the fixture's own, and the field still holding
   // the path.
   EXPECT_EQ("2 1 " + ps.path("fx.eff"),
             eval("FromFile.getEmitterCount() SPC (FromFile.getSceneGraph() == " + std::string(ps.scene->getIdString()) +
                  ") SPC FromFile.effectFile"));
   Con::evaluateScript("FromFile.delete();");
   ASSERT_TRUE(still->saveEmitter(ps.path("still.emitter").c_str()));
   keepFile("emitter_file", ps.path("still.emitter"));
   // This effect still had the live particles of the copy, so a count of 0 shows that loading
   // replaced them.
   ASSERT_TRUE(back->loadEffect(ps.path("fx.eff").c_str()));
   EXPECT_EQ(0u, back->getParticleCount());
   EXPECT_STREQ(ps.path("fx.eff").c_str(), back->getEffectFile());
   // Loads into one emitter of the effect. Image map, frame and graph are then read back as they
   // were set on the original.
   ASSERT_TRUE(back->getEmitter(0)->loadEmitter(ps.path("still.emitter").c_str()));
   EXPECT_STREQ("PartMap", back->getEmitter(0)->getImageMapName());
   EXPECT_EQ(1, back->getEmitter(0)->getFrame());
   EXPECT_FLOAT_EQ(0.3f, back->getEmitter(0)->graph(k2dParticleEmitter::VisibilityLife).getGraphValue(0.5f));
   back->deleteObject();
}

TEST(ParticleFiles, HandMadeFilesFailCleanly)
{
   // The files come from a separate script, so without the folder the test is skipped before
   // anything is created.
   const char *folder = getenv("ORVANE_PARTICLE_FILES");
   if (!folder)
      GTEST_SKIP() << "particle_files.py writes these files";
   ParticleScene ps;
   k2dParticleEmitter *e = ps.fx->addEmitter(nullptr);
   Lines lines;
   // Each file is damaged in its own way. The unknown version has a warning of its own, and the
   // others end in the general loading error.
   struct Case
   {
      const char *file, *warning;
   } cases[] = {
      {"version4.emitter", "k2dParticleEmitter::loadStream() - Could not find handler for Version 4!"},
      {"truncated.emitter", "k2dParticleEmitter::loadEmitter() - Error Loading Emitter!"},
      {"huge_count.emitter", "k2dParticleEmitter::loadEmitter() - Error Loading Emitter!"},
      {"orientation7.emitter", "k2dParticleEmitter::loadEmitter() - Error Loading Emitter!"},
   };
   for (const Case &c : cases)
   {
      Lines::all().clear();
      const std::string file = std::string(folder) + "/" + c.file;
      EXPECT_FALSE(e->loadEmitter(file.c_str())) << c.file;
      EXPECT_EQ(1u, lines.count(c.warning)) << c.file;
      // A failed load may leave the emitter changed, but its particle count still has to lie
      // within its pool.
      EXPECT_GE(e->getPoolCapacity(), e->getParticleCount());
      // The bad orientation value must not reach the emitter: the highest valid mode is 2.
      EXPECT_LE(e->getOrientationMode(), 2) << c.file;
   }
   // The well-formed file the writer made alongside loads, with its one particle.
   ASSERT_TRUE(e->loadEmitter((std::string(folder) + "/good.emitter").c_str()));
   EXPECT_EQ(1u, e->getParticleCount());
   EXPECT_STREQ("Handmade", e->getEmitterName());
}

// A fixed-seed effect whose emitters take every per-tick path (keyed sizes, speeds, spins,
// forces, random motion and colours, graphs keyed at different times, repeats and scales,
// the effect's visibility scale, each orientation, fixed aspect, an animation, interpolated
// render positions) saves the very bytes the golden copy holds. The golden copy is rewritten
// by running this test with ORVANE_WRITE_GOLDEN=1 (only when the simulation is meant to change).
TEST(ParticleFiles, FixedSeedCopyMatchesTheGoldenBytes)
{
   ParticleScene ps;
   // The births and random motion draw from this generator, so the seed is set before the effect
   // starts and gives the same run each time.
   gRandGen.setSeed(20261215);
   // Sets a whole curve. The first pair changes the value of the existing key 0 and its time is
   // not read, so lists start at time 0 and cannot be empty; the other pairs are added as new
   // keys.
   auto keys = [](k2dGraphField &g, std::initializer_list<std::pair<F32, F32>> list) {
      g.setDataKeyValue(0, list.begin()->second);
      for (auto k = list.begin() + 1; k != list.end(); ++k)
         g.addDataKey(k->first, k->second);
   };
   typedef k2dParticleEmitter E;
   k2dParticleEmitter *a = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(a->setImageMap("PartMap", 2));
   // Five graphs with keys at the same times. The other emitters have keys at times that differ
   // from graph to graph, so both arrangements are covered.
   for (E::Graph g : {E::SizeXLife, E::RedLife, E::GreenLife, E::BlueLife, E::VisibilityLife})
      keys(a->graph(g), {{0, 1}, {0.2f, 0.7f}, {0.45f, 0.35f}, {0.7f, 0.9f}, {1, 0.1f}});
   a->graph(E::GreenLife).setValueScale(0.8f);
   keys(a->graph(E::SpinBase), {{0, 130}});
   keys(a->graph(E::SpinVar), {{0, 60}});
   keys(a->graph(E::FixedForceBase), {{0, 25}});
   keys(a->graph(E::RandomMotionBase), {{0, 30}});
   keys(a->graph(E::RandomMotionLife), {{0, 1}, {0.6f, 3}, {1, 0}});
   keys(a->graph(E::SpeedLife), {{0, 1}, {0.3f, 2}, {1, 0.5f}});
   // Makes the speed curve repeat within a particle's life instead of running through once.
   a->graph(E::SpeedLife).setTimeRepeat(2);
   keys(a->graph(E::ParticleLifeVar), {{0, 1.5f}});
   keys(a->graph(E::QuantityBase), {{0, 60}});
   a->setFixedForceAngle(120);
   a->setEmitterType(E::AREA);
   a->setOrientationMode(E::RANDOM);
   a->setRandomArc(200);
   a->setFixedAspect(true);

   k2dParticleEmitter *b = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(b->setAnimationName("PartAnim"));
   keys(b->graph(E::SizeXLife), {{0, 0.5f}, {1, 2}});
   keys(b->graph(E::SizeYLife), {{0, 2}, {0.5f, 1}, {0.9f, 3}});
   keys(b->graph(E::SpinLife), {{0, -1}, {0.5f, 2}});
   keys(b->graph(E::SpinBase), {{0, 45}});
   keys(b->graph(E::VisibilityLife), {{0, 0.2f}, {0.25f, 1}, {1, 0.4f}});
   keys(b->graph(E::FixedForceLife), {{0, 0}, {0.8f, -2}});
   keys(b->graph(E::FixedForceBase), {{0, 12}});
   keys(b->graph(E::EmissionArcBase), {{0, 90}});
   keys(b->graph(E::QuantityBase), {{0, 35}});
   b->setOrientationMode(E::ALIGNED);
   b->setAlignKeepAligned(true);
   b->setEmitterType(E::LINEX);

   k2dParticleEmitter *c = ps.fx->addEmitter(nullptr);
   ASSERT_TRUE(c->setImageMap("PartMap", 0));
   keys(c->graph(E::RedLife), {{0, 0.1f}, {0.5f, 1}});
   keys(c->graph(E::BlueLife), {{0, 1}, {0.33f, 0}, {0.66f, 1}});
   keys(c->graph(E::QuantityBase), {{0, 25}});
   // Away from the middle in both directions and by different amounts, so the quad lies unevenly
   // around the particle.
   c->setPivotPoint(Point2F(0.25f, 0.75f));
   c->setOrientationMode(E::ALIGNED);
   c->setAlignAngleOffset(30);

   // The keys lie at 0, 0.5 and 1 s of effect age, and the 45 ticks reach 1.44 s, so the run
   // passes all three.
   keys(ps.fx->graph(k2dParticleEffect::VisibilityScale), {{0, 1}, {0.5f, 0.6f}, {1, 0.9f}});
   ps.fx->setPosition(Point2F(5, -3));
   ASSERT_TRUE(ps.fx->playEffect(true));
   for (U32 i = 0; i < 45; i++)
   {
      ps.tick(1);
      // The interpolated positions are saved too, so interpolation runs after each tick with a
      // fixed factor.
      ps.fx->interpolateObject(0.25f);
   }
   // Guards against a golden copy that matches but holds hardly any particles.
   ASSERT_LT(20u, a->getParticleCount());
   ASSERT_LT(10u, b->getParticleCount());
   ASSERT_TRUE(ps.fx->saveCopy(ps.path("fixed.copy").c_str()));

   // Reads the file in binary mode, so no byte is translated. A file that cannot be opened gives
   // an empty string.
   const auto bytes = [](const std::string &path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
   };
   const std::string golden = std::string(ORVANE_SOURCE_DIR) + "/tests/K2D/particles/fixedSeed.copy";
   // The new copy replaces the golden one before the comparison, so a rewriting run matches
   // itself.
   if (getenv("ORVANE_WRITE_GOLDEN"))
      std::filesystem::copy_file(ps.path("fixed.copy"), golden, std::filesystem::copy_options::overwrite_existing);
   const std::string want = bytes(golden), got = bytes(ps.path("fixed.copy"));
   // Stops here when the golden copy is missing or empty and names the path, instead of reporting
   // a difference in bytes.
   ASSERT_FALSE(want.empty()) << golden;
   // A different size points to a change in what is saved, and equal sizes with different bytes to
   // a change in the values.
   EXPECT_EQ(want.size(), got.size());
   // Compared as a truth value so that a failure does not print the binary contents.
   EXPECT_TRUE(want == got) << "the copy's bytes differ from " << golden;
}
