#pragma once
// A scene object that reports the objects overlapping it without pushing them: every tick
// it compares this tick's contacts with the previous tick's and calls "onEnter", "onStay"
// and "onLeave" on itself with the other object's id.
#include "K2D/k2dSceneObject.h"

#include <vector>

/// A set of object ids hashed into a prime number of buckets. Iteration visits buckets in
/// index order (id modulo the bucket count), newest entry first within a bucket.
class k2dTriggerContactSet
{
public:
   k2dTriggerContactSet();
   /// Inserts an id; an id already present changes nothing.
   void insert(SimObjectId id);
   bool contains(SimObjectId id) const;
   void clear();
   bool empty() const { return mEntries.empty(); }
   U32 size() const { return U32(mEntries.size()); }
   U32 getBucketCount() const { return U32(mHeads.size()); }
   /// Calls fn(id) for every entry in iteration order.
   template <class Fn> void forEach(Fn fn) const
   {
      for (S32 head : mHeads)
         for (S32 i = head; i >= 0; i = mEntries[i].next)
            fn(mEntries[i].id);
   }

private:
   struct Entry
   {
      SimObjectId id;
      S32 next;
   };
   void rehash(U32 buckets);
   std::vector<S32> mHeads;
   std::vector<Entry> mEntries;
};

class k2dTrigger : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dTrigger();
   DECLARE_CONOBJECT(k2dTrigger);
   static void initPersistFields();

   bool onAdd() override;
   bool copy(k2dSceneObject *source, bool copyFields) override;
   void onCollision(k2dCollisionStatus *status) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void onUpdate(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   U32 getOwnTickSteps() const override { return TickPreIntegrate | TickUpdate; }
   bool loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey) override;

   /// The trigger's own block ("2DTR"), after the scene object's block.
   bool loadTriggerBlock(Stream &stream);
   bool saveTriggerBlock(Stream &stream, U32 serialiseKey);

   /// Compares this tick's contacts with the previous tick's and calls the callbacks.
   void checkCollisions();

   void setEnterCallback(bool on) { mEnterCallback = on; }
   void setStayCallback(bool on) { mStayCallback = on; }
   void setLeaveCallback(bool on) { mLeaveCallback = on; }
   bool getEnterCallback() const { return mEnterCallback; }
   bool getStayCallback() const { return mStayCallback; }
   bool getLeaveCallback() const { return mLeaveCallback; }

   const k2dTriggerContactSet &getCurrentContacts() const { return mContacts[mCurrent]; }
   const k2dTriggerContactSet &getPreviousContacts() const { return mContacts[mCurrent ^ 1]; }

   bool mEnterCallback;
   bool mStayCallback;
   bool mLeaveCallback;

private:
   /// Calls one callback for each listed id; false when the trigger went away meanwhile.
   bool report(const std::vector<SimObjectId> &ids, const char *callback, bool mustExist);

   k2dTriggerContactSet mContacts[2];
   U32 mCurrent;
   std::vector<SimObjectId> mEntered, mStayed, mLeft;
   U32 mTriggerSerialiseKey;
};
