// Billboard details: the views and their pictures (snapshots of a real detail on black and
// on white, turned into colour and coverage), the choice of picture for the current view,
// and the facing square drawn with it.
#include "ts/tsLastDetail.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace
{
const F32 kPi = F32(M_PI);

/// The rotation of Euler angles (radians) as a matrix.
MatrixF eulerMatrix(F32 x, F32 y, F32 z)
{
   return MatrixF(EulerF(x, y, z));
}
}

//-----------------------------------------------------------------------------
// Views
//-----------------------------------------------------------------------------

TSLastDetail::Params::Params(U32 packed)
   : numEquatorSteps(packed & 0x7F), numPolarSteps((packed >> 7) & 0x3F),
     polarAngle(F32((packed >> 13) & 0x3F) * kPi / 128.0f), detail(S32((packed >> 19) & 0xF)),
     dimension((packed >> 23) & 0xFF), includePoles((packed >> 31) != 0)
{
}

F32 TSLastDetail::Params::polarStep() const
{
   // Splits the angle between the polar limit and the horizon into P parts. A limit of pi/8 with P
   // = 2 gives 3pi/16. The packed limit is at most 63pi/128, below pi/2, so the step is positive
   // whenever P is not 0.
   return numPolarSteps ? (kPi * 0.5f - polarAngle) / F32(numPolarSteps) : 0.0f;
}

MatrixF TSLastDetail::Params::viewMatrix(U32 n) const
{
   const U32 perStep = 2 * numPolarSteps + 1;
   // Numbers past the ring are the two pole views. With no equator steps every n lands here, which
   // also keeps the division by numEquatorSteps from being reached with 0.
   if (n >= numEquatorSteps * perStep)
      return eulerMatrix(n == numEquatorSteps * perStep ? kPi * 0.5f : -kPi * 0.5f, 0, 0);
   const U32 i = n / perStep, j = n % perStep;
   const F32 equator = F32(i) * 2.0f * kPi / F32(numEquatorSteps) - kPi;
   // The middle j, equal to P, gives a polar turn of 0. For E = 4 and P = 1, picture 5 is i = 1, j
   // = 2: an equator turn of -pi/2 and a polar turn of pi/2 - polarAngle.
   const F32 polar = (numPolarSteps ? polarAngle - kPi * 0.5f : 0.0f) + F32(j) * polarStep();
   return eulerMatrix(0, 0, equator) * eulerMatrix(polar, 0, 0);
}

TSLastDetail::TSLastDetail(TSShapeInstance* instance, U32 packed) : mParams(packed)
{
   static U32 sSerial = 0;
   TSShape* shape = instance->getShape();
   const U32 views = mParams.numViews();
   mTextures.setSize(views);
   for (U32 n = 0; n < views; n++)
   {
      mTextures[n] = nullptr;
      GBitmap* bitmap = instance->snapshot(mParams.dimension, mParams.dimension, true, mParams.viewMatrix(n),
                                           mParams.detail, 1.0f, true);
      // A failed view keeps its null slot, so the texture index remains the view number.
      if (!bitmap)
         continue;
      char name[64];
      // The serial is shared by all billboards, so pictures of different shapes do not get the
      // same texture name.
      std::snprintf(name, sizeof(name), "billboard/%u", sSerial++);
      mTextures[n] = new TextureRef(name, bitmap, RegisteredBitmapTexture, true);
   }
   // The square reaches one radius each way, the same extent the orthographic snapshot covers, so
   // a picture fills it exactly.
   const F32 r = shape->radius;
   mCorners[0].set(-r, 0, r);
   mCorners[1].set(r, 0, r);
   mCorners[2].set(r, 0, -r);
   mCorners[3].set(-r, 0, -r);
   mCenter = shape->center;
}

TSLastDetail::~TSLastDetail()
{
   for (TextureRef* t : mTextures)
      delete t;
}

