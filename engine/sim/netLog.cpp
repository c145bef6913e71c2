/*
 * Rations console lines per host and per kind in fixed time windows. allow() charges a line to the
 * host's current window or counts it as suppressed; once a window has run out, allow() or sweep()
 * restarts it and prints the suppressed count as a summary. Both change the same two host tables
 * without a lock, so they need to run on one thread.
 */
#include "sim/netLog.h"

#include "console/console.h"
#include "game/net/net.h"
#include "platform/platformString.h"

#include <iterator>
#include <unordered_map>

namespace
{
   struct Window
   {
      U32 start = 0;
      U32 printed = 0;
      U32 suppressed = 0;
   };

   struct Limit
   {
      U32 lines;
      U32 windowMs;
      std::unordered_map<U32, Window> hosts;
      U32 untracked = 0; ///< lines of hosts that found the table full
   };

   // Indexed by Kind, so the order has to stay Traffic, then Refused.
   Limit gLimits[2] = {{NetLog::TrafficLines, NetLog::TrafficWindowMs, {}, 0},
                       {1, NetLog::RefusedWindowMs, {}, 0}};
   U32 gLastSweep = 0;

   U32 hostOf(const NetAddressRecord& address)
   {
      return U32(address.netNum[0]) << 24 | U32(address.netNum[1]) << 16 | U32(address.netNum[2]) << 8 |
             address.netNum[3];
   }

   void printSummary(U32 host, U32 count)
   {
      if (host == 0xFFFFFFFFu)
      {
         Con::printMessage("... %u more from other addresses", count);
         return;
      }
      Con::printMessage("... %u more from %u.%u.%u.%u", count, host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                        host & 0xFF);
   }

   /// Starts a new window; a summary of the old one takes the new window's first line.
   void roll(U32 host, Window& w, U32 now)
   {
      w.start = now;
      w.printed = 0;
      // The summary spends one line of the new window: with a limit of 1, as for Refused, the
      // window is then full and the line that triggered it is suppressed.
      if (w.suppressed)
      {
         printSummary(host, w.suppressed);
         w.suppressed = 0;
         w.printed = 1;
      }
   }
}

namespace NetLog
{
   bool allow(Kind kind, const NetAddressRecord& address)
   {
      Limit& limit = gLimits[kind];
      const U32 now = Platform::getRealMilliseconds();
      const U32 host = hostOf(address);
      auto found = limit.hosts.find(host);
      if (found == limit.hosts.end())
      {
         // A full table takes no new hosts; their lines are only counted together until sweep()
         // prints the total.
         if (limit.hosts.size() >= MaxHosts)
         {
            limit.untracked++;
            return false;
         }
         found = limit.hosts.emplace(host, Window{now, 0, 0}).first;
      }
      Window& w = found->second;
      // Unsigned subtraction stays right when the millisecond clock wraps: start 0xFFFFFF00 and
      // now 0x100 give 512.
      if (now - w.start >= limit.windowMs)
         roll(host, w, now);
      if (w.printed < limit.lines)
      {
         w.printed++;
         return true;
      }
      w.suppressed++;
      return false;
   }

   void sweep()
   {
      const U32 now = Platform::getRealMilliseconds();
      if (now - gLastSweep < 1000)
         return;
      gLastSweep = now;
      for (Limit& limit : gLimits)
      {
         for (auto it = limit.hosts.begin(); it != limit.hosts.end();)
         {
            Window& w = it->second;
            if (now - w.start < limit.windowMs)
               ++it;
            else if (w.suppressed)
            {
               // The entry lives on for another window, so the host stays limited after its
               // summary; it is erased once a window ends with nothing suppressed.
               roll(it->first, w, now);
               ++it;
            }
            else
               it = limit.hosts.erase(it);
         }
         if (limit.untracked)
         {
            printSummary(0xFFFFFFFFu, limit.untracked);
            limit.untracked = 0;
         }
      }
   }

   void reset()
   {
      gLastSweep = 0;
      for (Limit& limit : gLimits)
      {
         limit.hosts.clear();
         limit.untracked = 0;
      }
   }
}
