// The particles of an emitter: the pool (a ring of particle records in birth order, counted
// for the statistics in blocks of 16), births from the emission accumulator, per-tick integration over the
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
#include <cstring>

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
/// The orientation matrix is due from the particle's angle and size; the size is remembered.
/// The angle and size cannot change until the next call, so the matrix is made from them
/// when it is first read.
void matrixDue(k2dParticleNode *p)
{
   p->mLastSize = p->mSize;
   p->mMatrixDue = true;
}
} // namespace

/// Makes the particle's orientation matrix if it is due.
void k2dParticleNode::settleMatrix()
{
   if (!mMatrixDue)
      return;
   const F32 r = mDegToRad(mAngle), c = std::cos(r), s = std::sin(r);
   mMatrix[0] = mSize.x * c;
   mMatrix[1] = mSize.y * s;
   mMatrix[2] = -mSize.x * s;
   mMatrix[3] = mSize.y * c;
   mMatrixDue = false;
}

//-----------------------------------------------------------------------------
// The life graphs of one tick
//-----------------------------------------------------------------------------

k2dParticleEmitter::LifeGraphs::LifeGraphs(k2dParticleEmitter &e)
{
   static const Graph own[VisibilityScale] = {SizeXLife,        SizeYLife, SpeedLife, SpinLife, FixedForceLife,
                                              RandomMotionLife, RedLife,   GreenLife, BlueLife, VisibilityLife};
   // What each result is clamped to: sizes, speed and forces by their base graph's range,
   // colours by their own; spin and the effect's visibility scale are not clamped.
   static const Graph bound[VisibilityScale] = {SizeXBase,        SizeYBase, SpeedBase, SpinBase, FixedForceBase,
                                                RandomMotionBase, RedLife,   GreenLife, BlueLife, VisibilityLife};
   enum { Lane = 4, Row = Vectors * Lane };
   const k2dGraphField *graphs[Count];
   F32 lanes[4][Row] = {}; // constant, scale, low, high
   for (U32 i = 0; i < Count; i++)
   {
      graphs[i] = i < VisibilityScale ? &e.mGraphs[own[i]]
                                      : &e.mEffect->graph(k2dParticleEffect::VisibilityScale);
      lanes[0][i] = graphs[i]->getGraphValue(0);
      lanes[1][i] = graphs[i]->getValueScale();
      lanes[2][i] = i < VisibilityScale ? e.mGraphs[bound[i]].getMinValue() : 0;
      lanes[3][i] = i < VisibilityScale ? e.mGraphs[bound[i]].getMaxValue() : 0;
   }
   // The open slots: no clamp changes a value.
   for (U32 i : {U32(Spin), U32(VisibilityScale), U32(Count)})
   {
      lanes[2][i] = -INFINITY;
      lanes[3][i] = INFINITY;
   }
   for (U32 v = 0; v < Vectors; v++)
   {
      std::memcpy(&constant[v], &lanes[0][v * Lane], sizeof(Lanes));
      std::memcpy(&scale[v], &lanes[1][v * Lane], sizeof(Lanes));
      std::memcpy(&low[v], &lanes[2][v * Lane], sizeof(Lanes));
      std::memcpy(&high[v], &lanes[3][v * Lane], sizeof(Lanes));
   }

   // Group the keyed graphs by their key times, then lay out each group's keys as rows.
   S32 layoutOf[Count];
   U32 rows = 0;
   for (U32 i = 0; i < Count; i++)
   {
      layoutOf[i] = -1;
      if (graphs[i]->isConstant())
         continue;
      for (U32 l = 0; l < layoutCount && layoutOf[i] < 0; l++)
         if (layouts[l].graph->sameTimes(*graphs[i]))
            layoutOf[i] = S32(l);
      if (layoutOf[i] < 0)
      {
         layoutOf[i] = S32(layoutCount);
         layouts[layoutCount++].graph = graphs[i];
         rows += graphs[i]->getDataKeyCount();
      }
   }
   e.mLifeRows.setSize(rows * Row);
   F32 *table = e.mLifeRows.address();
   for (U32 l = 0; l < layoutCount; l++)
   {
      Layout &layout = layouts[l];
      const U32 keys = layout.graph->getDataKeyCount();
      S32 member[Row] = {};
      std::memset(table, 0, keys * Row * sizeof(F32));
      for (U32 i = 0; i < Count; i++)
      {
         if (layoutOf[i] != S32(l))
            continue;
         member[i] = -1;
         const k2dGraphField::DataKey *k = graphs[i]->getDataKeys();
         for (U32 r = 0; r < keys; r++)
            table[r * Row + i] = k[r].value;
      }
      for (U32 v = 0; v < Vectors; v++)
         std::memcpy(&layout.lanes[v], &member[v * Lane], sizeof(Mask));
      layout.rows = table;
      table += keys * Row;
      const k2dGraphField::DataKey *k = layout.graph->getDataKeys();
      layout.countable = keys <= MaxCountableKeys + 1;
      for (U32 r = 0; r + 1 < keys && layout.countable; r++)
         layout.countable = k[r].time < k[r + 1].time;
   }
}

