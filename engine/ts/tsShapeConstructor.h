#pragma once
// A datablock that extends a shared shape with the sequences of sequence files (".dsq"),
// imported once into the shape resource when the datablock is prepared for use.
#include "console/simBase.h"
#include "core/resManager.h"
#include "ts/tsShape.h"

class TSShapeConstructor : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   enum
   {
      MaxSequences = 127,
      /// The longest entry (file, blanks and new name) accepted.
      MaxEntryLength = 255,
   };

   TSShapeConstructor();
   DECLARE_CONOBJECT(TSShapeConstructor);
   static void initPersistFields();

   /// Loads and holds the base shape, then imports each entry's sequence file up to the
   /// first empty entry (unless the shape already has them). A missing file is noted in
   /// the error text and the others are still imported; false when a file was missing, an
   /// entry is too long or a file does not import.
   bool prepareForUse(bool server, char errorBuffer[256]) override;
   void writeToBitStream(BitStream* stream) override;
   void readFromBitStream(BitStream* stream) override;

   StringTableEntry mShape = nullptr;
   /// Each "file" or "file name": a sequence file, then optionally blanks and a new name for
   /// the last sequence it adds.
   StringTableEntry mSequences[MaxSequences] = {};
   Resource<TSShape> hShape;
};
