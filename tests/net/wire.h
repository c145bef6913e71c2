#pragma once
// A game connection whose written packets wait in a queue until a test hands each to the
// peer or drops it; packet errors are kept instead of ending the connection.
#include "core/bitStream.h"
#include "game/gameConnection.h"

#include <deque>
#include <string>
#include <vector>

struct Wire : GameConnection
{
   typedef GameConnection Parent;
   std::deque<std::vector<U8>> out;
   std::string error;
   void transmitPacket(BitStream* s) override { out.emplace_back(s->getBuffer(), s->getBuffer() + s->getPosition()); }
   void onPacketError(const char* text) override { error = text; }
   void deliverTo(NetConnection* peer, bool keep = true)
   {
      std::vector<U8> p = out.front();
      out.pop_front();
      if (!keep)
         return;
      BitStream s(p.data(), S32(p.size()));
      peer->receiveRawPacket(&s);
   }
   DECLARE_CONOBJECT(Wire);
};
