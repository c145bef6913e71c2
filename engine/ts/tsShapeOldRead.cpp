// 3D shapes: files of version 18 and older, turned into the split block of newer files and
// assembled by the same reader; the key re-ordering of version-16-and-older sequences; and
// the import of sequence files (".dsq") into a loaded shape.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

namespace
{
const char* const BadShapeFile = "Error: bad shape file.";
const char* const BadSequenceFile = "Sequence import failed:  bad sequence file.";
/// The longest name a file may hold.
const U32 MaxNameLength = 255;

/// Little-endian values from a file stream. Counts are checked against what is left of the
/// file, so no count makes the reader allocate more than the file could fill. The first
/// failure sticks: later reads return zeros.
class FileReader
{
public:
   explicit FileReader(Stream& s) : mStream(s) {}

   bool ok() const { return mOk; }
   bool fail() { mOk = false; return false; }
   /// True when n more bytes are left (false once failed).
   bool fits(U64 n) { return mOk && n <= left(); }
   Stream& stream() { return mStream; }

   template <class T> T read()
   {
      T v{};
      mOk = mOk && mStream.read(&v);
      return mOk ? v : T{};
   }
   U32 u32() { return read<U32>(); }
   S32 s32() { return read<S32>(); }
   /// n bytes into dst (n may be 0).
   bool bytes(U64 n, void* dst)
   {
      if (!mOk || n > left())
         return fail();
      return n == 0 || (mOk = mStream.read(U32(n), dst));
   }
   bool skip(U64 n)
   {
      std::vector<U8> scratch(size_t(n > left() ? 0 : n));
      return bytes(n, scratch.data());
   }
   /// A count (S32) of items of at least each bytes that fit in what is left; else 0, failed.
   S32 count(U32 each)
   {
      const S32 n = s32();
      if (mOk && (n < 0 || U64(n) * each > left()))
         fail();
      return mOk ? n : 0;
   }
   /// A name: U32 length (at most 255) and that many bytes, none of them 0.
   bool name(char out[MaxNameLength + 1])
   {
      const U32 len = u32();
      if (!mOk || len > MaxNameLength || !bytes(len, out))
         return fail();
      out[len] = 0;
      return std::strlen(out) == len || fail();
   }

private:
   U64 left() { return U64(mStream.getStreamSize()) - mStream.getPosition(); }

   Stream& mStream;
   bool mOk = true;
};

/// A growable array of plain values that grows geometrically and leaves room it gains for
/// reads uninitialised (most of it is filled straight from the file).
template <class T> class Growable
{
public:
   size_t size() const { return mSize; }
   T* data() { return mData.get(); }
   T& operator[](size_t i) { return mData[i]; }
   T& back() { return mData[mSize - 1]; }
   /// Room for at least n values without moving.
   void reserve(size_t n)
   {
      if (n <= mCapacity)
         return;
      std::unique_ptr<T[]> bigger(new T[n]);
      if (mSize)
         std::memcpy(bigger.get(), mData.get(), mSize * sizeof(T));
      mData = std::move(bigger);
      mCapacity = n;
   }
   /// n more values, not initialised; their start.
   T* grow(size_t n)
   {
      if (mSize + n > mCapacity)
         reserve(std::max(mSize + n, std::max<size_t>(mCapacity * 2, 1024)));
      T* at = mData.get() + mSize;
      mSize += n;
      return at;
   }
   void push_back(T v) { *grow(1) = v; }
   void append(const T* values, size_t n)
   {
      if (n)
         std::memcpy(grow(n), values, n * sizeof(T));
   }
   void appendFill(size_t n, T v) { std::fill_n(grow(n), n, v); }

private:
   std::unique_ptr<T[]> mData;
   size_t mSize = 0, mCapacity = 0;
};

/// The three growable output streams with their running guard numbers.
struct OldStreams
{
   Growable<U32> w;
   Growable<U16> h;
   Growable<U8> b;
   U32 guards = 0;

