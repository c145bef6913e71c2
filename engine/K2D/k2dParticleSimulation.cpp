// The particles of an emitter: the pool (blocks of 16, a free list, a birth-ordered live
// list with a sentinel), births from the emission accumulator, per-tick integration over the
// life graphs, interpolation between ticks, line-pick collisions and drawing as batched quads.
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/glConstants.h"
#include "platform/platformGL.h"

#include <cmath>

namespace
{
const F32 kEpsilon = 0.0001f;

F32 clampTo(const k2dGraphField &range, F32 v) { return mClampF32(v, range.getMinValue(), range.getMaxValue()); }
/// The remainder of degrees / 360 (an angle already inside the turn is its own remainder).
F32 wrap360(F32 degrees) { return (degrees > -360.0f && degrees < 360.0f) ? degrees : std::fmod(degrees, 360.0f); }
/// A random value in [a, b), or a itself when the range has no width (no number drawn).
F32 randomBetween(F32 a, F32 b)
{
   if (a > b)
      std::swap(a, b);
   return a == b ? a : gRandGen.randF(a, b);
}
/// The orientation matrix from the particle's angle and size; the size is remembered.
void buildMatrix(k2dParticleNode *p)
{
   const F32 r = mDegToRad(p->mAngle), c = std::cos(r), s = std::sin(r);
   p->mMatrix[0] = p->mSize.x * c;
   p->mMatrix[1] = p->mSize.y * s;
   p->mMatrix[2] = -p->mSize.x * s;
   p->mMatrix[3] = p->mSize.y * c;
   p->mLastSize = p->mSize;
}
} // namespace

//-----------------------------------------------------------------------------
// The life graphs of one tick
//-----------------------------------------------------------------------------

k2dParticleEmitter::LifeGraphs::LifeGraphs(k2dParticleEmitter &e)
{
   static const Graph own[VisibilityScale] = {SizeXLife,        SizeYLife, SpeedLife, SpinLife, FixedForceLife,
                                              RandomMotionLife, RedLife,   GreenLife, BlueLife, VisibilityLife};
   for (U32 i = 0; i < VisibilityScale; i++)
      graphs[i] = &e.mGraphs[own[i]];
   graphs[VisibilityScale] = &e.mEffect->graph(k2dParticleEffect::VisibilityScale);
   for (U32 i = 0; i < Count; i++)
   {
      const k2dGraphField &g = *graphs[i];
      layoutOf[i] = -1;
      constant[i] = g.getGraphValue(0);
      if (g.isConstant())
         continue;
      for (U32 l = 0; l < layoutCount && layoutOf[i] < 0; l++)
         if (layouts[l]->sameTimes(g))
            layoutOf[i] = S32(l);
      if (layoutOf[i] < 0)
      {
         layoutOf[i] = S32(layoutCount);
         layouts[layoutCount++] = &g;
      }
   }
}

/// Each slot's value equals its graph's getGraphValue(f).
inline void k2dParticleEmitter::LifeGraphs::evaluate(F32 f, F32 out[Count]) const
{
   k2dGraphField::Segment at[Count];
   for (U32 l = 0; l < layoutCount; l++)
      at[l] = layouts[l]->locate(f);
   for (U32 i = 0; i < Count; i++)
      out[i] = layoutOf[i] < 0 ? constant[i] : graphs[i]->valueAt(at[layoutOf[i]]);
}

//-----------------------------------------------------------------------------
// Pool
//-----------------------------------------------------------------------------

k2dParticleNode *k2dParticleEmitter::createParticle()
{
   if (!mFreeList)
   {
      k2dParticleNode *block = new k2dParticleNode[BlockSize];
      mBlocks.push_back(block);
      for (U32 i = 0; i < BlockSize; i++)
      {
         block[i].mNewer = mFreeList;
         mFreeList = &block[i];
      }
   }
   k2dParticleNode *p = mFreeList;
   mFreeList = p->mNewer;
   // Linked as the newest: between the previous newest and the sentinel.
   p->mOlder = mSentinel.mOlder;
   p->mNewer = &mSentinel;
   mSentinel.mOlder->mNewer = p;
   mSentinel.mOlder = p;
   mLiveCount++;
   return p;
}

