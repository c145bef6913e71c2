// The server browser and the server side of the query protocol: master list requests, list
// packets, pings and info queries (each with its own tries and time-outs), LAN and single
// server queries, favourites and filters; servers answer pings, info queries and their
// masters' info requests and send heartbeats. Every count and text read from a packet is
// bounded by the bytes the packet holds.
#include "game/net/serverQuery.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "game/demoGame.h"
#include "game/net/net.h"
#include "platform/platformCPU.h"
#include "platform/platformString.h"
#include "sim/netInterface.h"
#include "sim/netLog.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
   // These values are the type byte that header writes and handleInfoPacket switches on. They are
   // part of the wire format, so changing one breaks the exchange with every program that still
   // uses the old number.
   enum PacketType
   {
      GameTypesResponse = 4,
      MasterServerListRequest = 6,
      MasterServerListResponse = 8,
      GameMasterInfoRequest = 10,
      GameMasterInfoResponse = 12,
      GamePingRequest = 14,
      GamePingResponse = 16,
      GameInfoRequest = 18,
      GameInfoResponse = 20,
      GameHeartbeat = 22,
   };
   // Request flags. onPingRequest and onInfoRequest leave a packet with OfflineQuery unanswered;
   // NoStringCompress makes the answer carry its texts as a length byte and raw characters instead
   // of bit-stream strings. Answers echo the flags of their request.
   enum { OfflineQuery = 1, NoStringCompress = 2 };
   enum { CurrentProtocol = 12, MinProtocol = 12, MaxPingsInFlight = 10, MaxQueriesInFlight = 2 };
   // The two low bits arrive in the server's own status byte. The four high bits are the browser's
   // bookkeeping, and a byte from the network cannot reach them. The enum needs an unsigned base
   // type because 0x80000000 does not fit a signed 32-bit value.
   enum : U32
   {
      StatusDedicated = 0x1,
      StatusPassworded = 0x2,
      StatusQuerying = 0x10000000,
      StatusUpdating = 0x20000000,
      StatusResponded = 0x40000000,
      StatusTimedOut = 0x80000000,
   };
   // Bits of QueryFilter::filterFlags. They go to the master server with the list request and are
   // tested again here on the servers' own answers, the version in onPingResponse and the other
   // two in onInfoResponse.
   enum { FilterDedicated = 0x1, FilterNotPassworded = 0x2, FilterCurrentVersion = 0x80 };

   // One row of the browser list. A row appears when a server answers its ping acceptably or when
   // loadFavorites adds it; the info answer fills in the rest later. Until then the texts are
   // empty and the numbers zero.
   struct ServerInfo
   {
      U8 playerCount = 0, maxPlayers = 0, botCount = 0;
      std::string name, gameType, missionName, missionType, statusString, infoString;
      NetAddressRecord address = {};
      U32 version = 0, ping = 0, cpuSpeed = 0;
      bool favorite = false;
      U32 status = 0;
      // These tell a text never received from one received empty. onInfoResponse uses the last two
      // to keep the info and state texts it already has unless the server is being refreshed.
      bool hasGameType = false, hasMissionType = false, hasMissionName = false, hasInfo = false, hasState = false;
   };

   // What the user asked for. The limits matter for kind 0 alone, since filtersApply turns
   // filtering off for other kinds. A maxPing of 0 means no limit, and the type text "any" in
   // whatever case matches everything.
   struct QueryFilter
   {
      U32 kind = 0; // 0 master with filters, 1 buddies, 2 LAN
      std::string gameType = "Any", missionType = "Any";
      U8 queryFlags = 0, minPlayers = 0, maxPlayers = 255, maxBots = 16;
      U32 regionMask = 0xFFFFFFFF, maxPing = 0;
      U8 filterFlags = 0;
      U16 minCpu = 0;
      std::vector<U32> buddies;
   };

   // One outstanding request to one address, used both for pings and for info queries. The key
   // changes with each send, so a ping answer is matched to the latest try; tries counts the sends
   // still left, not those made.
   struct PendingPing
   {
      NetAddressRecord address = {};
      U32 session = 0, key = 0, time = 0, tries = 0;
      bool broadcast = false;
      bool sent = false; ///< time holds the last send (the clock may still read 0)
   };

   // A packet of the server list that was announced but has not arrived. Its key starts as that of
   // the original list request and becomes a new one when stepListPackets asks for this packet
   // alone.
   struct ListPacketRecord
   {
      U8 index = 0;
      U32 key = 0, time = 0, tries = 0;
   };

   struct MasterInfo
   {
      NetAddressRecord address = {};
      U32 region = 0;
   };

   // The whole state of the one query that can run at a time, plus the heartbeat number. Scheduled
   // steps carry the session they were posted for and give up when it no longer matches, which is
   // how a new query silences the steps of the previous one.
   struct QueryState
   {
      U32 session = 0;
      bool active = false;
      bool gotFirstListPacket = false;
      std::vector<MasterInfo> masters;
      // The master being asked now, with its own key, timer and tries. pickMasterServer resets
      // these together, so a newly chosen master is asked at once and gets the full number of
      // tries.
      NetAddressRecord master = {};
      U32 masterKey = 0, masterTime = 0, masterTries = 0;
      bool masterSent = false;
      // The sender of the first list packet. Missing packets are requested again from here.
      NetAddressRecord listMaster = {};
      std::vector<ListPacketRecord> packets;
      std::vector<PendingPing> pings, queries;
      // Addresses already dealt with in this session, answered or timed out. queuePing refuses
      // them, so a server that appears in several list packets is pinged once.
      std::vector<NetAddressRecord> finished;
      std::vector<ServerInfo> servers;
      // Totals queued so far, not what is left. They are the denominators of the progress values.
      U32 pinged = 0, queried = 0;
      U32 sequence = 0;
      QueryFilter filter;
      U32 heartbeat = 0;
   };
   QueryState gQuery;
   StringTableEntry gMasterServerAddress = "";

   // Network time-outs follow the wall clock (the game clock may be held back while busy).
   U32 now() { return Platform::getRealMilliseconds(); }
   // The session sits in the high 16 bits and a running number in the low 16: session 3 with
   // sequence 5 gives 0x00030005. The mask keeps a long-running sequence out of the session half,
   // so the low half wraps after 65536 keys.
   U32 nextKey() { return (gQuery.session << 16) | (++gQuery.sequence & 0xFFFF); }

   std::string addressText(const NetAddressRecord& address)
   {
      char text[Net::MaxAddressText];
      Net::formatAddress(&address, text);
      return text;
   }

   bool sameAddress(const NetAddressRecord& a, const NetAddressRecord& b) { return Net::sameAddress(&a, &b); }

   // Reports to the script callback: what is the phase (start, update, ping, query or done), and
   // value is a number as text, for the ping and query phases the progress. The callback runs
   // script code at once, so callers should not rely on pointers into gQuery across it.
   void status(const char* what, const char* message, const char* value)
   {
      Con::executeFunctionArgs(4, "onServerQueryStatus", what, message, value);
   }

   // The pointer refers into a vector: adding or removing a server makes it invalid, so it must be
   // looked up again after such a change. Null when the address is not listed.
   ServerInfo* findServer(const NetAddressRecord& address)
   {
      for (ServerInfo& s : gQuery.servers)
         if (sameAddress(s.address, address))
            return &s;
      return nullptr;
   }

   // Adding may move the whole vector, so ServerInfo pointers taken before this call must not be
   // used after it.
   ServerInfo* findOrAddServer(const NetAddressRecord& address)
   {
      if (ServerInfo* s = findServer(address))
         return s;
      gQuery.servers.emplace_back();
      gQuery.servers.back().address = address;
      return &gQuery.servers.back();
   }

   // Later servers move down one place, which changes the indexes that setServerInfo takes.
   void removeServer(const NetAddressRecord& address)
   {
      for (size_t i = 0; i < gQuery.servers.size(); i++)
         if (sameAddress(gQuery.servers[i].address, address))
         {
            gQuery.servers.erase(gQuery.servers.begin() + S64(i));
            return;
         }
   }

   bool isFinished(const NetAddressRecord& address)
   {
      for (const NetAddressRecord& a : gQuery.finished)
         if (sameAddress(a, address))
            return true;
      return false;
   }

   void finish(const NetAddressRecord& address)
   {
      if (!isFinished(address))
         gQuery.finished.push_back(address);
   }

   // Adds a ping unless the address is already waiting or finished in this session. Nothing is
   // sent here: stepPings sends it when the entry reaches the front of the queue.
   void queuePing(const NetAddressRecord& address, bool broadcast = false)
   {
      for (const PendingPing& p : gQuery.pings)
         if (sameAddress(p.address, address))
            return;
      if (isFinished(address))
         return;
      PendingPing p;
      p.address = address;
      p.session = gQuery.session;
      // A broadcast goes out once, then stays queued for one time-out so that answers can be
      // matched to its key. A single server gets four sends.
      p.tries = broadcast ? 1 : 4;
      p.broadcast = broadcast;
      gQuery.pings.push_back(p);
      gQuery.pinged++;
   }

   // ---- packet pieces

   void writeCounted(BitStream* s, const char* text, U32 max = 255)
   {
      // The length is one byte, so a text is cut at max characters, which must not exceed 255.
      // There is no terminator on the wire; a null text is not accepted.
      U32 n = U32(std::strlen(text));
      if (n > max)
         n = max;
      s->write(U8(n));
      s->write(n, text);
   }

   bool readCounted(BitStream* s, std::string* out)
   {
      U8 n = 0;
      s->read(&n);
      // A length byte reaches at most 255, so the buffer always has room. On failure out is left
      // as it was.
      char buffer[256];
      if (s->getError() || !s->read(n, buffer) || s->getError())
         return false;
      out->assign(buffer, n);
      return true;
   }

   /// A text of an answer: counted when the request asked for it, else a bit-stream string.
   void writeText(BitStream* s, const char* text, bool counted, U32 max = 255)
   {
      // Both forms cut at max characters. For the string form snprintf needs one more byte for the
      // terminator: a max of 24 gives a size of 25 and keeps 24 characters, while 255 or more is
      // held to the buffer's 256 bytes.
      if (counted)
         writeCounted(s, text, max);
      else
      {
         char cut[256];
         std::snprintf(cut, max + 1 < sizeof(cut) ? max + 1 : sizeof(cut), "%s", text);
         s->writeString(cut);
      }
   }

   // Begins a packet in the shared packet buffer, which send then transmits. Between the two calls
   // nothing else may prepare or send a packet, or the half-written one is lost; anything that can
   // run a script has to come before this.
   BitStream* header(U8 type, U8 flags, U32 key)
   {
      BitStream* out = BitStream::preparePacketStream();
      out->write(type);
      out->write(flags);
      out->write(key);
      return out;
   }

   void send(const NetAddressRecord& address)
   {
      BitStream::sendPacketBuffer(&address);
   }

   // ---- masters and favourites

   std::vector<MasterInfo> readMasterList()
   {
      std::vector<MasterInfo> masters;
      // Reads the script variables Pref::Master0 to Pref::Master9, each holding a region number, a
      // colon and an address. Empty ones are skipped and gaps are allowed. The list is built anew
      // on each call, so changed preferences count from the next call on.
      for (U32 i = 0; i < 10; i++)
      {
         char name[32];
         std::snprintf(name, sizeof(name), "Pref::Master%u", i);
         const char* value = Con::getGlobalVariable(name);
         if (!value || !*value)
            continue;
         const char* colon = std::strchr(value, ':');
         MasterInfo m;
         // strtoul stops at the colon, so "2:" followed by an address gives region 2. Region 0
         // also stands for a text that is no number, and is refused along with a missing colon or
         // an address that does not parse.
         m.region = colon ? U32(std::strtoul(value, nullptr, 10)) : 0;
         if (!colon || m.region == 0 || !Net::parseAddress(colon + 1, &m.address))
         {
            Con::printError("Bad master server address: %s", value);
            continue;
         }
         masters.push_back(m);
      }
      if (masters.empty())
         Con::printError("No master servers found");
      return masters;
   }

   // Puts the saved favourites into the list and queues their pings. It has to run after
   // startQuery, which empties both. Favourites stay listed even when they do not answer, marked
   // as timed out.
   void loadFavorites()
   {
      S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount");
      if (count < 0)
      {
         count = 0;
         Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      }
      // At most 1024 entries are read however large the stored count is.
      for (S32 i = 0; i < count && i < 1024; i++)
      {
         char name[64];
         std::snprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
         const char* value = Con::getGlobalVariable(name);
         const char* tab = value ? std::strchr(value, '\t') : nullptr;
         // An entry is a name, a tab and an address. One without a tab or with an empty name is
         // skipped; names are cut at 24 characters, the limit a server's own name has in a ping
         // answer.
         if (!tab || tab == value)
            continue;
         NetAddressRecord address;
         if (!Net::parseAddress(tab + 1, &address))
            continue;
         ServerInfo* s = findOrAddServer(address);
         s->name.assign(value, size_t(tab - value) > 24 ? 24 : size_t(tab - value));
         s->favorite = true;
         queuePing(address);
      }
   }

   void clearServerList()
   {
      // Raising the session makes steps already scheduled for the old query return without doing
      // anything, and gives new keys a different high half, so late answers to the old query do
      // not match.
      gQuery.session++;
      gQuery.packets.clear();
      gQuery.servers.clear();
      gQuery.finished.clear();
      gQuery.pings.clear();
      gQuery.queries.clear();
      gQuery.pinged = gQuery.queried = 0;
   }

   // Chooses a master and resets the request state; false when none is left. The first one whose
   // region equals the preference wins, otherwise the one at the starting point.
   bool pickMasterServer()
   {
      gQuery.masterKey = 0;
      gQuery.masterTime = 0;
      gQuery.masterSent = false;
      gQuery.masterTries = 3;
      if (gQuery.masters.empty())
         return false;
      const U32 n = U32(gQuery.masters.size());
      // The clock picks the starting point, which spreads players over the masters. With 3 masters
      // at time 1000 the start is 1000 % 3 = 1, so they are looked at in the order 1, 2, 0.
      const U32 start = U32(Sim::getCurrentTime()) % n;
      const U32 region = U32(Con::getIntVariable("$pref::Net::RegionMask"));
      for (U32 i = 0; i < n; i++)
      {
         const MasterInfo& m = gQuery.masters[(start + i) % n];
         if (m.region == region)
         {
            gQuery.master = m.address;
            Con::printMessage("Found master server %s in same region.", addressText(m.address).c_str());
            return true;
         }
      }
      gQuery.master = gQuery.masters[start].address;
      Con::printMessage("No master servers found in this region, trying %s.", addressText(gQuery.master).c_str());
      return true;
   }

   // Asks for the whole list (index 255, with the filter) or again for one packet (its index,
   // without it). Without the filter each field is still written, as zero or an empty text, so the
   // layout stays the same.
   void sendListRequest(const NetAddressRecord& to, U32 key, U8 index, bool withFilter)
   {
      const QueryFilter& f = gQuery.filter;
      BitStream* out = header(MasterServerListRequest, withFilter ? f.queryFlags : 0, key);
      out->write(index);
      writeCounted(out, withFilter ? f.gameType.c_str() : "");
      writeCounted(out, withFilter ? f.missionType.c_str() : "");
      out->write(U8(withFilter ? f.minPlayers : 0));
      out->write(U8(withFilter ? f.maxPlayers : 0));
      out->write(U32(withFilter ? f.regionMask : 0));
      // The version number is sent only when the filter asks for servers of the same version;
      // otherwise 0 goes out.
      out->write(U32(withFilter && (f.filterFlags & FilterCurrentVersion) ? getAppVersionNumber() : 0));
      out->write(U8(withFilter ? f.filterFlags : 0));
      out->write(U8(withFilter ? f.maxBots : 0));
      out->write(U16(withFilter ? f.minCpu : 0));
      // The count travels as one byte, so no more than 255 entries are written. Count and loop use
      // the same capped value and cannot disagree.
      const U32 buddies = withFilter ? U32(f.buddies.size() > 255 ? 255 : f.buddies.size()) : 0;
      out->write(U8(buddies));
      for (U32 i = 0; i < buddies; i++)
         out->write(f.buddies[i]);
      send(to);
   }

   // ---- timed steps

   class QueryStepEvent : public SimEvent
   {
   public:
      typedef void (*Step)(U32);
      QueryStepEvent(Step step, U32 session) : mStep(step), mSession(session) {}
      void fire(SimObject*) override { mStep(mSession); }

   private:
      Step mStep;
      U32 mSession;
   };

   void post(QueryStepEvent::Step step, U32 session, U32 delay)
   {
      // Without a root group nothing is posted, and the chain of steps ends there.
      if (SimGroup* root = Sim::getRootGroup())
         Sim::postEvent(root, new QueryStepEvent(step, session), Sim::getCurrentTime() + delay);
   }

   bool awaitingList()
   {
      // True from the start of a master query until its first list packet. In that time empty ping
      // and query queues do not mean the query is over.
      return gQuery.filter.kind == 0 && !gQuery.gotFirstListPacket && gQuery.active;
   }

   void pingProgress();
   void queryProgress();
   void stepPings(U32 session, bool reschedule);
   void stepPingsEvent(U32 session) { stepPings(session, true); }

   void stepMasterRequest(U32 session)
   {
      // The chain ends by itself once the first list packet has come, the query was cancelled or a
      // newer one began.
      if (session != gQuery.session || !gQuery.active || gQuery.gotFirstListPacket)
         return;
      const U32 t = now();
      // The unsigned difference stays right when the clock wraps. With 3 tries the requests go out
      // at 0, just over 2 and just over 4 seconds, and the master is given up just after 6.
      if (!gQuery.masterSent || t - gQuery.masterTime > 2000)
      {
         if (gQuery.masterTries == 0)
         {
            Con::printMessage("Server list request to %s timed out.", addressText(gQuery.master).c_str());
            // The silent master is removed from this query's copy of the list, so pickMasterServer
            // cannot choose it again. The next query reads the preferences afresh and may try it
            // once more.
            for (size_t i = 0; i < gQuery.masters.size(); i++)
               if (sameAddress(gQuery.masters[i].address, gQuery.master))
               {
                  gQuery.masters.erase(gQuery.masters.begin() + S64(i));
                  break;
               }
            if (!pickMasterServer())
            {
               Con::printError("There are no more master servers to try!");
               status("done", "No master servers found.", "0");
               return;
            }
            status("update", "Switching master servers...", "0");
         }
         gQuery.masterTries--;
         gQuery.masterTime = t;
         gQuery.masterSent = true;
         // Each try has a new key, so onServerListResponse accepts a first packet for the latest
         // request alone.
         gQuery.masterKey = nextKey();
         sendListRequest(gQuery.master, gQuery.masterKey, 255, true);
         Con::printMessage("Requesting the server list from master server %s (%u tries left)...",
                           addressText(gQuery.master).c_str(), gQuery.masterTries);
         if (gQuery.masterTries < 2)
            status("update", "Retrying the master server...", "0");
      }
      post(stepMasterRequest, session, 1);
   }

   // Watches the list packets still missing. Server pings start only when none is left, either
   // because all arrived or because the rest ran out of tries.
   void stepListPackets(U32 session)
   {
      if (session != gQuery.session || !gQuery.active)
         return;
      const U32 t = now();
      for (size_t i = 0; i < gQuery.packets.size();)
      {
         ListPacketRecord& r = gQuery.packets[i];
         // With the 4 tries set in onServerListResponse, a missing packet is requested again after
         // a little over 1, 2, 3 and 4 seconds and dropped after 5.
         if (t - r.time > 1000)
         {
            if (r.tries == 0)
            {
               Con::printMessage("Server list packet #%u timed out.", U32(r.index) + 1);
               gQuery.packets.erase(gQuery.packets.begin() + S64(i));
               continue;
            }
            Con::printMessage("Rerequesting server list packet #%u...", U32(r.index) + 1);
            r.tries--;
            r.time = t;
            r.key = nextKey();
            sendListRequest(gQuery.listMaster, r.key, r.index, false);
         }
         i++;
      }
      if (gQuery.packets.empty())
         stepPings(session, true);
      else
         post(stepListPackets, session, 30);
   }

   // The engine of the query: it sends and times out pings, then info queries, and reports the
   // end. With reschedule it posts itself again until the query is done.
   void stepPings(U32 session, bool reschedule)
   {
      if (session != gQuery.session)
         return;
      const U32 t = now();
      const bool awaiting = awaitingList();
      // Only the first ten entries are looked at, which limits the pings in flight. When one is
      // erased the next moves into the window, so i advances only past entries that stay.
      for (size_t i = 0; i < gQuery.pings.size() && i < MaxPingsInFlight;)
      {
         PendingPing& p = gQuery.pings[i];
         // Up to 800 ms an answer is awaited. With 4 tries a silent server is pinged at about 0,
         // 0.8, 1.6 and 2.4 seconds and times out at about 3.2.
         if (p.sent && t - p.time <= 800)
         {
            i++;
            continue;
         }
         if (p.tries == 0)
         {
            // Copied because the erase below destroys the entry that p refers to, and the address
            // is needed before and after other lists change.
            const NetAddressRecord address = p.address;
            if (!p.broadcast)
               Con::printMessage("Ping to server %s timed out.", addressText(address).c_str());
            if (ServerInfo* s = findServer(address))
               s->status = StatusTimedOut;
            finish(address);
            gQuery.pings.erase(gQuery.pings.begin() + S64(i));
            if (!awaiting)
               pingProgress();
            continue;
         }
         p.tries--;
         p.time = t;
         p.sent = true;
         // An answer to an earlier try no longer matches after this, so the measured ping counts
         // from the send it belongs to.
         p.key = nextKey();
         p.session = gQuery.session;
         if (p.broadcast)
            Con::printMessage("LAN server ping: %s...", addressText(p.address).c_str());
         else
            Con::printMessage("Pinging Server %s (%u)...", addressText(p.address).c_str(), p.tries);
         header(GamePingRequest, 0, p.key);
         send(p.address);
         i++;
      }
      // Info queries wait until no ping is left, the broadcast one included, so their traffic does
      // not disturb the ping times. At most two are in flight.
      if (gQuery.pings.empty() && !awaiting)
      {
         for (size_t i = 0; i < gQuery.queries.size() && i < MaxQueriesInFlight;)
         {
            PendingPing& q = gQuery.queries[i];
            if (q.sent && t - q.time <= 800)
            {
               i++;
               continue;
            }
            ServerInfo* s = findServer(q.address);
            // The server may have been taken off the list since its query was queued; then there
            // is nothing to fill in and the query is dropped.
            if (!s)
            {
               gQuery.queries.erase(gQuery.queries.begin() + S64(i));
               continue;
            }
            if (q.tries > 0)
            {
               q.tries--;
               q.time = t;
               q.sent = true;
               q.key = nextKey();
               Con::printMessage("Querying Server %s (%u)...", addressText(q.address).c_str(), q.tries);
               header(GameInfoRequest, 0, q.key);
               send(q.address);
               // The bit is added rather than assigned, so that StatusUpdating survives until the
               // answer: onInfoResponse needs it to know that the texts are to be replaced.
               s->status |= StatusQuerying;
               i++;
            }
            else
            {
               Con::printMessage("Query to server %s timed out.", addressText(q.address).c_str());
               s->status = StatusTimedOut;
               gQuery.queries.erase(gQuery.queries.begin() + S64(i));
            }
         }
      }
      if (gQuery.pings.empty() && gQuery.queries.empty() && !awaiting)
      {
         char text[64];
         const size_t n = gQuery.servers.size();
         if (n == 0)
            std::snprintf(text, sizeof(text), "No servers found.");
         else if (n == 1)
            std::snprintf(text, sizeof(text), "One server found.");
         else
            std::snprintf(text, sizeof(text), "%u servers found.", U32(n));
         // Cleared before the script hears about the end. A query started from inside that
         // callback sets active again, and clearing it afterwards would stop the new one.
         gQuery.active = false;
         status("done", text, "1");
         return;
      }
      if (reschedule)
         post(stepPingsEvent, session, 1);
   }

   void pingProgress()
   {
      if (gQuery.pings.empty())
      {
         queryProgress();
         return;
      }
      U32 left = 0;
      // Broadcast pings are not counted as servers left; when nothing else is waiting the message
      // says that LAN servers are awaited.
      for (const PendingPing& p : gQuery.pings)
         left += !p.broadcast;
      char message[64], value[32];
      if (left)
         std::snprintf(message, sizeof(message), "Pinging servers: %u left...", left);
      else
         std::snprintf(message, sizeof(message), "Waiting for lan servers...");
      // Pings fill the first half of the progress. With 10 pinged and 4 left it is (10 - 4) / 20 =
      // 0.3, and 0.5 when all are through.
      const F32 v = gQuery.pinged ? F32(S32(gQuery.pinged) - S32(left)) / F32(2 * gQuery.pinged) : 0.0f;
      std::snprintf(value, sizeof(value), "%g", v);
      status("ping", message, value);
   }

   void queryProgress()
   {
      if (!gQuery.pings.empty())
         return;
      const U32 left = U32(gQuery.queries.size());
      char message[64], value[32];
      std::snprintf(message, sizeof(message), "Querying servers: %u left...", left);
      // Info queries fill the second half. With 4 queried and 1 left it is 0.5 + 3 / 8 = 0.875.
      const F32 v = gQuery.queried ? 0.5f + F32(S32(gQuery.queried) - S32(left)) / F32(2 * gQuery.queried) : 0.5f;
      std::snprintf(value, sizeof(value), "%g", v);
      status("query", message, value);
   }

   // ---- answers to the browser

   void onGameTypesResponse(BitStream* s)
   {
      // Two lists follow each other, each with a count byte and counted texts. Both are read
      // completely before the scripts' lists are cleared, so a packet that ends too early changes
      // nothing.
      U8 n = 0;
      s->read(&n);
      std::vector<std::string> games, missions;
      for (U32 i = 0; i < n && !s->getError(); i++)
      {
         std::string t;
         if (readCounted(s, &t))
            games.push_back(t);
      }
      U8 m = 0;
      s->read(&m);
      for (U32 i = 0; i < m && !s->getError(); i++)
      {
         std::string t;
         if (readCounted(s, &t))
            missions.push_back(t);
      }
      if (s->getError())
         return;
      Con::executeFunctionArgs(1, "onClearGameTypes");
      for (const std::string& t : games)
         Con::executeFunctionArgs(2, "onAddGameType", t.c_str());
      Con::executeFunctionArgs(1, "onClearMissionTypes");
      for (const std::string& t : missions)
         Con::executeFunctionArgs(2, "onAddMissionType", t.c_str());
   }

   void onServerListResponse(const NetAddressRecord& from, BitStream* s, U32 key)
   {
      if (!gQuery.active)
         return;
      U8 index = 0, total = 0;
      U16 count = 0;
      s->read(&index);
      s->read(&total);
      s->read(&count);
      if (s->getError())
         return;
      ListPacketRecord* record = nullptr;
      // The first packet must carry the key of the latest list request. Later ones must match a
      // missing packet by index and key, so a repeated packet, or one already given up, is
      // ignored.
      if (!gQuery.gotFirstListPacket)
      {
         if (key != gQuery.masterKey)
            return;
      }
      else
      {
         for (ListPacketRecord& r : gQuery.packets)
            if (r.index == index && r.key == key)
               record = &r;
         if (!record)
            return;
      }
      // At most the entries the bytes left can hold.
      const U32 bytesLeft = U32(s->getStreamSize()) > U32(s->getPosition()) ? U32(s->getStreamSize()) - U32(s->getPosition()) : 0;
      // An entry takes 6 bytes, four for the address and two for the port. A packet that announces
      // 500 servers but has 60 bytes left is read for 10.
      const U32 n = count < bytesLeft / 6 ? count : bytesLeft / 6;
      Con::printMessage("Received server list packet %u of %u from the master server (%u servers).", U32(index) + 1, U32(total), n);
      for (U32 i = 0; i < n; i++)
      {
         U8 ip[4];
         U16 port = 0;
         for (U8& b : ip)
            s->read(&b);
         s->read(&port);
         if (s->getError())
            break;
         // An all-zero address or port 0 cannot be pinged and is skipped; the entries after it are
         // still read.
         if ((ip[0] | ip[1] | ip[2] | ip[3]) == 0 || port == 0)
            continue;
         char text[64];
         std::snprintf(text, sizeof(text), "IP:%u.%u.%u.%u:%u", ip[0], ip[1], ip[2], ip[3], port);
         NetAddressRecord address;
         if (Net::parseAddress(text, &address))
            queuePing(address);
      }
      if (!gQuery.gotFirstListPacket)
      {
         gQuery.listMaster = from;
         gQuery.gotFirstListPacket = true;
         // The first packet tells how many there are, so each of the others gets a record. If
         // packet 1 of 3 (index 1) came first, records for 0 and 2 are made. They keep the
         // master's key, since one request brings all of them.
         for (U32 i = 0; i < total; i++)
         {
            if (i == index)
               continue;
            ListPacketRecord r;
            r.index = U8(i);
            r.key = gQuery.masterKey;
            r.time = now();
            r.tries = 4;
            gQuery.packets.push_back(r);
         }
         // This comes after the servers were queued: when the list has a single packet the call
         // goes straight on to stepPings, which would report that no servers were found if the
         // ping queue were still empty.
         stepListPackets(gQuery.session);
      }
      else
      {
         // The record pointer is still good here, because the loop over the servers adds to the
         // pings and not to the packets.
         for (size_t i = 0; i < gQuery.packets.size(); i++)
            if (&gQuery.packets[i] == record)
            {
               gQuery.packets.erase(gQuery.packets.begin() + S64(i));
               break;
            }
      }
   }

   // Filters hold for master queries, and not for a server the user is refreshing by hand. A
   // server not yet listed (null) is filtered.
   bool filtersApply(const ServerInfo* s)
   {
      return gQuery.filter.kind == 0 && !(s && (s->status & StatusUpdating));
   }

   void onPingResponse(const NetAddressRecord& from, BitStream* s, U32 key)
   {
      if (gQuery.pings.empty())
         return;
      // queuePing admits an address once, so at most one entry matches.
      size_t at = gQuery.pings.size();
      for (size_t i = 0; i < gQuery.pings.size(); i++)
         if (sameAddress(gQuery.pings[i].address, from))
            at = i;
      // Machines on the LAN answer the broadcast from their own addresses, which are not queued.
      // The key shows that the answer belongs to the broadcast; the server then gets a ping of its
      // own, and this first answer is not used further.
      if (at == gQuery.pings.size())
      {
         // A server answering a broadcast ping.
         bool fromBroadcast = false;
         for (const PendingPing& p : gQuery.pings)
            if (p.broadcast && key == ((p.session << 16) | (p.key & 0xFFFF)))
               fromBroadcast = true;
         if (fromBroadcast && !isFinished(from))
            queuePing(from);
         return;
      }
      PendingPing& p = gQuery.pings[at];
      if (key != p.key)
         return;
      char version[256], name[256];
      U32 current = 0, minimum = 0, build = 0;
      s->readString(version);
      s->read(&current);
      s->read(&minimum);
      s->read(&build);
      s->readString(name);
      if (s->getError())
         return;
      ServerInfo* info = findServer(from);
      const bool filters = filtersApply(info);
      const std::string text = addressText(from);
      bool accepted = true;
      // Two ranges must overlap: the server's protocol has to reach our minimum, and its minimum
      // must not pass our protocol. With both of ours at 12, a server at protocol 11 is refused,
      // and so is one that demands 13.
      if (std::strcmp(version, "VER1") != 0)
      {
         Con::printMessage("Server %s is a different version.", text.c_str());
         accepted = false;
      }
      else if (current < MinProtocol)
      {
         Con::printMessage("Protocol for server %s does not meet minimum protocol.", text.c_str());
         accepted = false;
      }
      else if (minimum > CurrentProtocol)
      {
         Con::printMessage("You do not meet the minimum protocol for server %s.", text.c_str());
         accepted = false;
      }
      // An incompatible server that is already listed stays, marked as timed out; one that is not
      // listed is never added. Servers that fail a filter below are removed instead.
      if (!accepted && info)
         info->status = StatusTimedOut;
      // Measured from the latest send. It is taken signed and a negative value is later stored as
      // 0.
      const S32 ping = S32(now() - p.time);
      if (accepted && filters)
      {
         if (gQuery.filter.maxPing && U32(ping < 0 ? 0 : ping) > gQuery.filter.maxPing)
         {
            Con::printMessage("Server %s filtered out by maximum ping.", text.c_str());
            accepted = false;
            removeServer(from);
         }
         else if ((gQuery.filter.filterFlags & FilterCurrentVersion) && build != U32(getAppVersionNumber()))
         {
            Con::printMessage("Server %s filtered out by version number.", text.c_str());
            accepted = false;
            removeServer(from);
         }
      }
      if (accepted)
      {
         // Looked up again, since removing or adding servers invalidates the earlier pointer. For
         // a server pinged for the first time this is where its list row is made.
         info = findOrAddServer(from);
         info->ping = U32(ping < 0 ? 0 : ping);
         info->version = build;
         // A favourite keeps the name it was saved under.
         if (info->name.empty())
            info->name = name;
         PendingPing q;
         q.address = from;
         q.session = gQuery.session;
         q.tries = 4;
         gQuery.queries.push_back(q);
         gQuery.queried++;
      }
      // Whatever the outcome, the address is finished for this session, so another list packet
      // naming it does not start a second ping. p is not used after the erase that follows.
      finish(from);
      gQuery.pings.erase(gQuery.pings.begin() + S64(at));
      if (!awaitingList())
         pingProgress();
   }

   void onInfoResponse(const NetAddressRecord& from, BitStream* s)
   {
      size_t at = gQuery.queries.size();
      for (size_t i = 0; i < gQuery.queries.size(); i++)
         if (sameAddress(gQuery.queries[i].address, from))
            at = i;
      if (at == gQuery.queries.size())
         return;
      char gameType[256], missionType[256], missionName[256], info[256];
      U8 statusByte = 0, players = 0, maxPlayers = 0, bots = 0;
      U16 cpu = 0, stateLength = 0;
      s->readString(gameType);
      s->readString(missionType);
      s->readString(missionName);
      s->read(&statusByte);
      s->read(&players);
      s->read(&maxPlayers);
      s->read(&bots);
      s->read(&cpu);
      s->readString(info);
      s->read(&stateLength);
      // The length is 16 bits, so the buffer is at most 65535 bytes. If the packet holds fewer the
      // error test below drops the answer.
      std::string state(stateLength, '\0');
      if (stateLength)
         s->read(stateLength, &state[0]);
      // Nothing has been changed up to here. After a packet that ends too early the query stays
      // queued and stepPings tries it again.
      if (s->getError())
         return;
      gQuery.queries.erase(gQuery.queries.begin() + S64(at));
      queryProgress();
      // Looked up after queryProgress, whose script callback could change the list and leave an
      // older pointer invalid.
      ServerInfo* server = findServer(from);
      if (!server)
         return;
      const bool filters = filtersApply(server);
      // Taken now because the status is overwritten further down, and with it the updating bit.
      const bool updating = (server->status & StatusUpdating) != 0;
      const std::string text = addressText(from);
      const QueryFilter& f = gQuery.filter;
      // Removes the server from the list, so the server pointer is dead afterwards; that is why
      // each use returns at once. The first %s of the format is the server's address, and formats
      // that need no more simply ignore a and b.
      auto drop = [&](const char* fmt, const char* a = nullptr, const char* b = nullptr) {
         Con::printMessage(fmt, text.c_str(), a, b);
         removeServer(from);
      };
      if (!server->hasGameType || dStricmp(server->gameType.c_str(), gameType) != 0)
      {
         server->gameType = gameType;
         server->hasGameType = true;
      }
      if (filters && dStricmp(f.gameType.c_str(), "any") != 0 && dStricmp(f.gameType.c_str(), gameType) != 0)
         return drop("Server %s filtered out by rules set. (%s:%s)", f.gameType.c_str(), gameType);
      if (!server->hasMissionType || server->missionType != missionType)
      {
         server->missionType = missionType;
         server->hasMissionType = true;
      }
      if (filters && dStricmp(f.missionType.c_str(), "any") != 0 && dStricmp(f.missionType.c_str(), missionType) != 0)
         return drop("Server %s filtered out by mission type. (%s:%s)", f.missionType.c_str(), missionType);
      // "desert.mis" is shown as "desert".
      if (char* dot = std::strstr(missionName, ".mis"))
         *dot = 0;
      server->missionName = missionName;
      server->hasMissionName = true;
      // The server's byte replaces the whole status, which clears the querying, updating and
      // timed-out bits. StatusResponded is added once the two flag filters have passed.
      server->status = statusByte;
      if (filters && (f.filterFlags & FilterDedicated) && !(statusByte & StatusDedicated))
         return drop("Server %s filtered out by dedicated flag.");
      if (filters && (f.filterFlags & FilterNotPassworded) && (statusByte & StatusPassworded))
         return drop("Server %s filtered out by no-password flag.");
      server->status |= StatusResponded;
      server->playerCount = players;
      if (filters && (players < f.minPlayers || players > f.maxPlayers))
         return drop("Server %s filtered out by player count.");
      server->maxPlayers = maxPlayers;
      server->botCount = bots;
      if (filters && bots > f.maxBots)
         return drop("Server %s filtered out by maximum bot count.");
      server->cpuSpeed = cpu;
      if (filters && cpu < f.minCpu)
         return drop("Server %s filtered out by minimum CPU speed.");
      // Replaced on the first answer or during a refresh; otherwise the text already shown stays.
      if (!server->hasInfo || (updating && server->infoString != info))
      {
         server->infoString = info;
         server->hasInfo = true;
      }
      if (!server->hasState || (updating && server->statusString != state))
      {
         server->statusString = state;
         server->hasState = true;
      }
   }

   // ---- server side

   bool isMasterAddress(const NetAddressRecord& from, bool portToo)
   {
      // Compares the four address bytes and, with portToo, the port as well. The preferences are
      // read on each call, so a changed master list takes effect at once.
      for (const MasterInfo& m : readMasterList())
         if (std::memcmp(m.address.netNum, from.netNum, 4) == 0 && (!portToo || m.address.port == from.port))
            return true;
      return false;
   }

   /// Answers to unknown machines are tracked per host: at most 4 answers a second to one
   /// address (whatever the port), and an info answer (up to a datagram) only to an address
   /// and port whose ping this server answered in the last minute. Entries age out; when the
   /// tables are full of live entries, new addresses wait instead of wiping the others.
   enum { AnswersPerSecond = 4, PingExchangeMs = 60000, MaxTrackedAddresses = 65536 };

   // A fixed window of one second for one host: when it began and how many answers were asked for
   // since.
   struct AnswerWindow
   {
      U32 start = 0, count = 0;
   };
   std::unordered_map<U32, AnswerWindow> gAnswerWindows;
   std::unordered_map<U64, U32> gPingExchanges;
   U32 gLastAnswerSweep = 0;

   U32 hostKey(const NetAddressRecord& from)
   {
      // The first byte becomes the highest, so bytes 1, 2, 3, 4 give 0x01020304. hostPortKey puts
      // the port below it: with port 28000 (0x6D60) the key is 0x010203046D60.
      return U32(from.netNum[0]) << 24 | U32(from.netNum[1]) << 16 | U32(from.netNum[2]) << 8 | from.netNum[3];
   }

   U64 hostPortKey(const NetAddressRecord& from) { return U64(hostKey(from)) << 16 | from.port; }

   void sweepAnswerTables(U32 t)
   {
      // Walking the tables is limited to about once a second, unless one of them is full; then
      // each call sweeps, so that room is found as soon as entries age out.
      if (t - gLastAnswerSweep < 1000 && gAnswerWindows.size() < MaxTrackedAddresses &&
          gPingExchanges.size() < MaxTrackedAddresses)
         return;
      gLastAnswerSweep = t;
      // erase returns the following entry, so the walk goes on correctly after a removal.
      for (auto it = gAnswerWindows.begin(); it != gAnswerWindows.end();)
         it = t - it->second.start >= 1000 ? gAnswerWindows.erase(it) : std::next(it);
      for (auto it = gPingExchanges.begin(); it != gPingExchanges.end();)
         it = t - it->second >= PingExchangeMs ? gPingExchanges.erase(it) : std::next(it);
   }

   bool allowAnswer(const NetAddressRecord& from)
   {
      const U32 t = now();
      sweepAnswerTables(t);
      auto found = gAnswerWindows.find(hostKey(from));
      if (found == gAnswerWindows.end())
      {
         // With the table full even after the sweep, a new host gets no answer, while hosts
         // already tracked are served as before.
         if (gAnswerWindows.size() >= MaxTrackedAddresses)
            return false;
         found = gAnswerWindows.emplace(hostKey(from), AnswerWindow{t, 0}).first;
      }
      AnswerWindow& w = found->second;
      if (t - w.start >= 1000)
      {
         w.start = t;
         w.count = 0;
      }
      // Requests beyond the limit are counted too. The fourth in a window gives 4 <= 4 and is
      // answered, the fifth is not. Calling this uses up an answer, so it belongs last in a chain
      // of conditions.
      return ++w.count <= AnswersPerSecond;
   }

   void notePingExchange(const NetAddressRecord& from)
   {
      // A full table still lets known addresses renew their time. A new one is not recorded, and
      // its info request will then go unanswered.
      if (gPingExchanges.size() < MaxTrackedAddresses || gPingExchanges.count(hostPortKey(from)))
         gPingExchanges[hostPortKey(from)] = now();
   }

   bool completedPingExchange(const NetAddressRecord& from)
   {
      auto found = gPingExchanges.find(hostPortKey(from));
      // The age is tested here as well because the sweep may not have removed an old entry yet.
      return found != gPingExchanges.end() && now() - found->second < PingExchangeMs;
   }

   void onPingRequest(const NetAddressRecord& from, U8 flags, U32 key)
   {
      if (!GNet || !GNet->getAllowConnections() || (flags & OfflineQuery))
         return;
      // A single-player game stays hidden. Because that test comes first, a hidden server does not
      // fill the answer tables.
      if (dStricmp(Con::getGlobalVariable("Server::ServerType"), "SinglePlayer") == 0 || !allowAnswer(from))
         return;
      const bool counted = (flags & NoStringCompress) != 0;
      // The request's key goes back unchanged: onPingResponse uses it to find the try that was
      // answered.
      BitStream* out = header(GamePingResponse, flags, key);
      writeText(out, "VER1", counted);
      out->write(U32(CurrentProtocol));
      out->write(U32(MinProtocol));
      out->write(U32(getAppVersionNumber()));
      writeText(out, Con::getGlobalVariable("Pref::Server::Name"), counted, 24);
      send(from);
      // From now on this address and port may ask for the info answer, for one minute.
      notePingExchange(from);
   }

   U8 serverStatusByte()
   {
      // Bits 1 and 2 are the values of StatusDedicated and StatusPassworded; the browser copies
      // this byte into the server's status. An empty password counts as none.
      U8 s = 0;
      if (Con::getBoolVariable("$Server::Dedicated"))
         s |= 1;
      const char* password = Con::getGlobalVariable("Pref::Server::Password");
      if (password && *password)
         s |= 2;
      return s;
   }

   void onInfoRequest(const NetAddressRecord& from, U8 flags, U32 key)
   {
      // The answer is many times the request: only for a browser that pinged first.
      if (!GNet || !GNet->getAllowConnections() || (flags & OfflineQuery) || !completedPingExchange(from) ||
          !allowAnswer(from))
         return;
      const bool counted = (flags & NoStringCompress) != 0;
      // The script answer is taken first: it may itself send packets.
      std::string state = Con::evaluateScript("onServerInfoQuery();");
      BitStream* out = header(GameInfoResponse, flags, key);
      writeText(out, Con::getGlobalVariable("Server::GameType"), counted);
      writeText(out, Con::getGlobalVariable("Server::MissionType"), counted);
      writeText(out, Con::getGlobalVariable("Server::MissionName"), counted);
      out->write(serverStatusByte());
      out->write(U8(Con::getIntVariable("$Server::PlayerCount")));
      out->write(U8(Con::getIntVariable("$Pref::Server::MaxPlayers")));
      out->write(U8(Con::getIntVariable("$Server::BotCount")));
      out->write(U16(Platform::SystemInfo.processor.mhz));
      writeText(out, Con::getGlobalVariable("Pref::Server::Info"), counted);
      // The long text is cut so that the answer fits one datagram.
      const U32 used = U32(out->getPosition()) + 2;
      const U32 room = used < BitStream::PacketBufferSize ? BitStream::PacketBufferSize - used : 0;
      if (state.size() > room)
         state.resize(room);
      out->write(U16(state.size()));
      out->write(U32(state.size()), state.data());
      send(from);
   }

   void onMasterInfoRequest(const NetAddressRecord& from, U8 flags, U32 key)
   {
      if (!GNet || !GNet->getAllowConnections())
         return;
      // Address and port must both match a configured master. Other machines are at most logged
      // and get no answer.
      const bool master = isMasterAddress(from, true);
      if (NetLog::allow(master ? NetLog::Traffic : NetLog::Refused, from))
         Con::printMessage("Received info request from %s [%s].", master ? "a master server" : "a machine",
                           addressText(from).c_str());
      if (!master)
         return;
      BitStream* out = header(GameMasterInfoResponse, flags, key);
      writeCounted(out, Con::getGlobalVariable("Server::GameType"));
      writeCounted(out, Con::getGlobalVariable("Server::MissionType"));
      out->write(U8(Con::getIntVariable("$Pref::Server::MaxPlayers")));
      out->write(U32(Con::getIntVariable("$Pref::Server::RegionMask")));
      out->write(U32(getAppVersionNumber()));
      out->write(serverStatusByte());
      out->write(U8(Con::getIntVariable("$Server::BotCount")));
      out->write(U32(Platform::SystemInfo.processor.mhz));
      const S32 players = Con::getIntVariable("$Server::PlayerCount");
      // Sent as a byte and used as the number of entries that follow, so it is held between 0 and
      // 255.
      const U8 count = U8(players < 0 ? 0 : (players > 255 ? 255 : players));
      out->write(count);
      const char* guids = Con::getGlobalVariable("Server::GuidList");
      U32 written = 0;
      // The ids are separated by tabs. Writing stops at the player count even when the text holds
      // more.
      for (const char* p = guids; p && *p && written < count;)
      {
         out->write(U32(std::strtoul(p, nullptr, 10)));
         written++;
         const char* tab = std::strchr(p, '\t');
         if (!tab)
            break;
         p = tab + 1;
      }
      // Missing ids are filled with 0, so the number of entries always equals the count sent
      // before them. With 3 players and the ids 5 and 7 the packet carries 5, 7, 0.
      for (; written < count; written++)
         out->write(U32(0));
      send(from);
   }

   void stepHeartbeat(U32 number)
   {
      // The number here is the heartbeat's own and not the query session, so new browser queries
      // do not stop the heartbeat. Starting or stopping raises it, which ends the chain that was
      // running.
      if (number != gQuery.heartbeat)
         return;
      for (const MasterInfo& m : readMasterList())
      {
         Con::printMessage("Sending heartbeat to master server [%s]", addressText(m.address).c_str());
         header(GameHeartbeat, 0, gQuery.session << 16);
         send(m.address);
      }
      // The next round is due in 120000 ms, 2 minutes. The master list is read again each time.
      post(stepHeartbeat, number, 120000);
   }

   void startQuery()
   {
      // Common start of the master and LAN queries: it empties the lists and opens a new session.
      // The filter is left alone, so the caller has to set it before the first step runs.
      gQuery.active = true;
      gQuery.gotFirstListPacket = false;
      clearServerList();
   }

   // Keeps the low 8 bits, so "300" becomes 44; a text that is no number becomes 0.
   U8 argU8(const char* text) { return U8(std::strtoul(text, nullptr, 10)); }

   /// The numeric limits as the query functions take them: minimum and maximum players,
   /// maximum bots, region mask, maximum ping, minimum CPU and filter flags.
   void readLimits(QueryFilter& f, const char** argv)
   {
      f.minPlayers = argU8(argv[0]);
      f.maxPlayers = argU8(argv[1]);
      f.maxBots = argU8(argv[2]);
      f.regionMask = U32(std::strtoul(argv[3], nullptr, 10));
      f.maxPing = U32(std::strtoul(argv[4], nullptr, 10));
      f.minCpu = U16(std::strtoul(argv[5], nullptr, 10));
      f.filterFlags = argU8(argv[6]);
   }
}

