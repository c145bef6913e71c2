// Particle effects: the emitter list, the effect graphs, play and life modes, the tick,
// interpolation, drawing and collision steps, stepping to a time, files and copies.
#include "K2D/k2dParticleEffect.h"

#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstdio>

// Runs a list of particle emitters as one scene object. playEffect starts them, integrateObject
// ages them on each tick, and stopEffect either lets the live particles run out or ends the effect
// at once through finishStop. The list holds emitters by Sim id and getEmitter looks them up at
// each use, so an emitter deleted elsewhere shows up as a null that the loops skip. The flags
// mPlaying, mWaitingForParticles and mKillEffect carry the state between the tick, safeDelete and
// the files, which store them. Playing needs a scene and a non-empty list, and adding or removing
// an emitter stops a running effect first.
IMPLEMENT_CONOBJECT(k2dParticleEffect);

namespace
{
// The array is sized by GraphCount and handed whole to mGraphs. A row too many fails to compile,
// but a missing row is silently filled with zeros, so change the table and the enum together.
const k2dGraphSpec kEffectGraphs[k2dParticleEffect::GraphCount] = {
   {"particlelife_scale", 1000, 0, 100, 1},        {"quantity_scale", 1000, 0, 100, 1},
   {"sizex_scale", 1000, 0, 100, 1},               {"sizey_scale", 1000, 0, 100, 1},
   {"speed_scale", 1000, 0, 100, 1},               {"spin_scale", 1000, -100, 100, 1},
   {"fixedforce_scale", 1000, -100, 100, 1},       {"randommotion_scale", 1000, 0, 100, 1},
   {"visibility_scale", 1000, 0, 100, 1},          {"emissionforce_base", 1000, -1000, 1000, 5},
   {"emissionforce_var", 1000, 0, 2000, 0},        {"emissionangle_base", 1000, -3600, 3600, 0},
   {"emissionangle_var", 1000, 0, 720, 0},         {"emissionarc_base", 1000, 0, 360, 360},
   {"emissionarc_var", 1000, 0, 720, 0},
};

// Indexed by the life mode value, so the order must follow the enum. The two conversions below
// also hard-code the count of 4.
const char *const kLifeModeNames[] = {"INFINITE", "CYCLE", "KILL", "STOP"};

/// The smallest emitter block: header, empty graph list, name, the fixed fields, an empty
/// image map name, frame and particle count.
const U32 kMinEmitterBlock = 115;
} // namespace

// A new effect is stopped and INFINITE. The life time of 0 has no effect in that mode, because the
// switch in integrateObject does nothing for it.
k2dParticleEffect::k2dParticleEffect()
   : mEmitterNameCounter(1), mGraphs("k2dParticleEffect", kEffectGraphs, GraphCount), mPlaying(false),
     mEffectAge(0), mWaitingForParticles(false), mKillEffect(false), mUseEffectCollisions(true),
     mLifeMode(INFINITE), mLifeTime(0), mEffectFile(StringTable->insert("")),
     mEffectModeField(StringTable->insert("")), mLastSerialiseId(0)
{
   setAlwaysInScope(true);
}

// After onRemove the list is normally empty already, so this matters for an effect destroyed
// without having gone through it.
k2dParticleEffect::~k2dParticleEffect() { clearEmitters(); }

void k2dParticleEffect::onRemove()
{
   // Done before the base class removes its part, because stopping a playing effect here can still
   // call the script's onStopEffect.
   clearEmitters();
   Parent::onRemove();
}

// The unsigned cast lets one compare cover both ends: -1 becomes 4294967295 and yields the empty
// string, just as 4 does.
const char *k2dParticleEffect::lifeModeName(S32 mode) { return U32(mode) < 4 ? kLifeModeNames[mode] : ""; }

S32 k2dParticleEffect::lifeModeFromName(const char *name)
{
   // The match ignores case, so "cycle" gives 1. The loop index is itself the mode value.
   for (S32 i = 0; i < 4; i++)
      if (name && dStricmp(kLifeModeNames[i], name) == 0)
         return i;
   // Null and unknown names both end up here, which means an effect that does not end by itself.
   return INFINITE;
}

//-----------------------------------------------------------------------------
// Fields
//-----------------------------------------------------------------------------

static k2dParticleEffect *effectOf(void *obj) { return static_cast<k2dParticleEffect *>(obj); }

