#pragma once
// The playback state of one running animation: its owner (an animated sprite, a particle, an
// animated tile) advances it by the elapsed time; it picks the frame and keeps the frame's
// page texture, texture coordinates and page rectangle ready for drawing.
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dStreamVersionTable.h"
#include "dgl/gTexManager.h"
#include "math/mRect.h"

class Stream;

class k2dAnimationController
{
public:
   k2dAnimationController();
   virtual ~k2dAnimationController();
   k2dAnimationController(const k2dAnimationController &) = delete;
   k2dAnimationController &operator=(const k2dAnimationController &) = delete;

   virtual bool loadStream(Stream &stream);
   virtual bool saveStream(Stream &stream, U32 serialiseKey);

   bool playAnimation(const char *name, bool autoRestore, S32 frameIndex, bool mergeTime);
   bool updateAnimation(F32 elapsed);
   void setAnimationFrame(S32 frame);
   void resetTime();
   bool isAnimationValid() const;
   bool hasAnimation() const;
   /// Binds the current frame's page texture to the 2D texture target.
   void bindFrameTexture() const;

   S32 getCurrentFrame() const { return mCurrentFrameIndex; }
   S32 getLastFrame() const { return mLastFrameIndex; }
   F32 getAnimationTime() const { return mAnimationTime; }
   bool isAnimationFinished() const { return mAnimationFinished; }
   StringTableEntry getCurrentAnimationName() const { return mCurrentAnimationName; }
   StringTableEntry getLastAnimationName() const { return mLastAnimationName; }
   bool getAutoRestore() const { return mAutoRestore; }
   k2dAnimationDatablock *getCurrentAnimation() const { return mCurrentAnimation; }
   k2dImageMapDatablock *getImageMap() const { return mImageMap.get(); }
   const RectI &getFrameArea() const { return mFrameArea; }
   const F32 *getFrameTexCoords() const { return mTexCoords; }
   const TextureRef &getFrameTexture() const { return mTexture; }
   /// The image map frame number on show.
   S32 getImageMapFrame() const;

   static const k2dStreamVersionTable<k2dAnimationController> &streamTable();

private:
   static bool readV1(k2dAnimationController &c, Stream &stream);
   static bool writeV1(k2dAnimationController &c, Stream &stream);

   StringTableEntry mCurrentAnimationName;
   SimObjectPtr<k2dAnimationDatablock> mCurrentAnimation;
   StringTableEntry mLastAnimationName;
   S32 mPreviousFrameIndex;
   ImageMapLockRef mImageMap;
   S32 mCurrentFrameIndex;
   RectI mFrameArea;
   F32 mTexCoords[6];
   TextureRef mTexture;
   S32 mLastFrameIndex;
   F32 mAnimationTime;
   F32 mCycledTime;
   F32 mTotalTime;
   F32 mFrameTime;
   bool mAutoRestore;
   bool mAnimationFinished;
   S32 mLastReportedInvalidFrame;
   bool mBackwards;
   U32 mLastSerialiseKey;
};
