#pragma once
// TCPObject: a line-oriented TCP socket for scripts (connect, listen, send, and every line
// received as "onLine"). HTTPObject: a TCPObject that sends one HTTP request when it
// connects and hands the response body to "onLine" line by line.
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "game/net/net.h"

#include <string>

class TCPObject : public SimObject
{
   typedef SimObject Parent;

public:
   enum State { Disconnected = 0, DNSResolved = 1, Connected = 2, Listening = 3 };
   enum { TableSize = 256, MaxPartialLine = 1 << 20, DefaultSendBufferLimit = 16 << 20 };

   TCPObject();
   ~TCPObject() override;
   DECLARE_CONOBJECT(TCPObject);
   static void initPersistFields();

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;

   // Event handling, in the order subclasses override them.
   /// Takes what it can of the received bytes; the count consumed. The bytes are the
   /// caller's to overwrite (a line is ended in place), and a 0 byte follows them at
   /// data[length] or later.
   virtual U32 processReceived(U8* data, U32 length);
   virtual void onLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onConnectRequest(const NetAddressRecord* address, NetSocket socket);
   virtual void onDisconnect();

   /// Splits one line off the bytes (ended by LF or NUL, a final CR dropped); the count
   /// consumed, terminator included. Bytes without an end wait in the partial line. The
   /// bytes are as processReceived takes them: a line is ended in place.
   U32 processLine(U8* data, U32 length);
   void flushPartialLine();

   void connect(const char* address);
   void listen(U16 port);
   /// Sends the bytes after everything sent before (queued while the socket is busy); false,
   /// with a warning, when the queue would pass `sendBufferLimit` (nothing is taken then).
   bool send(const char* data, U32 size);
   void closeSocket();
   NetSocket getSocket() const { return mTag; }
   S32 getState() const { return mState; }

   static TCPObject* findBySocket(NetSocket socket);
   static void processAcceptEvent(const SocketAcceptEvent* event);
   static void processReceiveEvent(const SocketDataEvent* event);
   static void processNotifyEvent(const SocketStateEvent* event);

protected:
   void setSocket(NetSocket socket);
   void callback(const char* name, const char* arg = nullptr, const char* arg2 = nullptr);

   NetSocket mTag = InvalidSocket;
   TCPObject* mNext = nullptr;
   // "onLine" as last looked up: valid while the object's namespace and the script
   // functions stay as they were.
   Namespace* mLineNamespace = nullptr;
   U32 mLineSequence = 0;
   Namespace::Entry* mLineEntry = nullptr;
   SimObjectId mIdTextFor = 0;   ///< the id mIdText spells (0: none yet)
   char mIdText[16] = {};
   S32 mState = Disconnected;
   std::string mBuffer;   ///< bytes after the last line end
   S32 mSendBufferLimit = DefaultSendBufferLimit;   ///< `sendBufferLimit`: bytes waiting to be sent at most

private:
   static TCPObject* smTable[TableSize];
   /// Moves whenever an object takes or gives up a socket or leaves the simulation.
   static U32 smTableChanges;
};

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

public:
   enum ParseState { StatusLine = 0, Headers = 1, ChunkSize = 2, Body = 3, Done = 4 };

   DECLARE_CONOBJECT(HTTPObject);

   void get(const char* address, const char* uri, const char* query);
   void post(const char* address, const char* uri, const char* query, const char* post);

   U32 processReceived(U8* data, U32 length) override;
   void onLine(const char* line) override;
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;

   /// The request target escaped for the request line.
   static std::string escapeUrl(const std::string& path, const std::string* query);
   /// The Host header of an address text.
   static std::string hostHeader(const char* address);
   S32 getParseState() const { return mParseState; }

private:
   void start(const char* address, const char* uri, const char* query, const char* post);
   void freeTexts();

   std::string mHost, mPath, mQuery, mPost;
   bool mHasQuery = false, mHasPost = false;
   S32 mParseState = StatusLine;
   bool mChunked = false;
   U32 mChunkLeft = 0;
   std::string mSavedLine;   ///< a body line cut by a chunk's end
};
