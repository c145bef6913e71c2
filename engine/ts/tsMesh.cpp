// Shape meshes: reading and writing their records and counting their polygons.
#include "ts/tsMesh.h"

#include "ts/tsShape.h"

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "core/tVector.h"

namespace
{
// Builds the value byte by byte, so p needs no alignment and the result is the same on any host
// byte order. The index counts 16-bit values, not bytes.
inline U16 le16(const U8* p, S32 i) { return U16(p[2 * i] | p[2 * i + 1] << 8); }
inline U32 le32(const U8* p, S32 i)
{
   // Each byte is widened to U32 before it is shifted, so a top byte of 0x80 or more does not land
   // in the sign bit of an int.
   p += 4 * i;
   return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24;
}

S32 primitivePolygons(const TSMesh::Primitive& p)
{
   if ((p.matIndex & TSMesh::TypeBits) == TSMesh::Triangles)
      return p.numElements / 3;
   // numElements promotes to int, so without the test a strip of one index would count as -1
   // polygons.
   return p.numElements >= 2 ? p.numElements - 2 : 0;
}

/// A primitive's material must be in the list unless it has none.
bool materialOk(U32 word, S32 numMaterials)
{
   // With the no-material bit set the index bits are ignored, whatever they hold.
   return (word & TSMesh::NoMaterial) || S32(word & TSMesh::MatIndexMask) < numMaterials;
}

void readBox(TSShapeAlloc& a, Box3F& box)
{
   box.minExtents.x = a.readF32();
   box.minExtents.y = a.readF32();
   box.minExtents.z = a.readF32();
   box.maxExtents.x = a.readF32();
   box.maxExtents.y = a.readF32();
   box.maxExtents.z = a.readF32();
}

/// Own arrays are read into the block; shared ones come from the parent and may not claim
/// more than the parent holds.
template <class T> bool takeArray(TSShapeAlloc& a, TSArray<T>& out, S32 count, const TSArray<T>* parent)
{
   // A null parent means the mesh has its own data. In the sizing pass the count is still recorded
   // although the elements cannot be read yet, so callers test a.sizing() before looking at
   // contents.
   if (!parent)
   {
      out.set(a.copyToBlock32<T>(count), count);
      return !a.failed();
   }
   // A child may use fewer elements than its parent: with 200 parent vertices, a count of 150
   // refers to the first 150 and 201 fails the read. Nothing is copied, so both meshes point at
   // the same memory.
   if (count > parent->size())
      return a.fail();
   out.set(parent->address(), count);
   return true;
}
}

S32 TSMesh::countPolygons() const
{
   // Summed in 64 bits, because many primitives of up to 65535 elements can pass the S32 range
   // before the clamp.
   S64 count = 0;
   for (const Primitive& p : primitives)
      count += primitivePolygons(p);
   return clampS32(count);
}

const TSMeshArrays* TSMesh::parentArrays(TSShapeAlloc& a, bool& ok) const
{
   // A null result has two meanings, own arrays or a refused parent, so callers need ok to tell
   // them apart.
   ok = true;
   if (parentMesh < 0)
      return nullptr;
   // Mesh 3 may name parents 0 to 2; itself and later meshes have no finished arrays to share. The
   // range tests come first because the last one indexes mMeshArrays. The present mark is set by
   // readMeshRecord, which decals do not go through.
   if (parentMesh >= a.mMeshIndex || parentMesh >= S32(a.mMeshArrays.size()) || !a.mMeshArrays[parentMesh].present)
      ok = a.fail();
   return ok ? &a.mMeshArrays[parentMesh] : nullptr;
}

bool TSMesh::framesFit(TSShapeAlloc& a, S32 available) const
{
   // A mesh with no frames is measured as if it had one, so vertsPerFrame vertices must exist even
   // then. The S64 type also keeps the product below from overflowing.
   const S64 frames = numFrames > 0 ? numFrames : 1;
   // With 100 vertices per frame, 3 frames need 300 available vertices and 2 material frames need
   // 200 texture coordinates. Zero material frames need none. The sizing pass skips the test.
   return a.sizing() || (vertsPerFrame * frames <= available && S64(vertsPerFrame) * numMatFrames <= tverts.size()) ||
          a.fail();
}

