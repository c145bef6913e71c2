// The shape constructor datablock.
#include "ts/tsShapeConstructor.h"

#include <cstring>
#include <string>

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

IMPLEMENT_CO_DATABLOCK_V1(TSShapeConstructor);

namespace
{
bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}
}

TSShapeConstructor::TSShapeConstructor() {}

void TSShapeConstructor::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Media");
   addField("baseShape", TypeFilename, Offset(mShape, TSShapeConstructor));
   endGroup("Media");
   addGroup("Sequences");
   // The fields are named sequence0 to sequence126, each bound to its own slot of mSequences.
   for (U32 i = 0; i < MaxSequences; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "sequence%i", i);
      // The name buffer is reused on each turn, so the field gets the string table's lasting copy.
      addField(StringTable->insert(name), TypeFilename,
               Offset(mSequences, TSShapeConstructor) + i * sizeof(StringTableEntry));
   }
   endGroup("Sequences");
}

bool TSShapeConstructor::prepareForUse(bool server, char errorBuffer[256])
{
   if (!Parent::prepareForUse(server, errorBuffer))
      return false;
   const char* base = mShape ? mShape : "";
   hShape = gResourceManager->load(base);
   if (!bool(hShape))
   {
      dSprintf(errorBuffer, 256, "Missing shape %s", base);
      return false;
   }
   TSShape* shape = hShape;
   // The flag sits on the shared shape, not on the datablock, so preparing again does not add the
   // same sequences twice.
   if (shape->mSequencesConstructed)
      return true;

   bool missing = false;
   for (U32 i = 0; i < MaxSequences && mSequences[i] && mSequences[i][0]; i++)
   {
      const char* entry = mSequences[i];
      // The limit also lets an entry and its terminator fit the 256-byte buffer of
      // readFromBitStream.
      if (std::strlen(entry) > MaxEntryLength)
      {
         dSprintf(errorBuffer, 256, "Sequence entry %i of %s is longer than %i characters", S32(i), base,
                  S32(MaxEntryLength));
         return false;
      }
      // Entries a preparation that found a file missing already imported into this shape.
      if (shape->mImportedSequenceEntries.contains(entry))
         continue;
      // The file name ends at the first blank: "walk.dsq run" opens "walk.dsq", and end later
      // moves on to "run".
      const char* end = entry;
      while (*end && !isBlank(*end))
         end++;
      const std::string file(entry, end);
      Stream* stream = gResourceManager->openStream(file.c_str());
      if (!stream || stream->getStatus() != Stream::Ok)
      {
         if (stream)
            gResourceManager->closeStream(stream);
         // With several files missing, the text names the last one, since each overwrites the
         // buffer.
         dSprintf(errorBuffer, 256, "Missing sequence %s for %s", entry, base);
         missing = true;
         continue;
      }
      // The stream's status has to be read before the stream is closed.
      const bool imported = shape->importSequences(*stream) && stream->getStatus() != Stream::IOError;
      gResourceManager->closeStream(stream);
      if (!imported)
      {
         dSprintf(errorBuffer, 256, "Load sequence %s failed for %s", entry, base);
         return false;
      }
      // Recorded as soon as the import succeeds, so a retry after another file was missing skips
      // this entry instead of duplicating its sequences.
      shape->mImportedSequenceEntries.push_back(entry);

      while (isBlank(*end))
         end++;
      // Everything after the blanks is the new name, further blanks included. If the file added
      // several sequences, just the last one is renamed.
      if (*end && !shape->sequences.empty())
      {
         S32 name = shape->lookupName(end);
         if (name < 0)
         {
            shape->names.push_back(StringTable->insert(end, false));
            name = S32(shape->names.size()) - 1;
         }
         shape->sequences.last().nameIndex = name;
      }
   }
   // Left unset when a file was missing, so the next preparation tries again.
   if (!missing)
      shape->mSequencesConstructed = true;
   return !missing;
}

void TSShapeConstructor::writeToBitStream(BitStream* stream)
{
   Parent::writeToBitStream(stream);
   stream->writeString(mShape ? mShape : "", MaxEntryLength);
   U32 count = 0;
   for (StringTableEntry entry : mSequences)
      count += entry && entry[0];
   // Seven bits hold 0 to 127, exactly the range up to MaxSequences. Empty slots are not sent:
   // entries in slots 0 and 2 arrive in slots 0 and 1.
   stream->writeInt(S32(count), 7);
   for (StringTableEntry entry : mSequences)
      if (entry && entry[0])
         stream->writeString(entry, MaxEntryLength);
}

void TSShapeConstructor::readFromBitStream(BitStream* stream)
{
   Parent::readFromBitStream(stream);
   char buffer[256];
   stream->readString(buffer);
   mShape = StringTable->insert(buffer);
   const U32 count = U32(stream->readInt(7));
   // Slots past the count are set to null, which clears old entries and ends the import loop of
   // prepareForUse.
   for (U32 i = 0; i < MaxSequences; i++)
   {
      if (i < count)
         stream->readString(buffer);
      mSequences[i] = i < count ? StringTable->insert(buffer) : nullptr;
   }
}