void k2dParticleEmitter::freeParticle(k2dParticleNode *p)
{
   p->mOlder->mNewer = p->mNewer;
   p->mNewer->mOlder = p->mOlder;
   p->mOlder = nullptr;
   p->mNewer = mFreeList;
   mFreeList = p;
   mLiveCount--;
}

void k2dParticleEmitter::clearParticles()
{
   while (mSentinel.mNewer != &mSentinel)
      freeParticle(mSentinel.mNewer);
}

//-----------------------------------------------------------------------------
// Birth and integration
//-----------------------------------------------------------------------------

void k2dParticleEmitter::initParticle(k2dParticleNode *p, const LifeGraphs &life)
{
   k2dParticleEffect &E = *mEffect;
   const k2dPhysics &ph = E.getParentPhysics();
   const F32 A = E.getEffectAge();
   auto scaled = [&](Graph base, k2dParticleEffect::Graph scale) {
      return k2dGraphField::getRandomScaledValue(mGraphs[base], mGraphs[base + 1], E.graph(scale), A, false, 0);
   };
   p->mAtRest = false;

   // Position.
   if (mSingleParticle || mEmitterType == POINT)
      p->mPosition = mAttachPosition ? Point2F(0, 0) : ph.getPosition();
   else
   {
      const Point2F *c = E.getLocalBoxCorners();
      const F32 midX = (c[0].x + c[1].x) * 0.5f, midY = (c[0].y + c[3].y) * 0.5f;
      Point2F local(midX, midY);
      if (mEmitterType == LINEX || mEmitterType == AREA)
         local.x = randomBetween(c[0].x, c[1].x);
      if (mEmitterType == LINEY || mEmitterType == AREA)
         local.y = randomBetween(c[0].y, c[3].y);
      static const F32 identity[4] = {1, 0, 0, 1};
      const F32 *m = (mAttachPosition && mAttachRotation) ? identity : ph.getRotationMatrix();
      p->mPosition = transformLocalToWorld(m, local, mAttachPosition ? Point2F(0, 0) : ph.getPosition());
   }

   p->mAge = 0;
   p->mLifetime = scaled(ParticleLifeBase, k2dParticleEffect::ParticleLifeScale);
   p->mBirthSizeX = scaled(SizeXBase, k2dParticleEffect::SizeXScale);
   p->mBirthSizeY = mFixedAspect ? p->mBirthSizeX : scaled(SizeYBase, k2dParticleEffect::SizeYScale);
   p->mSize.set(-1, -1);
   if (!mSingleParticle)
      p->mBirthSpeed = scaled(SpeedBase, k2dParticleEffect::SpeedScale);
   p->mBirthSpin = scaled(SpinBase, k2dParticleEffect::SpinScale);
   p->mBirthFixedForce = scaled(FixedForceBase, k2dParticleEffect::FixedForceScale);
   if (!mSingleParticle)
      p->mBirthRandomMotion = scaled(RandomMotionBase, k2dParticleEffect::RandomMotionScale);

   // Emission.
   F32 emissionAngle = 0;
   if (!mSingleParticle)
   {
      auto spread = [&](Graph own, k2dParticleEffect::Graph effect) {
         const k2dGraphField &b = mUseEffectEmission ? E.graph(effect) : mGraphs[own];
         const k2dGraphField &v = mUseEffectEmission ? E.graph(k2dParticleEffect::Graph(effect + 1)) : mGraphs[own + 1];
         return k2dGraphField::getRandomValue(b, v, A, false, 0);
      };
      const F32 force = spread(EmissionForceBase, k2dParticleEffect::EmissionForceBase);
      F32 m = spread(EmissionAngleBase, k2dParticleEffect::EmissionAngleBase);
      const F32 half = spread(EmissionArcBase, k2dParticleEffect::EmissionArcBase) * 0.5f;
      if (mLinkEmissionRotation)
         m += ph.getRotation();
      emissionAngle = wrap360(gRandGen.randF(m - half, m + half));
      const F32 r = mDegToRad(emissionAngle);
      p->mMotion.set(std::sin(r) * force, -std::cos(r) * force);
   }

   switch (mOrientationMode)
   {
   case ALIGNED: p->mAngle = wrap360(emissionAngle - mAlignAngleOffset); break;
   case RANDOM:
      p->mAngle = wrap360(gRandGen.randF(mRandomAngleOffset - mRandomArc * 0.5f, mRandomAngleOffset + mRandomArc * 0.5f));
      break;
   default: p->mAngle = wrap360(mFixedAngleOffset); break;
   }

   p->mColour.set(clampTo(mGraphs[RedLife], mGraphs[RedLife].getGraphValue(0)),
                  clampTo(mGraphs[GreenLife], mGraphs[GreenLife].getGraphValue(0)),
                  clampTo(mGraphs[BlueLife], mGraphs[BlueLife].getGraphValue(0)),
                  clampTo(mGraphs[VisibilityLife], mGraphs[VisibilityLife].getGraphValue(0) *
                                                      E.graph(k2dParticleEffect::VisibilityScale).getGraphValue(0)));
   if (mUsingAnimation)
      p->controller().playAnimation(mAnimationName, false, -1, false);
   p->mLastSize.set(-1, -1);
   p->mPrevPosition = p->mCurrPosition = p->mRenderPosition = p->mPosition;
   integrateParticle(p, life, 0, 0);
}