bool TSMesh::readFromStreams(TSShapeAlloc& a)
{
   return readMeshRecord(a) && framesFit(a, verts.size());
}

bool TSMesh::readMeshRecord(TSShapeAlloc& a)
{
   // The guard numbers at both ends of the record show whether the three streams are still in
   // step. A wrong count in between would leave at least one of them at the wrong place.
   if (!a.checkGuards())
      return false;
   numFrames = a.readS32();
   numMatFrames = a.readS32();
   parentMesh = a.readS32();
   readBox(a, mBounds);
   mCenter.x = a.readF32();
   mCenter.y = a.readF32();
   mCenter.z = a.readF32();
   // The radius is stored as an integer word, so it is converted here and not taken as float bits
   // like the values before it.
   mRadius = F32(a.readS32());
   bool ok;
   const TSMeshArrays* parent = parentArrays(a, ok);
   if (!ok || a.failed())
      return false;
   const bool own = parent == nullptr;

   // The arguments of readCount match what one element takes from the streams: three words for an
   // own vertex, none for a shared one, whose data is not in the record.
   const S32 numVerts = a.readCount(own ? 3 : 0);
   if (!takeArray(a, verts, numVerts, own ? nullptr : &parent->verts))
      return false;
   const S32 numTVerts = a.readCount(own ? 2 : 0);
   if (!takeArray(a, tverts, numTVerts, own ? nullptr : &parent->tverts))
      return false;
   // Normals have no count of their own; they run parallel to the vertices and reuse numVerts.
   if (!takeArray(a, norms, numVerts, own ? nullptr : &parent->norms))
      return false;
   if (own && TSShape::smReadVersion >= 22)
      a.skip8(numVerts);  // normal codes: the float normals are kept

   // Noted for later meshes that name this one as parent. A mesh that shares its arrays notes the
   // shared ones, so a chain of parents resolves in one step.
   TSMeshArrays& notes = a.mMeshArrays[a.mMeshIndex];
   notes.present = true;
   notes.verts = verts;
   notes.tverts = tverts;
   notes.norms = norms;

   const S32 numPrims = a.readCount(1, 2);
   // A primitive is split over two streams: start and element count as a pair of 16-bit values,
   // the material word among the 32-bit ones. These are pointers to raw stream bytes, decoded
   // later by packPrimitives.
   const U8* prims16 = a.skip16(2 * numPrims);
   const U8* prims32 = a.skip32(numPrims);
   const S32 numIndices = a.readCount(0, 1);
   const U8* stored = a.skip16(numIndices);
   const S32 numMerge = a.readCount(0, 1);
   // Merge indices go into the block before the packed primitives. The sizing and copy passes run
   // this same code, so both place the arrays in the same order.
   mergeIndices.set(a.copyToBlock16(numMerge), numMerge);
   vertsPerFrame = a.readS32();
   // The constructor has already set the kind in the low bits, so the stored flags are added and
   // do not replace it.
   meshType |= a.readU32();
   if (!a.checkGuards())
      return false;

   // Frames must fit the vertex arrays (skins measure against their initial verts).
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0 || numMerge > vertsPerFrame)
      return a.fail();
   // The contents exist only in the copy pass; the count tests above run in both.
   if (!a.sizing())
      for (U16 m : mergeIndices)
         if (m >= vertsPerFrame)
            return a.fail();
   return packPrimitives(a, prims16, prims32, numPrims, stored, numIndices);
}

//-----------------------------------------------------------------------------
// Writing records
//-----------------------------------------------------------------------------

void TSMeshStreams::putGuard()
{
   // Each stream gets the same number cut to its own width, so guard 256 is 256 in the first two
   // and 0 among the bytes. The counter must advance once per guard to stay level with the reader.
   putU32(guard);
   putU16(U16(guard));
   putU8(U8(guard));
   guard++;
}

