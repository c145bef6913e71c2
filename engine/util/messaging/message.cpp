// Message objects, script listeners and forwarders.
#include "util/messaging/message.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <string>

IMPLEMENT_CONOBJECT(Message);
IMPLEMENT_CONOBJECT(ScriptMsgListener);
IMPLEMENT_CONOBJECT(MessageForwarder);

//-----------------------------------------------------------------------------
// Message
//-----------------------------------------------------------------------------

Message::Message() : SimObject(LinkClassName | LinkSuperClassName), mRefCount(0) {}

// The parent goes first, and when it refuses the object the script hook is not run.
bool Message::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (hasScriptMethod("onAdd"))
      Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

// Reverse order of onAdd: the script hook runs before the parent's removal work.
void Message::onRemove()
{
   if (hasScriptMethod("onRemove"))
      Con::executeMethodArgs(this, 1, "onRemove");
   Parent::onRemove();
}

// Tries the ids upwards, both ends included, which makes 63 candidates. With 1027 and 1028 in use
// it returns 1029. Nothing is reserved: until an object is registered under the id, a second call
// returns the same one.
S32 Message::nextFreeMessageId()
{
   for (U32 id = MessageObjectIdFirst; id <= MessageObjectIdLast; id++)
      if (!Sim::findObjectById(id))
         return (S32)id;
   return -1;
}

// The count starts at 0, so a message nobody referenced is deleted by its first freeReference (0
// to -1), just as one with a single reference is (1 to 0). With two references the first call only
// brings the count to 1. The caller must not touch the message afterwards unless it holds another
// reference.
void Message::freeReference()
{
   if (--mRefCount > 0)
      return;
   // A registered message has to go through the object system; a plain delete is only for one that
   // was never registered. One already being removed is left alone, or it would be deleted twice.
   if (isProperlyAdded())
      destroySelf();
   else if (!isRemoved())
      delete this;
}

const char *Message::getType()
{
   // Null and empty script class names are treated alike.
   if (mClassName && mClassName[0])
      return mClassName;
   return getClassName();
}

ConsoleMethod(Message, getType, const char *, 2, 2, "() Get message type (script class name or C++ class name if no script defined class)")
{
   return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2, "() Increment the reference count for this message") { object->addReference(); }

ConsoleMethod(Message, freeReference, void, 2, 2, "() Decrement the reference count for this message") { object->freeReference(); }

//-----------------------------------------------------------------------------
// ScriptMsgListener
//-----------------------------------------------------------------------------

ScriptMsgListener::ScriptMsgListener() : SimObject(LinkClassName | LinkSuperClassName) {}

// Covers a listener that is destroyed without passing through onRemove.
ScriptMsgListener::~ScriptMsgListener() { leaveAllQueues(); }

bool ScriptMsgListener::onAdd() { return Parent::onAdd(); }

void ScriptMsgListener::onRemove()
{
   // A deleted listener receives nothing more: it leaves every queue now.
   leaveAllQueues();
   Parent::onRemove();
}

bool ScriptMsgListener::onMessageReceived(const char *queue, const char *event, const char *data)
{
   // The count of 4 includes the method name itself. The script's answer comes back as text and is
   // turned into the bool for the dispatcher.
   return dAtob(Con::executeMethodArgs(this, 4, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(const char *queue, Message *msg)
{
   // Scripts get the message as an id, with "0" for none. The local string keeps the text alive
   // during the call.
   std::string id = msg ? msg->formatIdText() : "0";
   return dAtob(Con::executeMethodArgs(this, 3, "onMessageObjectReceived", queue, id.c_str()));
}

void ScriptMsgListener::onAddToQueue(const char *queue)
{
   Con::executeMethodArgs(this, 2, "onAddToQueue", queue);
   IMessageListener::onAddToQueue(queue);
}

void ScriptMsgListener::onRemoveFromQueue(const char *queue)
{
   Con::executeMethodArgs(this, 2, "onRemoveFromQueue", queue);
   IMessageListener::onRemoveFromQueue(queue);
}

//-----------------------------------------------------------------------------
// MessageForwarder
//-----------------------------------------------------------------------------

MessageForwarder::MessageForwarder() : mToQueue(StringTable->EmptyString()) {}

void MessageForwarder::initPersistFields()
{
   Parent::initPersistFields();
   addField("toQueue", TypeCaseString, Offset(mToQueue, MessageForwarder), "Queue to forward to");
}

// Forwards first, then runs the script callback. The answer is that of the callback; the result of
// forwarding is dropped. With no target queue this acts as a plain script listener.
bool MessageForwarder::onMessageReceived(const char *queue, const char *event, const char *data)
{
   // Listeners on the other queue may run script that deletes this forwarder, so the reference is
   // checked before any member is used again.
   SimObjectRef self(this);
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessage(mToQueue, event, data);
   if (!self.getObject())
      return true;  // deleted while forwarding: it answers nothing
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(const char *queue, Message *msg)
{
   SimObjectRef self(this);
   // The message may also be gone after forwarding. The reference then yields null and the parent
   // passes "0" to the script instead of a stale pointer.
   SimObjectRef message(msg);
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessageObject(mToQueue, msg);
   if (!self.getObject())
      return true;
   return Parent::onMessageObjectReceived(queue, static_cast<Message *>(message.getObject()));
}