void k2dParticleEmitter::buildCorners(k2dParticleNode *p, const Point2F &position)
{
   const F32 *m = p->mMatrix;
   for (U32 i = 0; i < 4; i++)
   {
      const Point2F &q = mQuad[i];
      p->mCorners[i].set(m[0] * q.x + m[1] * q.y + position.x, m[2] * q.x + m[3] * q.y + position.y);
   }
}

void k2dParticleEmitter::integrateParticle(k2dParticleNode *p, const LifeGraphs &life, F32 f, F32 dt)
{
   // Every graph value first, into locals: the particle's fields are written only after.
   typedef LifeGraphs L;
   F32 v[L::Count];
   life.evaluate(f, v);
   const k2dGraphField *g = &mGraphs[0];
   const F32 sizeX = clampTo(g[SizeXBase], v[L::SizeX] * p->mBirthSizeX);
   const F32 sizeY = mFixedAspect ? sizeX : clampTo(g[SizeYBase], v[L::SizeY] * p->mBirthSizeY);
   const F32 speed = clampTo(g[SpeedBase], v[L::Speed] * p->mBirthSpeed);
   const bool keepAligned = mOrientationMode == ALIGNED && mAlignKeepAligned;
   const F32 spin = keepAligned ? p->mSpin : v[L::Spin] * p->mBirthSpin;
   const F32 fixedForce = clampTo(g[FixedForceBase], v[L::FixedForce] * p->mBirthFixedForce);
   const F32 randomMotion = clampTo(g[RandomMotionBase], v[L::RandomMotion] * p->mBirthRandomMotion);
   const F32 red = clampTo(g[RedLife], v[L::Red]);
   const F32 green = clampTo(g[GreenLife], v[L::Green]);
   const F32 blue = clampTo(g[BlueLife], v[L::Blue]);
   const F32 alpha = clampTo(g[VisibilityLife], v[L::Visibility] * v[L::VisibilityScale]);
   p->mPrevPosition = p->mCurrPosition;
   p->mRenderPosition = p->mCurrPosition;
   p->mSize.set(sizeX, sizeY);
   p->mSpeed = speed;
   p->mSpin = spin;
   p->mFixedForce = fixedForce;
   p->mRandomMotion = randomMotion;
   p->mColour.set(red, green, blue, alpha);
   if (mUsingAnimation)
      p->controller().updateAnimation(dt);

   if (!mSingleParticle)
   {
      if (std::fabs(randomMotion) >= kEpsilon)
      {
         const F32 h = randomMotion * 0.5f;
         const F32 rx = gRandGen.randF(-h, h);
         const F32 ry = gRandGen.randF(-h, h);
         p->mMotion += Point2F(rx * dt, ry * dt);
      }
      if (std::fabs(fixedForce) >= kEpsilon)
         p->mMotion += mFixedForceDirection * (fixedForce * dt);
      if (!p->mAtRest)
         p->mPosition += p->mMotion * (speed * dt);
   }

   if (!keepAligned)
   {
      if (std::fabs(spin) >= kEpsilon)
         p->mAngle = wrap360(p->mAngle + spin * dt);
      if (spin != 0 || sizeX != p->mLastSize.x || sizeY != p->mLastSize.y)
         buildMatrix(p);
   }
   else
   {
      F32 heading = mRadToDeg(std::atan2(p->mMotion.x, -p->mMotion.y));
      if (heading < 0)
         heading += 360.0f;
      p->mAngle = -heading - mAlignAngleOffset;
      buildMatrix(p);
   }
   buildCorners(p, p->mPosition);
   p->mCurrPosition = p->mPosition;
}

