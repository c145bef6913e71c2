#include "platform/gameInterface.h"

#include "console/console.h"
#include "core/fileStream.h"
#include "platform/platformAssert.h"
#include "platform/platformMutex.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

GameInterface* gGame = nullptr;

namespace
{
   // The queue mutex is shared by every instance and made by the first constructor.
   Mutex* gQueueMutex = nullptr;

   FileStream& journalFile()
   {
      static FileStream stream;
      return stream;
   }

   // While recording, a record is written when it is dispatched, so the values its handlers
   // write (socket results, seeds) follow it in the journal as playback reads them. Values
   // written outside a dispatch first write the records posted so far.
   size_t gWrittenPending = 0;   // records at the head of the pending queue already written
   bool gDispatching = false;

   // A stream that playback reads instead of the file (owned by whoever started it).
   Stream* gPlaySource = nullptr;

   Stream& journalStream()
   {
      return gPlaySource ? *gPlaySource : journalFile();
   }

   // True when a debugger is attached (the tracer of this process), so that a debug break
   // stops in it instead of ending the process.
   bool debuggerAttached()
   {
      FILE* f = std::fopen("/proc/self/status", "r");
      if (!f)
         return false;
      char line[256];
      bool traced = false;
      while (std::fgets(line, sizeof(line), f))
      {
         if (std::strncmp(line, "TracerPid:", 10) == 0)
         {
            traced = std::atoi(line + 10) != 0;
            break;
         }
      }
      std::fclose(f);
      return traced;
   }
}

GameInterface::GameInterface()
   : mJournalMode(JournalOff), mRunning(true), mJournalBreak(false), mPendingQueue(0)
{
   if (!gQueueMutex)
      gQueueMutex = new Mutex;
   mPrevious = gGame;
   gGame = this;
}

GameInterface::~GameInterface()
{
   if (gGame == this)
      gGame = mPrevious;
}

U8* GameInterface::Queue::take(U32 size)
{
   // Records start 8-byte aligned. A block never moves once made, so records already posted
   // stay where they are while more are added (handlers post during a drain).
   size = (size + 7) & ~7u;
   if (used + size > BlockSize)
   {
      block++;
      used = 0;
   }
   if (block == blocks.size())
      blocks.push_back(new U8[BlockSize]);
   U8* at = blocks[block] + used;
   used += size;
   return at;
}

void GameInterface::Queue::clear()
{
   records.clear();
   block = 0;
   used = 0;
   while (blocks.size() > KeptBlocks)
   {
      delete[] blocks.back();
      blocks.pop_back();
   }
}

GameInterface::Queue::~Queue()
{
   for (U8* b : blocks)
      delete[] b;
}

// Base behaviour of the virtual operations: nothing, or the routing below.
void GameInterface::textureFlush() {}
void GameInterface::textureResurrect() {}
void GameInterface::refreshWindow() {}
bool GameInterface::init(S32, const char**) { return false; }
void GameInterface::loopOnce() {}
void GameInterface::shutdown() {}
void GameInterface::processPacketReceiveEvent(const PacketEvent*) {}
void GameInterface::processMouseMoveEvent(const MouseMoveEvent*) {}
void GameInterface::processInputEvent(const InputEvent*) {}
void GameInterface::processQuitEvent() {}
void GameInterface::processTimeEvent(const TimeEvent*) {}
void GameInterface::processConsoleEvent(const ConsoleLineEvent*) {}
void GameInterface::processConnectedAcceptEvent(const SocketAcceptEvent*) {}
void GameInterface::processConnectedReceiveEvent(const SocketDataEvent*) {}
void GameInterface::processConnectedNotifyEvent(const SocketStateEvent*) {}

S32 GameInterface::run(S32 argc, const char** argv)
{
   if (init(argc, argv))
   {
      while (isRunning())
         loopOnce();
      shutdown();
   }
   return 0;
}

void GameInterface::queueEvent(const Event* event)
{
   if (!event || event->size < sizeof(Event))
      return;

   // While a journal plays, only the journal drives the run; a quit request still counts.
   if (mJournalMode.load() == JournalPlay && event->type != QuitEventType)
      return;

   MutexHandle lock(gQueueMutex);
   Queue& q = mQueues[mPendingQueue];
   U8* copy = q.take(event->size);
   std::memcpy(copy, event, event->size);
   q.records.push_back(reinterpret_cast<Event*>(copy));
}

