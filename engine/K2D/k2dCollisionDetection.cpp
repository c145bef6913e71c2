// Collision detection between a moving source body and a destination body: swept circle,
// polygon and circle-against-polygon tests, their contact points, and the dispatch by the
// two bodies' detection modes.
#include "K2D/k2dObjectMarkers.h"
#include "K2D/k2dPhysics.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include <cmath>

namespace
{
// Finds whether and when a moving source body touches a destination body within a time step, and
// writes the contact points, normal and time into a status record. calculateCollision checks its
// input and runs one or more tests by the two detection modes; in a chain the first miss ends the
// work and each later hit overwrites the earlier result. Circles are solved directly, polygons by
// separating axes, and a circle against a polygon by nearest point and then by sweep. The normal
// points from the destination towards the source. The tests share global scratch arrays, so one
// must finish before the next begins.
enum { MaxAxes = 2 * k2dPhysics::MaxPolygonPoints + 1 };

// Scratch of the tests, sized once for the largest polygons: the tests allocate nothing and
// are not re-entrant (main thread only).
Point2F gAxes[MaxAxes];
// Holds one of two quantities for each axis, told apart by gAxisTimed: a touch time in seconds, or
// a negative overlap not yet divided by the axis length.
F32 gAxisValues[MaxAxes];
bool gAxisTimed[MaxAxes];
// polygonTest keeps the source polygon here in the destination's frame; findContactPoints then
// overwrites it with world positions. Anything needed from the first form must be taken before
// that call.
Point2F gPolyA[k2dPhysics::MaxPolygonPoints];
Point2F gPolyB[k2dPhysics::MaxPolygonPoints];

inline F32 cross(const Point2F &a, const Point2F &b) { return a.x * b.y - a.y * b.x; }
inline Point2F perp(const Point2F &v) { return Point2F(-v.y, v.x); }
// A vector of zero or infinite length yields the fallback, so callers never divide by zero; those
// that need a usable direction pass a fallback of their own.
inline Point2F unit(const Point2F &v, const Point2F &fallback = Point2F(0, 0))
{
   const F32 l = v.len();
   return l > 0.0f && std::isfinite(l) ? v / l : fallback;
}
inline Point2F scaledTo(const Point2F &v, F32 length) { return unit(v) * length; }
inline Point2F rotate(const F32 *m, const Point2F &v) { return k2dVector(v).multiplyByMatrix(m); }
// The transpose of a rotation matrix is its inverse, so this undoes rotate() for the same matrix.
inline Point2F rotateBack(const F32 *m, const Point2F &v) { return k2dVector(v).multiplyByTranspose(m); }

void setOneContact(k2dCollisionStatus *status, const Point2F &src, const Point2F &dst)
{
   status->mContactCount = 1;
   status->mSrcContacts[0] = src;
   status->mDstContacts[0] = dst;
}

/// The earliest root of a t^2 + b t + c = 0 in [0, limit], the smaller root first.
bool earliestRoot(F32 a, F32 b, F32 c, F32 limit, F32 &t)
{
   F32 r0, r1;
   // With almost no squared term the equation is treated as linear; if the linear term is also
   // gone, nothing changes with t and there is no root to report.
   if (std::fabs(a) < 1e-12f)
   {
      if (std::fabs(b) < 1e-12f)
         return false;
      r0 = r1 = -c / b;
   }
   else
   {
      const F32 disc = b * b - 4.0f * a * c;
      if (disc < 0.0f)
         return false;
      // b and the root are added with the same sign, which avoids subtracting nearly equal
      // numbers; the other root follows from c / q. For t^2 - 5t + 4 = 0, disc is 9, q is 4, and
      // the roots are 4 and 1, swapped to 1 and 4.
      const F32 q = -0.5f * (b + (b < 0.0f ? -1.0f : 1.0f) * std::sqrt(disc));
      r0 = q / a;
      r1 = q != 0.0f ? c / q : r0;
      if (r0 > r1)
         std::swap(r0, r1);
   }
   if (r0 >= 0.0f && r0 <= limit)
      t = r0;
   else if (r1 >= 0.0f && r1 <= limit)
      t = r1;
   else
      return false;
   return std::isfinite(t);
}

/// Supporting feature of a world polygon for a search direction: at most two vertices
/// whose projection lies within 0.001 of the smallest.
U32 supportFeature(const Point2F *poly, U32 n, const Point2F &dir, Point2F out[2])
{
   // Needs at least one point. The direction should have unit length, because the tolerance of
   // 0.001 is applied to projections on it.
   F32 lowest = poly[0].dot(dir);
   for (U32 i = 1; i < n; i++)
      lowest = getMin(lowest, poly[i].dot(dir));
   const Point2F side = perp(dir);
   U32 count = 0;
   F32 lo = 0, hi = 0;
   for (U32 i = 0; i < n; i++)
   {
      if (poly[i].dot(dir) >= lowest + 0.001f)
         continue;
      // Among the vertices that qualify, out[0] ends as the one lowest along the perpendicular and
      // out[1] as the highest, so several points on one straight edge reduce to its two ends.
      const F32 s = poly[i].dot(side);
      if (count == 0)
      {
         out[0] = out[1] = poly[i];
         lo = hi = s;
         count = 1;
      }
      else if (count == 1)
      {
         if (s < lo)
         {
            out[0] = poly[i];
            lo = s;
         }
         else
         {
            out[1] = poly[i];
            hi = s;
         }
         count = 2;
      }
      else if (s < lo)
      {
         out[0] = poly[i];
         lo = s;
      }
      else if (s > hi)
      {
         out[1] = poly[i];
         hi = s;
      }
   }
   return count;
}

Point2F closestOnSegment(const Point2F &p, const Point2F &a, const Point2F &b)
{
   const Point2F e = b - a;
   const F32 l2 = e.lenSquared();
   // A segment whose ends coincide would divide by zero below; its one point is the answer.
   if (l2 <= 0.0f)
      return a;
   return a + e * getMax(0.0f, getMin(1.0f, (p - a).dot(e) / l2));
}

void worldPolygon(const k2dPhysics *p, F32 time, Point2F *out)
{
   const Vector<Point2F> &poly = p->getScaledPolygon();
   // Only a positive time moves the body. Overlap depths arrive here as negative times and must
   // leave the polygon where it is.
   const Point2F offset = p->getPosition() + (time > 0.0f ? p->getLinearVelocity() * time : Point2F(0, 0));
   for (U32 i = 0; i < poly.size(); i++)
      out[i] = offset + rotate(p->getRotationMatrix(), poly[i]);
}
} // namespace

