// Connection string tables, string mappings and remote commands between engines.
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "core/bitStream.h"
#include "platform/platformString.h"
#include "sim/netConnection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ---- connection string table ----------------------------------------------------------------

ConnectionStringTable::ConnectionStringTable(NetConnection* owner) : mOwner(owner)
{
   for (S32 i = 0; i < EntryCount; i++)
   {
      // The use list starts in index order, so unused entries are handed out from 0 upwards. An
      // index of -1 ends a list or marks an empty bucket.
      mEntries[i].index = U32(i);
      mEntries[i].prev = i - 1;
      mEntries[i].next = i + 1 < EntryCount ? i + 1 : -1;
      mBuckets[i] = -1;
   }
}

void ConnectionStringTable::unlinkUse(S32 i)
{
   // A missing neighbour means the entry is at an end of the list, so the list's own end index
   // moves instead. The caller must link the entry again, or it can no longer be chosen for reuse.
   Entry& e = mEntries[i];
   if (e.prev >= 0)
      mEntries[e.prev].next = e.next;
   else
      mLeastRecent = e.next;
   if (e.next >= 0)
      mEntries[e.next].prev = e.prev;
   else
      mMostRecent = e.prev;
   e.prev = e.next = -1;
}

void ConnectionStringTable::linkMostRecent(S32 i)
{
   // The entry must already be out of the use list, otherwise its old neighbours would keep
   // pointing at it.
   Entry& e = mEntries[i];
   e.prev = mMostRecent;
   e.next = -1;
   if (mMostRecent >= 0)
      mEntries[mMostRecent].next = i;
   else
      mLeastRecent = i;
   mMostRecent = i;
}

S32 ConnectionStringTable::indexOf(const NetStringRef& ref) const
{
   const U32 id = ref.getIndex();
   // Masking the id picks a bucket, which requires EntryCount to be a power of two. Different ids
   // can share a bucket, hence the comparison along the chain.
   for (S32 i = mBuckets[id & (EntryCount - 1)]; i >= 0; i = mEntries[i].nextHash)
      if (mEntries[i].string.getIndex() == id)
         return i;
   return -1;
}

void ConnectionStringTable::setPeerHasIt(U32 index, U32 globalId)
{
   // The entry may have been reused while its mapping was under way. If index 3 was sent for one
   // string and now holds another, the late delivery report must not mark the new one as known to
   // the peer.
   if (index < EntryCount && mEntries[index].string.getIndex() == globalId)
      mEntries[index].peerHasIt = true;
}

// Tells the peer which string a table index stands for. The receiver stores the pair through
// setRemote, and the sender marks its entry as known once delivery is reported.
class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;
   U32 mIndex = 0;
   NetStringRef mString;

public:
   NetStringEvent() {}
   NetStringEvent(U32 index, const NetStringRef& string) : mIndex(index), mString(string) {}

   void writePayload(NetConnection*, BitStream* stream) override
   {
      stream->writeUnsigned(mIndex, ConnectionStringTable::EntryBits);
      stream->writeString(mString.getString());
   }
   void readPayload(NetConnection*, BitStream* stream) override
   {
      char text[256];
      mIndex = stream->readUnsigned(ConnectionStringTable::EntryBits);
      stream->readString(text);
      if (!stream->getError())
         mString = NetStringRef(text);
   }
   void execute(NetConnection* connection) override
   {
      const char* text = mString.getString();
      Con::printMessage("Mapping string: %s to index: %d", text ? text : "", S32(mIndex));
      if (ConnectionStringTable* table = connection->getStringTable())
         table->setRemote(mIndex, mString);
   }
   void onDelivered(NetConnection* connection, bool delivered) override
   {
      // The report can come while the connection is being removed or after translation was
      // switched off, so both are checked before the table is touched.
      if (delivered && !connection->isBeingRemoved())
         if (ConnectionStringTable* table = connection->getStringTable())
            table->setPeerHasIt(mIndex, mString.getIndex());
   }
   DECLARE_CONOBJECT(NetStringEvent);
};

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

