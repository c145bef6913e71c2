// The animation controller: start rules, advancing (cycle, ping-pong, reverse, auto-restore),
// jumping to a frame, and its stream block.
#include "K2D/k2dAnimationController.h"
#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"

#include <cmath>

// Plays one animation datablock at a time by turning elapsed time into an index into its frame
// list, and caches that frame's texture, coordinates and area for drawing. Starting an animation
// checks it, sets the timing values and direction, and then runs an update of zero length to
// select the first frame. Later updates move the time, handle the end by wrapping, turning,
// restoring or finishing, and then pick the frame. A new controller counts as finished, and
// updates and frame jumps are refused until a start succeeds. Loading from a stream goes through
// the same start path.
k2dAnimationController::k2dAnimationController()
   : mCurrentAnimationName(StringTable->insert("")), mLastAnimationName(StringTable->insert("")),
     mPreviousFrameIndex(-1), mCurrentFrameIndex(0), mFrameArea(0, 0, 0, 0), mTexCoords{0, 0, 0, 0, 0, 0},
     mLastFrameIndex(0), mAnimationTime(0), mCycledTime(0), mTotalTime(0), mFrameTime(0), mAutoRestore(false),
     mAnimationFinished(true), mLastReportedInvalidFrame(0), mBackwards(false), mLastSerialiseKey(1)
{
}

k2dAnimationController::~k2dAnimationController()
{
   mTexture = TextureRef();
   mImageMap.assign(nullptr);
   mCurrentAnimation = nullptr;
}

// Ignores the finished flag, so the last frame can still be drawn after playback ends.
bool k2dAnimationController::hasAnimation() const
{
   return !mCurrentAnimation.isNull() && !mImageMap.isNull();
}

bool k2dAnimationController::isAnimationValid() const
{
   return !mAnimationFinished && hasAnimation();
}

// Translates the position in the frame list into an image map frame: with the list 4, 5, 6, index
// 1 gives 5. Without an animation, or with an index outside the list, it gives 0.
S32 k2dAnimationController::getImageMapFrame() const
{
   const k2dAnimationDatablock *anim = mCurrentAnimation;
   if (!anim || mCurrentFrameIndex < 0 || mCurrentFrameIndex >= S32(anim->getFrameList().size()))
      return 0;
   return anim->getFrameList()[mCurrentFrameIndex];
}

// All refusals come before the first change of state, so a failed start leaves the current
// animation playing. The frame list must not be empty because its size is a divisor below.
bool k2dAnimationController::playAnimation(const char *name, bool autoRestore, S32 frameIndex, bool mergeTime)
{
   if (!name || !*name)
      return false;
   k2dAnimationDatablock *anim = dynamic_cast<k2dAnimationDatablock *>(Sim::findObject(name));
   if (!k2dBaseDatablock::isValidDatablock(anim))
   {
      Con::printWarning("k2dAnimationController::playAnimation() - Invalid k2dAnimationDatablock datablock (%s)", name);
      return false;
   }
   if (anim->getFrameList().empty())
   {
      Con::printWarning("k2dAnimationController::playAnimation() - Cannot play k2dAnimationDatablock datablock (%s) - "
                        "Animation has no frames!",
                        name);
      return false;
   }
   if (!k2dBaseDatablock::isValidDatablock(anim->getImageMap()))
   {
      Con::printWarning("k2dAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! "
                        "(%s)",
                        name);
      return false;
   }

   // A negative value means there is no position to carry over. Otherwise it is the fraction
   // already played: 0.5 s of 2 s gives 0.25, which starts a 4 s animation at 1 s.
   F32 merge = -1.0f;
   if (k2dBaseDatablock::isValidDatablock(mCurrentAnimation))
   {
      if (mergeTime && mTotalTime > 0.0f)
         merge = mAnimationTime / mTotalTime;
      // This is the name that auto-restore goes back to.
      mLastAnimationName = mCurrentAnimationName;
   }

   mCurrentAnimationName = StringTable->insert(name);
   mCurrentAnimation = anim;
   mImageMap.assign(anim->getImageMap());
   mBackwards = anim->getReverse();
   mLastFrameIndex = S32(anim->getFrameList().size()) - 1;
   mFrameTime = anim->getAnimationTime() / F32(anim->getFrameList().size());
   mTotalTime = anim->getAnimationTime();

   // The first rule that applies decides the start: merged position, explicit frame, random time,
   // then the datablock's start frame. The random time stays just under the full length so that it
   // falls inside the last frame at most.
   if (mergeTime && merge >= 0.0f)
      mAnimationTime = mTotalTime * merge;
   else if (frameIndex != -1)
   {
      if (frameIndex < 0 || frameIndex > mLastFrameIndex)
      {
         Con::printWarning("k2dAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in "
                           "%s)",
                           frameIndex, mLastFrameIndex, name);
         frameIndex = 0;
      }
      mAnimationTime = F32(frameIndex) * mFrameTime;
   }
   else if (anim->getRandomStart())
      mAnimationTime = gRandGen.randF(0.0f, mTotalTime * 0.999f);
   else
   {
      S32 start = anim->getStartFrame();
      if (start < 0 || start > mLastFrameIndex)
      {
         Con::printWarning("k2dAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at "
                           "frame#0! (frame#%d of %d in %s)",
                           start, mLastFrameIndex, name);
         // Corrects the datablock itself, so later starts from it find a valid frame and do not
         // warn again.
         anim->setStartFrame(0);
         start = 0;
      }
      mAnimationTime = F32(start) * mFrameTime;
   }
   // Backwards play counts down, so the start is mirrored: 0.25 s into a 1 s animation becomes
   // 0.75 s.
   if (anim->getReverse())
      mAnimationTime = mTotalTime - mAnimationTime;

   // No index equals -1, so the next update treats its frame as new.
   mPreviousFrameIndex = -1;
   mLastReportedInvalidFrame = 0;
   mAutoRestore = autoRestore;
   // Must be cleared before the update, which returns at once on a finished controller.
   mAnimationFinished = false;
   updateAnimation(0.0f);
   return true;
}

