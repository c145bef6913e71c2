#pragma once
// Billboard details: a shape drawn as one textured square facing the viewer, the texture
// picked from pictures of one of its real detail levels taken once from a ring of viewing
// directions (TSShapeInstance::snapshot). The shape owns one per billboard detail.
//
// The detail's packed word (its objectDetailNum): bits 0-6 the views around the vertical
// axis E, 7-12 the polar steps P on each side of the horizon, 13-18 the polar angle in
// units of pi/128, 19-22 the detail level pictured, 23-30 the pictures' size in pixels,
// 31 two extra views along the vertical axis. Views are numbered i x (2P + 1) + j for
// equator step i and polar step j, then the two pole views.
#include "core/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

class TSShapeInstance;
class TextureRef;

class TSLastDetail
{
public:
   struct Params
   {
      U32 numEquatorSteps = 0, numPolarSteps = 0;
      F32 polarAngle = 0;
      S32 detail = 0;
      U32 dimension = 0;
      bool includePoles = false;
      explicit Params(U32 packed);
      U32 numViews() const { return numEquatorSteps * (2 * numPolarSteps + 1) + (includePoles ? 2 : 0); }
      F32 polarStep() const;
      /// The view matrix of picture n (Z x X of the equator and polar turns).
      MatrixF viewMatrix(U32 n) const;
   };

   /// Pictures the instance's shape from every view (none without a window).
   TSLastDetail(TSShapeInstance* instance, U32 packed);
   ~TSLastDetail();
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   /// Draws the square with the picture nearest the current view, at alpha.
   void render(F32 alpha);
   /// Picks the picture and the square's spin from the modelview moved to the shape's
   /// center (row-major).
   void chooseBitmap(const MatrixF& modelview);

   const Params& params() const { return mParams; }
   S32 getBitmapIndex() const { return mBitmapIndex; }
   F32 getSpin() const { return mSpin; }
   /// Pictures made (null entries where a view gave none).
   S32 numTextures() const { return mTextures.size(); }
   bool hasTexture(S32 i) const { return i >= 0 && i < S32(mTextures.size()) && mTextures[i]; }

private:
   Params mParams;
   Point3F mCenter;
   S32 mBitmapIndex = -1;
   F32 mSpin = 0;
   Vector<TextureRef*> mTextures;
   Point3F mCorners[4];
};
