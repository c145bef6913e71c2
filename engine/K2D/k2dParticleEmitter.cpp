// Particle emitters: graphs and properties, the look, blending, copies, the script methods
// and the "2DPE" block with every live particle.
#include "K2D/k2dParticleEmitter.h"

#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStreamFile.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/glConstants.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>

// Keeps one emitter's settings, moves them between emitters, and turns them and the live particles
// into a stream block and back. Script calls go through thin console methods into the setters,
// several of which clear or adjust the live particles so that these stay consistent with the new
// setting. Saving and loading run through the version table, which leads to one shared body reader
// and a single writer, so the field order in those two functions has to match exactly. Particles
// live in a ring walked from oldest to newest, and the owning effect supplies the position, the
// scene and the stop before a save.
IMPLEMENT_CONOBJECT(k2dParticleEmitter);

namespace
{
// The rows reach mGraphs by position, so their order has to agree with the Graph enum. GraphCount
// sizes the array: a surplus row fails to compile, but a forgotten one is silently zero-filled and
// leaves a null name.
const k2dGraphSpec kEmitterGraphs[k2dParticleEmitter::GraphCount] = {
   {"particlelife_base", 1000, 0, 1000, 2},     {"particlelife_var", 1000, 0, 2000, 0},
   {"quantity_base", 1000, 0, 1000, 10},        {"quantity_var", 1000, 0, 2000, 0},
   {"sizex_base", 1000, 0, 1000, 2},            {"sizex_var", 1000, 0, 2000, 0},
   {"sizex_life", 1, -100, 100, 1},             {"sizey_base", 1000, 0, 1000, 2},
   {"sizey_var", 1000, 0, 2000, 0},             {"sizey_life", 1, -100, 100, 1},
   {"speed_base", 1000, 0, 1000, 10},           {"speed_var", 1000, 0, 2000, 0},
   {"speed_life", 1, -100, 100, 1},             {"spin_base", 1000, -3600, 3600, 0},
   {"spin_var", 1000, 0, 2000, 0},              {"spin_life", 1, -100, 100, 1},
   {"fixedforce_base", 1000, -1000, 1000, 0},   {"fixedforce_var", 1000, 0, 2000, 0},
   {"fixedforce_life", 1, -100, 100, 1},        {"randommotion_base", 1000, 0, 1000, 0},
   {"randommotion_var", 1000, 0, 2000, 0},      {"randommotion_life", 1, -100, 100, 1},
   {"emissionforce_base", 1000, -1000, 1000, 5}, {"emissionforce_var", 1000, 0, 2000, 0},
   {"emissionangle_base", 1000, -3600, 3600, 0}, {"emissionangle_var", 1000, 0, 720, 0},
   {"emissionarc_base", 1000, 0, 360, 360},     {"emissionarc_var", 1000, 0, 720, 0},
   {"red_life", 1, 0, 1, 1},                    {"green_life", 1, 0, 1, 1},
   {"blue_life", 1, 0, 1, 1},                   {"visibility_life", 1, 0, 1, 1},
};

// Indexed directly by the orientation mode, so the order must follow the enum values. The count of
// 3 is repeated in orientationName and orientationFromName, and readBody treats RANDOM as the last
// value.
const char *const kOrientationNames[] = {"ALIGNED", "FIXED", "RANDOM"};
// Indexed by emitter type in the same way, with its count of 4 repeated in typeName and
// typeFromName and AREA taken as the last value by readBody.
const char *const kTypeNames[] = {"POINT", "LINEX", "LINEY", "AREA"};

// Compares without regard to case, so "linex" finds "LINEX" at index 1. A null or unknown name
// gives the fallback without a warning.
S32 indexOfName(const char *const *names, S32 count, const char *name, S32 fallback)
{
   for (S32 i = 0; i < count; i++)
      if (name && dStricmp(names[i], name) == 0)
         return i;
   return fallback;
}
} // namespace

// The ring pointers and counts are set in the initialiser list because the body already reaches
// particle code: initialiseForEffect calls setPivotPoint, which calls buildQuad and so
// settleCorners.
k2dParticleEmitter::k2dParticleEmitter()
   : mEmitterName(StringTable->insert("")), mVisible(true), mEmissionStopped(false),
     mAccumulator(0), mGraphs("k2dParticleEmitter", kEmitterGraphs, GraphCount), mImageMapName(StringTable->insert("")),
     mFrame(0), mAnimationName(StringTable->insert("")), mUsingAnimation(false), mRing(nullptr), mCornerRing(nullptr),
     mRingMask(0), mHead(0), mLiveCount(0), mPoolCapacity(0), mLastSerialiseKey(0)
{
   initialiseForEffect(nullptr);
}

