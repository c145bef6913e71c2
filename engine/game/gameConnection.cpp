/*
 * Carries a connection through its handshake: the initiator writes the request data, the other
 * side judges it in readRequestData and answers with accept data, and onHandshakeComplete then
 * switches on events and ghosts. Script hears of the steps through callback(); on the server side
 * a timeout, drop or packet error stores a reason first, and onRemove hands it to "onDrop". The
 * ban list is a separate part built on one shared vector. readRequestData does not consult it, but
 * a script handler of "onConnectRequest" can do so through the BanList functions.
 */
#include "game/gameConnection.h"

#include "console/compiler.h"
#include "console/consoleTypes.h"
#include "console/pathExpand.h"
#include "core/bitStream.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "game/net/net.h"
#include "platform/platformString.h"
#include "sim/netInterface.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <ctime>

const char* const GameConnection::GameString = "Orvane Game Engine Demo";

namespace
{
   S32 gLagThreshold = 0;

   /// Equal texts, compared in time that depends only on the lengths.
   bool sameSecret(const std::string& a, const std::string& b)
   {
      const size_t n = a.size() > b.size() ? a.size() : b.size();
      // Seeding with the lengths keeps texts of unequal size apart even where the longer one's
      // extra bytes are zero, since the loop pads the shorter one with zeros.
      U32 difference = U32(a.size() ^ b.size());
      for (size_t i = 0; i < n; i++)
         difference |= U32(U8(i < a.size() ? a[i] : 0) ^ U8(i < b.size() ? b[i] : 0));
      return difference == 0;
   }
}

IMPLEMENT_CONOBJECT(GameConnection);

GameConnection::GameConnection() {}

void GameConnection::consoleInit()
{
   Con::bindVariable("Pref::Net::LagThreshold", TypeS32, &gLagThreshold);
}

// Runs a script callback on this object. The name fills slots 0 and 1 and the arguments start at
// slot 2, the same place from which the script methods below read theirs; two arguments therefore
// make a call of four entries.
void GameConnection::callback(const char* name, S32 argc, const char** argv)
{
   const char* call[Con::MaxArgs + 2];
   call[0] = name;
   call[1] = name;
   S32 n = 2;
   // Arguments past Con::MaxArgs are dropped, which keeps the loop inside the array.
   for (S32 i = 0; i < argc && n < Con::MaxArgs + 2; i++)
      call[n++] = argv[i];
   Con::execute(this, n, call);
}

// Replaces the earlier arguments with copies, so the caller's array need not outlive the call.
// Those past MaxConnectArgs are ignored, which keeps the count within what readRequestData
// accepts.
void GameConnection::setConnectArgs(S32 argc, const char** argv)
{
   mConnectArgs.clear();
   for (S32 i = 0; i < argc && i < MaxConnectArgs; i++)
      mConnectArgs.emplace_back(argv[i]);
}

void GameConnection::setDisconnectReason(const char* reason)
{
   // Keeps at most 255 bytes; reason must not be null. It has to be set before the object is
   // deleted, because onRemove is where it is sent and passed to script.
   mDisconnectReason.assign(reason, std::min<size_t>(std::strlen(reason), 255));
}

// ---- handshake data ----------------------------------------------------------------------------------

void GameConnection::writeRequestData(BitStream* stream)
{
   // The order of the fields is the wire format and must match readRequestData step by step:
   // parent data, game string, current version, minimum version, password, argument count,
   // arguments. A field added on one side alone shifts all that follow.
   Parent::writeRequestData(stream);
   stream->writeString(GameString);
   stream->write(U32(CurrentProtocolVersion));
   stream->write(U32(MinRequiredProtocolVersion));
   stream->writeString(mJoinPassword.c_str());
   stream->write(U32(mConnectArgs.size()));
   for (const std::string& arg : mConnectArgs)
      stream->writeString(arg.c_str());
}

