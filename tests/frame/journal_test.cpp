// Journals: recording every posted record, replaying one record per loop iteration, the
// break flag, the value operations, and journals that are cut short or malformed.
#include "console/console.h"
#include "core/fileStream.h"
#include "platform/gameInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   // Remembers every dispatched record whole, in order.
   class JournalGame : public GameInterface
   {
   public:
      // Whole copies, header included, so a live run and its replay can be compared with plain
      // vector equality.
      std::vector<std::vector<U8>> seen;
      void record(const Event* e)
      {
         const U8* p = reinterpret_cast<const U8*>(e);
         seen.emplace_back(p, p + e->size);
      }
      void processInputEvent(const InputEvent* e) override { record(e); }
      void processTimeEvent(const TimeEvent* e) override { record(e); }
      void processConsoleEvent(const ConsoleLineEvent* e) override { record(e); }
      void processPacketReceiveEvent(const PacketEvent* e) override { record(e); }
      // The quit handler receives no record, so a default one is built to keep the sequence
      // complete. Clearing the flag here is what ends a run; the base class leaves that to the
      // handler or to the journal's end.
      void processQuitEvent() override { QuitEvent q; record(&q); setRunning(false); }
   };

   // Global because the listener is a plain function with no place for a pointer to the fixture.
   std::vector<std::string> gErrors;
   void catchErrors(U32 level, const char* line)
   {
      if (level == 2)
         gErrors.push_back(line);
   }

   class Journal : public ::testing::Test
   {
   protected:
      std::string path;
      void SetUp() override
      {
         // mkstemp writes the chosen name over the X's, so this has to be a writable array. It
         // also creates the file, which reserves the name; the descriptor is closed at once
         // because the tests open the file by path.
         char name[] = "/tmp/orvane-journal-XXXXXX";
         int fd = mkstemp(name);
         ASSERT_GE(fd, 0);
         close(fd);
         path = name;
         gErrors.clear();
         Con::addOutputListener(catchErrors);
      }
      void TearDown() override
      {
         Con::removeOutputListener(catchErrors);
         // Let the journal stream let go of the file before it is removed.
         GameInterface::closeJournal();
         std::remove(path.c_str());
      }
      // Truncates first, so the file holds exactly these bytes whatever an earlier case left. The
      // stream is closed on return, which flushes it before playback opens the file.
      void writeFile(const std::vector<U8>& bytes)
      {
         std::ofstream f(path, std::ios::binary | std::ios::trunc);
         f.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      }
      // The reference shows only the header, but e.size spans the whole derived record. The object
      // passed in must therefore really be as long as its size says.
      static void append(std::vector<U8>& out, const Event& e)
      {
         const U8* p = reinterpret_cast<const U8*>(&e);
         out.insert(out.end(), p, p + e.size);
      }
   };

   // A mixed run: input, time, a console line, a packet, more time.
   void postSampleRun(GameInterface& game)
   {
      InputEvent key;
      key.deviceType = KeyboardDeviceType;
      key.objInst = 42;
      key.action = SI_MAKE;
      key.fValue = 1.0f;
      game.queueEvent(&key);
      TimeEvent t1;
      t1.elapsedTime = 16;
      game.queueEvent(&t1);
      ConsoleLineEvent line;
      std::strcpy(line.data, "echo(\"x\");");
      line.size = ConsoleLineEvent::sizeFor(U32(std::strlen(line.data)));
      game.queueEvent(&line);
      PacketEvent packet;
      // Clears the address so that the recorded bytes do not depend on what was on the stack.
      packet.sourceAddress = {};
      packet.sourceAddress.port = 28000;
      std::memcpy(packet.data, "\x01\x02\x03", 3);
      packet.size = PacketEvent::sizeFor(3);
      game.queueEvent(&packet);
      TimeEvent t2;
      t2.elapsedTime = 2000;
      game.queueEvent(&t2);
   }
}

