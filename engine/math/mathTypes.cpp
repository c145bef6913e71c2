// The math console types: text forms written and accepted, and the messages for
// argument counts they do not accept (printed at normal level; the value is kept).
#include "math/mathTypes.h"
#include "math/mMath.h"
#include "platform/platformString.h"
#include <cstdio>

namespace
{
// Converts math values to and from script text, one getter and one setter for each console type. A
// getter prints into a buffer taken from the console and returns it; a setter gets either one
// string with all the numbers or, for the types that allow it, one argument per number. The two
// matrix types both point at a whole MatrixF, but each setter writes only its own elements, so
// position and rotation can be set in either order without disturbing each other.
const U32 kReturnSize = 256;

char* returnBuffer() { return Con::allocReturnBuffer(kReturnSize); }
}

// ---- Point2I -------------------------------------------------------------------------------

ConsoleType(Point2I, TypePoint2I, sizeof(Point2I))

ConsoleGetType(TypePoint2I)
{
   const Point2I* p = static_cast<const Point2I*>(dptr);
   char* buf = returnBuffer();
   // The getter separates the numbers with single blanks, the form the one-string branch of the
   // setter reads back.
   dSprintf(buf, kReturnSize, "%d %d", p->x, p->y);
   return buf;
}

ConsoleSetType(TypePoint2I)
{
   Point2I* p = static_cast<Point2I*>(dptr);
   // With one string, sscanf stores numbers until one fails to parse, and the components after
   // that keep their old values: "5" sets x to 5 and leaves y alone.
   if (argc == 1)
      sscanf(argv[0], "%d %d", &p->x, &p->y);
   else if (argc == 2)
      p->set(dAtoi(argv[0]), dAtoi(argv[1]));
   else
      Con::printMessage("Point2I must be set as { x, y } or \"x y\"");
}

// ---- Point2F -------------------------------------------------------------------------------

ConsoleType(Point2F, TypePoint2F, sizeof(Point2F))

ConsoleGetType(TypePoint2F)
{
   const Point2F* p = static_cast<const Point2F*>(dptr);
   char* buf = returnBuffer();
   // Three fixed decimals, unlike the %g of the other float types: 0.12345 is written as 0.123, so
   // a value read back from its own text can differ.
   dSprintf(buf, kReturnSize, "%.3f %.3f", p->x, p->y);
   return buf;
}

ConsoleSetType(TypePoint2F)
{
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
      sscanf(argv[0], "%g %g", &p->x, &p->y);
   else if (argc == 2)
      p->set(dAtof(argv[0]), dAtof(argv[1]));
   else
      Con::printMessage("Point2F must be set as { x, y } or \"x y\"");
}

// ---- Point3F -------------------------------------------------------------------------------

ConsoleType(Point3F, TypePoint3F, sizeof(Point3F))

ConsoleGetType(TypePoint3F)
{
   const Point3F* p = static_cast<const Point3F*>(dptr);
   char* buf = returnBuffer();
   // %g keeps six significant digits and drops trailing zeros: 1.5 is written as 1.5, and 1234567
   // as 1.23457e+06.
   dSprintf(buf, kReturnSize, "%g %g %g", p->x, p->y, p->z);
   return buf;
}

ConsoleSetType(TypePoint3F)
{
   Point3F* p = static_cast<Point3F*>(dptr);
   // Either one string or exactly three arguments; two arguments print the message and change
   // nothing.
   if (argc == 1)
      sscanf(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]));
   else
      Con::printMessage("Point3F must be set as { x, y, z } or \"x y z\"");
}

// ---- Point4F -------------------------------------------------------------------------------

ConsoleType(Point4F, TypePoint4F, sizeof(Point4F))

ConsoleGetType(TypePoint4F)
{
   const Point4F* p = static_cast<const Point4F*>(dptr);
   char* buf = returnBuffer();
   dSprintf(buf, kReturnSize, "%g %g %g %g", p->x, p->y, p->z, p->w);
   return buf;
}

