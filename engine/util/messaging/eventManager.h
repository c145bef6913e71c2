/*
 * Pairs a manager with a listener to deliver queue messages as named events. The manager holds the
 * queue name and the registered event names, while the listener it contains holds one subscriber
 * list per event name. Text messages reach the listener through onMessageReceived. Its add()
 * creates an event's list and remove() deletes it, so a pointer from find() must not be kept
 * across remove().
 */
#pragma once
// Event managers: a message queue turned into named events with per-event lists of
// script subscribers.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tSparseArray.h"
#include "util/messaging/dispatcher.h"

#include <vector>

class EventManager;

/// The listener an event manager puts on its queue.
class EventManagerListener : public Dispatcher::IMessageListener
{
public:
   struct Subscriber
   {
      SimObjectRef listener;  ///< cleared when the subscriber is deleted
      StringTableEntry callback;
      StringTableEntry event;
   };
   typedef std::vector<Subscriber> SubscriberList;

   EventManagerListener(EventManager *owner) : mOwner(owner), mSubscribers(64, true) {}
   ~EventManagerListener() override;

   bool onMessageReceived(const char *queue, const char *event, const char *data) override;
   // Message objects are accepted and ignored: events come only from text messages, and true is
   // returned without a look at the object.
   bool onMessageObjectReceived(const char *queue, Message *msg) override { return true; }

   SubscriberList *find(const char *event) { return mSubscribers.find(event); }
   // The new list starts empty and is owned by the table until remove() takes it out and deletes
   // it.
   void add(const char *event) { mSubscribers.insert(new SubscriberList, event); }
   void remove(const char *event) { delete mSubscribers.remove(event); }

private:
   EventManager *mOwner;
   SparseArray<SubscriberList> mSubscribers;
};

class EventManager : public SimObject
{
   typedef SimObject Parent;

public:
   EventManager();
   ~EventManager() override;
   DECLARE_CONOBJECT(EventManager);
   static void initPersistFields();

   void setMessageQueue(const char *name);
   // A null queue name reads as empty text, so callers need no null check.
   const char *getMessageQueue() const { return mQueue ? mQueue : ""; }
   bool registerEvent(const char *event);
   void unregisterEvent(const char *event);
   bool isRegisteredEvent(const char *event);
   bool postEvent(const char *event, const char *data);
   bool subscribe(SimObject *listener, const char *event, const char *callback = nullptr);
   void remove(SimObject *listener, const char *event);
   void dumpEvents();
   void dumpSubscribers(const char *event = nullptr);
   void dumpSubscriber(const char *event);

   U32 getEventCount() const { return (U32)mEvents.size(); }

   /// Every event manager alive.
   static const std::vector<EventManager *> &getEventManagers();

protected:
   /// The registered spelling of an event, or null.
   StringTableEntry registeredName(const char *event);
   void unregisterAllEvents();

   StringTableEntry mQueue;
   std::vector<StringTableEntry> mEvents;
   // Held by value, so the listener lives exactly as long as its manager and its owner pointer
   // cannot outlive the owner.
   EventManagerListener mListener;

   static bool setQueueField(void *obj, const char *data);
};