/// Lane by lane the arithmetic of k2dGraphField::valueAt().
inline void k2dParticleEmitter::LifeGraphs::interpolate(Values &out, const Layout &layout, U32 index, F32 fraction,
                                                        bool between) const
{
   const F32 *row = layout.rows + index * Vectors * 4;
   for (U32 v = 0; v < Vectors; v++)
   {
      Lanes value = *reinterpret_cast<const LanesAt *>(row + v * 4);
      if (between)
      {
         const Lanes before = *reinterpret_cast<const LanesAt *>(row - Vectors * 4 + v * 4);
         value = (1.0f - fraction) * before + fraction * value;
      }
      // The lanes are all ones or all zeros: a bitwise choice.
      const Mask in = layout.lanes[v];
      out.v[v] = Lanes((Mask(value * scale[v]) & in) | (Mask(out.v[v]) & ~in));
   }
}

inline k2dParticleEmitter::LifeGraphs::Values k2dParticleEmitter::LifeGraphs::evaluate(F32 f) const
{
   Values out;
   for (U32 v = 0; v < Vectors; v++)
      out.v[v] = constant[v];
   for (U32 l = 0; l < layoutCount; l++)
   {
      const k2dGraphField::Segment at = layouts[l].graph->locate(f);
      interpolate(out, layouts[l], at.index, at.fraction, at.between);
   }
   return out;
}

inline k2dParticleEmitter::LifeGraphs::Values k2dParticleEmitter::LifeGraphs::evaluate(const Placings *placings,
                                                                                        U32 i) const
{
   Values out;
   for (U32 v = 0; v < Vectors; v++)
      out.v[v] = constant[v];
   for (U32 l = 0; l < layoutCount; l++)
      interpolate(out, layouts[l], U32(placings[l].index[i]), placings[l].fraction[i], placings[l].between[i] != 0);
   return out;
}

/// Lane by lane mClampF32().
inline k2dParticleEmitter::LifeGraphs::Values k2dParticleEmitter::LifeGraphs::clamp(const Values &in) const
{
   Values out;
   for (U32 v = 0; v < Vectors; v++)
   {
      const Lanes below = high[v] < in.v[v] ? high[v] : in.v[v];
      out.v[v] = low[v] < below ? below : low[v];
   }
   return out;
}

