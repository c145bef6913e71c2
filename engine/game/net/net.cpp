// Address records and their texts; the sockets themselves are in the platform layer.
#include "game/net/net.h"

#include "platform/platformString.h"
#include "game/net/serverQuery.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
   bool startsWithNoCase(const char* text, const char* prefix)
   {
      return dStrnicmp(text, prefix, dStrlen(prefix)) == 0;
   }

   /// n bytes written as 2n hex digits; the text after them in end.
   bool readHexBytes(const char* text, U8* out, U32 n, const char** end)
   {
      // Two digits make a byte, "7F" giving 7 * 16 + 15 = 127. The second digit is read only if
      // the first was valid, so a text that ends early is not read past its terminator. end is set
      // only on success.
      for (U32 i = 0; i < n; i++)
      {
         const S32 hi = Net::hexDigitValue(text[2 * i]);
         const S32 lo = hi < 0 ? -1 : Net::hexDigitValue(text[2 * i + 1]);
         if (lo < 0)
            return false;
         out[i] = U8(hi * 16 + lo);
      }
      *end = text + 2 * n;
      return true;
   }

   /// A port: 1 to 5 decimal digits, at most 65535, and nothing after them.
   bool readPort(const char* text, U16* port)
   {
      U32 value = 0, digits = 0;
      for (; text[digits]; digits++)
      {
         // Refusing a sixth digit keeps value at 99999 or less, so it cannot overflow before the
         // range test. "70000" fails that test; "0" passes.
         if (text[digits] < '0' || text[digits] > '9' || digits == 5)
            return false;
         value = value * 10 + U32(text[digits] - '0');
      }
      if (!digits || value > 65535)
         return false;
      *port = U16(value);
      return true;
   }
}

// Needs exactly four numbers of one to three digits, none above 255, with nothing after the last.
// On failure out may already hold the first numbers.
bool Net::parseDotted(const char* text, U8 out[4])
{
   for (U32 i = 0; i < 4; i++)
   {
      U32 value = 0, digits = 0;
      while (*text >= '0' && *text <= '9' && digits < 3)
      {
         value = value * 10 + U32(*text++ - '0');
         digits++;
      }
      if (!digits || value > 255)
         return false;
      out[i] = U8(value);
      // Only the first three numbers are followed by a dot; after the fourth, text stays put for
      // the final end test.
      if (i < 3 && *text++ != '.')
         return false;
   }
   return *text == 0;
}

namespace
{
   // Takes "broadcast" or eight hex digits, a colon and twelve more, either with an optional
   // ":port". The port keeps its default unless one is given.
   bool parseIpx(const char* text, NetAddressRecord* address)
   {
      address->type = 1;
      std::memset(address->netNum, 0, sizeof(address->netNum));
      address->port = Net::DefaultPort;
      if (startsWithNoCase(text, "broadcast"))
      {
         std::memset(address->nodeNum, 0xFF, sizeof(address->nodeNum));
         // Skips the nine letters of "broadcast"; what follows must be the end or a port, so
         // "broadcastx" fails.
         const char* rest = text + 9;
         if (!*rest)
            return true;
         return *rest == ':' && readPort(rest + 1, &address->port);
      }
      const char* p;
      // The steps rely on their order: p first lands behind the network digits, then moves past
      // the colon to where the node digits begin.
      if (!readHexBytes(text, address->netNum, 4, &p) || *p++ != ':' ||
          !readHexBytes(p, address->nodeNum, 6, &p))
         return false;
      if (!*p)
         return true;
      return *p == ':' && readPort(p + 1, &address->port);
   }
}

namespace
{
   /// One send check on every live connection to a server (or every one that is not).
   void sendPacketsTo(bool toServer)
   {
      NetObject::collapseDirtyList();
      // An in-process peer runs scripts inside a send, which may delete connections.
      std::vector<SimObjectPtr<NetConnection>> live;
      // All handles are gathered before the first send. Following getNext() between sends could
      // step from a connection that a script had just deleted; the second loop tests each handle
      // instead.
      for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
         live.emplace_back(walk);
      for (const SimObjectPtr<NetConnection>& walk : live)
         if (walk.isValid() && walk->isConnectionToServer() == toServer &&
             (walk->isLocalConnection() || walk->isNetworkConnection()))
            walk->trySendPacket(false);
   }
}

namespace Net
{
   // Gives -1 for anything else, the terminating zero included, which is what stops the loops that
   // read digits.
   S32 hexDigitValue(char c)
   {
      if (c >= '0' && c <= '9')
         return c - '0';
      if (c >= 'a' && c <= 'f')
         return c - 'a' + 10;
      if (c >= 'A' && c <= 'F')
         return c - 'A' + 10;
      return -1;
   }

   // Fills the record from "ipx:" text or from a host with an optional "ip:" prefix and port. On
   // false the record may be partly filled and must not be used.
   bool parseAddress(const char* text, NetAddressRecord* address)
   {
      if (!text || !address)
         return false;
      *address = {};
      if (startsWithNoCase(text, "ipx:"))
         return parseIpx(text + 4, address);
      if (startsWithNoCase(text, "ip:"))
         text += 3;
      // 255 characters and the terminator just fill host, a copy that is needed because the colon
      // is overwritten below.
      const size_t length = dStrlen(text);
      if (length > 255)
         return false;

      char host[256];
      std::memcpy(host, text, length + 1);
      address->type = 0;
      address->port = DefaultPort;
      if (char* colon = std::strchr(host, ':'))
      {
         *colon = 0;
         if (!readPort(colon + 1, &address->port))
            return false;
      }
      if (dStricmp(host, "broadcast") == 0)
      {
         std::memset(address->netNum, 0xFF, 4);
         return true;
      }
      // Numeric addresses are settled here, so only names reach lookUpHost, and an empty host
      // fails without a lookup.
      if (parseDotted(host, address->netNum))
         return true;
      return host[0] && lookUpHost(host, address->netNum);
   }

   // Writes forms that parseAddress can read back, as prefixes and "Broadcast" are matched there
   // without regard to case.
   void formatAddress(const NetAddressRecord* a, char text[MaxAddressText])
   {
      if (a->type == 1)
         std::snprintf(text, MaxAddressText, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d",
                       a->netNum[0], a->netNum[1], a->netNum[2], a->netNum[3], a->nodeNum[0],
                       a->nodeNum[1], a->nodeNum[2], a->nodeNum[3], a->nodeNum[4],
                       a->nodeNum[5], a->port);
      else if (a->netNum[0] == 255 && a->netNum[1] == 255 && a->netNum[2] == 255 && a->netNum[3] == 255)
         std::snprintf(text, MaxAddressText, "IP:Broadcast:%d", a->port);
      else
         std::snprintf(text, MaxAddressText, "IP:%d.%d.%d.%d:%d", a->netNum[0], a->netNum[1],
                       a->netNum[2], a->netNum[3], a->port);
   }

   // The port counts, so two ports of one host are different addresses. Node numbers are compared
   // only for type 1, the one type whose parser fills them.
   bool sameAddress(const NetAddressRecord* a, const NetAddressRecord* b)
   {
      if (a->type != b->type || std::memcmp(a->netNum, b->netNum, 4) != 0 || a->port != b->port)
         return false;
      return a->type != 1 || std::memcmp(a->nodeNum, b->nodeNum, 6) == 0;
   }

   void sendPacketsToClients() { sendPacketsTo(false); }
   void sendPacketsToServer() { sendPacketsTo(true); }
   void declareScriptVariables() { ServerQuery::consoleInit(); }
}
