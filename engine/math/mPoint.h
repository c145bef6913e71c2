/*
 * Coordinate value types whose arithmetic is done inline, component by component, with lengths
 * taken through std::sqrt. Normalising, and interpolating Point3F and Point3D, instead hand the
 * address of x to the mMathFn.h routines, which work on the components as consecutive numbers, so
 * the order and adjacency of the members matter. The binary operators return new values, while
 * set, neg and the compound operators change the object in place. Divisors are not tested for
 * zero, and equality is exact, with no tolerance.
 */
#pragma once
// Points and vectors: integer and float 2D, float 3D and 4D, and double twins of the 2D
// and 3D float points. All members are public; the length and normalisation of the float
// types go through the routine table in mMathFn.h.
#include "platform/types.h"
#include "math/mMathFn.h"
#include <cmath>

// Integer pair for which sums, products and lenSquared() stay in 32 bits; only len() widens to F64
// before multiplying.
class Point2I
{
public:
   S32 x, y;

   Point2I() : x(0), y(0) {}
   Point2I(S32 in_x, S32 in_y) : x(in_x), y(in_y) {}

   void set(S32 in_x, S32 in_y) { x = in_x; y = in_y; }
   // Each component is chosen separately, so the result may equal neither input: (3, 8) with (5,
   // 2) gives (3, 2). Calling setMin and setMax over a set of points yields the two corners of
   // their bounding rectangle.
   void setMin(const Point2I& o) { x = getMin(x, o.x); y = getMin(y, o.y); }
   void setMax(const Point2I& o) { x = getMax(x, o.x); y = getMax(y, o.y); }
   void neg() { x = -x; y = -y; }
   bool isZero() const { return x == 0 && y == 0; }
   /// Length of the vector as a float.
   F32 len() const { return F32(std::sqrt(F64(x) * F64(x) + F64(y) * F64(y))); }
   // The sum has to fit an S32. Components up to 32767 in magnitude do, since 2 * 32767 * 32767 =
   // 2147352578; for larger ones len() avoids the limit.
   S32 lenSquared() const { return x * x + y * y; }

   bool operator==(const Point2I& o) const { return x == o.x && y == o.y; }
   bool operator!=(const Point2I& o) const { return !(*this == o); }
   Point2I operator+(const Point2I& o) const { return Point2I(x + o.x, y + o.y); }
   Point2I operator-(const Point2I& o) const { return Point2I(x - o.x, y - o.y); }
   Point2I operator*(S32 s) const { return Point2I(x * s, y * s); }
   // Integer division truncates toward zero, so (-7, 7) / 2 is (-3, 3). s must not be 0.
   Point2I operator/(S32 s) const { return Point2I(x / s, y / s); }
   Point2I operator-() const { return Point2I(-x, -y); }
   Point2I& operator+=(const Point2I& o) { x += o.x; y += o.y; return *this; }
   Point2I& operator-=(const Point2I& o) { x -= o.x; y -= o.y; return *this; }
   Point2I& operator*=(S32 s) { x *= s; y *= s; return *this; }
   Point2I& operator/=(S32 s) { x /= s; y /= s; return *this; }
};

class Point2F
{
public:
   F32 x, y;

   Point2F() : x(0), y(0) {}
   Point2F(F32 in_x, F32 in_y) : x(in_x), y(in_y) {}

   void set(F32 in_x, F32 in_y) { x = in_x; y = in_y; }
   void setMin(const Point2F& o) { x = getMin(x, o.x); y = getMin(y, o.y); }
   void setMax(const Point2F& o) { x = getMax(x, o.x); y = getMax(y, o.y); }
   void neg() { x = -x; y = -y; }
   // True for negative zero as well, but not for a tiny non-zero remainder. Because normalize()
   // has no zero test here, a caller that may hold a zero vector has to check first.
   bool isZero() const { return x == 0.0f && y == 0.0f; }
   F32 len() const { return std::sqrt(x * x + y * y); }
   // Saves the square root when only comparing distances, provided the other side is squared too:
   // a length under 5 means a result under 25.
   F32 lenSquared() const { return x * x + y * y; }
   F32 dot(const Point2F& o) const { return x * o.x + y * o.y; }
   /// v / length, no zero test.
   void normalize();
   /// v * s / length, no zero test.
   void normalize(F32 s);
   // t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate. From 2 to
   // 10 at t = 0.25 the result is 1.5 + 2.5 = 4. Each component reads only its own counterpart, so
   // a or b may be this object.
   void interpolate(const Point2F& a, const Point2F& b, F32 t)
   { x = a.x * (1.0f - t) + b.x * t; y = a.y * (1.0f - t) + b.y * t; }

