#pragma once
// The base of every 2D datablock, the global set that holds them, and the console types
// through which fields name a 2D datablock or hold a list of points.
#include "console/simBase.h"
#include "console/consoleTypes.h"

DefineConsoleType(Typek2dBaseDatablockPtr)
DefineConsoleType(TypePoint2FVector)

class k2dBaseDatablock : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   k2dBaseDatablock();
   DECLARE_CONOBJECT(k2dBaseDatablock);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   // A 2D datablock has no network data.
   void writeToBitStream(BitStream *) override {}
   void readFromBitStream(BitStream *) override {}

   static bool isValidDatablock(const k2dBaseDatablock *datablock) { return datablock && datablock->mValid; }
   static SimSet *getDatablockSet();

   void setDefaultConfig(const char *name);
   const char *getDefaultConfig() const { return mDefaultConfig; }
   bool getIsValid() const { return mValid; }

protected:
   /// Marks the datablock valid or not (derived datablocks that compile themselves).
   void setValid(bool valid) { mValid = valid; }

   bool mValid;
   const char *mDefaultConfig;
};

/// Console-type helpers for datablock-pointer types of derived 2D datablocks: set from one
/// value (null first, then the named datablock when it is of the class; the membership
/// message otherwise) and get (the id, "" for null).
void k2dSetDatablockPtr(void *dptr, S32 argc, const char **argv, AbstractClassRep *cls, const char *className);
const char *k2dGetDatablockPtr(void *dptr);
