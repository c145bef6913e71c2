#include "game/net/tcpObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <map>

TCPObject* TCPObject::smTable[TCPObject::TableSize];
U32 TCPObject::smTableChanges = 0;

namespace
{
   /// Connections offered by a listener (accept records) and not yet taken over: the one
   /// socket number a new TCPObject may adopt, and the listener that offered it.
   std::map<NetSocket, NetSocket> gOffered;

   void forgetOffersOf(NetSocket listener)
   {
      for (auto it = gOffered.begin(); it != gOffered.end();)
         it = it->second == listener ? gOffered.erase(it) : std::next(it);
   }
}

IMPLEMENT_CONOBJECT(TCPObject);

TCPObject::TCPObject() {}

void TCPObject::initPersistFields()
{
   Parent::initPersistFields();
   addField("sendBufferLimit", TypeS32, Offset(mSendBufferLimit, TCPObject),
            "Bytes that may wait to be sent; a send past it fails (16 MB by default).");
}

TCPObject::~TCPObject()
{
   closeSocket();
}

bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc != 1)
      return false;
   const NetSocket socket = dAtoi(argv[0]);
   auto it = gOffered.find(socket);
   if (it == gOffered.end())
   {
      Con::printError("TCPObject: socket %s is not a connection waiting to be taken over.", argv[0]);
      return false;
   }
   gOffered.erase(it);
   Net::markAdopted(socket);
   setSocket(socket);
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getTCPGroup())
      group->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   smTableChanges++;
   closeSocket();
   mBuffer.clear();
   mBuffer.shrink_to_fit();
   Parent::onRemove();
}

void TCPObject::setSocket(NetSocket socket)
{
   if (mTag != InvalidSocket)
      closeSocket();
   mTag = socket;
   smTableChanges++;
   if (socket == InvalidSocket)
      return;
   TCPObject*& head = smTable[U32(socket) & (TableSize - 1)];
   mNext = head;
   head = this;
}

