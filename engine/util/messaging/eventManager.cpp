// Event managers: named events over a message queue, with script subscribers.
#include "util/messaging/eventManager.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Turns messages on a dispatcher queue into script callbacks. postEvent sends the event to the
// manager's queue; the dispatcher hands it to the manager's own listener, which calls the
// subscribers of that event. An event must be registered before anyone can subscribe to it, and a
// queue must be set before a post can reach the listener. Registered names are held both in
// mEvents and in the listener's table, so changes have to be made to both.
IMPLEMENT_CONOBJECT(EventManager);

static std::vector<EventManager *> &managerList()
{
   // Created on first use and not freed, so managers destroyed late can still take themselves off
   // the list.
   static std::vector<EventManager *> *list = new std::vector<EventManager *>;
   return *list;
}

const std::vector<EventManager *> &EventManager::getEventManagers() { return managerList(); }

//-----------------------------------------------------------------------------
// EventManagerListener
//-----------------------------------------------------------------------------

EventManagerListener::~EventManagerListener()
{
   // This must come first, while the listener's own overrides still run and before its table is
   // emptied.
   leaveAllQueues();
   // The table holds pointers to the subscriber lists, so the lists are deleted before the table
   // is cleared.
   mSubscribers.forEach([](SubscriberList *l) { delete l; });
   mSubscribers.clearTables();
}