//-----------------------------------------------------------------------------
// Contact points of the polygon test
//-----------------------------------------------------------------------------

static bool findContactPoints(k2dCollisionStatus *status)
{
   K2D_OBJECT_PROFILE_SCOPE(K2D_k2dPhysics_findContactPoints);
   const k2dPhysics *S = status->mSrcPhysics, *D = status->mDstPhysics;
   const U32 nA = S->getScaledPolygon().size(), nB = D->getScaledPolygon().size();
   const F32 time = status->mCollisionTimeReal;
   worldPolygon(S, time, gPolyA);
   worldPolygon(D, time, gPolyB);
   const Point2F n = status->mCollisionNormal;
   Point2F fa[2], fb[2];
   // The normal points towards the source, so the source's smallest projection on it is the side
   // facing the destination; the destination uses the reversed normal for the same reason.
   const U32 ca = supportFeature(gPolyA, nA, n, fa);
   const U32 cb = supportFeature(gPolyB, nB, -n, fb);
   if (ca == 0 || cb == 0)
      return false;
   if (ca == 1 && cb == 1)
      setOneContact(status, fa[0], fb[0]);
   else if (ca == 1)
      setOneContact(status, fa[0], closestOnSegment(fa[0], fb[0], fb[1]));
   else if (cb == 1)
      setOneContact(status, closestOnSegment(fb[0], fa[0], fa[1]), fb[0]);
   else
   {
      // Edge against edge: the shared extent along the perpendicular of the normal.
      const Point2F side = perp(n);
      const F32 a0 = fa[0].dot(side), a1 = fa[1].dot(side);
      const F32 b0 = getMin(fb[0].dot(side), fb[1].dot(side)), b1 = getMax(fb[0].dot(side), fb[1].dot(side));
      // A source edge from 0 to 4 and a destination edge from 3 to 7 share 3 to 4, which gives two
      // contacts.
      F32 lo = getMax(getMin(a0, a1), b0), hi = getMin(getMax(a0, a1), b1);
      if (lo > hi)
      {
         // Extents that do not overlap (beyond the feature tolerance) refuse a swept contact.
         if (time >= 0.0f && lo > hi + 0.001f)
            return false;
         // Extents that miss by no more than the tolerance, or that belong to an overlap, become
         // one contact midway between them.
         lo = hi = 0.5f * (lo + hi);
      }
      const F32 span = a1 - a0;
      auto pointAt = [&](F32 e) {
         // Turns a coordinate along the perpendicular back into a point on the source edge,
         // clamped to its ends; an edge with no extent there gives its first point.
         const F32 u = std::fabs(span) > 1e-12f ? getMax(0.0f, getMin(1.0f, (e - a0) / span)) : 0.0f;
         return fa[0] + (fa[1] - fa[0]) * u;
      };
      const Point2F s0 = pointAt(lo), s1 = pointAt(hi);
      setOneContact(status, s0, closestOnSegment(s0, fb[0], fb[1]));
      // A shared extent of 0.001 or less would give two contacts at nearly the same place, so the
      // first stands alone.
      if (hi - lo > 0.001f)
      {
         status->mContactCount = 2;
         status->mSrcContacts[1] = s1;
         status->mDstContacts[1] = closestOnSegment(s1, fb[0], fb[1]);
      }
   }
   status->mContact = true;
   return true;
}

