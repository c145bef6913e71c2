// Shape vectors: the local and drawn polygons, colours from text, drawing as a filled polygon
// and a closed outline, the property copy and the "2DSV" stream block.
#include "K2D/k2dShapeVector.h"
#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdio>

// Turns a list of vertices in the -1..+1 box into a polygon drawn in the object's own size.
// mLocalPoly holds the vertices as given; generateObjectPoly() multiplies them by half size,
// polygon scale and flips into mObjectPoly, which is what renderObject() reads. Code that changes
// an input of that product has to rebuild afterwards, or the old shape stays on screen. Text from
// scripts and fields passes through checking setters that keep the former value when they refuse,
// while the stream reader stores its values directly.
IMPLEMENT_CONOBJECT(k2dShapeVector);

k2dShapeVector::k2dShapeVector()
   : mLineColour(1, 1, 1, 1), mFillColour(0.5f, 0.5f, 0.5f, 1), mFillMode(false), mPolyScale(1, 1),
     mLastSerialiseId(1)
{
}

k2dShapeVector::~k2dShapeVector() = default;

// The field setters receive the object as an untyped pointer and the cast checks nothing, so obj
// must really point to a k2dShapeVector.
static k2dShapeVector *shapeOf(void *obj) { return static_cast<k2dShapeVector *>(obj); }

bool k2dShapeVector::setPolyListField(void *obj, const char *data)
{
   // An empty list written onto an empty polygon (copied fields of a fresh shape) changes
   // nothing and is not worth a warning.
   if (countElements(data) == 0 && shapeOf(obj)->mLocalPoly.empty())
      return false;
   // Halving rounds down, and setPolyCustom() then catches odd lists: five elements give a count
   // of 2, which expects 4, so the text is refused. An empty text on a shape that has vertices
   // gives 0 and is refused as well, leaving the polygon as it was.
   shapeOf(obj)->setPolyCustom(S32(countElements(data) / 2), data);
   // False comes back after success as well as after a refusal, so it is no error signal.
   return false;
}

bool k2dShapeVector::setLineColorField(void *obj, const char *data)
{
   shapeOf(obj)->setLineColourString(data);
   return false;
}

bool k2dShapeVector::setFillColorField(void *obj, const char *data)
{
   shapeOf(obj)->setFillColourString(data);
   return false;
}

void k2dShapeVector::initPersistFields()
{
   Parent::initPersistFields();
   // These three go through setters because their text needs checking, and a new vertex list also
   // needs the drawn polygon rebuilt.
   addProtectedField("PolyList", TypePoint2FVector, Offset(mLocalPoly, k2dShapeVector), &setPolyListField);
   addProtectedField("LineColor", TypeColorF, Offset(mLineColour, k2dShapeVector), &setLineColorField);
   addProtectedField("FillColor", TypeColorF, Offset(mFillColour, k2dShapeVector), &setFillColorField);
   // A plain field is enough here: the flag is read at each draw and nothing is derived from it.
   addField("FillMode", TypeBool, Offset(mFillMode, k2dShapeVector));
}

//-----------------------------------------------------------------------------
// Polygons
//-----------------------------------------------------------------------------

void k2dShapeVector::generateObjectPoly()
{
   // With a half size of (5, 2), a scale of (0.5, 1) and flipX set, sx is -2.5 and sy is 2, so the
   // local vertex (1, -1) is drawn at (-2.5, -2).
   const Point2F &half = mPhysics.getHalfSize();
   const F32 sx = mPolyScale.x * half.x * (getFlipX() ? -1.0f : 1.0f);
   const F32 sy = mPolyScale.y * half.y * (getFlipY() ? -1.0f : 1.0f);
   // Rebuilding from the local vertices each time keeps flips and scales from piling up over
   // repeated calls.
   mObjectPoly.clear();
   for (const Point2F &p : mLocalPoly)
      mObjectPoly.push_back(Point2F(p.x * sx, p.y * sy));
}

void k2dShapeVector::setFlip(bool flipX, bool flipY)
{
   // The base goes first because generateObjectPoly() asks getFlipX() and getFlipY() for the new
   // state.
   Parent::setFlip(flipX, flipY);
   generateObjectPoly();
}