   void guard()
   {
      w.push_back(guards);
      h.push_back(U16(guards));
      b.push_back(U8(guards));
      guards++;
   }
   void word(U32 v) { w.push_back(v); }
   void real(F32 v) { w.push_back(std::bit_cast<U32>(v)); }
   /// n words of room (zeros); their index.
   size_t reserve(U64 n)
   {
      const size_t at = w.size();
      w.appendFill(size_t(n), 0);
      return at;
   }
   /// n words copied from the file.
   bool copy(FileReader& in, U64 n)
   {
      if (!in.fits(n * 4))
         return in.fail();
      return in.bytes(n * 4, w.grow(size_t(n)));
   }
   /// A count of items of each32 words read, written, and its items copied; the count.
   S32 counted(FileReader& in, U32 each32)
   {
      const S32 n = in.count(each32 * 4);
      word(U32(n));
      copy(in, U64(n) * each32);
      return n;
   }
   /// n 16-bit values from n U32 of the file (a value above 0xFFFF fails the read).
   bool narrow(FileReader& in, S32 n)
   {
      if (n <= 0 || !in.fits(U64(n) * 4))
         return n == 0 || in.fail();
      std::unique_ptr<U32[]> wide(new U32[size_t(n)]);
      if (!in.bytes(U64(n) * 4, wide.get()))
         return false;
      U16* out = h.grow(size_t(n));
      for (S32 i = 0; i < n; i++)
      {
         if (wide[size_t(i)] > 0xFFFF)
            return in.fail();
         out[i] = U16(wide[size_t(i)]);
      }
      return true;
   }
   bool copy16(FileReader& in, S32 n)
   {
      if (n < 0 || !in.fits(U64(n) * 2))
         return in.fail();
      return in.bytes(U64(n) * 2, h.grow(size_t(n)));
   }
};

/// Copies the old mesh record of the type into the streams in the form the assembly reads.
bool convertMesh(FileReader& in, OldStreams& out, U32 type, S32 v)
{
   out.guard();
   out.copy(in, 2);      // numFrames, numMatFrames
   out.word(U32(-1));    // parentMesh
   out.reserve(10);      // bounds, center, radius: measured after loading
   const S32 numVerts = out.counted(in, 3);
   const S32 numTVerts = out.counted(in, 2);
   if (in.count(12) != numVerts)
      return in.fail();
   out.copy(in, U64(numVerts) * 3);
   // Decal records have no vertex data; the assembly reads them with a fixed header.
   if (type == TSMesh::DecalMeshType && (numVerts || numTVerts))
      return in.fail();

   const bool wide = v < 18;
   const S32 numPrims = in.count(wide ? 12 : 8);
   out.word(U32(numPrims));
   for (S32 p = 0; p < numPrims && in.ok(); p++)
   {
      if (wide)
         out.narrow(in, 2);
      else
         out.copy16(in, 2);
      out.copy(in, 1);
   }
   const S32 numIndices = in.count(wide ? 4 : 2);
   out.word(U32(numIndices));
   if (wide)
      out.narrow(in, numIndices);
   else
      out.copy16(in, numIndices);
   out.word(0);       // no merge indices
   out.copy(in, 2);   // vertsPerFrame, flags
   out.guard();

   switch (type)
   {
      case TSMesh::SkinMeshType:
      {
         const S32 numInitial = out.counted(in, 3);
         if (in.count(12) != numInitial)
            return in.fail();
         out.copy(in, U64(numInitial) * 3);
         out.counted(in, 16);
         const S32 numInfluences = out.counted(in, 1);
         if (in.count(4) != numInfluences)
            return in.fail();
         out.copy(in, U64(numInfluences));
         const size_t weights = out.reserve(U64(numInfluences));
         out.counted(in, 1);
         if (in.count(4) != numInfluences)
            return in.fail();
         in.bytes(U64(numInfluences) * 4, out.w.data() + weights);
         out.guard();
         break;
      }
      case TSMesh::SortedMeshType:
         out.counted(in, 8);
         for (S32 i = 0; i < 4; i++)
            out.counted(in, 1);
         out.word(in.read<U8>() ? 1 : 0);
         out.guard();
         break;
      case TSMesh::DecalMeshType:
         out.counted(in, 1);
         for (S32 i = 0; v >= 17 && i < 2; i++)
            in.skip(U64(in.count(4)) * 4);
         out.copy(in, 1);
         out.guard();
         break;
      default:
         break;
   }
   return in.ok();
}

/// Moves k x count elements of elem bytes from base on from frame order (f x count + j) to
/// member order (j x k + f). The range must have been checked.
void transposeKeys(U8* data, S32 base, S64 k, S32 count, U32 elem)
{
   if (count == 0)
      return;
   U8* start = data + U64(base) * elem;
   const std::vector<U8> aside(start, start + U64(k) * count * elem);
   for (S64 f = 0; f < k; f++)
      for (S32 j = 0; j < count; j++)
         std::memcpy(start + U64(j * k + f) * elem, &aside[U64(f * count + j) * elem], elem);
}

/// The union of the sets that animate object states.
TSBitSet objectStateSet(const TSShape::Sequence& seq)
{
   TSBitSet set = seq.visMatters;
   set.unionWith(seq.frameMatters);
   set.unionWith(seq.matFrameMatters);
   return set;
}

/// The index of a name, appended (interned) when the shape has none equal to it.
S32 findOrAddName(Vector<StringTableEntry>& names, const char* name, S32 existing)
{
   if (existing >= 0)
      return existing;
   names.push_back(StringTable->insert(name, false));
   return S32(names.size()) - 1;
}

/// n values of T read from the file onto the end of an array.
template <class T> bool appendKeys(FileReader& in, Vector<T>& out, S32 n)
{
   const U32 old = out.size();
   out.setSize(old + U32(n));
   return in.bytes(U64(n) * sizeof(T), n ? &out[old] : nullptr);
}
}