// Assigning the field loads the file straight away. Like the other setters here it stores the
// value itself and returns false.
bool k2dParticleEffect::setEffectFileField(void *obj, const char *data)
{
   k2dParticleEffect *e = effectOf(obj);
   if (!e->getSceneGraph())
   {
      k2dSceneGraph *scene = k2dSceneGraph::getLoadingSceneGraph();
      if (!scene)
         scene = k2dGetDefaultSceneGraph();
      if (!scene)
      {
         // With no scene to join, nothing can be loaded, so only the name is kept.
         e->mEffectFile = StringTable->insert(data);
         return false;
      }
      // loadEffect refuses an effect outside a scene, so joining has to come first.
      scene->addToScene(e, true);
   }
   e->loadEffect(data);
   return false;
}

bool k2dParticleEffect::setUseEffectCollisionsField(void *obj, const char *data)
{
   effectOf(obj)->mUseEffectCollisions = dAtob(data);
   return false;
}

bool k2dParticleEffect::setEffectModeField(void *obj, const char *data)
{
   effectOf(obj)->mLifeMode = lifeModeFromName(data);
   return false;
}

const char *k2dParticleEffect::getEffectModeField(void *obj, const char *) { return lifeModeName(effectOf(obj)->mLifeMode); }

bool k2dParticleEffect::setEffectTimeField(void *obj, const char *data)
{
   // Negative times are raised to 0: "-2" is stored as 0.
   effectOf(obj)->mLifeTime = getMax(0.0f, Con::textToF32(data));
   return false;
}

void k2dParticleEffect::initPersistFields()
{
   addProtectedField("effectFile", TypeFilename, Offset(mEffectFile, k2dParticleEffect), &setEffectFileField);
   addProtectedField("useEffectCollisions", TypeBool, Offset(mUseEffectCollisions, k2dParticleEffect),
                     &setUseEffectCollisionsField);
   // The setter and getter both work on mLifeMode, so the text read back is derived from the mode
   // and not from mEffectModeField.
   addProtectedField("effectMode", TypeString, Offset(mEffectModeField, k2dParticleEffect), &setEffectModeField,
                     &getEffectModeField);
   addProtectedField("effectTime", TypeF32, Offset(mLifeTime, k2dParticleEffect), &setEffectTimeField);
   Parent::initPersistFields();
}

//-----------------------------------------------------------------------------
// Emitter list
//-----------------------------------------------------------------------------

k2dParticleEmitter *k2dParticleEffect::getEmitter(U32 index) const
{
   // Returns null for an index past the end as well as for an entry whose object no longer exists,
   // so callers must test the result even inside a loop over the list.
   if (index >= mEmitters.size())
      return nullptr;
   // The lookup goes by id and not by the pointer in the entry, which would dangle once the
   // emitter had been deleted elsewhere.
   return dynamic_cast<k2dParticleEmitter *>(Sim::findObject(SimObjectId(mEmitters[index].id)));
}

// With null it creates, registers and names a new emitter. A given emitter is tied to this effect
// only if it has no parent effect yet. Returns null only when a new emitter can't be registered.
k2dParticleEmitter *k2dParticleEffect::addEmitter(k2dParticleEmitter *emitter)
{
   if (mPlaying)
      stopEffect(false, false);
   if (!emitter)
   {
      emitter = new k2dParticleEmitter;
      if (!emitter->registerObject())
      {
         // Registration failed, so the object is freed with plain delete and not through
         // deleteObject as registered emitters are.
         delete emitter;
         return nullptr;
      }
      emitter->initialiseForEffect(this);
      char name[32];
      // The counter starts at 1 and is not lowered when emitters go, so removing Emitter_2 does
      // not make the next new one Emitter_2 again.
      std::snprintf(name, sizeof name, "Emitter_%d", mEmitterNameCounter++);
      emitter->setEmitterName(name);
   }
   else if (!emitter->getParentEffect())
      emitter->initialiseForEffect(this);
   mEmitters.push_back(EmitterEntry{S32(emitter->getId()), emitter});
   return emitter;
}

// Matches the id stored in the entry, so an entry can be removed even when its emitter is already
// gone.
void k2dParticleEffect::removeEmitter(S32 id, bool deleteEmitter)
{
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (mEmitters[i].id == id)
      {
         if (mPlaying)
            stopEffect(false, false);
         // Fetched before the erase, because getEmitter goes by index and the erase moves the
         // later entries down.
         k2dParticleEmitter *e = getEmitter(i);
         mEmitters.erase(i);
         if (e && deleteEmitter)
            e->deleteObject();
         return;
      }
   Con::printWarning("k2dParticleEffect::removeEmitter() - Invalid Emitter Id! (%d)", id);
}

