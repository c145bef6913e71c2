/*
 * Saves trees of chunks to binary files, loads them back, and offers both to script. Saving goes
 * depth-first: a chunk's data is built first because its header carries the size and CRC, then
 * header, data and children are written. Loading follows the same order, checks the sizes and CRC,
 * and picks a class from the code table, with UnknownChunk as the fallback that keeps the raw
 * bytes. initChunkMappings has to run before a load, since an empty table turns every chunk into
 * an UnknownChunk. Saves share two static bit streams, so two saves must not overlap.
 */
#include "core/chunkFile.h"

#include <cstring>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/pathExpand.h"
#include "core/crc.h"
#include "core/fileStream.h"

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(TextChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);

namespace
{
// Pairs of four-character code and class, rebuilt by initChunkMappings and searched from the
// front, so the earlier class wins when two report the same code.
std::vector<std::pair<U32, AbstractClassRep*>> gChunkMappings;

// The shared streams of a save: one for the data block, one for the header.
InfiniteBitStream& dataStream()
{
   static InfiniteBitStream s;
   return s;
}
InfiniteBitStream& headerStream()
{
   static InfiniteBitStream s;
   return s;
}
/// The header's bytes with the bits after its end cleared (the shared stream keeps bits of
/// earlier headers there).
bool writeHeaderBytes(Stream& s, BitStream& header)
{
   U32 size = header.getPosition();
   std::vector<U8> bytes(header.getBuffer(), header.getBuffer() + size);
   // With 83 bits written, 83 % 8 = 3, so the mask is 7 and only the low three bits of the last
   // byte survive. At a multiple of 8 the last byte is full and stays as it is.
   U32 usedBits = U32(header.getCurPos()) % 8;
   if (size && usedBits)
      bytes[size - 1] &= U8((1u << usedBits) - 1);
   return size == 0 || s.write(size, bytes.data());
}
} // namespace

// === packed values and codes =================================================================

void writePackedU32(BitStream* s, U32 value)
{
   // The flags form a ladder that readPackedU32 must climb in the same order. For 300 they are 0
   // (not zero), 0 (not below 16), 0 (not below 256) and 1 (below 65536), followed by 16 bits, 20
   // bits in all.
   if (s->writeFlag(value == 0))
      return;
   if (s->writeFlag(value < 16))
      s->writeUnsigned(value, 4);
   else if (s->writeFlag(value < 256))
      s->writeUnsigned(value, 8);
   else if (s->writeFlag(value < 65536))
      s->writeUnsigned(value, 16);
   else if (s->writeFlag(value < (1u << 24)))
      s->writeUnsigned(value, 24);
   else
      s->writeUnsigned(value & 0x7FFFFFFF, 31);
}

// Each set flag ends the ladder and fixes the width of the number after it. Five clear flags leave
// the 31-bit form. Changing a width here without changing writePackedU32 would misalign the rest
// of the header.
U32 readPackedU32(BitStream* s)
{
   if (s->readFlag())
      return 0;
   if (s->readFlag())
      return s->readUnsigned(4);
   if (s->readFlag())
      return s->readUnsigned(8);
   if (s->readFlag())
      return s->readUnsigned(16);
   if (s->readFlag())
      return s->readUnsigned(24);
   return s->readUnsigned(31);
}

StringTableEntry fourCCToString(U32 code)
{
   // The lowest byte is the first character. A zero byte ends the text, so 0x00004241 becomes
   // "AB", and stringToFourCC turns that back into the same code.
   char text[5] = {char(code & 0xFF), char((code >> 8) & 0xFF), char((code >> 16) & 0xFF), char(code >> 24), 0};
   return internString(text, true);
}

U32 stringToFourCC(const char* text)
{
   U32 code = 0;
   // Stops at four characters or at the terminator, and null gives 0. "TEXT" becomes 0x54584554.
   // The U8 cast keeps characters above 127 from sign-extending into the other bytes.
   for (U32 i = 0; i < 4 && text && text[i]; i++)
      code |= U32(U8(text[i])) << (8 * i);
   return code;
}

// === SimChunk ================================================================================

U32 SimChunk::getFourCC()
{
   return stringToFourCC("SCHK");
}

U32 SimChunk::getVersion()
{
   return 1;
}

// A plain SimChunk has no data of its own; it only groups its children.
void SimChunk::readChunkData(BitStream*, U32, U32, U32, U32) {}

void SimChunk::writeChunkData(BitStream*) {}

StringTableEntry SimChunk::getFourCCString()
{
   return fourCCToString(getFourCC());
}

