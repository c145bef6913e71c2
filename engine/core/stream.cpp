// Stream base: string forms, lines, colours and stream-to-stream copies.
#include "core/stream.h"
#include "console/console.h"
#include <cstring>

const char* Stream::getStatusString(Status s)
{
   switch (s)
   {
      case Ok:           return "StreamOk";
      case IOError:      return "StreamIOError";
      case EOS:          return "StreamEOS";
      case IllegalCall:  return "StreamIllegalCall";
      case Closed:       return "StreamClosed";
      case UnknownError: return "StreamUnknownError";
   }
   // The switch has no default, so a value cast from outside the enum ends up here.
   return "Invalid Stream::Status";
}

bool Stream::read(bool* v)
{
   U8 b;
   bool ok = readBytes(1, &b);
   if (ok) *v = b != 0;
   return ok;
}

bool Stream::write(bool v)
{
   U8 b = v ? 1 : 0;
   return writeBytes(1, &b);
}

void Stream::readString(char buffer[256])
{
   U8 len;
   // Without a length byte the text is empty. A length is at most 255, so text and terminator
   // always fit the 256 bytes.
   if (!read(&len)) { buffer[0] = 0; return; }
   // Cleared first, so a short read leaves a defined text (what arrived, then NULs).
   std::memset(buffer, 0, size_t(len) + 1);
   if (len) readBytes(len, buffer);
}

void Stream::writeString(const char* text, S32 maxLen)
{
   if (maxLen < 0) maxLen = 0;
   // Without this clamp a 300-character text with maxLen 300 would store its length as 44, the low
   // byte of 300, and readers would lose their place.
   if (maxLen > 255) maxLen = 255;
   U32 len = text ? U32(strnlen(text, dsize_t(maxLen))) : 0;
   write(U8(len));
   if (len) writeBytes(len, text);
}

StringTableEntry Stream::readInternedString(bool caseSensitive)
{
   char buf[256];
   readString(buf);
   return internString(buf, caseSensitive);
}

void Stream::writeLongString(U32 maxLen, const char* text)
{
   U32 len = text ? U32(strnlen(text, dsize_t(maxLen))) : 0;
   write(len);
   if (len) writeBytes(len, text);
}

void Stream::readLongString(U32 maxLen, char* buffer)
{
   U32 len;
   if (!read(&len)) { if (buffer) buffer[0] = 0; return; }
   // Tested before the buffer is touched, since len comes from the stream and sizes the writes
   // below. A len equal to maxLen fills all maxLen + 1 bytes.
   if (len > maxLen)
   {
      m_streamStatus = IOError;
      return;
   }
   std::memset(buffer, 0, size_t(len) + 1);
   if (len) readBytes(len, buffer);
}

void Stream::writeLine(const char* text)
{
   if (text) writeBytes(U32(strlen(text)), text);
   writeBytes(2, "\r\n");
}

void Stream::readLine(char* buffer, U32 bufferSize)
{
   if (!buffer || bufferSize == 0) return;
   U32 n = 0;
   // One byte stays reserved for the terminator, so a bufferSize of 4 stores 3 characters. The
   // rest of a longer line is left for the next call.
   while (n + 1 < bufferSize)
   {
      U8 c;
      if (!read(&c)) break;
      if (c == '\n') break;
      if (c == '\r') continue;
      buffer[n++] = char(c);
   }
   buffer[n] = 0;
}

bool Stream::write(const ColorI& c)
{
   bool r = write(c.red);
   r |= write(c.green);
   r |= write(c.blue);
   r |= write(c.alpha);
   return r;
}

bool Stream::write(const ColorF& c)
{
   // Stored in ColorI form, so read(ColorF*) has to go through ColorI as well.
   return write(c.toColorI());
}

bool Stream::read(ColorI* c)
{
   bool r = read(&c->red);
   r |= read(&c->green);
   r |= read(&c->blue);
   r |= read(&c->alpha);
   return r;
}

bool Stream::read(ColorF* c)
{
   ColorI ci(0, 0, 0, 0);
   bool r = read(&ci);
   *c = ci.toColorF();
   return r;
}

bool Stream::copyFrom(Stream* other)
{
   if (!other) return false;
   U8 buf[1024];
   U32 size = other->getStreamSize();
   U32 pos = other->getPosition();
   // Fixed before the loop, so the copy covers only what the source held at the start. With 2,500
   // bytes left the pieces are 1,024, 1,024 and 452.
   U32 remaining = size > pos ? size - pos : 0;
   while (other->getStatus() != EOS && remaining > 0)
   {
      U32 piece = remaining < sizeof(buf) ? remaining : U32(sizeof(buf));
      if (!other->readBytes(piece, buf)) return false;
      if (!writeBytes(piece, buf)) return false;
      remaining -= piece;
   }
   return true;
}

bool readStreamToEnd(Stream* stream, std::vector<char>& out, const char* function, const char* name, U64 limit)
{
   out.clear();
   if (!stream)
      return false;
   const U64 size = stream->getStreamSize();
   const U64 pos = stream->getPosition();
   const U64 declared = size > pos ? size - pos : 0;
   if (declared > limit)
   {
      Con::printError("%s - '%s' is too large (%llu bytes).", function ? function : "read", name ? name : "",
                      (unsigned long long)declared);
      return false;
   }
   // Grows by doubling from a small start: the buffer is never far ahead of what arrived.
   const U64 firstPiece = 64 * 1024;
   U64 done = 0;
   while (done < declared)
   {
      // For 300 KB the pieces are 64, 64, 128 and 44 KB: each matches what has already arrived,
      // and the last is cut to the remainder.
      U64 piece = done < firstPiece ? firstPiece : done;
      if (piece > declared - done)
         piece = declared - done;
      // Resized before out.data() is taken, because growing may move the buffer. The extra byte
      // leaves room for the final NUL.
      out.resize(size_t(done + piece + 1));
      if (!stream->read(U32(piece), out.data() + done))
      {
         // clear alone keeps the capacity, so shrink_to_fit asks for the memory back.
         out.clear();
         out.shrink_to_fit();
         return false;
      }
      done += piece;
   }
   // An empty remainder skips the loop, and this line still yields a single NUL byte.
   out.resize(size_t(done + 1));
   out[size_t(done)] = 0;
   return true;
}
