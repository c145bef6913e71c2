// Element lists, 2D geometry, blend tables, the default scene graph and the global
// utility script functions of the 2D scene.
#include "K2D/k2dUtility.h"
#include "K2D/k2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "math/mMathFn.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"
#include "platform/platformGL.h"
#include "platform/platformMemory.h"
#include "platform/platformVideo.h"
#include <cmath>
#include <cstdio>

//-----------------------------------------------------------------------------
// k2dVector
//-----------------------------------------------------------------------------

F32 k2dVector::normalise()
{
   // The length before scaling is returned, so callers get it without computing it twice: (3, 4)
   // becomes (0.6, 0.8) and returns 5. A zero vector stays as it is and returns 0, which avoids
   // dividing by zero.
   const F32 l = length();
   if (l > 0.0f)
   {
      x /= l;
      y /= l;
   }
   return l;
}

// Keeps the direction and returns the old length, not the new one: (3, 4) with 10 becomes (6, 8)
// and returns 5. A zero vector has no direction and remains zero.
F32 k2dVector::normaliseToLength(F32 newLength)
{
   const F32 l = length();
   if (l > 0.0f)
   {
      x = x / l * newLength;
      y = y / l * newLength;
   }
   return l;
}

// Uses the same sense of rotation as k2dRotationMatrix: (1, 0) turned by 90 degrees gives (0, 1),
// up to rounding.
k2dVector k2dVector::rotate(F32 degrees) const
{
   const F32 r = mDegToRad(degrees);
   const F32 c = std::cos(r), s = std::sin(r);
   return k2dVector(x * c - y * s, x * s + y * c);
}

const k2dVector &k2dVector::getZero()
{
   static const k2dVector zero(0.0f, 0.0f);
   return zero;
}

//-----------------------------------------------------------------------------
// Element lists
//-----------------------------------------------------------------------------

static inline bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

/// Finds the index-th element; false when there is none.
static bool findElement(const char *text, U32 index, const char *&start, U32 &length)
{
   // Start and length are written only on success. A run of separators counts as one, and leading
   // ones are skipped, so index 1 of "  a \t b" is "b".
   if (!text)
      return false;
   const char *p = text;
   U32 i = 0;
   while (*p)
   {
      while (*p && isSeparator(*p))
         p++;
      if (!*p)
         break;
      const char *s = p;
      while (*p && !isSeparator(*p))
         p++;
      if (i == index)
      {
         start = s;
         length = U32(p - s);
         return true;
      }
      i++;
   }
   return false;
}

// Must split text exactly as findElement does, because the parse functions check the count first
// and then fetch by index. "10  20" followed by a newline and "30" has 3 elements; null or blank
// text has none.
U32 countElements(const char *text)
{
   if (!text)
      return 0;
   U32 count = 0;
   const char *p = text;
   while (*p)
   {
      while (*p && isSeparator(*p))
         p++;
      if (!*p)
         break;
      count++;
      while (*p && !isSeparator(*p))
         p++;
   }
   return count;
}

std::string extractElement(const char *text, U32 index)
{
   const char *start;
   U32 length;
   // A missing element comes back as a single space rather than empty text. The two locals are
   // uninitialised until the search succeeds and are not read otherwise.
   if (!findElement(text, index, start, length))
      return " ";
   return std::string(start, length);
}

static F32 elementF32(const char *text, U32 index) { return dAtof(extractElement(text, index).c_str()); }
static S32 elementS32(const char *text, U32 index) { return dAtoi(extractElement(text, index).c_str()); }

// Takes two elements beginning at first, all or nothing. For "1 2 3", first = 1 gives (2, 3),
// while first = 2 has only one element left and gives (0, 0). Extra elements are ignored.
Point2F parsePoint2F(const char *text, U32 first)
{
   if (first + 1 < countElements(text))
      return Point2F(elementF32(text, first), elementF32(text, first + 1));
   return Point2F(0.0f, 0.0f);
}

Point3F parsePoint3F(const char *text, U32 first)
{
   if (first + 2 < countElements(text))
      return Point3F(elementF32(text, first), elementF32(text, first + 1), elementF32(text, first + 2));
   return Point3F(0.0f, 0.0f, 0.0f);
}