std::vector<U8> TSMeshStreams::block(U32& numWords, U32& start16, U32& start8) const
{
   // Rounds each part up to whole words: five 16-bit values are 10 bytes and take 12. The vector
   // below starts zeroed, so the padding is zero.
   const size_t bytes16 = (halves.size() * 2 + 3) & ~size_t(3), bytes8 = (bytes.size() + 3) & ~size_t(3);
   std::vector<U8> out(words.size() * 4 + bytes16 + bytes8, 0);
   if (!words.empty())
      std::memcpy(out.data(), words.data(), words.size() * 4);
   if (!halves.empty())
      std::memcpy(out.data() + words.size() * 4, halves.data(), halves.size() * 2);
   if (!bytes.empty())
      std::memcpy(out.data() + words.size() * 4 + bytes16, bytes.data(), bytes.size());
   // For 10 words, five 16-bit values and 3 bytes, start16 is 10, start8 is 13 and numWords is 14.
   start16 = U32(words.size());
   start8 = start16 + U32(bytes16 / 4);
   numWords = U32(out.size() / 4);
   return out;
}

namespace
{
template <class T> void putFloats(TSMeshStreams& out, const TSArray<T>& array)
{
   // The array is written as a plain run of floats, so T must consist of floats with nothing else
   // between them; the assert checks only the size.
   static_assert(sizeof(T) % 4 == 0);
   const F32* f = reinterpret_cast<const F32*>(array.address());
   for (size_t i = 0; i < size_t(array.size()) * (sizeof(T) / 4); i++)
      out.putF32(f[i]);
}
}

void TSMesh::writeMeshRecord(TSMeshStreams& out) const
{
   // Counts are written even for shared arrays, because the reader needs them to know how much of
   // the parent's arrays to take. Just the contents are left out.
   const bool own = parentMesh < 0;
   out.putGuard();
   out.putS32(numFrames);
   out.putS32(numMatFrames);
   out.putS32(parentMesh);
   for (F32 v : {mBounds.minExtents.x, mBounds.minExtents.y, mBounds.minExtents.z, mBounds.maxExtents.x,
                 mBounds.maxExtents.y, mBounds.maxExtents.z, mCenter.x, mCenter.y, mCenter.z})
      out.putF32(v);
   out.putS32(S32(mRadius));
   out.putS32(verts.size());
   if (own)
      putFloats(out, verts);
   out.putS32(tverts.size());
   if (own)
   {
      putFloats(out, tverts);
      putFloats(out, norms);
      // One byte per vertex, matching what the reader skips from version 22 on. Leaving them out
      // would shift the guards that follow in the byte stream.
      for (S32 i = 0; i < verts.size(); i++)
         out.putU8(0);
   }
   out.putS32(primitives.size());
   // Order matters only within one stream, so writing the pairs and the material words in one loop
   // gives the same streams as two separate loops.
   for (const Primitive& p : primitives)
   {
      out.putU16(p.start);
      out.putU16(p.numElements);
      out.putU32(p.matIndex);
   }
   out.putS32(indices.size());
   for (U16 i : indices)
      out.putU16(i);
   out.putS32(mergeIndices.size());
   for (U16 m : mergeIndices)
      out.putU16(m);
   out.putS32(vertsPerFrame);
   // The type is the record's kind; the detail-texture bit is the instance's.
   out.putU32(meshType & ~U32(TypeMask | HasDetailTexture));
   out.putGuard();
}

void TSMesh::writeToStreams(TSMeshStreams& out) const
{
   writeMeshRecord(out);
}

void TSSkinMesh::writeToStreams(TSMeshStreams& out) const
{
   writeMeshRecord(out);
   const bool own = parentMesh < 0;
   out.putS32(initialVerts.size());
   if (own)
   {
      putFloats(out, initialVerts);
      putFloats(out, initialNorms);
      for (S32 i = 0; i < initialVerts.size(); i++)
         out.putU8(0);
   }
   out.putS32(initialTransforms.size());
   if (own)
      putFloats(out, initialTransforms);
   out.putS32(vertexIndex.size());
   // Vertex, bone and weight are parallel arrays under the single count above, written one whole
   // array after another as the reader takes them.
   if (own)
   {
      for (S32 v : vertexIndex)
         out.putS32(v);
      for (S32 b : boneIndex)
         out.putS32(b);
      putFloats(out, weight);
   }
   out.putS32(nodeIndex.size());
   if (own)
      for (S32 n : nodeIndex)
         out.putS32(n);
   out.putGuard();
}

