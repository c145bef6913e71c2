#pragma once
// The connection class games use: the game's part of the connect request (identification,
// protocol versions, join password, connect arguments judged by "onConnectRequest"),
// events and string translation once established, and script callbacks for every step of
// a connection's life. The ban list servers consult lives here too.
#include "sim/netConnection.h"

#include <string>
#include <vector>

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   enum
   {
      CurrentProtocolVersion = 12,
      MinRequiredProtocolVersion = 12,
      MaxConnectArgs = 16,
   };
   static const char* const GameString;

   GameConnection();
   void onRemove() override;

   bool isRemotelyCreatable() const override { return true; }
   void onConnectionTimedOut() override;
   void onConnectRequestTimedOut() override;
   void onConnectionDropped(const char* reason) override;
   void onConnectRequestRejected(const char* reason) override;
   void onHandshakeComplete(bool isInitiator) override;
   void onConnectAcceptFailed(const char* reason) override;
   void writeRequestData(BitStream* stream) override;
   bool readRequestData(BitStream* stream, const char** error) override;
   void writeAcceptData(BitStream* stream) override;
   bool readAcceptData(BitStream* stream, const char** error) override;
   void readPacketData(BitStream* stream) override;
   void writePacketData(BitStream* stream, SentPacketRecord* record) override;
   void onPacketError(const char* text) override;

   void setJoinPassword(const char* password) { mJoinPassword = password; }
   void setConnectArgs(S32 argc, const char** argv);
   void setDisconnectReason(const char* reason) override;
   S32 getConnectArgCount() const { return S32(mConnectArgs.size()); }

   DECLARE_CONOBJECT(GameConnection);
   static void consoleInit();

private:
   void callback(const char* name, S32 argc = 0, const char** argv = nullptr);

   std::vector<std::string> mConnectArgs;
   std::string mJoinPassword;
   std::string mDisconnectReason;
   std::string mRejectReason;
   bool mAccepted = false; ///< onHandshakeComplete ran on this server side ("onConnect")
};

/// The one list of banned player ids.
namespace BanList
{
   struct Entry
   {
      S32 uniqueId;
      std::string address;
      S64 banTime; ///< seconds since 1970; 0 = permanent
   };
   void addAbsolute(S32 id, const char* address, S64 banTime);
   void add(S32 id, const char* address, S64 banLength);
   void removeBan(S32 id);
   bool isBanned(S32 id, const char* address);
   bool exportTo(const char* fileName);
   const std::vector<Entry>& entries();
   void clear();
}
