// Drawing shape instances without a window: the cross-fade between a detail and the next,
// the choice of detail-texture method, and the GL state the material switches make, seen
// through recording stand-ins put into the GL call pointers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/platformMemory.h"
#include "platform/platformGL.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"
#include "tsTestUtil.h"

namespace
{
/// Records each detail drawn: detail, intra-detail and the always-alpha value at the time.
struct RecordingInstance : TSShapeInstance
{
   using TSShapeInstance::TSShapeInstance;
   std::vector<std::tuple<S32, F32, F32>> drawn;
   void drawDetail(S32 d, F32 intra, F32) override { drawn.emplace_back(d, intra, getAlphaAlwaysValue()); }
};

/// The GL calls of one draw, as text.
std::vector<std::string> gCalls;
void recordEnable(GLenum cap) { gCalls.push_back("enable " + std::to_string(cap)); }
void recordDisable(GLenum cap) { gCalls.push_back("disable " + std::to_string(cap)); }
void recordBind(GLenum, GLuint name) { gCalls.push_back("bind " + std::to_string(name)); }
void recordDepthMask(GLboolean on) { gCalls.push_back(on ? "depth on" : "depth off"); }
void recordDraw(GLenum mode, GLsizei count, GLenum, const GLvoid*)
{
   gCalls.push_back("draw " + std::to_string(mode) + " " + std::to_string(count));
}
void recordGetFloat(GLenum, GLfloat* out)
{
   for (S32 i = 0; i < 16; i++)
      out[i] = (i % 5) == 0 ? 1.0f : 0.0f;
}
void ignoreTexParameter(GLenum, GLenum, GLint) {}
void ignoreColour(GLfloat, GLfloat, GLfloat, GLfloat) {}
void ignoreMaterial(GLenum, GLenum, const GLfloat*) {}
void ignoreClientState(GLenum) {}
void ignoreVertexPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void ignoreNormalPointer(GLenum, GLsizei, const GLvoid*) {}
void ignoreEnvi(GLenum, GLenum, GLint) {}
void ignoreBlendFunc(GLenum, GLenum) {}
void ignoreFrontFace(GLenum) {}
GLboolean lightingOff(GLenum) { return 0; }

/// Recording stand-ins in the GL pointers for one test; the stubs come back after it.
struct RecordingGL
{
   RecordingGL()
   {
      gCalls.clear();
      glEnable = recordEnable;
      glDisable = recordDisable;
      glBindTexture = recordBind;
      glDepthMask = recordDepthMask;
      glDrawElements = recordDraw;
      glGetFloatv = recordGetFloat;
      glTexParameteri = ignoreTexParameter;
      glColor4f = ignoreColour;
      glMaterialfv = ignoreMaterial;
      glEnableClientState = ignoreClientState;
      glDisableClientState = ignoreClientState;
      glVertexPointer = ignoreVertexPointer;
      glTexCoordPointer = ignoreVertexPointer;
      glNormalPointer = ignoreNormalPointer;
      glTexEnvi = ignoreEnvi;
      glBlendFunc = ignoreBlendFunc;
      glFrontFace = ignoreFrontFace;
      glIsEnabled = lightingOff;
      saved = gGLState;
      gGLState.multitexture = gGLState.compiledVertexArray = gGLState.textureEnvCombine = false;
   }
   ~RecordingGL()
   {
      GLBinding::unloadLibraries();
      gGLState = saved;
   }
   /// The calls recorded that begin with prefix.
   static std::vector<std::string> only(const std::string& prefix)
   {
      std::vector<std::string> out;
      for (const std::string& c : gCalls)
         if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
      return out;
   }
   GLCapabilities saved;
};

const std::string kTexture2D = std::to_string(GL_TEXTURE_2D), kBlend = std::to_string(GL_BLEND);
}

