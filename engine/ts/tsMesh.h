#pragma once
// Shape meshes: the geometry of one object at one detail level. Meshes are built in place
// inside their shape's memory block by the reader; their arrays live in that block or are
// shared with an earlier mesh of the shape (parentMesh).
#include <bit>
#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "ts/tsShapeAlloc.h"

class TSMaterialList;

/// The three streams of mesh records as they are written: 32-bit words, 16-bit values and
/// bytes, with the running guard number (0 at the start, as the reader counts).
struct TSMeshStreams
{
   std::vector<U32> words;
   std::vector<U16> halves;
   std::vector<U8> bytes;
   U32 guard = 0;

   void putU32(U32 v) { words.push_back(v); }
   void putS32(S32 v) { words.push_back(U32(v)); }
   void putF32(F32 v) { words.push_back(std::bit_cast<U32>(v)); }
   void putU16(U16 v) { halves.push_back(v); }
   void putU8(U8 v) { bytes.push_back(v); }
   /// The guard number in each stream, then the next number.
   void putGuard();
   /// The split block the reader takes (TSShapeAlloc::setData): the words, then the 16-bit
   /// values and the bytes, each part padded to 4 bytes; the starts in words.
   std::vector<U8> block(U32& numWords, U32& start16, U32& start8) const;
};

class TSMesh
{
public:
   enum
   {
      StandardMeshType = 0,
      SkinMeshType = 1,
      DecalMeshType = 2,
      SortedMeshType = 3,
      NullMeshType = 4,
      TypeMask = 7,

      Billboard = 0x80000000,
      HasDetailTexture = 0x40000000,
      BillboardZAxis = 0x20000000,
      UseEncodedNormals = 0x10000000,
   };

   /// A primitive's material word: bits 0-27 the material, bit 28 none, bits 30-31 kind.
   enum
   {
      Triangles = 0x00000000,
      Strip = 0x40000000,
      Fan = 0x80000000,
      TypeBits = 0xC0000000,
      NoMaterial = 0x10000000,
      MatIndexMask = 0x0FFFFFFF,
   };

   struct Primitive
   {
      U16 start;
      U16 numElements;
      U32 matIndex;
   };
   static_assert(sizeof(Primitive) == 8);

   U32 meshType = StandardMeshType;
   Box3F mBounds;
   Point3F mCenter;
   F32 mRadius = 0;
   S32 parentMesh = -1;
   S32 numFrames = 0;
   S32 numMatFrames = 0;
   S32 vertsPerFrame = 0;
   TSArray<Point3F> verts;
   TSArray<Point3F> norms;
   TSArray<Point2F> tverts;
   TSArray<Primitive> primitives;
   TSArray<U16> indices;
   TSArray<U16> mergeIndices;
   S32 mergeBufferStart = 0;

   TSMesh() {}
   virtual ~TSMesh() {}
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;

   U32 getMeshType() const { return meshType & TypeMask; }
   /// Triangle lists count numElements / 3, strips and fans numElements - 2.
   virtual S32 countPolygons() const;
   /// Reads this mesh's record; false for a bad record (counts, indices, guards).
   virtual bool readFromStreams(TSShapeAlloc& alloc);
   /// Writes the record readFromStreams reads (the newest version; arrays shared with a
   /// parent mesh are not written again, normal codes are written as 0).
   virtual void writeToStreams(TSMeshStreams& out) const;

   // ---- drawing (the shape instance's render state must be set up) ----
   /// Draws vertex frame frame with texture-coordinate frame matFrame.
   virtual void drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials);
   /// The detail-texture pass: the primitives whose material has a detail texture, with it.
   void drawDetailPass(S32 frame, S32 matFrame, TSMaterialList* materials);
   /// Fills the frame's triangles, transformed into mask pixels (x and y, truncated and
   /// clamped to the mask), into a one-bit mask of dim x dim (see BitRender): strips or
   /// lists as the first primitive is (fans are not filled); only when the first primitive
   /// has no material or an opaque one in materials.
   virtual void rasterizeShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, TSMaterialList* materials);
   /// The box, centre and radius of the vertices of frame (all frames when frame < 0)
   /// under transform; all zero without vertices.
   virtual void measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius);
   /// Blends the merge vertices toward their targets by the render state's intra-detail,
   /// saving them in the shared merge buffers; restoreMerge puts them back.
   void applyMerge();
   void restoreMerge();

   // Material state of one detail draw.
   static void beginMaterials();
   static void selectMaterial(U32 word, TSMaterialList* materials);
   static void endMaterials();
   static void beginFade(F32 alpha);
   static void endFade();
   static void beginDetailPass();
   static void endDetailPass();
   /// The merge buffers hold at least count vertices.
   static void sizeMergeBuffers(S32 count);
   /// The modelview turned to face the viewer (all axes, or about z only), then the render
   /// scale.
   static void faceCamera();
   static void faceCameraAboutZ();

