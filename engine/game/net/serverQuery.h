#pragma once
// The server browser and the query answers of a game server (unconnected datagrams with a
// type byte of 22 or lower).
#include "platform/event.h"

class BitStream;

namespace ServerQuery
{
   void handleInfoPacket(const NetAddressRecord* address, U8 type, BitStream* stream);
   void consoleInit();
#if defined(ORVANE_TEST_SEAMS) || defined(ORVANE_FUZZING)
   /// Test seam: the key of the last query packet sent (so fuzz inputs can answer it).
   U32 lastSentKey();
#endif
}
