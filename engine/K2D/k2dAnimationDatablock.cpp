// Animation datablocks: fields, the frame list built against the image map, and the check
// that refuses a total time that is not positive.
#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "core/stringTable.h"

#include <cmath>
#include <string>

// Turns a text list of frame numbers and a total time into a checked frame list and a time per
// frame. When the object is added, onAdd finds the image map by name, holds it and has
// calculateAnimation build the list against it; only then does the base class add the datablock.
// Script can run the rebuild again later, and it works on the map already held. Validity is
// dropped at the start of a rebuild and comes back only once the list has at least one frame.
IMPLEMENT_CO_DATABLOCK_V1(k2dAnimationDatablock);

k2dAnimationDatablock::k2dAnimationDatablock()
   : mImageMapName(StringTable->insert("")), mAnimationFrames(StringTable->insert("")), mAnimationTime(1.0f),
     mCycle(true), mRandomStart(false), mStartFrame(0), mPingPong(false), mReverse(false), mFrameTime(0)
{
}

void k2dAnimationDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageMap", TypeString, Offset(mImageMapName, k2dAnimationDatablock));
   addField("animationFrames", TypeString, Offset(mAnimationFrames, k2dAnimationDatablock));
   addField("animationTime", TypeF32, Offset(mAnimationTime, k2dAnimationDatablock));
   addField("animationCycle", TypeBool, Offset(mCycle, k2dAnimationDatablock));
   addField("randomStart", TypeBool, Offset(mRandomStart, k2dAnimationDatablock));
   addField("startFrame", TypeS32, Offset(mStartFrame, k2dAnimationDatablock));
   addField("animationPingPong", TypeBool, Offset(mPingPong, k2dAnimationDatablock));
   addField("animationReverse", TypeBool, Offset(mReverse, k2dAnimationDatablock));
}

bool k2dAnimationDatablock::calculateAnimation()
{
   // Every early return below thus leaves an invalid datablock with an empty list. mFrameTime
   // keeps its last value then, so it counts only while the datablock is valid.
   setValid(false);
   mFrameList.clear();
   k2dImageMapDatablock *map = mImageMap;
   if (!map)
      return false;
   const char *name = getName() ? getName() : "";
   // A total time that is not a positive number gives no frame time to show frames by.
   if (!(mAnimationTime > 0.0f) || !std::isfinite(mAnimationTime))
   {
      Con::printWarning("k2dAnimationDatablock::calculateAnimation() - Invalid animationTime (%g) for animation (%s); "
                        "it must be greater than zero!",
                        mAnimationTime, name);
      return false;
   }
   const S32 count = S32(map->getFrameCount());
   const char *frames = mAnimationFrames ? mAnimationFrames : "";
   const U32 entries = countElements(frames);
   for (U32 i = 0; i < entries; i++)
   {
      // With a map of four frames, "0 1 9" keeps 0 and 1 and warns about 9. Order and repeats stay
      // as written, so a frame can be shown more than once.
      const S32 v = Con::textToS32(extractElement(frames, i).c_str());
      if (v >= 0 && v < count)
         mFrameList.push_back(v);
      else
         Con::printWarning("k2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                           "using imageMap (%s) which only has frame(s) #0 to #%d!",
                           v, name, map->getName() ? map->getName() : "", count - 1);
   }
   // Text that names only bad frames fails here; it must not reach the case below, where an empty
   // text means every frame of the map.
   if (entries > 0 && mFrameList.empty())
   {
      Con::printWarning("k2dAnimationController::calculateAnimation() - Invalid k2dAnimationDatablock datablock (%s) - "
                        "Animation has no valid frames!",
                        name);
      return false;
   }
   if (entries == 0)
      for (S32 i = 0; i < count; i++)
         mFrameList.push_back(i);
   if (mFrameList.empty())
      return false;
   setValid(true);
   // Shared among the frames kept, not the entries written: 1 second with two frames left gives
   // 0.5 each. The list cannot be empty here, so the division holds.
   mFrameTime = mAnimationTime / F32(mFrameList.size());
   return true;
}

bool k2dAnimationDatablock::onAdd()
{
   setValid(false);
   k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(mImageMapName));
   mImageMap = map;
   if (!isValidDatablock(map))
   {
      Con::printWarning("k2dAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                        map && map->getName() ? map->getName() : "UNKNOWN!");
      mImageMap = nullptr;
      return false;
   }
   if (!calculateAnimation())
      return false;
   // Runs last because the base class marks the datablock valid and puts it in the global set.
   return Parent::onAdd();
}

ConsoleMethod(k2dAnimationDatablock, calculateAnimation, void, 2, 2, "() Rebuilds the frame list.")
{
   object->calculateAnimation();
}