void k2dParticleEffect::clearEmitters()
{
   if (mPlaying)
      stopEffect(false, false);
   // Works from the back, and each entry leaves the list before its emitter is deleted, so nothing
   // that runs during the deletion can find it here.
   while (!mEmitters.empty())
   {
      k2dParticleEmitter *e = getEmitter(mEmitters.size() - 1);
      mEmitters.pop_back();
      if (e)
         e->deleteObject();
   }
}

// Failure is 0 here, while findEmitterObject reports it as -1. The id is returned as stored,
// without checking that the emitter still exists.
S32 k2dParticleEffect::getEmitterId(S32 index) const
{
   if (index < 0 || index >= S32(mEmitters.size()))
   {
      Con::printWarning("k2dParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   return mEmitters[index].id;
}

void k2dParticleEffect::moveEmitter(S32 from, S32 to)
{
   const S32 n = S32(mEmitters.size());
   if (from < 0 || from >= n)
   {
      Con::printWarning("k2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (%d)", from);
      return;
   }
   if (to < 0 || to >= n)
   {
      Con::printWarning("k2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (%d)", to);
      return;
   }
   // The target index counts in the list after the removal. Moving 0 to 2 in A B C D first leaves
   // B C D and then gives B C A D. The order matters for drawing, since renderObject walks the
   // list from its end.
   const EmitterEntry moved = mEmitters[from];
   mEmitters.erase(U32(from));
   mEmitters.insert(U32(to), moved);
}

S32 k2dParticleEffect::findEmitterObject(const char *name) const
{
   // Names in the string table are compared by pointer, so the wanted name is interned first, with
   // null taken as the empty string. If several emitters share a name, the first in the list wins.
   StringTableEntry wanted = StringTable->insert(name ? name : "");
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (k2dParticleEmitter *e = getEmitter(i))
         if (e->getEmitterName() == wanted)
            return S32(e->getId());
   return -1;
}

U32 k2dParticleEffect::getParticleCount() const
{
   // Hidden emitters count here, unlike in the total that integrateObject uses to decide when a
   // waiting stop is done.
   U32 total = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (k2dParticleEmitter *e = getEmitter(i))
         total += e->getParticleCount();
   return total;
}

//-----------------------------------------------------------------------------
// Play state
//-----------------------------------------------------------------------------

bool k2dParticleEffect::playEffect(bool resetParticles)
{
   if (mEmitters.empty())
   {
      Con::printWarning("k2dParticleEffect::playEffect() - Cannot Play; no emitters!");
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("k2dParticleEffect::playEffect() - Cannot Play; not in a scene!");
      return false;
   }
   // There is no check for an effect that is already playing: calling this again restarts it from
   // age 0, which is how CYCLE repeats.
   mEffectAge = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (k2dParticleEmitter *e = getEmitter(i))
         e->restartEmission(resetParticles);
   // A replay cancels a stop that was still waiting for particles, including the deletion that was
   // to follow it.
   mWaitingForParticles = false;
   mKillEffect = false;
   mPlaying = true;
   // finishStop sets this back to true, so every route out of playing should end there.
   setSafeDeleteReady(false);
   return true;
}

void k2dParticleEffect::stopEffect(bool waitForParticles, bool killEffect)
{
   // Only a plain stop of a stopped effect is dropped. One that asks for a kill passes on.
   if (!mPlaying && !killEffect)
      return;
   if (waitForParticles)
   {
      // Pausing ends emission but leaves the live particles. The effect keeps playing, and
      // integrateObject calls back without waiting once none are left.
      for (U32 i = 0; i < mEmitters.size(); i++)
         if (k2dParticleEmitter *e = getEmitter(i))
            e->pauseEmission();
      mWaitingForParticles = true;
      // The flag is only ever raised here, so a later waiting stop without a kill does not call
      // off a kill already requested.
      if (killEffect)
         mKillEffect = true;
      return;
   }
   finishStop(killEffect);
}

// The immediate end of an effect. killEffect is taken by value, so it survives the clearing of
// mKillEffect below even when the caller passed that member.
void k2dParticleEffect::finishStop(bool killEffect)
{
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (k2dParticleEmitter *e = getEmitter(i))
         e->clearParticles();
   mEffectAge = 0;
   // Must be cleared before safeDelete is reached. With mKillEffect still set it would return at
   // once, and with mPlaying still set it would start another waiting stop instead of deleting.
   mKillEffect = mWaitingForParticles = mPlaying = false;
   setSafeDeleteReady(true);
   if (hasScriptMethod("onStopEffect"))
      Con::executeMethodArgs(this, 1, "onStopEffect");
   // The effect may be gone after this (an effect in no scene is deleted at once).
   if (killEffect)
      safeDelete();
}

void k2dParticleEffect::safeDelete()
{
   // A kill is already pending, so repeated calls do nothing. finishStop calls this again once the
   // flag is down.
   if (mKillEffect)
      return;
   // A playing effect is not deleted on the spot: it drains first, and the deletion comes from
   // finishStop on a later tick.
   if (mPlaying)
   {
      stopEffect(true, true);
      return;
   }
   Parent::safeDelete();
}

//-----------------------------------------------------------------------------
// Scene steps
//-----------------------------------------------------------------------------

void k2dParticleEffect::performPostInit()
{
   // The result is ignored: without emitters or a scene playEffect only warns, and the effect
   // stays stopped.
   playEffect(true);
   Parent::performPostInit();
}

void k2dParticleEffect::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   {
      PROFILE_SCOPE(K2D_k2dParticleEffect_integrateObject);
      // The base step can delete this effect. The guard records that, so the code returns before
      // touching members of a dead object.
      const k2dLiveObject self(this);
      Parent::integrateObject(sceneTime, elapsed, stats);
      if (self.isDeleted())
         return;
   }
   if (!mPlaying)
      return;
   mEffectAge += elapsed;
   // Only visible emitters are stepped and counted, so particles of a hidden emitter stand still
   // and do not hold up a waiting stop.
   U32 total = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      k2dParticleEmitter *e = getEmitter(i);
      if (e && e->getVisible())
      {
         e->integrateParticles(elapsed, stats);
         total += e->getParticleCount();
      }
   }
   // The life time is ignored while the effect drains, otherwise CYCLE would restart it and undo
   // the stop. With a life time of 2 and ticks of 0.5, the fourth tick brings the age to 2.0 and
   // triggers the mode.
   if (!mWaitingForParticles && mEffectAge >= mLifeTime)
   {
      switch (mLifeMode)
      {
      // The age restarts at 0, so time past the end of the cycle is not carried into the next one.
      case CYCLE: playEffect(true); break;
      case KILL: stopEffect(true, true); break;
      case STOP: stopEffect(true, false); break;
      default: break;
      }
   }
   // The total was taken before the switch, so a KILL or STOP with no particles left finishes in
   // this same tick. After a CYCLE the waiting flag is down and nothing happens. This has to stay
   // the last step, because finishing can delete the effect.
   if (mWaitingForParticles && total == 0)
      stopEffect(false, mKillEffect);
}

