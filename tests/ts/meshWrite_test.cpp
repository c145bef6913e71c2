// Mesh records written and read back: what writeToStreams writes, the reader reads into the
// same mesh (plain with merge vertices, sorted, skinned).
#include <gtest/gtest.h>

#include <cstring>

#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "tsTestUtil.h"

namespace
{
template <class T> bool sameArray(const TSArray<T>& a, const TSArray<T>& b)
{
   // Sizes are compared first, so memcmp stays within both arrays, and two empty arrays match
   // without their addresses being used. The comparison is by bytes: floats must come back bit for
   // bit, not merely close.
   return a.size() == b.size() && (a.size() == 0 || !std::memcmp(a.address(), b.address(), sizeof(T) * size_t(a.size())));
}

/// The mesh read back from what it wrote, in a block of its own (freed by the caller).
TSMesh* roundTrip(const TSMesh& mesh, U8*& block)
{
   // The three streams are packed into one buffer and the record is read twice: the first pass
   // finds how much room is needed, the second builds the mesh in the allocated block.
   TSMeshStreams out;
   mesh.writeToStreams(out);
   U32 words = 0, start16 = 0, start8 = 0;
   const std::vector<U8> data = out.block(words, start16, start8);
   TSShapeAlloc alloc;
   alloc.setData(data.data(), words, start16, start8);
   alloc.mMeshArrays.resize(1);
   // Set by hand, since a single mesh record is read here and not a whole shape.
   alloc.mNumNodes = 64;
   alloc.mNumMaterials = 64;
   TSShape shape;
   alloc.setStreams();
   // The returned pointer is dropped, as this pass only measures.
   shape.readMeshRecord(alloc, mesh.getMeshType());
   if (alloc.failed() || !alloc.allocateBlock())
      return nullptr;
   // Back to the start of the streams, with the per-mesh arrays emptied, so the second pass reads
   // the same record afresh.
   alloc.setStreams();
   alloc.mMeshArrays.assign(1, TSMeshArrays());
   TSMesh* copy = shape.readMeshRecord(alloc, mesh.getMeshType());
   // The copy lives inside this block, so the caller must keep the block for as long as it uses
   // the mesh.
   block = alloc.takeBlock();
   return alloc.failed() ? nullptr : copy;
}
}

TEST(TSMesh, WrittenRecordsReadBack)
{
   Resource<TSShape> shape = loadTestShape(24);
   ASSERT_TRUE(shape);
   const S32 savedVersion = TSShape::smReadVersion;
   // The reader's layout depends on this static; it must match the version of the records, and the
   // old value is put back at the end for other tests.
   TSShape::smReadVersion = 24;
   // Body (merge vertices, a list, a strip and a fan), the sorted mesh, the glass and the skin.
   for (S32 index : {0, 3, 4, 6})
   {
      const TSMesh* mesh = shape->meshes[index];
      ASSERT_NE(mesh, nullptr) << index;
      U8* block = nullptr;
      TSMesh* copy = roundTrip(*mesh, block);
      ASSERT_NE(copy, nullptr) << index;
      // The detail texture bit is not expected to survive the trip, so it is masked out of the
      // original's type.
      EXPECT_EQ(copy->meshType, mesh->meshType & ~U32(TSMesh::HasDetailTexture)) << index;
      EXPECT_EQ(copy->numFrames, mesh->numFrames);
      EXPECT_EQ(copy->numMatFrames, mesh->numMatFrames);
      EXPECT_EQ(copy->vertsPerFrame, mesh->vertsPerFrame);
      EXPECT_EQ(copy->mRadius, mesh->mRadius);
      EXPECT_EQ(copy->mCenter, mesh->mCenter);
      EXPECT_TRUE(sameArray(copy->verts, mesh->verts)) << index;
      EXPECT_TRUE(sameArray(copy->norms, mesh->norms)) << index;
      EXPECT_TRUE(sameArray(copy->tverts, mesh->tverts)) << index;
      EXPECT_TRUE(sameArray(copy->primitives, mesh->primitives)) << index;
      EXPECT_TRUE(sameArray(copy->indices, mesh->indices)) << index;
      EXPECT_TRUE(sameArray(copy->mergeIndices, mesh->mergeIndices)) << index;
      if (mesh->getMeshType() == TSMesh::SortedMeshType)
      {
         auto* a = static_cast<const TSSortedMesh*>(mesh);
         // The cast relies on roundTrip having passed the original's mesh type to the reader.
         auto* b = static_cast<TSSortedMesh*>(copy);
         EXPECT_TRUE(sameArray(b->clusters, a->clusters));
         EXPECT_TRUE(sameArray(b->startCluster, a->startCluster));
         EXPECT_TRUE(sameArray(b->firstVerts, a->firstVerts));
         EXPECT_TRUE(sameArray(b->numVerts, a->numVerts));
         EXPECT_TRUE(sameArray(b->firstTVerts, a->firstTVerts));
         EXPECT_EQ(b->alwaysWriteDepth, a->alwaysWriteDepth);
      }
      if (mesh->getMeshType() == TSMesh::SkinMeshType)
      {
         auto* a = static_cast<const TSSkinMesh*>(mesh);
         auto* b = static_cast<TSSkinMesh*>(copy);
         EXPECT_TRUE(sameArray(b->initialVerts, a->initialVerts));
         EXPECT_TRUE(sameArray(b->initialNorms, a->initialNorms));
         EXPECT_TRUE(sameArray(b->initialTransforms, a->initialTransforms));
         EXPECT_TRUE(sameArray(b->vertexIndex, a->vertexIndex));
         EXPECT_TRUE(sameArray(b->boneIndex, a->boneIndex));
         EXPECT_TRUE(sameArray(b->weight, a->weight));
         EXPECT_TRUE(sameArray(b->nodeIndex, a->nodeIndex));
      }
      // The mesh was built inside the block, so its destructor is called by hand instead of
      // delete, and before the memory under it is freed.
      copy->~TSMesh();
      TSShapeAlloc::freeBlock(block);
   }
   TSShape::smReadVersion = savedVersion;
}