k2dParticleEmitter::~k2dParticleEmitter()
{
   // The controllers hang off pointers stored inside the ring nodes, so they are deleted before
   // the ring itself goes. A node without a controller holds null, which delete accepts.
   for (U32 i = 0; i < ringSize(); i++)
      delete mRing[i].mController;
   delete[] mRing;
   delete[] mCornerRing;
   mImageMap.assign(nullptr);
}

k2dParticleEffect *k2dParticleEmitter::getParentEffect() const { return mEffect; }

// Puts the look, emission and blending settings back to their defaults and binds the emitter to an
// effect, or to none when given null. Name, visibility, the stopped flag and the accumulator are
// not reset here. The force angle and pivot go through their setters because each has derived
// data, the direction vector and the quad corners, that must change with it.
void k2dParticleEmitter::initialiseForEffect(k2dParticleEffect *effect)
{
   mEffect = effect;
   mGraphs.resetBounds();
   mFixedAspect = true;
   setFixedForceAngle(0);
   mOrientationMode = FIXED;
   mAlignAngleOffset = 0;
   mAlignKeepAligned = false;
   mRandomAngleOffset = 0;
   mRandomArc = 360;
   mFixedAngleOffset = 0;
   mEmitterType = POINT;
   setPivotPoint(Point2F(0.5f, 0.5f));
   mUseEffectEmission = true;
   mLinkEmissionRotation = false;
   mIntenseParticles = false;
   mSingleParticle = false;
   mAttachPosition = false;
   mAttachRotation = false;
   mFirstInFrontOrder = false;
   mBlending = true;
   mSrcBlend = GL_SRC_ALPHA;
   mDstBlend = GL_ONE_MINUS_SRC_ALPHA;
   mCollisionStatus = true;
   mImageMap.assign(nullptr);
   mImageMapName = StringTable->insert("");
   mFrame = 0;
   mAnimationName = StringTable->insert("");
   mUsingAnimation = false;
}

// Zeroing the accumulator drops any emission amount carried over from before, so the restart does
// not begin with a leftover share. Without clear, particles already alive carry on beside the new
// ones.
void k2dParticleEmitter::restartEmission(bool clear)
{
   mAccumulator = 0;
   if (clear)
      clearParticles();
   mEmissionStopped = false;
}

// Ordinary particles are left in place when emission pauses. Single-particle mode is the
// exception: its one particle is cleared at once.
void k2dParticleEmitter::pauseEmission()
{
   mEmissionStopped = true;
   if (mSingleParticle)
      clearParticles();
}

void k2dParticleEmitter::setVisible(bool visible)
{
   mVisible = visible;
   if (!visible)
      clearParticles();
}

// Clears the particles even when the flag keeps its value, so calling this repeatedly restarts the
// emitter's particles each time.
void k2dParticleEmitter::setSingleParticle(bool on)
{
   mSingleParticle = on;
   clearParticles();
}

// Keeps the angle and its unit direction in step. Zero degrees points along negative y: 0 gives
// (0, -1), 90 gives (1, 0) and 180 gives (0, 1). Code that changes mFixedForceAngle directly has
// to set the direction as well, as copyStateTo and readBody do.
void k2dParticleEmitter::setFixedForceAngle(F32 degrees)
{
   mFixedForceAngle = degrees;
   const F32 r = mDegToRad(degrees);
   mFixedForceDirection.set(std::sin(r), -std::cos(r));
}

void k2dParticleEmitter::setPivotPoint(const Point2F &pivot)
{
   mPivot = pivot;
   buildQuad();
}

// Lays out a unit square around the pivot, which becomes the origin. A pivot of (0.5, 0.5) gives
// corners from -0.5 to 0.5 on both axes, while (0, 0) gives corners from 0 to 1.
void k2dParticleEmitter::buildQuad()
{
   // Has to come before the writes below, while mQuad still holds the corners of the previous
   // pivot that the live particles were made with.
   settleCorners();
   const F32 px = mPivot.x, py = mPivot.y;
   mQuad[0].set(-px, -py);
   mQuad[1].set(1 - px, -py);
   mQuad[2].set(1 - px, 1 - py);
   mQuad[3].set(-px, 1 - py);
}

// Converts live particles between world positions and positions relative to the effect. With the
// effect at (10, 5), a particle at (12, 5) becomes (2, 0) when switched on and returns to (12, 5)
// when switched off, if the effect has not moved. The shift happens only on a real change, since
// repeating it would offset the particles twice. Without an effect there is no offset to apply and
// just the flag is stored.
void k2dParticleEmitter::setAttachPositionToEmitter(bool on)
{
   if (mEffect.isValid() && on != mAttachPosition)
   {
      settleCorners();
      const Point2F offset = mEffect->getParentPhysics().getPosition();
      for (k2dParticleNode *p = getOldest(); p; p = newerThan(p))
      {
         p->mPosition += on ? -offset : offset;
         // All the interpolation positions take the converted value, otherwise the next
         // interpolated frame would sweep the particle between the two coordinate systems.
         p->mPrevPosition = p->mCurrPosition = p->mRenderPosition = p->mPosition;
      }
   }
   mAttachPosition = on;
}

