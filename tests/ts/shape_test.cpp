// Shapes: bit sets, polygon counts, the work after loading, and dtsgen's shapes read back
// (block alignment, null entries, shared arrays, names, node states, fades, translucency).
#include "tsTestUtil.h"

#include <array>

TEST(TSBitSet, EmptySetAndBounds)
{
   TSBitSet set;
   EXPECT_EQ(set.firstSet(), 192);
   EXPECT_EQ(set.pastLastSet(), 0);
   EXPECT_FALSE(set.anyBits());

   set.set(5);
   set.set(40);
   set.set(191);
   std::vector<S32> seen;
   for (S32 i = set.firstSet(); i < TSBitSet::MaxBits; set.nextSet(i))
      seen.push_back(i);
   EXPECT_EQ(seen, (std::vector<S32>{5, 40, 191}));
   EXPECT_EQ(set.pastLastSet(), 192);
   EXPECT_EQ(set.count(), 3);
   EXPECT_FALSE(set.anyBits(5));
   EXPECT_TRUE(set.anyBits(6));

   TSBitSet other;
   other.setBits(33);
   EXPECT_TRUE(other.test(32));
   EXPECT_FALSE(other.test(33));
   set.subtract(other);
   EXPECT_FALSE(set.test(5));
   set.unionWith(other);
   EXPECT_EQ(set.count(), 35);
   set.clearBits(41);
   EXPECT_EQ(set.firstSet(), 191);
}

TEST(TSBitSet, ReadFromStream)
{
   struct Case
   {
      std::vector<U32> words;  // ignored word, count, words
      bool ok;
      S32 first, pastLast;
   };
   const Case cases[] = {
      {{192, 0}, true, 192, 0},
      {{0, 2, 0, 0x80000001}, true, 32, 64},
      {{0, 6, 0, 0, 0, 0, 0, 0x80000000}, true, 191, 192},
      {{0, 7, 1, 1, 1, 1, 1, 1, 1}, false, 192, 0},  // a seventh word: bad file, set empty
      {{0, 3, 1}, false, 192, 0},                    // words missing
   };
   for (const Case &c : cases)
   {
      std::vector<U32> words = c.words;
      MemStream s(U32(words.size() * 4), words.data(), true, false);
      TSBitSet set;
      set.set(7);
      EXPECT_EQ(set.readFromStream(s), c.ok);
      EXPECT_EQ(set.firstSet(), c.first);
      EXPECT_EQ(set.pastLastSet(), c.pastLast);
   }
}

TEST(TSMesh, CountPolygons)
{
   struct Case
   {
      U32 kind;
      U16 elements;
      S32 polygons;
   };
   const Case cases[] = {
      {TSMesh::Triangles, 7, 2}, {TSMesh::Triangles, 6, 2}, {TSMesh::Strip, 5, 3},
      {TSMesh::Fan, 3, 1},       {TSMesh::Strip, 2, 0},     {TSMesh::Triangles, 2, 0},
   };
   for (const Case &c : cases)
   {
      TSMesh::Primitive prim{0, c.elements, c.kind | 1};
      TSMesh mesh;
      mesh.primitives.set(&prim, 1);
      mesh.vertsPerFrame = 0;  // draws nothing, counts as usual
      EXPECT_EQ(mesh.countPolygons(), c.polygons) << c.kind << " " << c.elements;
   }
}

TEST(TSSortedMesh, ClusterWalkStopsOnACycle)
{
   TSMesh::Primitive prims[2] = {{0, 4, TSMesh::Strip}, {4, 5, TSMesh::Strip}};
   TSSortedMesh::Cluster clusters[2] = {{0, 1, Point3F(0, 0, 1), 0, 1, 1}, {1, 2, Point3F(0, 1, 0), 0, 0, 0}};
   TSSortedMesh mesh;
   mesh.primitives.set(prims, 2);
   mesh.clusters.set(clusters, 2);
   EXPECT_TRUE(mesh.hasClusterCycle());
   EXPECT_EQ(mesh.countPolygons(), 2 + 3);  // each cluster once, then the walk stops
   clusters[1].frontCluster = clusters[1].backCluster = -1;
   EXPECT_FALSE(mesh.hasClusterCycle());
   EXPECT_EQ(mesh.countPolygons(), 5);
   mesh.clusters.set(clusters, 0);
   EXPECT_EQ(mesh.countPolygons(), 0);
}

