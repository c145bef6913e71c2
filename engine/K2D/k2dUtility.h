#pragma once
// Small services of the 2D scene: parsing of element lists, geometry on 2D points, the
// blend-factor name tables and the default scene graph.
#include "K2D/k2dVector.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include <string>
#include <vector>

class k2dSceneGraph;

// ---- element lists (separated by spaces, tabs or newlines; a run counts once)
U32 countElements(const char *text);
/// The index-th element (from 0), or " " when there is none.
std::string extractElement(const char *text, U32 index);
/// Elements first and first+1 when present, else (0, 0).
Point2F parsePoint2F(const char *text, U32 first = 0);
Point3F parsePoint3F(const char *text, U32 first = 0);
/// Four elements from first when present, else four zeros.
RectI parseRectI(const char *text, U32 first = 0);
RectF parseRectF(const char *text, U32 first = 0);

// ---- geometry helpers (matrices are 2x2 row-major, applied as M·v)
Point2F transformLocalToWorld(const F32 *matrix, const Point2F &point, const Point2F &offset);
Point2F transformWorldToLocal(const F32 *matrix, const Point2F &point, const Point2F &offset);
Point2F rotateAboutPoint(const F32 *matrix, const Point2F &point, const Point2F &centre);
void transformQuadToWorld(const F32 *matrix, const Point2F *points, const Point2F &offset, Point2F *out);
/// Builds the rotation matrix of an angle in degrees and its inverse (the transpose).
void k2dRotationMatrix(F32 degrees, F32 *matrix, F32 *inverse);
bool isPointInBox2D(const Point2F &point, const Point2F &a, const Point2F &b);
/// Slab test of a segment against a box; the entry fraction on a hit.
bool lineIntersectsBox2D(const Point2F &start, const Point2F &end, const Point2F &boxMin,
                         const Point2F &boxMax, F32 &entry);
/// True when every turn of the closed polygon has the sign of the first (1 or 2 points: true).
bool isConvexPolygon(U32 count, const Point2F *points);
/// Index of the first point outside -1..+1 on either axis (or not finite); -1 when none.
S32 findPointOutsideUnitBox(U32 count, const Point2F *points);

// ---- blend factors (GL values; -1 or "" when not in the table)
S32 srcBlendFactorFromName(const char *name);
const char *srcBlendFactorToName(S32 factor);
S32 dstBlendFactorFromName(const char *name);
const char *dstBlendFactorToName(S32 factor);
struct EnumTable;
EnumTable *srcBlendFactorTable();
EnumTable *dstBlendFactorTable();

// ---- the default scene graph that objects outside any scene join (a weak reference)
k2dSceneGraph *k2dGetDefaultSceneGraph();
void k2dSetDefaultSceneGraph(k2dSceneGraph *graph);

/// Debug modes 0 to 7 given as one list argument or as several arguments (from argv[2]);
/// other modes are skipped with a warning; false (with a warning) when none is given.
bool k2dDebugModeArgs(const char *className, const char *method, S32 argc, const char **argv, U32 &mask);

/// The largest texture side the GL driver accepts.
S32 k2dGetMaxTextureSize();

/// Scene float results for scripts: "%f", and "%f %f" for points.
const char *k2dReturnFloat(F32 value);
const char *k2dReturnPoint(const Point2F &p);
/// Ids as "%d " each in a 4,096-byte text; the warning, and the list ends, when the next does not fit.
const char *k2dReturnIdList(const std::vector<S32> &ids, const char *overflowWarning);