// A factor name left null selects the default, not the factor currently in use, so switching
// blending off without names also resets both factors. The new values are gathered in locals and
// stored together at the end; an unknown name costs a warning but does not stop the call.
void k2dParticleEmitter::setBlending(bool on, const char *srcName, const char *dstName)
{
   S32 src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
   if (srcName)
   {
      src = srcBlendFactorFromName(srcName);
      if (src < 0)
      {
         Con::printWarning("k2dParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!",
                           srcName);
         src = GL_SRC_ALPHA;
      }
   }
   if (dstName)
   {
      dst = dstBlendFactorFromName(dstName);
      if (dst < 0)
      {
         Con::printWarning(
            "k2dParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
            dstName);
         dst = GL_ONE_MINUS_SRC_ALPHA;
      }
   }
   mBlending = on;
   mSrcBlend = src;
   mDstBlend = dst;
}

// The cast to unsigned lets one comparison reject both ends: -1 turns into 4294967295 and gives an
// empty string, as does 3.
const char *k2dParticleEmitter::orientationName(S32 mode) { return U32(mode) < 3 ? kOrientationNames[mode] : ""; }
// Unknown or null names fall back to FIXED, the same mode initialiseForEffect sets.
S32 k2dParticleEmitter::orientationFromName(const char *name) { return indexOfName(kOrientationNames, 3, name, FIXED); }
const char *k2dParticleEmitter::typeName(S32 type) { return U32(type) < 4 ? kTypeNames[type] : ""; }
S32 k2dParticleEmitter::typeFromName(const char *name) { return indexOfName(kTypeNames, 4, name, POINT); }

