// File downloads over a connection: the client asks for the files its ghost-always objects
// lack, the server answers with a size and chunks of at most 63 bytes, 32 in flight. Names
// are checked on both sides: only resource files inside the game folder travel.
#include "sim/netConnection.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFile.h"

#include <cstring>
#include <string>

namespace
{
   // A request count of 0 to 31 and a chunk length of 0 to 63 are written as ranged values, so
   // both ends must be built with the same limits. The chunk limit also sizes the buffers the data
   // is copied into.
   enum { MaxRequestNames = 31, MaxChunkBytes = 63, ChunksInFlight = 32, MaxRequestBytes = 1024 };
   // 64 MiB, tested by the receiver against the announced size before it buffers any chunk.
   const U32 MaxDownloadSize = 64u << 20;

   bool gNeverUploadFiles = false;
   bool gNeverDownloadFiles = false;

   bool endsWithNoCase(const std::string& text, const char* suffix)
   {
      const size_t n = std::strlen(suffix);
      return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
   }
}

namespace NetDownload
{
   void consoleInit()
   {
      Con::bindVariable("NetConnection::neverUploadFiles", TypeBool, &gNeverUploadFiles);
      Con::bindVariable("NetConnection::neverDownloadFiles", TypeBool, &gNeverDownloadFiles);
   }

   /// A name that may travel: relative, plain bytes, no "..", a resource type the engine
   /// reads (never scripts, compiled scripts or logs), inside the game folder and outside
   /// the preferences folder.
   bool isTransferableName(const char* name)
   {
      // 255 characters is the longest name that fits the 256-byte buffer of the request reader.
      // The ".." test looks anywhere in the name, so "a..b.png" is refused too.
      if (!name || !name[0] || std::strlen(name) > 255 || name[0] == '/' || std::strstr(name, ".."))
         return false;
      // The U8 cast matters where char is signed: without it bytes from 0x80 up would be negative,
      // count as below 0x20 and be refused.
      for (const char* p = name; *p; p++)
         if (U8(*p) < 0x20 || *p == 0x7F || *p == '\\' || *p == ':')
            return false;
      const std::string text(name);
      for (const char* banned : {".cs", ".gui", ".dso", ".log"})
         if (endsWithNoCase(text, banned))
            return false;
      if (!gResourceManager || !gResourceManager->getCreateFunction(name))
         return false;
      const std::string real = gResourceManager->resolveWriteTarget(name);
      if (real.empty())
         return false;
      // Both paths are resolved before the prefix test, so a different spelling of the same folder
      // still matches.
      if (const char* prefs = getPrefsPath())
      {
         const std::string prefsReal = Platform::resolveRealPath(prefs);
         if (!prefsReal.empty() && real.compare(0, prefsReal.size(), prefsReal) == 0)
            return false;
      }
      return true;
   }
}

// ---- events --------------------------------------------------------------------------------------

class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;
   std::vector<std::string> mNames;

public:
   FileDownloadRequestEvent() {}
   // Names past the 31st are dropped here; the client asks again for what is still missing once a
   // file is saved.
   explicit FileDownloadRequestEvent(const std::vector<std::string>& names)
   {
      for (size_t i = 0; i < names.size() && i < MaxRequestNames; i++)
         mNames.push_back(names[i].substr(0, 255));
   }
   void writePayload(NetConnection*, BitStream* stream) override
   {
      stream->writeRangedU32(U32(mNames.size()), 0, MaxRequestNames);
      for (const std::string& name : mNames)
         stream->writeString(name.c_str());
   }
   void readPayload(NetConnection*, BitStream* stream) override
   {
      const U32 count = stream->readRangedU32(0, MaxRequestNames);
      // Stops on a stream error, so a truncated packet does not fill the list with names that were
      // never sent.
      for (U32 i = 0; i < count && !stream->getError(); i++)
      {
         char buffer[256];
         stream->readString(buffer);
         mNames.emplace_back(buffer);
      }
   }
   // Starts the first name that can be sent and ignores the rest. Each missing file before it
   // posts an empty chunk, which makes the client drop its front name, so both sides agree on
   // which file follows. With a, b, c and no a, the client drops a, receives b and later requests
   // c anew. If nothing can be sent, the null call ends the request.
   void execute(NetConnection* connection) override
   {
      // One file in flight per connection: a client asks for the next one after the last.
      if (connection->isSendingFile())
      {
         connection->onTooManyRequests();
         return;
      }
      for (const std::string& name : mNames)
         if (connection->startSendingFile(name.c_str()))
            return;
      connection->startSendingFile(nullptr);
   }
   DECLARE_CONOBJECT(FileDownloadRequestEvent);
};

