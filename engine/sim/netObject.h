#pragma once
// Objects that a server mirrors on its clients. A NetObject marks which aspects of its state
// changed (a 32-bit dirty mask); every connection that sends ghosts keeps one record per
// object in scope and spends each packet's free room on the most urgent updates.
#include "console/simBase.h"

class NetConnection;
class BitStream;
class NetObject;

/// What the scope object and the priority test see of the client's view.
struct CameraScopeInfo
{
   SimObject* camera = nullptr;
   F32 pos[3] = {0, 0, 0};
   F32 orientation[3] = {0, 1, 0};
   F32 fov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1;
};

struct GhostUpdateRef;

/// One object ghosted on one sending connection.
struct GhostRecord
{
   enum Flags
   {
      InScope = 0x2,
      ScopeAlways = 0x4,
      NotYetGhosted = 0x8,
      Ghosting = 0x10,
      KillGhost = 0x20,
      KillingGhost = 0x40,
      ScopedEvent = 0x80,
      ScopeLocalAlways = 0x100,
   };
   NetObject* obj = nullptr;
   U32 updateMask = 0;
   U32 updateSkipCount = 0;
   U32 flags = 0;
   F32 priority = 0;
   GhostUpdateRef* updateChain = nullptr;
   GhostRecord* nextObjectRef = nullptr;
   GhostRecord* prevObjectRef = nullptr;
   NetConnection* connection = nullptr;
   GhostRecord* nextLookupInfo = nullptr;
   U32 index = 0;
   S32 arrayIndex = 0;
};

/// The bits of one record that one packet carried.
struct GhostUpdateRef
{
   U32 mask = 0;
   U32 ghostInfoFlags = 0;
   GhostRecord* ghost = nullptr;
   GhostUpdateRef* nextRef = nullptr;
   GhostUpdateRef* updateChain = nullptr;
};

class NetObject : public SimObject
{
   typedef SimObject Parent;
   friend class NetConnection;
   friend class GhostAlwaysObjectEvent;

public:
   enum NetFlags
   {
      IsGhost = 0x2,
      ScopeAlways = 0x40,
      ScopeLocal = 0x80,
      Ghostable = 0x100,
   };

   NetObject();
   ~NetObject() override;
   bool onAdd() override;
   void onRemove() override;

   virtual F32 updatePriority(CameraScopeInfo* info, U32 updateMask, S32 skipCount);
   /// Writes the aspects named by the mask; returns the bits still to write.
   virtual U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   virtual void readUpdate(NetConnection* connection, BitStream* stream);
   virtual void queryScope(NetConnection* connection, CameraScopeInfo* info);

   void markDirty(U32 bits);
   /// Hands every dirty object's mask to its ghost records; run before each send pass.
   static void collapseDirtyList();
   void setScopeAlways();

   U32 getNetFlags() const { return mNetFlags; }
   void setNetFlags(U32 flags) { mNetFlags = flags; }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   bool isScopeAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   S32 getNetIndex() const { return mNetIndex; }
   NetObject* getServerObject() const { return mServerObject.getObject(); }

   DECLARE_CONOBJECT(NetObject);

protected:
   U32 mDirtyMaskBits = 0;
   NetObject* mPrevDirtyList = nullptr;
   NetObject* mNextDirtyList = nullptr;
   U32 mNetFlags = 0;
   S32 mNetIndex = -1;
   GhostRecord* mFirstObjectRef = nullptr;
   SimObjectPtr<NetObject> mServerObject;

   static NetObject* gDirtyList;
   void unlinkDirty();
};