TEST(TSShapeInstanceRender, CrossFadeIntoTheNextDetail)
{
   // Detail 1 of the test shape is followed by the billboard detail (size 1): with fade
   // widths in 0.15 and out 0.1 it cross-fades below intra 0.25.
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   const F32 savedIn = shape->alphaIn[1], savedOut = shape->alphaOut[1];
   shape->alphaIn[1] = 0.15f;
   shape->alphaOut[1] = 0.1f;
   RecordingInstance inst(shape, false);
   typedef std::vector<std::tuple<S32, F32, F32>> Draws;
   struct Case
   {
      F32 always, intra;
      Draws expected;
   };
   const Case cases[] = {
      {1.0f, 0.3f, {{1, 0.3f, 1.0f}}},
      {1.0f, 0.2f, {{2, 0.0f, (0.25f - 0.2f) / 0.15f}, {1, 0.2f, 1.0f}}},
      {1.0f, 0.05f, {{2, 0.0f, 1.0f}, {1, 0.05f, 0.5f}}},
      {0.5f, 0.2f, {{2, 0.0f, (0.25f - 0.2f) * 0.5f / 0.15f}, {1, 0.2f, 0.5f}}},
      {0.5f, 0.05f, {{2, 0.0f, 0.5f}, {1, 0.05f, 0.25f}}},
   };
   for (const Case& c : cases)
   {
      inst.drawn.clear();
      inst.setAlphaAlways(c.always);
      inst.setCurrentDetail(1, c.intra);
      inst.render();
      ASSERT_EQ(inst.drawn.size(), c.expected.size()) << c.intra;
      for (size_t i = 0; i < c.expected.size(); i++)
      {
         EXPECT_EQ(std::get<0>(inst.drawn[i]), std::get<0>(c.expected[i]));
         EXPECT_FLOAT_EQ(std::get<1>(inst.drawn[i]), std::get<1>(c.expected[i]));
         EXPECT_NEAR(std::get<2>(inst.drawn[i]), std::get<2>(c.expected[i]), 1e-5) << c.always << " " << c.intra;
      }
      // The instance's own always-alpha is back afterwards.
      EXPECT_EQ(inst.getAlphaAlwaysValue(), c.always);
   }
   // Detail 0 is followed by detail 1 whatever the widths: negative widths never fade.
   inst.drawn.clear();
   inst.setAlphaAlways(1.0f);
   inst.setCurrentDetail(0, 0.0f);
   inst.render();
   EXPECT_EQ(inst.drawn, (Draws{{0, 0.0f, 1.0f}}));
   inst.drawn.clear();
   inst.setCurrentDetail(-1, 1.0f);
   inst.render();
   EXPECT_TRUE(inst.drawn.empty());
   shape->alphaIn[1] = savedIn;
   shape->alphaOut[1] = savedOut;
}

TEST(TSShapeInstanceRender, ChooseDetailMethod)
{
   // Details 0 and 1 of the test shape use a detail-textured material.
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   TSShapeInstance inst(shape, true);
   ASSERT_EQ(inst.getMaxDetailTextureLevel(), 1);
   const GLCapabilities saved = gGLState;
   struct Case
   {
      bool multitexture, combine;
      S32 units, detail;
      F32 intra;
      S32 method;
      F32 fade;
   };
   const Case cases[] = {
      {false, false, 1, 1, 1.0f, 7, 1.0f},  // no multitexturing: the extra pass
      {false, false, 1, 2, 1.0f, 4, 1.0f},  // a detail beyond the detail-textured ones
      {true, false, 4, 1, 1.0f, 7, 1.0f},   // no combine
      {true, true, 4, 1, 1.0f, 5, 1.0f},
      {true, true, 1, 1, 1.0f, 7, 1.0f},    // one unit only
      {true, true, 3, 1, 0.475f, 7, 0.95f}, // fade between 0.9 and 0.99
      {true, true, 3, 1, 0.25f, 6, 0.5f},
      {true, true, 3, 1, 0.45f, 6, 0.9f},
      {true, true, 2, 1, 0.25f, 7, 0.5f},   // the faded pass needs three units
      {true, true, 4, 0, 0.25f, 5, 1.0f},   // below the last detail-textured level: no fade
      {true, true, 4, 2, 0.25f, 4, 0.5f},   // the fade is worked out all the same
   };
   for (const Case& c : cases)
   {
      gGLState.multitexture = c.multitexture;
      gGLState.textureEnvCombine = c.combine;
      gGLState.suppressMultitexture = gGLState.suppressTextureEnvCombine = false;
      gGLState.maxTextureUnits = c.units;
      inst.chooseDetailMethod(c.detail, c.intra);
      const TSShapeInstance::RenderState& rs = TSShapeInstance::smRenderState;
      EXPECT_EQ(rs.detailMethod, c.method) << c.units << " units, detail " << c.detail << " at " << c.intra;
      EXPECT_FLOAT_EQ(rs.detailFade, c.fade) << c.detail << " at " << c.intra;
      EXPECT_EQ(rs.detailUnit, c.method == 6 ? 0 : 1);
      EXPECT_EQ(rs.baseUnit, c.method == 6 ? 1 : 0);
   }
   // Hidden features count as missing.
   gGLState.multitexture = gGLState.textureEnvCombine = true;
   gGLState.maxTextureUnits = 4;
   gGLState.suppressMultitexture = true;
   inst.chooseDetailMethod(1, 1.0f);
   EXPECT_EQ(TSShapeInstance::smRenderState.detailMethod, 7);
   gGLState = saved;
}

