/*
 * Lets scripts use a Stream through a console object, and adds a variant that holds its own
 * FileStream. The StreamObject methods fetch the stream first and, when there is none, do nothing
 * or return an empty, zero or false result, except the end tests, which return true. Otherwise
 * they pass the work to the Stream and copy text from local buffers into console return buffers.
 * FileStreamObject::open must succeed before a file object has a stream, and close takes it away
 * again.
 */
#include "core/streamObject.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "console/console.h"
#include "console/pathExpand.h"
#include "core/resManager.h"

IMPLEMENT_CONOBJECT(StreamObject);
IMPLEMENT_CONOBJECT(FileStreamObject);

bool StreamObject::onAdd()
{
   // mStream has to be set before the object is registered, which a plain StreamObject made by a
   // script cannot do.
   if (!mStream)
   {
      Con::printError("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

namespace
{
// The callers read into local arrays that vanish on return, so the text moves to a console buffer,
// terminator included.
const char* returnCopy(const char* text)
{
   size_t n = strlen(text);
   char* ret = Con::allocReturnBuffer(U32(n + 1));
   memcpy(ret, text, n + 1);
   return ret;
}
} // namespace

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2, "() Gets the current status of the StreamObject")
{
   // No stream gives an empty string, which a script can tell apart from "Closed", the status of a
   // stream that exists but is not open.
   Stream* s = object->getStream();
   if (!s)
      return "";
   switch (s->getStatus())
   {
   case Stream::Ok: return "Ok";
   case Stream::IOError: return "IOError";
   case Stream::EOS: return "EOS";
   case Stream::IllegalCall: return "IllegalCall";
   case Stream::Closed: return "Closed";
   case Stream::UnknownError: return "UnknownError";
   default: return "Invalid";
   }
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2, "() Test for end of stream")
{
   Stream* s = object->getStream();
   // A missing stream counts as ended, so a script loop that runs until the end stops instead of
   // spinning.
   return !s || s->getStatus() == Stream::EOS;
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2, "() Test for end of file stream (identical to isEOS()")
{
   Stream* s = object->getStream();
   return !s || s->getStatus() == Stream::EOS;
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2, "()")
{
   Stream* s = object->getStream();
   return s ? (S32)s->getPosition() : 0;
}

ConsoleMethod(StreamObject, setPosition, bool, 3, 3, "(newPosition)")
{
   Stream* s = object->getStream();
   return s && s->setPosition((U32)Con::textToS32(argv[2]));
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2, "() Get the size of the stream")
{
   Stream* s = object->getStream();
   return s ? (S32)s->getStreamSize() : 0;
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2, "() Read the stream until '\\n' or the end")
{
   Stream* s = object->getStream();
   if (!s)
      return "";
   // Longer lines arrive in parts of at most 255 characters: a line of 600 takes three calls,
   // giving 255, 255 and 90.
   char buffer[256];
   s->readLine(buffer, sizeof(buffer));
   return returnCopy(buffer);
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3, "(line)")
{
   if (Stream* s = object->getStream())
      s->writeLine(argv[2]);
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3, "([caseSensitive = false])")
{
   Stream* s = object->getStream();
   if (!s)
      return "";
   // Needs no returnCopy, because the text lives in the string table and not in a local buffer.
   return s->readInternedString(argc > 2 && Con::textToS32(argv[2]) != 0);
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2, "() Reads a string from a stream buffer")
{
   Stream* s = object->getStream();
   if (!s)
      return "";
   char buffer[256];
   s->readString(buffer);
   return returnCopy(buffer);
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3, "(maxLength)")
{
   Stream* s = object->getStream();
   if (!s)
      return "";
   S32 maxLength = Con::textToS32(argv[2]);
   if (maxLength < 0)
      return "";
   // Bounded by the bytes that are left, so a bogus length cannot ask for gigabytes.
   U32 size = s->getStreamSize(), pos = s->getPosition();
   U32 left = size > pos ? size - pos : 0;
   // With maxLength 1000 and 50 bytes left, cap is 50 and the buffer 51 bytes. The bytes left are
   // measured before the length word is read, so they include its four bytes.
   U32 cap = U32(maxLength) < left ? U32(maxLength) : left;
   char* buffer = Con::allocReturnBuffer(cap + 1);
   // Makes the too-long case below return an empty string.
   buffer[0] = 0;
   U32 len = 0;
   if (!s->read(&len))
      return "";
   if (len > cap)
   {
      // Longer than asked for, or than what remains: nothing more is read.
      s->setStatus(Stream::IOError);
      return buffer;
   }
   // A failed read drops the whole text, so no partial string reaches the script.
   if (len && !s->read(len, buffer))
      len = 0;
   buffer[len] = 0;
   return buffer;
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4, "(maxLength, string)")
{
   if (Stream* s = object->getStream())
   {
      S32 maxLength = Con::textToS32(argv[2]);
      // A negative limit becomes 0 and writes just a zero length; cast directly to U32 it would
      // turn into a huge limit.
      s->writeLongString(maxLength < 0 ? 0 : U32(maxLength), argv[3]);
   }
}

ConsoleMethod(StreamObject, writeString, void, 3, 4, "(string, [maxLength = 255])")
{
   if (Stream* s = object->getStream())
      s->writeString(argv[2], argc > 3 ? Con::textToS32(argv[3]) : 255);
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3, "(StreamObject other)")
{
   Stream* s = object->getStream();
   // The cast gives null both for an unknown object and for one of another type, so one test below
   // covers both.
   StreamObject* other = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   if (!s || !other || !other->getStream())
      return false;
   return s->copyFrom(other->getStream());
}

// === FileStreamObject ========================================================================

FileStreamObject::~FileStreamObject()
{
   close();
}

bool FileStreamObject::onAdd()
{
   // Calls SimObject directly and so skips StreamObject's check, since a file object has no stream
   // until open.
   return SimObject::onAdd();
}

bool FileStreamObject::open(const char* fileName, FileStream::AccessMode mode)
{
   // The old file is closed before anything is checked, so a failed open leaves the object without
   // a stream.
   close();
   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), fileName) || !path[0])
      return false;
   // Modes other than Read need the resource manager. Testing it here also guards the call to
   // resolveWriteTarget below.
   if (mode != FileStream::Read && (!gResourceManager || !gResourceManager->isWriteableFileName(path)))
   {
      Con::printError("FileStreamObject::open - '%s' is not a writeable file name.", fileName);
      return false;
   }
   std::string target = path;
   if (mode != FileStream::Read)
   {
      // The file is opened by the resolved path, so the location that was checked is the one
      // written to.
      target = gResourceManager->resolveWriteTarget(path);
      if (target.empty())
      {
         Con::printError("FileStreamObject::open - refused: %s", fileName);
         return false;
      }
   }
   else if (StringTableEntry disk = Platform::resolvePathCase(path))
      target = disk;
   if (!mFileStream.open(target.c_str(), mode))
      return false;
   // Set only after the file has opened, as the other methods take a non-null mStream to mean
   // there is something to use.
   mStream = &mFileStream;
   return true;
}

void FileStreamObject::close()
{
   // Also runs from the destructor and at the start of each open, so it gets called with no file
   // open.
   mFileStream.close();
   mStream = nullptr;
}

ConsoleMethod(FileStreamObject, open, bool, 4, 4, "(filename, mode) Open a file; mode is one of Read, Write, ReadWrite or WriteAppend")
{
   // The index found here is cast to FileStream::AccessMode, so the order must match that enum.
   // Case is ignored: "readwrite" gives 2.
   static const char* modes[] = {"Read", "Write", "ReadWrite", "WriteAppend"};
   S32 mode = -1;
   for (S32 i = 0; i < 4; i++)
      if (strcasecmp(argv[3], modes[i]) == 0)
         mode = i;
   if (mode < 0)
   {
      Con::printError("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }
   return object->open(argv[2], FileStream::AccessMode(mode));
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Close the file")
{
   object->close();
}
