// Pieces several fuzz targets share.
#pragma once
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzCommon
{
   inline void quiet(U32, const char*) {}

   /// The string table, a silent console (no log file, no log buffer) and the object system.
   inline void startQuietEngine()
   {
      if (!StringTable)
         StringTable::create();
      Con::startUp();
      Sim::startUp();
      Con::setLogMode(0);
      Con::setBoolVariable("$Con::logBufferEnabled", false);
      Con::addOutputListener(quiet);
   }

   /// The texts between zero bytes (at most limit of them, the last taking the rest).
   inline std::vector<std::string> splitAtZeros(const uint8_t* data, size_t size, size_t limit)
   {
      std::vector<std::string> args;
      std::string current;
      for (size_t i = 0; i < size && args.size() < limit; i++)
      {
         if (data[i] == 0)
         {
            args.push_back(current);
            current.clear();
         }
         else
            current += char(data[i]);
      }
      args.push_back(current);
      return args;
   }

   /// Opens and reads every entry of an open archive (at most 64, each for bounded work
   /// whatever size its record claims), then seeks inside it.
   inline void readEveryEntry(Zip::ZipArchive& zip)
   {
      U8 buffer[4096];
      for (U32 i = 0; i < zip.numEntries() && i < 64; i++)
      {
         Stream* s = zip.openFileForRead(&zip[i]);
         if (!s)
            continue;
         for (U32 round = 0; round < 64; round++)
         {
            U32 left = s->getStreamSize() - s->getPosition();
            if (left == 0 || !s->read(left < sizeof(buffer) ? left : U32(sizeof(buffer)), buffer))
               break;
         }
         if (s->getStreamSize() > 10)
            s->setPosition(3);
         zip.closeFile(s);
      }
   }
}