TEST(TSShapeInstanceRender, MaterialSwitches)
{
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   TSShapeInstance inst(shape, false);
   RecordingGL gl;
   TSMaterialList* materials = shape->materialList;
   TSShapeInstance::RenderState& rs = TSShapeInstance::smRenderState;
   rs.detailMethod = TSShapeInstance::NoDetailTexture;
   rs.alwaysAlpha = false;
   rs.alwaysAlphaValue = 1.0f;

   // Body at detail 0: a list and a strip of material 0, then a fan of material 2 (its
   // two-index fan holds no triangle and was dropped at load). Words differing only in the
   // kind bits switch nothing: two binds for three draws.
   TSMesh::beginMaterials();
   gCalls.clear();
   shape->meshes[0]->drawMesh(0, 0, materials);
   EXPECT_EQ(RecordingGL::only("bind").size(), 2u);
   EXPECT_EQ(RecordingGL::only("draw").size(), 3u);
   EXPECT_EQ(RecordingGL::only("enable " + kTexture2D).size(), 1u) << "texturing goes on once";

   // The no-material word: untextured and opaque; the next material turns texturing on.
   gCalls.clear();
   TSMesh::selectMaterial(TSMesh::NoMaterial, materials);
   EXPECT_EQ(gCalls, (std::vector<std::string>{"disable " + kTexture2D, "disable " + kBlend, "depth on"}));
   gCalls.clear();
   TSMesh::selectMaterial(0, materials);
   ASSERT_FALSE(gCalls.empty());
   EXPECT_EQ(gCalls.front(), "enable " + kTexture2D);
   // The translucent glass (material 1): blended, no depth writes.
   gCalls.clear();
   TSMesh::selectMaterial(1, materials);
   EXPECT_EQ(RecordingGL::only("enable " + kBlend).size(), 1u);
   EXPECT_EQ(RecordingGL::only("depth"), (std::vector<std::string>{"depth off"}));
   TSMesh::endMaterials();

   // Always-alpha makes every material translucent.
   rs.alwaysAlpha = true;
   rs.alwaysAlphaValue = 0.5f;
   TSMesh::beginMaterials();
   gCalls.clear();
   TSMesh::selectMaterial(0, materials);
   EXPECT_EQ(RecordingGL::only("enable " + kBlend).size(), 1u);
   EXPECT_EQ(RecordingGL::only("depth"), (std::vector<std::string>{"depth off"}));
   EXPECT_TRUE(rs.materialFlags & TSMaterialList::Translucent);
   EXPECT_FLOAT_EQ(rs.colourAlpha, 0.5f);
   TSMesh::endMaterials();
   rs.alwaysAlpha = false;
   rs.alwaysAlphaValue = 1.0f;
}

TEST(TSShapeInstanceRender, SortedClustersAndMerges)
{
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   TSShapeInstance inst(shape, false);
   RecordingGL gl;
   TSShapeInstance::RenderState& rs = TSShapeInstance::smRenderState;
   rs.detailMethod = TSShapeInstance::NoDetailTexture;

   // Cluster 0 names cluster 1 as both front and back: the plane test is not made, and the
   // walk ends after cluster 1.
   TSMesh::beginMaterials();
   gCalls.clear();
   shape->meshes[3]->drawMesh(0, 0, shape->materialList);
   const std::vector<std::string> draws = RecordingGL::only("draw");
   EXPECT_EQ(draws, (std::vector<std::string>{"draw " + std::to_string(GL_TRIANGLE_STRIP) + " 4",
                                              "draw " + std::to_string(GL_TRIANGLES) + " 3"}));
   TSMesh::endMaterials();

   // Merging at intra 0.25 moves Body's merge vertices three quarters of the way to their
   // targets; restoring puts every vertex back.
   TSMesh* body = shape->meshes[0];
   ASSERT_EQ(body->mergeIndices.size(), 2);
   std::vector<Point3F> before(body->verts.begin(), body->verts.end());
   TSMesh::sizeMergeBuffers(shape->mMergeBufferSize);
   rs.intraDetail = 0.25f;
   body->applyMerge();
   const S32 first = body->vertsPerFrame - 2;
   for (S32 k = 0; k < 2; k++)
   {
      const Point3F target = before[body->mergeIndices[k]];
      const Point3F want = before[first + k] * 0.25f + target * 0.75f;
      EXPECT_NEAR(body->verts[first + k].x, want.x, 1e-6);
      EXPECT_NEAR(body->verts[first + k].y, want.y, 1e-6);
      EXPECT_NEAR(body->verts[first + k].z, want.z, 1e-6);
   }
   body->restoreMerge();
   for (S32 i = 0; i < body->verts.size(); i++)
      EXPECT_EQ(body->verts[i], before[i]) << i;

   // A mesh without merge vertices is untouched at any intra-detail.
   TSMesh* glass = shape->meshes[4];
   std::vector<Point3F> glassBefore(glass->verts.begin(), glass->verts.end());
   rs.intraDetail = 0.0f;
   glass->applyMerge();
   EXPECT_EQ(std::vector<Point3F>(glass->verts.begin(), glass->verts.end()), glassBefore);
   rs.intraDetail = 1.0f;
}