void k2dParticleEffect::interpolateObject(F32 fraction)
{
   Parent::interpolateObject(fraction);
   // The preference is read on each call, so a change from script takes effect while the effect is
   // playing.
   if (!mPlaying || Con::getBoolVariable("$pref::K2D::disableParticleInterpolation", false))
      return;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      k2dParticleEmitter *e = getEmitter(i);
      if (e && e->getVisible())
         e->interpolateParticles(fraction);
   }
}

void k2dParticleEffect::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   if (mPlaying)
      for (S32 i = S32(mEmitters.size()) - 1; i >= 0; i--)
      {
         k2dParticleEmitter *e = getEmitter(U32(i));
         if (e && e->getVisible())
            e->renderParticles();
      }
   Parent::renderObject(viewPort, viewIntersection);
}

bool k2dParticleEffect::checkCollisionSend(F32 elapsed, k2dCollisionStatus *status, k2dDebugStats *stats)
{
   // Either the effect collides as one object through the base class, or each emitter tests its
   // own particles, never both.
   if (mUseEffectCollisions)
      return Parent::checkCollisionSend(elapsed, status, stats);
   PROFILE_SCOPE(K2D_k2dParticleEffect_checkCollisionSend);
   bool any = false;
   for (U32 i = 0; i < mEmitters.size(); i++)
   {
      k2dParticleEmitter *e = getEmitter(i);
      // The call stands before "|| any" on purpose: the other way round, the first hit would keep
      // the remaining emitters from being tested.
      if (e && e->getVisible() && e->getCollisionStatus())
         any = e->checkParticleCollisions(elapsed) || any;
   }
   // Called once however many emitters reported a hit.
   if (any)
      Con::executeMethodArgs(this, 1, "onParticleCollision");
   // Particle hits are not reported to the caller as a collision of the effect, and status is left
   // unwritten.
   return false;
}