// Every check comes before the first change, so a failed call leaves the current image, frame and
// particles as they were. A null or empty name fails without a warning.
bool k2dParticleEmitter::setImageMap(const char *name, S32 frame)
{
   if (!name || !*name)
      return false;
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(name));
   if (!k2dBaseDatablock::isValidDatablock(map))
   {
      Con::printWarning("k2dParticleEmitter::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // A negative frame becomes a huge unsigned number and is refused here together with frames past
   // the end. The map must already have passed the validity check, as this line dereferences it.
   if (U32(frame) >= map->getFrameCount())
   {
      Con::printWarning("k2dParticleEmitter::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                        frame, name);
      return false;
   }
   mUsingAnimation = false;
   mImageMapName = StringTable->insert(name);
   mImageMap.assign(map);
   mFrame = frame;
   // Existing particles were made for the previous image or animation, so the emitter starts again
   // from none.
   clearParticles();
   return true;
}

bool k2dParticleEmitter::setAnimationName(const char *name)
{
   // The emitter's own controller tries the animation first. If it refuses, the flag and the name
   // keep their previous values.
   if (!mController.playAnimation(name, false, -1, false))
      return false;
   mUsingAnimation = true;
   mAnimationName = StringTable->insert(name);
   return true;
}

// Copies settings and graphs, but not the emitter's name, visibility, accumulator or live
// particles. The target's binding to its effect is untouched too. Setting an image map on the
// target clears its particles as a side effect.
void k2dParticleEmitter::copyStateTo(k2dParticleEmitter &other)
{
   other.mFixedAspect = mFixedAspect;
   other.mFixedForceAngle = mFixedForceAngle;
   other.mFixedForceDirection = mFixedForceDirection;
   other.mOrientationMode = mOrientationMode;
   other.mAlignAngleOffset = mAlignAngleOffset;
   other.mAlignKeepAligned = mAlignKeepAligned;
   other.mRandomAngleOffset = mRandomAngleOffset;
   other.mRandomArc = mRandomArc;
   other.mFixedAngleOffset = mFixedAngleOffset;
   other.mEmitterType = mEmitterType;
   // The image goes through the setter so that the target resolves the datablock itself. An empty
   // name is skipped, which leaves the target's own image in place.
   if (*mImageMapName)
      other.setImageMap(mImageMapName, mFrame);
   if (*mAnimationName)
      other.setAnimationName(mAnimationName);
   // Must follow both setters above: setImageMap switches the flag off and setAnimationName
   // switches it on. An emitter can hold both names, so only this line decides which of the two
   // the target uses.
   other.mUsingAnimation = mUsingAnimation;
   // Uses the setter rather than a plain copy because the target's quad has to be rebuilt from the
   // pivot.
   other.setPivotPoint(mPivot);
   other.mUseEffectEmission = mUseEffectEmission;
   other.mLinkEmissionRotation = mLinkEmissionRotation;
   other.mIntenseParticles = mIntenseParticles;
   other.mSingleParticle = mSingleParticle;
   other.mAttachPosition = mAttachPosition;
   other.mAttachRotation = mAttachRotation;
   other.mFirstInFrontOrder = mFirstInFrontOrder;
   other.mBlending = mBlending;
   other.mSrcBlend = mSrcBlend;
   other.mDstBlend = mDstBlend;
   other.mCollisionStatus = mCollisionStatus;
   mGraphs.copyTo(other.mGraphs);
}

//-----------------------------------------------------------------------------
// Files
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dParticleEmitter> &k2dParticleEmitter::streamTable()
{
   // Built once, on first use. All three versions have a reader, but only version 3 has a writer,
   // so saving always produces version 3. A new field needs a new version with its own reader, and
   // the writer moves to that entry.
   static const k2dStreamVersionTable<k2dParticleEmitter> table(
      "k2dParticleEmitter", k2dStream::headerId("2DPE"), 3,
      {{1, true, readV1, nullptr}, {2, false, readV2, nullptr}, {3, false, readV3, writeV3}});
   return table;
}

bool k2dParticleEmitter::readV1(k2dParticleEmitter &e, Stream &stream) { return readBody(e, stream, 1); }
bool k2dParticleEmitter::readV2(k2dParticleEmitter &e, Stream &stream) { return readBody(e, stream, 2); }
bool k2dParticleEmitter::readV3(k2dParticleEmitter &e, Stream &stream) { return readBody(e, stream, 3); }

namespace
{
/// The fixed part of a particle record: 33 floats and four colour bytes.
const U32 kParticleRecordSize = 33 * 4 + 4;

// Holds pointers into a node and its corner array, not copies, so it is valid only while both stay
// where they are.
struct ParticleFields
{
   F32 *floats[33];
};

// Lists the floats of a particle record in file order. Reader and writer both walk this list,
// which keeps them in step; reordering it would make existing files load into the wrong fields.
// The second argument must point to four corners.
ParticleFields particleFields(k2dParticleNode &p, Point2F *c)
{
   return ParticleFields{{&p.mLifetime, &p.mAge, &p.mPosition.x, &p.mPosition.y, &p.mMotion.x, &p.mMotion.y,
                          &p.mAngle, &c[0].x, &c[0].y, &c[1].x, &c[1].y, &c[2].x, &c[2].y, &c[3].x, &c[3].y,
                          &p.mMatrix[0], &p.mMatrix[1], &p.mMatrix[2], &p.mMatrix[3], &p.mLastSize.x,
                          &p.mLastSize.y, &p.mSize.x, &p.mSize.y, &p.mSpeed, &p.mSpin, &p.mFixedForce,
                          &p.mRandomMotion, &p.mBirthSizeX, &p.mBirthSizeY, &p.mBirthSpeed, &p.mBirthSpin,
                          &p.mBirthFixedForce, &p.mBirthRandomMotion}};
}

// Clamps, then rounds to the nearest step by adding a half before truncating: 0.5 gives 127.5 +
// 0.5 = 128, and 1 gives 255.5, cut to 255. Without the clamp, a value outside 0 to 1 could
// overflow the byte.
U8 colourByte(F32 c) { return U8(mClampF32(c, 0, 1) * 255.0f + 0.5f); }
} // namespace

// Reads every version with one sequence, in which the version number switches on the later fields.
// It writes into the emitter as it goes, so a false result can leave the emitter partly changed
// and without its former particles.
bool k2dParticleEmitter::readBody(k2dParticleEmitter &e, Stream &stream, S32 version)
{
   e.clearParticles();
   if (!e.mGraphs.read(stream))
      return false;
   char text[256];
   if (!k2dStream::readString(stream, text))
      return false;
   e.setEmitterName(text);
   k2dStream::FieldReader r{stream};
   // The corners come from the stream themselves, which is why the pivot below is read straight
   // into its field and the quad is not rebuilt.
   for (Point2F &corner : e.mQuad)
      r.p(corner);
   // Both enums are read into locals and reach the emitter only after the range check, so a bad
   // value is not stored as a mode.
   U32 orientation = 0, type = 0;
   r.f(e.mAccumulator);
   r.b(e.mEmissionStopped);
   r.b(e.mFixedAspect);
   r.p(e.mFixedForceDirection);
   r.f(e.mFixedForceAngle);
   r.u(orientation);
   r.f(e.mAlignAngleOffset);
   r.b(e.mAlignKeepAligned);
   r.f(e.mRandomAngleOffset);
   r.f(e.mRandomArc);
   r.f(e.mFixedAngleOffset);
   r.u(type);
   r.p(e.mPivot);
   // The stopped flag appears here a second time, as it does in writeV3, and this later value
   // wins. Removing it from one side would shift every field after it.
   for (bool *flag : {&e.mUseEffectEmission, &e.mLinkEmissionRotation, &e.mIntenseParticles, &e.mSingleParticle,
                      &e.mAttachPosition, &e.mAttachRotation, &e.mFirstInFrontOrder, &e.mEmissionStopped})
      r.b(*flag);
   // These start from the emitter's current values, so a version 1 block, which has no blending or
   // collision fields, leaves those settings alone. A version 2 block replaces blending and still
   // leaves collision.
   bool blending = e.mBlending, collision = e.mCollisionStatus, usingAnimation = false;
   U32 src = U32(e.mSrcBlend), dst = U32(e.mDstBlend);
   if (version >= 2)
   {
      r.b(blending);
      r.u(src);
      r.u(dst);
   }
   if (version >= 3)
      r.b(collision);
   r.b(usingAnimation);
   if (!r.ok)
      return false;
   // The values are unsigned, so checking the upper end is enough. The reader's ok flag was tested
   // first, as a failed read would make this check meaningless.
   if (orientation > RANDOM || type > AREA)
      return false;
   e.mOrientationMode = S32(orientation);
   e.mEmitterType = S32(type);
   e.mBlending = blending;
   e.mSrcBlend = S32(src);
   e.mDstBlend = S32(dst);
   e.mCollisionStatus = collision;
   if (usingAnimation)
   {
      if (!e.mController.loadStream(stream) || !k2dStream::readString(stream, text))
         return false;
      e.mUsingAnimation = true;
      e.mAnimationName = StringTable->insert(text);
   }
   else
   {
      U32 frame = 0;
      if (!k2dStream::readString(stream, text) || !stream.read(&frame))
         return false;
      // The result is not checked: when the named image map is not available, the load continues,
      // since the bytes have already been consumed. The call also clears particles, so it has to
      // precede the particle loop.
      e.setImageMap(text, S32(frame));
   }
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   const U32 left = stream.getStreamSize() - stream.getPosition();
   // Rejects a count that the rest of the stream cannot hold, before any particle is created.
   // Dividing avoids the overflow that multiplying count by the record size could cause. With an
   // image map a record takes 136 bytes, so 300 bytes left allow a count of 2 but not 3.
   if (count > left / (kParticleRecordSize + (e.mUsingAnimation ? 9 : 0)))
      return false;
   if (!count)
      return true;
   // Particles can only be restored into an emitter that has an effect. A block with no particles
   // has already succeeded above.
   if (e.mEffect.isNull())
      return false;
   const LifeGraphs life(e);
   for (U32 i = 0; i < count; i++)
   {
      // Records are stored oldest first, so creating the particles in reading order restores their
      // age order in the ring.
      k2dParticleNode *p = e.createParticle();
      // Gives the node a complete starting state, after which the stored floats overwrite the
      // fields that the record carries.
      e.initParticle(p, life);
      ParticleFields fields = particleFields(*p, e.storedCorners(*p));
      for (F32 *v : fields.floats)
         r.f(*v);
      U8 rgba[4] = {};
      r.ok = r.ok && stream.read(4, rgba);
      if (!r.ok || (e.mUsingAnimation && !p->controller().loadStream(stream)))
         return false;
      p->mColour.set(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
      // Marks the corners and matrix just read as final, so they are used as saved and not worked
      // out again from the emitter's present settings.
      p->mCornerSource = k2dParticleNode::CornersStored;
      p->mMatrixDue = false;
      // The record holds a single position, so the interpolation positions are set from it;
      // otherwise the first frame would blend from an unrelated point.
      p->mPrevPosition = p->mCurrPosition = p->mRenderPosition = p->mPosition;
   }
   return true;
}

// Mirrors readBody for version 3, field by field. Once a write fails, ok stays false and the
// helpers below turn into no-ops, so the failure needs checking only at a few points.
bool k2dParticleEmitter::writeV3(k2dParticleEmitter &e, Stream &stream)
{
   bool ok = e.mGraphs.write(stream) && k2dStream::writeString(stream, e.mEmitterName);
   auto f = [&](F32 v) { ok = ok && stream.write(v); };
   auto b = [&](bool v) { ok = ok && stream.write(v); };
   auto u = [&](U32 v) { ok = ok && stream.write(v); };
   for (const Point2F &corner : e.mQuad)
   {
      f(corner.x);
      f(corner.y);
   }
   f(e.mAccumulator);
   b(e.mEmissionStopped);
   b(e.mFixedAspect);
   f(e.mFixedForceDirection.x);
   f(e.mFixedForceDirection.y);
   f(e.mFixedForceAngle);
   u(U32(e.mOrientationMode));
   f(e.mAlignAngleOffset);
   b(e.mAlignKeepAligned);
   f(e.mRandomAngleOffset);
   f(e.mRandomArc);
   f(e.mFixedAngleOffset);
   u(U32(e.mEmitterType));
   f(e.mPivot.x);
   f(e.mPivot.y);
   for (bool flag : {e.mUseEffectEmission, e.mLinkEmissionRotation, e.mIntenseParticles, e.mSingleParticle,
                     e.mAttachPosition, e.mAttachRotation, e.mFirstInFrontOrder, e.mEmissionStopped})
      b(flag);
   b(e.mBlending);
   u(U32(e.mSrcBlend));
   u(U32(e.mDstBlend));
   b(e.mCollisionStatus);
   b(e.mUsingAnimation);
   if (!ok)
      return false;
   // Only the source in use is saved: the controller and animation name, or the image name and
   // frame. The flag written just before tells the reader which of them follows.
   if (e.mUsingAnimation)
      ok = k2dAnimationController::streamTable().saveNow(e.mController, stream) &&
           k2dStream::writeString(stream, e.mAnimationName);
   else
      ok = k2dStream::writeString(stream, e.mImageMapName) && stream.write(U32(e.mFrame));
   u(e.mLiveCount);
   // The records contain the stored corners, so these must be brought up to date before the loop
   // reads them. The matrix is settled for the same reason, per particle, inside the loop.
   e.settleCorners();
   for (k2dParticleNode *p = e.getOldest(); ok && p; p = e.newerThan(p))
   {
      p->settleMatrix();
      for (F32 *v : particleFields(*p, e.storedCorners(*p)).floats)
         f(*v);
      const U8 rgba[4] = {colourByte(p->mColour.red), colourByte(p->mColour.green), colourByte(p->mColour.blue),
                          colourByte(p->mColour.alpha)};
      ok = ok && stream.write(4, rgba);
      if (ok && e.mUsingAnimation)
         ok = k2dAnimationController::streamTable().saveNow(p->controller(), stream);
   }
   return ok;
}

bool k2dParticleEmitter::loadStream(Stream &stream) { return streamTable().load(*this, stream); }

bool k2dParticleEmitter::saveStream(Stream &stream, U32 serialiseKey)
{
   return streamTable().save(*this, stream, mLastSerialiseKey, serialiseKey);
}

// Needs an effect that is in a scene, because the scene hands out the serialise id. The block is
// built in memory first, and the file is committed only after that succeeds, so a failed
// serialisation does not reach the target file.
bool k2dParticleEmitter::saveEmitter(const char *fileName)
{
   k2dSceneGraph *scene = mEffect.isValid() ? mEffect->getSceneGraph() : nullptr;
   if (!scene)
   {
      Con::printWarning("k2dParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   const std::string name = k2dStream::expandScriptName(fileName);
   const std::string target = k2dStream::writeTarget(name.c_str());
   if (target.empty())
   {
      Con::printWarning("k2dParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", name.c_str());
      return false;
   }
   // Stops the whole effect, not just this emitter, and does not start it again afterwards. It
   // comes after the name check, so an unusable file name leaves the effect playing.
   mEffect->stopEffect(false, false);
   k2dMemoryStream bytes;
   if (!saveStream(bytes, scene->nextSerialiseId()) || !k2dStream::commitFile(name.c_str(), target, bytes.getBytes()))
   {
      Con::printWarning("k2dParticleEmitter::saveEmitter() - Error Saving Emitter!");
      return false;
   }
   return true;
}

// Unlike saving, this needs an effect but not a scene. When the read fails, the emitter may keep
// the part that was loaded before the error.
bool k2dParticleEmitter::loadEmitter(const char *fileName)
{
   if (mEffect.isNull())
   {
      Con::printWarning("k2dParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   const std::string name = k2dStream::expandScriptName(fileName);
   Stream *stream = gResourceManager ? gResourceManager->openStream(name.c_str()) : nullptr;
   if (!stream)
   {
      Con::printWarning("k2dParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.", name.c_str());
      return false;
   }
   const bool ok = loadStream(*stream);
   // Closed before the result is examined, so success and failure both release the stream.
   gResourceManager->closeStream(stream);
   if (!ok)
      Con::printWarning("k2dParticleEmitter::loadEmitter() - Error Loading Emitter!");
   return ok;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

K2D_GRAPH_METHODS(k2dParticleEmitter)

#define K2D_EMITTER_FLAG(setName, getName, setter, getter, usage)                                 \
   ConsoleMethod(k2dParticleEmitter, setName, void, 3, 3, "(flag) " usage) { object->setter(dAtob(argv[2])); } \
   ConsoleMethod(k2dParticleEmitter, getName, bool, 2, 2, "() " usage) { return object->getter(); }
#define K2D_EMITTER_FLOAT(setName, getName, setter, getter, usage)                                \
   ConsoleMethod(k2dParticleEmitter, setName, void, 3, 3, "(value) " usage) { object->setter(Con::textToF32(argv[2])); } \
   ConsoleMethod(k2dParticleEmitter, getName, F32, 2, 2, "() " usage) { return object->getter(); }

K2D_EMITTER_FLAG(setVisible, getVisible, setVisible, getVisible, "Shows the emitter; hiding clears its particles.")
K2D_EMITTER_FLAG(setFixedAspect, getFixedAspect, setFixedAspect, getFixedAspect, "Size Y follows size X.")
K2D_EMITTER_FLOAT(setFixedForceAngle, getFixedForceAngle, setFixedForceAngle, getFixedForceAngle,
                  "Direction of the fixed force in degrees.")
K2D_EMITTER_FLOAT(setAlignAngleOffset, getAlignAngleOffset, setAlignAngleOffset, getAlignAngleOffset,
                  "Angle offset of aligned particles.")
K2D_EMITTER_FLOAT(setRandomAngleOffset, getRandomAngleOffset, setRandomAngleOffset, getRandomAngleOffset,
                  "Centre of the random angle.")
K2D_EMITTER_FLOAT(setRandomArc, getRandomArc, setRandomArc, getRandomArc, "Width of the random angle range.")
K2D_EMITTER_FLOAT(setFixedAngleOffset, getFixedAngleOffset, setFixedAngleOffset, getFixedAngleOffset,
                  "Angle of fixed particles.")
K2D_EMITTER_FLAG(setUseEffectEmission, getUseEffectEmission, setUseEffectEmission, getUseEffectEmission,
                 "Takes emission force, angle and arc from the effect.")
K2D_EMITTER_FLAG(setLinkEmissionRotation, getLinkEmissionRotation, setLinkEmissionRotation, getLinkEmissionRotation,
                 "Adds the effect's rotation to the emission angle.")
K2D_EMITTER_FLAG(setIntenseParticles, getIntenseParticles, setIntenseParticles, getIntenseParticles,
                 "Draws additively.")
K2D_EMITTER_FLAG(setSingleParticle, getSingleParticle, setSingleParticle, getSingleParticle,
                 "Keeps exactly one still particle.")
K2D_EMITTER_FLAG(setAttachPositionToEmitter, getAttachPositionToEmitter, setAttachPositionToEmitter,
                 getAttachPositionToEmitter, "Particles move with the effect.")
K2D_EMITTER_FLAG(setAttachRotationToEmitter, getAttachRotationToEmitter, setAttachRotationToEmitter,
                 getAttachRotationToEmitter, "Attached particles also turn with the effect.")
K2D_EMITTER_FLAG(setFirstInFrontOrder, getFirstInFrontOrder, setFirstInFrontOrder, getFirstInFrontOrder,
                 "Draws the oldest particle on top.")

ConsoleMethod(k2dParticleEmitter, setEmitterName, void, 3, 3, "(name) Names the emitter.")
{
   object->setEmitterName(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, getEmitterName, const char *, 2, 2, "() The emitter's name.")
{
   return object->getEmitterName();
}

ConsoleMethod(k2dParticleEmitter, setAlignKeepAligned, void, 3, 3, "(flag) Aligned particles follow their motion.")
{
   object->setAlignKeepAligned(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getAlignKeepAligned, F32, 2, 2, "() 1 when aligned particles follow their motion.")
{
   // Returns the flag as a number, unlike the other flag getters, so scripts receive 1 or 0 as a
   // float.
   return object->getAlignKeepAligned() ? 1.0f : 0.0f;
}

ConsoleMethod(k2dParticleEmitter, setParticleOrientationMode, void, 3, 3, "(ALIGNED|FIXED|RANDOM) The orientation.")
{
   // A misspelt mode name is not reported; it selects FIXED through the fallback.
   object->setOrientationMode(k2dParticleEmitter::orientationFromName(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getParticleOrientationMode, const char *, 2, 2, "() The orientation mode's name.")
{
   return k2dParticleEmitter::orientationName(object->getOrientationMode());
}

ConsoleMethod(k2dParticleEmitter, getParticleOrientation, const char *, 2, 2, "() The orientation mode's name.")
{
   return k2dParticleEmitter::orientationName(object->getOrientationMode());
}

ConsoleMethod(k2dParticleEmitter, setEmitterType, void, 3, 3, "(POINT|LINEX|LINEY|AREA) Where particles appear.")
{
   // A misspelt type name selects POINT in the same silent way.
   object->setEmitterType(k2dParticleEmitter::typeFromName(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getEmitterType, const char *, 2, 2, "() The emitter type's name.")
{
   return k2dParticleEmitter::typeName(object->getEmitterType());
}

ConsoleMethod(k2dParticleEmitter, setImageMap, bool, 3, 4, "(imageMapName, [frame]) The particles' image.")
{
   return object->setImageMap(argv[2], argc > 3 ? Con::textToS32(argv[3]) : 0);
}

ConsoleMethod(k2dParticleEmitter, getImageMapNameFrame, const char *, 2, 2, "() The image map name and frame.")
{
   // An image name may still be held from before the animation was set, so the flag is tested
   // rather than the name.
   if (object->getUsingAnimation())
      return "";
   char *buf = Con::allocReturnBuffer(300);
   // The buffer is limited to 300 characters, and a longer name is cut off along with the frame
   // number.
   std::snprintf(buf, 300, "%s %d", object->getImageMapName(), object->getFrame());
   return buf;
}

ConsoleMethod(k2dParticleEmitter, setAnimationName, bool, 3, 3, "(animationName) The particles' animation.")
{
   return object->setAnimationName(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, getAnimationName, const char *, 2, 2, "() The animation, when one is used.")
{
   return object->getUsingAnimation() ? object->getAnimationName() : "";
}

ConsoleMethod(k2dParticleEmitter, getUsingAnimation, bool, 2, 2, "() True when particles play an animation.")
{
   return object->getUsingAnimation();
}

ConsoleMethod(k2dParticleEmitter, setPivotPoint, void, 3, 4, "(\"x y\" or x, y) The particles' centre of rotation.")
{
   // The argument count includes the method name and the object, so 3 means one string such as
   // "0.5 0.5" and 4 means separate x and y. A single string without exactly two elements ends in
   // the warning, and the pivot stays unchanged.
   if (argc == 3 && countElements(argv[2]) == 2)
      object->setPivotPoint(parsePoint2F(argv[2]));
   else if (argc == 4)
      object->setPivotPoint(Point2F(Con::textToF32(argv[2]), Con::textToF32(argv[3])));
   else
      Con::printWarning("k2dParticleEmitter::setPivotPoint() - Invalid number of parameters!");
}

ConsoleMethod(k2dParticleEmitter, getPivotPoint, const char *, 2, 2, "() The pivot point.")
{
   return k2dReturnPoint(object->getPivotPoint());
}

ConsoleMethod(k2dParticleEmitter, setBlending, void, 3, 5, "(blendStatus, [srcBlendFactor], [dstBlendFactor])")
{
   // Factors omitted by the script are passed as null, which makes the emitter use its default
   // factors instead of keeping the current ones.
   object->setBlending(dAtob(argv[2]), argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(k2dParticleEmitter, getBlending, const char *, 2, 2, "() Blending flag and factor names.")
{
   char *buf = Con::allocReturnBuffer(128);
   std::snprintf(buf, 128, "%d %s %s", object->getBlending() ? 1 : 0, srcBlendFactorToName(object->getSrcBlendFactor()),
                 dstBlendFactorToName(object->getDstBlendFactor()));
   return buf;
}

ConsoleMethod(k2dParticleEmitter, setEmitterCollisionStatus, void, 3, 3, "(flag) Particles collide one by one.")
{
   object->setCollisionStatus(dAtob(argv[2]));
}

ConsoleMethod(k2dParticleEmitter, getEffectCollisionStatus, bool, 2, 2, "() The emitter's collision status.")
{
   // Reports the emitter's own flag, the one set by setEmitterCollisionStatus, and not the
   // effect's collision setting.
   return object->getCollisionStatus();
}

ConsoleMethod(k2dParticleEmitter, getParentEffect, S32, 2, 2, "() The effect the emitter belongs to.")
{
   // Gives 0 when the emitter belongs to no effect, so a script can test the result directly.
   return object->getParentEffect() ? S32(object->getParentEffect()->getId()) : 0;
}

ConsoleMethod(k2dParticleEmitter, saveEmitter, bool, 3, 3, "(emitterFile) Saves the emitter.")
{
   return object->saveEmitter(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, loadEmitter, bool, 3, 3, "(emitterFile) Loads the emitter.")
{
   return object->loadEmitter(argv[2]);
}
