#pragma once
// Chunk files: a tree of typed, versioned chunks, each a script-visible SimChunk (a group
// whose members are its sub-chunks) writing its own data block. A file is "TCHK", version
// 2, then the root chunk: a header-size byte, a bit-packed header (version, data size,
// four-character code, child count, CRC-32 of the data), the data block, the children.
#include "console/simBase.h"
#include "core/bitStream.h"
#include "core/resManager.h"

/// Packed U32 of the chunk headers: a flag for 0, then flags choosing 4, 8, 16, 24 or 31
/// bits. Values of 2^31 and above cannot be stored (they are cut to 31 bits).
void writePackedU32(BitStream* stream, U32 value);
U32 readPackedU32(BitStream* stream);

/// A four-character code's text, interned case-sensitively ('SCHK' for 0x4B484353).
StringTableEntry fourCCToString(U32 code);
/// The code of a text of up to four characters (missing characters count as 0).
U32 stringToFourCC(const char* text);

class SimChunk : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(SimChunk);

   virtual U32 getFourCC();
   virtual U32 getVersion();
   virtual void readChunkData(BitStream* data, U32 dataSize, U32 version, U32 crc, U32 fourCC);
   virtual void writeChunkData(BitStream* data);
   virtual StringTableEntry getFourCCString();

   /// Maps every registered chunk class to its code and registers the ".chunk" loader.
   static void initChunkMappings();
   /// A new chunk of the first class mapped to the code, else (after an error) an
   /// UnknownChunk.
   static SimChunk* createChunkFromFourCC(U32 code);
};

class TextChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   StringTableEntry mText;

   TextChunk();
   DECLARE_CONOBJECT(TextChunk);
   static void initPersistFields();

   U32 getFourCC() override;
   U32 getVersion() override { return 2; }
   void readChunkData(BitStream* data, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   void writeChunkData(BitStream* data) override;
};

/// The stand-in for a chunk whose code is not mapped or whose version is too new. Saved
/// again, it keeps its own code, version and data.
class UnknownChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   U32 mChunkFourCC = 0;
   StringTableEntry mChunkFourCCString = nullptr;
   U32 mChunkVersion = 1;
   U32 mDataLength = 0;
   U8* mDataBuffer = nullptr;

   UnknownChunk() {}
   ~UnknownChunk() override;
   DECLARE_CONOBJECT(UnknownChunk);

   U32 getFourCC() override;
   U32 getVersion() override;
   void readChunkData(BitStream* data, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   void writeChunkData(BitStream* data) override;
   virtual U32 getRealFourCC() { return mChunkFourCC; }
   virtual StringTableEntry getRealFourCCString() { return mChunkFourCCString; }
   virtual U32 getRealVersion() { return mChunkVersion; }
};

class ChunkFile : public ResourceInstance
{
public:
   enum { MaxDepth = 64 };
   SimObjectPtr<SimChunk> mRoot;

   bool save(const char* fileName);
   bool load(Stream& stream);
   SimChunk* getRoot() { return mRoot; }

private:
   bool saveInner(Stream& stream, SimChunk* chunk);
   bool saveEmptyChunk(Stream& stream);
   SimChunk* loadInner(Stream& stream, U32 depth);
};

/// The ".chunk" create function.
ResourceInstance* constructChunkFile(Stream& stream);