//-----------------------------------------------------------------------------
// Stepping to a time
//-----------------------------------------------------------------------------

bool k2dParticleEffect::startStepping(const char *method, const char *timeName, F32 span, F32 step)
{
   // The checks shared by moveEffectTo and findParticlePeak. The two names only fill in the
   // warnings. On success the effect has been restarted with its particles reset, so stepping
   // counts from time 0.
   if (mEmitters.empty())
   {
      Con::printWarning("k2dParticleEffect::%s() - Cannot Play; no emitters!", method);
      return false;
   }
   if (!getSceneGraph())
   {
      Con::printWarning("k2dParticleEffect::%s() - Cannot Play; not in a scene!", method);
      return false;
   }
   // Written as a negated compare so that NaN is refused along with negative spans.
   if (!(span >= 0))
   {
      Con::printWarning("k2dParticleEffect::%s() - %s is invalid!", method, timeName);
      return false;
   }
   // Also refuses NaN. The lower bound on the step's size keeps the division in stepOver away from
   // zero, and a step longer than the span is refused, so a span of 0 accepts no positive step.
   if (!(std::fabs(step) >= 0.0001f) || step > span)
   {
      Con::printWarning("k2dParticleEffect::%s() - Time-Step is invalid!", method);
      return false;
   }
   return playEffect(true);
}

// Steps and counts hidden emitters too, and leaves mEffectAge and the life mode alone, so an
// effect can be stepped past its life time without cycling or stopping.
U32 k2dParticleEffect::stepEmitters(F32 elapsed)
{
   U32 total = 0;
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (k2dParticleEmitter *e = getEmitter(i))
      {
         e->integrateParticles(elapsed, nullptr);
         total += e->getParticleCount();
      }
   return total;
}

void k2dParticleEffect::stepOver(F32 span, F32 step, U32 peakLimit, U32 &peakCount, F32 &peakTime)
{
   // Whole steps, then the remainder; the steps are bounded by a sane limit.
   const F32 n = std::floor(span / step);
   // For a span of 1 and a step of 0.3, n is 3 and the remainder about 0.1, so the loop makes
   // three passes of 0.3 and one of 0.1.
   const F32 remainder = span - n * step;
   // The cap is applied before the conversion, since a float too large for U32 has no defined
   // result.
   const U32 steps = n > 1e7f ? 10000000u : U32(n);
   F32 t = 0;
   // The bound is inclusive because the extra last pass takes the remainder. It runs even when
   // that is 0.
   for (U32 i = 0; i <= steps; i++)
   {
      const F32 dt = i < steps ? step : remainder;
      t += dt;
      const U32 total = stepEmitters(dt);
      // The strict compare keeps the earliest time at which the highest count was reached.
      if (total > peakCount)
      {
         // Going over the limit ends the stepping and leaves the best count within it: with a
         // limit of 100 and counts of 80, 95 and 120, the result is 95 and its time.
         if (total > peakLimit)
            return;
         peakCount = total;
         peakTime = t;
      }
   }
}

bool k2dParticleEffect::moveEffectTo(F32 moveTime, F32 timeStep, U32 &peakCount, F32 &peakTime)
{
   // Set before the checks, so the caller has defined values even after a failure.
   peakCount = 0;
   peakTime = 0;
   if (!startStepping("MoveEffectTo", "Move-Time", moveTime, timeStep))
      return false;
   // No U32 count exceeds ~0u, so the whole span is stepped. The effect is left playing at the
   // time reached.
   stepOver(moveTime, timeStep, ~0u, peakCount, peakTime);
   return true;
}

bool k2dParticleEffect::findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32 &peakCount, F32 &peakTime)
{
   peakCount = 0;
   peakTime = 0;
   if (!startStepping("findParticlePeak", "Search-Time", searchTime, timeStep))
      return false;
   stepOver(searchTime, timeStep, peakLimit, peakCount, peakTime);
   // The search only measures, so the effect is stopped and its particles cleared. Whatever was
   // playing before the call is lost.
   stopEffect(false, false);
   return true;
}

