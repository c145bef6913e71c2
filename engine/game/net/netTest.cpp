// Test objects of the event and ghosting machinery.

// The smallest event class: a text carried to the other end of a connection and printed.
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

#include <cstdio>
#include <cstring>
#include <string>

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;
   std::string mMessage;
   bool mHasMessage = false;

public:
   SimpleMessageEvent() {}
   explicit SimpleMessageEvent(const char* message) : mMessage(message), mHasMessage(true) {}

   void writePayload(NetConnection*, BitStream* stream) override
   {
      stream->writeString(mHasMessage ? mMessage.c_str() : "");
   }
   void readPayload(NetConnection*, BitStream* stream) override
   {
      char buffer[256];
      stream->readString(buffer);
      mMessage = buffer;
      mHasMessage = true;
   }
   void execute(NetConnection*) override
   {
      Con::printMessage("RMSG %d  %s", S32(mSourceId), mMessage.c_str());
   }
   DECLARE_CONOBJECT(SimpleMessageEvent);
};

IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);

ConsoleFunction(msg, void, 3, 3, "(connection, message) Prints the message at the connection's other end.")
{
   NetConnection* connection;
   if (Sim::findObject(argv[1], connection))
      connection->postEvent(new SimpleMessageEvent(argv[2]));
}

// The smallest ghost class: a text mirrored on every client and printed there.
class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;
   char mMessage[256];

public:
   SimpleNetObject()
   {
      std::strcpy(mMessage, "Hello World!");
      mNetFlags |= Ghostable | ScopeAlways;
   }
   void setMessage(const char* text)
   {
      // At most 255 characters travel; longer texts are cut.
      std::snprintf(mMessage, sizeof(mMessage), "%s", text);
      markDirty(1);
   }
   U32 writeUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(mMessage);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      stream->readString(mMessage);
      Con::printMessage("Got message: %s", mMessage);
   }
   DECLARE_CONOBJECT(SimpleNetObject);
};

IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(msg) Sets the text mirrored on the clients.")
{
   object->setMessage(argv[2]);
}

#ifdef ORVANE_TEST_SEAMS
// Test builds: a ghost-always object that names a file and cannot be added on a client until
// the resource manager has that file, so downloads run before any scene class exists.
class TestFileGhost : public NetObject
{
   typedef NetObject Parent;

public:
   StringTableEntry mFileName = StringTable->insert("");

   TestFileGhost() { mNetFlags |= Ghostable | ScopeAlways; }
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("fileName", TypeString, Offset(mFileName, TestFileGhost), "The file the object needs.");
   }
   bool onAdd() override
   {
      if (isGhost() && (!gResourceManager || !gResourceManager->find(mFileName)))
      {
         Con::printMessage("TestFileGhost lacks %s", mFileName);
         return false;
      }
      if (isGhost())
         Con::printMessage("TestFileGhost added with %s%s", mFileName,
                           NetConnection::filesDownloadedFlag() ? " (files downloaded)" : "");
      return Parent::onAdd();
   }
   U32 writeUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(mFileName);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      char buffer[256];
      stream->readString(buffer);
      mFileName = StringTable->insert(buffer);
   }
   DECLARE_CONOBJECT(TestFileGhost);
};

IMPLEMENT_CO_NETOBJECT_V1(TestFileGhost);
#endif