void GameInterface::drainEvents()
{
   U32 draining;
   size_t written;
   {
      MutexHandle lock(gQueueMutex);
      draining = mPendingQueue;
      mPendingQueue ^= 1;
      written = gWrittenPending;
      gWrittenPending = 0;
   }

   // Records posted meanwhile (by handlers or other threads) go to the other queue and
   // wait for the next drain.
   Queue& q = mQueues[draining];
   for (size_t i = 0; i < q.records.size(); i++)
   {
      if (i >= written && mJournalMode.load() == JournalSave)
         writeJournalRecord(q.records[i]);
      const bool wasDispatching = gDispatching;
      gDispatching = true;
      dispatchEvent(q.records[i]);
      gDispatching = wasDispatching;
   }
   q.clear();
}

void GameInterface::writeJournalRecord(const Event* event)
{
   MutexHandle lock(gQueueMutex);
   FileStream& js = journalFile();
   js.writeBytes(event->size, event);
   js.flush();
}

void GameInterface::writePendingRecords()
{
   if (gDispatching || !gGame || gGame->mJournalMode.load() != JournalSave)
      return;
   MutexHandle lock(gQueueMutex);
   std::vector<Event*>& q = gGame->mQueues[gGame->mPendingQueue].records;
   for (; gWrittenPending < q.size(); gWrittenPending++)
      writeJournalRecord(q[gWrittenPending]);
}

void GameInterface::dispatchEvent(const Event* event)
{
   if (!isRunning() || PlatformAssert::isProcessing())
      return;

   switch (event->type)
   {
      case InputEventType:            processInputEvent(static_cast<const InputEvent*>(event)); break;
      case MouseMoveEventType:        processMouseMoveEvent(static_cast<const MouseMoveEvent*>(event)); break;
      case PacketReceiveEventType:    processPacketReceiveEvent(static_cast<const PacketEvent*>(event)); break;
      case TimeEventType:             processTimeEvent(static_cast<const TimeEvent*>(event)); break;
      case QuitEventType:             processQuitEvent(); break;
      case ConsoleEventType:          processConsoleEvent(static_cast<const ConsoleLineEvent*>(event)); break;
      case ConnectedReceiveEventType: processConnectedReceiveEvent(static_cast<const SocketDataEvent*>(event)); break;
      case ConnectedAcceptEventType:  processConnectedAcceptEvent(static_cast<const SocketAcceptEvent*>(event)); break;
      case ConnectedNotifyEventType:  processConnectedNotifyEvent(static_cast<const SocketStateEvent*>(event)); break;
      default: break;
   }
}

bool GameInterface::isValidRecord(const Event* event)
{
   const U32 size = event->size;
   switch (event->type)
   {
      case InputEventType:            return size == sizeof(InputEvent);
      case MouseMoveEventType:        return size == sizeof(MouseMoveEvent);
      case PacketReceiveEventType:    return size >= PacketEvent::sizeFor(0) && size <= PacketEvent::sizeFor(MaxPacketDataSize);
      case TimeEventType:             return size == sizeof(TimeEvent);
      case QuitEventType:             return size == sizeof(QuitEvent);
      case ConsoleEventType:
      {
         if (size < ConsoleLineEvent::sizeFor(0) || size > ConsoleLineEvent::sizeFor(MaxConsoleLineSize - 1))
            return false;
         const ConsoleLineEvent* ce = static_cast<const ConsoleLineEvent*>(event);
         return ce->data[size - ConsoleLineEvent::sizeFor(0)] == 0;
      }
      case ConnectedReceiveEventType: return size >= SocketDataEvent::sizeFor(0) && size <= SocketDataEvent::sizeFor(MaxPacketDataSize);
      case ConnectedAcceptEventType:  return size == sizeof(SocketAcceptEvent);
      case ConnectedNotifyEventType:  return size == sizeof(SocketStateEvent);
      default:                        return size >= sizeof(Event);
   }
}

//-----------------------------------------------------------------------------
// Journal
//-----------------------------------------------------------------------------

