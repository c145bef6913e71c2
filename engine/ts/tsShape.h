#pragma once
// 3D shapes: the shared, read-only description of a ".dts" file (node hierarchy, objects
// and decals on the nodes, meshes of every detail level, sequences with their key data,
// triggers, names and materials), its reader and the work done once after reading.
#include <string>
#include <vector>

#include "core/resManager.h"
#include "core/tVector.h"
#include "math/mBox.h"
#include "math/mPoint.h"
#include "ts/tsBitSet.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeAlloc.h"

class Stream;
class TSMaterialList;
class TSLastDetail;

/// A rotation stored as four S16 components, each the value times 32767.
struct Quat16
{
   S16 x, y, z, w;
};
static_assert(sizeof(Quat16) == 8);

class TSShape : public ResourceInstance
{
public:
   enum
   {
      UniformScale = 0x1,
      AlignedScale = 0x2,
      ArbitraryScale = 0x4,
      AnyScale = 0x7,
      IflInit = 0x40,
      HasTranslucency = 0x80,
   };

   struct Node
   {
      S32 nameIndex;
      S32 parentIndex;
      S32 firstObject;
      S32 firstChild;
      S32 nextSibling;
   };
   struct Object
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 nodeIndex;
      S32 nextSibling;
      S32 firstDecal;
   };
   struct Decal
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 objectIndex;
      S32 nextSibling;
   };
   struct IflMaterial
   {
      S32 nameIndex;
      S32 materialSlot;
      S32 firstFrame;
      S32 firstFrameOffTimeIndex;
      S32 numFrames;
   };
   struct ObjectState
   {
      F32 vis;
      S32 frameIndex;
      S32 matFrameIndex;
   };
   struct DecalState
   {
      S32 frameIndex;
   };
   struct Trigger
   {
      enum { StateOn = 0x80000000, InvertOnReverse = 0x40000000, StateMask = 0x3FFFFFFF };
      U32 state;
      F32 pos;
   };
   struct Detail
   {
      S32 nameIndex;
      S32 subShapeNum;
      S32 objectDetailNum;
      F32 size;
      F32 averageError;
      F32 maxError;
      S32 polyCount;
   };
   static_assert(sizeof(Node) == 20 && sizeof(Object) == 24 && sizeof(Decal) == 20 && sizeof(IflMaterial) == 20);
   static_assert(sizeof(ObjectState) == 12 && sizeof(DecalState) == 4 && sizeof(Trigger) == 8 && sizeof(Detail) == 28);

   struct Sequence
   {
      enum
      {
         UniformScale = 0x1,
         AlignedScale = 0x2,
         ArbitraryScale = 0x4,
         Blend = 0x8,
         Cyclic = 0x10,
         MakePath = 0x20,
      };
      /// The kinds-animated word.
      enum
      {
         TransformDirty = 0x1,
         VisDirty = 0x2,
         FrameDirty = 0x4,
         MatFrameDirty = 0x8,
         DecalDirty = 0x10,
         IflDirty = 0x20,
      };

      S32 nameIndex = -1;
      U32 flags = 0;
      S32 numKeyframes = 0;
      F32 duration = 0;
      S32 priority = 0;
      S32 firstGroundFrame = 0;
      S32 numGroundFrames = 0;
      S32 baseRotation = 0;
      S32 baseTranslation = 0;
      S32 baseScale = 0;
      S32 baseObjectState = 0;
      S32 baseDecalState = 0;
      S32 firstTrigger = 0;
      S32 numTriggers = 0;
      F32 toolBegin = 0;
      U32 dirtyFlags = 0;
      TSBitSet rotationMatters, translationMatters, scaleMatters, decalMatters, iflMatters, visMatters,
         frameMatters, matFrameMatters;

      /// Reads the record at the shape file's version (TSShape::smReadVersion); the name
      /// index only when readName. False when the stream ends, a bit set is too long, or
      /// the sequence has no keyframes or no duration.
      bool readFromStream(Stream& s, bool readName = true);
      bool isCyclic() const { return flags & Cyclic; }
      bool isBlend() const { return flags & Blend; }
   };

   TSArray<Node> nodes;
   TSArray<Object> objects;
   TSArray<Decal> decals;
   TSArray<IflMaterial> iflMaterials;
   TSArray<S32> subShapeFirstNode, subShapeFirstObject, subShapeFirstDecal;
   TSArray<S32> subShapeNumNodes, subShapeNumObjects, subShapeNumDecals;
   TSArray<S32> subShapeFirstTranslucentObject;
   TSArray<Detail> details;
   TSArray<Quat16> defaultRotations;
   TSArray<Point3F> defaultTranslations;
   Vector<Quat16> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<Quat16> nodeArbitraryScaleRots;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<Quat16> groundRotations;
   Vector<Point3F> groundTranslations;
   TSArray<ObjectState> objectStates;
   TSArray<DecalState> decalStates;
   Vector<Trigger> triggers;
   TSArray<TSMesh*> meshes;
   Vector<StringTableEntry> names;
   Vector<Sequence> sequences;
   Vector<F32> iflFrameOffTimes;
   Vector<TSLastDetail*> billboardDetails;
   TSMaterialList* materialList = nullptr;
   U8* mMemoryBlock = nullptr;

   F32 radius = 0;
   F32 tubeRadius = 0;
   Point3F center;
   Box3F bounds;
   S32 mExporterVersion = 0;
   F32 mSmallestVisibleSize = 0;
   S32 mSmallestVisibleDetail = 0;
   S32 mReadVersion = -1;
   U32 mFlags = 0;
   TSArray<F32> alphaIn;
   TSArray<F32> alphaOut;
   S32 mMergeBufferSize = 0;
   Vector<S32> mPreviousMerge;
   bool mMergeFlag = false;
   S32 mVertexBuffer = -1;
   S32 mCallbackKey = -1;
   bool mSequencesConstructed = false;
   /// Shape constructor entries imported into this shape (after a preparation that found a
   /// file missing, the next one skips them).
   Vector<StringTableEntry> mImportedSequenceEntries;

   /// The version the shape being read was written with; every part reader consults it.
   static S32 smReadVersion;
   /// The newest version this reader knows.
   static const S32 smVersion = 24;
   /// Guard points checked by the last successful read (for the dump tool and tests).
   static U32 smLastGuardCount;

   TSShape() {}
   ~TSShape() override;
   TSShape(const TSShape&) = delete;
   TSShape& operator=(const TSShape&) = delete;

   /// A new shape read from the stream, or null (the message printed).
   static TSShape* createFromStream(Stream& s);
   /// Reads a whole ".dts" file; true when the shape was built.
   bool readShape(Stream& s);
   /// The arrays from the three streams (called twice: sizing, then copying).
   bool buildFromStreams(TSShapeAlloc& alloc);
   /// The mesh of the given type placed in the block (null for another type, and in the
   /// sizing pass); the alloc fails on a bad record.
   TSMesh* readMeshRecord(TSShapeAlloc& alloc, U32 type);
   /// Files of version 18 and older: the rest of the file turned into the three streams of
   /// the split block, then assembled like a newer file (tsShapeOldRead.cpp).
   bool readOldShape(Stream& s);
   /// Both passes of the assembly over a split block, the checks and the work after
   /// loading; prints the bad-file error on failure.
   bool assemble(const U8* block, U32 words, U32 start16, U32 start8);
   /// Turns version-22-and-older skins into objects (copy pass).
   void convertOldSkins(const U8* firstSkin, const U8* skinCount, S32 numSkins);

   /// One entry of the keyframe table of version-16-and-older files.
   struct OldKeyframe
   {
      S32 nodeState, objectState, decalState;
   };
   /// Key arrays re-ordered in place (raw element bytes: rotations 8, translations 12, object
   /// states 12, decal states 4).
   struct OldKeyArrays
   {
      U8* rotations = nullptr;
      S32 numRotations = 0;
      U8* translations = nullptr;
      S32 numTranslations = 0;
      U8* objectStates = nullptr;
      S32 numObjectStates = 0;
      U8* decalStates = nullptr;
      S32 numDecalStates = 0;
   };
   /// Sets the key bases of a version-16-and-older sequence from its start keyframe's table
   /// entry and turns its keys from frame order to member order. False (nothing changed)
   /// when the entry or the keys fall outside the table or the arrays.
   static bool reorderOldKeys(Sequence& seq, const std::vector<OldKeyframe>& table, S32 start,
                              const OldKeyArrays& keys);
   /// Appends the sequences of a sequence file (".dsq"); on failure the console error is
   /// printed and the shape keeps no sequence of the file.
   bool importSequences(Stream& s);
   /// The start keyframe of every version-16-and-older sequence record read, in order.
   static std::vector<S32> smStartKeyframes;

   /// Links, scale kind, fades, polygon counts, merge buffer, translucency.
   void initAfterLoad();
   /// Each sub-shape's first translucent object, and the shape's translucency flag.
   void initTranslucency();

   /// The index of the first name equal to the text, case ignored; -1 when none.
   S32 lookupName(const char* name) const;
   /// The name at the index (null out of range).
   const char* nameAt(S32 index) const { return index >= 0 && index < S32(names.size()) ? names[index] : nullptr; }
   S32 nodeByName(S32 nameIndex) const;
   S32 detailByName(S32 nameIndex) const;
   S32 sequenceByName(S32 nameIndex) const;

   /// Makes the billboard details (once per shape) from pictures of the instance.
   void setupBillboardDetails(class TSShapeInstance* instance);
   /// Reads every animated-texture file from folder and appends its frames to the
   /// material list (once per shape).
   void loadIflFrames(const char* folder);

private:
   /// Every index and range of the records, checked against the arrays they name.
   bool checkRecords();
   /// The sequences from first on.
   bool checkSequences(S32 first = 0) const;
   /// Bounds, center and radius of every mesh of an old file, from its vertices.
   void measureOldMeshes();
   void convertOldGroundFrames();
};

/// The largest frame count of an ".ifl" line (larger ones are cut to it).
static const U32 MaxIflFrameCount = 1000000;

/// One frame line of an animated-texture (".ifl") file.
struct IflFrameLine
{
   std::string name;
   U32 count = 1;
};
/// Parses one ".ifl" line: tabs as blanks, leading blanks skipped, a name cut at its first
/// '.', then an optional frame count (missing or 0 counts 1). False for an empty line.
bool parseIflLine(const char* line, IflFrameLine& out);
/// Every frame line of an ".ifl" stream (lines of at most 511 characters, the last one
/// read at the end of the stream included).
std::vector<IflFrameLine> readIflFrames(Stream& s);

/// The ".dts" create function.
ResourceInstance* constructTSShape(Stream& stream);
