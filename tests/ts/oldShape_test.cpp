// Shapes of version 18 and older: the same shape written by dtsgen at an old version loads
// to the same key data as at version 19 (old keys are stored frame by frame), decal states
// of files before 14 get their defaults, meshes measure themselves, skins become objects.
#include "tsTestUtil.h"

#include <cstring>

namespace
{
template <class V> bool sameBytes(const V &a, const V &b)
{
   return a.size() == b.size() && (a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(a[0])) == 0);
}

Resource<TSShape> loadFile(const std::string &name)
{
   return Resource<TSShape>(gResourceManager->load((shapeFolder() + "/" + name).c_str()));
}
}

TEST(TSOldShape, KeysMatchTheNewerFile)
{
   Resource<TSShape> ref = loadTestShape(19);
   ASSERT_TRUE(bool(ref));
   for (S32 v : {13, 15, 16, 17, 18})
   {
      SCOPED_TRACE(v);
      Resource<TSShape> old = loadTestShape(v);
      ASSERT_TRUE(bool(old));
      EXPECT_TRUE(sameBytes(old->nodeRotations, ref->nodeRotations));
      EXPECT_TRUE(sameBytes(old->nodeTranslations, ref->nodeTranslations));
      EXPECT_TRUE(sameBytes(old->groundRotations, ref->groundRotations));
      EXPECT_TRUE(sameBytes(old->groundTranslations, ref->groundTranslations));
      ASSERT_EQ(old->objectStates.size(), ref->objectStates.size());
      for (S32 i = 0; i < ref->objectStates.size(); i++)
      {
         EXPECT_EQ(old->objectStates[i].vis, ref->objectStates[i].vis) << i;
         EXPECT_EQ(old->objectStates[i].frameIndex, ref->objectStates[i].frameIndex) << i;
      }
      // Decal keys 0, 1, 2 after one default state per decal (-1: none).
      const S32 defaults = old->decals.size();
      ASSERT_EQ(old->decalStates.size(), defaults + 3);
      for (S32 i = 0; i < old->decalStates.size(); i++)
         EXPECT_EQ(old->decalStates[i].frameIndex, i < defaults ? -1 : i - defaults) << i;
      EXPECT_EQ(old->sequences[3].baseDecalState, defaults);
   }
}

TEST(TSOldShape, VersionThirteenAddsDefaultDecalStates)
{
   // Two decals and three stored decal states: five states, the first two -1.
   Resource<TSShape> shape = loadTestShape(13);
   ASSERT_TRUE(bool(shape));
   ASSERT_EQ(shape->decals.size(), 2);
   ASSERT_EQ(shape->decalStates.size(), 5);
   EXPECT_EQ(shape->decalStates[0].frameIndex, -1);
   EXPECT_EQ(shape->decalStates[1].frameIndex, -1);
}

TEST(TSOldShape, MeshesMeasureThemselves)
{
   Resource<TSShape> shape = loadTestShape(18);
   ASSERT_TRUE(bool(shape));
   const TSMesh *body = shape->meshes[0];  // the eight corners of the unit cube
   ASSERT_NE(body, nullptr);
   EXPECT_EQ(body->mBounds.minExtents, Point3F(0, 0, 0));
   EXPECT_EQ(body->mBounds.maxExtents, Point3F(1, 1, 1));
   EXPECT_EQ(body->mCenter, Point3F(0.5f, 0.5f, 0.5f));
   EXPECT_NEAR(body->mRadius, 0.8660254f, 1e-6f);
}

TEST(TSOldShape, SkinsSharingNoDetailBecomeOneObjectEach)
{
   ASSERT_TRUE(runDtsgen({shapeFolder(), "--skins"}));
   for (const char *file : {"skins-v18.dts", "skins-v21.dts"})
   {
      SCOPED_TRACE(file);
      Resource<TSShape> shape = loadFile(file);
      ASSERT_TRUE(bool(shape));
      // Skins 0 and 1 share detail 0: two objects. Skin 2 (detail 2) joins the first.
      ASSERT_EQ(shape->objects.size(), 5);
      const TSShape::Object &both = shape->objects[3], &alone = shape->objects[4];
      ASSERT_EQ(both.numMeshes, 3);
      EXPECT_NE(shape->meshes[both.startMeshIndex], nullptr);
      EXPECT_EQ(shape->meshes[both.startMeshIndex + 1], nullptr);
      EXPECT_NE(shape->meshes[both.startMeshIndex + 2], nullptr);
      ASSERT_EQ(alone.numMeshes, 1);
      EXPECT_NE(shape->meshes[alone.startMeshIndex], nullptr);
   }
}
