#pragma once
// The message dispatcher: a process-wide registry of named message queues. A message sent
// to a queue (an event name with a data text, or a Message object) is offered to the
// queue's listeners, newest first, until one of them refuses it.
#include "core/tVector.h"
#include "platform/types.h"

class Message;

namespace Dispatcher
{
   /// Something that joins queues and receives their messages.
   class IMessageListener
   {
   public:
      virtual ~IMessageListener();
      /// False stops the dispatch.
      virtual bool onMessageReceived(const char *queue, const char *event, const char *data) = 0;
      virtual bool onMessageObjectReceived(const char *queue, Message *msg) = 0;
      virtual void onAddToQueue(const char *queue);
      virtual void onRemoveFromQueue(const char *queue);

   protected:
      /// Leaves every queue it joined (derived classes call this from their own
      /// destructor, while their overrides still run).
      void leaveAllQueues();
      Vector<const char *> mQueues;
   };

   bool isQueueRegistered(const char *name);
   void registerMessageQueue(const char *name);
   void unregisterMessageQueue(const char *name);
   bool registerMessageListener(const char *queue, IMessageListener *listener);
   void unregisterMessageListener(const char *queue, IMessageListener *listener);
   bool dispatchMessage(const char *queue, const char *event, const char *data);
   bool dispatchMessageObject(const char *queue, Message *msg);
} // namespace Dispatcher