// Judges a request and stops at the first failure, with a code or the script's own text in *error.
// The cheap checks come first, so script is asked only about a request with the right game,
// version, password and argument count. *error has to outlive the call, hence string literals or
// mRejectReason.
bool GameConnection::readRequestData(BitStream* stream, const char** error)
{
   if (!Parent::readRequestData(stream, error))
      return false;
   // One buffer serves the game string, the password and each argument in turn, so a text must be
   // compared or copied before the next readString.
   char text[256];
   U32 current = 0, minimum = 0;
   stream->readString(text);
   stream->read(&current);
   stream->read(&minimum);
   if (stream->getError() || std::strcmp(text, GameString) != 0)
   {
      *error = "CHR_GAME";
      return false;
   }
   // The peer's newest version is older than the oldest one accepted here: with the minimum at 12,
   // a peer at 11 stops at this test.
   if (current < MinRequiredProtocolVersion)
   {
      *error = "CHR_PROTOCOL_LESS";
      return false;
   }
   // The reverse case: a peer that needs at least 13 cannot talk to a side whose current version
   // is 12.
   if (minimum > CurrentProtocolVersion)
   {
      *error = "CHR_PROTOCOL_GREATER";
      return false;
   }
   // Both sides settle on the lower of the two current versions. A peer at 14 that still accepts
   // 12 gets 12.
   setProtocolVersion(current < CurrentProtocolVersion ? current : U32(CurrentProtocolVersion));

   stream->readString(text);
   const char* password = Con::getGlobalVariable("Pref::Server::Password");
   // An empty server password admits any text. The field is read in either case, as the argument
   // count follows it in the stream.
   if (stream->getError() || (password[0] && !sameSecret(text, password)))
   {
      *error = "CHR_PASSWORD";
      return false;
   }

   U32 count = 0;
   stream->read(&count);
   // Has to come before the loop: the limit also guarantees that argv and call below have room for
   // every argument.
   if (stream->getError() || count > MaxConnectArgs)
   {
      *error = "CR_INVALID_ARGS";
      return false;
   }
   // The arguments stay in the member because argv below points into these strings and
   // onHandshakeComplete passes them on to "onConnect".
   mConnectArgs.clear();
   for (U32 i = 0; i < count; i++)
   {
      stream->readString(text);
      mConnectArgs.emplace_back(text);
   }
   if (stream->getError())
   {
      *error = "CR_INVALID_ARGS";
      return false;
   }

   char address[Net::MaxAddressText];
   if (isLocalConnection())
      std::strcpy(address, "local");
   else
      Net::formatAddress(&getNetAddress(), address);
   const char* argv[MaxConnectArgs + 1];
   argv[0] = address;
   for (U32 i = 0; i < count; i++)
      argv[i + 1] = mConnectArgs[i].c_str();
   // Two slots for the name, one for the address and up to 16 arguments make 19. With three
   // arguments, six entries are passed.
   const char* call[MaxConnectArgs + 3];
   call[0] = call[1] = "onConnectRequest";
   for (U32 i = 0; i <= count; i++)
      call[i + 2] = argv[i];
   const char* result = Con::execute(this, S32(count + 3), call);
   // An empty result accepts the request; any other text refuses it and becomes the reason.
   // Copying it into a member keeps *error valid after the return.
   if (result && result[0])
   {
      mRejectReason = result;
      *error = mRejectReason.c_str();
      return false;
   }
   return true;
}

void GameConnection::writeAcceptData(BitStream* stream)
{
   stream->write(getProtocolVersion());
}

bool GameConnection::readAcceptData(BitStream* stream, const char** error)
{
   if (!Parent::readAcceptData(stream, error))
      return false;
   U32 version = 0;
   stream->read(&version);
   // With both version constants at 12, 12 is the one answer that passes.
   if (stream->getError() || version != CurrentProtocolVersion)
   {
      *error = "CHR_PROTOCOL";
      return false;
   }
   setProtocolVersion(version);
   return true;
}

// ---- packets -----------------------------------------------------------------------------------------------

void GameConnection::readPacketData(BitStream* stream)
{
   // Reader and writer must both begin a packet with an empty prefix buffer and a cleared
   // reference flag. The array is local, so it has to be detached again before the method returns.
   char prefix[256] = "";
   stream->attachPrefixBuffer(prefix);
   stream->clearReferenceFlag();
   SimObjectPtr<NetConnection> self(this);
   Parent::readPacketData(stream);
   stream->clearReferenceFlag();
   stream->attachPrefixBuffer(nullptr);
}

void GameConnection::writePacketData(BitStream* stream, SentPacketRecord* record)
{
   char prefix[256] = "";
   stream->attachPrefixBuffer(prefix);
   stream->clearReferenceFlag();
   Parent::writePacketData(stream, record);
   stream->clearReferenceFlag();
   stream->attachPrefixBuffer(nullptr);
}

// ---- life cycle ---------------------------------------------------------------------------------------------

void GameConnection::onHandshakeComplete(bool isInitiator)
{
   // Events and string translation are enabled on both sides, while ghosts go one way: the
   // accepting side sends them and the initiator receives them.
   setEventSending(true);
   enableStringTranslation(true);
   if (isInitiator)
   {
      setGhostReceiving(true);
      setTypeFlag(ConnectionToServer);
      // Registered before the callback, so that a handler of "onConnectionAccepted" can already
      // find it with getServerConnection.
      NetConnection::setServerConnection(this);
      Con::printMessage("Connection established %d", S32(getId()));
      callback("onConnectionAccepted");
   }
   else
   {
      setGhostSending(true);
      // Set before "onConnect" runs, so that a connection removed from within that callback still
      // gets its "onDrop".
      mAccepted = true;
      if (SimGroup* group = Sim::getClientGroup())
         group->addObject(this);
      std::vector<const char*> argv;
      for (const std::string& arg : mConnectArgs)
         argv.push_back(arg.c_str());
      callback("onConnect", S32(argv.size()), argv.data());
   }
}

