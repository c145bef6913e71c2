/*
 * Fetches HTTP replies over a line-based TCP object. get and post store their texts through start,
 * and onConnected builds and sends the request from them. Received bytes pass through
 * processReceived, which limits how much the line splitter may take, and onLine, which moves
 * mParseState from the status line through the headers to the body. A chunked reply then
 * alternates between size lines and body until a size of zero. Body lines go on to the parent's
 * onLine, while status, header and size lines are consumed here.
 */
#include "game/net/tcpObject.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
   enum { MaxTarget = 8192 };

   bool needsEscape(U8 c, bool inQuery)
   {
      // Also keeps a zero byte from strchr below, which would find it at the end of its list.
      if (c <= 0x20 || c >= 0x80)
         return true;
      // Several parameters of a query stay several.
      if (inQuery && (c == '&' || c == '='))
         return false;
      // '%' is in the list, so text that is already escaped is escaped again: "%20" becomes
      // "%2520".
      return std::strchr("\"#$%&'+-_~", c) != nullptr;
   }

   void escapeInto(std::string& out, const std::string& text, bool inQuery)
   {
      static const char* hex = "0123456789ABCDEF";
      // Unsigned, so that bytes from 0x80 up give valid indexes into hex.
      for (unsigned char c : text)
      {
         // Escaping stops when fewer than four characters of room remain.
         if (out.size() + 4 > MaxTarget)
            return;
         if (needsEscape(c, inQuery))
         {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
         }
         else
            out += char(c);
      }
   }
}

// Path and query share the MaxTarget limit, as both are appended to one string. "/a b" with
// "x=1&y=2" gives "/a%20b?x=1&y=2"; a null query adds nothing, an empty one still adds the "?".
std::string HTTPObject::escapeUrl(const std::string& path, const std::string* query)
{
   std::string out;
   escapeInto(out, path, false);
   if (query && out.size() + 4 <= MaxTarget)
   {
      out += '?';
      escapeInto(out, *query, true);
   }
   return out;
}

// "ip:host:8080" gives "host:8080", and "host:80" gives "host", 80 being HTTP's default. An
// address without a port gets Net::DefaultPort, the same default that Net::parseAddress uses.
std::string HTTPObject::hostHeader(const char* address)
{
   if (dStrnicmp(address, "ip:", 3) == 0)
      address += 3;
   const char* colon = std::strchr(address, ':');
   std::string host = colon ? std::string(address, colon - address) : std::string(address);
   const S32 port = colon ? dAtoi(colon + 1) : Net::DefaultPort;
   if (port != 80)
   {
      host += ':';
      host += std::to_string(port);
   }
   return host;
}

void HTTPObject::freeTexts()
{
   mHost.clear();
   mPath.clear();
   mQuery.clear();
   mHasQuery = false;
}

// Everything is stored before connect, because onConnected reads it. Leftover lines of an earlier
// reply are cleared so that they cannot run into the new one.
void HTTPObject::start(const char* address, const char* uri, const char* query, const char* post)
{
   mHost = address;
   mPath = uri;
   mHasQuery = query != nullptr;
   mQuery = query ? query : "";
   mHasPost = post != nullptr;
   mPost = post ? post : "";
   mSavedLine.clear();
   mBuffer.clear();
   connect(address);
}

void HTTPObject::get(const char* address, const char* uri, const char* query)
{
   start(address, uri, query, nullptr);
}

void HTTPObject::post(const char* address, const char* uri, const char* query, const char* post)
{
   // The script method requires a query argument, so an empty one stands for none here; get
   // receives null instead.
   start(address, uri, query && query[0] ? query : nullptr, post);
}

void HTTPObject::onConnected()
{
   Parent::onConnected();
   const std::string target = escapeUrl(mPath, mHasQuery ? &mQuery : nullptr);
   std::string request;
   if (mHasPost)
      request = "POST " + target + " HTTP/1.1\r\nHost: " + hostHeader(mHost.c_str()) +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(mPost.size()) + "\r\n\r\n" + mPost;
   else
      request = "GET " + target + " HTTP/1.1\r\nHost: " + hostHeader(mHost.c_str()) + "\r\n\r\n";
   send(request.data(), U32(request.size()));
   // A reused object may still be at Done from its last reply, so the parser is set back for each
   // request.
   mParseState = StatusLine;
   mChunked = false;
   mChunkLeft = 0;
}

void HTTPObject::onConnectFailed()
{
   // Cleared before the parent's handler, so that a request started from within it would keep its
   // own texts.
   freeTexts();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   freeTexts();
   Parent::onDisconnect();
}

void HTTPObject::onLine(const char* line)
{
   switch (mParseState)
   {
      case StatusLine:
         mParseState = Headers;
         return;
      case Headers:
         // The whole line has to match, letter case aside.
         if (dStricmp(line, "transfer-encoding: chunked") == 0)
            mChunked = true;
         if (!line[0])
            mParseState = mChunked ? ChunkSize : Body;
         return;
      case ChunkSize:
      {
         // The line break that closes a chunk's data arrives as an empty line before the next
         // size.
         if (!line[0])
            return;
         U64 size = 0;
         S32 digits = 0;
         // Stops at the first character that is not a hex digit, so "1a;x" reads as 26. The size
         // test also ends the loop long before U64 could overflow.
         for (const char* p = line; Net::hexDigitValue(*p) >= 0 && size <= (U64(1) << 31); p++, digits++)
            size = size * 16 + U64(Net::hexDigitValue(*p));
         // Brings back the body line that the previous chunk left open, so the next chunk
         // continues it. This must precede flushPartialLine, which otherwise would have nothing to
         // deliver.
         mBuffer.swap(mSavedLine);
         mSavedLine.clear();
         if (!digits || size > (U64(1) << 31))
         {
            Con::printError("HTTPObject: bad chunk size \"%.32s\"; the body ends here.", line);
            mParseState = Done;
            flushPartialLine();
            return;
         }
         mChunkLeft = U32(size);
         if (size)
            mParseState = Body;
         else
         {
            mParseState = Done;
            flushPartialLine();
         }
         return;
      }
      default:
         Parent::onLine(line);
         return;
   }
}

// Returns the number of bytes consumed, which can be less than length; the rest has to be offered
// again, perhaps under another state. After Done everything is swallowed, including trailers.
U32 HTTPObject::processReceived(U8* data, U32 length)
{
   if (mParseState == Done)
      return length;
   if (mParseState != Body)
      return processLine(data, length);
   if (!mChunked)
      return processLine(data, length);
   if (!mChunkLeft)
   {
      mParseState = ChunkSize;
      return processLine(data, length);
   }
   // Bytes past the chunk belong to the next size line: with 5 left and 20 received, the splitter
   // sees only 5.
   const U32 take = length < mChunkLeft ? length : mChunkLeft;
   const U32 used = processLine(data, take);
   mChunkLeft -= used;
   if (!mChunkLeft)
   {
      // A body line the chunk left open waits while the next chunk's size is read.
      mSavedLine.swap(mBuffer);
      mBuffer.clear();
      mParseState = ChunkSize;
   }
   return used;
}

ConsoleMethod(HTTPObject, get, void, 4, 5, "(address, requestURI, [query]) Sends a GET request.")
{
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6, "(address, requestURI, query, post) Sends the post text as a form.")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