// ---- dispatch ------------------------------------------------------------------------------------------

void ServerQuery::handleInfoPacket(const NetAddressRecord* address, U8 type, BitStream* stream)
{
   // The type byte has already been read by the caller, so the stream stands at the flags. Types
   // without a case are ignored, as is a packet too short for flags and key.
   U8 flags = 0;
   U32 key = 0;
   stream->read(&flags);
   stream->read(&key);
   if (stream->getError())
      return;
   switch (type)
   {
   case GameTypesResponse: onGameTypesResponse(stream); break;
   case MasterServerListResponse: onServerListResponse(*address, stream, key); break;
   case GameMasterInfoRequest: onMasterInfoRequest(*address, flags, key); break;
   case GamePingRequest: onPingRequest(*address, flags, key); break;
   case GamePingResponse: onPingResponse(*address, stream, key); break;
   case GameInfoRequest: onInfoRequest(*address, flags, key); break;
   case GameInfoResponse: onInfoResponse(*address, stream); break;
   default: break;
   }
}

#if defined(ORVANE_TEST_SEAMS) || defined(ORVANE_FUZZING)
// The key that nextKey gave last, as long as the session has not changed since. Tests use it to
// build matching answers.
U32 ServerQuery::lastSentKey()
{
   return (gQuery.session << 16) | (gQuery.sequence & 0xFFFF);
}
#endif