//-----------------------------------------------------------------------------
// The tests
//-----------------------------------------------------------------------------

static bool circleTest(F32 elapsed, k2dCollisionStatus *status)
{
   const k2dPhysics *S = status->mSrcPhysics, *D = status->mDstPhysics;
   const F32 rS = S->getCollisionCircleRadius(), rD = D->getCollisionCircleRadius(), rr = rS + rD;
   const Point2F d = D->getPosition() - S->getPosition();
   const F32 dl = d.len();
   const F32 gap = dl - rr;
   // Motion as seen from the destination, which lets the sweep treat that circle as standing
   // still.
   const Point2F rel = S->getLinearVelocity() - D->getLinearVelocity();
   const Point2F m = rel * elapsed;
   if (gap < 0.0f)
   {
      // With the centres together there is no line between them to push along, so the direction
      // opposite to the source's motion is taken, or (0, -1) if it has none.
      if (mIsZeroF32(dl))
      {
         const F32 a = rr * 0.5f;
         const Point2F o = S->mLinearVelocityActive ? scaledTo(-S->getLinearVelocity(), a) : Point2F(0, -a);
         setOneContact(status, S->getPosition() - o, D->getPosition() + o);
         status->mCollisionNormal = unit(o, Point2F(0, -1));
      }
      else
      {
         setOneContact(status, S->getPosition() + scaledTo(d, rS), D->getPosition() - scaledTo(d, rD));
         status->mCollisionNormal = unit(-d);
         status->mCollisionTimeNorm = 0.0f;
         status->mCollisionTimeReal = -gap;
      }
      status->mOverlapped = true;
      status->mContact = true;
      return true;
   }
   const F32 ml = m.len();
   // Motion shorter than the gap cannot close it. The check on ml also protects the division
   // below, and a source whose velocity is inactive is not swept at all.
   if (ml < gap || !S->mLinearVelocityActive || ml <= 0.0f)
      return false;
   // Distance along the motion to the point nearest the other centre; zero or less means the
   // circles are not approaching.
   const F32 k = (m / ml).dot(d);
   if (k <= 0.0f)
      return false;
   const F32 perp2 = dl * dl - k * k;
   if (perp2 >= rr * rr)
      return false;
   // Steps back from that nearest point to where the centres are exactly rr apart. With centres 10
   // apart, rr 2 and motion of 20 straight at the target, travel is 10 - 2 = 8, which is 0.4 of
   // the step.
   const F32 travel = k - std::sqrt(rr * rr - perp2);
   if (travel > ml)
      return false;
   // Time along the relative motion (never past the step).
   const F32 t = getMax(0.0f, getMin(elapsed, travel / rel.len()));
   const Point2F sp = S->getPosition() + S->getLinearVelocity() * t;
   const Point2F dp = D->getPosition() + D->getLinearVelocity() * t;
   const Point2F e = dp - sp;
   setOneContact(status, sp + scaledTo(e, rS), dp - scaledTo(e, rD));
   status->mCollisionNormal = unit(-e, unit(-d));
   status->mCollisionTimeReal = t;
   status->mCollisionTimeNorm = elapsed > 0.0f ? t / elapsed : 0.0f;
   status->mOverlapped = false;
   status->mContact = true;
   return true;
}

