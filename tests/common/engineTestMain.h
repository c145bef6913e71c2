#pragma once
// A GoogleTest main for tests that need the engine's libraries: starts the ones asked for in
// start-up order, runs every test, and shuts them down in reverse order.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simBase.h"
#include "core/chunkFile.h"
#include "core/resManager.h"
#include "core/stringTable.h"

struct EngineTestLibraries
{
   bool sim = true;          ///< the object model (root group, named sets)
   bool resources = false;   ///< the resource manager
   bool chunks = false;      ///< the chunk-file class mappings
};

inline int runEngineTests(int argc, char **argv, EngineTestLibraries libs = {})
{
   testing::InitGoogleTest(&argc, argv);
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   if (libs.sim)
      Sim::startUp();
   if (libs.resources && !gResourceManager)
      ResourceManager::create();
   if (libs.chunks)
      SimChunk::initChunkMappings();
   int rc = RUN_ALL_TESTS();
   if (libs.resources)
      ResourceManager::destroy();
   if (libs.sim)
      Sim::tearDown();
   Con::clearLogBuffer();
   Con::shutDown();
   StringTable::destroy();
   return rc;
}