/// k2dGraphField::locate() four lives at a time: the key a time falls on is the count of key
/// times (all but the last) the time is not at or before, which a binary search also finds
/// when the times rise. Four lives of which one needs a remainder are placed by locate().
void k2dParticleEmitter::LifeGraphs::placeCounting(const Layout &layout, const F32 *fractions, U32 count,
                                                   Placings &out) const
{
   typedef k2dGraphField G;
   const G &g = *layout.graph;
   const G::DataKey *keys = g.getDataKeys();
   const U32 keyCount = g.getDataKeyCount();
   const F32 maxTime = g.getMaxTime(), repeat = g.getRepeatFactor(), span = maxTime + G::kTimeEpsilon;
   const F32 lastTime = keys[keyCount - 1].time;
   const Lanes zero = {0, 0, 0, 0}, epsilon = zero + G::kTimeEpsilon;
   const Mask last = {S32(keyCount - 1), S32(keyCount - 1), S32(keyCount - 1), S32(keyCount - 1)};
   for (U32 at = 0; at < count; at += 4)
   {
      const Lanes time = *reinterpret_cast<const LanesAt *>(fractions + at);
      const Mask onStart = (time < 0 ? -time : time) < epsilon;
      Lanes t = time < 0 ? zero : (time > maxTime ? zero + maxTime : time);
      t *= repeat;
      const Mask outside = ~((t >= 0) & (t < span)) & ~onStart;
      if (outside[0] | outside[1] | outside[2] | outside[3])
      {
         for (U32 j = at; j < at + 4; j++)
         {
            const G::Segment s = g.locate(fractions[j]);
            out.index[j] = S32(s.index);
            out.fraction[j] = s.fraction;
            out.between[j] = s.between ? -1 : 0;
         }
         continue;
      }
      const Mask onLast = lastTime <= t;
      Mask beyond = {0, 0, 0, 0};
      for (U32 k = 0; k + 1 < keyCount; k++)
         beyond += ~(t <= keys[k].time);
      const Mask index = -beyond;
      const Lanes here = {keys[index[0]].time, keys[index[1]].time, keys[index[2]].time, keys[index[3]].time};
      const G::DataKey *b = keys - 1;
      const Lanes before = {b[index[0] + (index[0] == 0)].time, b[index[1] + (index[1] == 0)].time,
                            b[index[2] + (index[2] == 0)].time, b[index[3] + (index[3] == 0)].time};
      const Lanes gap = here - t;
      const Mask between = ~(onStart | onLast | ((gap < 0 ? -gap : gap) < epsilon) | (index == 0));
      const Lanes fraction = (t - before) / (here - before);
      *reinterpret_cast<MaskAt *>(out.index + at) = onStart ? Mask{0, 0, 0, 0} : (onLast ? last : index);
      *reinterpret_cast<LanesAt *>(out.fraction + at) = between ? fraction : zero;
      *reinterpret_cast<MaskAt *>(out.between + at) = between;
   }
}

void k2dParticleEmitter::LifeGraphs::place(const F32 *fractions, U32 count, Placings *placings) const
{
   for (U32 l = 0; l < layoutCount; l++)
   {
      const Layout &layout = layouts[l];
      if (layout.countable)
         placeCounting(layout, fractions, count, placings[l]);
      else
         for (U32 i = 0; i < count; i++)
         {
            const k2dGraphField::Segment s = layout.graph->locate(fractions[i]);
            placings[l].index[i] = S32(s.index);
            placings[l].fraction[i] = s.fraction;
            placings[l].between[i] = s.between ? -1 : 0;
         }
   }
}

//-----------------------------------------------------------------------------
// Pool
//-----------------------------------------------------------------------------

void k2dParticleEmitter::growRing()
{
   // Twice the slots, the live particles moved to the front in order; the old slots'
   // controllers come along (the ring is full, so every old slot is live).
   const U32 oldSize = ringSize(), size = oldSize ? oldSize * 2 : U32(BlockSize);
   k2dParticleNode *ring = new k2dParticleNode[size];
   Corners *corners = new Corners[size];
   for (U32 i = 0; i < mLiveCount; i++)
   {
      ring[i] = particle(i);
      corners[i] = mCornerRing[(mHead + i) & mRingMask];
   }
   delete[] mRing;
   delete[] mCornerRing;
   mRing = ring;
   mCornerRing = corners;
   mRingMask = size - 1;
   mHead = 0;
}

k2dParticleNode *k2dParticleEmitter::createParticle()
{
   if (mLiveCount == ringSize())
      growRing();
   if (mLiveCount == mPoolCapacity)
      mPoolCapacity += BlockSize;
   return &particle(mLiveCount++);
}