static bool polygonTest(F32 elapsed, k2dCollisionStatus *status)
{
   const k2dPhysics *S = status->mSrcPhysics, *D = status->mDstPhysics;
   const U32 nA = S->getScaledPolygon().size(), nB = D->getScaledPolygon().size();
   if (nA == 0 || nB == 0)
      return false;
   const F32 *RD = D->getRotationMatrix();
   // The source's polygon in the destination's frame.
   const Point2F p = rotateBack(RD, S->getPosition() - D->getPosition());
   const Point2F v = rotateBack(RD, S->getLinearVelocity() - D->getLinearVelocity());
   Point2F *A = gPolyA;
   const Point2F *B = D->getScaledPolygon().address();
   for (U32 i = 0; i < nA; i++)
      A[i] = rotateBack(RD, rotate(S->getRotationMatrix(), S->getScaledPolygon()[i])) + p;

   // One axis for the motion and one per edge fill the arrays at most to MaxAxes for full
   // polygons. Two segments record up to seven, so MaxPolygonPoints must be at least 3.
   U32 axes = 0;
   auto testAxis = [&](const Point2F &axis) -> bool {
      F32 minA = A[0].dot(axis), maxA = minA, minB = B[0].dot(axis), maxB = minB;
      for (U32 i = 1; i < nA; i++)
      {
         const F32 d = A[i].dot(axis);
         minA = getMin(minA, d);
         maxA = getMax(maxA, d);
      }
      for (U32 i = 1; i < nB; i++)
      {
         const F32 d = B[i].dot(axis);
         minB = getMin(minB, d);
         maxB = getMax(maxB, d);
      }
      const F32 d0 = minA - maxB, d1 = minB - maxA;
      gAxes[axes] = axis;
      // Both differences negative means the spans overlap, and the larger one is the shallower way
      // out: spans 0 to 4 and 3 to 9 give -9 and -1, so -1 is kept.
      if (d0 <= -0.0001f && d1 <= -0.0001f)
      {
         gAxisValues[axes] = getMax(d0, d1);
         gAxisTimed[axes++] = false;
         return true;
      }
      const F32 s = v.dot(axis);
      // Spans that are apart and do not approach each other prove a miss. A zero axis from two
      // equal neighbouring points also ends here, so neighbouring points must differ.
      if (std::fabs(s) < 0.0001f)
         return false;
      // Times at which the spans start and stop overlapping. With spans 0 to 2 and 5 to 8 and a
      // speed of 6, t0 is 8 / 6 and t1 is 3 / 6; after the swap the touch is at 0.5. The axis
      // length cancels out, so axes need not be normalised.
      F32 t0 = -d0 / s, t1 = d1 / s;
      if (t0 > t1)
         std::swap(t0, t1);
      const F32 t = t0 > 0.0f ? t0 : t1;
      // Written as a negated range so that a time that is not a number is refused as well.
      if (!(t >= 0.0001f && t <= elapsed))
         return false;
      gAxisValues[axes] = t;
      gAxisTimed[axes++] = true;
      return true;
   };

   // Motion has no part along its own perpendicular, so spans apart on this axis stay apart and
   // the bodies pass each other by.
   if (v.lenSquared() > 0.0001f && !testAxis(perp(v)))
      return false;
   if (nA > 1)
      for (U32 i = 0; i < nA; i++)
         if (!testAxis(perp(A[i] - A[(i + nA - 1) % nA])))
            return false;
   if (nB > 1)
      for (U32 i = 0; i < nB; i++)
         if (!testAxis(perp(B[i] - B[(i + nB - 1) % nB])))
            return false;
   // The edge normals of a segment say nothing about its ends, so its own direction is added as an
   // axis.
   if (nB == 2 && !testAxis(B[1] - B[0]))
      return false;
   if (nA == 2 && !testAxis(A[1] - A[0]))
      return false;
   if (axes == 0)
      return false;

   S32 best = -1;
   // The bodies touch only when the last separated axis closes, so the latest time wins and its
   // axis gives the normal.
   for (U32 i = 0; i < axes; i++)
      if (gAxisTimed[i] && gAxisValues[i] > 0.0f && (best < 0 || gAxisValues[i] > gAxisValues[best]))
         best = S32(i);
   F32 value;
   if (best >= 0)
      value = gAxisValues[best];
   else
   {
      F32 bestValue = 0.0f;
      for (U32 i = 0; i < axes; i++)
      {
         const F32 l = gAxes[i].len();
         if (l <= 0.0f)
            continue;
         // Overlaps carry the length of their axis and are comparable only after dividing by it.
         // The value nearest zero wins, -0.2 over -1.5, as the shortest way to part the bodies.
         const F32 scaled = gAxisValues[i] / l;
         if (best < 0 || scaled > bestValue)
         {
            best = S32(i);
            bestValue = scaled;
         }
      }
      if (best < 0)
         return false;
      value = bestValue;
   }
   Point2F normal = unit(rotate(RD, gAxes[best]));
   if (normal.isZero())
      return false;
   // Oriented from the destination towards the source, by the polygons' centres.
   Point2F ca(0, 0), cb(0, 0);
   for (U32 i = 0; i < nA; i++)
      ca += A[i];
   for (U32 i = 0; i < nB; i++)
      cb += B[i];
   const Point2F centres = rotate(RD, ca / F32(nA) - cb / F32(nB));
   // An edge's perpendicular may point either way, so it is flipped when it disagrees with the
   // line between the centres.
   if (normal.dot(centres) < 0.0f)
      normal = -normal;
   status->mCollisionNormal = normal;
   status->mCollisionTimeReal = value;
   status->mCollisionTimeNorm = elapsed > 0.0f ? value / elapsed : 0.0f;
   status->mOverlapped = value < 0.0f;
   // findContactPoints reads the normal and the time from the status, so both must be stored
   // before this call.
   return findContactPoints(status);
}

