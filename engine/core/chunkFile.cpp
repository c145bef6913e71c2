#include "core/chunkFile.h"

// stub: replaced when chunk files are built
void SimChunk::initChunkMappings() {}
ResourceInstance* constructChunkFile(Stream&) { return nullptr; }