protected:
   /// The plain record (both guards included).
   bool readMeshRecord(TSShapeAlloc& alloc);
   void writeMeshRecord(TSMeshStreams& out) const;
   /// Rebuilds the stored primitives into the block: triangle lists on their own (whole
   /// triangles), strips and fans of three or more indices whole, shorter ones (no whole
   /// triangle) dropped. Checks every stored range and index first.
   bool packPrimitives(TSShapeAlloc& alloc, const U8* prims16, const U8* prims32, S32 numPrims,
                       const U8* storedIndices, S32 numIndices);
   /// Every frame's vertices within the available vertices, every material frame's
   /// texture coordinates within the texture coordinates; fails the read otherwise.
   bool framesFit(TSShapeAlloc& alloc, S32 available) const;
   /// The arrays of the parent mesh (must be an earlier mesh, not a decal), or null for a
   /// mesh with its own arrays; fails the read for a bad parent.
   const TSMeshArrays* parentArrays(TSShapeAlloc& alloc, bool& ok) const;
};

class TSSkinMesh : public TSMesh
{
public:
   TSArray<Point3F> initialVerts;
   TSArray<Point3F> initialNorms;
   TSArray<MatrixF> initialTransforms;
   TSArray<S32> vertexIndex;
   TSArray<S32> boneIndex;
   TSArray<F32> weight;
   TSArray<S32> nodeIndex;

   TSSkinMesh() { meshType = SkinMeshType; }
   bool readFromStreams(TSShapeAlloc& alloc) override;
   void writeToStreams(TSMeshStreams& out) const override;
   /// Skins with the render state's node transforms, then draws as a plain mesh.
   void drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   /// Skins first, as drawMesh does.
   void rasterizeShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, TSMaterialList* materials) override;
   /// Measures the initial vertices.
   void measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius) override;
   /// Recomputes the vertices and normals from the bones, the nodes' current transforms
   /// given (count of them): each bone is its node's transform x its initial transform;
   /// each vertex the weighted sum over its last run of consecutive influences. The mesh's
   /// verts and norms then refer to scratch shared by all skins, valid until the next skin
   /// is updated. Vertices no influence reaches are zero.
   void updateSkin(const MatrixF* nodeTransforms, S32 count);
};

/// 1 / sqrt(s) to about 0.2%: the bits of s halved and subtracted from a constant, then one
/// Newton step.
F32 fastInverseSqrt(F32 s);

class TSSortedMesh : public TSMesh
{
public:
   struct Cluster
   {
      S32 startPrimitive;
      S32 endPrimitive;  ///< exclusive
      Point3F normal;
      F32 k;
      S32 frontCluster;
      S32 backCluster;
   };
   static_assert(sizeof(Cluster) == 32);

   TSArray<Cluster> clusters;
   TSArray<S32> startCluster;
   TSArray<S32> firstVerts;
   TSArray<S32> numVerts;
   TSArray<S32> firstTVerts;
   bool alwaysWriteDepth = false;

   TSSortedMesh() { meshType = SortedMeshType; }
   /// Walks the clusters from cluster 0 through frontCluster (at most one step per cluster).
   S32 countPolygons() const override;
   bool readFromStreams(TSShapeAlloc& alloc) override;
   void writeToStreams(TSMeshStreams& out) const override;
   /// Draws the clusters back to front from the frame's start cluster (at most one step
   /// per cluster).
   void drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   /// True when following front and back links can come back to a cluster (such a mesh
   /// is refused: drawing would never end).
   bool hasClusterCycle() const;
};

/// A decal's mesh: loaded with its decal, never drawn. Its primitives and indices are its
/// own (the vertex arrays stay empty).
class TSDecalMesh : public TSMesh
{
public:
   TSArray<S32> startPrimitive;
   TSArray<Point4F> texgenS;
   TSArray<Point4F> texgenT;
   S32 materialIndex = -1;

   TSDecalMesh() { meshType = DecalMeshType; }
   S32 countPolygons() const override { return 0; }
   bool readFromStreams(TSShapeAlloc& alloc) override;
};