/// A circle (centre c relative to the polygon body, radius r, moving by m over the step)
/// against the polygon of body P. Contacts are relative to P; the normal points from the
/// polygon towards the circle. time < 0 reports an overlap (its depth, negated).
static bool circleAgainstPolygon(const k2dPhysics *P, const Point2F &c, F32 r, const Point2F &m, F32 elapsed,
                                 Point2F &circleContact, Point2F &polyContact, Point2F &normal, F32 &fraction,
                                 bool &overlapped)
{
   const Vector<Point2F> &poly = P->getScaledPolygon();
   const U32 n = poly.size();
   if (n == 0)
      return false;
   Point2F *p = gPolyB;
   // Rotated but not moved: the circle's centre is given relative to the body, which keeps both in
   // the same coordinates.
   for (U32 i = 0; i < n; i++)
      p[i] = rotate(P->getRotationMatrix(), poly[i]);

   // Overlap at the start.
   bool inside = true;
   // Starting at the radius means that only points strictly closer than r count as an overlap; a
   // circle that just touches goes on to the sweep.
   F32 bestDist = r;
   bool found = false;
   Point2F closest(0, 0), centroid(0, 0);
   for (U32 i = 0; i < n; i++)
   {
      const Point2F &a = p[i], &b = p[(i + n - 1) % n];
      centroid += a;
      const Point2F e = b - a, w = c - a;
      // Relies on a convex polygon wound like (0, 0), (1, 0), (1, 1), (0, 1). The outward edge
      // normals further down depend on the same winding.
      if (cross(e, w) > 0.0f)
         inside = false;
      const F32 d = w.dot(e);
      Point2F candidate;
      if (d < 0.0f)
         candidate = a;
      else if (d <= e.lenSquared())
         candidate = e.lenSquared() > 0.0f ? a + e * (d / e.lenSquared()) : a;
      else
         continue;
      const F32 dist = (candidate - c).len();
      if (dist < bestDist)
      {
         bestDist = dist;
         closest = candidate;
         found = true;
      }
   }
   centroid /= F32(n);
   if (found)
   {
      const Point2F w = scaledTo(closest - c, r);
      const Point2F towards = w.isZero() ? scaledTo(centroid - c, r) : w;
      // From outside, the contact is the rim point nearest the polygon; from inside, it is the
      // opposite one, since the whole circle has to come out. With r 3 and the edge 1 away, the
      // depth is 2 from outside and 4 from inside.
      circleContact = inside ? c - towards : c + towards;
      polyContact = closest;
      normal = unit(polyContact - circleContact, unit(c - centroid, Point2F(0, -1)));
      fraction = -(polyContact - circleContact).len();
      overlapped = true;
      return true;
   }

   // Swept: the earliest touch of a vertex or an edge's line within the edge.
   F32 best = 1.0f;
   S32 hitVertex = -1, hitEdge = -1;
   for (U32 i = 0; i < n; i++)
   {
      const Point2F w = c - p[i];
      F32 t;
      // Solves for the share of the step at which the centre is r away from the vertex. Passing
      // best as the limit discards later touches at once.
      if (earliestRoot(m.lenSquared(), 2.0f * m.dot(w), w.lenSquared() - r * r, best, t) &&
          (hitVertex < 0 && hitEdge < 0 ? true : t < best))
      {
         best = t;
         hitVertex = S32(i);
         hitEdge = -1;
      }
   }
   for (U32 i = 0; i < n; i++)
   {
      const Point2F &a = p[(i + n - 1) % n], &b = p[i];
      const Point2F e = b - a;
      const F32 e2 = e.lenSquared();
      if (e2 <= 0.0f)
         continue;
      // The cross products give the distance to the edge's line times the edge length, hence e2 on
      // the right side. For an edge (0, 0) to (4, 0), c (2, -5), m (0, 10) and r 1, k0 is -20, k1
      // is 40 and the first root is 0.4, with the centre at y = -1.
      const F32 k0 = cross(e, c - a), k1 = cross(e, m);
      F32 t;
      if (!earliestRoot(k1 * k1, 2.0f * k0 * k1, k0 * k0 - r * r * e2, best, t))
         continue;
      // The line runs on beyond the edge, so the touch counts only if it falls between the two
      // ends; touches at the ends belong to the vertex loop.
      const F32 u = e.dot(c + m * t - a) / e2;
      if (u < 0.0f || u > 1.0f)
         continue;
      if ((hitVertex < 0 && hitEdge < 0) || t < best)
      {
         best = t;
         hitEdge = S32(i);
         hitVertex = -1;
      }
   }
   if (hitVertex < 0 && hitEdge < 0)
      return false;
   const Point2F at = c + m * best;
   if (hitEdge >= 0)
   {
      const Point2F &a = p[(hitEdge + n - 1) % n], &b = p[hitEdge];
      const Point2F e = b - a;
      polyContact = a + e * (e.dot(at - a) / e.lenSquared());
      normal = unit(Point2F(e.y, -e.x));
   }
   else
   {
      const Point2F &v = p[hitVertex];
      polyContact = v;
      Point2F sum(0, 0);
      const Point2F &prev = p[(hitVertex + n - 1) % n], &next = p[(hitVertex + 1) % n];
      const Point2F n1(v.y - prev.y, -(v.x - prev.x)), n2(next.y - v.y, -(next.x - v.x));
      // Each adjoining edge that faces the circle adds its outward normal. At the corner (0, 0) of
      // a unit square, a circle coming from (-1, -1) gets both, giving the diagonal.
      if (n1.dot(at - v) > 0.0f)
         sum += unit(n1);
      if (n2.dot(at - v) > 0.0f)
         sum += unit(n2);
      normal = unit(sum, unit(at - v, Point2F(0, -1)));
   }
   circleContact = polyContact;
   fraction = best;
   overlapped = false;
   return true;
}

