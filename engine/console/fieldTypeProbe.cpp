// Test builds only: an object with one field of every console type the engine registers,
// so script tests can reach each type through a real field (getFieldType, reads, writes).
#ifdef ORVANE_TEST_SEAMS
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "core/color.h"
#include "core/tVector.h"
#include "math/mMath.h"
#include "math/mathTypes.h"

namespace
{
   EnumTable::Enums probeEnums[] = { { 0, "zero" }, { 1, "one" } };
   // The count must agree with the rows in probeEnums, because TypeEnum walks the table up to its
   // size.
   EnumTable gProbeEnumTable(2, probeEnums);
}

// Pairs each member with a console type in initPersistFields. A type's setData and getData get
// only an address and cast it, so the compiler does not check the pairing: a member's C++ type
// must be the one its console type casts to. To probe another type, add both a member and an
// addField line.
class FieldTypeProbe : public SimObject
{
   typedef SimObject Parent;

public:
   const char* mString = nullptr;
   const char* mCaseString = nullptr;
   const char* mFilename = nullptr;
   // Unsigned to match TypeS8, which reads and writes its field through a U8 pointer.
   U8 mChar = 0;
   S32 mInt = 0;
   F32 mFloat = 0;
   bool mBool = false;
   S32 mEnum = 0;
   S32 mFlag = 0;
   // TypeColorF treats this member as four F32 in a row, and TypeColorI treats the next one as
   // four U8, in the order red, green, blue, alpha.
   ColorF mColorF;
   ColorI mColorI;
   SimObject* mObject = nullptr;
   SimObject* mObjectName = nullptr;
   // These must be the engine's Vector, as the list types cast the field's address to Vector<T>
   // and call clear and push_back on it.
   Vector<S32> mInts;
   Vector<F32> mFloats;
   Vector<bool> mBools;
   Point2I mPoint2I;
   Point2F mPoint2F;
   Point3F mPoint3F;
   Point4F mPoint4F;
   RectI mRectI;
   RectF mRectF;
   // Position and rotation each have a matrix of their own, so a write through one field cannot
   // disturb what the other reads.
   MatrixF mPosition;
   MatrixF mRotation;
   Box3F mBox;

   DECLARE_CONOBJECT(FieldTypeProbe);
   static void initPersistFields()
   {
      // Called first so that the fields of SimObject are registered as well.
      Parent::initPersistFields();
      addField("stringField", TypeString, Offset(mString, FieldTypeProbe));
      addField("caseStringField", TypeCaseString, Offset(mCaseString, FieldTypeProbe));
      addField("filenameField", TypeFilename, Offset(mFilename, FieldTypeProbe));
      addField("charField", TypeS8, Offset(mChar, FieldTypeProbe));
      addField("intField", TypeS32, Offset(mInt, FieldTypeProbe));
      addField("floatField", TypeF32, Offset(mFloat, FieldTypeProbe));
      addField("boolField", TypeBool, Offset(mBool, FieldTypeProbe));
      // TypeEnum needs the table: without one it reads as "" and ignores writes.
      addField("enumField", TypeEnum, Offset(mEnum, FieldTypeProbe), 1, &gProbeEnumTable);
      addField("flagField", TypeFlag, Offset(mFlag, FieldTypeProbe));
      addField("colorFField", TypeColorF, Offset(mColorF, FieldTypeProbe));
      addField("colorIField", TypeColorI, Offset(mColorI, FieldTypeProbe));
      addField("objectField", TypeSimObjectPtr, Offset(mObject, FieldTypeProbe));
      addField("objectNameField", TypeSimObjectName, Offset(mObjectName, FieldTypeProbe));
      addField("intListField", TypeS32Vector, Offset(mInts, FieldTypeProbe));
      addField("floatListField", TypeF32Vector, Offset(mFloats, FieldTypeProbe));
      addField("boolListField", TypeBoolVector, Offset(mBools, FieldTypeProbe));
      addField("point2IField", TypePoint2I, Offset(mPoint2I, FieldTypeProbe));
      addField("point2FField", TypePoint2F, Offset(mPoint2F, FieldTypeProbe));
      addField("point3FField", TypePoint3F, Offset(mPoint3F, FieldTypeProbe));
      addField("point4FField", TypePoint4F, Offset(mPoint4F, FieldTypeProbe));
      addField("rectIField", TypeRectI, Offset(mRectI, FieldTypeProbe));
      addField("rectFField", TypeRectF, Offset(mRectF, FieldTypeProbe));
      addField("positionField", TypeMatrixPosition, Offset(mPosition, FieldTypeProbe));
      addField("rotationField", TypeMatrixRotation, Offset(mRotation, FieldTypeProbe));
      addField("boxField", TypeBox3F, Offset(mBox, FieldTypeProbe));
   }
};

IMPLEMENT_CONOBJECT(FieldTypeProbe);
#endif