TEST_F(Journal, ARecordedRunReplaysTheSameSequenceOneRecordPerIteration)
{
   // Kept outside the block, since the recording game is destroyed before the replay starts.
   std::vector<std::vector<U8>> live;
   {
      JournalGame game;
      game.startJournalRecording(path.c_str());
      postSampleRun(game);
      game.drainEvents();
      live = game.seen;
      // The journal belongs to the class, not to one game, so it must be closed here before
      // another game can play the same file.
      GameInterface::closeJournal();
   }
   ASSERT_EQ(live.size(), 5u);

   JournalGame replay;
   replay.startJournalPlayback(path.c_str(), false);
   for (size_t i = 0; i < live.size(); i++)
   {
      // Live records are dropped while playing; only the journal drives the run.
      TimeEvent liveTime;
      // 7 ms matches no time in the journal, so a live record that slipped through would show up
      // as a difference.
      liveTime.elapsedTime = 7;
      replay.queueEvent(&liveTime);

      replay.playJournalStep();
      ASSERT_EQ(replay.seen.size(), i + 1);
      EXPECT_EQ(replay.seen[i], live[i]) << "record " << i;
      // The live record was posted before the step, yet this drain must add nothing.
      replay.drainEvents();
      EXPECT_EQ(replay.seen.size(), i + 1);
   }

   // At the end, without the break flag, live input counts again.
   replay.playJournalStep();
   // The five records are used up, so the sixth step finds the end of the file and turns the
   // journal off.
   EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
   EXPECT_TRUE(replay.isRunning());
   TimeEvent after;
   replay.queueEvent(&after);
   replay.drainEvents();
   EXPECT_EQ(replay.seen.size(), live.size() + 1);
   EXPECT_TRUE(gErrors.empty());
}

TEST_F(Journal, WithTheBreakFlagTheRunEndsAtTheJournalsEnd)
{
   {
      JournalGame game;
      game.startJournalRecording(path.c_str());
      postSampleRun(game);
      // The game never drained its queue, yet all five records are replayed below: recording
      // happens when a record is posted, not when it is dispatched.
      GameInterface::closeJournal();
   }
   JournalGame replay;
   replay.startJournalPlayback(path.c_str(), true);
   // The limit of 100 turns a replay that never ends into a failed test instead of a hang.
   U32 iterations = 0;
   while (replay.isRunning() && iterations < 100)
   {
      replay.playJournalStep();
      replay.drainEvents();
      iterations++;
   }
   EXPECT_FALSE(replay.isRunning());
   EXPECT_EQ(replay.seen.size(), 5u);
   // Five steps play the records, and the sixth meets the end and clears the running flag.
   EXPECT_EQ(iterations, 6u);
}

TEST_F(Journal, ALiveQuitStillQuitsDuringPlayback)
{
   JournalGame replay;
   TimeEvent t;
   std::vector<U8> bytes;
   append(bytes, t);
   writeFile(bytes);
   replay.startJournalPlayback(path.c_str(), false);
   QuitEvent quit;
   // Playback has not taken a step, so the journal is still open with a record waiting. Other live
   // records are dropped in this state; quit is the exception, so that a replay can be stopped.
   replay.queueEvent(&quit);
   replay.drainEvents();
   EXPECT_FALSE(replay.isRunning());
}

TEST_F(Journal, AnEmptyJournalEndsAtTheFirstStep)
{
   writeFile({});
   {
      JournalGame replay;
      replay.startJournalPlayback(path.c_str(), false);
      replay.playJournalStep();
      EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
      EXPECT_TRUE(replay.isRunning());
   }
   {
      JournalGame replay;
      replay.startJournalPlayback(path.c_str(), true);
      replay.playJournalStep();
      EXPECT_FALSE(replay.isRunning());
   }
   // Ending exactly between two records is a normal end, even with no records at all, so neither
   // run reports an error.
   EXPECT_TRUE(gErrors.empty());
}