// Returns true when the selected index differs from the one before; false also covers a controller
// that is not playing.
bool k2dAnimationController::updateAnimation(F32 elapsed)
{
   if (!isAnimationValid())
      return false;
   k2dAnimationDatablock *anim = mCurrentAnimation;
   bool pingPong = anim->getPingPong();

   if (mBackwards)
   {
      mAnimationTime -= elapsed;
      // Ping-pong stops exactly at the end of the range, so an overshoot is dropped and the way
      // back starts from the end itself.
      if (pingPong && mAnimationTime < 0.0f)
         mAnimationTime = 0.0f;
   }
   else
   {
      mAnimationTime += elapsed;
      if (pingPong && mAnimationTime > mTotalTime)
         mAnimationTime = mTotalTime;
   }

   // Backwards cycling adds one length, so -0.1 s of 1 s becomes 0.9 s. Forward cycling needs
   // nothing here, because the modulo below wraps it.
   if (anim->getCycle())
   {
      if (mAnimationTime < 0.0f)
         mAnimationTime += mTotalTime;
   }
   else
   {
      const bool ended = (!mBackwards && mAnimationTime >= mTotalTime) || (mBackwards && mAnimationTime <= 0.0f);
      // Ping-pong ends after the return leg. While the direction still equals the starting one,
      // reaching the end leads to the turn further down instead.
      if (ended && !(pingPong && mBackwards == anim->getReverse()))
      {
         // Set before the restore, since a successful start clears it again. The restored
         // animation is started without auto-restore, so the two do not alternate for ever.
         mAnimationFinished = true;
         bool restored = false;
         if (mAutoRestore)
            restored = playAnimation(mLastAnimationName, false, -1, false);
         // After a restore the locals must follow the new animation, or the old frame list would
         // be read with the new index. Without one, the time rests in the middle of the last
         // frame: 1 s over four frames gives 0.875 s, hence index 3.
         if (restored)
         {
            anim = mCurrentAnimation;
            pingPong = anim->getPingPong();
         }
         else
            mAnimationTime = mTotalTime - mFrameTime * 0.5f;
      }
   }

   // For a 1 s animation of four frames, 2.3 s wraps to 0.3 s and selects index 1.
   mCycledTime = std::fmod(mAnimationTime, mTotalTime);
   S32 index;
   // At exactly the full length the modulo gives 0 and would select the first frame, so ping-pong
   // picks its end frames directly.
   if (pingPong && mAnimationTime >= mTotalTime)
      index = mLastFrameIndex;
   else if (pingPong && mAnimationTime <= 0.0f)
      index = 0;
   else
      index = S32(mCycledTime / mFrameTime);

   if (index < 0 || index > mLastFrameIndex)
   {
      if (!pingPong)
      {
         // Warns when the bad index changes, not on every tick. The reset value 0 is a valid
         // index, so the first bad one gets reported.
         if (index != mLastReportedInvalidFrame)
         {
            Con::printWarning("k2dAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)",
                              index, mCurrentAnimationName);
            mLastReportedInvalidFrame = index;
         }
         return false;
      }
      if (index < 0)
      {
         index = 0;
         mBackwards = false;
      }
      else
      {
         index = mLastFrameIndex;
         mBackwards = true;
      }
   }

   mCurrentFrameIndex = index;
   k2dImageMapDatablock *map = mImageMap.get();
   // Without frames in the image map, the cached texture, coordinates and area keep their former
   // values.
   if (map && map->getFrameCount() > 0)
   {
      const S32 frame = anim->getFrameList()[index];
      mTexture = map->getFrameTexture(frame);
      const F32 *uv = map->getFrameTexCoords(frame);
      for (U32 i = 0; i < 6; i++)
         mTexCoords[i] = uv[i];
      mFrameArea = map->getFrameArea(frame);
   }

   const bool changed = index != mPreviousFrameIndex;
   mPreviousFrameIndex = index;

   // Turns after the frame was chosen, so the end frame is shown for this update and the next one
   // moves away from it. It also has to follow the end test above, which relies on the direction
   // of the leg just played.
   if (pingPong)
   {
      if (!mBackwards && mAnimationTime >= mTotalTime)
      {
         mBackwards = true;
         mAnimationTime = mTotalTime;
      }
      else if (mBackwards && mAnimationTime <= 0.0f)
      {
         mBackwards = false;
         mAnimationTime = 0.0f;
      }
   }
   return changed;
}

