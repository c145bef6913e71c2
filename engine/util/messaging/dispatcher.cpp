// The message dispatcher: named queues and their listeners.
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "core/tSparseArray.h"
#include "platform/platformMutex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Dispatcher
{

// Keeps one process-wide table of named queues and passes messages to their listeners. Membership
// is recorded on both sides: the queue lists its listeners, and a listener keeps the names of its
// queues through the add and remove callbacks. A dispatch copies the listener list, then checks
// before each call that the listener is still on the queue. One mutex guards the table and stays
// held during callbacks; the functions call each other while holding it, so the same thread must
// be able to lock it again.
struct QueueRecord
{
   StringTableEntry name;
   Vector<IMessageListener *> listeners;
};

struct DispatcherState
{
   Mutex mutex;
   // The table holds plain pointers to records. registerMessageQueue creates them, and
   // unregisterMessageQueue takes one out and deletes it.
   SparseArray<QueueRecord> queues{64, true};
   ~DispatcherState()
   {
      queues.forEach([](QueueRecord *q) { delete q; });
      queues.clearTables();
   }
};

// Built on first use, so it exists whatever order static objects are made in.
static DispatcherState &state()
{
   // Nothing deletes this object, so listeners destroyed while the process shuts down can still
   // leave their queues.
   static DispatcherState *s = new DispatcherState;
   return *s;
}

// Overrides of a derived class no longer run at this point. If that class has already left its
// queues, the list is empty and this does nothing.
IMessageListener::~IMessageListener() { leaveAllQueues(); }

void IMessageListener::leaveAllQueues()
{
   // Each pass has to shrink mQueues, or the loop would not end. Normally onRemoveFromQueue does
   // that; when the size stays at, say, 2, the first entry is dropped here.
   while (!mQueues.empty())
   {
      U32 before = mQueues.size();
      const char *q = mQueues.first();
      unregisterMessageListener(q, this);
      if (mQueues.size() >= before)
         mQueues.erase(0u);  // the queue no longer knows it
   }
}

void IMessageListener::onAddToQueue(const char *queue) { mQueues.push_back(StringTable->insert(queue, true)); }

void IMessageListener::onRemoveFromQueue(const char *queue)
{
   // Interning with the same arguments as onAddToQueue gives the same pointer, so comparing
   // pointers is enough.
   StringTableEntry name = StringTable->insert(queue, true);
   for (U32 i = 0; i < mQueues.size(); i++)
      if (mQueues[i] == name)
      {
         mQueues.erase(i);
         return;
      }
}

bool isQueueRegistered(const char *name)
{
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   return s.queues.find(name ? name : "") != nullptr;
}

void registerMessageQueue(const char *name)
{
   if (!name)
      return;
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   // Registering an existing name changes nothing, and its listeners stay.
   if (s.queues.find(name))
      return;
   QueueRecord *q = new QueueRecord;
   q->name = StringTable->insert(name, true);
   s.queues.insert(q, name);
}

void unregisterMessageQueue(const char *name)
{
   if (!name)
      return;
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   // The record leaves the table before the callbacks run, so a listener that asks during its
   // callback finds the queue unregistered.
   QueueRecord *q = s.queues.remove(name);
   if (!q)
      return;
   Vector<IMessageListener *> listeners = q->listeners;
   for (IMessageListener *l : listeners)
      l->onRemoveFromQueue(q->name);
   delete q;
}

bool registerMessageListener(const char *queue, IMessageListener *listener)
{
   if (!queue || !listener)
      return false;
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   // Joining an unknown queue creates it. This call locks the mutex a second time on the same
   // thread.
   registerMessageQueue(queue);
   QueueRecord *q = s.queues.find(queue);
   // A listener is on a queue at most once. A repeated call returns false and does not trigger
   // onAddToQueue again.
   if (!q || q->listeners.contains(listener))
      return false;
   // Adding at the front gives newest-first order: A, then B, is stored as B, A.
   q->listeners.push_front(listener);
   listener->onAddToQueue(q->name);
   return true;
}

void unregisterMessageListener(const char *queue, IMessageListener *listener)
{
   if (!queue || !listener)
      return;
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   QueueRecord *q = s.queues.find(queue);
   if (!q || !q->listeners.contains(listener))
      return;
   // The interned name is kept because the callback may unregister the queue, which deletes the
   // record q points to.
   StringTableEntry name = q->name;
   listener->onRemoveFromQueue(name);
   // The callback may have changed the table: look again.
   q = s.queues.find(name);
   if (q)
      q->listeners.remove(listener);
}

/// The listeners of a queue at this moment, newest first; false for an unknown queue.
static bool snapshot(const char *queue, StringTableEntry &name, Vector<IMessageListener *> &out)
{
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   QueueRecord *q = s.queues.find(queue);
   if (!q)
      return false;
   name = q->name;
   out = q->listeners;
   return true;
}

/// True when the listener is still on the queue (it left, or was deleted, otherwise).
static bool stillListening(const char *queue, IMessageListener *l)
{
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   QueueRecord *q = s.queues.find(queue);
   // Only the pointer value is compared, so l may belong to a listener that has already been
   // deleted.
   return q && q->listeners.contains(l);
}

bool dispatchMessage(const char *queue, const char *event, const char *data)
{
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   StringTableEntry name = nullptr;
   Vector<IMessageListener *> list;
   // An unknown queue is reported but still returns true; false is kept for a listener that
   // refused the message.
   if (!snapshot(queue ? queue : "", name, list))
   {
      Con::printError("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue ? queue : "");
      return true;
   }
   // Copies keep the texts unchanged for later listeners, even if a callback alters the caller's
   // buffers.
   std::string ev = event ? event : "", dt = data ? data : "";
   for (IMessageListener *l : list)
   {
      // With B, A in the copy, A is skipped if B removes it. A listener that joins during the
      // dispatch is not in the copy and waits for the next message.
      if (!stillListening(name, l))
         continue;
      if (!l->onMessageReceived(name, ev.c_str(), dt.c_str()))
         return false;
   }
   return true;
}

bool dispatchMessageObject(const char *queue, Message *msg)
{
   if (!msg)
      return true;
   DispatcherState &s = state();
   MutexHandle lock(s.mutex);
   // This reference covers the whole dispatch. Every exit below gives it back, unless the message
   // has been deleted in the meantime.
   msg->addReference();
   StringTableEntry name = nullptr;
   Vector<IMessageListener *> list;
   if (!snapshot(queue ? queue : "", name, list))
   {
      Con::printError("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue ? queue : "");
      msg->freeReference();
      return true;
   }
   // An unregistered message gets its object ID here, after the queue lookup, so an unknown queue
   // uses up no ID.
   if (!msg->isProperlyAdded())
   {
      S32 id = Message::nextFreeMessageId();
      if (id == -1 || !msg->registerObject((U32)id))
      {
         Con::printError("dispatchMessageObject: Message was not registered and no more object IDs are available for messages");
         msg->freeReference();
         return false;
      }
   }
   // The guard turns null if a listener deletes the message. The loop then stops, and the
   // reference is not released on the dead object; the result stays true if nobody refused.
   SimObjectPtr<Message> guard(msg);
   bool result = true;
   for (IMessageListener *l : list)
   {
      if (!guard.getObject())
         break;
      if (!stillListening(name, l))
         continue;
      if (!l->onMessageObjectReceived(name, msg))
      {
         result = false;
         break;
      }
   }
   if (guard.getObject())
      msg->freeReference();
   return result;
}

} // namespace Dispatcher

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

using namespace Dispatcher;

ConsoleFunction(isQueueRegistered, bool, 2, 2, "(queueName)") { return isQueueRegistered(argv[1]); }
ConsoleFunction(registerMessageQueue, void, 2, 2, "(queueName)") { registerMessageQueue(argv[1]); }
ConsoleFunction(unregisterMessageQueue, void, 2, 2, "(queueName)") { unregisterMessageQueue(argv[1]); }

ConsoleFunction(registerMessageListener, bool, 3, 3, "(queueName, listener)")
{
   // An unknown object and one that is not a listener both give null here, so one error message
   // covers both.
   IMessageListener *l = dynamic_cast<IMessageListener *>(Sim::resolveObject(argv[2]));
   if (!l)
   {
      Con::printError("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return false;
   }
   return registerMessageListener(argv[1], l);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3, "(queueName, listener)")
{
   IMessageListener *l = dynamic_cast<IMessageListener *>(Sim::resolveObject(argv[2]));
   if (!l)
   {
      Con::printError("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   unregisterMessageListener(argv[1], l);
}

ConsoleFunction(dispatchMessage, bool, 3, 4, "(queueName, event, [data])")
{
   // The count includes the function name, so 3 means that no data was given and an empty text is
   // sent.
   return dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3, "(queueName, message)")
{
   Message *m = dynamic_cast<Message *>(Sim::resolveObject(argv[2]));
   if (!m)
   {
      Con::printError("dispatchMessageObject - Unable to find message object");
      // A message that cannot be found gives false here, whereas the C++ function returns true for
      // a null message.
      return false;
   }
   return dispatchMessageObject(argv[1], m);
}