IMPLEMENT_CO_SERVEREVENT_V1(FileDownloadRequestEvent);

class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;
   U8 mData[MaxChunkBytes];
   U32 mLength = 0;

public:
   FileChunkEvent() {}
   // Copies the bytes because the sender's buffer lives on its stack. Length 0 with null data is
   // valid and tells the client that the file is not available.
   FileChunkEvent(const U8* data, U32 length) : mLength(length > MaxChunkBytes ? U32(MaxChunkBytes) : length)
   {
      if (mLength)
         std::memcpy(mData, data, mLength);
   }
   void writePayload(NetConnection*, BitStream* stream) override
   {
      stream->writeRangedU32(mLength, 0, MaxChunkBytes);
      stream->write(mLength, mData);
   }
   void readPayload(NetConnection*, BitStream* stream) override
   {
      mLength = stream->readRangedU32(0, MaxChunkBytes);
      stream->read(mLength, mData);
   }
   void execute(NetConnection* connection) override { connection->onFileChunk(mData, mLength); }
   // Each delivered chunk queues the next, which keeps the number in flight steady without a
   // timer. A connection being removed must not queue more.
   void onDelivered(NetConnection* connection, bool) override
   {
      if (!connection->isBeingRemoved())
         connection->sendNextFileChunk();
   }
   DECLARE_CONOBJECT(FileChunkEvent);
};

IMPLEMENT_CO_CLIENTEVENT_V1(FileChunkEvent);

// ---- client side -----------------------------------------------------------------------------------

void NetConnection::requestNextDownload()
{
   // Drops names from the front until one is both missing here and allowed to travel. When
   // downloads are switched off every name goes, and the ghost-always queue moves on without the
   // files.
   while (!mMissingFiles.empty())
   {
      const char* first = mMissingFiles.front().c_str();
      if (!gNeverDownloadFiles && !(gResourceManager && gResourceManager->find(first)))
      {
         if (NetDownload::isTransferableName(first))
            break;
         Con::printError("Refusing to download file %s.", first);
      }
      mMissingFiles.erase(mMissingFiles.begin());
   }
   // Forgets the previous transfer, so a data chunk that comes before the next size is rejected.
   mReceiveBuffer.clear();
   mReceiveSizeKnown = false;
   if (mMissingFiles.empty())
   {
      mDownloadRequested = false;
      stepGhostAlwaysQueue();
      return;
   }
   // The request must fit one packet: the names of one request stay under 1 KB together.
   std::vector<std::string> names;
   // Each name counts as its length plus 2. Ten names of 100 characters make 1020 and fit; an
   // eleventh would make 1122 and ends the request. The first name is taken whatever its length.
   U32 bytes = 0;
   for (const std::string& name : mMissingFiles)
   {
      if (names.size() == MaxRequestNames || (!names.empty() && bytes + name.size() + 2 > MaxRequestBytes))
         break;
      bytes += U32(name.size()) + 2;
      if (!NetDownload::isTransferableName(name.c_str()))
         continue;
      Con::printMessage("Sending request for file %s", name.c_str());
      names.push_back(name);
   }
   mDownloadRequested = true;
   postEvent(new FileDownloadRequestEvent(names));
}

void NetConnection::onFileSize(U32 size)
{
   if (!mDownloadRequested || mMissingFiles.empty() || size > MaxDownloadSize)
   {
      Net::setPacketError("Invalid file chunk from server.");
      return;
   }
   mReceiveBuffer.clear();
   mReceiveSize = size;
   mReceived = 0;
   mReceiveSizeKnown = true;
   // The server sends no chunk for an empty file, so the save is triggered from here.
   if (size == 0)
      onFileChunk(nullptr, 0);
}