void ServerQuery::consoleInit()
{
   Con::bindVariable("MasterServerAddress", TypeString, &gMasterServerAddress);
   gMasterServerAddress = "";
}

// ---- script functions ---------------------------------------------------------------------------------------

ConsoleFunction(queryMasterServer, void, 11, 11,
                "(flags, gametype, missiontype, minplayers, maxplayers, maxbots, regionmask, maxping, mincpu, filterflags)")
{
   // Comes first because it ends the old query. Filter, masters and tries are then set before
   // stepMasterRequest, which sends the first request in this same call.
   startQuery();
   status("start", "Querying master server", "0");
   QueryFilter f;
   f.kind = 0;
   f.queryFlags = argU8(argv[1]);
   f.gameType = argv[2];
   f.missionType = argv[3];
   // argv[0] is the function's name, so the minimum player count is argv[4] here, and argv[5] in
   // queryLanServers, where a port comes first.
   readLimits(f, argv + 4);
   gQuery.filter = f;
   gQuery.masters = readMasterList();
   if (!pickMasterServer())
   {
      Con::printError("No master servers found!");
      gQuery.active = false;
      status("done", "No master servers found.", "0");
      return;
   }
   stepMasterRequest(gQuery.session);
}

ConsoleFunction(queryLanServers, void, 12, 12,
                "(port, flags, gametype, missiontype, minplayers, maxplayers, maxbots, regionmask, maxping, mincpu, filterflags)")
{
   startQuery();
   loadFavorites();
   QueryFilter f;
   f.kind = 2;
   readLimits(f, argv + 5);
   gQuery.filter = f;
   char text[64];
   std::snprintf(text, sizeof(text), "IP:BROADCAST:%u", U32(std::strtoul(argv[1], nullptr, 10)));
   NetAddressRecord address;
   if (Net::parseAddress(text, &address))
      queuePing(address, true);
   // Reported before stepPings, which can finish the query at once and report its end when nothing
   // was queued.
   status("start", "Querying LAN servers", "0");
   stepPings(gQuery.session, true);
}