void k2dParticleEmitter::integrateParticles(F32 dt, k2dDebugStats *stats)
{
   if (mEffect.isNull())
      return;
   const LifeGraphs life(*this);
   for (k2dParticleNode *p = mSentinel.mOlder; p != &mSentinel;)
   {
      k2dParticleNode *older = p->mOlder;
      // The list runs through the pool out of address order: the next particles are fetched early.
      __builtin_prefetch(older->mOlder);
      p->mAge += dt;
      if (p->mLifetime == 0 || (!mSingleParticle && p->mLifetime < p->mAge))
         freeParticle(p);
      else
         integrateParticle(p, life, p->mAge / p->mLifetime, dt);
      p = older;
   }

   if (!mEmissionStopped)
   {
      if (!mSingleParticle)
      {
         mAccumulator += dt;
         const F32 A = mEffect->getEffectAge();
         const k2dGraphField &base = mGraphs[QuantityBase];
         const F32 b = base.getGraphValue(A), v = mGraphs[QuantityVar].getGraphValue(A);
         const F32 scale = Con::getFloatVariable("$pref::K2D::particleEngineQuantityScale", 1.0f) *
                           mEffect->graph(k2dParticleEffect::QuantityScale).getGraphValue(A);
         const F32 rate = clampTo(base, (gRandGen.randF(-v * 0.5f, v * 0.5f) + b) * scale);
         const F32 n = std::floor(mAccumulator * rate);
         if (n > 0 && rate > 0)
         {
            mAccumulator = getMax(0.0f, mAccumulator - n / rate);
            if (std::fabs(mAccumulator) < kEpsilon)
               mAccumulator = 0;
            // Graph bounds come from files too: one tick makes at most MaxBirthsPerTick.
            const U32 births = n < F32(MaxBirthsPerTick) ? U32(n) : U32(MaxBirthsPerTick);
            for (U32 i = 0; i < births; i++)
               initParticle(createParticle(), life);
         }
      }
      else if (mLiveCount == 0)
         initParticle(createParticle(), life);
   }

   if (stats)
   {
      const U32 capacity = getPoolCapacity();
      stats->particlesFree += capacity - mLiveCount;
      stats->particlesUsed += mLiveCount;
      stats->particlePoolCapacity += capacity;
   }
}

void k2dParticleEmitter::interpolateParticles(F32 t)
{
   for (k2dParticleNode *p = getOldest(); p; p = newerThan(p))
   {
      p->mRenderPosition = p->mPrevPosition * t + p->mCurrPosition * (1.0f - t);
      buildCorners(p, p->mRenderPosition);
   }
}

//-----------------------------------------------------------------------------
// Collisions
//-----------------------------------------------------------------------------

