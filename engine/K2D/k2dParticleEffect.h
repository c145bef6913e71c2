#pragma once
// A particle system placed in a scene: an ordered list of emitters (updated first to last,
// drawn last to first) and fifteen effect graphs that scale what the emitters do over the
// effect's age. The effect decides when emission runs and ends (its life mode), forwards
// ticks, interpolation, drawing and collisions to its emitters, and loads and saves whole
// effects with every live particle.
#include "K2D/k2dGraphList.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"

class k2dParticleEmitter;

class k2dParticleEffect : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum LifeMode
   {
      INFINITE = 0,
      CYCLE = 1,
      KILL = 2,
      STOP = 3,
   };
   /// The effect graphs in list (and file) order.
   enum Graph
   {
      ParticleLifeScale, QuantityScale, SizeXScale, SizeYScale, SpeedScale, SpinScale, FixedForceScale,
      RandomMotionScale, VisibilityScale, EmissionForceBase, EmissionForceVar, EmissionAngleBase, EmissionAngleVar,
      EmissionArcBase, EmissionArcVar, GraphCount
   };

   k2dParticleEffect();
   ~k2dParticleEffect() override;
   DECLARE_CONOBJECT(k2dParticleEffect);
   static void initPersistFields();

   void onRemove() override;
   bool copy(k2dSceneObject *source, bool copyFields) override;
   void performPostInit() override;
   void safeDelete() override;
   bool checkCollisionSend(F32 elapsed, k2dCollisionStatus *status, k2dDebugStats *stats) override;
   void interpolateObject(F32 fraction) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   // ---- emitters
   k2dParticleEmitter *addEmitter(k2dParticleEmitter *emitter);
   void removeEmitter(S32 id, bool deleteEmitter);
   void clearEmitters();
   U32 getEmitterCount() const { return mEmitters.size(); }
   S32 getEmitterId(S32 index) const;
   k2dParticleEmitter *getEmitter(U32 index) const;
   void moveEmitter(S32 from, S32 to);
   S32 findEmitterObject(const char *name) const;

   // ---- play state
   bool playEffect(bool resetParticles);
   void stopEffect(bool waitForParticles, bool killEffect);
   bool getIsEffectPlaying() const { return mPlaying; }
   bool getWaitingForParticles() const { return mWaitingForParticles; }
   bool getKillEffect() const { return mKillEffect; }
   F32 getEffectAge() const { return mEffectAge; }
   void setEffectLifeMode(S32 mode, F32 time) { mLifeMode = mode; mLifeTime = time; }
   S32 getEffectLifeMode() const { return mLifeMode; }
   F32 getEffectLifeTime() const { return mLifeTime; }
   void setEffectCollisionStatus(bool on) { mUseEffectCollisions = on; }
   bool getEffectCollisionStatus() const { return mUseEffectCollisions; }
   /// Runs the emitters over a span of time; false after a warning. The peak count and its time.
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32 &peakCount, F32 &peakTime);
   bool findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32 &peakCount, F32 &peakTime);
   U32 getParticleCount() const;

   // ---- graphs
   k2dGraphList &getGraphs() { return mGraphs; }
   k2dGraphField &graph(Graph g) { return mGraphs[g]; }

   // ---- files
   bool loadEffect(const char *fileName);
   bool saveEffect(const char *fileName);
   StringTableEntry getEffectFile() const { return mEffectFile; }
   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dParticleEffect> &streamTable();

   static const char *lifeModeName(S32 mode);
   static S32 lifeModeFromName(const char *name);

private:
   struct EmitterEntry
   {
      S32 id;
      k2dParticleEmitter *emitter;
   };
   static bool readV1(k2dParticleEffect &effect, Stream &stream);
   static bool readV2(k2dParticleEffect &effect, Stream &stream);
   static bool readBody(k2dParticleEffect &effect, Stream &stream, bool hasCollisions);
   static bool writeV2(k2dParticleEffect &effect, Stream &stream);
   static bool setEffectFileField(void *obj, const char *data);
   static bool setUseEffectCollisionsField(void *obj, const char *data);
   static bool setEffectModeField(void *obj, const char *data);
   static const char *getEffectModeField(void *obj, const char *data);
   static bool setEffectTimeField(void *obj, const char *data);
   /// Checks shared by moveEffectTo and findParticlePeak; then plays with particle reset.
   bool startStepping(const char *method, const char *timeName, F32 span, F32 step);
   U32 stepEmitters(F32 elapsed);
   /// Steps the emitters over a span; the peak total and its time, ending early at the
   /// first total above the limit.
   void stepOver(F32 span, F32 step, U32 peakLimit, U32 &peakCount, F32 &peakTime);
   void finishStop(bool killEffect);

   Vector<EmitterEntry> mEmitters;
   S32 mEmitterNameCounter;
   k2dGraphList mGraphs;
   bool mPlaying;
   F32 mEffectAge;
   bool mWaitingForParticles;
   bool mKillEffect;
   bool mUseEffectCollisions;
   S32 mLifeMode;
   F32 mLifeTime;
   StringTableEntry mEffectFile;
   StringTableEntry mEffectModeField; ///< never holds text: the field reads the mode
   U32 mLastSerialiseId;
};
