// 3D shapes: the reader of ".dts" files, the work after loading and the name lookups.
#include "ts/tsShape.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"

// The version of the file being read. The sequence and stream readers branch on it without being
// passed the shape, so readShape sets it before calling them.
S32 TSShape::smReadVersion = -1;
// Receives the first keyframe number of each sequence read from a file older than version 17;
// newer files add nothing.
std::vector<S32> TSShape::smStartKeyframes;
U32 TSShape::smLastGuardCount = 0;

namespace
{
const char* const BadShapeFile = "Error: bad shape file.";

// Returns the i-th 32-bit value of little-endian data. Building it byte by byte works for any
// alignment and byte order of the machine: 2C 01 00 00 gives 300.
inline S32 leS32(const U8* p, S32 i)
{
   p += 4 * i;
   return S32(U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24);
}

/// n values of T from the 32-bit (or 16-bit) stream onto the end of a growable array
/// (copy pass only; the sizing pass just skips them).
template <class T> void appendValues(TSShapeAlloc& a, Vector<T>& out, S32 n, bool wide)
{
   // Turns n values into stream units of 4 or 2 bytes. Three Point3F are 36 bytes, or 9 units of
   // the 32-bit stream; one Quat16 of 8 bytes is 4 units of the 16-bit stream.
   const S32 units = S32(U64(n) * sizeof(T) / (wide ? 4 : 2));
   const U8* src = wide ? a.skip32(units) : a.skip16(units);
   // The stream has moved on in both passes by now. Filling the array in the sizing pass as well
   // would leave each value in it twice.
   if (src && !a.sizing() && n > 0)
   {
      const U32 old = out.size();
      out.setSize(old + U32(n));
      std::memcpy(&out[old], src, U64(n) * sizeof(T));
   }
}
template <class T> void readInto32(TSShapeAlloc& a, Vector<T>& out, S32 n) { appendValues(a, out, n, true); }
template <class T> void readInto16(TSShapeAlloc& a, Vector<T>& out, S32 n) { appendValues(a, out, n, false); }

// The array only refers to storage in the shape's memory block, unlike the growable arrays filled
// by readInto32 and readInto16, which own theirs.
template <class T> void copy32(TSShapeAlloc& a, TSArray<T>& out, S32 n) { out.set(a.copyToBlock32<T>(n), n); }

/// A name index is -1 (none) or names a name.
inline bool nameOk(S32 index, S32 numNames) { return index >= -1 && index < numNames; }
inline bool rangeOk(S32 first, S32 count, S32 size)
{
   // The sum is made in 64 bits, so a huge first and count can't wrap to a small number. An empty
   // range may start right at the end: first 5, count 0, size 5 passes.
   return first >= 0 && count >= 0 && S64(first) + count <= size;
}
}

//-----------------------------------------------------------------------------
// Reading
//-----------------------------------------------------------------------------

TSShape* TSShape::createFromStream(Stream& s)
{
   // The caller owns the result. A shape that fails part way is deleted here, so the destructor
   // has to cope with one that is only partly filled.
   TSShape* shape = new TSShape;
   if (!shape->readShape(s))
   {
      delete shape;
      return nullptr;
   }
   return shape;
}

ResourceInstance* constructTSShape(Stream& stream)
{
   return TSShape::createFromStream(stream);
}