void SimChunk::initChunkMappings()
{
   Con::printMessage("Initializing chunk mappings...");
   // Clearing first lets the table be rebuilt without duplicate entries.
   gChunkMappings.clear();
   AbstractClassRep* chunkRep = SimChunk::getStaticClassRep();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      // UnknownChunk is left out because a fresh one reports the code of SimChunk and would enter
      // the table as a second class for it.
      if (!rep->isClass(chunkRep) || rep == UnknownChunk::getStaticClassRep())
         continue;
      // The code comes from a virtual method, so one temporary object of each class is created to
      // ask for it, then deleted without being registered.
      ConsoleObject* probe = rep->create();
      SimChunk* chunk = dynamic_cast<SimChunk*>(probe);
      if (chunk)
      {
         U32 code = chunk->getFourCC();
         Con::printMessage("   o '%s' maps to %s", chunk->getFourCCString(), rep->getClassName());
         gChunkMappings.emplace_back(code, rep);
      }
      delete probe;
   }
   if (gResourceManager)
      gResourceManager->registerExtension(".chunk", constructChunkFile);
}

SimChunk* SimChunk::createChunkFromFourCC(U32 code)
{
   // A mapped class whose object cannot be created as a SimChunk is passed over and the search
   // goes on. The result is never null, and the caller owns the still unregistered chunk.
   for (auto& m : gChunkMappings)
      if (m.first == code)
         if (SimChunk* c = dynamic_cast<SimChunk*>(m.second->create()))
            return c;
   auto printable = [](U32 v) { return char(v & 0xFF); };
   Con::printError("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'",
                   printable(code), printable(code >> 8), printable(code >> 16), printable(code >> 24));
   return new UnknownChunk;
}

// === TextChunk ===============================================================================

TextChunk::TextChunk()
{
   mText = internString("");
}

void TextChunk::initPersistFields()
{
   Parent::initPersistFields();
   addField("textData", TypeString, Offset(mText, TextChunk));
}

U32 TextChunk::getFourCC()
{
   return stringToFourCC("TEXT");
}

void TextChunk::readChunkData(BitStream* data, U32 dataSize, U32 version, U32, U32)
{
   // Version 2 data is two 32-bit numbers and then the text; the second number is the length used.
   // Any failure leaves mText as it was.
   if (version == 2)
   {
      U32 first = 0, len = 0;
      // dataSize is tested against 8 first, so the subtraction cannot wrap. With 13 bytes of data,
      // a length of up to 5 is accepted.
      if (dataSize < 8 || !data->read(&first) || !data->read(&len) || len > dataSize - 8)
      {
         Con::printError("TextChunk::readChunkData - text length past the chunk's data");
         return;
      }
      // The extra zero byte terminates the text, which is stored without a terminator.
      std::vector<char> text(len + 1, 0);
      if (len)
         data->read(len, text.data());
      if (!data->getError())
         mText = internString(text.data());
   }
   else if (version == 1)
   {
      // Version 1 has a single length byte. Its maximum of 255 still leaves room for the
      // terminator in the 256-byte buffer below.
      U8 len = 0;
      if (dataSize < 1 || !data->read(&len) || len > dataSize - 1)
      {
         Con::printError("TextChunk::readChunkData - text length past the chunk's data");
         return;
      }
      char text[256] = {0};
      if (len)
         data->read(len, text);
      if (!data->getError())
         mText = internString(text);
   }
}

void TextChunk::writeChunkData(BitStream* data)
{
   // A null text is saved as an empty one. The length goes out twice to fill the 8-byte prefix
   // that version 2 expects, so "hello" takes 13 bytes.
   const char* text = mText ? mText : "";
   U32 len = (U32)strlen(text);
   data->write(len);
   data->write(len);
   if (len)
      data->write(len, text);
}

// === UnknownChunk ============================================================================

UnknownChunk::~UnknownChunk()
{
   delete[] mDataBuffer;
}

U32 UnknownChunk::getFourCC()
{
   // The code string doubles as the sign that readChunkData has run. Before that, the chunk
   // answers with SimChunk's code and version.
   return mChunkFourCCString ? mChunkFourCC : Parent::getFourCC();
}

U32 UnknownChunk::getVersion()
{
   return mChunkFourCCString ? mChunkVersion : Parent::getVersion();
}

void UnknownChunk::readChunkData(BitStream* data, U32 dataSize, U32 version, U32, U32 fourCC)
{
   // Frees the old block first, so the object can be read into again. The new block belongs to
   // this object and is released by the destructor.
   delete[] mDataBuffer;
   mDataBuffer = nullptr;
   mChunkFourCC = fourCC;
   mChunkFourCCString = fourCCToString(fourCC);
   mChunkVersion = version;
   mDataLength = dataSize;
   if (dataSize)
   {
      mDataBuffer = new U8[dataSize];
      data->read(dataSize, mDataBuffer);
   }
}

void UnknownChunk::writeChunkData(BitStream* data)
{
   if (mDataLength)
      data->write(mDataLength, mDataBuffer);
}