TEST(TSShape, Fades)
{
   // Each detail's size and sub-shape (-1: billboard) -> its alpha in and alpha out.
   struct Case
   {
      std::vector<std::pair<F32, S32>> details;
      std::vector<std::pair<F32, F32>> fades;
   };
   const Case cases[] = {
      {{{4, 0}}, {{0, -1}}},
      {{{8, 0}, {2, -1}, {1, 0}}, {{0.15f, 0.1f}, {-1, -1}, {0, -1}}},
      {{{8, 0}, {2, 0}, {-1, 0}}, {{-1, -1}, {0, -1}, {0, 0}}},
   };
   for (const Case &c : cases)
   {
      TSShape shape;
      S32 zero = 0, translucent = 0;
      for (TSArray<S32> *a : {&shape.subShapeFirstNode, &shape.subShapeFirstObject, &shape.subShapeFirstDecal,
                              &shape.subShapeNumNodes, &shape.subShapeNumObjects, &shape.subShapeNumDecals})
         a->set(&zero, 1);
      shape.subShapeFirstTranslucentObject.set(&translucent, 1);
      std::vector<TSShape::Detail> details;
      for (auto [size, ss] : c.details)
         details.push_back({-1, ss, 0, size, 0, 0, 0});
      std::vector<F32> in(details.size()), out(details.size());
      shape.details.set(details.data(), S32(details.size()));
      shape.alphaIn.set(in.data(), S32(in.size()));
      shape.alphaOut.set(out.data(), S32(out.size()));
      shape.initAfterLoad();
      for (size_t i = 0; i < c.fades.size(); i++)
      {
         EXPECT_FLOAT_EQ(in[i], c.fades[i].first) << i;
         EXPECT_FLOAT_EQ(out[i], c.fades[i].second) << i;
      }
   }
}