bool k2dParticleEmitter::checkParticleCollisions(F32 dt)
{
   k2dSceneGraph *scene = mEffect.isValid() ? mEffect->getSceneGraph() : nullptr;
   if (!scene)
      return false;
   const k2dPhysics &ph = mEffect->getParentPhysics();
   const Point2F offset = mAttachPosition ? ph.getPosition() : Point2F(0, 0);
   bool any = false;
   for (k2dParticleNode *p = getOldest(); p;)
   {
      k2dParticleNode *next = newerThan(p);
      p->mAtRest = false;
      const Point2F step = p->mMotion * (p->mSpeed * dt);
      const Point2F start = p->mPosition + offset;
      scene->pickLineObjects(start, start + step, mEffect->getCollisionGroups(), mEffect->getCollisionLayers(), false,
                             mEffect);
      // The first hit through an edge: a step that starts on or inside a body and enters no
      // edge (a particle leaving the surface it rests on) has no normal and is no hit.
      k2dSceneObject *hit = nullptr;
      for (k2dSceneObject *o : scene->getPickList())
      {
         const Point2F &n = o->getPickHitNormal();
         if (n.x * n.x + n.y * n.y > 0.25f)
         {
            hit = o;
            break;
         }
      }
      const F32 t = hit ? hit->getPickHitTime() : 0.0f;
      const Point2F normal = hit ? hit->getPickHitNormal() : Point2F(0, 0);
      scene->clearPickList();
      if (hit)
      {
         any = true;
         p->mPosition += step * t;
         const F32 d = p->mMotion.x * normal.x + p->mMotion.y * normal.y;
         switch (ph.getCollisionResponse())
         {
         case k2dPhysics::BOUNCE:
            if (std::fabs(d) >= kEpsilon)
               p->mMotion -= normal * (2.0f * d * ph.getRestitution());
            break;
         case k2dPhysics::CLAMP:
            if (std::fabs(d) >= kEpsilon)
               p->mMotion -= normal * d;
            break;
         case k2dPhysics::STICKY: p->mMotion.set(0, 0); break;
         case k2dPhysics::KILL: freeParticle(p); p = nullptr; break;
         default: break;
         }
         if (p)
            p->mAtRest = true;
      }
      p = next;
   }
   return any;
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void k2dParticleEmitter::renderParticles()
{
   if (mLiveCount == 0 || mEffect.isNull() || !GLBinding::isLoaded())
      return;
   if (mUsingAnimation ? !mController.getImageMap() : !mImageMap.isPresent())
      return;
   // What was batched before draws first, so the draw order is kept.
   k2dQuadBatch::flushAll(true);

   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   if (mIntenseParticles)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
   }
   else if (mBlending)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(mSrcBlend), GLenum(mDstBlend));
   }
   else
      glDisable(GL_BLEND);
   F32 u0 = 0, v0 = 0, u1 = 1, v1 = 1;
   U32 bound = 0;
   if (!mUsingAnimation)
   {
      bound = mImageMap->getFrameTexture(mFrame).getGLName();
      glBindTexture(GL_TEXTURE_2D, bound);
      const F32 *uv = mImageMap->getFrameTexCoords(mFrame);
      u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
   }
   // Attached particles are drawn in the effect's frame: moved (and turned) with it.
   const k2dPhysics &ph = mEffect->getParentPhysics();
   static const F32 identity[4] = {1, 0, 0, 1};
   const F32 *turn = (mAttachPosition && mAttachRotation) ? ph.getRenderRotationMatrix() : identity;
   const Point2F offset = mAttachPosition ? ph.getRenderPosition() : Point2F(0, 0);

   // One vertex: x, y, u, v, red, green, blue, alpha (32 bytes); the colour of each quad is
   // given at its four corners, so the pixels are those of one quad drawn in that colour.
   enum { VertexFloats = 8 };
   const U32 maxQuads = getMin<U32>(mLiveCount, k2dQuadBatch::MaxQuadsPerDraw);
   mVertices.setSize(maxQuads * 4 * VertexFloats);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glVertexPointer(2, GL_FLOAT, VertexFloats * 4, mVertices.address());
   glTexCoordPointer(2, GL_FLOAT, VertexFloats * 4, mVertices.address() + 2);
   glColorPointer(4, GL_FLOAT, VertexFloats * 4, mVertices.address() + 4);
   U32 quads = 0;
   auto drawRun = [&]() {
      if (quads)
         glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, k2dQuadBatch::getIndexTable());
      quads = 0;
   };
   for (k2dParticleNode *p = mFirstInFrontOrder ? mSentinel.mOlder : mSentinel.mNewer; p != &mSentinel;
        p = mFirstInFrontOrder ? p->mOlder : p->mNewer)
   {
      if (mUsingAnimation)
      {
         const U32 texture = p->controller().getFrameTexture().getGLName();
         if (texture != bound)
         {
            drawRun();
            bound = texture;
            glBindTexture(GL_TEXTURE_2D, bound);
         }
         const F32 *uv = p->controller().getFrameTexCoords();
         u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
      }
      if (quads == maxQuads)
         drawRun();
      const F32 uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      F32 *v = mVertices.address() + quads * 4 * VertexFloats;
      for (U32 i = 0; i < 4; i++)
      {
         const Point2F c = transformLocalToWorld(turn, p->mCorners[i], offset);
         *v++ = c.x;
         *v++ = c.y;
         *v++ = uv[i][0];
         *v++ = uv[i][1];
         *v++ = p->mColour.red;
         *v++ = p->mColour.green;
         *v++ = p->mColour.blue;
         *v++ = p->mColour.alpha;
      }
      quads++;
   }
   drawRun();
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glColor4f(1, 1, 1, 1);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}