ConsoleFunction(querySingleServer, void, 2, 3, "(address, flags) Refreshes one server.")
{
   NetAddressRecord address;
   if (!Net::parseAddress(argv[1], &address))
      return;
   // There is no startQuery here: the list and the session stay, and just this one server is asked
   // again.
   gQuery.active = true;
   // A single server never waits for a master list.
   gQuery.filter.kind = 2;
   // The updating bit makes onInfoResponse replace the info and state texts it would otherwise
   // keep.
   if (ServerInfo* s = findServer(address))
      s->status = StatusUpdating;
   // queuePing refuses finished addresses, so a server answered earlier has to be taken off that
   // list to be pinged again.
   for (size_t i = 0; i < gQuery.finished.size(); i++)
      if (sameAddress(gQuery.finished[i], address))
      {
         gQuery.finished.erase(gQuery.finished.begin() + S64(i));
         break;
      }
   status("start", "Refreshing server...", "0");
   gQuery.pinged = gQuery.queried = 0;
   queuePing(address);
   stepPings(gQuery.session, true);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "() Ends the running server query.")
{
   if (!gQuery.active)
      return;
   Con::printMessage("Server query canceled.");
   // The servers found so far stay listed. The session does not change, so a ping step already
   // scheduled still runs, finds its queues empty and reports the end.
   gQuery.packets.clear();
   gQuery.pings.clear();
   gQuery.queries.clear();
   gQuery.active = false;
}

