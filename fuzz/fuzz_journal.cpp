// Journal playback on arbitrary files: every record reaches its handler whole or playback
// stops with an error; nothing is read past a record or the playback buffer.
#include "core/memStream.h"
#include "platform/gameInterface.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
   class FuzzGame : public GameInterface
   {
   public:
      U32 sum = 0;
      // Reads every byte the record claims, so an over-read shows up under ASan.
      void touch(const Event* e)
      {
         const U8* p = reinterpret_cast<const U8*>(e);
         for (U32 i = 0; i < e->size; i++)
            sum += p[i];
      }
      void processInputEvent(const InputEvent* e) override { touch(e); }
      void processMouseMoveEvent(const MouseMoveEvent* e) override { touch(e); }
      void processPacketReceiveEvent(const PacketEvent* e) override { touch(e); }
      void processTimeEvent(const TimeEvent* e) override { touch(e); }
      void processQuitEvent() override { setRunning(false); }
      void processConsoleEvent(const ConsoleLineEvent* e) override { touch(e); sum += U32(std::strlen(e->data)); }
      void processConnectedReceiveEvent(const SocketDataEvent* e) override { touch(e); }
      void processConnectedAcceptEvent(const SocketAcceptEvent* e) override { touch(e); }
      void processConnectedNotifyEvent(const SocketStateEvent* e) override { touch(e); }
   };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // The journal in a buffer of exactly its size, so any over-read is caught.
   std::vector<U8> copy(data, data + size);
   for (bool doBreak : { false, true })
   {
      MemStream journal(U32(copy.size()), copy.data(), true, false);
      FuzzGame game;
      game.startJournalPlayback(&journal, doBreak);
      // Every step consumes at least a header, so the journal ends within size / 4 steps.
      for (size_t step = 0; step <= size / 4 + 1; step++)
      {
         if (!game.isRunning() || game.getJournalMode() != GameInterface::JournalPlay)
            break;
         game.playJournalStep();
      }
      if (game.isRunning() && game.getJournalMode() == GameInterface::JournalPlay)
         std::abort();   // playback must have ended by now
      GameInterface::closeJournal();
   }
   return 0;
}