static void fillCirclePolygon(k2dCollisionStatus *status, F32 elapsed, const Point2F &base, const Point2F &src,
                              const Point2F &dst, const Point2F &normal, F32 fraction, bool overlapped)
{
   // The contacts were computed relative to the polygon's body, so its position is added back
   // here.
   setOneContact(status, base + src, base + dst);
   status->mCollisionNormal = normal;
   status->mOverlapped = overlapped;
   status->mContact = true;
   if (overlapped)
   {
      status->mCollisionTimeReal = fraction;
      status->mCollisionTimeNorm = 0.0f;
   }
   else
   {
      // For a sweep, fraction is a share of the step: 0.5 of a 0.02 second step is 0.01 seconds.
      // For an overlap it is the negated depth and is stored unscaled above.
      status->mCollisionTimeReal = elapsed * fraction;
      status->mCollisionTimeNorm = fraction;
   }
}

static bool circlePolygonTest(F32 elapsed, k2dCollisionStatus *status)
{
   const k2dPhysics *S = status->mSrcPhysics, *D = status->mDstPhysics;
   Point2F cc, pc, normal;
   F32 fraction;
   bool overlapped;
   if (!circleAgainstPolygon(D, S->getPosition() - D->getPosition(), S->getCollisionCircleRadius(),
                             S->getLinearVelocity() * elapsed, elapsed, cc, pc, normal, fraction, overlapped))
      return false;
   // The polygon is the destination here, so the helper's normal, from polygon to circle, already
   // points at the source.
   fillCirclePolygon(status, elapsed, D->getPosition(), cc, pc, normal, fraction, overlapped);
   return true;
}