void TSSortedMesh::writeToStreams(TSMeshStreams& out) const
{
   writeMeshRecord(out);
   out.putS32(clusters.size());
   for (const Cluster& c : clusters)
   {
      out.putS32(c.startPrimitive);
      out.putS32(c.endPrimitive);
      out.putF32(c.normal.x);
      out.putF32(c.normal.y);
      out.putF32(c.normal.z);
      out.putF32(c.k);
      out.putS32(c.frontCluster);
      out.putS32(c.backCluster);
   }
   // The order must stay the same as perFrame in readFromStreams; the arrays carry no tag, so a
   // swap would go unnoticed by the guards.
   for (const TSArray<S32>* arr : {&startCluster, &firstVerts, &numVerts, &firstTVerts})
   {
      out.putS32(arr->size());
      for (S32 v : *arr)
         out.putS32(v);
   }
   out.putU32(alwaysWriteDepth ? 1 : 0);
   out.putGuard();
}

bool TSMesh::packPrimitives(TSShapeAlloc& a, const U8* prims16, const U8* prims32, S32 numPrims,
                            const U8* stored, S32 numIndices)
{
   if (a.failed())
      return false;
   // Every stored index is checked, even those no primitive uses, so the fill below can copy
   // without testing.
   for (S32 i = 0; i < numIndices; i++)
      if (le16(stored, i) >= vertsPerFrame)
         return a.fail();

   // Count, reserve, then fill (the fill only in the copy pass).
   S32 outPrims = 0, outIndices = 0;
   Primitive* dstPrims = nullptr;
   U16* dstIndices = nullptr;
   // The first round has no destination and just counts; the second repeats the same decisions and
   // writes. Any new rule for dropping or trimming must apply to both rounds, or the fill would
   // not match the reserved space.
   for (S32 pass = 0; pass < 2; pass++)
   {
      outPrims = outIndices = 0;
      for (S32 i = 0; i < numPrims; i++)
      {
         const S32 start = le16(prims16, 2 * i);
         S32 count = le16(prims16, 2 * i + 1);
         const U32 word = le32(prims32, i);
         // The sum is taken in S32, so two 16-bit values cannot wrap. Both kind bits set together
         // name no known kind and are refused.
         if (start + count > numIndices || (word & TSMesh::TypeBits) == TypeBits || !materialOk(word, a.mNumMaterials))
            return a.fail();
         // A triangle list of 7 indices keeps 6. One of 2 keeps none but still takes an entry,
         // while a strip or fan under 3 is skipped altogether.
         if ((word & TypeBits) == Triangles)
            count -= count % 3;
         else if (count < 3)
            continue;
         // The packed start must fit 16 bits: 65535 passes, 65536 fails. Stored ranges may overlap
         // and each gets its own copy, so the packed total can exceed the stored one.
         if (outIndices > 0xFFFF)
            return a.fail();
         if (dstPrims)
         {
            dstPrims[outPrims] = Primitive{U16(outIndices), U16(count), word};
            for (S32 k = 0; k < count; k++)
               dstIndices[outIndices + k] = le16(stored, start + k);
         }
         outPrims++;
         outIndices += count;
      }
      if (pass == 0)
      {
         dstPrims = a.reserve<Primitive>(outPrims);
         dstIndices = a.reserve<U16>(outIndices);
         // An odd number of 16-bit indices would leave the block off a word boundary. Padding
         // comes before the break so that the sizing pass counts it too.
         a.padBlock();
         // Without memory to fill, as in the sizing pass, the counts are already final and the
         // second round is left out.
         if (!dstPrims)
            break;
      }
   }
   primitives.set(dstPrims, outPrims);
   indices.set(dstIndices, outIndices);
   return !a.failed();
}

