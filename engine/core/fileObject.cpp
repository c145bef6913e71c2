/*
 * Gives scripts line-based text file access in two separate modes. Reading copies the whole file
 * into memory, closes the stream at once, and then walks the text with a single cursor; writing
 * goes straight through mStream. Either kind of open first closes what the object held, so it is
 * in one mode at a time. Writes are redirected to the preferences folder where the name allows it,
 * and reads prefer a copy found there, so a script reads back what it wrote.
 */
#include "core/fileObject.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"

IMPLEMENT_CONOBJECT(FileObject);

namespace
{
/// The preferences-folder form of a script's file name: relative names (and full names
/// below the game's folders) map into the preferences folder; null when that fails.
const char* prefsFormOf(const char* expanded)
{
   const char* rel = expanded;
   if (Platform::isFullPath(expanded))
   {
      rel = Platform::stripBasePath(expanded);
      // A full path outside the game's folders comes back unchanged, as the same pointer;
      // openForRead compares pointers to notice this.
      if (!rel || Platform::isFullPath(rel))
         return expanded;
   }
   if (!*rel)
      return nullptr;
   return getPrefsPath(rel);
}
} // namespace

FileObject::FileObject() : mBufferSize(0), mCurPos(0) {}

FileObject::~FileObject()
{
   close();
}

void FileObject::close()
{
   mStream.close();
   mFileBuffer.clear();
   // clear() alone keeps the capacity, so this asks for the memory of a large file back. Pointers
   // handed out by readLine are dead from here on.
   mFileBuffer.shrink_to_fit();
   mBufferSize = mCurPos = 0;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   char expanded[1024];
   if (!Con::expandScriptPath(expanded, sizeof(expanded), fileName) || !expanded[0])
      return false;
   const char* path = prefsFormOf(expanded);
   if (!path)
      return false;
   // Names are checked before this point, so a bad name leaves the current file open; a failure
   // after it leaves the object closed.
   close();
   if (!gResourceManager)
      return false;
   if (!gResourceManager->openForWriting(&mStream, path, append ? FileStream::WriteAppend : FileStream::Write))
      return false;
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   return true;
}

bool FileObject::openForRead(const char* fileName)
{
   char expanded[1024];
   if (!Con::expandScriptPath(expanded, sizeof(expanded), fileName) || !expanded[0] || !gResourceManager)
      return false;
   const char* name = expanded;
   const char* prefs = nullptr;
   // Only names without "..", "./" or "~/" have a preferences form.
   if (!strstr(expanded, "..") && !strstr(expanded, "./") && !strstr(expanded, "~/"))
      prefs = prefsFormOf(expanded);
   // An existing preferences copy wins over the file the script named; otherwise the expanded name
   // is used as it stands.
   if (prefs && prefs != name && gResourceManager->find(prefs))
      name = prefs;
   close();
   ResourceObject* entry = gResourceManager->find(name);
   if (!entry)
      return false;
   Stream* s = gResourceManager->openEntryStream(entry);
   if (!s)
      return false;
   bool ok = readStream(s, fileName);
   // The text already sits in mFileBuffer, so the stream can go whether or not the read succeeded.
   gResourceManager->closeStream(s);
   return ok;
}

bool FileObject::readStream(Stream* s, const char* name)
{
   close();
   if (!readStreamToEnd(s, mFileBuffer, "FileObject::openForRead", name))
   {
      close();
      return false;
   }
   // Leaves out the trailing NUL: "hi" fills 3 bytes and gives size 2. An empty file gives 0, so
   // isEOF is true at once.
   mBufferSize = U32(mFileBuffer.size() - 1);
   mCurPos = 0;
   return true;
}

// Cuts the line out in place by overwriting its terminator with NUL, so the result points into
// mFileBuffer and lasts until the next close or open. At the end it returns "", just as for a
// blank line; only isEOF tells them apart.
const U8* FileObject::readLine()
{
   if (mFileBuffer.empty())
      return (const U8*)"";
   U32 start = mCurPos;
   while (mCurPos < mBufferSize && mFileBuffer[mCurPos] != '\r' && mFileBuffer[mCurPos] != '\n')
      mCurPos++;
   if (mCurPos < mBufferSize)
   {
      char c = mFileBuffer[mCurPos];
      mFileBuffer[mCurPos++] = 0;
      // CR LF counts as one terminator. With "a\r\nb", the first call zeroes indexes 1 and 2,
      // returns "a" and leaves the cursor at 3; the second returns "b" and reaches the end at 4.
      if (c == '\r' && mCurPos < mBufferSize && mFileBuffer[mCurPos] == '\n')
         mFileBuffer[mCurPos++] = 0;
   }
   return (const U8*)mFileBuffer.data() + start;
}

void FileObject::peekLine(char* line, U32 size)
{
   line[0] = 0;
   if (mFileBuffer.empty() || size == 0)
      return;
   U32 i = 0, pos = mCurPos;
   // The i + 1 < size test keeps one byte for the NUL, so a longer line is cut here though
   // readLine returns it whole.
   while (pos < mBufferSize && mFileBuffer[pos] != '\r' && mFileBuffer[pos] != '\n' && mFileBuffer[pos] && i + 1 < size)
      line[i++] = char(mFileBuffer[pos++]);
   line[i] = 0;
}

void FileObject::writeLine(const U8* line)
{
   mStream.write(U32(strlen((const char*)line)), line);
   mStream.write(2, "\r\n");
}

// The prepend text replaces the leading line break; it is not added to it.
void FileObject::writeObject(SimObject* object, const U8* prepend)
{
   if (prepend)
      mStream.write(U32(strlen((const char*)prepend)), prepend);
   else
      mStream.write(2, "\r\n");
   object->writeScript(mStream, 0);
}

// argv[2] is the first script argument, so the limits 3, 3 mean exactly one.
ConsoleMethod(FileObject, openForRead, bool, 3, 3, "( filename ) Open a file for reading")
{
   return object->openForRead(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "( filename ) Open a file for writing")
{
   return object->openForWrite(argv[2]);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3, "( filename ) Open a file for appending")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "() Test for the end of the file")
{
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "() Read the next line")
{
   return (const char*)object->readLine();
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2, "Read a line from the file without moving the stream position.")
{
   // This size and the one passed to peekLine must stay equal.
   char* line = Con::allocReturnBuffer(512);
   object->peekLine(line, 512);
   return line;
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "( text ) Write a line")
{
   object->writeLine((const U8*)argv[2]);
}

ConsoleMethod(FileObject, close, void, 2, 2, "() Close the file")
{
   object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   SimObject* obj = Sim::findObject(argv[2]);
   if (!obj)
   {
      Con::printMessage("FileObject::writeObject - Invalid Object!");
      return;
   }
   object->writeObject(obj, argc > 3 ? (const U8*)argv[3] : nullptr);
}