void GameConnection::onConnectRequestTimedOut()
{
   callback("onConnectRequestTimedOut");
}

void GameConnection::onConnectRequestRejected(const char* reason)
{
   callback("onConnectRequestRejected", 1, &reason);
}

// Uses the same callback as a refused request, so script handles both failures in one place.
void GameConnection::onConnectAcceptFailed(const char* reason)
{
   callback("onConnectRequestRejected", 1, &reason);
}

void GameConnection::onConnectionTimedOut()
{
   // A client's script is told at once. On the server the reason is only stored, and "onDrop"
   // delivers it when the object is removed.
   if (isConnectionToServer())
   {
      Con::printMessage("Connection to server timed out");
      callback("onConnectionTimedOut");
   }
   else
   {
      Con::printMessage("Client %d timed out.", S32(getId()));
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::onConnectionDropped(const char* reason)
{
   if (isConnectionToServer())
   {
      Con::printMessage("Connection with server lost.");
      callback("onConnectionDropped", 1, &reason);
   }
   else
   {
      Con::printMessage("Client %d disconnected.", S32(getId()));
      setDisconnectReason(reason);
   }
}

void GameConnection::onPacketError(const char* text)
{
   // The callback may delete this connection; the handle shows afterwards whether the object still
   // exists.
   SimObjectPtr<NetConnection> self(this);
   if (isConnectionToServer())
   {
      Con::printMessage("Connection error: %s.", text);
      callback("onConnectionError", 1, &text);
   }
   else
   {
      Con::printMessage("Client %d packet error: %s.", S32(getId()), text);
      setDisconnectReason("Packet Error.");
   }
   // The handle is tested first because the other two calls need a living object. The rest avoids
   // deleting one that is already on its way out.
   if (self.isValid() && !isDeleted() && isProperlyAdded())
      deleteObject();
}

void GameConnection::onRemove()
{
   // GNet can be null, in which case no notice is sent. The base class's onRemove comes last,
   // after the notice and "onDrop" have made use of this object.
   if (isNetworkConnection() && GNet)
      GNet->sendDisconnectNotice(this, mDisconnectReason.c_str());
   // Only a client that was accepted (and got "onConnect") is dropped.
   if (!isConnectionToServer() && mAccepted)
   {
      const char* reason = mDisconnectReason.c_str();
      callback("onDrop", 1, &reason);
   }
   Parent::onRemove();
}

// ---- script methods ---------------------------------------------------------------------------------------------

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3, "(password) Sent with the next connect request.")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 0, "(args...) Sent with the next connect request (at most 16).")
{
   // The script's own arguments begin at argv[2], so a call with two of them arrives with argc 4
   // and passes on 2.
   object->setConnectArgs(argc - 2, argv + 2);
}