//-----------------------------------------------------------------------------
// Files and copies
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dParticleEffect> &k2dParticleEffect::streamTable()
{
   // Version 1 has a reader but no writer: old files still load, while saves use version 2. A
   // change of layout needs a new entry here, not an edit to an existing reader.
   static const k2dStreamVersionTable<k2dParticleEffect> table("k2dParticleEffect", k2dStream::headerId("2DPF"), 2,
                                                               {{1, false, readV1, nullptr}, {2, false, readV2, writeV2}});
   return table;
}

// Version 1 data has no collision flag, so the effect keeps the setting it had.
bool k2dParticleEffect::readV1(k2dParticleEffect &effect, Stream &stream) { return readBody(effect, stream, false); }
bool k2dParticleEffect::readV2(k2dParticleEffect &effect, Stream &stream) { return readBody(effect, stream, true); }

// The order of the reads must match writeV2. A failure part way returns false with the old
// emitters gone and perhaps some new ones in place.
bool k2dParticleEffect::readBody(k2dParticleEffect &effect, Stream &stream, bool hasCollisions)
{
   // Also stops a playing effect, so its emitters are not replaced while it runs.
   effect.clearEmitters();
   if (!effect.mGraphs.read(stream))
      return false;
   if (hasCollisions && !stream.read(&effect.mUseEffectCollisions))
      return false;
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // Refuses a count that the rest of the stream can't hold before any emitter is created. With
   // 1000 bytes left, at most 8 blocks of 115 fit. Dividing avoids the overflow that multiplying
   // count could cause.
   if (count > (stream.getStreamSize() - stream.getPosition()) / kMinEmitterBlock)
      return false;
   for (U32 i = 0; i < count; i++)
   {
      k2dParticleEmitter *e = effect.addEmitter(nullptr);
      if (!e || effect.getEmitter(effect.mEmitters.size() - 1) != e)
      {
         Con::printWarning("k2dParticleEmitter::loadStream - Unable to properly add emitter from disk");
         // The emitter's data still has to be read, or the next one would start in the middle of
         // this block. A temporary emitter takes it and is then dropped.
         k2dParticleEmitter spare;
         spare.initialiseForEffect(&effect);
         if (!spare.loadStream(stream))
            return false;
         continue;
      }
      if (!e->loadStream(stream))
         return false;
      // An emitter stored without a name is named by its position in the file, starting with
      // Emitter_0.
      if (!*e->getEmitterName())
      {
         char name[32];
         std::snprintf(name, sizeof name, "Emitter_%u", i);
         e->setEmitterName(name);
      }
   }
   // Read into locals first, so a short stream or a bad mode does not leave the play state half
   // replaced.
   bool playing = false, waiting = false, kill = false;
   F32 age = 0, lifeTime = 0;
   U32 mode = 0;
   if (!stream.read(&playing) || !stream.read(&age) || !stream.read(&waiting) || !stream.read(&kill) ||
       !stream.read(&mode) || !stream.read(&lifeTime))
      return false;
   // The value is unsigned, so the upper bound is the only check needed before it becomes
   // mLifeMode.
   if (mode > STOP)
      return false;
   // The state is set directly and not through playEffect, which would put the age back to 0 and
   // restart the emitters just loaded.
   effect.mPlaying = playing;
   effect.mEffectAge = age;
   effect.mWaitingForParticles = waiting;
   effect.mKillEffect = kill;
   effect.mLifeMode = S32(mode);
   effect.mLifeTime = lifeTime;
   return true;
}

bool k2dParticleEffect::writeV2(k2dParticleEffect &effect, Stream &stream)
{
   if (!effect.mGraphs.write(stream) || !stream.write(effect.mUseEffectCollisions))
      return false;
   // Entries whose emitter is gone are skipped below, so the count must leave them out too, or the
   // reader would expect more blocks than there are.
   U32 count = 0;
   for (U32 i = 0; i < effect.mEmitters.size(); i++)
      count += effect.getEmitter(i) != nullptr;
   if (!stream.write(count))
      return false;
   for (U32 i = 0; i < effect.mEmitters.size(); i++)
      if (k2dParticleEmitter *e = effect.getEmitter(i))
         if (!k2dParticleEmitter::streamTable().saveNow(*e, stream))
            return false;
   return stream.write(effect.mPlaying) && stream.write(effect.mEffectAge) && stream.write(effect.mWaitingForParticles) &&
          stream.write(effect.mKillEffect) && stream.write(U32(effect.mLifeMode)) && stream.write(effect.mLifeTime);
}