bool TSSkinMesh::readFromStreams(TSShapeAlloc& a)
{
   if (!readMeshRecord(a))
      return false;
   bool ok;
   // The parent was already accepted in readMeshRecord, so the lookup is repeated just to get its
   // arrays and ok needs no second test.
   const TSMeshArrays* parent = parentArrays(a, ok);
   const bool own = parent == nullptr;
   // Six words per own element: a vertex and a normal, both arrays under this one count.
   const S32 numInitial = a.readCount(own ? 6 : 0);
   if (!takeArray(a, initialVerts, numInitial, own ? nullptr : &parent->initialVerts) ||
       !takeArray(a, initialNorms, numInitial, own ? nullptr : &parent->initialNorms))
      return false;
   if (own && TSShape::smReadVersion >= 22)
      a.skip8(numInitial);
   const S32 numTransforms = a.readCount(own ? 16 : 0);
   if (!takeArray(a, initialTransforms, numTransforms, own ? nullptr : &parent->initialTransforms))
      return false;
   const S32 numInfluences = a.readCount(own ? 3 : 0);
   if (!takeArray(a, vertexIndex, numInfluences, own ? nullptr : &parent->vertexIndex) ||
       !takeArray(a, boneIndex, numInfluences, own ? nullptr : &parent->boneIndex) ||
       !takeArray(a, weight, numInfluences, own ? nullptr : &parent->weight))
      return false;
   const S32 numNodes = a.readCount(own ? 1 : 0);
   if (!takeArray(a, nodeIndex, numNodes, own ? nullptr : &parent->nodeIndex) || !a.checkGuards())
      return false;

   TSMeshArrays& notes = a.mMeshArrays[a.mMeshIndex];
   notes.initialVerts = initialVerts;
   notes.initialNorms = initialNorms;
   notes.initialTransforms = initialTransforms;
   notes.vertexIndex = vertexIndex;
   notes.boneIndex = boneIndex;
   notes.weight = weight;
   notes.nodeIndex = nodeIndex;

   if (!framesFit(a, numInitial > verts.size() ? numInitial : verts.size()) || a.sizing())
      return !a.failed();
   // A bone needs both an initial transform and a node, because updateSkin builds bones up to the
   // smaller count. With 20 transforms and 18 nodes, bone 18 is refused.
   for (S32 i = 0; i < numInfluences; i++)
      if (vertexIndex[i] < 0 || vertexIndex[i] >= numInitial || boneIndex[i] < 0 ||
          boneIndex[i] >= numTransforms || boneIndex[i] >= numNodes)
         return a.fail();
   for (S32 n : nodeIndex)
      if (n < 0 || n >= a.mNumNodes)
         return a.fail();
   return true;
}

bool TSSortedMesh::readFromStreams(TSShapeAlloc& a)
{
   if (!readMeshRecord(a))
      return false;
   const S32 numClusters = a.readCount(8);
   clusters.set(a.copyToBlock32<Cluster>(numClusters), numClusters);
   // Four arrays, each with its own count. Their sizes are compared further down, once the
   // contents can be read.
   TSArray<S32>* perFrame[] = {&startCluster, &firstVerts, &numVerts, &firstTVerts};
   for (TSArray<S32>* arr : perFrame)
   {
      const S32 n = a.readCount(1);
      arr->set(a.copyToBlock32<S32>(n), n);
   }
   alwaysWriteDepth = a.readU32() != 0;
   if (!a.checkGuards() || !framesFit(a, verts.size()) || a.sizing())
      return !a.failed();

   // A negative link is allowed and means there is no further cluster.
   auto clusterOk = [&](S32 c) { return c < numClusters; };
   // The end is exclusive, so it may equal the number of primitives, and an empty range is
   // accepted.
   for (const Cluster& c : clusters)
      if (c.startPrimitive < 0 || c.startPrimitive > c.endPrimitive || c.endPrimitive > primitives.size() ||
          !clusterOk(c.frontCluster) || !clusterOk(c.backCluster))
         return a.fail();
   for (S32 c : startCluster)
      if (!clusterOk(c))
         return a.fail();
   // Must follow the link checks above, since the walk uses the links as indices without testing
   // their upper limit.
   if (hasClusterCycle())
      return a.fail();
   if (firstVerts.size() != numVerts.size() || firstTVerts.size() != numVerts.size())
      return a.fail();
   // The sums are taken in 64 bits, so a large start plus a large count cannot wrap around and
   // pass.
   for (S32 f = 0; f < numVerts.size(); f++)
      if (firstVerts[f] < 0 || numVerts[f] < 0 || firstTVerts[f] < 0 ||
          S64(firstVerts[f]) + numVerts[f] > verts.size() || S64(firstTVerts[f]) + numVerts[f] > tverts.size())
         return a.fail();
   return true;
}