U32 ConnectionStringTable::mapString(const NetStringRef& ref, bool* peerHasIt)
{
   S32 i = indexOf(ref);
   if (i >= 0)
   {
      // A hit moves the entry to the recent end, so strings in regular use are the last to be
      // replaced. No second mapping is posted, even if the first is still unconfirmed.
      unlinkUse(i);
      linkMostRecent(i);
      if (peerHasIt)
         *peerHasIt = mEntries[i].peerHasIt;
      return U32(i);
   }
   i = mLeastRecent;
   unlinkUse(i);
   linkMostRecent(i);
   Entry& e = mEntries[i];
   const U32 oldId = e.string.getIndex();
   // The old string's id selects the chain, so the entry must be unhooked before e.string changes.
   // Walking pointers to the links lets the first and later entries be removed alike; an entry
   // never used is in no chain, and the loop just ends.
   for (S32* walk = &mBuckets[oldId & (EntryCount - 1)]; *walk >= 0; walk = &mEntries[*walk].nextHash)
   {
      if (*walk == i)
      {
         *walk = e.nextHash;
         break;
      }
   }
   e.string = ref;
   e.peerHasIt = false;
   S32& bucket = mBuckets[ref.getIndex() & (EntryCount - 1)];
   e.nextHash = bucket;
   bucket = i;
   // The peer learns of the new pairing only through this event, so peerHasIt stays false until
   // onDelivered sets it.
   mOwner->postEvent(new NetStringEvent(U32(i), ref));
   if (peerHasIt)
      *peerHasIt = false;
   return U32(i);
}

void NetConnection::enableStringTranslation(bool on)
{
   // Switching on twice keeps the existing table and its mappings. Switching off clears the
   // pointer as well, because the other functions take null to mean no translation.
   if (on && !mStringTable)
      mStringTable = new ConnectionStringTable(this);
   else if (!on)
   {
      delete mStringTable;
      mStringTable = nullptr;
   }
}

void NetConnection::prepareTaggedArgument(const char* text)
{
   // A tagged argument is the prefix byte followed by a decimal string id. Mapping it here gives
   // it a table index before a RemoteCommandEvent asks for one.
   if (text[0] != StringTagPrefixByte || !mStringTable)
      return;
   const NetStringRef ref = NetStringRef::fromId(U32(std::atoi(text + 1)));
   if (ref.getIndex())
      mStringTable->mapString(ref);
}

NetStringRef NetConnection::remoteString(U32 index) const
{
   if (!mStringTable || index >= ConnectionStringTable::EntryCount)
      return NetStringRef();
   return mStringTable->remote(index);
}

// ---- remote command arguments -----------------------------------------------------------------

namespace
{
   /// True (with the value) when the text is exactly the decimal rendering of an integer.
   bool isCanonicalInt(const char* text, S32* value)
   {
      // Only text that survives a round trip counts, so the receiver rebuilds it exactly: "007"
      // would return as "7" and "-0" as "0", and both are sent as strings.
      if (text[0] != '-' && (text[0] < '0' || text[0] > '9'))
         return false;
      errno = 0;
      char* end;
      const long long v = std::strtoll(text, &end, 10);
      // The lowest 32-bit value is left out because its magnitude needs 32 bits, while the wire
      // format has 31 and the negation would overflow.
      if (errno || *end || v < -2147483647LL || v > 2147483647LL)
         return false;
      char rendered[16];
      std::snprintf(rendered, sizeof(rendered), "%d", S32(v));
      if (std::strcmp(rendered, text) != 0)
         return false;
      *value = S32(v);
      return true;
   }
}