   bool operator==(const Point2F& o) const { return x == o.x && y == o.y; }
   bool operator!=(const Point2F& o) const { return !(*this == o); }
   Point2F operator+(const Point2F& o) const { return Point2F(x + o.x, y + o.y); }
   Point2F operator-(const Point2F& o) const { return Point2F(x - o.x, y - o.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   Point2F operator/(F32 s) const { return Point2F(x / s, y / s); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& o) { x += o.x; y += o.y; return *this; }
   Point2F& operator-=(const Point2F& o) { x -= o.x; y -= o.y; return *this; }
   Point2F& operator*=(F32 s) { x *= s; y *= s; return *this; }
   Point2F& operator/=(F32 s) { x /= s; y /= s; return *this; }
};

// Double-precision pair with a smaller set of operations than Point2F: it has no compound
// assignment, negation, division or operator!=.
class Point2D
{
public:
   F64 x, y;

   Point2D() : x(0), y(0) {}
   Point2D(F64 in_x, F64 in_y) : x(in_x), y(in_y) {}
   void set(F64 in_x, F64 in_y) { x = in_x; y = in_y; }
   F64 len() const { return std::sqrt(x * x + y * y); }
   void normalize();
   void normalize(F64 s);
   bool operator==(const Point2D& o) const { return x == o.x && y == o.y; }
   Point2D operator+(const Point2D& o) const { return Point2D(x + o.x, y + o.y); }
   Point2D operator-(const Point2D& o) const { return Point2D(x - o.x, y - o.y); }
   Point2D operator*(F64 s) const { return Point2D(x * s, y * s); }
};

// Used for positions, directions, scales and Euler angles alike, and as the base of PlaneF. Code
// elsewhere passes &x as the start of three floats, so x, y and z must stay adjacent and in this
// order.
class Point3F
{
public:
   F32 x, y, z;

   Point3F() : x(0), y(0), z(0) {}
   Point3F(F32 in_x, F32 in_y, F32 in_z) : x(in_x), y(in_y), z(in_z) {}

   void set(F32 in_x, F32 in_y, F32 in_z) { x = in_x; y = in_y; z = in_z; }
   void setMin(const Point3F& o) { x = getMin(x, o.x); y = getMin(y, o.y); z = getMin(z, o.z); }
   void setMax(const Point3F& o) { x = getMax(x, o.x); y = getMax(y, o.y); z = getMax(z, o.z); }
   void neg() { x = -x; y = -y; z = -z; }
   bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
   F32 len() const { return std::sqrt(x * x + y * y + z * z); }
   F32 length() const { return len(); }
   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 dot(const Point3F& o) const { return x * o.x + y * o.y + z * o.z; }
   // Order matters, as swapping the operands flips the sign: (1, 0, 0) cross (0, 1, 0) is (0, 0,
   // 1). Parallel operands give the zero vector.
   Point3F cross(const Point3F& o) const
   { return Point3F(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
   /// The zero vector becomes (0, 0, 1); otherwise v * (1 / length).
   void normalize();
   /// v * s / length, no zero test.
   void normalize(F32 s);
   /// a * (1 - t) + b * t.
   void interpolate(const Point3F& a, const Point3F& b, F32 t);
   /// Component-wise product.
   void convolve(const Point3F& o) { x *= o.x; y *= o.y; z *= o.z; }
   // Undoes convolve() up to rounding, provided no component of o is 0; a zero there yields an
   // infinity or NaN.
   void convolveInverse(const Point3F& o) { x /= o.x; y /= o.y; z /= o.z; }
   F32 least() const { return getMin(x, getMin(y, z)); }
   F32 most() const { return getMax(x, getMax(y, z)); }

   // Indexes from x, so 0, 1 and 2 select x, y and z. The index is not checked.
   F32& operator[](S32 i) { return (&x)[i]; }
   F32 operator[](S32 i) const { return (&x)[i]; }

   bool operator==(const Point3F& o) const { return x == o.x && y == o.y && z == o.z; }
   bool operator!=(const Point3F& o) const { return !(*this == o); }
   Point3F operator+(const Point3F& o) const { return Point3F(x + o.x, y + o.y, z + o.z); }
   Point3F operator-(const Point3F& o) const { return Point3F(x - o.x, y - o.y, z - o.z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& o) { x += o.x; y += o.y; z += o.z; return *this; }
   Point3F& operator-=(const Point3F& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
   Point3F& operator*=(F32 s) { x *= s; y *= s; z *= s; return *this; }
   Point3F& operator/=(F32 s) { x /= s; y /= s; z /= s; return *this; }
};

// Both names are aliases of Point3F, not separate types, so the compiler accepts any of the three
// for another and overloads cannot tell them apart. A constructor taking EulerF will therefore
// also take a position.
typedef Point3F VectorF;
typedef Point3F EulerF;

// Double-precision counterpart of Point3F without indexing, cross product or compound assignment.
class Point3D
{
public:
   F64 x, y, z;

   Point3D() : x(0), y(0), z(0) {}
   Point3D(F64 in_x, F64 in_y, F64 in_z) : x(in_x), y(in_y), z(in_z) {}
   void set(F64 in_x, F64 in_y, F64 in_z) { x = in_x; y = in_y; z = in_z; }
   F64 len() const { return std::sqrt(x * x + y * y + z * z); }
   F64 dot(const Point3D& o) const { return x * o.x + y * o.y + z * o.z; }
   void normalize();
   void normalize(F64 s);
   void interpolate(const Point3D& a, const Point3D& b, F64 t);
   bool operator==(const Point3D& o) const { return x == o.x && y == o.y && z == o.z; }
   Point3D operator+(const Point3D& o) const { return Point3D(x + o.x, y + o.y, z + o.z); }
   Point3D operator-(const Point3D& o) const { return Point3D(x - o.x, y - o.y, z - o.z); }
   Point3D operator*(F64 s) const { return Point3D(x * s, y * s, z * s); }
};

// Four-component value for whole matrix rows, columns and homogeneous points. When transformed by
// Matrix44F::mul, w weights the translation: 1 applies it in full, 0 leaves it out.
class Point4F
{
public:
   F32 x, y, z, w;

   // w starts at 0 like the rest, so a default-built value set up as a position still needs w = 1.
   Point4F() : x(0), y(0), z(0), w(0) {}
   Point4F(F32 in_x, F32 in_y, F32 in_z, F32 in_w) : x(in_x), y(in_y), z(in_z), w(in_w) {}
   void set(F32 in_x, F32 in_y, F32 in_z, F32 in_w) { x = in_x; y = in_y; z = in_z; w = in_w; }
   // w is blended like the other components and nothing is rescaled afterwards. t is not clamped,
   // and a or b may be this object.
   void interpolate(const Point4F& a, const Point4F& b, F32 t)
   {
      x = a.x * (1.0f - t) + b.x * t; y = a.y * (1.0f - t) + b.y * t;
      z = a.z * (1.0f - t) + b.z * t; w = a.w * (1.0f - t) + b.w * t;
   }
   F32& operator[](S32 i) { return (&x)[i]; }
   F32 operator[](S32 i) const { return (&x)[i]; }
   bool operator==(const Point4F& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const Point4F& o) const { return !(*this == o); }
};

inline F32 mDot(const Point3F& a, const Point3F& b) { return a.dot(b); }
// The cross product is complete in a temporary before the assignment, so res may point to a or b.
inline void mCross(const Point3F& a, const Point3F& b, Point3F* res) { *res = a.cross(b); }
inline Point3F mCross(const Point3F& a, const Point3F& b) { return a.cross(b); }
// Lets the scalar stand on the left; the member operators cover only the scalar on the right.
inline Point3F operator*(F32 s, const Point3F& p) { return p * s; }
inline Point2F operator*(F32 s, const Point2F& p) { return p * s; }

// The routines receive only the address of x and work in place, so the 2F, 2D, 3F or 3D in the
// name has to match the type's component count and precision.
inline void Point2F::normalize() { mPoint2FNormalize(&x); }
inline void Point2F::normalize(F32 s) { mPoint2FNormalizeToLength(&x, s); }
inline void Point2D::normalize() { mPoint2DNormalize(&x); }
inline void Point2D::normalize(F64 s) { mPoint2DNormalizeToLength(&x, s); }
inline void Point3F::normalize() { mPoint3FNormalize(&x); }
inline void Point3F::normalize(F32 s) { mPoint3FNormalizeToLength(&x, s); }
// The last argument is the destination, this object's own components; a and b are passed as
// addresses, not copies.
inline void Point3F::interpolate(const Point3F& a, const Point3F& b, F32 t) { mPoint3FInterpolate(&a.x, &b.x, t, &x); }
inline void Point3D::normalize() { mPoint3DNormalize(&x); }
inline void Point3D::normalize(F64 s) { mPoint3DNormalizeToLength(&x, s); }
inline void Point3D::interpolate(const Point3D& a, const Point3D& b, F64 t) { mPoint3DInterpolate(&a.x, &b.x, t, &x); }