void NetConnection::onFileChunk(const U8* data, U32 length)
{
   if (!mDownloadRequested || mMissingFiles.empty())
   {
      Net::setPacketError("Invalid file chunk from server.");
      return;
   }
   // Length 0 has two meanings: with a known size of 0 it completes an empty file, otherwise it
   // reports a file the server lacks.
   const bool complete0 = length == 0 && mReceiveSizeKnown && mReceiveSize == 0;
   if (length == 0 && !complete0)
   {
      // The server lacks the file.
      mReceiveBuffer.clear();
      mReceiveBuffer.shrink_to_fit();
      mReceiveSizeKnown = false;
      // No new request is made here, since the server goes on to the next name of the same request
      // by itself.
      mMissingFiles.erase(mMissingFiles.begin());
      return;
   }
   // The sum is taken in 64 bits so it cannot wrap. With size 100 and 63 received, a chunk of 37
   // completes the file and one of 38 is an error.
   if (!mReceiveSizeKnown || U64(mReceived) + length > mReceiveSize)
   {
      Net::setPacketError("Invalid file chunk from server.");
      return;
   }
   mReceiveBuffer.insert(mReceiveBuffer.end(), data, data + length);
   mReceived += length;
   const std::string name = mMissingFiles.front();
   // Script hears of progress only while bytes are still due; the last chunk goes straight to
   // saving.
   if (mReceived < mReceiveSize)
   {
      char received[16], size[16];
      std::snprintf(received, sizeof(received), "%u", mReceived);
      std::snprintf(size, sizeof(size), "%u", mReceiveSize);
      Con::executeFunctionArgs(4, "onFileChunkReceived", name.c_str(), received, size);
      return;
   }
   Con::printMessage("Saving file %s.", name.c_str());
   mReceiveSizeKnown = false;
   FileStream stream;
   if (!NetDownload::isTransferableName(name.c_str()))
   {
      Con::printError("Refusing to save file %s.", name.c_str());
      mMissingFiles.erase(mMissingFiles.begin());
      mReceiveBuffer.clear();
      requestNextDownload();
      return;
   }
   if (!gResourceManager || !gResourceManager->openForWriting(&stream, name.c_str()))
   {
      Net::setPacketError("Couldn't open file downloaded by server.");
      return;
   }
   mMissingFiles.erase(mMissingFiles.begin());
   if (!mReceiveBuffer.empty())
      stream.write(U32(mReceiveBuffer.size()), mReceiveBuffer.data());
   // The file must be closed before the next request, because an emptied list resumes the
   // ghost-always queue, which may need the file at once.
   stream.close();
   mFilesDownloaded++;
   mReceiveBuffer.clear();
   mReceiveBuffer.shrink_to_fit();
   requestNextDownload();
}

// ---- server side -----------------------------------------------------------------------------------

bool NetConnection::startSendingFile(const char* name)
{
   // A null name means that no file of the request could be sent.
   if (!name || gNeverUploadFiles)
   {
      postControlMessage(4, 0, 0);
      return false;
   }
   // The last stream can still be open here: it is closed only by the call that finds nothing left
   // to read.
   closeFileTransfers();
   Stream* stream = nullptr;
   if (NetDownload::isTransferableName(name) && gResourceManager)
      stream = gResourceManager->openStream(name);
   if (!stream)
   {
      Con::printMessage("No such file '%s'.", name);
      postEvent(new FileChunkEvent(nullptr, 0));
      return false;
   }
   Con::printMessage("Sending file '%s'.", name);
   mSendingFile = stream;
   mSendingSize = stream->getStreamSize();
   mSendingOffset = 0;
   // The size must be posted before the chunks, since the client rejects data whose size it does
   // not know.
   postControlMessage(5, mSendingSize, 0);
   // Fills the window with up to 32 chunks, 2016 bytes. A file of 100 bytes takes chunks of 63 and
   // 37, the third call closes the stream and the others return at once.
   for (U32 i = 0; i < ChunksInFlight; i++)
      sendNextFileChunk();
   return true;
}

void NetConnection::sendNextFileChunk()
{
   if (!mSendingFile)
      return;
   const U32 left = mSendingSize - mSendingOffset;
   if (left == 0)
   {
      closeFileTransfers();
      return;
   }
   const U32 length = left < MaxChunkBytes ? left : U32(MaxChunkBytes);
   U8 buffer[MaxChunkBytes];
   if (!mSendingFile->read(length, buffer))
   {
      closeFileTransfers();
      return;
   }
   // The offset counts queued bytes, not delivered ones, so isSendingFile turns false while the
   // last chunks are still in flight and a client that has them all can ask again.
   mSendingOffset += length;
   postEvent(new FileChunkEvent(buffer, length));
}

// Can be called with no file open. It resets only the sending side; the receive buffer and the
// missing list stay.
void NetConnection::closeFileTransfers()
{
   if (mSendingFile && gResourceManager)
      gResourceManager->closeStream(mSendingFile);
   mSendingFile = nullptr;
   mSendingSize = mSendingOffset = 0;
}
