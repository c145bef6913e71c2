#pragma once
// Chunk files: typed, versioned chunks of object data.
#include "core/resManager.h"

// stub: replaced when chunk files are built
class SimChunk
{
public:
   /// Maps every registered chunk class to its four-character code.
   static void initChunkMappings();
};

/// The ".chunk" create function.
ResourceInstance* constructChunkFile(Stream& stream);