void TSLastDetail::chooseBitmap(const MatrixF& modelview)
{
   // Multiplies the translation by the transposed rotation, which gives the direction from the eye
   // to the shape's center in the shape's own axes. The views are numbered in those axes.
   const F32* m = modelview.m;
   const Point3F v(m[0] * m[3] + m[4] * m[7] + m[8] * m[11], m[1] * m[3] + m[5] * m[7] + m[9] * m[11],
                   m[2] * m[3] + m[6] * m[7] + m[10] * m[11]);
   const Params& p = mParams;
   F32 t = 0;
   if (p.includePoles || p.numPolarSteps)
   {
      const F32 len = v.len();
      const F32 c = len > 0 ? v.z / len : 1.0f;
      // The clamp keeps rounding from pushing the cosine outside -1 to 1, where acos gives NaN. A
      // zero length counts as straight along the vertical axis.
      t = std::acos(c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c);
   }
   S32 index;
   if ((!p.includePoles || (p.polarAngle <= t && t <= kPi - p.polarAngle)) && p.numEquatorSteps)
   {
      // The factor 0.999 keeps the step below E at the end of the circle: with E = 4 an angle of
      // pi gives 3.996, so step 3 and not a fifth one.
      const S32 e = S32((std::atan2(v.x, v.y) + kPi) * 0.999f / (2.0f * kPi / F32(p.numEquatorSteps)));
      index = e * S32(2 * p.numPolarSteps + 1);
      if (p.numPolarSteps)
         index = S32(F32(index) + (t - p.polarAngle) / p.polarStep());
      mSpin = std::atan2(m[2], m[10]);
   }
   else
   {
      // Pole views follow the ring. Since polarAngle is below pi/2, comparing against it is enough
      // to tell the two ends apart.
      index = S32(p.numEquatorSteps * (2 * p.numPolarSteps + 1)) + (t > p.polarAngle ? 1 : 0);
      mSpin = std::atan2(m[5], m[4]);
   }
   const S32 last = S32(mTextures.size()) - 1;
   // The clamp covers rounding at the ends of the range; the result is used as an index without
   // another test.
   mBitmapIndex = index < 0 ? 0 : index > last ? last : index;
}

void TSLastDetail::render(F32 alpha)
{
   if (mTextures.empty())
      return;
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   MatrixF m;
   dgl::getModelviewMatrix(&m);
   Point3F t, c;
   m.getColumn(3, &t);
   m.mulVector(mCenter, &c);
   // Moves the origin to the shape's center, because the pictures were taken around it and the
   // corners are laid out around 0.
   m.setColumn(3, t + c);
   chooseBitmap(m);

   // The square turns about the viewing axis only.
   MatrixF turned(true);
   // Starting from the identity drops the modelview's rotation, which makes the square face the
   // viewer. Spins below 0.01 radians are left out.
   if (mSpin * mSpin > 0.0001f)
   {
      const F32 s = std::sin(mSpin), k = std::cos(mSpin);
      turned.setColumn(0, Point3F(k, 0, -s));
      turned.setColumn(2, Point3F(s, 0, k));
   }
   m.getColumn(3, &t);
   turned.setColumn(3, t);
   dgl::loadMatrix(turned);
   // Loading the turned matrix also dropped any scale, so the render scale is applied again here.
   const TSShapeInstance::RenderState& rs = TSShapeInstance::smRenderState;
   if (rs.hasRenderScale)
      glScalef(rs.renderScale.x, rs.renderScale.y, rs.renderScale.z);

   static const Point2F kTexCoords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
   static const Point3F kNormals[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, mCorners);
   glNormalPointer(GL_FLOAT, 0, kNormals);
   glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   const GLfloat colour[4] = {1, 1, 1, alpha};
   // Alpha is given both as material and as colour, so the fade works with lighting on or off.
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_TEXTURE_2D);
   TextureRef* texture = mTextures[mBitmapIndex];
   glBindTexture(GL_TEXTURE_2D, texture ? texture->getGLName() : 0);
   // The picture's own alpha carries the coverage; the fade comes through the colour.
   glColor4f(1, 1, 1, alpha);
   // Without this the transparent parts of the square would write depth and hide things drawn
   // behind it later.
   glDepthMask(GL_FALSE);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   // These states are set to fixed values, not to what the caller had.
   glDepthMask(GL_TRUE);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glColor4f(1, 1, 1, 1);
   glPopMatrix();
}

//-----------------------------------------------------------------------------
// The shape's billboard details, and pictures of an instance
//-----------------------------------------------------------------------------

