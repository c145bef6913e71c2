#pragma once
// The application's base class: it owns the event queue (posted from any thread, drained on
// the main thread), routes each drained record to its per-type handler, and records or
// plays back journals of those records. The one instance is the application driver
// (DemoGame); its constructor sets the global pointer gGame.
#include "platform/types.h"
#include "platform/event.h"

#include <atomic>
#include <vector>

class FileStream;
class Stream;

class GameInterface
{
public:
   enum JournalMode
   {
      JournalOff  = 0,
      JournalSave = 1,
      JournalPlay = 2,
   };

   GameInterface();

   // Virtual operations, in this order.
   virtual void textureFlush();                                   ///< 0
   virtual void textureResurrect();                               ///< 1
   virtual void refreshWindow();                                  ///< 2
   virtual void queueEvent(const Event* event);                   ///< 3: post a copy, any thread
   virtual void drainEvents();                                    ///< 4: dispatch all queued records
   virtual S32  run(S32 argc, const char** argv);                 ///< 5: init, loop, shutdown
   virtual bool init(S32 argc, const char** argv);                ///< 6
   virtual void loopOnce();                                       ///< 7
   virtual void shutdown();                                       ///< 8
   virtual void dispatchEvent(const Event* event);                ///< 9: route by type
   virtual void processPacketReceiveEvent(const PacketEvent* event);        ///< 10
   virtual void processMouseMoveEvent(const MouseMoveEvent* event);         ///< 11
   virtual void processInputEvent(const InputEvent* event);                 ///< 12
   virtual void processQuitEvent();                                          ///< 13
   virtual void processTimeEvent(const TimeEvent* event);                   ///< 14
   virtual void processConsoleEvent(const ConsoleLineEvent* event);         ///< 15
   virtual void processConnectedAcceptEvent(const SocketAcceptEvent* event);   ///< 16
   virtual void processConnectedReceiveEvent(const SocketDataEvent* event);    ///< 17
   virtual void processConnectedNotifyEvent(const SocketStateEvent* event);    ///< 18
   virtual ~GameInterface();

   // Running flag: the main loop runs while it is set; a quit event clears it.
   bool isRunning() const { return mRunning; }
   void setRunning(bool running) { mRunning = running; }

   // Journal.
   void startJournalRecording(const char* fileName);
   void startJournalPlayback(const char* fileName, bool doBreak);
   /// Plays the records of a stream the caller owns and keeps alive until playback ends
   /// (or another journal starts); the journal file stays untouched.
   void startJournalPlayback(Stream* source, bool doBreak);
   /// First step of every loop iteration: replays one record while a journal plays.
   void playJournalStep();
   S32  getJournalMode() const { return mJournalMode.load(); }
   bool isJournalBreak() const { return mJournalBreak; }

   // Journal value operations: callers test the journal mode themselves
   // (JournalSave: write, JournalPlay: read, JournalOff: live).
   /// The journal being recorded or played (a stream given to playback, else the file).
   static Stream* getJournalStream();
   /// Closes the journal file and forgets a played stream.
   static void closeJournal();
   static bool journalReadU32(U32* value);
   static bool journalWriteU32(U32 value);
   static bool journalReadBytes(U32 count, void* buffer);
   static bool journalWriteBytes(U32 count, const void* buffer);

   /// True when the record's size fits its type (a console line must also end in its
   /// NUL); records of unknown types only need a whole header.
   static bool isValidRecord(const Event* event);

private:
   /// Leaves playback: into shutdown with the break flag, else back to live input.
   void endJournalPlayback();
   static void writeJournalRecord(const Event* event);
   /// Writes the records posted but not yet written (outside a dispatch).
   static void writePendingRecords();

   std::atomic<S32> mJournalMode;
   bool mRunning;
   bool mJournalBreak;
   /// Posted records, copied into blocks kept from one drain to the next, so a steady
   /// stream of records costs no allocation.
   struct Queue
   {
      enum { BlockSize = 1 << 16, KeptBlocks = 16 };
      std::vector<Event*> records;
      std::vector<U8*> blocks;
      size_t block = 0;   ///< the block being filled
      size_t used = 0;    ///< bytes taken of it
      /// Room for a record of this many bytes (a record is never larger than a block).
      U8* take(U32 size);
      /// Forgets the records; keeps up to KeptBlocks blocks for the next ones.
      void clear();
      Queue() = default;
      Queue(const Queue&) = delete;
      Queue& operator=(const Queue&) = delete;
      ~Queue();
   };
   U32  mPendingQueue;            ///< index of the queue into which records are posted
   Queue mQueues[2];
   GameInterface* mPrevious;      ///< the driver before this one (restored on destruction)
};

/// The application driver (set by the constructor of GameInterface).
extern GameInterface* gGame;