//-----------------------------------------------------------------------------
// Old files
//-----------------------------------------------------------------------------

bool TSShape::readOldShape(Stream& s)
{
   enum
   {
      NumNodes, NumObjects, NumDecals, NumSubShapes, NumIflMaterials, NumNodeStates, NumObjectStates,
      NumDecalStates, NumTriggers, NumDetails, NumMeshes, NumSkins, NumNames, SmallestSize, SmallestDetail,
      NumCountWords
   };
   const S32 v = smReadVersion;
   FileReader in(s);
   OldStreams out;
   // Room for the words of the whole file, then for the 16-bit values it may hold (at most
   // one per two bytes), so neither moves while it is filled nor when the block is made.
   const size_t left = size_t(s.getStreamSize() - s.getPosition());
   out.w.reserve(left / 4 + left / 4 + 4096);
   out.h.reserve(left / 2 + 1024);
   out.reserve(NumCountWords);
   out.guard();
   out.copy(in, 11);  // radius, tube radius, center, bounds
   out.guard();

   const S32 numNodes = in.count(v < 17 ? 9 : 8);
   out.w[NumNodes] = U32(numNodes);
   for (S32 i = 0; i < numNodes && in.ok(); i++)
   {
      out.copy(in, 2);
      if (v < 17)
         in.skip(1);
      for (S32 k = 0; k < 3; k++)
         out.word(U32(-1));  // rebuilt after loading
   }
   out.guard();
   // Objects, decals, animated-texture materials: words copied, then words reserved.
   const S32 copied[3] = {4, 4, 2}, reserved[3] = {2, 1, 3};
   S32 counts[3];
   for (S32 kind = 0; kind < 3; kind++)
   {
      counts[kind] = in.count(U32(copied[kind]) * 4);
      out.w[kind == 2 ? NumIflMaterials : NumObjects + kind] = U32(counts[kind]);
      for (S32 i = 0; i < counts[kind] && in.ok(); i++)
      {
         out.copy(in, U64(copied[kind]));
         for (S32 k = 0; k < reserved[kind]; k++)
            out.word(kind == 2 ? 0 : U32(-1));
      }
      out.guard();
   }
   const S32 numObjects = counts[0], numDecals = counts[1];

   // Sub-shapes: three first-arrays (an ignored word between them); the counts follow.
   const S32 numSubShapes = in.count(12);
   out.w[NumSubShapes] = U32(numSubShapes);
   std::vector<S32> firsts[3];
   for (S32 kind = 0; kind < 3; kind++)
   {
      if (kind > 0)
         in.u32();
      firsts[kind].resize(size_t(numSubShapes));
      in.bytes(U64(numSubShapes) * 4, firsts[kind].data());
      out.w.append(reinterpret_cast<const U32*>(firsts[kind].data()), firsts[kind].size());
   }
   out.guard();
   const S32 totals[3] = {numNodes, numObjects, numDecals};
   for (S32 kind = 0; kind < 3 && in.ok(); kind++)
   {
      const size_t at = out.reserve(U64(numSubShapes));
      for (S32 i = numSubShapes - 1; i >= 0; i--)
      {
         const S32 first = firsts[kind][size_t(i)];
         const S32 next = i + 1 < numSubShapes ? firsts[kind][size_t(i) + 1] : totals[kind];
         if (first < 0 || first > next)
            in.fail();
         out.w[at + size_t(i)] = U32(clampS32(S64(next) - first));
      }
   }
   out.guard();

   if (v < 16)
      out.counted(in, 1);  // the mesh index list
   std::vector<OldKeyframe> keyframes;
   if (v < 17)
   {
      keyframes.resize(size_t(in.count(12)));
      in.bytes(U64(keyframes.size()) * sizeof(OldKeyframe), keyframes.data());
   }

   // Node states: rotations to the 16-bit stream, translations to the 32-bit one.
   const S32 numNodeStates = in.count(20);
   out.w[NumNodeStates] = U32(numNodeStates);
   const size_t rotationsAt = out.h.size(), translationsAt = out.w.size();
   {
      std::vector<U8> states(size_t(numNodeStates) * 20);
      in.bytes(states.size(), states.data());
      out.h.grow(size_t(numNodeStates) * 4);
      out.w.grow(size_t(numNodeStates) * 3);
      for (size_t i = 0; i < size_t(numNodeStates); i++)
      {
         std::memcpy(&out.h[rotationsAt + i * 4], &states[i * 20], 8);
         std::memcpy(&out.w[translationsAt + i * 3], &states[i * 20 + 8], 12);
      }
   }
   out.guard();
   const S32 numObjectStates = in.count(12);
   out.w[NumObjectStates] = U32(numObjectStates);
   const size_t objectStatesAt = out.w.size();
   out.copy(in, U64(numObjectStates) * 3);
   out.guard();
   // Files before version 14 store no default decal states: each decal's is "none".
   const S32 storedDecalStates = in.count(4);
   const S32 defaultDecalStates = v < 14 ? numDecals : 0;
   const S32 numDecalStates = clampS32(S64(storedDecalStates) + defaultDecalStates);
   out.w[NumDecalStates] = U32(numDecalStates);
   const size_t decalStatesAt = out.w.size();
   out.w.appendFill(size_t(defaultDecalStates), U32(-1));
   out.copy(in, U64(storedDecalStates));
   out.guard();
   const S32 numTriggers = in.count(8);
   out.w[NumTriggers] = U32(numTriggers);
   out.copy(in, U64(numTriggers) * 2);
   out.guard();

   // Details, and the smallest one that is drawn (a size truncated to 0 or more).
   const S32 numDetails = in.count(16);
   out.w[NumDetails] = U32(numDetails);
   S32 smallestSize = 0, smallestDetail = 0;
   for (S32 i = 0; i < numDetails && in.ok(); i++)
   {
      out.copy(in, 4);
      const F32 size = std::bit_cast<F32>(out.w.back());
      if (size > -1.0f)
      {
         smallestSize = size < 2147483520.0f ? S32(size) : 0x7fffffff;
         smallestDetail = i;
      }
      out.real(-1.0f);  // average error
      out.real(-1.0f);  // max error
      out.word(0);      // polygon count
   }
   out.w[SmallestSize] = U32(smallestSize);
   out.w[SmallestDetail] = U32(smallestDetail);
   out.guard();

   smStartKeyframes.clear();
   const S32 numSequences = in.count(16);
   for (S32 i = 0; i < numSequences && in.ok(); i++)
   {
      sequences.increment();
      if (!sequences.last().readFromStream(s, true))
         in.fail();
   }

   const S32 numMeshes = in.count(4);
   out.w[NumMeshes] = U32(numMeshes);
   for (S32 i = 0; i < numMeshes && in.ok(); i++)
   {
      const U32 type = in.u32();
      out.word(type);
      if (type != TSMesh::NullMeshType && (type > TSMesh::SortedMeshType || !convertMesh(in, out, type, v)))
         in.fail();
   }
   out.guard();

   const S32 numNames = in.count(4);
   out.w[NumNames] = U32(numNames);
   for (S32 i = 0; i < numNames && in.ok(); i++)
   {
      char name[MaxNameLength + 1];
      if (in.name(name))
         out.b.append(reinterpret_cast<const U8*>(name), std::strlen(name) + 1);
   }
   out.guard();

   delete materialList;
   materialList = new TSMaterialList;
   if (in.u32() && !materialList->read(s))
      in.fail();
   // Older exporters meant translucent materials that do not repeat to have clear borders.
   if (mExporterVersion < 116)
      for (U32 i = 0; i < materialList->size(); i++)
      {
         const U32 flags = materialList->getFlags(i);
         if ((flags & TSMaterialList::Translucent) && !(flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)))
            materialList->setFlags(i, flags | TSMaterialList::MipMap_ZeroBorder);
      }

   // Skins: the first skin and skin count of every detail, then the skin records.
   const size_t skinTables = out.reserve(U64(numDetails) * 2);
   out.guard();
   const S32 numSkins = in.count(4);
   out.w[NumSkins] = U32(numSkins);
   for (S32 i = 0; i < numSkins && in.ok(); i++)
      convertMesh(in, out, TSMesh::SkinMeshType, v);
   out.guard();
   if (numSkins > 0 && in.ok())
   {
      in.u32();
      std::vector<S32> first(static_cast<size_t>(numDetails));
      in.bytes(U64(numDetails) * 4, first.data());
      for (S32 d = numDetails - 1; d >= 0 && in.ok(); d--)
      {
         const S64 next = d + 1 < numDetails ? first[size_t(d) + 1] : numSkins;
         const S64 count = next - first[size_t(d)];
         if (first[size_t(d)] > numSkins || (first[size_t(d)] >= 0 && count < 0))
            in.fail();
         out.w[skinTables + size_t(d)] = U32(first[size_t(d)]);
         out.w[skinTables + size_t(numDetails + d)] = U32(clampS32(count));
      }
   }
   out.guard();

   // Keys of old sequences are stored frame by frame.
   if (v < 17 && in.ok())
   {
      OldKeyArrays keys;
      keys.rotations = reinterpret_cast<U8*>(out.h.data() + rotationsAt);
      keys.translations = reinterpret_cast<U8*>(out.w.data() + translationsAt);
      keys.numRotations = keys.numTranslations = numNodeStates;
      keys.objectStates = reinterpret_cast<U8*>(out.w.data() + objectStatesAt);
      keys.numObjectStates = numObjectStates;
      keys.decalStates = reinterpret_cast<U8*>(out.w.data() + decalStatesAt);
      keys.numDecalStates = numDecalStates;
      for (U32 i = 0; i < sequences.size() && in.ok(); i++)
         if (!reorderOldKeys(sequences[i], keyframes, smStartKeyframes[i], keys))
            in.fail();
   }
   if (!in.ok())
   {
      Con::printError("%s", BadShapeFile);
      return false;
   }

   // One block: the words, then the 16-bit and 8-bit streams, each padded to whole words.
   const U32 start16 = U32(out.w.size());
   const U32 start8 = start16 + U32((out.h.size() + 1) / 2);
   const U32 words = start8 + U32((out.b.size() + 3) / 4);
   // The 32-bit stream's buffer becomes the block (its room was reserved up front).
   const size_t halves = out.h.size(), bytes = out.b.size();
   U32* block = out.w.grow(words - start16);
   std::memset(block, 0, size_t(words - start16) * 4);
   std::memcpy(block, out.h.data(), halves * 2);
   std::memcpy(out.w.data() + start8, out.b.data(), bytes);
   out.h = Growable<U16>();
   out.b = Growable<U8>();
   if (!assemble(reinterpret_cast<const U8*>(out.w.data()), words, start16, start8))
      return false;
   measureOldMeshes();
   return true;
}