void k2dShapeVector::setSize(const Point2F &size)
{
   // Same order as in setFlip(): the half size must be the new one before the vertices are
   // multiplied by it.
   Parent::setSize(size);
   generateObjectPoly();
}

void k2dShapeVector::setPolyPrimitive(S32 count)
{
   if (count <= 0)
   {
      Con::printWarning("k2dShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return;
   }
   mLocalPoly.clear();
   if (count == 1)
      mLocalPoly.push_back(Point2F(0, 0));
   else if (count == 4)
   {
      // The general loop would put four vertices on the unit circle, at about 0.707 on each axis;
      // these corners fill the whole box instead.
      mLocalPoly.push_back(Point2F(-1, -1));
      mLocalPoly.push_back(Point2F(1, -1));
      mLocalPoly.push_back(Point2F(1, 1));
      mLocalPoly.push_back(Point2F(-1, 1));
   }
   else
   {
      // The angle starts at half a step and grows before it is used, so the first vertex lies at
      // one and a half steps. For 3 vertices the step is 120 degrees and the vertices fall at 180,
      // 300 and 420 (that is 60) degrees, the first being (-1, 0). A count of 2 gives a vertical
      // line.
      const F32 step = M_2PI_F / F32(count);
      F32 angle = M_PI_F / F32(count);
      for (S32 i = 0; i < count; i++)
      {
         angle += step;
         mLocalPoly.push_back(Point2F(mCosF32(angle), mSinF32(angle)));
      }
   }
   generateObjectPoly();
}

void k2dShapeVector::setPolyCustom(S32 count, const char *text)
{
   if (count <= 0)
   {
      Con::printWarning("k2dShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return;
   }
   const U32 found = countElements(text);
   // Compared in 64 bits, since doubling a count of 1073741824 would already overflow an S32.
   if (U64(found) != 2 * U64(count))
   {
      Con::printWarning("k2dShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                        S32(found), S32(2 * S64(count)));
      return;
   }
   // Parsed into a local list, so that a coordinate out of range leaves the current polygon
   // untouched.
   Vector<Point2F> points;
   points.reserve(U32(count));
   const char *p = text;
   for (S32 i = 0; i < count; i++)
   {
      F32 xy[2];
      for (F32 &v : xy)
      {
         // One pass over the text: skip separators, read a number, step over its characters. The
         // element count checked above guarantees that there is a number for each coordinate asked
         // for.
         p += strspn(p, " \t\n");
         v = Con::textToF32(p);
         p += strcspn(p, " \t\n");
      }
      points.push_back(Point2F(xy[0], xy[1]));
   }
   // The result is the index of an offending vertex, used for the warning, or negative when there
   // is none.
   const S32 outside = findPointOutsideUnitBox(points.size(), points.address());
   if (outside >= 0)
   {
      Con::printWarning("k2dShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                        points[outside].x, points[outside].y);
      return;
   }
   mLocalPoly = points;
   generateObjectPoly();
}

void k2dShapeVector::setPolyScale(const Point2F &scale)
{
   // Written as a negated comparison so that NaN, for which every comparison is false, is refused
   // too.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::printWarning("k2dShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", scale.x,
                        scale.y);
      return;
   }
   // With scales up to 1, vertices from the -1..+1 box stay inside the object's rectangle. Exactly
   // 1 is allowed.
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::printWarning("k2dShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", scale.x,
                        scale.y);
      return;
   }
   mPolyScale = scale;
   generateObjectPoly();
}

std::string k2dShapeVector::getPoly() const
{
   // Room for 18 characters a vertex: every coordinate in -1..+1 fits; loaded polygons are
   // not range-checked and may not.
   const size_t room = 18 * size_t(mLocalPoly.size());
   std::string text;
   // Large enough for two floats of any finite size: at most 46 characters each with sign, 39
   // digits, point and 5 decimals, plus two spaces and the terminator, makes 95.
   char pair[96];
   for (const Point2F &p : mLocalPoly)
   {
      // "-1.00000 -1.00000 " is the longest pair in range, exactly 18 characters. The room is
      // shared by the whole list, so short pairs leave space for longer ones.
      const int n = snprintf(pair, sizeof pair, "%0.5f %0.5f ", p.x, p.y);
      if (n < 0 || size_t(n) >= sizeof pair || text.size() + size_t(n) > room)
      {
         Con::printWarning("k2dShapeVector::getPoly() - Error writing to buffer!");
         // The text ends after the last whole vertex that fitted, so it can hold fewer vertices
         // than mLocalPoly.
         break;
      }
      text.append(pair, size_t(n));
   }
   return text;
}

//-----------------------------------------------------------------------------
// Colours
//-----------------------------------------------------------------------------

/// Red, green, blue and an optional alpha (default 1); false when fewer than three elements.
static bool parseColourText(const char *text, ColorF &colour)
{
   // The count is tested before anything is assigned, so a text that is too short leaves the
   // colour as it was. Elements after the fourth are ignored, and values are not clamped.
   const U32 count = countElements(text);
   if (count < 3)
      return false;
   colour.red = Con::textToF32(extractElement(text, 0).c_str());
   colour.green = Con::textToF32(extractElement(text, 1).c_str());
   colour.blue = Con::textToF32(extractElement(text, 2).c_str());
   // A missing alpha is set to 1 rather than kept: "1 0 0" makes a half-transparent colour opaque
   // again.
   colour.alpha = count > 3 ? Con::textToF32(extractElement(text, 3).c_str()) : 1.0f;
   return true;
}

void k2dShapeVector::setLineColourString(const char *text)
{
   if (!parseColourText(text, mLineColour))
      Con::printWarning("k2dShapeVector::setLineColourString() - Invalid Number of Elements! (%s)", text);
}

void k2dShapeVector::setFillColourString(const char *text)
{
   if (!parseColourText(text, mFillColour))
      Con::printWarning("k2dShapeVector::setFillColourString() - Invalid Number of Elements! (%s)", text);
}

//-----------------------------------------------------------------------------
// Drawing and copies
//-----------------------------------------------------------------------------

void k2dShapeVector::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   const U32 count = mObjectPoly.size();
   // Without vertices or without OpenGL loaded, only the base class's drawing below runs.
   if (count > 0 && GLBinding::isLoaded())
   {
      // Batched quads are in world units: they draw before the matrix moves.
      k2dQuadBatch::flushAll(true);
      // Otherwise a texture left bound by earlier drawing would be mixed into the flat colours.
      glDisable(GL_TEXTURE_2D);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      const Point2F &pos = mPhysics.getRenderPosition();
      // OpenGL applies the later call to the vertices first, so the polygon turns about its own
      // centre and then moves. At position (10, 0) and 90 degrees, the vertex (1, 0) turns to (0,
      // 1) and lands on (10, 1).
      glTranslatef(pos.x, pos.y, 0.0f);
      glRotatef(mPhysics.getRenderRotation(), 0.0f, 0.0f, 1.0f);
      applyBlending();
      if (mFillMode)
      {
         // Both faces are set because a flip on one axis reverses the winding of the vertices.
         glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
         glColor4f(mFillColour.red, mFillColour.green, mFillColour.blue, mFillColour.alpha);
         // OpenGL defines this primitive for convex polygons; a concave list may fill differently
         // from its outline.
         glBegin(GL_POLYGON);
         for (const Point2F &p : mObjectPoly)
            glVertex2f(p.x, p.y);
         glEnd();
      }
      glColor4f(mLineColour.red, mLineColour.green, mLineColour.blue, mLineColour.alpha);
      glBegin(GL_LINES);
      // The modulo closes the outline: with 3 vertices the edges are 0-1, 1-2 and 2-0. The outline
      // comes after the fill so that it lies on top.
      for (U32 i = 0; i < count; i++)
      {
         const Point2F &a = mObjectPoly[i], &b = mObjectPoly[(i + 1) % count];
         glVertex2f(a.x, a.y);
         glVertex2f(b.x, b.y);
      }
      glEnd();
      // The current colour is not part of the matrix stack, so it is put back to white by hand to
      // keep later drawing from being tinted.
      glColor4f(1, 1, 1, 1);
      glPopMatrix();
   }
   Parent::renderObject(viewPort, viewIntersection);
}

