#pragma once
// Frame animations: an ordered list of frames of one image map shown over a total time,
// optionally cycling, ping-ponging, reversed, or starting at a chosen or random frame.
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "core/tVector.h"

class k2dAnimationDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   k2dAnimationDatablock();
   DECLARE_CONOBJECT(k2dAnimationDatablock);
   static void initPersistFields();

   bool onAdd() override;

   /// Rebuilds the frame list against the image map held; false when no frame is valid.
   bool calculateAnimation();

   k2dImageMapDatablock *getImageMap() const { return mImageMap; }
   const Vector<S32> &getFrameList() const { return mFrameList; }
   F32 getFrameTime() const { return mFrameTime; }
   F32 getAnimationTime() const { return mAnimationTime; }
   bool getCycle() const { return mCycle; }
   bool getRandomStart() const { return mRandomStart; }
   S32 getStartFrame() const { return mStartFrame; }
   void setStartFrame(S32 frame) { mStartFrame = frame; }
   bool getPingPong() const { return mPingPong; }
   bool getReverse() const { return mReverse; }

private:
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationFrames;
   F32 mAnimationTime;
   bool mCycle;
   bool mRandomStart;
   S32 mStartFrame;
   bool mPingPong;
   bool mReverse;

   SimObjectPtr<k2dImageMapDatablock> mImageMap;
   Vector<S32> mFrameList;
   F32 mFrameTime;
};