TEST_F(Journal, AJournalThatDoesNotOpenIsReported)
{
   JournalGame replay;
   replay.startJournalPlayback("/nonexistent-folder/journal.jrn", false);
   // Must stop the test on failure, because the next line reads the first entry.
   ASSERT_EQ(gErrors.size(), 1u);
   EXPECT_NE(gErrors[0].find("/nonexistent-folder/journal.jrn"), std::string::npos);
   replay.playJournalStep();
   EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
   EXPECT_TRUE(replay.seen.empty());

   JournalGame recorder;
   recorder.startJournalRecording("/nonexistent-folder/journal.jrn");
   // One error from the playback attempt and one from the recorder, as the list was not cleared in
   // between.
   EXPECT_EQ(gErrors.size(), 2u);
   TimeEvent t;
   recorder.queueEvent(&t);   // posting goes on; nothing is written
   recorder.drainEvents();
   EXPECT_EQ(recorder.seen.size(), 1u);
}

TEST_F(Journal, MalformedJournalsStopPlaybackWithAnError)
{
   TimeEvent good;
   good.elapsedTime = 5;
   struct Case
   {
      const char* what;
      std::vector<U8> tail;   // bytes after one good record
   };
   // Each tail starts with the type and then the size, two bytes each with the low byte first.
   // 0x10, 0x0C is 0x0C10, or 3088. The fourth claims 8 bytes but has 6. The last two are complete
   // in length and fail on content: a time record must be 8 bytes, not 12, and the console text
   // has no NUL.
   const Case cases[] = {
      { "header cut short", { 3, 0 } },
      { "size below the header", { 3, 0, 2, 0 } },
      { "size above the playback buffer", { 2, 0, 0x10, 0x0C } },   // 3088 bytes
      { "record cut short", { 3, 0, 8, 0, 1, 2 } },
      { "size wrong for its type", { 3, 0, 12, 0, 1, 0, 0, 0, 0, 0, 0, 0 } },
      { "console line without its NUL", { 5, 0, 7, 0, 'a', 'b', 'c' } },
   };
   for (const Case& c : cases)
   {
      // The break flag must not change how the error is found or reported, only whether the run
      // goes on afterwards.
      for (bool doBreak : { false, true })
      {
         SCOPED_TRACE(std::string(c.what) + (doBreak ? " (break)" : ""));
         std::vector<U8> bytes;
         append(bytes, good);
         // The good record in front shows that playback works up to the damage: the first step
         // dispatches it and the second one stops.
         bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
         writeFile(bytes);
         gErrors.clear();

         JournalGame replay;
         replay.startJournalPlayback(path.c_str(), doBreak);
         replay.playJournalStep();
         EXPECT_EQ(replay.seen.size(), 1u);
         replay.playJournalStep();
         EXPECT_EQ(replay.seen.size(), 1u);
         EXPECT_EQ(gErrors.size(), 1u);
         if (doBreak)
            EXPECT_FALSE(replay.isRunning());
         else
         {
            EXPECT_TRUE(replay.isRunning());
            EXPECT_EQ(replay.getJournalMode(), GameInterface::JournalOff);
         }
      }
   }
}

TEST_F(Journal, ValueOperationsInterleaveWithRecords)
{
   {
      JournalGame game;
      game.startJournalRecording(path.c_str());
      TimeEvent t;
      t.elapsedTime = 9;
      game.queueEvent(&t);
      EXPECT_TRUE(GameInterface::journalWriteU32(0xDEADBEEF));
      EXPECT_TRUE(GameInterface::journalWriteBytes(3, "xyz"));
      GameInterface::closeJournal();
   }
   JournalGame replay;
   replay.startJournalPlayback(path.c_str(), false);
   // Takes the time record only and leaves the journal standing at the values. They must be read
   // in the order they were written, first the U32 and then the three bytes.
   replay.playJournalStep();
   ASSERT_EQ(replay.seen.size(), 1u);
   U32 value = 0;
   char bytes[3] = {};
   EXPECT_TRUE(GameInterface::journalReadU32(&value));
   EXPECT_TRUE(GameInterface::journalReadBytes(3, bytes));
   EXPECT_EQ(value, 0xDEADBEEFu);
   // No NUL was written, so the length is given explicitly.
   EXPECT_EQ(std::string(bytes, 3), "xyz");
}
