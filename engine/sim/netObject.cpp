/*
 * Collects state changes of objects and hands them to the connections that ghost them. markDirty()
 * gathers bits in the object and links it into one global list; collapseDirtyList() later empties
 * that list and merges each mask into the object's ghost records. Scope is handled here too:
 * queryScope() marks the ghostable objects of the group tree, while setScopeAlways() covers those
 * that skip that walk.
 */
#include "sim/netObject.h"

#include "console/console.h"
#include "sim/netConnection.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::gDirtyList = nullptr;

NetObject::NetObject() {}

NetObject::~NetObject()
{
   unlinkDirty();
}

void NetObject::unlinkDirty()
{
   // A nonzero mask goes with being listed, so an object without mask or predecessor that is not
   // the head has nothing to unlink.
   if (!mDirtyMaskBits && !mPrevDirtyList && gDirtyList != this)
      return;
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else if (gDirtyList == this)
      gDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = mNextDirtyList = nullptr;
   mDirtyMaskBits = 0;
}

bool NetObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if ((mNetFlags & ScopeAlways) && !isGhost())
   {
      // The flag was set before registration: join the set now.
      mNetFlags &= ~ScopeAlways;
      // With the flag cleared first, an object that is not ghostable ends up without it, because
      // this call returns before setting it.
      setScopeAlways();
   }
   return true;
}

void NetObject::onRemove()
{
   // The head is read again on each pass, so killGhost() has to take the record off this list for
   // the loop to end.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->killGhost(mFirstObjectRef);
   unlinkDirty();
   Parent::onRemove();
}

F32 NetObject::updatePriority(CameraScopeInfo*, U32, S32 skipCount)
{
   // Urgency grows with the skip count: 5 gives 0.5.
   return F32(skipCount) * 0.1f;
}

U32 NetObject::writeUpdate(NetConnection*, U32, BitStream*)
{
   return 0;
}

void NetObject::readUpdate(NetConnection*, BitStream*) {}

namespace
{
   void scopeTree(SimSet* set, NetConnection* connection)
   {
      for (SimObject* member : set->snapshot())
      {
         if (NetObject* object = dynamic_cast<NetObject*>(member))
            if (object->isGhostable() && !object->isScopeAlways())
               connection->markInScope(object);
         if (SimSet* child = dynamic_cast<SimSet*>(member))
            scopeTree(child, connection);
      }
   }
}

void NetObject::queryScope(NetConnection* connection, CameraScopeInfo*)
{
   if (SimGroup* root = Sim::getRootGroup())
      scopeTree(root, connection);
}

void NetObject::markDirty(U32 bits)
{
   if (!bits)
      return;
   // Only the first bits link the object; later calls just widen the mask, so it is not listed
   // twice.
   if (!mDirtyMaskBits)
   {
      mPrevDirtyList = nullptr;
      mNextDirtyList = gDirtyList;
      if (gDirtyList)
         gDirtyList->mPrevDirtyList = this;
      gDirtyList = this;
   }
   mDirtyMaskBits |= bits;
}

void NetObject::collapseDirtyList()
{
   while (NetObject* object = gDirtyList)
   {
      // Read the mask before unlinkDirty() clears it; unlinking also advances the list head.
      const U32 mask = object->mDirtyMaskBits;
      object->unlinkDirty();
      if (object->isDeleted() || !mask)
         continue;
      for (GhostRecord* walk = object->mFirstObjectRef; walk; walk = walk->nextObjectRef)
      {
         const U32 before = walk->updateMask;
         walk->updateMask |= mask;
         // Only a step from zero to nonzero is pushed: mask 0x5 turns a record at 0 into 0x5 and
         // pushes it, while one at 0x2 becomes 0x7 without a push.
         if (!before && walk->updateMask)
            walk->connection->ghostPushNonZero(walk);
      }
   }
}

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   mNetFlags |= ScopeAlways;
   // Before registration only the flag is kept; onAdd() calls again to do the rest.
   if (!isProperlyAdded())
      return;
   if (SimSet* set = Sim::getGhostAlwaysSet())
      set->addObject(this);
   if (SimGroup* clients = Sim::getClientGroup())
      for (SimObject* member : clients->snapshot())
         if (NetConnection* connection = dynamic_cast<NetConnection*>(member))
            if (connection->isGhosting())
               connection->markInScope(this);
}

// ---- script methods ---------------------------------------------------------------------------

ConsoleMethod(NetObject, scopeToClient, void, 3, 3, "(client) Keeps the object in scope on that connection.")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::printError("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->pinToScope(object);
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3, "(client) Lets the scope test decide again.")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::printError("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->unpinFromScope(object);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "() Ghosts the object to every client.")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "() The ghost index of a client-side ghost, else -1.")
{
   return object->getNetIndex();
}