void k2dShapeVector::copyStateTo(SimObject *otherObject)
{
   Parent::copyStateTo(otherObject);
   k2dShapeVector *other = dynamic_cast<k2dShapeVector *>(otherObject);
   // A target of another class gets only what the base copies.
   if (!other || other == this)
      return;
   other->mFillMode = mFillMode;
   other->mFillColour = mFillColour;
   other->mLineColour = mLineColour;
   // The vertices travel as text, so they arrive rounded to five decimals and pass the count and
   // range checks again. An empty polygon is skipped, as setPolyCustom() would only warn about a
   // count of zero.
   if (!mLocalPoly.empty())
      other->setPolyCustom(S32(mLocalPoly.size()), getPoly().c_str());
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dShapeVector> &k2dShapeVector::streamTable()
{
   // Made on the first call, so it does not depend on the order in which static objects of other
   // files are built.
   static const k2dStreamVersionTable<k2dShapeVector> table("k2dShapeVector", k2dStream::headerId("2DSV"), 1,
                                                            {{1, false, readV1, writeV1}});
   return table;
}

static bool readColour(Stream &stream, ColorF &colour)
{
   // Read into a local first, so colour changes only when all four components have arrived.
   ColorI c;
   if (!stream.read(&c.red) || !stream.read(&c.green) || !stream.read(&c.blue) || !stream.read(&c.alpha))
      return false;
   colour = c.toColorF();
   return true;
}

static bool writeColour(Stream &stream, const ColorF &colour)
{
   const ColorI c = colour.toColorI();
   return stream.write(c.red) && stream.write(c.green) && stream.write(c.blue) && stream.write(c.alpha);
}

bool k2dShapeVector::readV1(k2dShapeVector &shape, Stream &stream)
{
   // Everything is read into locals, in the order writeV1() writes it, so a stream that ends early
   // leaves the shape unchanged.
   U32 count = 0;
   Point2F scale;
   U8 fill = 0;
   ColorF fillColour, lineColour;
   if (!stream.read(&count) || !stream.read(&scale.x) || !stream.read(&scale.y) || !stream.read(&fill) ||
       !readColour(stream, fillColour) || !readColour(stream, lineColour))
      return false;
   // Each vertex takes 8 bytes: a count the rest of the stream cannot hold is refused unread.
   const U32 size = stream.getStreamSize(), at = stream.getPosition();
   // The position is compared first because the unsigned subtraction would wrap. With 20 bytes
   // left, 20 / 8 allows 2 vertices and a count of 3 is refused. Dividing also avoids count * 8,
   // which wraps to 0 for 536870912.
   if (at > size || count > (size - at) / 8)
      return false;
   Vector<Point2F> points;
   points.reserve(count);
   for (U32 i = 0; i < count; i++)
   {
      Point2F p;
      if (!stream.read(&p.x) || !stream.read(&p.y))
         return false;
      points.push_back(p);
   }
   // Stored without the setters, so an empty polygon can be loaded although setPolyCustom()
   // refuses one. A single rebuild at the end covers the new scale and vertices together.
   shape.mPolyScale = scale;
   shape.mFillMode = fill != 0;
   shape.mFillColour = fillColour;
   shape.mLineColour = lineColour;
   shape.mLocalPoly = points;
   shape.generateObjectPoly();
   return true;
}

bool k2dShapeVector::writeV1(k2dShapeVector &shape, Stream &stream)
{
   // The casts fix the width of each value in the stream. Order and widths must match readV1(); a
   // different layout needs a version of its own in streamTable().
   if (!stream.write(U32(shape.mLocalPoly.size())) || !stream.write(shape.mPolyScale.x) ||
       !stream.write(shape.mPolyScale.y) || !stream.write(U8(shape.mFillMode ? 1 : 0)) ||
       !writeColour(stream, shape.mFillColour) || !writeColour(stream, shape.mLineColour))
      return false;
   for (const Point2F &p : shape.mLocalPoly)
      if (!stream.write(p.x) || !stream.write(p.y))
         return false;
   return true;
}

bool k2dShapeVector::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                bool keepDrawOrder)
{
   // The base's data precedes this class's block, in the same order as saveStream() writes them;
   // reading on after a base failure would start at the wrong place.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dShapeVector::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dShapeVector, setPolyScale, void, 3, 3, "(\"x [y]\") Scales the polygon (each in (0, 1]); y defaults to x.")
{
   // Only the presence of a first element is checked here; the range is left to the method. A
   // single "0.5" scales both axes by 0.5.
   const U32 count = countElements(argv[2]);
   if (count == 0)
   {
      Con::printWarning("k2dShapeVector::setPolyScale() - Invalid number of parameters!");
      return;
   }
   const F32 x = Con::textToF32(extractElement(argv[2], 0).c_str());
   const F32 y = count > 1 ? Con::textToF32(extractElement(argv[2], 1).c_str()) : x;
   object->setPolyScale(Point2F(x, y));
}

ConsoleMethod(k2dShapeVector, setPolyPrimitive, void, 3, 3, "(vertexCount) A regular polygon.")
{
   object->setPolyPrimitive(dAtoi(argv[2]));
}

ConsoleMethod(k2dShapeVector, setPolyCustom, void, 4, 4, "(count, \"x1 y1 x2 y2 ...\") A polygon in -1..+1.")
{
   // The count must agree with the text: 3 goes with six numbers, such as "0 0 1 0 1 1".
   object->setPolyCustom(dAtoi(argv[2]), argv[3]);
}

static const char *returnText(const std::string &text)
{
   // The string passed in is a temporary that dies when the script method returns, so its
   // characters are copied into the console's buffer, terminator included.
   char *buf = Con::allocReturnBuffer(U32(text.size() + 1));
   memcpy(buf, text.c_str(), text.size() + 1);
   return buf;
}

ConsoleMethod(k2dShapeVector, getPoly, const char *, 2, 2, "() The local vertices, \"x y \" each.")
{
   return returnText(object->getPoly());
}

static const char *returnColour(const ColorF &c)
{
   // Four floats of at most 46 characters, three spaces and the terminator need 188 bytes.
   char *buf = Con::allocReturnBuffer(256);
   dSprintf(buf, 256, "%0.5f %0.5f %0.5f %0.5f", c.red, c.green, c.blue, c.alpha);
   return buf;
}

ConsoleMethod(k2dShapeVector, setLineColor, void, 3, 3, "(\"r g b [a]\") The outline colour.")
{
   object->setLineColourString(argv[2]);
}

// Same behaviour as setLineColor under a second spelling; keep the two in step.
ConsoleMethod(k2dShapeVector, setLineColour, void, 3, 3, "(\"r g b [a]\") The outline colour.")
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, getLineColor, const char *, 2, 2, "() \"r g b a\" of the outline.")
{
   return returnColour(object->getLineColour());
}

ConsoleMethod(k2dShapeVector, setLineAlpha, void, 3, 3, "(alpha) The outline's alpha.")
{
   // Changes alpha alone, and lasts until a colour text is set, since a text of three elements
   // brings alpha back to 1.
   object->setLineAlpha(Con::textToF32(argv[2]));
}

ConsoleMethod(k2dShapeVector, setFillColor, void, 3, 3, "(\"r g b [a]\") The fill colour.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, setFillColour, void, 3, 3, "(\"r g b [a]\") The fill colour.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(k2dShapeVector, getFillColor, const char *, 2, 2, "() \"r g b a\" of the fill.")
{
   return returnColour(object->getFillColour());
}

ConsoleMethod(k2dShapeVector, setFillAlpha, void, 3, 3, "(alpha) The fill's alpha.")
{
   object->setFillAlpha(Con::textToF32(argv[2]));
}

ConsoleMethod(k2dShapeVector, setFillMode, void, 3, 3, "(bool) Fills the polygon.")
{
   // Switches only the interior; the outline is drawn either way.
   object->setFillMode(dAtob(argv[2]));
}

ConsoleMethod(k2dShapeVector, getFillMode, bool, 2, 2, "() Whether the polygon is filled.")
{
   return object->getFillMode();
}