TEST(TSShapeInstanceRender, NoAllocationOnceWarm)
{
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   // With materials: the animated texture's frame is put in its slot at every draw.
   TSShapeInstance inst(shape, true);
   ASSERT_EQ(inst.mIflMaterialInstances.size(), 1u);
   inst.mIflMaterialInstances[0].frame = 1;
   RecordingGL gl;
   inst.setCurrentDetail(0, 0.5f);
   inst.render();
   const U64 before = Memory::getAllocationCount();
   for (S32 i = 0; i < 20; i++)
      inst.render();
   EXPECT_EQ(Memory::getAllocationCount(), before);
   // The draws of a detail: Body, the sorted mesh and the skin.
   EXPECT_FALSE(RecordingGL::only("draw").empty());
}

TEST(TSLastDetail, ViewsAndTheirChoice)
{
   // Without a window no pictures are made, but every view keeps its place.
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   TSShapeInstance inst(shape, false);
   auto pack = [](U32 e, U32 p, U32 polar, bool poles) { return e | p << 7 | polar << 13 | (poles ? 1u << 31 : 0u); };
   auto choose = [](TSLastDetail& last, const Point3F& v) {
      MatrixF m(true);
      m.setPosition(v);
      last.chooseBitmap(m);
      return last.getBitmapIndex();
   };

   // Eight views around the vertical axis, chosen by the equator angle alone.
   TSLastDetail ring(&inst, pack(8, 0, 0, false));
   EXPECT_EQ(ring.numTextures(), 8);
   EXPECT_FALSE(ring.hasTexture(0));
   const std::pair<Point3F, S32> around[] = {{{0, 1, 0}, 3}, {{1, 0, 0}, 5}, {{0, -1, 0}, 7}, {{-1, 0, 0}, 1},
                                             {{0, 1, 5}, 3}, {{0, 1, -5}, 3}};
   for (const auto& [v, index] : around)
      EXPECT_EQ(choose(ring, v), index) << v.x << " " << v.y << " " << v.z;

   // Two polar steps each side: five views per equator step, picked by the height too.
   TSLastDetail polar(&inst, pack(4, 2, 0, false));
   EXPECT_EQ(polar.numTextures(), 20);
   EXPECT_EQ(choose(polar, {0, 1, 0}), 7);
   EXPECT_EQ(choose(polar, {0, 1, 1000}), 5);

   // With poles: a view along the vertical axis takes a pole picture.
   TSLastDetail poles(&inst, pack(8, 0, 16, true));
   EXPECT_EQ(poles.numTextures(), 10);
   EXPECT_EQ(choose(poles, {0, 0, 1}), 8);
   EXPECT_EQ(choose(poles, {0, 0, -1}), 9);
   EXPECT_EQ(choose(poles, {0, 1, 0}), 3);

   // The view matrices: equator steps from -pi, pole views a quarter turn about x.
   const TSLastDetail::Params params(pack(4, 0, 0, true));
   Point3F forward;
   params.viewMatrix(0).getColumn(1, &forward);
   EXPECT_NEAR(forward.y, -1.0f, 1e-6);
   params.viewMatrix(2).getColumn(1, &forward);
   EXPECT_NEAR(forward.y, 1.0f, 1e-6);
   params.viewMatrix(4).getColumn(1, &forward);
   EXPECT_NEAR(std::fabs(forward.z), 1.0f, 1e-6);
}
