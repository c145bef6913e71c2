// Datablocks: shared, read-mostly objects with their own id range.
#include "console/simBase.h"
#include "console/console.h"

// Gives datablocks their ids, files them in the datablock group and stamps them with a
// modification key from one shared counter. assignId keeps or draws an id from the reserved range,
// and onAdd tests that same range before joining the group. deleteDataBlocks destroys group
// members from the end, then restarts both the key counter and the id sequence.
IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

static S32 sNextModifiedKey = 0;

S32 SimDataBlock::getNextModifiedKey() { return sNextModifiedKey; }
void SimDataBlock::resetModifiedKey() { sNextModifiedKey = 0; }

SimDataBlock::SimDataBlock() : SimObject(0), mModifiedKey(0) {}

void SimDataBlock::initPersistFields() { Parent::initPersistFields(); }

bool SimDataBlock::onAdd()
{
   // If the base class refuses the object, the key counter and the group stay untouched.
   if (!Parent::onAdd())
      return false;
   mModifiedKey = ++sNextModifiedKey;
   if (getId() >= (SimObjectId)DataBlockObjectIdFirst && getId() <= (SimObjectId)DataBlockObjectIdLast)
      if (SimDataBlockGroup *group = Sim::dataBlockGroup())
         group->addObject(this);
   return true;
}

void SimDataBlock::onStaticFieldModified(const char *, const char *)
{
   mModifiedKey = sNextModifiedKey++;
}

void SimDataBlock::writeToBitStream(BitStream *) {}
void SimDataBlock::readFromBitStream(BitStream *) {}

bool SimDataBlock::prepareForUse(bool, char errorBuffer[256])
{
   // The buffer may be null; otherwise it is emptied so that stale text is not read as an error.
   if (errorBuffer)
      errorBuffer[0] = 0;
   return true;
}

bool SimDataBlock::assignId()
{
   if (getId() >= (SimObjectId)DataBlockObjectIdFirst && getId() <= (SimObjectId)DataBlockObjectIdLast)
      return true;
   SimObjectId id = Sim::nextDataBlockId();
   // Zero means the range is used up: the object keeps its old id and the caller gets false.
   if (!id)
   {
      Con::printError("SimDataBlock::assignId - all %d datablock ids are in use; the datablock \"%s\" "
                      "was not created.",
                      (S32)(DataBlockObjectIdLast - DataBlockObjectIdFirst + 1),
                      getName() ? getName() : "");
      return false;
   }
   setId(id);
   return true;
}

ConsoleFunction(deleteDataBlocks, void, 1, 1, "deleteDataBlocks() Delete all the datablocks we've downloaded.")
{
   if (SimDataBlockGroup *group = Sim::dataBlockGroup())
   {
      for (;;)
      {
         SimObject *last = group->last();
         if (!last)
            break;
         size_t before = (size_t)group->size();
         last->destroySelf();
         if ((size_t)group->size() >= before)
            break;  // it could not leave the group; stop rather than spin
      }
   }
   SimDataBlock::resetModifiedKey();
   Sim::resetDataBlockIds();
}