bool TSShape::reorderOldKeys(Sequence& seq, const std::vector<OldKeyframe>& table, S32 start, const OldKeyArrays& keys)
{
   const S32 r = seq.rotationMatters.count();
   const S32 o = objectStateSet(seq).count();
   const S32 d = seq.decalMatters.count();
   const S64 k = seq.numKeyframes;
   if ((r || o || d) && (start < 0 || size_t(start) >= table.size()))
      return false;
   const OldKeyframe entry = r || o || d ? table[size_t(start)] : OldKeyframe{0, 0, 0};
   const S32 baseNode = r ? entry.nodeState : 0;
   const S32 baseObject = o ? entry.objectState : 0;
   const S32 baseDecal = d ? entry.decalState : 0;
   auto fits = [k](const U8* data, S32 base, S32 count, S32 size) {
      return count == 0 || (data && base >= 0 && base + k * count <= size);
   };
   if (!fits(keys.rotations, baseNode, r, keys.numRotations) ||
       !fits(keys.translations, baseNode, r, keys.numTranslations) ||
       !fits(keys.objectStates, baseObject, o, keys.numObjectStates) ||
       !fits(keys.decalStates, baseDecal, d, keys.numDecalStates))
      return false;
   transposeKeys(keys.rotations, baseNode, k, r, sizeof(Quat16));
   transposeKeys(keys.translations, baseNode, k, r, sizeof(Point3F));
   transposeKeys(keys.objectStates, baseObject, k, o, sizeof(ObjectState));
   transposeKeys(keys.decalStates, baseDecal, k, d, sizeof(DecalState));
   seq.baseRotation = seq.baseTranslation = baseNode;
   seq.baseObjectState = baseObject;
   seq.baseDecalState = baseDecal;
   return true;
}