void writeRemoteArgument(BitStream* stream, const char* text)
{
   S32 value;
   // Two bits give the kind: 0 empty, 1 string, 2 tag, 3 integer. readRemoteArgument must use the
   // same numbers and field widths.
   if (!text[0])
      stream->writeUnsigned(0, 2);
   else if (text[0] == StringTagPrefixByte)
   {
      stream->writeUnsigned(2, 2);
      stream->writeUnsigned(U32(std::atoi(text + 1)), ConnectionStringTable::EntryBits);
   }
   else if (isCanonicalInt(text, &value))
   {
      stream->writeUnsigned(3, 2);
      // Small magnitudes take fewer bits. For 300 the flags are false then true, so it costs 2
      // kind bits, a sign, 2 flags and 15 value bits, 20 in all.
      const U32 magnitude = U32(value < 0 ? -value : value);
      stream->writeFlag(value < 0);
      if (stream->writeFlag(magnitude < 128))
         stream->writeUnsigned(magnitude, 7);
      else if (stream->writeFlag(magnitude < 32768))
         stream->writeUnsigned(magnitude, 15);
      else
         stream->writeUnsigned(magnitude, 31);
   }
   else
   {
      stream->writeUnsigned(1, 2);
      stream->writeString(text);
   }
}

void readRemoteArgument(BitStream* stream, char* buffer)
{
   // The buffer must hold at least 256 characters, the size given to snprintf below. Kind 0 leaves
   // it as the empty string.
   buffer[0] = 0;
   switch (stream->readUnsigned(2))
   {
   case 0:
      break;
   case 1:
      stream->readString(buffer);
      break;
   case 2:
      // The number is an index into the sender's table, not a string id known here;
      // RemoteCommandEvent::execute resolves it through remoteString.
      std::snprintf(buffer, 256, "%c%u", StringTagPrefixByte, stream->readUnsigned(ConnectionStringTable::EntryBits));
      break;
   default:
   {
      const bool negative = stream->readFlag();
      U32 magnitude;
      if (stream->readFlag())
         magnitude = stream->readUnsigned(7);
      else if (stream->readFlag())
         magnitude = stream->readUnsigned(15);
      else
         magnitude = stream->readUnsigned(31);
      std::snprintf(buffer, 256, "%d", negative ? -S32(magnitude) : S32(magnitude));
      break;
   }
   }
}