// === ChunkFile ===============================================================================

bool ChunkFile::save(const char* fileName)
{
   FileStream fs;
   if (!gResourceManager || !gResourceManager->openForWriting(&fs, fileName))
   {
      Con::printError("ChunkFile::save - cannot open '%s' for write.", fileName);
      return false;
   }
   // Taken from the low byte up, this value spells T, C, H, K. load() compares against the same
   // number and accepts only version 2.
   fs.write(U32(0x4B484354));
   fs.write(U32(2));
   bool ok = saveInner(fs, mRoot);
   // The shared streams outlive this call, so they are rewound and shrunk whether or not the tree
   // was written successfully.
   dataStream().setPosition(0);
   dataStream().shrinkAfterRewind();
   headerStream().setPosition(0);
   headerStream().shrinkAfterRewind();
   fs.close();
   return ok && fs.getStatus() != Stream::IOError;
}

// Writes a chunk with version 0, no data and no children, to fill the place of a missing or
// unsuitable one. The CRC of zero bytes is its start value, 0xFFFFFFFF, which is also what
// loadInner computes for an empty block.
bool ChunkFile::saveEmptyChunk(Stream& s)
{
   InfiniteBitStream& header = headerStream();
   header.reset();
   writePackedU32(&header, 0);
   writePackedU32(&header, 0);
   header.writeHuffString("", 4);
   writePackedU32(&header, 0);
   // The CRC of its empty data, so that the file loads again.
   header.writeUnsigned(computeCrc32(nullptr, 0, 0xFFFFFFFF), 32);
   U8 size = U8(header.getPosition());
   bool ok = s.write(size) && writeHeaderBytes(s, header);
   header.reset();
   return ok;
}

bool ChunkFile::saveInner(Stream& s, SimChunk* chunk)
{
   if (!chunk)
      return saveEmptyChunk(s);
   InfiniteBitStream& data = dataStream();
   InfiniteBitStream& header = headerStream();

   // The data is built before the header, which needs its size and CRC.
   data.reset();
   chunk->writeChunkData(&data);
   U32 dataSize = data.getPosition();

   header.reset();
   writePackedU32(&header, chunk->getVersion());
   writePackedU32(&header, dataSize);
   header.writeHuffString(chunk->getFourCCString(), 4);
   // Counts all members, including those that are not chunks, so the loop below has to write
   // exactly one chunk for each.
   writePackedU32(&header, (U32)chunk->size());
   header.writeUnsigned(computeCrc32(data.getBuffer(), dataSize, 0xFFFFFFFF), 32);

   U32 headerSize = header.getPosition();
   bool ok = s.write(U8(headerSize)) && writeHeaderBytes(s, header);
   header.reset();
   ok = ok && (dataSize == 0 || s.write(dataSize, data.getBuffer()));
   data.reset();

   // The recursion reuses both shared streams, so this chunk's header and data must already be in
   // the file by now.
   for (SimObject* member : chunk->snapshot())
   {
      // The recursive call stands before "&& ok" so that it runs even after an earlier failure,
      // while the failure is still reported.
      if (SimChunk* child = dynamic_cast<SimChunk*>(member))
         ok = saveInner(s, child) && ok;
      else
      {
         Con::printError("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!",
                         member->getClassName(), chunk->getId());
         // The placeholder keeps the number of written children equal to the header's count;
         // without it the loader would take a later chunk for this one's child.
         ok = saveEmptyChunk(s) && ok;
      }
   }
   return ok;
}