ConsoleMethod(GameConnection, delete, void, 2, 3, "([reason]) Deletes the connection, telling the peer the reason.")
{
   // The reason must be stored before deleteObject, as onRemove reads it.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "() The id of the client's server connection.")
{
   if (NetConnection* server = NetConnection::getServerConnection())
      return S32(server->getId());
   Con::printError("GameConnection::getServerConnection - no connection available.");
   return -1;
}

// ---- ban list -------------------------------------------------------------------------------------------------

namespace
{
   // Holds at most one entry for an id, since addAbsolute updates an entry it finds. Bans that
   // have run out stay here until isBanned drops them.
   std::vector<BanList::Entry> gBans;

   S64 nowSeconds() { return S64(std::time(nullptr)); }

   /// "ip:host:port" becomes "ip:host:*": any port of that host is banned.
   std::string wildcardAddress(const char* address)
   {
      std::string text(address, std::min<size_t>(std::strlen(address), 127));
      // The search for the port's colon starts at 3 to pass over the one in the prefix:
      // "ip:host:500" becomes "ip:host:*". A text without the prefix or without a port is stored
      // as it is.
      if (text.size() >= 3 && dStrnicmp(text.c_str(), "ip:", 3) == 0)
      {
         const size_t colon = text.find(':', 3);
         if (colon != std::string::npos)
            text = text.substr(0, colon + 1) + "*";
      }
      return text;
   }
}

// Adds a ban or changes the end of an existing one. An end in the past is ignored, so running an
// exported list again does not bring back bans that have run out; 0 passes that test because it
// means permanent.
void BanList::addAbsolute(S32 id, const char* address, S64 banTime)
{
   if (banTime != 0 && banTime < nowSeconds())
      return;
   for (Entry& e : gBans)
   {
      if (e.uniqueId == id)
      {
         // Only the time changes; the address first stored with the id stays.
         e.banTime = banTime;
         return;
      }
   }
   gBans.push_back({id, wildcardAddress(address), banTime});
}

// Turns a length into an end time: 60 given at second 1000 is stored as 1060, and -1 as 0, which
// is permanent.
void BanList::add(S32 id, const char* address, S64 banLength)
{
   addAbsolute(id, address, banLength == -1 ? 0 : nowSeconds() + banLength);
}

void BanList::removeBan(S32 id)
{
   for (auto it = gBans.begin(); it != gBans.end(); ++it)
   {
      if (it->uniqueId == id)
      {
         gBans.erase(it);
         return;
      }
   }
}

bool BanList::isBanned(S32 id, const char* address)
{
   const S64 now = nowSeconds();
   // Checking also prunes, so a call can invalidate iterators into entries(). A ban still holds
   // during its last second: an end of 1000 is kept at 1000 and erased at 1001.
   std::erase_if(gBans, [now](const Entry& e) { return e.banTime != 0 && e.banTime < now; });
   // The id or the stored address: a stored "ip:host:*" matches any port of that host.
   NetAddressRecord given;
   // Without an address that parses, the id alone decides.
   const bool parsed = address && address[0] && Net::parseAddress(address, &given);
   for (const Entry& e : gBans)
   {
      if (e.uniqueId == id)
         return true;
      if (!parsed)
         continue;
      std::string host = e.address;
      if (host.size() > 2 && host.compare(host.size() - 2, 2, ":*") == 0)
      {
         // The ":*" has to go before parsing, because a port must be digits. Type and the four
         // network bytes are then compared and the port is left out.
         host.resize(host.size() - 2);
         NetAddressRecord stored;
         if (Net::parseAddress(host.c_str(), &stored) && stored.type == given.type &&
             std::memcmp(stored.netNum, given.netNum, 4) == 0)
            return true;
      }
      else
      {
         // An entry without the wildcard must match in its port as well; one stored without a port
         // parses to Net::DefaultPort.
         NetAddressRecord stored;
         if (Net::parseAddress(host.c_str(), &stored) && Net::sameAddress(&stored, &given))
            return true;
      }
   }
   return false;
}

// Writes one addAbsolute call for each ban, so running the file restores the list. End times are
// absolute, so the time between export and reload counts towards a ban.
bool BanList::exportTo(const char* fileName)
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
      return false;
   if (!checkWriteTarget(path, "BanList::export"))
      return false;
   FileStream stream;
   if (!gResourceManager || !gResourceManager->openForWriting(&stream, path, FileStream::Write))
      return false;
   for (const Entry& e : gBans)
   {
      // Room for four characters per byte and a terminator: an address of 10 characters gets 41.
      std::string escaped(e.address.size() * 4 + 1, '\0');
      expandEscape(escaped.data(), U32(escaped.size()), e.address.c_str());
      char line[1024];
      const S32 n = std::snprintf(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %lld);\r\n",
                                  e.uniqueId, escaped.c_str(), (long long)e.banTime);
      // snprintf returns the length it wanted, which may exceed the buffer, so the count is capped
      // at 1023.
      stream.write(U32(n < S32(sizeof(line)) ? n : S32(sizeof(line)) - 1), line);
   }
   return true;
}

// Hands out the live list, not a copy; later BanList calls change what the caller sees.
const std::vector<BanList::Entry>& BanList::entries()
{
   return gBans;
}

void BanList::clear()
{
   gBans.clear();
}

// Script functions of the BanList namespace; every one acts on the one list.

ConsoleStaticMethod(BanList, addAbsolute, void, 4, 4, "(id, address, banTime) Bans the id until the time (0: for ever).")
{
   BanList::addAbsolute(Con::textToS32(argv[1]), argv[2], std::strtoll(argv[3], nullptr, 10));
}

ConsoleStaticMethod(BanList, add, void, 4, 4, "(id, address, banLength) Bans the id for banLength seconds (-1: for ever).")
{
   BanList::add(Con::textToS32(argv[1]), argv[2], std::strtoll(argv[3], nullptr, 10));
}

ConsoleStaticMethod(BanList, removeBan, void, 3, 3, "(id, address) Lifts the id's ban.")
{
   BanList::removeBan(Con::textToS32(argv[1]));
}

ConsoleStaticMethod(BanList, isBanned, bool, 3, 3, "(id, address) Whether the id or the address is banned.")
{
   return BanList::isBanned(Con::textToS32(argv[1]), argv[2]);
}

ConsoleStaticMethod(BanList, export, void, 2, 2, "(filename) Writes the list as script.")
{
   BanList::exportTo(argv[1]);
}
