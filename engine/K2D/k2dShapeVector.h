#pragma once
// An untextured scene object: a polygon in the object's local space (both coordinates in
// -1..+1, where 1 is the half size), drawn as a closed outline and optionally filled. The
// drawn polygon follows the object's size, flips and a polygon scale.
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStreamVersionTable.h"
#include "core/color.h"

#include <string>

class k2dShapeVector : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dShapeVector();
   ~k2dShapeVector() override;
   DECLARE_CONOBJECT(k2dShapeVector);
   static void initPersistFields();

   void copyStateTo(SimObject *other) override;
   void setFlip(bool flipX, bool flipY) override;
   void setSize(const Point2F &size) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   /// A regular polygon of n vertices (1: the centre point, 4: the unit square).
   void setPolyPrimitive(S32 count);
   /// count vertices from a text of 2 x count coordinates, each in -1..+1.
   void setPolyCustom(S32 count, const char *text);
   void setPolyScale(const Point2F &scale);
   /// The local vertices as "%0.5f %0.5f " each.
   std::string getPoly() const;

   void setLineColourString(const char *text);
   void setFillColourString(const char *text);
   void setLineColour(const ColorF &colour) { mLineColour = colour; }
   void setFillColour(const ColorF &colour) { mFillColour = colour; }
   void setLineAlpha(F32 alpha) { mLineColour.alpha = alpha; }
   void setFillAlpha(F32 alpha) { mFillColour.alpha = alpha; }
   void setFillMode(bool fill) { mFillMode = fill; }
   const ColorF &getLineColour() const { return mLineColour; }
   const ColorF &getFillColour() const { return mFillColour; }
   bool getFillMode() const { return mFillMode; }
   const Point2F &getPolyScale() const { return mPolyScale; }
   const Vector<Point2F> &getLocalPoly() const { return mLocalPoly; }
   const Vector<Point2F> &getObjectPoly() const { return mObjectPoly; }

   /// Only this class's own block (after the base's), for tests and tools.
   bool loadBlock(Stream &stream) { return streamTable().load(*this, stream); }
   bool saveBlock(Stream &stream, U32 serialiseId) { return streamTable().save(*this, stream, mLastSerialiseId, serialiseId); }
   static const k2dStreamVersionTable<k2dShapeVector> &streamTable();

private:
   void generateObjectPoly();
   static bool readV1(k2dShapeVector &shape, Stream &stream);
   static bool writeV1(k2dShapeVector &shape, Stream &stream);
   static bool setPolyListField(void *obj, const char *data);
   static bool setLineColorField(void *obj, const char *data);
   static bool setFillColorField(void *obj, const char *data);

   ColorF mLineColour;
   ColorF mFillColour;
   bool mFillMode;
   Point2F mPolyScale;
   Vector<Point2F> mLocalPoly;
   Vector<Point2F> mObjectPoly;
   U32 mLastSerialiseId;
};
