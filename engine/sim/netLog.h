#pragma once
// Console lines about datagrams from machines without a connection are limited per host, so
// a flood of requests cannot fill the console: lines about traffic the engine answers (a few
// per host every 10 seconds, then a "... N more" summary), and lines about requests it
// refuses (one per host a minute, the summary counting as that minute's line).
#include "platform/types.h"
#include "platform/event.h"

namespace NetLog
{
   enum Kind { Traffic = 0, Refused = 1 };
   enum { TrafficLines = 10, TrafficWindowMs = 10000, RefusedWindowMs = 60000, MaxHosts = 65536 };

   /// True when a line about a datagram of this kind from the address may be printed now.
   bool allow(Kind kind, const NetAddressRecord& address);
   /// Prints the summaries of windows that have ended and forgets quiet hosts (at most once a
   /// second; the net interface calls it with its time-out checks).
   void sweep();
   /// Forgets every host (tests).
   void reset();
}