void k2dParticleEmitter::moveParticle(U32 from, U32 to)
{
   k2dAnimationController *spare = mRing[to].mController;
   mRing[to] = mRing[from];
   mRing[from].mController = spare;
   mCornerRing[to] = mCornerRing[from];
}

void k2dParticleEmitter::clearParticles()
{
   mHead = 0;
   mLiveCount = 0;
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
   // A newborn whose matrix is not due keeps the one the slot last held: make that first.
   p->settleMatrix();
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

   // The sizes and colour come from the life graphs at 0 just below.
   if (mUsingAnimation)
      p->controller().playAnimation(mAnimationName, false, -1, false);
   p->mLastSize.set(-1, -1);
   p->mPrevPosition = p->mCurrPosition = p->mRenderPosition = p->mPosition;
   applyLife(p, life, life.evaluate(0.0f));
   stepParticle(p, 0);
}

void k2dParticleEmitter::cornersOf(k2dParticleNode &p, Point2F out[4]) const
{
   if (p.mCornerSource == k2dParticleNode::CornersStored)
   {
      const Point2F *stored = storedCorners(p);
      for (U32 i = 0; i < 4; i++)
         out[i] = stored[i];
      return;
   }
   const Point2F &position = p.mCornerSource == k2dParticleNode::CornersAtCurrent ? p.mCurrPosition : p.mRenderPosition;
   p.settleMatrix();
   const F32 *m = p.mMatrix;
   for (U32 i = 0; i < 4; i++)
   {
      const Point2F &q = mQuad[i];
      out[i].set(m[0] * q.x + m[1] * q.y + position.x, m[2] * q.x + m[3] * q.y + position.y);
   }
}

void k2dParticleEmitter::settleCorners()
{
   for (U32 i = 0; i < mLiveCount; i++)
   {
      k2dParticleNode &p = particle(i);
      cornersOf(p, storedCorners(p));
      p.mCornerSource = k2dParticleNode::CornersStored;
   }
}

__attribute__((always_inline)) inline void k2dParticleEmitter::applyLife(k2dParticleNode *p, const LifeGraphs &life,
                                                                       const LifeValues &v)
{
   // Each slot's life value times what the particle was born with (the colours by one, the
   // visibility by the effect's visibility scale), then clamped; spin is not clamped.
   typedef LifeGraphs L;
   typedef L::Lanes Lanes;
   const Lanes birth = *reinterpret_cast<const L::LanesAt *>(&p->mBirthSizeX);
   const Lanes birthMore = {p->mBirthFixedForce, p->mBirthRandomMotion, 1.0f, 1.0f};
   const Lanes visibility = {1.0f, v[L::VisibilityScale], 1.0f, 1.0f};
   const L::Values product = {{v.v[0] * birth, v.v[1] * birthMore, v.v[2] * visibility}};
   const L::Values c = life.clamp(product);
   const F32 sizeX = c[L::SizeX];
   p->mSize.set(sizeX, mFixedAspect ? sizeX : c[L::SizeY]);
   p->mSpeed = c[L::Speed];
   if (!(mOrientationMode == ALIGNED && mAlignKeepAligned))
      p->mSpin = product[L::Spin];
   p->mFixedForce = c[L::FixedForce];
   p->mRandomMotion = c[L::RandomMotion];
   p->mColour.set(c[L::Red], c[L::Green], c[L::Blue], c[L::Visibility]);
}

