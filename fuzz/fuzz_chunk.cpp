// Random bytes as a chunk file: the loader builds (and the test then deletes) the tree.
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/chunkFile.h"
#include "core/memStream.h"
#include "core/stringTable.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   StringTable::create();
   Con::startUp();
   Sim::startUp();
   ResourceManager::create();
   SimChunk::initChunkMappings();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   ResourceInstance *made = constructChunkFile(stream);
   if (ChunkFile *file = dynamic_cast<ChunkFile *>(made))
      if (SimChunk *root = file->getRoot())
         root->deleteObject();
   delete made;
   Con::clearLogBuffer();
   return 0;
}