// Needs four elements from first on; with three, the result is the all-zero rectangle and not a
// partly filled one.
RectI parseRectI(const char *text, U32 first)
{
   if (first + 3 < countElements(text))
      return RectI(elementS32(text, first), elementS32(text, first + 1), elementS32(text, first + 2),
                   elementS32(text, first + 3));
   return RectI(0, 0, 0, 0);
}

RectF parseRectF(const char *text, U32 first)
{
   if (first + 3 < countElements(text))
      return RectF(elementF32(text, first), elementF32(text, first + 1), elementF32(text, first + 2),
                   elementF32(text, first + 3));
   return RectF(0.0f, 0.0f, 0.0f, 0.0f);
}

//-----------------------------------------------------------------------------
// Geometry
//-----------------------------------------------------------------------------

Point2F transformLocalToWorld(const F32 *m, const Point2F &p, const Point2F &offset)
{
   // The matrix is stored row by row, m[0] and m[1] making x. It is applied before the offset, so
   // the rotation is about the local origin.
   return Point2F(m[0] * p.x + m[1] * p.y + offset.x, m[2] * p.x + m[3] * p.y + offset.y);
}

// Undoes transformLocalToWorld, but expects the inverse matrix, the one k2dRotationMatrix writes
// to inv. The offset must come off first. At 90 degrees with offset (5, 5), local (1, 0) maps to
// (5, 6); here (5, 6) becomes (0, 1) and then (1, 0) again.
Point2F transformWorldToLocal(const F32 *m, const Point2F &p, const Point2F &offset)
{
   const Point2F d = p - offset;
   return Point2F(m[0] * d.x + m[1] * d.y, m[2] * d.x + m[3] * d.y);
}

Point2F rotateAboutPoint(const F32 *m, const Point2F &p, const Point2F &centre)
{
   // Treats the centre as the local origin and then as the offset, so the centre itself maps to
   // itself.
   return transformLocalToWorld(m, p - centre, centre);
}

void transformQuadToWorld(const F32 *m, const Point2F *points, const Point2F &offset, Point2F *out)
{
   // Each corner is computed completely before it is stored, so out may be the same array as
   // points.
   for (U32 i = 0; i < 4; i++)
      out[i] = transformLocalToWorld(m, points[i], offset);
}

void k2dRotationMatrix(F32 degrees, F32 *m, F32 *inv)
{
   // An angle of practically zero gets the exact identity, so unrotated objects pick up no
   // rounding error from sine and cosine.
   if (mIsZeroF32(degrees))
   {
      m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f; m[3] = 1.0f;
   }
   else
   {
      // A positive angle turns clockwise on screen (y pointing down): M·v rotates by it.
      const F32 a = mDegToRad(degrees);
      const F32 c = std::cos(a), s = std::sin(a);
      m[0] = c; m[1] = -s;
      m[2] = s; m[3] = c;
   }
   // The inverse of a rotation is its transpose, so swapping the two off-diagonal values is
   // enough. inv may be null, but must not be the same array as m: m[1] is read after inv[1] has
   // been written.
   if (inv)
   {
      inv[0] = m[0]; inv[1] = m[2];
      inv[2] = m[1]; inv[3] = m[3];
   }
}

