#pragma once
// A script-visible list of text lines with an integer tag each, for chat and message logs.
// Spectators register a callback and a key; they hear of every inserted and deleted line and
// of the vector's deletion. A spectator that registers late is told of every existing line
// as if it had just been inserted, and one that leaves is told of every line as deleted.
#include <string>
#include <vector>

#include "console/simBase.h"

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   /// What a spectator is told: the argument is the line's index (0 for a deletion).
   enum MessageCode
   {
      LineInsertedMessage = 0,
      LineDeletedMessage = 1,
      VectorDeletedMessage = 2,
   };
   typedef void (*SpectatorCallback)(void* key, MessageCode code, U32 argument);

   struct MessageLine
   {
      std::string text;
      S32 tag;
   };
   struct SpectatorRef
   {
      SpectatorCallback callback;
      void* key;
   };

   DECLARE_CONOBJECT(MessageVector);

   void onRemove() override;

   // ---- new virtual operations
   virtual void insertLine(U32 position, const char* text, S32 tag);
   virtual void deleteLine(U32 position);

   // ---- spectators
   /// Appends the spectator (a key already registered is left alone) and replays every line.
   void registerSpectator(SpectatorCallback callback, void* key);
   /// Tells the spectator every line is gone, last first, and removes it.
   void unregisterSpectator(void* key);

   /// Writes the lines to a file: the header line when given, the line count, then one
   /// "tag text" line per message with escapes spelled out, each ended by CR LF.
   bool dump(const char* fileName, const char* header = nullptr);

   U32 getNumLines() const { return U32(mLines.size()); }
   const MessageLine& getLine(U32 index) const { return mLines[index]; }

private:
   void tell(const SpectatorRef& spectator, MessageCode code, U32 argument) { spectator.callback(spectator.key, code, argument); }

   std::vector<MessageLine> mLines;
   std::vector<SpectatorRef> mSpectators;
};