void TSShape::measureOldMeshes()
{
   for (TSMesh* mesh : meshes)
   {
      if (!mesh || mesh->getMeshType() == TSMesh::DecalMeshType)
         continue;
      if (mesh->verts.empty())
      {
         mesh->mBounds = Box3F(0, 0, 0, 0, 0, 0);
         mesh->mCenter.set(0, 0, 0);
         mesh->mRadius = 0;
         continue;
      }
      Box3F box(mesh->verts[0], mesh->verts[0]);
      for (const Point3F& p : mesh->verts)
         box.extend(p);
      const Point3F center = (box.minExtents + box.maxExtents) * 0.5f;
      F32 radius2 = 0;
      for (const Point3F& p : mesh->verts)
         radius2 = std::max(radius2, (p - center).lenSquared());
      const F32 radius = std::sqrt(radius2);
      mesh->mBounds = box;
      mesh->mCenter = center;
      mesh->mRadius = radius;
   }
}

//-----------------------------------------------------------------------------
// Sequence files
//-----------------------------------------------------------------------------

bool TSShape::importSequences(Stream& s)
{
   FileReader in(s);
   const S32 v = in.s32();
   if (!in.ok())
   {
      Con::printError("%s", BadSequenceFile);
      return false;
   }
   smReadVersion = v;
   if (v > smVersion)
   {
      Con::printError("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }

   // The file's nodes: the k-th use of a name maps to the k-th shape node of that name.
   const S32 n = in.count(4);
   std::vector<S32> nodeMap(static_cast<size_t>(n));
   std::map<S32, S32> uses;
   for (S32 j = 0; j < n; j++)
   {
      char name[MaxNameLength + 1];
      if (!in.name(name))
      {
         Con::printError("%s", BadSequenceFile);
         return false;
      }
      const S32 known = lookupName(name);
      const S32 nameIndex = findOrAddName(names, name, known);
      S32 skip = uses[nameIndex]++;
      S32 node = -1, anyNode = -1;
      for (S32 i = 0; i < nodes.size() && node < 0; i++)
         if (nodes[i].nameIndex == nameIndex)
         {
            anyNode = i;
            if (skip-- == 0)
               node = i;
         }
      if (anyNode < 0)
      {
         Con::printError("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
         if (known < 0)
            names.pop_back();
         return false;
      }
      if (node < 0)
      {
         Con::printError("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                         name);
         return false;
      }
      nodeMap[size_t(j)] = node;
   }

   // Everything below is appended to the shape and taken back again when the file fails.
   const U32 namesBefore = names.size(), sequencesBefore = sequences.size(), triggersBefore = triggers.size();
   const U32 rotationsBefore = nodeRotations.size(), translationsBefore = nodeTranslations.size();
   const U32 uniformBefore = nodeUniformScales.size(), alignedBefore = nodeAlignedScales.size();
   const U32 arbitraryBefore = nodeArbitraryScaleFactors.size(), arbitraryRotsBefore = nodeArbitraryScaleRots.size();
   const U32 groundBefore = groundTranslations.size(), groundRotsBefore = groundRotations.size();
   auto failed = [&]() {
      names.setSize(namesBefore);
      sequences.setSize(sequencesBefore);
      triggers.setSize(triggersBefore);
      nodeRotations.setSize(rotationsBefore);
      nodeTranslations.setSize(translationsBefore);
      nodeUniformScales.setSize(uniformBefore);
      nodeAlignedScales.setSize(alignedBefore);
      nodeArbitraryScaleFactors.setSize(arbitraryBefore);
      nodeArbitraryScaleRots.setSize(arbitraryRotsBefore);
      groundTranslations.setSize(groundBefore);
      groundRotations.setSize(groundRotsBefore);
      Con::printError("%s", BadSequenceFile);
      return false;
   };

   in.u32();
   const S32 exporterObjects = in.s32();
   std::vector<OldKeyframe> keyframes;
   if (v < 17)
   {
      keyframes.resize(size_t(in.count(12)));
      in.bytes(U64(keyframes.size()) * sizeof(OldKeyframe), keyframes.data());
   }
   // Old files count their own default node states first.
   const S64 rotationOffset = S64(rotationsBefore) - (v < 22 ? n : 0);
   const S64 translationOffset = S64(translationsBefore) - (v < 22 ? n : 0);
   const S64 groundOffset = v < 22 ? 0 : groundBefore;
   const S64 objectOffset = S64(objectStates.size()) - exporterObjects;
   for (OldKeyframe& key : keyframes)
   {
      key.nodeState = clampS32(key.nodeState + rotationOffset);
      key.objectState = clampS32(key.objectState + objectOffset);
   }

   if (v < 22)
   {
      const S32 m = in.count(20);
      std::vector<U8> states(size_t(m) * 20);
      in.bytes(states.size(), states.data());
      nodeRotations.setSize(rotationsBefore + U32(m));
      nodeTranslations.setSize(translationsBefore + U32(m));
      for (size_t i = 0; i < size_t(m); i++)
      {
         std::memcpy(&nodeRotations[rotationsBefore + U32(i)], &states[i * 20], 8);
         std::memcpy(&nodeTranslations[translationsBefore + U32(i)], &states[i * 20 + 8], 12);
      }
   }
   else
   {
      appendKeys(in, nodeRotations, in.count(8));
      appendKeys(in, nodeTranslations, in.count(12));
      appendKeys(in, nodeUniformScales, in.count(4));
      appendKeys(in, nodeAlignedScales, in.count(12));
      const S32 arbitrary = in.count(20);
      appendKeys(in, nodeArbitraryScaleRots, arbitrary);
      appendKeys(in, nodeArbitraryScaleFactors, arbitrary);
      const S32 ground = in.count(20);
      appendKeys(in, groundTranslations, ground);
      appendKeys(in, groundRotations, ground);
   }
   in.u32();
   in.u32();
   if (!in.ok())
      return failed();

   smStartKeyframes.clear();
   const S32 numSequences = in.count(16);
   for (S32 i = 0; i < numSequences; i++)
   {
      char name[MaxNameLength + 1];
      if (!in.name(name))
         return failed();
      const S32 nameIndex = findOrAddName(names, name, lookupName(name));
      sequences.increment();
      Sequence& seq = sequences.last();
      if (!seq.readFromStream(s, false))
         return failed();
      seq.nameIndex = nameIndex;
      if (v >= 17)
      {
         seq.baseRotation = clampS32(seq.baseRotation + rotationOffset);
         seq.baseTranslation = clampS32(seq.baseTranslation + translationOffset);
      }
      if (v >= 22)
      {
         const U32 scaleOffset = seq.flags & UniformScale   ? uniformBefore
                                 : seq.flags & AlignedScale ? alignedBefore
                                 : seq.flags & ArbitraryScale ? arbitraryBefore
                                                              : 0;
         seq.baseScale = clampS32(S64(seq.baseScale) + scaleOffset);
      }
      // Node sets through the node map; a bit past the file's nodes is a bad file.
      for (TSBitSet* set : {&seq.rotationMatters, &seq.translationMatters, &seq.scaleMatters})
      {
         if (set->pastLastSet() > n)
            return failed();
         TSBitSet mapped;
         for (S32 j = set->firstSet(); j < TSBitSet::MaxBits; set->nextSet(j))
            mapped.set(nodeMap[size_t(j)]);
         *set = mapped;
      }
      seq.firstTrigger = clampS32(S64(seq.firstTrigger) + triggersBefore);
      seq.firstGroundFrame = clampS32(seq.firstGroundFrame + groundOffset);
   }

   if (v < 17)
   {
      // The shape's own states are never re-ordered: object and decal keys, which such a
      // file cannot carry, and node keys before the file's fail the import.
      OldKeyArrays keys;
      keys.rotations = reinterpret_cast<U8*>(nodeRotations.address());
      keys.numRotations = S32(nodeRotations.size());
      keys.translations = reinterpret_cast<U8*>(nodeTranslations.address());
      keys.numTranslations = S32(nodeTranslations.size());
      for (U32 i = sequencesBefore; i < sequences.size(); i++)
      {
         const S32 start = smStartKeyframes[i - sequencesBefore];
         if (sequences[i].rotationMatters.anyBits() &&
             (start < 0 || size_t(start) >= keyframes.size() || keyframes[size_t(start)].nodeState < S64(rotationsBefore)))
            return failed();
         if (!reorderOldKeys(sequences[i], keyframes, start, keys))
            return failed();
      }
   }
   if (v < 22)
      for (U32 i = sequencesBefore; i < sequences.size(); i++)
      {
         Sequence& seq = sequences[i];
         const S32 first = S32(groundTranslations.size());
         for (S32 j = 0; j < seq.numGroundFrames; j++)
         {
            const S64 rot = seq.firstGroundFrame + j + rotationOffset;
            const S64 trans = seq.firstGroundFrame + j + translationOffset;
            if (rot < rotationsBefore || rot >= nodeRotations.size() || trans < translationsBefore ||
                trans >= nodeTranslations.size())
               return failed();
            groundRotations.push_back(nodeRotations[U32(rot)]);
            groundTranslations.push_back(nodeTranslations[U32(trans)]);
         }
         seq.firstGroundFrame = first;
      }
   if (v >= 9)
      appendKeys(in, triggers, in.count(8));
   if (!in.ok() || !checkSequences(S32(sequencesBefore)))
      return failed();

   const U32 iflLoaded = mFlags & IflInit;
   initAfterLoad();
   mFlags |= iflLoaded;
   return true;
}