TEST(TSShape, ReadBackEveryVersion)
{
   for (S32 v = 19; v <= 24; v++)
   {
      SCOPED_TRACE(v);
      Resource<TSShape> shape = loadTestShape(v);
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->mReadVersion, v);
      EXPECT_EQ(shape->mExporterVersion, -3);

      // Arrays after odd-length 16- and 8-bit regions still start on 4-byte boundaries, and
      // every mesh sits at its class's alignment.
      auto aligned = [](const void *p, size_t a) { return reinterpret_cast<uintptr_t>(p) % a == 0; };
      EXPECT_TRUE(aligned(shape->defaultTranslations.address(), 4));
      EXPECT_TRUE(aligned(shape->meshes.address(), alignof(TSMesh *)));
      for (TSMesh *m : shape->meshes)
         if (m)
         {
            EXPECT_TRUE(aligned(m, alignof(TSSkinMesh)));
            EXPECT_TRUE(aligned(m->primitives.address(), 4));
            EXPECT_TRUE(aligned(m->indices.address(), 2));
            EXPECT_TRUE(m->mergeIndices.empty() || aligned(m->mergeIndices.address(), 2));
         }
      // The entry after the odd merge region of mesh 1 is 4-aligned in the block.
      EXPECT_TRUE(aligned(shape->meshes[1]->primitives.address(), 4));

      // A type word of 4: a null entry; the reader went on with the next record.
      EXPECT_EQ(shape->meshes[2], nullptr);
      ASSERT_NE(shape->meshes[3], nullptr);
      EXPECT_EQ(shape->meshes[3]->getMeshType(), U32(TSMesh::SortedMeshType));

      // Mesh 1 shares mesh 0's vertex arrays and reports its own counts.
      const TSMesh *own = shape->meshes[0], *shared = shape->meshes[1];
      EXPECT_EQ(shared->parentMesh, 0);
      EXPECT_EQ(shared->verts.address(), own->verts.address());
      EXPECT_EQ(shared->tverts.address(), own->tverts.address());
      EXPECT_EQ(shared->norms.address(), own->norms.address());
      EXPECT_EQ(shared->verts.size(), 8);

      // Names differing only in case share one interned pointer.
      EXPECT_EQ(shape->names[2], shape->names[17]);
      EXPECT_EQ(shape->lookupName("hand"), 2);
      EXPECT_EQ(shape->lookupName("COLLISION-1"), 10);
      EXPECT_EQ(shape->lookupName("nothing"), -1);
      EXPECT_EQ(shape->nodeByName(2), 2);
      EXPECT_EQ(shape->detailByName(shape->lookupName("collision-1")), 3);
      EXPECT_EQ(shape->sequenceByName(shape->lookupName("blink")), 3);
      EXPECT_EQ(shape->nodeByName(12), -1);

      // Node states: one count before version 22, all rotations and translations from it.
      EXPECT_EQ(shape->nodeRotations.size(), v < 22 ? 13u : 11u);
      EXPECT_EQ(shape->nodeTranslations.size(), shape->nodeRotations.size());
      EXPECT_EQ(shape->nodeUniformScales.size(), v < 22 ? 0u : 2u);

      // Fades: the detail before the billboard 0.15 / 0.1; the billboard before a hidden
      // detail 0 / -1; the hidden one 0 / 0.
      EXPECT_FLOAT_EQ(shape->alphaIn[1], 0.15f);
      EXPECT_FLOAT_EQ(shape->alphaOut[1], 0.1f);
      EXPECT_FLOAT_EQ(shape->alphaIn[2], 0.0f);
      EXPECT_FLOAT_EQ(shape->alphaOut[2], -1.0f);

      // Both sub-shapes have a translucent object.
      EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 1);
      EXPECT_EQ(shape->subShapeFirstTranslucentObject[1], v >= 23 ? 3 : 2);
      EXPECT_TRUE(shape->mFlags & TSShape::HasTranslucency);
      EXPECT_EQ(shape->mMergeBufferSize, 3);
   }
}

TEST(TSShape, SkinsOfOlderFilesBecomeObjects)
{
   Resource<TSShape> shape = loadTestShape(21);
   ASSERT_TRUE(shape);
   const TSShape::Object &skin = shape->objects[3];
   EXPECT_EQ(skin.nodeIndex, -1);
   EXPECT_EQ(skin.numMeshes, 1);
   ASSERT_NE(shape->meshes[skin.startMeshIndex], nullptr);
   EXPECT_EQ(shape->meshes[skin.startMeshIndex]->getMeshType(), U32(TSMesh::SkinMeshType));
   // Its default state sits right after the other objects' ones; sequence bases moved up.
   EXPECT_FLOAT_EQ(shape->objectStates[3].vis, 1.0f);
   EXPECT_EQ(shape->sequences[3].baseObjectState, 4);
}

TEST(TSShape, BadFilesPrintOneLine)
{
   const std::string dir = shapeFolder() + "/broken";
   ASSERT_TRUE(runDtsgen({dir, "--broken", "all", "--version", "24"}));
   for (const auto &entry : std::filesystem::directory_iterator(dir))
   {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".dts" || name.find("ifldots") != std::string::npos)
         continue;
      TSShape *shape = nullptr;
      const std::vector<std::string> lines = consoleLines([&] {
         ResourceInstance *r = gResourceManager->loadUncached(entry.path().c_str());
         shape = static_cast<TSShape *>(r);
      });
      EXPECT_EQ(shape, nullptr) << name;
      const std::string want = name.find("version25") != std::string::npos
                                  ? "Error: attempt to load a version 25 dts-shape, can currently only load version 24 and before."
                                  : "Error: bad shape file.";
      EXPECT_EQ(lines, std::vector<std::string>{want}) << name;
      delete shape;
   }
}