bool EventManagerListener::onMessageReceived(const char *queue, const char *event, const char *data)
{
   SubscriberList *list = find(event);
   // An event without an entry is accepted, and the dispatch goes on to the queue's other
   // listeners.
   if (!list)
      return true;
   // Deleted subscribers are dropped; the walk is over a copy because callbacks may
   // subscribe, unsubscribe or delete anything.
   list->erase(std::remove_if(list->begin(), list->end(), [](const Subscriber &s) { return !s.listener.getObject(); }),
               list->end());
   SubscriberList copy = *list;
   // The listener is a member of the manager, so deleting the manager in a callback destroys this
   // object too. From here on the loop uses only local variables, and it stops once the owner is
   // gone.
   SimObjectRef owner(mOwner);
   std::string dataCopy = data ? data : "";
   for (Subscriber &s : copy)
   {
      if (!owner.getObject())
         return true;  // the event manager went away during a callback
      SimObject *obj = s.listener.getObject();
      // An earlier callback in this same walk may have deleted the subscriber.
      if (!obj)
         continue;
      const char *ret = Con::executeMethodArgs(obj, 2, s.callback, dataCopy.c_str());
      // Only a non-empty answer that reads as false stops the event: "0" stops it, while "1" or no
      // answer lets it continue. The false passes through the dispatcher and becomes the result of
      // postEvent.
      if (ret && *ret && !dAtob(ret))
         return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// EventManager
//-----------------------------------------------------------------------------

EventManager::EventManager() : mQueue(nullptr), mListener(this) { managerList().push_back(this); }

EventManager::~EventManager()
{
   std::vector<EventManager *> &list = managerList();
   list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Assigning the "queue" field goes through setMessageQueue, so the listener moves to the new queue
// along with the name.
bool EventManager::setQueueField(void *obj, const char *data)
{
   static_cast<EventManager *>(obj)->setMessageQueue(data);
   return false;
}

void EventManager::initPersistFields()
{
   addAccessorField("queue", TypeString, Offset(mQueue, EventManager), &setQueueField,
                    &AbstractClassRep::defaultGetDataFn, "");
}

void EventManager::unregisterAllEvents()
{
   for (StringTableEntry e : mEvents)
      mListener.remove(e);
   mEvents.clear();
}

void EventManager::setMessageQueue(const char *name)
{
   // Leaving a live queue drops all events and then unregisters the queue itself, which also
   // removes any other listeners on it. If no queue was set, or it has already been unregistered
   // elsewhere, the block is skipped and the registered events stay.
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      unregisterAllEvents();
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   mQueue = nullptr;
   // A null or empty name leaves the manager without a queue.
   if (name && *name)
   {
      Dispatcher::registerMessageQueue(name);
      Dispatcher::registerMessageListener(name, &mListener);
      mQueue = StringTable->insert(name, true);
   }
}

// Finds an event regardless of letter case and returns the spelling it was registered with: after
// "Jump" is registered, "JUMP" gives "Jump". Callers use this pointer for lookups in the
// listener's table.
StringTableEntry EventManager::registeredName(const char *event)
{
   if (!event)
      return nullptr;
   for (StringTableEntry e : mEvents)
      if (dStricmp(e, event) == 0)
         return e;
   return nullptr;
}

bool EventManager::registerEvent(const char *event)
{
   if (!event)
      return false;
   // The test ignores case, so "jump" is refused once "Jump" exists.
   if (registeredName(event))
   {
      Con::printWarning("EventManager::registerEvent - event %s already registered", event);
      return false;
   }
   StringTableEntry name = StringTable->insert(event, true);
   mEvents.push_back(name);
   mListener.add(name);
   return true;
}

void EventManager::unregisterEvent(const char *event)
{
   StringTableEntry name = registeredName(event);
   if (!name)
      return;
   // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B. The
   // search cannot miss, because name came from this same list.
   auto it = std::find(mEvents.begin(), mEvents.end(), name);
   *it = mEvents.back();
   mEvents.pop_back();
   mListener.remove(name);
}

bool EventManager::isRegisteredEvent(const char *event) { return registeredName(event) != nullptr; }

bool EventManager::postEvent(const char *event, const char *data)
{
   // Without a queue the name is empty, which the dispatcher reports as unknown unless a queue of
   // that name was registered. The event itself is not checked here; the listener accepts
   // unregistered ones without calling anybody.
   return Dispatcher::dispatchMessage(mQueue ? mQueue : "", event, data);
}

bool EventManager::subscribe(SimObject *listener, const char *event, const char *callback)
{
   StringTableEntry name = registeredName(event);
   if (!name)
   {
      Con::printWarning("EventManager::subscribe - %s is not a registered event.", event ? event : "");
      return false;
   }
   // A name that differs from the registered one only in letter case subscribes to the
   // registered event.
   EventManagerListener::SubscriberList *list = mListener.find(name);
   if (!list)
      return false;
   // Without a callback, the method name is "on" plus the registered spelling: subscribing to
   // "JUMP" when "Jump" is registered calls "onJump".
   std::string cb = callback && *callback ? std::string(callback) : std::string("on") + name;
   EventManagerListener::Subscriber s;
   // The reference does not keep the listener alive. Once the object is deleted it reads as null,
   // and the next post of the event drops the entry.
   s.listener.assign(listener);
   s.callback = StringTable->insert(cb.c_str());
   s.event = name;
   // Duplicates are not filtered: an object that subscribes twice is called twice, in the order of
   // subscription.
   list->push_back(s);
   return true;
}

void EventManager::remove(SimObject *listener, const char *event)
{
   StringTableEntry name = registeredName(event);
   EventManagerListener::SubscriberList *list = name ? mListener.find(name) : nullptr;
   if (!list)
      return;
   for (auto it = list->begin(); it != list->end(); ++it)
      if (it->listener.getObject() == listener)
      {
         // Removes just the oldest matching subscription. Erasing invalidates the iterator, so the
         // function returns at once.
         list->erase(it);
         return;
      }
}

void EventManager::dumpEvents()
{
   Con::printMessage("%s Events", getMessageQueue());
   for (StringTableEntry e : mEvents)
      Con::printMessage("   %s", e);
}

void EventManager::dumpSubscriber(const char *event)
{
   StringTableEntry name = registeredName(event);
   EventManagerListener::SubscriberList *list = name ? mListener.find(name) : nullptr;
   if (!list)
   {
      Con::printWarning("EventManager::dumpSubscriber - %s is not a valid event.", event ? event : "");
      return;
   }
   Con::printMessage("%s Subscribers", name);
   for (const EventManagerListener::Subscriber &s : *list)
   {
      SimObject *obj = s.listener.getObject();
      // Entries of deleted objects can remain until the next post, so they are left out of the
      // listing.
      if (!obj)
         continue;
      Namespace *ns = obj->getNamespace();
      const char *nsName = ns && ns->getName() ? ns->getName() : getClassName();
      Con::printMessage("   %s -> %s", nsName, s.callback);
   }
}

void EventManager::dumpSubscribers(const char *event)
{
   // Null means every event, which is what the script method passes when it has no argument.
   if (event)
   {
      dumpSubscriber(event);
      return;
   }
   Con::printMessage("%s Events", getMessageQueue());
   std::vector<StringTableEntry> events = mEvents;
   for (StringTableEntry e : events)
      dumpSubscriber(e);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(EventManager, registerEvent, bool, 3, 3, "(event)") { return object->registerEvent(argv[2]); }
ConsoleMethod(EventManager, unregisterEvent, void, 3, 3, "(event)") { object->unregisterEvent(argv[2]); }
ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3, "(event)") { return object->isRegisteredEvent(argv[2]); }

ConsoleMethod(EventManager, postEvent, bool, 3, 4, "(event, [data])")
{
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5, "(listener, event, [callback])")
{
   SimObject *listener = Sim::resolveObject(argv[2]);
   if (!listener)
   {
      Con::printWarning("EventManager::subscribe - Invalid listener.");
      return false;
   }
   // A missing callback is passed as null, which selects the default "on" name.
   return object->subscribe(listener, argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4, "(listener, event)")
{
   SimObject *listener = Sim::resolveObject(argv[2]);
   // A null listener must not get through: it would compare equal to a subscriber whose object has
   // been deleted and remove that entry.
   if (listener)
      object->remove(listener, argv[3]);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "()") { object->dumpEvents(); }

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3, "([event])")
{
   object->dumpSubscribers(argc > 2 ? argv[2] : nullptr);
}