bool TSShape::readShape(Stream& s)
{
   U32 header = 0;
   if (!s.read(&header))
   {
      Con::printError("%s", BadShapeFile);
      return false;
   }
   // The low byte is the file version and the upper 16 bits are the exporter's. A header of
   // 0x00020018 gives version 24 and exporter version 2.
   const S32 version = S32(header & 0xFF);
   mExporterVersion = S16(header >> 16);
   if (version > smVersion)
   {
      Con::printError("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                  version, smVersion);
      return false;
   }
   smReadVersion = mReadVersion = version;
   if (version < 19)
   {
      Con::printMessage("... Shape with old version.");
      return readOldShape(s);
   }

   U32 words = 0, start16 = 0, start8 = 0;
   s.read(&words);
   s.read(&start16);
   s.read(&start8);
   // The three streams lie one after another in a single buffer, so their starts must be in order
   // and inside it. Checking the size against what is left in the file comes before the
   // allocation, so a damaged count can't ask for a huge buffer.
   const U64 left = U64(s.getStreamSize()) - s.getPosition();
   if (s.getStatus() != Stream::Ok || start16 > start8 || start8 > words || U64(words) * 4 > left)
   {
      Con::printError("%s", BadShapeFile);
      return false;
   }
   // Not zeroed first: the read fills it or the load fails.
   const std::unique_ptr<U8[]> buffer(new U8[U64(words) * 4]);
   // The sequences and materials follow the buffer in the file but are read before it is
   // interpreted: assemble needs the material count, and the conversions of older files adjust the
   // sequences.
   bool ok = s.read(words * 4, buffer.get());

   U32 numSequences = 0;
   ok = ok && s.read(&numSequences);
   for (U32 i = 0; ok && i < numSequences; i++)
   {
      // The entry is added before it is read, and the loop stops at the first failure, so a
      // damaged sequence count runs no further than the data.
      sequences.increment();
      ok = sequences.last().readFromStream(s, true);
   }
   delete materialList;
   materialList = new TSMaterialList;
   ok = ok && materialList->read(s);
   if (!ok)
   {
      Con::printError("%s", BadShapeFile);
      return false;
   }
   return assemble(buffer.get(), words, start16, start8);
}

// Runs buildFromStreams twice over the same data: once to measure the block, then, after the
// streams are set back to their starts, to fill it. The indices are checked before initAfterLoad,
// which follows them without further tests.
bool TSShape::assemble(const U8* block, U32 words, U32 start16, U32 start8)
{
   TSShapeAlloc alloc;
   alloc.setData(block, words, start16, start8);
   alloc.mNumMaterials = S32(materialList->size());
   alloc.setStreams();
   bool ok = buildFromStreams(alloc) && alloc.allocateBlock();
   if (ok)
   {
      alloc.setStreams();
      ok = buildFromStreams(alloc);
      // The shape takes the block even when the second pass failed, because the arrays already
      // point into it and the destructor must release it.
      mMemoryBlock = alloc.takeBlock();
      ok = ok && checkRecords() && checkSequences();
      smLastGuardCount = alloc.guardCount();
   }
   if (!ok)
   {
      Con::printError("%s", BadShapeFile);
      return false;
   }
   initAfterLoad();
   return true;
}

// Reads the geometry part of the file in a fixed order, in both the sizing and the copying pass.
// Each read and reserve must happen alike in both, or the block would be measured wrongly; only
// work marked by copy may differ. Any change of order breaks the format, and the guard checks
// between sections are there to notice it.
bool TSShape::buildFromStreams(TSShapeAlloc& a)
{
   const S32 v = smReadVersion;
   const bool copy = !a.sizing();

   // Counts. Each is checked against the smallest amount of data its items need.
   const S32 numNodes = a.readCount(8, 4, 0, TSBitSet::MaxBits);
   const S32 numObjects = a.readCount(6, 0, 0, TSBitSet::MaxBits);
   const S32 numDecals = a.readCount(5, 0, 0, TSBitSet::MaxBits);
   const S32 numSubShapes = a.readCount(6);
   const S32 numIflMaterials = a.readCount(5);
   S32 numRotations, numTranslations, numUniformScales = 0, numAlignedScales = 0, numArbitraryScales = 0;
   if (v >= 22)
   {
      numRotations = a.readCount(0, 4);
      numTranslations = a.readCount(3);
      numUniformScales = a.readCount(1);
      numAlignedScales = a.readCount(3);
      numArbitraryScales = a.readCount(3, 4);
   }
   else
   {
      // Older files give one number of node states, which includes a default state for each node.
      // With 10 nodes and 50 states, 40 animated ones remain, and each needs three 32-bit and four
      // 16-bit values, so the room is tested before S32 conversion.
      const S64 states = S64(a.readS32()) - numNodes;
      if (states < 0 || !a.room32(U64(states) * 3) || !a.room16(U64(states) * 4))
         return a.fail();
      numRotations = numTranslations = S32(states);
   }
   const S32 numGroundFrames = v >= 24 ? a.readCount(3, 4) : 0;
   const S32 numObjectStates = a.readCount(3);
   const S32 numDecalStates = a.readCount(1);
   const S32 numTriggers = a.readCount(2);
   const S32 numDetails = a.readCount(7);
   S32 numMeshes = a.readCount(1);
   const S32 numSkins = v < 23 ? a.readCount(4) : 0;
   const S32 numNames = a.readCount(0, 0, 1);
   mSmallestVisibleSize = F32(a.readS32());
   mSmallestVisibleDetail = a.readS32();
   a.mNumNodes = numNodes;
   if (!a.checkGuards())
      return false;

   radius = a.readF32();
   tubeRadius = a.readF32();
   center.x = a.readF32();
   center.y = a.readF32();
   center.z = a.readF32();
   F32* b[] = {&bounds.minExtents.x, &bounds.minExtents.y, &bounds.minExtents.z,
               &bounds.maxExtents.x, &bounds.maxExtents.y, &bounds.maxExtents.z};
   for (F32* f : b)
      *f = a.readF32();
   if (!a.checkGuards())
      return false;

   // A failed read stays failed: what follows copies nothing until it is noticed.
   copy32(a, nodes, numNodes);
   // The result can be ignored here because a failure is remembered by the allocator and tested
   // with failed() after each mesh record.
   a.checkGuards();
   copy32(a, objects, numObjects);
   // This room must come straight after the objects: convertOldSkins appends to the array in place
   // by writing past its count. The reserve after objectStates serves the same purpose.
   a.reserve<Object>(numSkins);  // room for the skins turned into objects
   a.checkGuards();
   copy32(a, decals, numDecals);
   a.checkGuards();
   copy32(a, iflMaterials, numIflMaterials);
   a.checkGuards();
   copy32(a, subShapeFirstNode, numSubShapes);
   copy32(a, subShapeFirstObject, numSubShapes);
   copy32(a, subShapeFirstDecal, numSubShapes);
   a.checkGuards();
   copy32(a, subShapeNumNodes, numSubShapes);
   copy32(a, subShapeNumObjects, numSubShapes);
   copy32(a, subShapeNumDecals, numSubShapes);
   a.checkGuards();
   // Not in the file. Only the space is set aside here, and initTranslucency fills it in after
   // loading.
   subShapeFirstTranslucentObject.set(a.reserve<S32>(numSubShapes), numSubShapes);
   // Files older than version 16 list their mesh slots: a negative entry is an empty slot
   // with no record behind it.
   const U8* meshList = nullptr;
   if (v < 16)
   {
      numMeshes = a.readCount(1);
      meshList = a.skip32(numMeshes);
   }

   // Each node has one default rotation of four 16-bit values. These stay apart from the animated
   // rotations, which go to nodeRotations below.
   defaultRotations.set(reinterpret_cast<Quat16*>(a.copyToBlock16(numNodes * 4)), numNodes);
   copy32(a, defaultTranslations, numNodes);
   readInto32(a, nodeTranslations, numTranslations);
   readInto16(a, nodeRotations, numRotations);
   a.checkGuards();
   if (v >= 22)
   {
      readInto32(a, nodeUniformScales, numUniformScales);
      readInto32(a, nodeAlignedScales, numAlignedScales);
      readInto32(a, nodeArbitraryScaleFactors, numArbitraryScales);
      readInto16(a, nodeArbitraryScaleRots, numArbitraryScales);
      a.checkGuards();
   }
   if (v >= 24)
   {
      readInto32(a, groundTranslations, numGroundFrames);
      readInto16(a, groundRotations, numGroundFrames);
      a.checkGuards();
   }
   copy32(a, objectStates, numObjectStates);
   a.reserve<ObjectState>(numSkins);
   a.checkGuards();
   copy32(a, decalStates, numDecalStates);
   a.checkGuards();
   readInto32(a, triggers, numTriggers);
   a.checkGuards();
   copy32(a, details, numDetails);
   alphaIn.set(a.reserve<F32>(numDetails), numDetails);
   alphaOut.set(a.reserve<F32>(numDetails), numDetails);
   a.checkGuards();

   // Meshes, then room for the skins (read last) and the objects made of them.
   const S64 skinRoom = S64(numSkins) * (numDetails > 1 ? numDetails : 1);
   // convertOldSkins makes at most one object per skin, with at most one slot per detail, so 2
   // skins and 3 details need up to 6 slots. The minimum of one slot per skin holds the skins
   // themselves while they are read, even when there are no details.
   TSMesh** meshPtrs = a.reserve<TSMesh*>(numMeshes + skinRoom);
   if (meshPtrs)
      std::memset(meshPtrs, 0, sizeof(TSMesh*) * size_t(numMeshes + skinRoom));  // a failed read leaves nulls
   meshes.set(meshPtrs, numMeshes);
   a.mMeshArrays.resize(size_t(numMeshes) + size_t(numSkins));
   for (S32 i = 0; i < numMeshes; i++)
   {
      a.mMeshIndex = i;
      // The slot stays null, and nothing is read from the streams, so the next record is still
      // found at the right place.
      if (meshList && leS32(meshList, i) < 0)
         continue;
      // The type comes first and selects the class. A type without a record gives null without
      // being a failure, so null alone doesn't mean an error; failed() does.
      TSMesh* mesh = readMeshRecord(a, a.readU32());
      if (a.failed())
         return false;
      if (copy)
         meshPtrs[i] = mesh;
   }
   if (!a.checkGuards())
      return false;

   for (S32 i = 0; i < numNames; i++)
   {
      const char* name = a.readString8();
      if (!name)
         return false;
      // The name goes into the string table, so it outlives the file buffer it was read from.
      if (copy)
         names.push_back(StringTable->insert(name, false));
   }
   if (!a.checkGuards())
      return false;

   if (v < 23)
   {
      const U8* firstSkin = a.skip32(numDetails);
      const U8* skinCount = a.skip32(numDetails);
      if (!a.checkGuards())
         return false;
      // Skins before the first detail's run are still read, since the records lie one after
      // another, but their slots are left null and they don't become part of an object.
      const S32 firstKept = numDetails > 0 ? leS32(firstSkin, 0) : 0;
      for (S32 k = 0; k < numSkins; k++)
      {
         a.mMeshIndex = numMeshes + k;
         TSMesh* skin = readMeshRecord(a, TSMesh::SkinMeshType);
         if (a.failed())
            return false;
         if (copy)
            meshPtrs[numMeshes + k] = k < firstKept ? nullptr : skin;
      }
      if (!a.checkGuards())
         return false;
      // Has to wait until all the skins are read, as it shares them out among the details and then
      // overwrites the slots they were read into.
      if (copy)
         convertOldSkins(firstSkin, skinCount, numSkins);
   }
   if (a.failed())
      return false;
   if (copy)
   {
      if (v < 22)
         convertOldGroundFrames();
      mPreviousMerge.setSize(objects.size());
      for (S32& m : mPreviousMerge)
         m = -1;
      mMergeFlag = v >= 23;
   }
   return true;
}

// Creates a mesh of the class the type names and lets it read itself. The null pointers passed to
// the lambda only carry the class; they are not used as objects.
TSMesh* TSShape::readMeshRecord(TSShapeAlloc& a, U32 type)
{
   auto read = [&a](auto* placeholder) -> TSMesh* {
      using T = std::remove_pointer_t<decltype(placeholder)>;
      T* place = a.reserve<T>(1);
      if (!place)
      {
         // In the sizing pass there is no memory yet, so a temporary mesh does the reading. That
         // moves the streams on and adds up the space the mesh needs, after which it is thrown
         // away.
         T scratch;
         scratch.readFromStreams(a);
         return nullptr;
      }
      // Built in place inside the shape's block. It must never be deleted on its own; ~TSShape
      // calls its destructor and then frees the block.
      T* mesh = new (place) T;
      mesh->readFromStreams(a);
      return mesh;
   };
   switch (type)
   {
      case TSMesh::StandardMeshType: return read(static_cast<TSMesh*>(nullptr));
      case TSMesh::SkinMeshType: return read(static_cast<TSSkinMesh*>(nullptr));
      case TSMesh::DecalMeshType: return read(static_cast<TSDecalMesh*>(nullptr));
      case TSMesh::SortedMeshType: return read(static_cast<TSSortedMesh*>(nullptr));
      default: return nullptr;
   }
}

// Turns the separate skins of files before version 23 into ordinary objects. Each round builds one
// object by taking the next free skin from each detail's run. With runs {A, B} and {C}, the first
// object gets meshes A and C and the second gets B alone.
void TSShape::convertOldSkins(const U8* firstSkin, const U8* skinCount, S32 numSkins)
{
   const S32 base = meshes.size();
   // The skins lie just past the current end of meshes. They are copied out because the final list
   // is written over the same slots.
   std::vector<TSMesh*> skins(meshes.begin() + base, meshes.begin() + base + numSkins);
   S32 left = 0;
   for (TSMesh* m : skins)
      left += m != nullptr;

   // Each detail's run of skins, and how far into it every skin is taken (skins are only
   // ever taken, so the place only moves on).
   std::vector<S32> next(size_t(details.size())), end(size_t(details.size()));
   for (S32 d = 0; d < details.size(); d++)
   {
      next[d] = leS32(firstSkin, d);
      // A run is cut off at numSkins, and one with a negative start is made empty, so damaged
      // values can't index outside the skins.
      end[d] = next[d] < 0 ? next[d] : clampS32(std::min<S64>(S64(next[d]) + leS32(skinCount, d), numSkins));
   }
   std::vector<TSMesh*> list;
   const S32 oldObjects = objects.size();
   S32 newObjects = 0;
   while (left > 0)
   {
      Object obj{0, 0, base + S32(list.size()), -1, -1, -1};
      S32 placed = 0;
      for (S32 d = 0; d < details.size(); d++)
      {
         S32& j = next[d];
         // Skips skins already taken, either earlier in this run or by another detail whose run
         // overlaps it.
         while (j >= 0 && j < end[d] && !skins[j])
            j++;
         TSMesh* found = j >= 0 && j < end[d] ? skins[j] : nullptr;
         if (found)
         {
            skins[j++] = nullptr;
            placed++;
         }
         // An empty place is kept as null so that a mesh's position in the object still matches
         // its detail number.
         list.push_back(found);
         obj.numMeshes++;
      }
      // Empty places at the end carry no information and are dropped. The next object's
      // startMeshIndex is taken from the shortened list.
      while (obj.numMeshes > 0 && !list.back())
      {
         list.pop_back();
         obj.numMeshes--;
      }
      left -= placed;
      if (obj.numMeshes > 0)
         objects.mAddr[oldObjects + newObjects++] = obj;
      if (placed == 0)
         break;  // skins no detail reaches stay out of the shape
   }
   // Written through mAddr because these slots lie beyond the current count, in the room
   // buildFromStreams reserved. The count is raised only afterwards.
   for (size_t i = 0; i < list.size(); i++)
      meshes.mAddr[base + i] = list[i];
   meshes.mCount = base + S32(list.size());
   objects.mCount = oldObjects + newObjects;

   // With a single sub-shape the new objects, which sit at the end of the array, directly follow
   // its range, so raising the count takes them in.
   if (subShapeNumObjects.size() == 1)
      subShapeNumObjects[0] += newObjects;
   // Default states of the new objects go right after those of the old ones.
   const S32 gap = oldObjects < objectStates.size() ? oldObjects : objectStates.size();
   // Moves from the end down so no state is overwritten before it is copied. With 3 old objects,
   // 10 states and 2 new objects, states 3 to 9 move to 5 to 11 and the defaults go into 3 and 4.
   for (S32 i = objectStates.size() - 1; i >= gap; i--)
      objectStates.mAddr[i + newObjects] = objectStates[i];
   for (S32 i = 0; i < newObjects; i++)
      objectStates.mAddr[gap + i] = ObjectState{1.0f, 0, 0};
   objectStates.mCount += newObjects;
   // The animated states all moved up by newObjects, so each sequence's base moves with them: a
   // base of 3 becomes 5 in the example above.
   for (Sequence& seq : sequences)
      seq.baseObjectState = clampS32(S64(seq.baseObjectState) + newObjects);
}

// Before version 22 the ground frames were stored among the node states. This copies them into the
// ground arrays and renumbers the sequences, so later code finds a single layout.
void TSShape::convertOldGroundFrames()
{
   const S32 numNodes = nodes.size();
   for (Sequence& seq : sequences)
   {
      const S32 first = groundTranslations.size();
      for (S32 j = 0; j < seq.numGroundFrames; j++)
      {
         // File numbers count the default states first, while nodeRotations holds only the
         // animated ones. With 10 nodes, a first ground frame of 45 is entry 35.
         const S64 state = S64(seq.firstGroundFrame) + j - numNodes;
         // Ground frames are node states: there cannot be more of them than states.
         if (state < 0 || state >= nodeRotations.size() || groundTranslations.size() >= nodeRotations.size())
         {
            seq.numGroundFrames = -1;  // refused by the sequence check
            break;
         }
         groundTranslations.push_back(nodeTranslations[U32(state)]);
         groundRotations.push_back(nodeRotations[U32(state)]);
      }
      seq.firstGroundFrame = first;
      seq.baseScale = 0;
      // These files have no scale keys and numbered their rotations and translations with the
      // defaults included, hence the same shift by numNodes. A base that was too small turns
      // negative and is caught by checkSequences if the sequence has such keys.
      seq.baseRotation = clampS32(S64(seq.baseRotation) - numNodes);
      seq.baseTranslation = clampS32(S64(seq.baseTranslation) - numNodes);
   }
}

// Tests each stored index against the array it points into, so that initAfterLoad and the
// destructor's mesh walk can use them directly. It runs after the conversions and so covers the
// objects made from skins too.
bool TSShape::checkRecords()
{
   const S32 numNames = names.size();
   const S32 numMeshes = meshes.size();
   // Counted again because converting old skins may have added objects, and a sequence marks its
   // objects in a TSBitSet of MaxBits bits.
   if (objects.size() > TSBitSet::MaxBits)
      return false;
   // A parent must come before its child. That rules out loops in the tree and lets nodes be
   // handled in index order with the parent done first.
   for (S32 i = 0; i < nodes.size(); i++)
      if (!nameOk(nodes[i].nameIndex, numNames) || nodes[i].parentIndex < -1 || nodes[i].parentIndex >= i)
         return false;
   for (const Object& o : objects)
      if (!nameOk(o.nameIndex, numNames) || o.nodeIndex < -1 || o.nodeIndex >= nodes.size() ||
          !rangeOk(o.startMeshIndex, o.numMeshes, numMeshes))
         return false;
   for (const Decal& d : decals)
      if (!nameOk(d.nameIndex, numNames) || d.objectIndex < -1 || d.objectIndex >= objects.size() ||
          !rangeOk(d.startMeshIndex, d.numMeshes, numMeshes))
         return false;
   for (IflMaterial& ifl : iflMaterials)
   {
      if (ifl.nameIndex < 0 || ifl.nameIndex >= numNames)
         return false;
      // A slot outside the material list doesn't reject the shape; it is marked -1, meaning no
      // material.
      if (ifl.materialSlot < 0 || ifl.materialSlot >= S32(materialList->size()))
         ifl.materialSlot = -1;
   }
   for (S32 s = 0; s < subShapeFirstNode.size(); s++)
      if (!rangeOk(subShapeFirstNode[s], subShapeNumNodes[s], nodes.size()) ||
          !rangeOk(subShapeFirstObject[s], subShapeNumObjects[s], objects.size()) ||
          !rangeOk(subShapeFirstDecal[s], subShapeNumDecals[s], decals.size()))
         return false;
   // Only the upper limit is tested: a negative subShapeNum is allowed and marks a detail with no
   // sub-shape of its own, which initAfterLoad handles separately.
   for (const Detail& d : details)
      if (!nameOk(d.nameIndex, numNames) || d.subShapeNum >= subShapeFirstNode.size())
         return false;
   return true;
}

// Tests the sequences from first onward, so sequences added later can be checked without repeating
// the earlier ones.
bool TSShape::checkSequences(S32 first) const
{
   for (U32 i = U32(first); i < sequences.size(); i++)
   {
      const Sequence& seq = sequences[i];
      const S64 k = seq.numKeyframes;
      // Keys are stored as one run of k keyframes for each marked member. With base 10, 4 members
      // and 5 keyframes the run ends at 10 + 20 = 30, so at least 30 entries are needed. With no
      // members the base is not looked at.
      auto keysFit = [k](S32 base, const TSBitSet& set, S64 size) {
         const S32 n = set.count();
         return n == 0 || (base >= 0 && base + n * k <= size);
      };
      // Visibility, frame and material frame share one object state record, so an object marked in
      // any of the three sets takes up one run of states.
      TSBitSet objectSet = seq.visMatters;
      objectSet.unionWith(seq.frameMatters);
      objectSet.unionWith(seq.matFrameMatters);
      // Scale keys must fit every kind the sequence names (animation uses the widest).
      S64 scales = S64(1) << 62;
      // Starts from a number no array reaches and keeps the smallest size among the kinds named.
      // With no scale flag the limit is 0, so a sequence that still marks nodes for scaling is
      // refused.
      auto fewer = [&scales](S64 n) { scales = n < scales ? n : scales; };
      if (seq.flags & UniformScale)
         fewer(nodeUniformScales.size());
      if (seq.flags & AlignedScale)
         fewer(nodeAlignedScales.size());
      if (seq.flags & ArbitraryScale)
      {
         fewer(nodeArbitraryScaleFactors.size());
         fewer(nodeArbitraryScaleRots.size());
      }
      if (!(seq.flags & AnyScale))
         scales = 0;
      if (!nameOk(seq.nameIndex, names.size()) || !rangeOk(seq.firstTrigger, seq.numTriggers, triggers.size()) ||
          !rangeOk(seq.firstGroundFrame, seq.numGroundFrames, groundTranslations.size()) ||
          !rangeOk(seq.firstGroundFrame, seq.numGroundFrames, groundRotations.size()) ||
          seq.rotationMatters.pastLastSet() > nodes.size() || seq.translationMatters.pastLastSet() > nodes.size() ||
          seq.scaleMatters.pastLastSet() > nodes.size() || objectSet.pastLastSet() > objects.size() ||
          seq.decalMatters.pastLastSet() > decals.size() || seq.iflMatters.pastLastSet() > iflMaterials.size() ||
          !keysFit(seq.baseRotation, seq.rotationMatters, nodeRotations.size()) ||
          !keysFit(seq.baseTranslation, seq.translationMatters, nodeTranslations.size()) ||
          !keysFit(seq.baseScale, seq.scaleMatters, scales) ||
          !keysFit(seq.baseObjectState, objectSet, objectStates.size()) ||
          !keysFit(seq.baseDecalState, seq.decalMatters, decalStates.size()))
         return false;
   }
   return true;
}

// Reads one sequence, with the fields that smReadVersion says are there. Fields must be taken in
// file order, including those that are thrown away. It returns false when the stream fails or the
// sequence has no keyframes or no duration.
bool TSShape::Sequence::readFromStream(Stream& s, bool readName)
{
   const S32 v = TSShape::smReadVersion;
   bool ok = true;
   // After the first failed read both helpers return 0 and leave the stream alone, so the code
   // below needs just one test at the end.
   auto word = [&s, &ok]() {
      S32 w = 0;
      ok = ok && s.read(&w);
      return w;
   };
   auto real = [&s, &ok]() {
      F32 f = 0;
      ok = ok && s.read(&f);
      return f;
   };
   if (readName)
      nameIndex = word();
   flags = v >= 22 ? U32(word()) : 0;
   if (v >= 17)
      numKeyframes = word();
   else
   {
      // These files store the first keyframe and the end instead of a count: 20 and 35 give 15
      // keyframes. The first one is noted in smStartKeyframes.
      const S32 start = word();
      numKeyframes = clampS32(S64(word()) - start);
      smStartKeyframes.push_back(start);
   }
   duration = real();
   // Three separate bytes held these settings before they became bits of flags.
   if (v < 22)
   {
      U8 blend = 0, cyclic = 0, makePath = 0;
      ok = ok && s.read(&blend) && s.read(&cyclic) && s.read(&makePath);
      flags |= (blend ? Blend : 0) | (cyclic ? Cyclic : 0) | (makePath ? MakePath : 0);
   }
   priority = word();
   firstGroundFrame = word();
   numGroundFrames = word();
   if (v >= 22)
   {
      baseRotation = word();
      baseTranslation = word();
      baseScale = word();
      baseObjectState = word();
      baseDecalState = word();
   }
   else if (v >= 17)
   {
      // One base serves both, because rotation and translation were stored together as a single
      // node state.
      baseRotation = baseTranslation = word();
      baseObjectState = word();
      baseDecalState = word();
   }
   if (v >= 9)
   {
      firstTrigger = word();
      numTriggers = word();
   }
   toolBegin = v >= 8 ? real() : 0.0f;

   // Takes the two sets that files before version 17 have and nothing here uses. They must still
   // be read to reach the sets behind them.
   TSBitSet discarded;
   ok = ok && rotationMatters.readFromStream(s);
   if (v >= 22)
      ok = ok && translationMatters.readFromStream(s) && scaleMatters.readFromStream(s);
   else
      translationMatters = rotationMatters;
   // The copy above this matches the shared base: in files before version 22 a node that has
   // rotation keys has translation keys as well.
   if (v < 17)
      ok = ok && discarded.readFromStream(s);
   if (v >= 11)
      ok = ok && decalMatters.readFromStream(s);
   if (v >= 6)
      ok = ok && iflMatters.readFromStream(s);
   ok = ok && visMatters.readFromStream(s) && frameMatters.readFromStream(s) && matFrameMatters.readFromStream(s);
   if (v < 17)
      ok = ok && discarded.readFromStream(s);

   // Sums up the sets as one bit per kind, so that whether a kind is animated at all can be asked
   // without looking through the sets.
   dirtyFlags = 0;
   if (rotationMatters.anyBits() || translationMatters.anyBits() || scaleMatters.anyBits())
      dirtyFlags |= TransformDirty;
   if (visMatters.anyBits())
      dirtyFlags |= VisDirty;
   if (frameMatters.anyBits())
      dirtyFlags |= FrameDirty;
   if (matFrameMatters.anyBits())
      dirtyFlags |= MatFrameDirty;
   if (decalMatters.anyBits())
      dirtyFlags |= DecalDirty;
   if (iflMatters.anyBits())
      dirtyFlags |= IflDirty;
   // Key indices and playback divide by both.
   return ok && numKeyframes > 0 && duration != 0.0f;
}

//-----------------------------------------------------------------------------
// After loading
//-----------------------------------------------------------------------------

void TSShape::initAfterLoad()
{
   // 1-3: links between nodes, objects and decals, children in index order.
   for (Node& n : nodes)
      n.firstObject = n.firstChild = n.nextSibling = -1;
   // Walks to the end of the parent's list before adding, which keeps children in index order:
   // with children 2 and 5, node 0 gets firstChild 2, and node 2 gets nextSibling 5.
   for (S32 i = 0; i < nodes.size(); i++)
   {
      const S32 parent = nodes[i].parentIndex;
      if (parent < 0)
         continue;
      // Pointing at the link itself covers both cases at once: an empty list, where firstChild is
      // written, and a longer one, where the last nextSibling is.
      S32* link = &nodes[parent].firstChild;
      while (*link >= 0)
         link = &nodes[*link].nextSibling;
      *link = i;
   }
   for (Object& o : objects)
      o.nextSibling = o.firstDecal = -1;
   for (S32 i = 0; i < objects.size(); i++)
   {
      if (objects[i].nodeIndex < 0)
         continue;
      S32* link = &nodes[objects[i].nodeIndex].firstObject;
      while (*link >= 0)
         link = &objects[*link].nextSibling;
      *link = i;
   }
   for (Decal& d : decals)
      d.nextSibling = -1;
   for (S32 i = 0; i < decals.size(); i++)
   {
      if (decals[i].objectIndex < 0)
         continue;
      S32* link = &objects[decals[i].objectIndex].firstDecal;
      while (*link >= 0)
         link = &decals[*link].nextSibling;
      *link = i;
   }

   // 4: the largest scale kind any sequence animates.
   mFlags = 0;
   for (const Sequence& seq : sequences)
   {
      const U32 kind = seq.flags & AnyScale;
      // A sequence may name several kinds; the most general one counts. The comparison below needs
      // the flag values to rise from uniform through aligned to arbitrary.
      const U32 top = kind & ArbitraryScale ? U32(ArbitraryScale) : kind & AlignedScale ? U32(AlignedScale) : kind;
      if (top > (mFlags & AnyScale))
         mFlags = (mFlags & ~U32(AnyScale)) | top;
   }

   // 5: cross-fades.
   for (S32 i = 0; i < details.size(); i++)
   {
      // Both stay -1 when the next detail is an ordinary one. A detail of negative size gets 0 and
      // 0, the last one before the negative sizes gets 0 and -1, and one followed by a detail
      // without a sub-shape gets 0.15 and 0.1.
      F32 in = -1.0f, out = -1.0f;
      if (details[i].size < 0)
         in = out = 0.0f;
      else if (i + 1 == details.size() || details[i + 1].size < 0)
         in = 0.0f;
      else if (details[i + 1].subShapeNum < 0)
      {
         in = 0.15f;
         out = 0.1f;
      }
      alphaIn[i] = in;
      alphaOut[i] = out;
   }

   // 6: polygon counts.
   for (Detail& d : details)
   {
      if (d.subShapeNum < 0)
         continue;
      S64 count = 0;
      const S32 first = subShapeFirstObject[d.subShapeNum];
      // objectDetailNum picks the same place in each object's run of meshes. Objects with fewer
      // meshes, or with a null there, add nothing.
      for (S32 o = first; o < first + subShapeNumObjects[d.subShapeNum]; o++)
         if (d.objectDetailNum >= 0 && d.objectDetailNum < objects[o].numMeshes)
            if (TSMesh* mesh = meshes[objects[o].startMeshIndex + d.objectDetailNum])
               count += mesh->countPolygons();
      d.polyCount = clampS32(count);
   }

   // 7: each object's slot in the shared merge buffers.
   S64 total = 0;
   for (const Object& o : objects)
   {
      S32 most = 0;
      for (S32 m = 0; m < o.numMeshes; m++)
         if (TSMesh* mesh = meshes[o.startMeshIndex + m])
         {
            // All meshes of an object get the same start, and the slot is as long as the largest
            // needs. With 30 and 12 merge vertices in one object and 20 in the next, the starts
            // are 0 and 30 and the total is 50. This holds as long as one mesh per object is
            // morphed at a time.
            mesh->mergeBufferStart = clampS32(total);
            if (mesh->mergeIndices.size() > most)
               most = mesh->mergeIndices.size();
         }
      total += most;
   }
   mMergeBufferSize = clampS32(total);

   // 8
   initTranslucency();
}

// Finds, for each sub-shape, the first object with a translucent material, so the objects before
// it can be taken as opaque. It depends on the material flags and clears its own flag first, so it
// can be run again when they change.
void TSShape::initTranslucency()
{
   mFlags &= ~U32(HasTranslucency);
   const S32 numMaterials = materialList ? S32(materialList->size()) : 0;
   for (S32 s = 0; s < subShapeFirstObject.size(); s++)
   {
      const S32 first = subShapeFirstObject[s], end = first + subShapeNumObjects[s];
      // The end of the range stands for none found, and the loop below uses it as its condition to
      // stop at the first hit.
      subShapeFirstTranslucentObject[s] = end;
      for (S32 o = first; o < end && subShapeFirstTranslucentObject[s] == end; o++)
         for (S32 m = 0; m < objects[o].numMeshes; m++)
         {
            const TSMesh* mesh = meshes[objects[o].startMeshIndex + m];
            bool translucent = false;
            for (S32 p = 0; mesh && p < mesh->primitives.size() && !translucent; p++)
            {
               const U32 word = mesh->primitives[p].matIndex;
               const S32 mat = S32(word & TSMesh::MatIndexMask);
               if ((word & TSMesh::NoMaterial) || mat >= numMaterials)
                  continue;
               const U32 flags = materialList->getFlags(mat);
               // A material with any of the top three flag bits set is not counted, even if it is
               // marked translucent.
               translucent = !(flags & 0xE0000000) && (flags & TSMaterialList::Translucent);
            }
            if (translucent)
            {
               subShapeFirstTranslucentObject[s] = o;
               mFlags |= HasTranslucency;
               break;
            }
         }
   }
}

//-----------------------------------------------------------------------------
// Lookups and destruction
//-----------------------------------------------------------------------------

S32 TSShape::lookupName(const char* name) const
{
   // Ignores case and returns the first match. A null name gives -1, the same as a name that isn't
   // there.
   for (U32 i = 0; name && i < names.size(); i++)
      if (!dStricmp(names[i], name))
         return S32(i);
   return -1;
}

// Names are compared by index, so the text is looked up once with lookupName. Nodes without a name
// store -1, so passing -1 finds the first of those.
S32 TSShape::nodeByName(S32 nameIndex) const
{
   for (S32 i = 0; i < nodes.size(); i++)
      if (nodes[i].nameIndex == nameIndex)
         return i;
   return -1;
}

S32 TSShape::detailByName(S32 nameIndex) const
{
   for (S32 i = 0; i < details.size(); i++)
      if (details[i].nameIndex == nameIndex)
         return i;
   return -1;
}

// Returns the first match if two sequences share a name, or -1 if there is none.
S32 TSShape::sequenceByName(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (sequences[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

TSShape::~TSShape()
{
   delete materialList;
   // Decal meshes are left alone; the others end their life in place (the block holds them).
   // Without a block (a read that failed while measuring) the arrays hold nothing.
   if (mMemoryBlock && meshes.address())
   {
      // Takes the decal meshes out by setting their slots to null. The range is tested again
      // because this may be a shape that failed checkRecords, and the array is rebuilt with a
      // count of 0 when its address is null.
      for (const Decal& d : TSArray<Decal>{decals.address(), decals.address() ? decals.size() : 0})
         if (rangeOk(d.startMeshIndex, d.numMeshes, meshes.size()))
            for (S32 m = 0; m < d.numMeshes; m++)
               meshes[d.startMeshIndex + m] = nullptr;
      // The destructor is called directly because the meshes were built inside the block; delete
      // would try to free memory that was never allocated separately.
      for (TSMesh* mesh : meshes)
         if (mesh)
            mesh->~TSMesh();
   }
   for (TSLastDetail* last : billboardDetails)
      delete last;
   // Comes last, as the meshes and the arrays used above all lie in this block.
   TSShapeAlloc::freeBlock(mMemoryBlock);
}
