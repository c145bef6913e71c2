#pragma once
// A scene object that shows one animation: it advances its animation controller on every
// scene tick, tells scripts when an animation starts, ends or changes frame, and draws the
// current frame as one textured quad.
#include "K2D/k2dAnimationController.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"

class k2dAnimatedSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dAnimatedSprite();
   DECLARE_CONOBJECT(k2dAnimatedSprite);
   static void initPersistFields();

   bool copy(k2dSceneObject *source, bool copyFields) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   bool playAnimation(const char *name, bool autoRestore, S32 frameIndex, bool mergeTime);
   k2dAnimationController &getController() { return mController; }
   void setFrameChangeCallback(bool on) { mFrameChangeCallback = on; }
   bool getAnimationEndReported() const { return mAnimationEndReported; }

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dAnimatedSprite> &streamTable();

private:
   static bool readV4(k2dAnimatedSprite &sprite, Stream &stream);
   static bool writeV4(k2dAnimatedSprite &sprite, Stream &stream);
   static bool setAnimationNameField(void *obj, const char *data);
   static const char *getAnimationNameField(void *obj, const char *data);

   k2dAnimationController mController;
   bool mAnimationEndReported;
   bool mFrameChangeCallback;
   StringTableEntry mAnimationNameField; ///< never holds text: the field reads the controller
   U32 mLastSerialiseId;
};