bool k2dParticleEffect::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                   bool keepDrawOrder)
{
   // The base object's data comes first in the stream and the effect's own block second.
   // saveStream keeps the same order.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dParticleEffect::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

bool k2dParticleEffect::saveEffect(const char *fileName)
{
   k2dSceneGraph *scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("k2dParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   const std::string name = k2dStream::expandScriptName(fileName);
   // Checked before the effect is stopped, so a name that can't be written leaves a playing effect
   // running.
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", name.c_str());
      return false;
   }
   // Ends a running play at once, and the effect is not restarted after the save.
   stopEffect(false, false);
   // Everything is written to memory first, and the file is committed only if that worked, so an
   // error while serialising does not reach an existing file.
   k2dMemoryStream bytes;
   if (!saveStream(bytes, scene->nextSerialiseId(), 1) || !k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
      return false;
   }
   Con::executeMethodArgs(this, 1, "onEffectSaved");
   return true;
}

bool k2dParticleEffect::loadEffect(const char *fileName)
{
   k2dSceneGraph *scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("k2dParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   const std::string name = k2dStream::expandScriptName(fileName);
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", name.c_str());
      return false;
   }
   // Only there because loadStream needs a list to pass on; its contents are not used.
   Vector<k2dSceneObject *> none;
   const bool ok = loadStream(*stream, scene, none, true);
   // Closed before the result is tested, so the stream is released on failure too.
   gResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::printWarning("k2dParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
      return false;
   }
   setLifetime(0);
   // Only a successful load changes the recorded name, which is stored in its expanded form.
   mEffectFile = StringTable->insert(name.c_str());
   return true;
}

bool k2dParticleEffect::copy(k2dSceneObject *source, bool copyFields)
{
   const bool ok = Parent::copy(source, copyFields);
   k2dParticleEffect *from = dynamic_cast<k2dParticleEffect *>(source);
   // A source of another class gets only the base copy. Copying an effect onto itself must stop
   // here, since the loop below would keep adding to the list it walks.
   if (!from || from == this)
      return ok;
   mUseEffectCollisions = from->mUseEffectCollisions;
   mLifeMode = from->mLifeMode;
   mLifeTime = from->mLifeTime;
   // Each live emitter is copied into a newly created one, so the two effects do not share
   // emitters.
   for (U32 i = 0; i < from->mEmitters.size(); i++)
      if (k2dParticleEmitter *e = from->getEmitter(i))
         if (k2dParticleEmitter *mine = addEmitter(nullptr))
            e->copyStateTo(*mine);
   from->mGraphs.copyTo(mGraphs);
   // Played last, once emitters and graphs are in place. The copy starts from age 0 and does not
   // take over the source's age.
   if (from->mPlaying && getSceneGraph())
      playEffect(true);
   return ok;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

K2D_GRAPH_METHODS(k2dParticleEffect)

ConsoleMethod(k2dParticleEffect, addEmitter, S32, 2, 3, "([emitter]) Adds an emitter; its id.")
{
   // A name that finds no emitter gives null, and addEmitter then creates a new one.
   k2dParticleEmitter *given = argc > 2 ? dynamic_cast<k2dParticleEmitter *>(Sim::findObject(argv[2])) : nullptr;
   k2dParticleEmitter *e = object->addEmitter(given);
   return e ? S32(e->getId()) : 0;
}

ConsoleMethod(k2dParticleEffect, removeEmitter, void, 3, 4, "(emitterObject, [deleteEmitter]) Removes an emitter.")
{
   SimObject *o = Sim::findObject(argv[2]);
   // If the lookup fails the text is read as a number, so the entry of an emitter that no longer
   // exists can still be removed by its id. Deleting the emitter is the default.
   object->removeEmitter(o ? S32(o->getId()) : Con::textToS32(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(k2dParticleEffect, clearEmitters, void, 2, 2, "() Deletes every emitter.") { object->clearEmitters(); }

ConsoleMethod(k2dParticleEffect, getEmitterCount, S32, 2, 2, "() The number of emitters.")
{
   return S32(object->getEmitterCount());
}

ConsoleMethod(k2dParticleEffect, findEmitterObject, S32, 3, 3, "(emitterName) The emitter's id or -1.")
{
   return object->findEmitterObject(argv[2]);
}

ConsoleMethod(k2dParticleEffect, getEmitterObject, S32, 3, 3, "(emitterIndex) The emitter's id (0 on error).")
{
   return object->getEmitterId(Con::textToS32(argv[2]));
}

ConsoleMethod(k2dParticleEffect, moveEmitter, void, 4, 4, "(fromEmitterIndex, toEmitterIndex) Reorders emitters.")
{
   object->moveEmitter(Con::textToS32(argv[2]), Con::textToS32(argv[3]));
}

static const char *peakResult(bool ok, U32 count, F32 time)
{
   // Scripts get one string: "false", or for example "true 95 1.500000" for 95 particles at 1.5.
   if (!ok)
      return "false";
   char *buf = Con::allocReturnBuffer(64);
   std::snprintf(buf, 64, "%s %d %f", "true", S32(count), time);
   return buf;
}

ConsoleMethod(k2dParticleEffect, findParticlePeak, const char *, 5, 5, "(searchTime, timeStep, peakLimit)")
{
   U32 count;
   F32 time;
   // A negative limit becomes 0 instead of wrapping to a huge unsigned value. The search then ends
   // at the first step that has any particles.
   const bool ok = object->findParticlePeak(Con::textToF32(argv[2]), Con::textToF32(argv[3]),
                                            U32(getMax(0, Con::textToS32(argv[4]))), count, time);
   return peakResult(ok, count, time);
}

ConsoleMethod(k2dParticleEffect, moveEffectTo, const char *, 4, 4, "(moveTime, timeStep)")
{
   U32 count;
   F32 time;
   const bool ok = object->moveEffectTo(Con::textToF32(argv[2]), Con::textToF32(argv[3]), count, time);
   return peakResult(ok, count, time);
}

ConsoleMethod(k2dParticleEffect, playEffect, bool, 2, 3, "([resetParticles]) Plays the effect.")
{
   return object->playEffect(argc > 2 ? dAtob(argv[2]) : true);
}

ConsoleMethod(k2dParticleEffect, stopEffect, void, 2, 4, "([waitForParticles], [killEffect]) Stops the effect.")
{
   // From script the default is to wait for the particles and keep the effect.
   object->stopEffect(argc > 2 ? dAtob(argv[2]) : true, argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleMethod(k2dParticleEffect, getIsEffectPlaying, bool, 2, 2, "() True while playing.")
{
   return object->getIsEffectPlaying();
}

ConsoleMethod(k2dParticleEffect, setEffectLifeMode, void, 3, 4, "(lifeMode, [time]) INFINITE, CYCLE, KILL or STOP.")
{
   // An unknown mode name comes back as INFINITE, so it needs no time and passes the checks below.
   const S32 mode = k2dParticleEffect::lifeModeFromName(argv[2]);
   if (mode == k2dParticleEffect::CYCLE || mode == k2dParticleEffect::KILL)
   {
      if (argc < 4)
      {
         Con::printWarning("k2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
         return;
      }
      // The negated compare refuses NaN as well as zero and negative times.
      if (!(Con::textToF32(argv[3]) > 0))
      {
         Con::printWarning("k2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
         return;
      }
   }
   F32 time = 0;
   if (mode == k2dParticleEffect::INFINITE)
      time = 0;
   else if (argc > 3)
      time = Con::textToF32(argv[3]);
   else // STOP without a time keeps the current life time
      time = object->getEffectLifeTime();
   object->setEffectLifeMode(mode, time);
}

ConsoleMethod(k2dParticleEffect, getEffectLifeMode, const char *, 2, 2, "() The life mode and time.")
{
   char *buf = Con::allocReturnBuffer(64);
   // Gives the mode and the time in one string, such as "CYCLE 2.500000".
   std::snprintf(buf, 64, "%s %f", k2dParticleEffect::lifeModeName(object->getEffectLifeMode()),
                 object->getEffectLifeTime());
   return buf;
}

ConsoleMethod(k2dParticleEffect, setEffectCollisionStatus, void, 3, 3, "(status) The effect collides as one object.")
{
   object->setEffectCollisionStatus(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEffect, getEffectCollisionStatus, bool, 2, 2, "() True when the effect collides as one.")
{
   return object->getEffectCollisionStatus();
}

ConsoleMethod(k2dParticleEffect, loadEffect, bool, 3, 3, "(effectFile) Loads an effect file.")
{
   return object->loadEffect(argv[2]);
}

ConsoleMethod(k2dParticleEffect, saveEffect, bool, 3, 3, "(effectFile) Saves the effect.")
{
   return object->saveEffect(argv[2]);
}
