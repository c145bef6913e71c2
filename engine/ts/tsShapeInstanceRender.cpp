// Drawing a shape instance: the current detail with its cross-fade into the next one, one
// detail's objects under their node transforms, and the choice of how detail textures are
// applied.
#include "ts/tsShapeInstance.h"

#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

// Draws the shape at its current detail level, cross-fading with the next one when the
// intra-detail position falls in the fade range. Each detail goes through drawDetail, which fills
// the static render state, has chooseDetailMethod pick how detail textures are applied, and draws
// the objects, with a second pass when the method asks for it. A negative detail level or a
// missing shape draws nothing.
void TSShapeInstance::render(F32 scale)
{
   if (mCurrentDetailLevel < 0 || !mShape)
      return;
   PROFILE_SCOPE(TSShapeInstanceRender);
   dgl::drawStatsCategory() = 3;

   const S32 d = mCurrentDetailLevel;
   const F32 i = mCurrentIntraDetailLevel;
   // With both entries missing the sum is -2, so a position of 0 or more takes the plain draw.
   const F32 in = d < mShape->alphaIn.size() ? mShape->alphaIn[d] : -1.0f;
   const F32 out = d < mShape->alphaOut.size() ? mShape->alphaOut[d] : -1.0f;
   const F32 a = getAlphaAlwaysValue();
   // Saved because the fades below overwrite the caller's alpha override; a scales each fade, so
   // an outer fade still applies.
   const bool wasAlways = mAlphaAlways;
   const F32 wasValue = mAlphaAlwaysValue;
   const bool nextCounts = d + 1 < mShape->details.size() && mShape->details[d + 1].size > 0;

   if (i <= in + out)
   {
      if (i > out)
      {
         // The next detail fades in under this one.
         if (nextCounts)
         {
            // Rises from 0 at in + out to a at out: with in = out = 0.25, a = 1 and i = 0.375 it
            // gives 0.5. Being in this branch means in is above 0.
            setAlphaAlways((in + out - i) * a / in);
            drawDetail(d + 1, 0.0f, scale);
         }
         mAlphaAlways = wasAlways;
         mAlphaAlwaysValue = wasValue;
         drawDetail(d, i, scale);
      }
      else
      {
         // This detail fades out over the next.
         if (nextCounts)
            drawDetail(d + 1, 0.0f, scale);
         // Set only after the next detail is drawn, so that one keeps the caller's alpha.
         setAlphaAlways(i * a / out);
         drawDetail(d, i, scale);
         mAlphaAlways = wasAlways;
         mAlphaAlwaysValue = wasValue;
      }
   }
   else
      drawDetail(d, i, scale);

   dgl::drawStatsCategory() = 0;
}

