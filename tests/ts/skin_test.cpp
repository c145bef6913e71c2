// Skin meshes: vertices and normals from bone transforms, and the quick inverse square root.
#include "tsTestUtil.h"

#include <cmath>

#include "math/mQuat.h"

TEST(TSSkinMesh, FastInverseSqrt)
{
   for (F32 s : {0.011f, 0.25f, 1.0f, 2.0f, 3.7f, 100.0f, 12345.0f})
      EXPECT_NEAR(fastInverseSqrt(s) * std::sqrt(s), 1.0f, 2e-3f) << s;
}

TEST(TSSkinMesh, UpdateSkin)
{
   // Three vertices, two bones on nodes 1 and 0. Vertex 0's influences are split by one of
   // vertex 1's: its second run starts it again, so only that run counts.
   Point3F initialVerts[3] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
   Point3F initialNorms[3] = {Point3F(0, 0, 2), Point3F(0, 0.05f, 0), Point3F(1, 1, 0)};
   MatrixF initial[2] = {MatrixF(true), MatrixF(true)};
   initial[1].setPosition(Point3F(0, 0, 10));
   S32 vertexIndex[5] = {0, 1, 0, 0, 2};
   S32 boneIndex[5] = {0, 0, 0, 1, 1};
   F32 weight[5] = {1.0f, 1.0f, 0.5f, 0.5f, 1.0f};
   S32 nodeIndex[2] = {1, 0};

   TSSkinMesh mesh;
   mesh.initialVerts.set(initialVerts, 3);
   mesh.initialNorms.set(initialNorms, 3);
   mesh.initialTransforms.set(initial, 2);
   mesh.vertexIndex.set(vertexIndex, 5);
   mesh.boneIndex.set(boneIndex, 5);
   mesh.weight.set(weight, 5);
   mesh.nodeIndex.set(nodeIndex, 2);

   // Node 1 moves by (2, 0, 0); node 0 turns a quarter about z.
   MatrixF nodes[2];
   QuatF(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)).setMatrix(&nodes[0]);
   nodes[1].setIdentity();
   nodes[1].setPosition(Point3F(2, 0, 0));
   mesh.updateSkin(nodes, 2);

   ASSERT_EQ(mesh.verts.size(), 3);
   ASSERT_EQ(mesh.norms.size(), 3);
   Point3F turned;
   nodes[0].mulVector(Point3F(1, 0, 0), &turned);
   const Point3F expected[3] = {
      Point3F(3, 0, 0) * 0.5f + (turned + Point3F(0, 0, 10)) * 0.5f,  // the second run only
      Point3F(2, 1, 0),
      Point3F(0, 0, 11),
   };
   for (S32 v = 0; v < 3; v++)
   {
      EXPECT_NEAR(mesh.verts[v].x, expected[v].x, 1e-5f) << v;
      EXPECT_NEAR(mesh.verts[v].y, expected[v].y, 1e-5f) << v;
      EXPECT_NEAR(mesh.verts[v].z, expected[v].z, 1e-5f) << v;
   }
   // Normals longer than 0.1 come back near unit length; shorter ones stay as they are.
   EXPECT_NEAR(mesh.norms[0].z, 1.0f, 2e-3f);
   EXPECT_NEAR(mesh.norms[1].y, 0.05f, 1e-6f);
   const Point3F n2 = mesh.norms[2];
   EXPECT_NEAR(n2.x * n2.x + n2.y * n2.y + n2.z * n2.z, 1.0f, 4e-3f);

   // A bone whose node is past the transforms given keeps its initial transform.
   mesh.updateSkin(nodes, 1);
   EXPECT_NEAR(mesh.verts[1].x, 0.0f, 1e-6f);
}
