/*
 * Keeps a list of tagged text lines and mirrors each change to registered spectators. insertLine
 * and deleteLine change the list first and then call the spectators with the line's index, so a
 * callback sees the list as it is after the change. Registering and unregistering replay the whole
 * list to one spectator, which lets it build up or take down its own copy by the same messages.
 * The script methods at the end check their arguments and go through these same operations, so
 * spectators hear of script changes too.
 */
#include "gui/utility/messageVector.h"

#include <algorithm>
#include <cstring>

#include "console/compiler.h"
#include "console/console.h"
#include "core/fileObject.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(MessageVector);

void MessageVector::onRemove()
{
   // Spectators may leave while they are told, so each is told from a copy of the list.
   const std::vector<SpectatorRef> spectators = mSpectators;
   for (const SpectatorRef& s : spectators)
   {
      // Goes from the last line to the first, so the indexes still to come stay right for a
      // spectator that removes lines as it is told: three lines give 2, 1, 0. The test before the
      // decrement ends the loop at once for an empty list, where an unsigned index must not go
      // below 0.
      for (U32 i = getNumLines(); i-- > 0;)
         tell(s, LineDeletedMessage, i);
      tell(s, VectorDeletedMessage, 0);
   }
   mSpectators.clear();
   Parent::onRemove();
}

void MessageVector::insertLine(U32 position, const char* text, S32 tag)
{
   // A position past the end appends: 7 in a list of three lines becomes 3.
   position = std::min(position, getNumLines());
   mLines.insert(mLines.begin() + position, MessageLine{ text ? text : "", tag });
   // The copy keeps the loop valid when a callback registers or unregisters. A spectator
   // registered during the round is not in the copy, but its replay has already included the new
   // line.
   const std::vector<SpectatorRef> spectators = mSpectators;
   for (const SpectatorRef& s : spectators)
      tell(s, LineInsertedMessage, position);
}

void MessageVector::deleteLine(U32 position)
{
   if (position >= getNumLines())
      return;
   // The line is gone before anyone is told, so a callback that reads this index gets the
   // following line, if there is one.
   mLines.erase(mLines.begin() + position);
   const std::vector<SpectatorRef> spectators = mSpectators;
   for (const SpectatorRef& s : spectators)
      tell(s, LineDeletedMessage, position);
}

void MessageVector::registerSpectator(SpectatorCallback callback, void* key)
{
   // The key alone identifies a spectator: a second registration under it keeps the first callback
   // and replays nothing.
   for (const SpectatorRef& s : mSpectators)
      if (s.key == key)
         return;
   mSpectators.push_back(SpectatorRef{ callback, key });
   // Held by value, because a callback that registers another spectator can make the vector
   // reallocate during the replay.
   const SpectatorRef added = mSpectators.back();
   for (U32 i = 0; i < getNumLines(); i++)
      tell(added, LineInsertedMessage, i);
}

void MessageVector::unregisterSpectator(void* key)
{
   auto it = std::find_if(mSpectators.begin(), mSpectators.end(), [key](const SpectatorRef& s) { return s.key == key; });
   if (it == mSpectators.end())
   {
      Con::printError("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
      return;
   }
   // Copied before the erase, which invalidates the iterator. As the spectator is off the list
   // before the replay, changes made by its callback are no longer sent to it. The lines
   // themselves stay in the vector.
   const SpectatorRef leaving = *it;
   mSpectators.erase(it);
   for (U32 i = getNumLines(); i-- > 0;)
      tell(leaving, LineDeletedMessage, i);
}

bool MessageVector::dump(const char* fileName, const char* header)
{
   Con::printMessage("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   FileObject file;
   if (!file.openForWrite(fileName))
   {
      Con::printError("MessageVector::dump - cannot write '%s': not a writeable file name.", fileName);
      return false;
   }
   if (header)
      file.writeLine((const U8*)header);
   char count[16];
   dSprintf(count, sizeof(count), "%u", getNumLines());
   file.writeLine((const U8*)count);
   std::string line;
   for (const MessageLine& m : mLines)
   {
      char tag[16];
      // The longest tag, -2147483648, takes 11 characters, and with the space and the terminator
      // 13 of the 16.
      dSprintf(tag, sizeof(tag), "%d ", m.tag);
      // Every byte takes at most four characters once spelled out.
      line.assign(tag);
      const size_t at = line.size();
      // For tag 7 and a text of 5 bytes, at is 2 and the line grows to 2 + 20 + 1 = 23 characters;
      // after the expansion it is cut back to what was written.
      line.resize(at + m.text.size() * 4 + 1);
      expandEscape(&line[at], m.text.c_str());
      line.resize(at + std::strlen(&line[at]));
      file.writeLine((const U8*)line.c_str());
   }
   file.close();
   return true;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static const char* returnText(const std::string& text)
{
   // The script gets a copy with its terminator, so the result does not depend on the line staying
   // in the list.
   char* ret = Con::allocReturnBuffer(U32(text.size() + 1));
   std::memcpy(ret, text.c_str(), text.size() + 1);
   return ret;
}

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Deletes every line.")
{
   // Deleting one by one through deleteLine tells the spectators of each line, and working from
   // the end shifts no remaining line.
   while (object->getNumLines() > 0)
      object->deleteLine(object->getNumLines() - 1);
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4, "(string msg, int tag) Adds a line at the end.")
{
   object->insertLine(object->getNumLines(), argv[2], dAtoi(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "() Deletes the last line.")
{
   // Without this check the unsigned index would wrap from 0 to 4294967295.
   if (object->getNumLines() == 0)
   {
      Con::printError("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4, "(string msg, [int tag]) Adds a line at the start.")
{
   object->insertLine(0, argv[2], argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "() Deletes the first line.")
{
   if (object->getNumLines() == 0)
   {
      Con::printError("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5, "(int pos, string msg, [int tag]) Inserts a line before pos.")
{
   // A negative position becomes a huge unsigned one and is refused below. A position equal to the
   // line count is allowed and appends; beyond it the script gets false, where the method itself
   // would clamp.
   const U32 pos = U32(dAtoi(argv[2]));
   if (pos > object->getNumLines())
      return false;
   object->insertLine(pos, argv[3], argc > 4 ? dAtoi(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int lineIndex) Deletes a line.")
{
   const U32 index = U32(dAtoi(argv[2]));
   if (index >= object->getNumLines())
      return false;
   object->deleteLine(index);
   return true;
}

ConsoleMethod(MessageVector, dump, bool, 3, 4, "(string filename, [string header]) Writes the lines to a file.")
{
   return object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "() The number of lines.")
{
   return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag) The text of the first line with the tag.")
{
   const S32 tag = dAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return returnText(object->getLine(i).text);
   // An empty line with the tag gives the same result; getLineIndexByTag tells the two apart.
   return "";
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag) The index of the first line with the tag, -1 for none.")
{
   const S32 tag = dAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return S32(i);
   return -1;
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int line) The text of a line.")
{
   const U32 index = U32(dAtoi(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::printError("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return returnText(object->getLine(index).text);
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int line) The tag of a line.")
{
   const U32 index = U32(dAtoi(argv[2]));
   if (index >= object->getNumLines())
   {
      Con::printError("MessageVector::getLineTag(con): out of bounds line");
      // 0 can also be a real tag, so only the printed error marks a bad index.
      return 0;
   }
   return object->getLine(index).tag;
}
