#pragma once
// A scene object that shows one animated 3D shape (".dts") inside its rectangle: sequences
// played by name or index with cross-fades, animation triggers reported to scripts, a chosen
// detail level, and the shape's own rotation, spin, offset and scale. The shape is drawn
// with an orthographic projection fitted to its bounds.
//
// Script vectors and stored vectors differ: the rotation, spin, offset and a one-text scale
// are given as "x y z" with x and y the screen axes and z the depth, and stored as (x, z, y)
// in the shape's z-up space; angles are degrees in scripts and radians inside.
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"
#include "math/mQuat.h"

#include <string>

class TSShapeInstance;
class TSThread;

class k2dShape3D : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dShape3D();
   ~k2dShape3D() override;
   DECLARE_CONOBJECT(k2dShape3D);
   static void initPersistFields();

   void onRemove() override;
   void copyStateTo(SimObject *other) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   bool setShape(const char *file);
   bool setSkin(const char *skinSet, const char *skinName);
   std::string getTextureFileList();
   bool playAnimation(const char *name, F32 start, F32 transition);
   bool playAnimationSequence(S32 index, F32 start, F32 transition);
   bool setTimeScale(F32 scale);
   bool setDetailLevel(S32 detail, F32 intra);
   bool setTriggerActive(bool on);
   /// Stored order, radians.
   void setRotationAngles(const Point3F &angles);
   void setAngularVelocity(const Point3F &velocity);
   void setOffset(const Point3F &offset) { mOffset = offset; }
   /// Refuses a zero or negative component.
   bool setScale(const Point3F &scale);

   S32 getDetailLevelCount() const;
   S32 getCurrentDetailLevel() const;
   F32 getCurrentIntraDetailLevel() const;
   S32 getDetailLevel() const { return mDetailLevel; }
   F32 getIntraDetailLevel() const { return mIntraDetailLevel; }
   const Point3F &getAngularVelocity() const { return mAngularVelocity; }
   const Point3F &getRotationAngles() const { return mRotationAngles; }
   const QuatF &getRotation() const { return mRotation; }
   const Point3F &getOffset() const { return mOffset; }
   const Point3F &getScale() const { return mScale; }
   bool getTriggerActive() const { return mTriggerCallbacks; }
   bool isSpinning() const { return mSpinning; }
   StringTableEntry getShapeFile() const { return mShapeFile; }
   StringTableEntry getAnimation() const { return mAnimation; }
   TSShapeInstance *getShapeInstance() const { return mShapeInstance; }
   TSThread *getThread() const { return mThread; }

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dShape3D> &streamTable();

private:
   void releaseShape();
   bool startSequence(S32 seq, F32 start, F32 transition);
   static bool readV1(k2dShape3D &shape, Stream &stream);
   static bool writeV1(k2dShape3D &shape, Stream &stream);
   static bool setShapeField(void *obj, const char *data);
   static bool setAnimationField(void *obj, const char *data);
   static bool setDetailLevelField(void *obj, const char *data);
   static bool setIntraDetailLevelField(void *obj, const char *data);
   static bool setAngularVelocityField(void *obj, const char *data);
   static bool setOffsetField(void *obj, const char *data);
   static bool setRotationField(void *obj, const char *data);
   static bool setScaleField(void *obj, const char *data);

   StringTableEntry mShapeFile;
   TSShapeInstance *mShapeInstance = nullptr;
   TSThread *mThread = nullptr;
   StringTableEntry mAnimation;
   S32 mDetailLevel = 0;
   F32 mIntraDetailLevel = 0;
   QuatF mRotation;
   Point3F mRotationAngles;
   Point3F mAngularVelocity;
   bool mSpinning = false;
   bool mTriggerCallbacks = false;
   Point3F mOffset;
   Point3F mScale;
   U32 mLastSerialiseId = 1;
};