void TSShapeInstance::drawDetail(S32 d, F32 intra, F32 scale)
{
   if (d < 0 || !mShape || d >= mShape->details.size())
      return;
   const TSShape::Detail& detail = mShape->details[d];
   const S32 ss = detail.subShapeNum;
   const S32 od = detail.objectDetailNum;
   RenderState& rs = smRenderState;
   rs.nodeTransforms = mNodeTransforms.address();
   rs.numNodes = mNodeTransforms.size();
   rs.hasRenderScale = scale != 1.0f;
   rs.renderScale.set(scale, scale, scale);
   rs.detail = d;
   rs.intraDetail = intra;
   rs.alwaysAlpha = mAlphaAlways;
   rs.alwaysAlphaValue = getAlphaAlwaysValue();
   rs.currentTransform = nullptr;

   // A negative sub-shape marks a billboard detail. Its empty range merges no meshes, so the early
   // return below has nothing to restore.
   const S32 first = ss >= 0 ? mShape->subShapeFirstObject[ss] : 0;
   const S32 end = ss >= 0 ? first + mShape->subShapeNumObjects[ss] : 0;
   TSMesh::sizeMergeBuffers(mShape->mMergeBufferSize);
   // Visibility is not tested here or in the closing loop, so each applyMerge is paired with one
   // restoreMerge.
   for (S32 o = first; o < end; o++)
      if (TSMesh* mesh = mMeshObjects[o].getMesh(od))
         mesh->applyMerge();

   {
      PROFILE_SCOPE(TSShapeInstanceRenderBillboards);
      if (ss < 0)
      {
         if (d < S32(mShape->billboardDetails.size()) && mShape->billboardDetails[d])
            mShape->billboardDetails[d]->render(getAlphaAlwaysValue());
         return;
      }
   }

   {
      PROFILE_SCOPE(TSShapeInstanceMaterials);
      if (mMaterialList)
         for (const IflMaterialInstance& ifl : mIflMaterialInstances)
            if (ifl.iflMaterial && ifl.frame >= 0)
               mMaterialList->useFrameTexture(U32(ifl.iflMaterial->materialSlot), U32(ifl.iflMaterial->firstFrame + ifl.frame));
      chooseDetailMethod(d, intra);
      TSMesh::beginMaterials();
   }

   glMatrixMode(GL_MODELVIEW);
   for (S32 o = first; o < end; o++)
   {
      MeshObjectInstance& obj = mMeshObjects[o];
      TSMesh* mesh = obj.getMesh(od);
      if (obj.visible <= 0.01f || !mesh)
         continue;
      const MatrixF* transform =
         obj.nodeIndex >= 0 && obj.nodeIndex < S32(mNodeTransforms.size()) ? &mNodeTransforms[obj.nodeIndex] : nullptr;
      // Consecutive objects on the same node share one pushed matrix. The old one is popped first,
      // so at most one is on the stack; an object without a valid node draws under the caller's
      // matrix.
      if (transform != rs.currentTransform)
      {
         if (rs.currentTransform)
            glPopMatrix();
         if (transform)
         {
            glPushMatrix();
            dgl::multMatrix(*transform);
         }
         rs.currentTransform = transform;
      }
      if (obj.visible <= 0.99f)
      {
         TSMesh::beginFade(obj.visible);
         mesh->drawMesh(obj.frame, obj.matFrame, mMaterialList);
         TSMesh::endFade();
      }
      else
         mesh->drawMesh(obj.frame, obj.matFrame, mMaterialList);
   }
   if (rs.currentTransform)
      glPopMatrix();
   rs.currentTransform = nullptr;
   TSMesh::endMaterials();

   if (rs.detailMethod == DetailExtraPass)
   {
      TSMesh::beginDetailPass();
      for (S32 o = first; o < end; o++)
      {
         MeshObjectInstance& obj = mMeshObjects[o];
         TSMesh* mesh = obj.getMesh(od);
         if (obj.visible <= 0.01f || !mesh || !(mesh->meshType & TSMesh::HasDetailTexture))
            continue;
         // The first loop's matrix is already popped, so each object here pushes and pops its own.
         const bool push = obj.nodeIndex >= 0 && obj.nodeIndex < S32(mNodeTransforms.size());
         if (push)
         {
            glPushMatrix();
            dgl::multMatrix(mNodeTransforms[obj.nodeIndex]);
         }
         mesh->drawDetailPass(obj.frame, obj.matFrame, mMaterialList);
         if (push)
            glPopMatrix();
      }
      TSMesh::endDetailPass();
   }

   TSMesh::endMaterials();
   rs.nodeTransforms = nullptr;
   rs.numNodes = 0;
   for (S32 o = first; o < end; o++)
      if (TSMesh* mesh = mMeshObjects[o].getMesh(od))
         mesh->restoreMerge();
}

void TSShapeInstance::chooseDetailMethod(S32 dl, F32 intra)
{
   RenderState& rs = smRenderState;
   rs.detailUnit = 1;
   rs.baseUnit = 0;
   const bool wanted = mMaxDetailTextureLevel >= dl;
   rs.detailFade = 1.0f;
   // Among wanted levels only the last one fades: intra 0.25 gives 0.5, and from 0.5 up it stays
   // at 1.
   if (mMaxDetailTextureLevel <= dl && intra <= 0.5f)
      rs.detailFade = 2.0f * intra;

   if (!dgl::canUseMultitexture() || !dgl::textureCombineAvailable())
   {
      rs.detailMethod = wanted ? DetailExtraPass : NoDetailTexture;
      return;
   }
   const S32 units = gGLState.maxTextureUnits;
   if (!wanted)
      rs.detailMethod = NoDetailTexture;
   else if (rs.detailFade > 0.99f && units >= 2)
      rs.detailMethod = DetailOnePass;
   else if (rs.detailFade <= 0.9f && units >= 3)
   {
      rs.detailMethod = DetailOnePassFade;
      rs.detailUnit = 0;
      rs.baseUnit = 1;
   }
   else
      rs.detailMethod = DetailExtraPass;
}

#ifdef ORVANE_TEST_SEAMS
#include "console/console.h"
#include "platform/platformString.h"

ConsoleFunction(testSeamSuppressGLFeatures, void, 3, 3,
                "(multitexture, textureEnvCombine) Test builds: hides those features from shape drawing.")
{
   // Both flags are overwritten on each call, so passing false clears an earlier suppression.
   gGLState.suppressMultitexture = dAtob(argv[1]);
   gGLState.suppressTextureEnvCombine = dAtob(argv[2]);
}

ConsoleFunction(testSeamShapeDetailMethod, S32, 1, 1, "() Test builds: the detail-texture method of the last shape detail drawn.")
{
   // Billboard details return before a method is chosen, so after one this still reports the
   // previous mesh detail's method.
   return TSShapeInstance::smRenderState.detailMethod;
}
#endif
