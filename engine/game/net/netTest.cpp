// The smallest event class: a text carried to the other end of a connection and printed.
#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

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