void TSShape::setupBillboardDetails(TSShapeInstance* instance)
{
   if (!billboardDetails.empty())
      return;
   for (S32 i = 0; i < details.size(); i++)
   {
      // A negative subShapeNum marks a billboard, and its objectDetailNum is then the packed view
      // word.
      if (details[i].subShapeNum >= 0)
         continue;
      // Null padding keeps the index equal to the detail number: if only detail 3 is a billboard,
      // slots 0 to 2 are null. Nothing is added after the last billboard, so the list can be
      // shorter than details.
      while (S32(billboardDetails.size()) <= i)
         billboardDetails.push_back(nullptr);
      billboardDetails[i] = new TSLastDetail(instance, U32(details[i].objectDetailNum));
   }
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mip, const MatrixF& view, S32 detail, F32 intra,
                                   bool highQuality)
{
   // The instance is left at this detail, even when no picture can be made.
   setCurrentDetail(detail, intra);
   animate();
   S32 W = 0, H = 0;
   Platform::getWindowExtent(&W, &H);
   if (W <= 0 || H <= 0 || width == 0 || height == 0 || !GLBinding::isLoaded() || !mShape)
      return nullptr;

   // Oversampling: at most 2, and only when twice the picture fits the window.
   S32 s = 1;
   // The picture is drawn in the window itself, so its size limits the sampling. A 256 pixel
   // picture gets 2 x 2 samples in an 800 x 600 window but one in 640 x 480.
   if (highQuality && 2 * S32(width) <= W && 2 * S32(height) <= H)
      s = 2;
   const S32 sw = s * S32(width), sh = s * S32(height);
   if (sw > W || sh > H)
      return nullptr;
   const S32 x0 = W / 2 - sw / 2, y0 = H / 2 - sh / 2;

   // Everything changed here is put back afterwards.
   GLfloat clear[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
   GLint viewport[4];
   glGetIntegerv(GL_VIEWPORT, viewport);
   const bool culling = glIsEnabled(GL_CULL_FACE), lighting = glIsEnabled(GL_LIGHTING);
   F64 frustum[6];
   bool ortho = false;
   dgl::getFrustum(&frustum[0], &frustum[1], &frustum[2], &frustum[3], &frustum[4], &frustum[5], &ortho);
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();

   glViewport(x0, y0, sw, sh);
   const F32 r = mShape->radius;
   dgl::setFrustum(-r, r, -r, r, 1, 20 * r, true);
   MatrixF eye = view;
   Point3F forward;
   view.getColumn(1, &forward);
   // The eye stands ten radii back along the view's y axis, so the bounding sphere lies 9r to 11r
   // away, short of the far plane at 20r. The projection is orthographic, so the distance does not
   // change the size.
   eye.setColumn(3, mShape->center - forward * (10.0f * r));
   eye.inverse();
   dgl::loadMatrix(eye);
   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);
   // The buffers hold rows of exactly sw * 3 bytes. With the default alignment of 4, a row of 150
   // bytes would take 152 and the read would run past the end.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);

   std::vector<U8> black(size_t(sw) * size_t(sh) * 3), white(black.size());
   // An opaque pixel looks the same in both passes, while an empty one shows each background.
   for (S32 pass = 0; pass < 2; pass++)
   {
      const F32 c = F32(pass);
      glClearColor(c, c, c, c);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      drawDetail(detail, intra, 1.0f);
      glReadPixels(x0, y0, sw, sh, GL_RGB, GL_UNSIGNED_BYTE, pass ? white.data() : black.data());
   }
   glDisable(GL_DEPTH_TEST);
   glClearColor(clear[0], clear[1], clear[2], clear[3]);
   glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
   dgl::setFrustum(frustum[0], frustum[1], frustum[2], frustum[3], frustum[4], frustum[5], ortho);
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   if (culling)
      glEnable(GL_CULL_FACE);
   if (lighting)
      glEnable(GL_LIGHTING);

   // Colour and coverage from the two renders: coverage x 765 is what the white render
   // lacks of white plus what the black one has of black. Rows are read bottom-up.
   GBitmap* out = new GBitmap(width, height, mip, GBitmap::RGBA);
   for (S32 y = 0; y < S32(height); y++)
      for (S32 x = 0; x < S32(width); x++)
      {
         F32 total = 0, sum[3] = {0, 0, 0};
         S32 samples = 0, coverage = 0;
         for (S32 dy = 0; dy < s; dy++)
            for (S32 dx = 0; dx < s; dx++)
            {
               // Picture row 0 comes from the last row read, which is the top of the window area.
               const size_t at = (size_t(sh - 1 - (y * s + dy)) * size_t(sw) + size_t(x * s + dx)) * 3;
               const U8* b = &black[at];
               const U8* w = &white[at];
               // Opaque gives 765 and empty gives 0. Half-covered grey with 100 per channel on
               // black and 227 on white gives 300 + 765 - 681 = 384.
               const S32 c = b[0] + b[1] + b[2] + 765 - (w[0] + w[1] + w[2]);
               if (c <= 0)
                  continue;
               total += F32(c) / 765.0f;
               samples++;
               coverage += c;
               for (S32 k = 0; k < 3; k++)
                  sum[k] += b[k];
            }
         U8* pixel = out->getAddress(x, y);
         // Also guards the division below. Colours on black are already dimmed by coverage, so
         // dividing restores them: 100 / (384 / 765) gives 199.
         const bool covered = s == 1 ? samples > 0 : total > 0.01f;
         for (S32 k = 0; k < 3; k++)
         {
            const F32 v = covered ? sum[k] / total : 0.0f;
            pixel[k] = U8(v > 255.0f ? 255 : S32(v));
         }
         // Averages over the covered samples alone. The grey example gives 384 / 3 = 128, and one
         // opaque sample among four gives 255.
         const S32 a = samples ? coverage / (3 * samples) : 0;
         pixel[3] = U8(a > 255 ? 255 : a);
      }
   if (mip)
      out->buildMips(false);
   return out;
}