bool ChunkFile::load(Stream& s)
{
   U32 magic = 0, version = 0;
   if (!s.read(&magic) || magic != 0x4B484354)
   {
      Con::printError("ChunkFile::load - unexpected header value!");
      return false;
   }
   if (!s.read(&version))
   {
      Con::printError("ChunkFile::load - unexpected header value!");
      return false;
   }
   if (version < 2)
   {
      Con::printError("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > 2)
   {
      Con::printError("ChunkFile::load - encountered file header version from the future!");
      return false;
   }
   SimChunk* root = loadInner(s, 0);
   // mRoot is set only after the whole tree has loaded, so a failed load leaves it untouched.
   if (!root)
      return false;
   if (SimGroup* g = Sim::getChunkFileGroup())
      g->addObject(root);
   mRoot = root;
   return true;
}

SimChunk* ChunkFile::loadInner(Stream& s, U32 depth)
{
   // Bounds the recursion for deeply nested files. The root has depth 0, so depths 0 to 64 are
   // accepted.
   if (depth > MaxDepth)
   {
      Con::printError("ChunkFile::loadInner - chunks nested deeper than %d", (int)MaxDepth);
      return nullptr;
   }
   U8 headerSize = 0;
   U8 headerBytes[256];
   if (!s.read(&headerSize) || headerSize == 0 || !s.read(headerSize, headerBytes))
   {
      Con::printError("ChunkFile::loadInner - truncated chunk header");
      return nullptr;
   }
   BitStream header(headerBytes, headerSize);
   U32 version = readPackedU32(&header);
   U32 dataSize = readPackedU32(&header);
   char codeText[256];
   header.readHuffString(codeText);
   U32 childCount = readPackedU32(&header);
   U32 crc = header.readUnsigned(32);
   if (header.getError())
   {
      Con::printError("ChunkFile::loadInner - damaged chunk header");
      return nullptr;
   }
   // The sizes in the header are checked against what is left of the stream before memory is
   // reserved for them. With 100 bytes left and 40 of data, at most 30 children are accepted.
   U32 pos = s.getPosition(), size = s.getStreamSize();
   U32 remaining = size > pos ? size - pos : 0;
   if (dataSize > remaining)
   {
      Con::printError("ChunkFile::loadInner - chunk data of %u bytes runs past the file", dataSize);
      return nullptr;
   }
   // Every child takes at least two bytes.
   if (childCount > (remaining - dataSize) / 2)
   {
      Con::printError("ChunkFile::loadInner - %u children cannot fit in the file", childCount);
      return nullptr;
   }
   U32 code = stringToFourCC(codeText);

   // At least one byte is reserved so that data() gives a usable pointer for an empty block.
   std::vector<U8> data(dataSize ? dataSize : 1);
   if (dataSize && !s.read(dataSize, data.data()))
   {
      Con::printError("ChunkFile::loadInner - truncated chunk data");
      return nullptr;
   }
   if (computeCrc32(data.data(), dataSize, 0xFFFFFFFF) != crc)
   {
      Con::printError("ChunkFile::loadInner - CRC mismatch in a '%s' chunk", fourCCToString(code));
      return nullptr;
   }

   SimChunk* chunk = SimChunk::createChunkFromFourCC(code);
   // UnknownChunk is exempt because it takes any version, yet before reading it reports version 1.
   // Older versions of known classes pass through, and their readChunkData has to deal with them.
   if (!dynamic_cast<UnknownChunk*>(chunk) && version > chunk->getVersion())
   {
      Con::printWarning("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. Treating as unknown chunk...",
                        fourCCToString(code), (int)version, (int)chunk->getVersion());
      delete chunk;
      chunk = new UnknownChunk;
   }
   // The chunk reads from its own copy of the block, so a reader that stops early does not shift
   // the position at which the children begin.
   BitStream dataBits(data.data(), (S32)dataSize);
   chunk->readChunkData(&dataBits, dataSize, version, crc, code);
   if (!chunk->registerObject())
   {
      // An unregistered chunk is simply deleted; once registered, as in the loop below, it is
      // removed through deleteObject.
      delete chunk;
      return nullptr;
   }
   for (U32 i = 0; i < childCount; i++)
   {
      SimChunk* child = loadInner(s, depth + 1);
      if (!child)
      {
         chunk->deleteObject();
         return nullptr;
      }
      chunk->addObject(child);
   }
   return chunk;
}

ResourceInstance* constructChunkFile(Stream& stream)
{
   ChunkFile* file = new ChunkFile;
   if (!file->load(stream))
   {
      delete file;
      return nullptr;
   }
   return file;
}

// === script functions ========================================================================

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file) Write a chunk hierarchy to a file.")
{
   SimChunk* chunk = dynamic_cast<SimChunk*>(Sim::findObject(argv[1]));
   if (!chunk)
   {
      Con::printError("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   char path[1024];
   // The buffer starts uninitialised, so a failed expansion must leave an empty path in it.
   if (!Con::expandScriptFilename(path, sizeof(path), argv[2]))
      path[0] = 0;
   ChunkFile file;
   file.mRoot = chunk;
   if (!file.save(path))
   {
      Con::printError("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
      return false;
   }
   return true;
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file) Read a chunk hierarchy from a file.")
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), argv[1]))
      path[0] = 0;
   ResourceRef ref;
   if (gResourceManager)
      ref = gResourceManager->load(path);
   // load() locked once; the handle took a second lock.
   if (ref.getObject())
      gResourceManager->unlock(ref.getObject());
   ChunkFile* file = dynamic_cast<ChunkFile*>(ref.getInstance());
   if (!file || !file->getRoot())
   {
      Con::printError("loadChunkFile - failed to open '%s'", argv[1]);
      ref.purge();
      return 0;
   }
   // The id has to be read before the purge below drops the file object that leads to the root.
   S32 id = (S32)file->getRoot()->getId();
   // The chunk objects stay in "ChunkFileGroup"; the cached file is dropped so that a
   // second load reads the file again.
   ref.purge();
   return id;
}