// ---- remote commands ---------------------------------------------------------------------------------

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   // Five bits can carry counts up to 31, so readPayload has to refuse 22 to 31 itself.
   enum { MaxRemoteCommandArgs = 21, CommandArgsBits = 5 };

   RemoteCommandEvent() {}
   RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection)
   {
      mArgc = argc > MaxRemoteCommandArgs ? MaxRemoteCommandArgs : argc;
      for (S32 i = 0; i < mArgc; i++)
      {
         if (argv[i][0] == StringTagPrefixByte)
         {
            // Script text holds a global string id, but the peer knows only table indices, so the
            // tag is rewritten. indexOf adds nothing to the table, so postRemoteCommand must have
            // mapped the string already.
            mTags[i] = NetStringRef::fromId(U32(std::atoi(argv[i] + 1)));
            const S32 index = connection->getStringTable() && mTags[i].getIndex()
                                 ? connection->getStringTable()->indexOf(mTags[i]) : -1;
            char text[16];
            std::snprintf(text, sizeof(text), "%c%d", StringTagPrefixByte, index);
            // A tag that names no string, or a connection without a table, sends nothing.
            mArgv[i] = index < 0 ? "" : text;
         }
         else
            mArgv[i] = argv[i];
      }
   }

   void writePayload(NetConnection*, BitStream* stream) override
   {
      stream->writeUnsigned(U32(mArgc), CommandArgsBits);
      for (S32 i = 0; i < mArgc; i++)
         writeRemoteArgument(stream, mArgv[i].c_str());
   }

   void readPayload(NetConnection*, BitStream* stream) override
   {
      const S32 count = S32(stream->readUnsigned(CommandArgsBits));
      if (count > MaxRemoteCommandArgs)
      {
         // Returning before mArgc is set leaves it 0, and execute then does nothing.
         Net::setPacketError("Invalid packet.");
         return;
      }
      mArgc = count;
      for (S32 i = 0; i < mArgc && !stream->getError(); i++)
      {
         char text[256];
         readRemoteArgument(stream, text);
         mArgv[i] = text;
      }
   }

   void execute(NetConnection* connection) override
   {
      if (mArgc < 1)
         return;
      // Last to first, so a template's parameters are finished before the template.
      std::string expanded[MaxRemoteCommandArgs];
      const char* argv[MaxRemoteCommandArgs + 2];
      for (S32 i = 0; i < mArgc; i++)
         argv[i] = mArgv[i].c_str();
      // Each tag takes all arguments after it as parameters: with three arguments, the one at 0
      // gets two and the one at 2 gets none.
      for (S32 i = mArgc - 1; i >= 0; i--)
      {
         if (argv[i][0] != StringTagPrefixByte)
            continue;
         const U32 index = U32(std::atoi(argv[i] + 1));
         char buffer[1024];
         const NetStringRef ref = connection->remoteString(index);
         NetStringTable::expandTagged(ref.getIndex(), buffer, sizeof(buffer), mArgc - i - 1, argv + i + 1);
         // The buffer ends with this pass of the loop, so the text is kept in expanded, where argv
         // can point to it until the call.
         expanded[i] = buffer;
         argv[i] = expanded[i].c_str();
      }
      // The command's name is what follows the first blank of the expanded text. Without a blank
      // the name is empty and only the bare prefix is looked up.
      const char* blank = std::strchr(argv[0], ' ');
      const std::string name = blank ? blank + 1 : "";
      std::string function;
      const char* call[MaxRemoteCommandArgs + 2];
      S32 callArgc = 0;
      char idText[16];
      // The receiver's role picks the prefix, so a peer can only reach functions whose names start
      // with it. A server also passes the connection's id first, which tells the script who sent
      // the command. With 21 arguments that makes 22 entries, within the 23 of call.
      if (connection->isConnectionToServer())
      {
         function = "clientCmd" + name;
         call[callArgc++] = function.c_str();
      }
      else
      {
         function = "serverCmd" + name;
         call[callArgc++] = function.c_str();
         std::snprintf(idText, sizeof(idText), "%d", S32(connection->getId()));
         call[callArgc++] = idText;
      }
      for (S32 i = 1; i < mArgc; i++)
         call[callArgc++] = argv[i];
      // A name no script function has is never interned: a peer's made-up names stay its own.
      const StringTableEntry known = StringTable->lookup(function.c_str());
      if (!known || !Namespace::global()->lookup(known))
      {
         Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Unknown command.", function.c_str());
         return;
      }
      Con::executeFunction(callArgc, call);
   }

   DECLARE_CONOBJECT(RemoteCommandEvent);

private:
   // Arguments are held in wire form, where a tag carries a table index instead of its global id.
   S32 mArgc = 0;
   std::string mArgv[MaxRemoteCommandArgs];
   NetStringRef mTags[MaxRemoteCommandArgs];
};

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

void postRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc < 1 || argv[0][0] != StringTagPrefixByte)
   {
      Con::printError("Remote Command Error - command must be a tag.");
      return;
   }
   // Empty arguments at the end are not sent, while those in between stay to keep positions. The
   // command itself is a tag and so never empty.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   // Must come before the event is built: its constructor turns an unmapped tag into an empty
   // argument. New mappings are thereby also posted ahead of the command that uses them.
   for (S32 i = 0; i < argc; i++)
      connection->prepareTaggedArgument(argv[i]);
   connection->postEvent(new RemoteCommandEvent(argc, argv, connection));
}

ConsoleFunction(commandToServer, void, 2, 21, "(command, args...) Runs serverCmd<command> on the server.")
{
   // Without a server connection the command is silently dropped. The shift by one skips the
   // console function's own name.
   if (NetConnection* server = NetConnection::getServerConnection())
      postRemoteCommand(server, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22, "(client, command, args...) Runs clientCmd<command> on the client.")
{
   NetConnection* connection;
   // Nothing is sent if the first argument does not name a NetConnection. That argument is not
   // passed on, so the command tag is at argv[2].
   if (Sim::findObject(argv[1], connection))
      postRemoteCommand(connection, argc - 2, argv + 2);
}