bool TSSortedMesh::hasClusterCycle() const
{
   // Depth-first over the front and back links: 0 unseen, 1 on the current path, 2 done.
   std::vector<U8> state(clusters.size(), 0);
   // An explicit stack keeps a long chain of clusters from becoming deep recursion. Each cluster
   // is pushed at most once, so the work grows linearly with their number.
   std::vector<std::pair<S32, S32>> stack;  // cluster, links looked at
   for (S32 root = 0; root < clusters.size(); root++)
   {
      if (state[root])
         continue;
      state[root] = 1;
      stack.push_back({root, 0});
      while (!stack.empty())
      {
         // These refer into the stack and become invalid at push_back, so done is advanced before
         // the push and neither is used after it.
         auto& [c, done] = stack.back();
         if (done == 2)
         {
            state[c] = 2;
            stack.pop_back();
            continue;
         }
         const S32 next = done++ == 0 ? clusters[c].frontCluster : clusters[c].backCluster;
         // A finished cluster reached again by another route is shared, not a cycle, and needs no
         // second visit.
         if (next < 0 || state[next] == 2)
            continue;
         // The link leads back to a cluster on the current path. With 0 linking to 1 and 1 back to
         // 0, the walk finds 0 still marked 1; a cluster linking to itself is caught the same way.
         if (state[next] == 1)
            return true;
         state[next] = 1;
         stack.push_back({next, 0});
      }
   }
   return false;
}

S32 TSSortedMesh::countPolygons() const
{
   S64 count = 0;
   // Starting at -1 keeps an empty mesh from reading cluster 0.
   S32 c = clusters.empty() ? -1 : 0;
   for (S32 steps = 0; c >= 0 && steps < clusters.size(); steps++)
   {
      const Cluster& cl = clusters[c];
      for (S32 p = cl.startPrimitive; p < cl.endPrimitive; p++)
         count += primitives[p].numElements - 2;
      c = cl.frontCluster;
   }
   return clampS32(count);
}

// Reads a layout of its own, not the plain record, and enters nothing in mMeshArrays, so a later
// mesh cannot take a decal as parent. Primitives are kept as stored, without packing.
bool TSDecalMesh::readFromStreams(TSShapeAlloc& a)
{
   const S32 version = TSShape::smReadVersion;
   // Before version 20 the record has an extra guard and 15 words here, and three more words with
   // a guard after the indices. They are skipped just to keep the streams in step.
   if (version < 20)
   {
      if (!a.checkGuards())
         return false;
      a.skip32(15);
   }
   const S32 numPrims = a.readCount(1, 2);
   Primitive* prims = a.reserve<Primitive>(numPrims);
   const U8* prims16 = a.skip16(2 * numPrims);
   const U8* prims32 = a.skip32(numPrims);
   const S32 numIndices = a.readCount(0, 1);
   indices.set(a.copyToBlock16(numIndices), numIndices);
   if (version < 20)
   {
      a.skip32(3);
      if (!a.checkGuards())
         return false;
   }
   // From version 19 each start has two Point4F beside it, making 1 + 4 + 4 = 9 words. Older
   // records hold the start alone and leave both texgen arrays empty.
   const S32 numStarts = a.readCount(version >= 19 ? 9 : 1);
   startPrimitive.set(a.copyToBlock32<S32>(numStarts), numStarts);
   if (version >= 19)
   {
      texgenS.set(a.copyToBlock32<Point4F>(numStarts), numStarts);
      texgenT.set(a.copyToBlock32<Point4F>(numStarts), numStarts);
   }
   materialIndex = a.readS32();
   if (!a.checkGuards())
      return false;
   // In the sizing pass prims has no memory behind it, so the fill and the checks wait for the
   // copy pass.
   if (a.sizing())
      return true;

   for (S32 i = 0; i < numPrims; i++)
   {
      prims[i] = Primitive{le16(prims16, 2 * i), le16(prims16, 2 * i + 1), le32(prims32, i)};
      if (prims[i].start + prims[i].numElements > numIndices || !materialOk(prims[i].matIndex, a.mNumMaterials))
         return a.fail();
   }
   primitives.set(prims, numPrims);
   for (S32 s : startPrimitive)
      if (s < 0 || s > numPrims)
         return a.fail();
   // -1 is accepted and stands for no material.
   if (materialIndex < -1 || materialIndex >= a.mNumMaterials)
      return a.fail();
   return true;
}

//-----------------------------------------------------------------------------
// Skins
//-----------------------------------------------------------------------------