void GameInterface::startJournalRecording(const char* fileName)
{
   MutexHandle lock(gQueueMutex);
   mJournalMode = JournalSave;
   // Records posted before recording began are not part of the journal.
   gWrittenPending = mQueues[mPendingQueue].records.size();
   gPlaySource = nullptr;
   FileStream& js = journalFile();
   js.close();
   if (!fileName || !js.open(fileName, FileStream::Write))
      Con::printError("Unable to open journal file '%s' for recording.", fileName ? fileName : "");
}

void GameInterface::startJournalPlayback(const char* fileName, bool doBreak)
{
   MutexHandle lock(gQueueMutex);
   mJournalMode = JournalPlay;
   mJournalBreak = doBreak;
   gPlaySource = nullptr;
   FileStream& js = journalFile();
   js.close();
   if (!fileName || !js.open(fileName, FileStream::Read))
      Con::printError("Unable to open journal file '%s' for playback.", fileName ? fileName : "");
}

void GameInterface::startJournalPlayback(Stream* source, bool doBreak)
{
   MutexHandle lock(gQueueMutex);
   mJournalMode = JournalPlay;
   mJournalBreak = doBreak;
   journalFile().close();
   gPlaySource = source;
}

void GameInterface::endJournalPlayback()
{
   if (mJournalBreak)
      setRunning(false);
   else
      mJournalMode = JournalOff;
}

void GameInterface::playJournalStep()
{
   if (mJournalMode.load() != JournalPlay)
      return;

   // One record per loop iteration. The buffer holds the largest record a journal may
   // carry; a record that does not fit it, is cut short, or does not match its type ends
   // playback with an error.
   alignas(8) U8 buffer[JournalRecordBufferSize];
   Event* event = reinterpret_cast<Event*>(buffer);
   Stream& js = journalStream();

   U32 position = js.getPosition();
   U32 streamSize = js.getStreamSize();
   U32 left = streamSize > position ? streamSize - position : 0;
   if (js.getStatus() == Stream::Closed || left == 0)
   {
      endJournalPlayback();
      return;
   }
   if (left < sizeof(Event) || !js.readBytes(sizeof(Event), buffer))
   {
      Con::printError("Journal playback stopped: the last record is cut short.");
      endJournalPlayback();
      return;
   }
   if (event->size < sizeof(Event) || event->size > JournalRecordBufferSize)
   {
      Con::printError("Journal playback stopped: a record of %u bytes at offset %u is invalid.",
                      U32(event->size), position);
      endJournalPlayback();
      return;
   }
   const U32 rest = event->size - U32(sizeof(Event));
   if (left - sizeof(Event) < rest || (rest && !js.readBytes(rest, buffer + sizeof(Event))))
   {
      Con::printError("Journal playback stopped: the last record is cut short.");
      endJournalPlayback();
      return;
   }
   if (!isValidRecord(event))
   {
      Con::printError("Journal playback stopped: a record of type %u at offset %u has an invalid size of %u bytes.",
                      U32(event->type), position, U32(event->size));
      endJournalPlayback();
      return;
   }

   // At the journal's end with the break flag, stop in an attached debugger.
   if (left == event->size && mJournalBreak && debuggerAttached())
      std::raise(SIGTRAP);
   dispatchEvent(event);
}

Stream* GameInterface::getJournalStream()
{
   return &journalStream();
}

void GameInterface::closeJournal()
{
   // Records posted while recording belong to the journal even when not yet dispatched.
   writePendingRecords();
   MutexHandle lock(gQueueMutex);
   journalFile().close();
   gPlaySource = nullptr;
}

bool GameInterface::journalReadU32(U32* value)
{
   MutexHandle lock(gQueueMutex);
   return journalStream().read(value);
}

bool GameInterface::journalWriteU32(U32 value)
{
   writePendingRecords();
   MutexHandle lock(gQueueMutex);
   return journalStream().write(value);
}

bool GameInterface::journalReadBytes(U32 count, void* buffer)
{
   MutexHandle lock(gQueueMutex);
   return journalStream().readBytes(count, buffer);
}

bool GameInterface::journalWriteBytes(U32 count, const void* buffer)
{
   writePendingRecords();
   MutexHandle lock(gQueueMutex);
   return journalStream().writeBytes(count, buffer);
}