__attribute__((always_inline)) inline void k2dParticleEmitter::stepParticle(k2dParticleNode *p, F32 dt)
{
   const bool keepAligned = mOrientationMode == ALIGNED && mAlignKeepAligned;
   const F32 sizeX = p->mSize.x, sizeY = p->mSize.y, speed = p->mSpeed, spin = p->mSpin;
   const F32 fixedForce = p->mFixedForce, randomMotion = p->mRandomMotion;
   // The render position is made from these when the tick is interpolated (until then the
   // corners are made at the current position).
   p->mPrevPosition = p->mCurrPosition;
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
         matrixDue(p);
   }
   else
   {
      F32 heading = mRadToDeg(std::atan2(p->mMotion.x, -p->mMotion.y));
      if (heading < 0)
         heading += 360.0f;
      p->mAngle = -heading - mAlignAngleOffset;
      matrixDue(p);
   }
   p->mCurrPosition = p->mPosition;
   p->mCornerSource = k2dParticleNode::CornersAtCurrent;
}

void k2dParticleEmitter::integrateParticles(F32 dt, k2dDebugStats *stats)
{
   if (mEffect.isNull())
      return;
   const LifeGraphs life(*this);
   // From the newest to the oldest; the survivors close up towards the newest, so the ring
   // keeps its birth order and the oldest dying (the usual case) moves nobody. In runs: the
   // survivors' ages first, then where their lives fall among the keys, then each particle.
   typedef LifeGraphs L;
   k2dParticleNode *run[L::Run];
   F32 fractions[L::Run + 3];
   L::Placings placings[L::Count];
   U32 kept = 0;
   for (U32 i = mLiveCount; i > 0;)
   {
      U32 n = 0;
      for (; i > 0 && n < U32(L::Run); i--)
      {
         const U32 slot = (mHead + i - 1) & mRingMask;
         k2dParticleNode *p = &mRing[slot];
         // The rest of the record is wanted once the run is placed: ask for it now.
         static_assert(sizeof(k2dParticleNode) <= 192, "a particle spans three cache lines at most");
         __builtin_prefetch(reinterpret_cast<const char *>(p) + 64, 1);
         __builtin_prefetch(reinterpret_cast<const char *>(p) + sizeof(k2dParticleNode) - 1, 1);
         p->mAge += dt;
         if (p->mLifetime == 0 || (!mSingleParticle && p->mLifetime < p->mAge))
            continue;
         const U32 to = (mHead + mLiveCount - 1 - kept++) & mRingMask;
         if (to != slot)
         {
            moveParticle(slot, to);
            p = &mRing[to];
         }
         fractions[n] = p->mAge / p->mLifetime;
         run[n++] = p;
      }
      for (U32 j = n; j < ((n + 3) & ~3u); j++)
         fractions[j] = 0;
      life.place(fractions, n, placings);
      for (U32 j = 0; j < n; j++)
         applyLife(run[j], life, life.evaluate(placings, j));
      for (U32 j = 0; j < n; j++)
         stepParticle(run[j], dt);
   }
   mHead = (mHead + mLiveCount - kept) & mRingMask;
   mLiveCount = kept;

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
   for (U32 i = 0; i < mLiveCount; i++)
   {
      k2dParticleNode *p = &particle(i);
      p->mRenderPosition = p->mPrevPosition * t + p->mCurrPosition * (1.0f - t);
      p->mCornerSource = k2dParticleNode::CornersAtRender;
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
   // From the oldest to the newest; the particles killed leave gaps the newer ones close up.
   U32 kept = 0;
   const U32 count = mLiveCount;
   for (U32 i = 0; i < count; i++)
   {
      const U32 slot = (mHead + i) & mRingMask, to = (mHead + kept) & mRingMask;
      if (to != slot)
         moveParticle(slot, to);
      k2dParticleNode *p = &mRing[to];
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
         case k2dPhysics::KILL: p = nullptr; break;
         default: break;
         }
         if (p)
            p->mAtRest = true;
         kept += p != nullptr;
      }
      else
         kept++;
   }
   mLiveCount = kept;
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
   for (U32 i = 0; i < mLiveCount; i++)
   {
      k2dParticleNode *p = &particle(mFirstInFrontOrder ? mLiveCount - 1 - i : i);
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
      Point2F corners[4];
      cornersOf(*p, corners);
      for (U32 i = 0; i < 4; i++)
      {
         const Point2F c = transformLocalToWorld(turn, corners[i], offset);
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