// The two points may be any opposite corners, since they are sorted per axis. Points on the edge
// count as inside.
bool isPointInBox2D(const Point2F &p, const Point2F &a, const Point2F &b)
{
   const F32 minX = getMin(a.x, b.x), maxX = getMax(a.x, b.x);
   const F32 minY = getMin(a.y, b.y), maxY = getMax(a.y, b.y);
   return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

// Clips the segment against the box one axis at a time, as fractions of its length, and keeps the
// overlap of both ranges. entryOut is where the segment enters, or 0 when it starts inside; it is
// written only on a hit. boxMin must not exceed boxMax on either axis.
bool lineIntersectsBox2D(const Point2F &start, const Point2F &end, const Point2F &boxMin,
                         const Point2F &boxMax, F32 &entryOut)
{
   F32 entry = 0.0f, exit = 1.0f;
   for (U32 axis = 0; axis < 2; axis++)
   {
      const F32 s = axis ? start.y : start.x;
      const F32 e = axis ? end.y : end.x;
      const F32 mn = axis ? boxMin.y : boxMin.x;
      const F32 mx = axis ? boxMax.y : boxMax.x;
      F32 in, out;
      if (e > s)
      {
         // Going from 0 to 10 on an axis where the box spans 2 to 4 gives in = 0.2 and out = 0.4.
         if (mx < s || e < mn)
            return false;
         in = s < mn ? (mn - s) / (e - s) : 0.0f;
         out = e > mx ? (mx - s) / (e - s) : 1.0f;
      }
      else
      {
         // Also handles a segment that doesn't move on this axis. Once this test has passed, its
         // coordinate lies within the box's range, so both conditions below are false and the
         // division by zero isn't reached.
         if (mx < e || s < mn)
            return false;
         in = s > mx ? (mx - s) / (e - s) : 0.0f;
         out = e < mn ? (mn - s) / (e - s) : 1.0f;
      }
      entry = getMax(entry, in);
      exit = getMin(exit, out);
      // Both axes may overlap and the segment still miss. From (0, 0) to (10, 10) with a box from
      // (6, 1) to (8, 3), x gives 0.6 to 0.8 and y gives 0.1 to 0.3, so entry 0.6 is past exit
      // 0.3.
      if (entry > exit)
         return false;
   }
   entryOut = entry;
   return true;
}

bool isConvexPolygon(U32 count, const Point2F *p)
{
   if (count < 3)
      return true;
   bool firstPositive = false;
   for (U32 i = 0; i < count; i++)
   {
      // Takes two successive edges, wrapping round at the end, and compares the sign of their
      // cross product with that of the first corner. Both winding orders are therefore accepted.
      // For the square (0, 0), (1, 0), (1, 1), (0, 1) the turn is 1 at each corner.
      const Point2F e1 = p[(i + 1) % count] - p[i];
      const Point2F e2 = p[(i + 2) % count] - p[(i + 1) % count];
      const F32 turn = -e1.y * e2.x + e1.x * e2.y;
      const bool positive = turn > 0.0f;
      if (i == 0)
         firstPositive = positive;
      else if (positive != firstPositive)
         return false;
   }
   return true;
}

S32 findPointOutsideUnitBox(U32 count, const Point2F *p)
{
   // Returns the first offending index, or -1 when every point fits, which includes an empty list.
   // The finite test is needed because NaN would pass all four comparisons. The limits themselves
   // are allowed.
   for (U32 i = 0; i < count; i++)
      if (!k2dIsFinite(p[i]) || p[i].x < -1.0f || p[i].x > 1.0f || p[i].y < -1.0f || p[i].y > 1.0f)
         return S32(i);
   return -1;
}

//-----------------------------------------------------------------------------
// Blend factors
//-----------------------------------------------------------------------------

static EnumTable::Enums gSrcBlendEnums[] = {
   {0, "ZERO"}, {1, "ONE"}, {774, "DST_COLOR"}, {775, "ONE_MINUS_DST_COLOR"}, {770, "SRC_ALPHA"},
   {771, "ONE_MINUS_SRC_ALPHA"}, {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"}, {776, "SRC_ALPHA_SATURATE"},
};
// The source and destination tables aren't interchangeable: only the source one offers the
// DST_COLOR pair and SRC_ALPHA_SATURATE, and only this one the SRC_COLOR pair.
static EnumTable::Enums gDstBlendEnums[] = {
   {0, "ZERO"}, {1, "ONE"}, {768, "SRC_COLOR"}, {769, "ONE_MINUS_SRC_COLOR"}, {770, "SRC_ALPHA"},
   {771, "ONE_MINUS_SRC_ALPHA"}, {772, "DST_ALPHA"}, {773, "ONE_MINUS_DST_ALPHA"},
};
// The sizes are given by hand and have to follow any change to the arrays, because the lookups
// below trust them as loop limits.
static EnumTable gSrcBlendTable(9, gSrcBlendEnums);
static EnumTable gDstBlendTable(8, gDstBlendEnums);

EnumTable *srcBlendFactorTable() { return &gSrcBlendTable; }
EnumTable *dstBlendFactorTable() { return &gDstBlendTable; }

// Ignores case. Failure is -1 because 0 is a real factor, ZERO. A null name skips the loop and
// also gives -1.
static S32 factorFromName(const EnumTable &t, const char *name)
{
   for (S32 i = 0; name && i < t.size; i++)
      if (dStricmp(t.table[i].label, name) == 0)
         return t.table[i].index;
   return -1;
}

static const char *factorToName(const EnumTable &t, S32 factor)
{
   for (S32 i = 0; i < t.size; i++)
      if (t.table[i].index == factor)
         return t.table[i].label;
   return "";
}

S32 srcBlendFactorFromName(const char *name) { return factorFromName(gSrcBlendTable, name); }
const char *srcBlendFactorToName(S32 factor) { return factorToName(gSrcBlendTable, factor); }
S32 dstBlendFactorFromName(const char *name) { return factorFromName(gDstBlendTable, name); }
const char *dstBlendFactorToName(S32 factor) { return factorToName(gDstBlendTable, factor); }

//-----------------------------------------------------------------------------
// Default scene graph, texture size, results
//-----------------------------------------------------------------------------

static SimObjectPtr<k2dSceneGraph> &defaultSceneGraph()
{
   // The pointer is created on first use and becomes null when the scene graph is deleted, so the
   // getter doesn't return a dead graph.
   static SimObjectPtr<k2dSceneGraph> graph;
   return graph;
}

k2dSceneGraph *k2dGetDefaultSceneGraph() { return defaultSceneGraph(); }
void k2dSetDefaultSceneGraph(k2dSceneGraph *graph) { defaultSceneGraph() = graph; }

S32 k2dGetMaxTextureSize()
{
   // Without a GL library (a game that never opened a window) there is no driver to ask.
   return GLBinding::isLoaded() ? dgl::getMaxTextureSize() : 0;
}

bool k2dDebugModeArgs(const char *className, const char *method, S32 argc, const char **argv, U32 &mask)
{
   // argc counts the method name and the object, so 3 means a single argument holding a list, and
   // anything else means one mode per argument. argc must be at least 2, or the unsigned total
   // would wrap.
   const bool list = argc == 3;
   const U32 total = list ? countElements(argv[2]) : U32(argc - 2);
   mask = 0;
   if (total == 0)
   {
      Con::printWarning("%s::%s() - Invalid number of parameters!", className, method);
      return false;
   }
   for (U32 i = 0; i < total; i++)
   {
      const S32 mode = dAtoi(list ? extractElement(argv[2], i).c_str() : argv[2 + i]);
      // A bad mode is skipped without failing the call: "0 2 9" warns about 9 and gives mask 5.
      // The result can thus be true with a mask of 0.
      if (mode < 0 || mode > 7)
      {
         Con::printWarning("%s::%s() - Invalid debug mode specified (%d); skipped!", className, method, mode);
         continue;
      }
      mask |= 1u << mode;
   }
   return true;
}

const char *k2dReturnFloat(F32 value)
{
   // The largest F32 prints 39 digits before the point and six after it, so with a sign it fits
   // well within the buffer.
   char *buf = Con::allocReturnBuffer(64);
   dSprintf(buf, 64, "%f", value);
   return buf;
}

const char *k2dReturnPoint(const Point2F &p)
{
   char *buf = Con::allocReturnBuffer(128);
   dSprintf(buf, 128, "%f %f", p.x, p.y);
   return buf;
}

const char *k2dReturnIdList(const std::vector<S32> &ids, const char *overflowWarning)
{
   std::string text;
   char one[16];
   for (S32 id : ids)
   {
      dSprintf(one, sizeof(one), "%d ", id);
      // Stops before an id that would bring the text to 4096 characters, so the list is cut
      // between ids and the warning appears once. Each id keeps its trailing space, including the
      // last.
      if (text.size() + dStrlen(one) >= 4096)
      {
         Con::printWarning("%s", overflowWarning);
         break;
      }
      text += one;
   }
   char *buf = Con::allocReturnBuffer(U32(text.size() + 1));
   dMemcpy(buf, text.c_str(), text.size() + 1);
   return buf;
}

//-----------------------------------------------------------------------------
// Global script functions
//-----------------------------------------------------------------------------

static U32 bitOf(const char *text) { return 1u << (U32(dAtoi(text)) & 31u); }
static U32 maskOf(const char *text)
{
   // Text without a number leaves the mask at 0.
   U32 mask = 0;
   dSscanf(text, "%u", &mask);
   return mask;
}

static const char *returnU32(U32 value)
{
   char *buf = Con::allocReturnBuffer(16);
   dSprintf(buf, 16, "%u", value);
   return buf;
}

ConsoleFunction(getK2DVersion, const char *, 1, 1, "() The version text of the 2D scene.")
{
   return "v1.7.5";
}

ConsoleFunction(getK2DMaxTextureSize, S32, 1, 1, "() The largest texture side the GL driver accepts.")
{
   return k2dGetMaxTextureSize();
}

ConsoleFunction(bit, const char *, 2, 2, "(n) The mask with bit n set.")
{
   // The bit number is reduced to 0 to 31, which keeps the shift defined: 33 gives bit 1, so the
   // result is 2.
   return returnU32(bitOf(argv[1]));
}

ConsoleFunction(bitInverse, const char *, 2, 2, "(n) The mask with every bit but n set.")
{
   // Returned as text because the value usually exceeds the signed range: for bit 0 it is
   // 4294967294.
   return returnU32(~bitOf(argv[1]));
}

ConsoleFunction(addBitToMask, S32, 3, 3, "(mask, n) The mask with bit n added.")
{
   // The result is signed here, so adding bit 31 to 0 gives -2147483648, unlike the unsigned text
   // that bit returns.
   return S32(maskOf(argv[1]) | bitOf(argv[2]));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "(mask, n) The mask with bit n removed.")
{
   // Clearing a bit that isn't set changes nothing; removing bit 1 from 7 gives 5.
   return S32(maskOf(argv[1]) & ~bitOf(argv[2]));
}

ConsoleFunction(bits, const char *, 2, 2, "(list) The mask with the listed bits set.")
{
   const U32 count = countElements(argv[1]);
   if (count == 0)
   {
      Con::printWarning("bits() - Invalid number of parameters!");
      return "0";
   }
   // The bits are combined with OR, so a number listed twice has no further effect. "0 2 4" gives
   // 1 + 4 + 16 = 21.
   U32 mask = 0;
   for (U32 i = 0; i < count; i++)
      mask |= bitOf(extractElement(argv[1], i).c_str());
   return returnU32(mask);
}

ConsoleFunction(k2dGetMin, F32, 3, 3, "(a, b) The smaller number.")
{
   return getMin(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(k2dGetMax, F32, 3, 3, "(a, b) The larger number.")
{
   return getMax(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(k2dAssertISV, void, 3, 3, "(condition, message) A fatal assertion when the condition is false.")
{
   // The assertion is processed only when the condition is false, and the debugger break follows
   // only if processAssert returns true.
   if (!dAtob(argv[1]) && PlatformAssert::processAssert(PlatformAssert::FatalISV, "K2D\\k2dUtility", 184, argv[2]))
      ORVANE_DEBUG_BREAK();
}

ConsoleFunction(k2dBeginScene, void, 2, 2, "(sceneGraph) Objects created outside any scene join this one.")
{
   // When the lookup fails the pointer is null and is still stored, so the previous default scene
   // is dropped along with the warning. Scenes don't nest: k2dEndScene clears the default and
   // doesn't bring an earlier one back.
   k2dSceneGraph *graph = nullptr;
   if (!Sim::findObject(argv[1], graph))
      Con::printWarning("k2dBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", argv[1]);
   k2dSetDefaultSceneGraph(graph);
}

ConsoleFunction(k2dEndScene, void, 1, 1, "() No default scene.")
{
   k2dSetDefaultSceneGraph(nullptr);
}

/// Reads a vector argument; false (with the function's warning) when it has fewer than
/// two elements.
static bool vectorArg(const char *fn, const char *text, k2dVector &v)
{
   // On failure the vector is left untouched and callers must return at once. Elements after the
   // second are ignored.
   if (countElements(text) < 2)
   {
      Con::printWarning("%s() - Invalid number of parameters!", fn);
      return false;
   }
   // Zeroed before scanning, so a component that can't be read as a number is 0 instead of
   // uninitialised.
   v.assign(0.0f, 0.0f);
   dSscanf(text, "%f %f", &v.x, &v.y);
   return true;
}

static const char *returnRect(F32 a, F32 b, F32 c, F32 d)
{
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, "%f %f %f %f", a, b, c, d);
   return buf;
}

// Declares a and b and ends in an open if, so the statement right after the macro must be the
// caller's return for bad arguments. The name is turned into text for the warning, and a bad first
// vector stops the second from being checked.
#define K2D_VECTOR_PAIR(name)                     \
   k2dVector a, b;                                \
   if (!vectorArg(#name, argv[1], a) || !vectorArg(#name, argv[2], b))

ConsoleFunction(k2dVectorAdd, const char *, 3, 3, "(a, b) a + b.")
{
   // Bad input yields empty text, which a script can tell apart from a zero vector.
   K2D_VECTOR_PAIR(k2dVectorAdd) return "";
   return k2dReturnPoint(a + b);
}

ConsoleFunction(k2dVectorSub, const char *, 3, 3, "(a, b) a - b.")
{
   K2D_VECTOR_PAIR(k2dVectorSub) return "";
   return k2dReturnPoint(a - b);
}

ConsoleFunction(k2dVectorMult, const char *, 3, 3, "(a, b) The component-wise product.")
{
   K2D_VECTOR_PAIR(k2dVectorMult) return "";
   return k2dReturnPoint(Point2F(a.x * b.x, a.y * b.y));
}

ConsoleFunction(k2dVectorScale, const char *, 3, 3, "(a, scale) a * scale.")
{
   k2dVector a;
   if (!vectorArg("k2dVectorScale", argv[1], a))
      return "";
   return k2dReturnPoint(a * dAtof(argv[2]));
}

ConsoleFunction(k2dVectorNormalise, const char *, 2, 2, "(a) a scaled to unit length.")
{
   k2dVector a;
   if (!vectorArg("k2dVectorNormalise", argv[1], a))
      return "";
   // A zero vector is returned as zero, since normalise leaves it alone.
   a.normalise();
   return k2dReturnPoint(a);
}

ConsoleFunction(k2dVectorDot, F32, 3, 3, "(a, b) The dot product.")
{
   K2D_VECTOR_PAIR(k2dVectorDot) return 0.0f;
   return a.dot(b);
}

ConsoleFunction(k2dVectorCompare, bool, 3, 4, "(a, b [, epsilon]) True when a and b lie within epsilon.")
{
   K2D_VECTOR_PAIR(k2dVectorCompare) return false;
   // The tolerance is 0.0001 unless a fourth entry in argv, the script's third argument, replaces
   // it.
   const F32 epsilon = argc > 3 ? dAtof(argv[3]) : 0.0001f;
   return a.isEqualWithin(b, epsilon);
}

ConsoleFunction(k2dVectorDistance, F32, 3, 3, "(a, b) The distance between a and b.")
{
   K2D_VECTOR_PAIR(k2dVectorDistance) return 0.0f;
   return (a - b).len();
}

ConsoleFunction(k2dVectorLength, F32, 2, 2, "(a) The length of a.")
{
   k2dVector a;
   if (!vectorArg("k2dVectorLength", argv[1], a))
      return 0.0f;
   return a.length();
}

ConsoleFunction(k2dAngleBetween, F32, 3, 3, "(a, b) The angle between a and b in degrees.")
{
   K2D_VECTOR_PAIR(k2dAngleBetween) return 0.0f;
   a.normalise();
   b.normalise();
   // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
   // return NaN, hence the clamp. The result lies between 0 and 180 and doesn't tell which way to
   // turn. A zero vector gives a dot product of 0 and so 90 degrees.
   return mRadToDeg(std::acos(mClamp(a.dot(b), -1.0f, 1.0f)));
}

ConsoleFunction(k2dAngleToPoint, F32, 3, 3, "(a, b) The direction from a to b in degrees (0 towards negative y).")
{
   K2D_VECTOR_PAIR(k2dAngleToPoint) return 0.0f;
   // The arguments are swapped from the usual atan2 order so that 0 points up on screen and angles
   // grow clockwise. From (0, 0), the point (1, 0) is at 90, (0, 1) at 180 and (-1, 0) at -90.
   return mRadToDeg(std::atan2(b.x - a.x, a.y - b.y));
}

ConsoleFunction(k2dRectNormalise, const char *, 3, 3, "(a, b) The minimum and maximum corners of two corners.")
{
   K2D_VECTOR_PAIR(k2dRectNormalise) return "";
   // The corners are sorted per axis, so any two opposite ones will do: (5, 1) and (2, 4) give
   // minimum (2, 1) and maximum (5, 4).
   return returnRect(getMin(a.x, b.x), getMin(a.y, b.y), getMax(a.x, b.x), getMax(a.y, b.y));
}