void TCPObject::closeSocket()
{
   if (mTag == InvalidSocket)
      return;
   for (TCPObject** link = &smTable[U32(mTag) & (TableSize - 1)]; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   if (mState == Listening)
      forgetOffersOf(mTag);
   Net::closeTcpSocket(mTag);
   mTag = InvalidSocket;
   mNext = nullptr;
   smTableChanges++;
}

TCPObject* TCPObject::findBySocket(NetSocket socket)
{
   if (socket == InvalidSocket)
      return nullptr;
   for (TCPObject* o = smTable[U32(socket) & (TableSize - 1)]; o; o = o->mNext)
      if (o->mTag == socket)
         return o;
   return nullptr;
}

void TCPObject::callback(const char* name, const char* arg, const char* arg2)
{
   if (arg2)
      Con::executeMethodArgs(this, 3, name, arg, arg2);
   else if (arg)
      Con::executeMethodArgs(this, 2, name, arg);
   else
      Con::executeMethodArgs(this, 1, name);
}

// ---- lines -----------------------------------------------------------------------------------

namespace
{
/// Storage a line joined to the partial line before it is handed out from, kept between
/// lines so a steady stream of them costs no allocation. A line handed out while another is
/// in a callback, or a long one, takes fresh storage.
struct LineStorage
{
   enum { Size = 4096 };
   char bytes[Size];
   bool busy = false;
};
LineStorage gLineStorage;
} // namespace

U32 TCPObject::processLine(U8* data, U32 length)
{
   // One scan finds the line's end, LF or NUL; the 0 that follows the bytes bounds it.
   const U32 found = U32(reinterpret_cast<U8*>(strchrnul(reinterpret_cast<char*>(data), '\n')) - data);
   const U32 end = found < length ? found : length;
   if (end == length)
   {
      mBuffer.append(reinterpret_cast<const char*>(data), end);
      if (mBuffer.size() >= MaxPartialLine)
      {
         Con::printWarning("TCPObject: %u bytes arrived without a line end; they are passed on as one line.",
                           U32(mBuffer.size()));
         flushPartialLine();
      }
      return length;
   }
   if (mBuffer.empty())
   {
      // A whole line among the bytes is ended where it lies.
      char* text = reinterpret_cast<char*>(data);
      const U32 size = end && text[end - 1] == '\r' ? end - 1 : end;
      text[size] = 0;
      // The callback may delete this object: nothing of it is touched afterwards.
      onLine(text);
      return end + 1;
   }
   const size_t partial = mBuffer.size();
   size_t size = partial + end;
   std::string spare;
   char* text;
   const bool stored = !gLineStorage.busy && size < LineStorage::Size;
   if (stored)
   {
      text = gLineStorage.bytes;
      gLineStorage.busy = true;
      std::memcpy(text, mBuffer.data(), partial);
      std::memcpy(text + partial, data, end);
      mBuffer.clear();
   }
   else
   {
      // A long line is completed in the partial line's own storage, which it takes along.
      spare.swap(mBuffer);
      spare.append(reinterpret_cast<const char*>(data), end);
      text = spare.data();
   }
   if (size && text[size - 1] == '\r')
      size--;
   text[size] = 0;
   // The callback may delete this object: nothing of it is touched afterwards.
   onLine(text);
   if (stored)
      gLineStorage.busy = false;
   return end + 1;
}

void TCPObject::flushPartialLine()
{
   if (mBuffer.empty())
      return;
   std::string line;
   line.swap(mBuffer);
   onLine(line.c_str());
}

U32 TCPObject::processReceived(U8* data, U32 length)
{
   return processLine(data, length);
}

// ---- notifications --------------------------------------------------------------------------

void TCPObject::onLine(const char* line)
{
   // Lines come by the thousand: the method is looked up once and called directly, as
   // Con::executeMethodArgs would call it.
   static const StringTableEntry name = StringTable->insert("onLine");
   Namespace* ns = getNamespace();
   if (!ns || !Con::isMainThread())
   {
      callback("onLine", line);
      return;
   }
   if (ns != mLineNamespace || mLineSequence != Namespace::mCacheSequence)
   {
      mLineEntry = ns->lookup(name);
      mLineNamespace = ns;
      mLineSequence = Namespace::mCacheSequence;
   }
   if (!mLineEntry)
      return;
   if (mIdTextFor != getId() || !mIdText[0])
   {
      mIdTextFor = getId();
      consoleFormatInt(mIdText, S32(mIdTextFor));
   }
   // The id text is copied: the method may delete this object.
   char id[sizeof(mIdText)];
   std::memcpy(id, mIdText, sizeof(id));
   const char* argv[3] = {"onLine", id, line};
   const S64 numbers[3] = {StringStack::NoNumber, S32(mIdTextFor), StringStack::NoNumber};
   SimObject* save = gScriptState.thisObject;
   gScriptState.thisObject = this;
   // The method may delete this object: nothing of it is touched afterwards.
   mLineEntry->execute(3, argv, &gScriptState, numbers);
   gScriptState.thisObject = save;
}

void TCPObject::onDNSResolved()
{
   mState = DNSResolved;
   callback("onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   mState = Disconnected;
   callback("onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   callback("onConnected");
}

void TCPObject::onConnectFailed()
{
   mState = Disconnected;
   callback("onConnectFailed");
}

void TCPObject::onConnectRequest(const NetAddressRecord* address, NetSocket socket)
{
   char text[Net::MaxAddressText];
   Net::formatAddress(address, text);
   char id[16];
   dSprintf(id, sizeof(id), "%d", socket);
   callback("onConnectRequest", text, id);
}

void TCPObject::onDisconnect()
{
   flushPartialLine();
   mState = Disconnected;
   callback("onDisconnect");
}

void TCPObject::connect(const char* address)
{
   closeSocket();
   setSocket(Net::connectTcp(address));
}

void TCPObject::listen(U16 port)
{
   closeSocket();
   mState = Listening;
   setSocket(Net::listenOnPort(port));
}

bool TCPObject::send(const char* data, U32 size)
{
   const U32 limit = mSendBufferLimit > 0 ? U32(mSendBufferLimit) : 0;
   const S32 error = Net::sendTcp(mTag, reinterpret_cast<const U8*>(data), size, limit);
   if (error == Net::QueueFull)
      Con::printWarning("TCPObject::send: %u more bytes would pass the send buffer limit of %u bytes (object %d); "
                        "nothing was sent.", size, limit, S32(getId()));
   return error == Net::NoError;
}

// ---- socket records --------------------------------------------------------------------------

void TCPObject::processAcceptEvent(const SocketAcceptEvent* event)
{
   TCPObject* listener = findBySocket(NetSocket(event->portTag));
   if (!listener)
      return;
   gOffered[NetSocket(event->connectionTag)] = NetSocket(event->portTag);
   listener->onConnectRequest(&event->address, NetSocket(event->connectionTag));
}

void TCPObject::processReceiveEvent(const SocketDataEvent* event)
{
   const NetSocket socket = NetSocket(event->tag);
   TCPObject* object = findBySocket(socket);
   if (!object)
   {
      Con::printError("Got bad connected receive event.");
      return;
   }
   // A callback may delete the object or give up the socket: stop feeding it then. That is
   // checked again only when some object's socket changed.
   const SimObjectId id = object->getId();
   U32 changes = smTableChanges;
   // The bytes are copied once, with a 0 after them: lines are scanned to that mark and
   // ended in place.
   U32 left = event->size > SocketDataEvent::sizeFor(0) ? event->size - SocketDataEvent::sizeFor(0) : 0;
   if (left > MaxPacketDataSize)
      left = MaxPacketDataSize;
   U8 bytes[MaxPacketDataSize + 1];
   std::memcpy(bytes, event->data, left);
   bytes[left] = 0;
   U8* data = bytes;
   while (left)
   {
      const U32 used = object->processReceived(data, left);
      if (!used || used > left)
         break;
      data += used;
      left -= used;
      if (!left || changes == smTableChanges)
         continue;
      if (findBySocket(socket) != object || (id && Sim::findObject(id) != object))
         break;
      changes = smTableChanges;
   }
}

void TCPObject::processNotifyEvent(const SocketStateEvent* event)
{
   TCPObject* object = findBySocket(NetSocket(event->tag));
   if (!object)
   {
      // An offered connection closed before a script took it over.
      if (event->state == SocketStateEvent::Disconnected)
         gOffered.erase(NetSocket(event->tag));
      return;
   }
   switch (event->state)
   {
      case SocketStateEvent::DNSResolved:   object->onDNSResolved(); break;
      case SocketStateEvent::DNSFailed:     object->onDNSFailed(); break;
      case SocketStateEvent::Connected:     object->onConnected(); break;
      case SocketStateEvent::ConnectFailed: object->onConnectFailed(); break;
      case SocketStateEvent::Disconnected:  object->onDisconnect(); break;
      default: break;
   }
}

// ---- script methods --------------------------------------------------------------------------

ConsoleMethod(TCPObject, send, bool, 3, 0,
              "(text, ...) Sends each text as it is, in order; false when one was not taken (the rest are not sent).")
{
   for (S32 i = 2; i < argc; i++)
      if (!object->send(argv[i], U32(std::strlen(argv[i]))))
         return false;
   return true;
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "(port) Listens for connections on the port.")
{
   object->listen(U16(dAtoi(argv[2])));
}

ConsoleMethod(TCPObject, connect, void, 3, 3, "(address) Connects to \"[ip:]host[:port]\".")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "() Closes the socket without a callback.")
{
   object->closeSocket();
}