F32 fastInverseSqrt(F32 s)
{
   // Expects a positive s. For s = 1 the first guess is about 0.966, and the step below brings it
   // to about 0.998.
   const F32 y = std::bit_cast<F32>(0x5f375a84u - (std::bit_cast<U32>(s) >> 1));
   return y * (1.5f - 0.5f * s * y * y);
}

namespace
{
/// Scratch of the skins: the bone transforms and the skinned vertices and normals.
struct SkinScratch
{
   Vector<MatrixF> bones;
   Vector<Point3F> verts, norms;
};
// One buffer serves all skins, so a skin must be drawn or measured before the next is updated, and
// two cannot be updated at the same time.
SkinScratch gSkin;
}

void TSSkinMesh::updateSkin(const MatrixF* nodeTransforms, S32 count)
{
   const S32 numBones = initialTransforms.size() < nodeIndex.size() ? initialTransforms.size() : nodeIndex.size();
   gSkin.bones.setSize(U32(numBones));
   for (S32 b = 0; b < numBones; b++)
   {
      const S32 node = nodeIndex[b];
      // A node outside the given transforms leaves the bone at its initial transform, so the bone
      // is always set and never keeps a value from the previous skin.
      if (node >= 0 && node < count)
         gSkin.bones[b].mul(nodeTransforms[node], initialTransforms[b]);
      else
         gSkin.bones[b] = initialTransforms[b];
   }

   const S32 n = initialVerts.size();
   // Sized before the addresses are taken, since growing may move the storage.
   gSkin.verts.setSize(U32(n));
   gSkin.norms.setSize(U32(n));
   Point3F* outVerts = gSkin.verts.address();
   Point3F* outNorms = gSkin.norms.address();
   if (n > 0)
   {
      // The buffer still holds the previous skin's results, and a vertex without influences is not
      // written by the loop below.
      std::memset(static_cast<void*>(outVerts), 0, sizeof(Point3F) * size_t(n));
      std::memset(static_cast<void*>(outNorms), 0, sizeof(Point3F) * size_t(n));
   }
   verts.set(outVerts, n);
   norms.set(outNorms, n);

   // The bone products written out (as MatrixF::mulPoint and mulVector compute them) so the
   // loop makes no calls.
   const MatrixF* bones = gSkin.bones.address();
   const S32* vIndex = vertexIndex.address();
   const S32* bIndex = boneIndex.address();
   const F32* weights = weight.address();
   const Point3F* inVerts = initialVerts.address();
   const Point3F* inNorms = initialNorms.address();
   S32 previous = -1;
   for (S32 i = 0; i < vertexIndex.size(); i++)
   {
      const S32 v = vIndex[i];
      const F32* m = bones[bIndex[i]].m;
      const F32 w = weights[i];
      const Point3F& ip = inVerts[v];
      const Point3F& in = inNorms[v];
      // Points take the translation in m[3], m[7] and m[11]; normals below use just the 3 x 3
      // part, as directions do not move.
      const Point3F p(m[0] * ip.x + m[1] * ip.y + m[2] * ip.z + m[3], m[4] * ip.x + m[5] * ip.y + m[6] * ip.z + m[7],
                      m[8] * ip.x + m[9] * ip.y + m[10] * ip.z + m[11]);
      const Point3F nrm(m[0] * in.x + m[1] * in.y + m[2] * in.z, m[4] * in.x + m[5] * in.y + m[6] * in.z,
                        m[8] * in.x + m[9] * in.y + m[10] * in.z);
      // A new run starts its vertex from zero. With influences on vertices 5, 5, 7, 5 the last one
      // discards the first two, so a vertex's influences must be stored next to each other.
      if (v != previous)
      {
         outVerts[v].set(0, 0, 0);
         outNorms[v].set(0, 0, 0);
         previous = v;
      }
      outVerts[v] += p * w;
      outNorms[v] += nrm * w;
   }

   for (S32 v = 0; v < n; v++)
   {
      Point3F& nrm = outNorms[v];
      const F32 len2 = nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z;
      // Blending shortens normals: two unit normals at right angles, weighted 0.5 each, give a
      // squared length of 0.5 and are scaled by about 1.41. Lengths of 0.1 or less stay as they
      // are, which keeps zero normals at zero.
      if (len2 > 0.01f)
         nrm *= fastInverseSqrt(len2);
   }
}