ConsoleFunction(stopServerQuery, void, 1, 1, "() Stops pinging; the servers already answering are still queried.")
{
   if (!gQuery.active)
      return;
   // With no packet missing any more, the next list step goes straight on to the pings and
   // queries.
   gQuery.packets.clear();
   // With no ping left to stop, the info queries are what is running, so a second call ends the
   // query altogether.
   if (gQuery.pings.empty())
   {
      Con::printMessage("Server query canceled.");
      gQuery.queries.clear();
      gQuery.active = false;
      return;
   }
   // Marked as finished so that they are not queued again in this session. Once the ping queue is
   // empty the next step goes on to the info queries.
   for (const PendingPing& p : gQuery.pings)
      finish(p.address);
   gQuery.pings.clear();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "() Advertises this server to the master servers every 2 minutes.")
{
   // Raising the number first ends a heartbeat already running, so calling this twice does not
   // send twice as often. The first heartbeat goes out immediately.
   gQuery.heartbeat++;
   stepHeartbeat(gQuery.heartbeat);
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "() Stops the heartbeat.")
{
   gQuery.heartbeat++;
}

ConsoleFunction(getServerCount, S32, 1, 1, "() Servers in the browser list.")
{
   return S32(gQuery.servers.size());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "(index) Sets the $ServerInfo:: variables from one server.")
{
   // The index is a position in the list, valid until a server is removed; scripts should run
   // through the list while nothing changes it. Out of range gives false and leaves the variables
   // as they were.
   const S32 index = Con::textToS32(argv[1]);
   if (index < 0 || index >= S32(gQuery.servers.size()))
      return false;
   const ServerInfo& s = gQuery.servers[size_t(index)];
   // The variable is signed, so a timed-out server (0x80000000) shows as a negative number.
   Con::setIntVariable("ServerInfo::Status", S32(s.status));
   Con::setGlobalVariable("ServerInfo::Address", addressText(s.address).c_str());
   Con::setGlobalVariable("ServerInfo::Name", s.name.c_str());
   Con::setGlobalVariable("ServerInfo::GameType", s.gameType.c_str());
   Con::setGlobalVariable("ServerInfo::MissionName", s.missionName.c_str());
   Con::setGlobalVariable("ServerInfo::MissionType", s.missionType.c_str());
   Con::setGlobalVariable("ServerInfo::State", s.statusString.c_str());
   Con::setGlobalVariable("ServerInfo::Info", s.infoString.c_str());
   Con::setIntVariable("ServerInfo::PlayerCount", s.playerCount);
   Con::setIntVariable("ServerInfo::MaxPlayers", s.maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", s.botCount);
   Con::setIntVariable("ServerInfo::Version", S32(s.version));
   Con::setIntVariable("ServerInfo::Ping", S32(s.ping));
   Con::setIntVariable("ServerInfo::CPUSpeed", S32(s.cpuSpeed));
   Con::setBoolVariable("ServerInfo::Favorite", s.favorite);
   Con::setBoolVariable("ServerInfo::Dedicated", (s.status & StatusDedicated) != 0);
   Con::setBoolVariable("ServerInfo::Password", (s.status & StatusPassworded) != 0);
   return true;
}