void k2dAnimationController::setAnimationFrame(S32 frame)
{
   if (!isAnimationValid())
   {
      Con::printWarning("k2dAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is "
                        "invalid!");
      return;
   }
   // The unsigned compare refuses negative frames together with those past the last.
   if (U32(frame) > U32(mLastFrameIndex))
   {
      Con::printWarning("k2dAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in "
                        "%s)",
                        frame, mLastFrameIndex, mCurrentAnimationName);
      return;
   }
   // The frame counts from the start of the list, also in reverse play: frame 2 at 0.25 s per
   // frame gives 0.5 s. The zero-length update then selects it at once.
   mAnimationTime = F32(frame) * mFrameTime;
   updateAnimation(0.0f);
}

// Moves the time alone; the selected frame and the finished flag stay as they are until something
// else changes them.
void k2dAnimationController::resetTime()
{
   const k2dAnimationDatablock *anim = mCurrentAnimation;
   if (!anim)
      return;
   mAnimationTime = anim->getReverse() ? mTotalTime : 0.0f;
}

void k2dAnimationController::bindFrameTexture() const
{
   if (GLBinding::isLoaded())
      glBindTexture(GL_TEXTURE_2D, mTexture.getGLName());
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dAnimationController> &k2dAnimationController::streamTable()
{
   static const k2dStreamVersionTable<k2dAnimationController> table(
      "k2dAnimationController", k2dStream::headerId("2DAC"), 1, {{1, false, readV1, writeV1}});
   return table;
}

bool k2dAnimationController::readV1(k2dAnimationController &c, Stream &stream)
{
   U8 finished = 0;
   if (!stream.read(&finished))
      return false;
   // The block ends here for a finished controller, which keeps whatever animation it already had.
   if (finished)
   {
      c.mAnimationFinished = true;
      return true;
   }
   U8 autoRestore = 0;
   if (!stream.read(&autoRestore))
      return false;
   char last[256] = "", current[256] = "";
   if (autoRestore && !k2dStream::readString(stream, last))
      return false;
   if (!k2dStream::readString(stream, current))
      return false;
   // Playback restarts from the animation's own start rule; a missing animation only warns.
   c.playAnimation(current, autoRestore != 0, -1, false);
   // Has to follow the start, which overwrites the remembered name with the animation that was
   // current until then.
   if (autoRestore)
      c.mLastAnimationName = StringTable->insert(last);
   return true;
}

// The fields and their conditions must match readV1: the finished flag, then for a running
// animation the auto-restore flag, the name to restore if that is set, and the current name. The
// playback time is not written.
bool k2dAnimationController::writeV1(k2dAnimationController &c, Stream &stream)
{
   if (!stream.write(U8(c.mAnimationFinished ? 1 : 0)))
      return false;
   if (c.mAnimationFinished)
      return true;
   if (!stream.write(U8(c.mAutoRestore ? 1 : 0)))
      return false;
   if (c.mAutoRestore && !k2dStream::writeString(stream, c.mLastAnimationName))
      return false;
   return k2dStream::writeString(stream, c.mCurrentAnimationName);
}

bool k2dAnimationController::loadStream(Stream &stream)
{
   return streamTable().load(*this, stream);
}

bool k2dAnimationController::saveStream(Stream &stream, U32 serialiseKey)
{
   return streamTable().save(*this, stream, mLastSerialiseKey, serialiseKey);
}