static bool polygonCircleTest(F32 elapsed, k2dCollisionStatus *status)
{
   const k2dPhysics *S = status->mSrcPhysics, *D = status->mDstPhysics;
   Point2F cc, pc, normal;
   F32 fraction;
   bool overlapped;
   if (!circleAgainstPolygon(S, D->getPosition() - S->getPosition(), D->getCollisionCircleRadius(),
                             (D->getLinearVelocity() - S->getLinearVelocity()) * elapsed, elapsed, cc, pc, normal,
                             fraction, overlapped))
      return false;
   // The polygon is the source here, so the contacts change places and the normal is negated to
   // keep pointing from destination to source.
   fillCirclePolygon(status, elapsed, S->getPosition(), pc, cc, -normal, fraction, overlapped);
   return true;
}

//-----------------------------------------------------------------------------
// Dispatch
//-----------------------------------------------------------------------------

bool k2dPhysics::calculateCollision(F32 elapsed, k2dCollisionStatus *status)
{
   // Cleared before the checks, so a refused call does not leave marks from an earlier one. The
   // caller supplies mDstPhysics; the source is filled in below.
   status->mHandled = false;
   status->mContact = false;
   if (elapsed < 0.0f || !std::isfinite(elapsed))
   {
      Con::printWarning("k2dPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", elapsed);
      return false;
   }
   k2dPhysics *D = status->mDstPhysics;
   if (!mInitialised || !D || !D->mInitialised)
   {
      Con::printWarning("k2dPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }
   status->mSrcPhysics = this;
   status->mFullTimeStep = elapsed;
   status->mContactCount = 0;
   const eCollisionDetection src = mCollisionDetectionMode, dst = D->mCollisionDetectionMode;
   // A custom source hands the whole decision to its owner. A custom destination is not tested at
   // all, so such a pair is handled only when the custom body is the source.
   if (src == CUSTOM_DETECTION)
      return mOwner ? mOwner->customCollision(elapsed, status) : false;
   if (dst == CUSTOM_DETECTION)
      return false;
   switch (src)
   {
   case FULL:
      // The inexpensive circle test comes first and a miss there skips the rest. On success the
      // status holds the last test's result, and after a miss it may hold an earlier test's
      // values, so callers go by the return value.
      if (dst == FULL)
         return circleTest(elapsed, status) && circlePolygonTest(elapsed, status) &&
                polygonCircleTest(elapsed, status) && polygonTest(elapsed, status);
      if (dst == CIRCLE)
         return circleTest(elapsed, status) && polygonCircleTest(elapsed, status);
      return circlePolygonTest(elapsed, status) && polygonTest(elapsed, status);
   case CIRCLE:
      if (dst == FULL)
         return circleTest(elapsed, status) && circlePolygonTest(elapsed, status);
      if (dst == CIRCLE)
         return circleTest(elapsed, status);
      return circlePolygonTest(elapsed, status);
   default: // POLYGON
      if (dst == FULL)
         return polygonCircleTest(elapsed, status) && polygonTest(elapsed, status);
      if (dst == CIRCLE)
         return polygonCircleTest(elapsed, status);
      return polygonTest(elapsed, status);
   }
}

void k2dPhysics::mirrorStatus(const k2dCollisionStatus &status, k2dCollisionStatus &mirrored)
{
   // Copies everything, the normal and times included, and then swaps the paired fields. The two
   // arguments must be different records, because status is still read after mirrored has been
   // written.
   mirrored = status;
   mirrored.mSrcObject = status.mDstObject;
   mirrored.mDstObject = status.mSrcObject;
   mirrored.mSrcPhysics = status.mDstPhysics;
   mirrored.mDstPhysics = status.mSrcPhysics;
   for (U32 i = 0; i < 2; i++)
   {
      mirrored.mSrcContacts[i] = status.mDstContacts[i];
      mirrored.mDstContacts[i] = status.mSrcContacts[i];
   }
}