ConsoleSetType(TypePoint4F)
{
   Point4F* p = static_cast<Point4F*>(dptr);
   if (argc == 1)
      sscanf(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
   else if (argc == 4)
      p->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
   else
      Con::printMessage("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

// ---- RectI ---------------------------------------------------------------------------------

ConsoleType(RectI, TypeRectI, sizeof(RectI))

ConsoleGetType(TypeRectI)
{
   const RectI* r = static_cast<const RectI*>(dptr);
   char* buf = returnBuffer();
   // The last two numbers are width and height, not the right and bottom edges.
   dSprintf(buf, kReturnSize, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buf;
}

ConsoleSetType(TypeRectI)
{
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
      sscanf(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(dAtoi(argv[0]), dAtoi(argv[1]), dAtoi(argv[2]), dAtoi(argv[3]));
   else
      Con::printMessage("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

// ---- RectF ---------------------------------------------------------------------------------

ConsoleType(RectF, TypeRectF, sizeof(RectF))

ConsoleGetType(TypeRectF)
{
   const RectF* r = static_cast<const RectF*>(dptr);
   char* buf = returnBuffer();
   dSprintf(buf, kReturnSize, "%g %g %g %g", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buf;
}

ConsoleSetType(TypeRectF)
{
   RectF* r = static_cast<RectF*>(dptr);
   // A short string changes only the leading fields: "1 2" moves the corner and keeps the extent.
   if (argc == 1)
      sscanf(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
   else
      Con::printMessage("RectF must be set as { x, y, w, h } or \"x y w h\"");
}

// ---- MatrixPosition: the position column (elements 3, 7, 11, 15) ---------------------------

ConsoleType(MatrixPosition, TypeMatrixPosition, sizeof(MatrixF))

ConsoleGetType(TypeMatrixPosition)
{
   const F32* m = static_cast<const MatrixF*>(dptr)->m;
   char* buf = returnBuffer();
   // The fourth element is written only when it differs from 1, so an ordinary transform reads as
   // three numbers. The setter puts the 1 back when a string has only three.
   if (m[15] == 1.0f)
      dSprintf(buf, kReturnSize, "%g %g %g", m[3], m[7], m[11]);
   else
      dSprintf(buf, kReturnSize, "%g %g %g %g", m[3], m[7], m[11], m[15]);
   return buf;
}

ConsoleSetType(TypeMatrixPosition)
{
   F32* m = static_cast<MatrixF*>(dptr)->m;
   // Starts from the present column, so that separate arguments replace only the leading elements:
   // two arguments set x and y and keep z and w.
   F32 col[4] = { m[3], m[7], m[11], m[15] };
   if (argc == 1)
   {
      // A single string does not build on the old column: numbers it lacks become 0, and the last
      // one 1. "1 2" therefore gives 1 2 0 1.
      col[0] = col[1] = col[2] = 0.0f;
      col[3] = 1.0f;
      sscanf(argv[0], "%g %g %g %g", &col[0], &col[1], &col[2], &col[3]);
   }
   else if (argc <= 4)
   {
      for (S32 i = 0; i < argc; i++)
         col[i] = dAtof(argv[i]);
   }
   else
   {
      Con::printMessage("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
      // Leaves before the column is written back, so the matrix stays as it was.
      return;
   }
   m[3] = col[0];
   m[7] = col[1];
   m[11] = col[2];
   m[15] = col[3];
}

// ---- MatrixRotation: the upper-left 3 x 3 as a unit axis and an angle in degrees -----------

ConsoleType(MatrixRotation, TypeMatrixRotation, sizeof(MatrixF))

ConsoleGetType(TypeMatrixRotation)
{
   const MatrixF* mat = static_cast<const MatrixF*>(dptr);
   AngAxisF aa(*mat);
   // Scales the axis to unit length before printing, so that the angle alone carries the amount of
   // turn.
   aa.axis.normalize();
   char* buf = returnBuffer();
   dSprintf(buf, kReturnSize, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle));
   return buf;
}

ConsoleSetType(TypeMatrixRotation)
{
   MatrixF* mat = static_cast<MatrixF*>(dptr);
   // Numbers missing from a single string stay 0 as well: "0 0 1" names an axis but gives an angle
   // of 0.
   F32 v[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
   if (argc == 1)
      sscanf(argv[0], "%g %g %g %g", &v[0], &v[1], &v[2], &v[3]);
   else if (argc == 4)
   {
      for (S32 i = 0; i < 4; i++)
         v[i] = dAtof(argv[i]);
   }
   else
      Con::printMessage("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");

   // A bad count leaves v at zero: the rotation part becomes the identity.
   MatrixF rot;
   AngAxisF(Point3F(v[0], v[1], v[2]), mDegToRad(v[3])).setMatrix(&rot);
   // Copies only the nine rotation elements out of the temporary matrix. Row r, column c is
   // element 4 * r + c, so row 1, column 2 is element 6; elements 3, 7 and 11 (the position) and
   // the bottom row are never touched.
   for (S32 r = 0; r < 3; r++)
      for (S32 c = 0; c < 3; c++)
         mat->m[4 * r + c] = rot.m[4 * r + c];
}

// ---- Box3F ---------------------------------------------------------------------------------

ConsoleType(Box3F, TypeBox3F, sizeof(Box3F))

ConsoleGetType(TypeBox3F)
{
   const Box3F* b = static_cast<const Box3F*>(dptr);
   char* buf = returnBuffer();
   // Minimum corner first, then maximum, in the order the setter expects.
   dSprintf(buf, kReturnSize, "%g %g %g %g %g %g", b->minExtents.x, b->minExtents.y, b->minExtents.z,
            b->maxExtents.x, b->maxExtents.y, b->maxExtents.z);
   return buf;
}

ConsoleSetType(TypeBox3F)
{
   Box3F* b = static_cast<Box3F*>(dptr);
   // Only the one-string form is taken; six separate arguments end in the message. The corners are
   // stored as given, without sorting minimum against maximum.
   if (argc == 1)
      sscanf(argv[0], "%g %g %g %g %g %g", &b->minExtents.x, &b->minExtents.y, &b->minExtents.z,
             &b->maxExtents.x, &b->maxExtents.y, &b->maxExtents.z);
   else
      Con::printMessage("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}
