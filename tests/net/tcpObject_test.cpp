// Line splitting and HTTP response parsing, fed as receive records of every cut.
#include <gtest/gtest.h>

#include "console/console.h"
#include "game/net/tcpObject.h"

#include <string>

namespace
{
   // The object's script callbacks collect lines in $lines, each followed by '|'.
   template <class T>
   struct Collector
   {
      T* object = new T;
      Collector()
      {
         // Defined anew for every collector, so a test that replaces the callback does not affect
         // later ones. The object is registered under the name Collected, which ties it to this
         // function.
         Con::evaluateScript("function Collected::onLine(%this, %line) { $lines = $lines @ %line @ \"|\"; }");
         Con::setGlobalVariable("lines", "");
         EXPECT_TRUE(object->registerObject("Collected"));
      }
      ~Collector() { object->deleteObject(); }
      /// Feeds the bytes as the socket layer would, cut into pieces of at most step bytes.
      void feed(const std::string& bytes, size_t step)
      {
         for (size_t at = 0; at < bytes.size(); at += step)
         {
            std::string piece = bytes.substr(at, step);
            size_t done = 0;
            // processReceived may take only part of what it is given and returns how much it took,
            // so the rest is offered again. The loop relies on it taking at least one byte per
            // call.
            while (done < piece.size())
               done += object->processReceived(reinterpret_cast<U8*>(piece.data()) + done,
                                               U32(piece.size() - done));
         }
      }
      std::string lines() { return Con::getGlobalVariable("$lines"); }
   };
}

TEST(TCPObject, LinesEndAtLineFeedOrNulAndLoseOneCarriageReturn)
{
   // The NUL case passes its length, 6, because a string built from the bare literal would stop at
   // the NUL. The afterFlush column differs only where the bytes end without a terminator, as with
   // "cd" in the first case.
   const struct { const char* name; std::string bytes; const char* lines; const char* afterFlush; } cases[] = {
      {"crlf then partial", "ab\r\ncd", "ab|", "ab|cd|"},
      {"lone CR does not split", "ab\rcd\n", "ab\rcd|", "ab\rcd|"},
      {"NUL ends a line", std::string("ab\0cd\n", 6), "ab|cd|", "ab|cd|"},
      {"empty lines", "\n\r\n", "||", "||"},
      {"only the final CR goes", "a\r\r\n", "a\r|", "a\r|"},
   };
   for (const auto& c : cases)
      for (size_t step : {size_t(1), size_t(2), size_t(100)})
      {
         Collector<TCPObject> t;
         t.feed(c.bytes, step);
         EXPECT_EQ(t.lines(), c.lines) << c.name << " step " << step;
         t.object->flushPartialLine();
         EXPECT_EQ(t.lines(), c.afterFlush) << c.name << " step " << step;
      }
}

TEST(TCPObject, AnEndlessLineIsPassedOnAtTheCap)
{
   Collector<TCPObject> t;
   std::string big(TCPObject::MaxPartialLine + 10, 'x');
   t.feed(big, 64 * 1024);
   // The cap's worth of characters arrives as one line plus its '|'. The 10 left over stay
   // buffered until the flush, which adds them and another '|', 11 in all.
   EXPECT_EQ(t.lines().size(), size_t(TCPObject::MaxPartialLine) + 1);
   t.object->flushPartialLine();
   EXPECT_EQ(t.lines().size(), size_t(TCPObject::MaxPartialLine) + 1 + 11);
}

TEST(TCPObject, LongLinesWholeAndARedefinedCallbackTakesOver)
{
   Collector<TCPObject> t;
   // The lengths lie on either side of 4096, and the whole input of 8194 bytes arrives as one
   // piece.
   const std::string a(4095, 'a'), b(4096, 'b');
   t.feed(a + "\n" + b + "\r\n", 10000);
   EXPECT_EQ(t.lines(), a + "|" + b + "|");
   // This version assigns instead of appending, so the earlier lines vanish and the result shows
   // that the new function ran.
   Con::evaluateScript("function Collected::onLine(%this, %line) { $lines = \"new:\" @ %line; }");
   t.feed("c\n", 1);
   EXPECT_EQ(t.lines(), "new:c");
}

TEST(TCPObject, CreationAdoptsOnlyAnOfferedSocket)
{
   TCPObject object;
   const char* args[] = {"12"};
   EXPECT_FALSE(object.processArguments(1, args));
   EXPECT_TRUE(object.processArguments(0, nullptr));
   const char* two[] = {"1", "2"};
   EXPECT_FALSE(object.processArguments(2, two));

   SocketAcceptEvent accept;
   accept.portTag = 900001;
   // The tag matches the "12" asked for above, so the refusal below comes from the missing offer
   // and not from a different number.
   accept.connectionTag = 12;
   // No object listens on that socket: nothing is offered.
   TCPObject::processAcceptEvent(&accept);
   EXPECT_FALSE(object.processArguments(1, args));
}

TEST(HTTPObject, ResponsesGiveTheirBodyLines)
{
   // In the plain case the body is 12 bytes although the header says 9, and all of it is
   // delivered. In the chunked case "cd" ends one chunk and "ef" begins the next, giving "cdef";
   // the text after ';' in a size line is ignored, and so is anything after the zero chunk. The
   // nine-digit size does not fit in 32 bits.
   const struct { const char* name; std::string bytes; const char* lines; } cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\none\ntwo\r\nend", "one|two|end|"},
      {"chunked, a line across chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n"
                                        "5\r\nab\ncd\r\n3;x=1\r\nef\n\r\n0\r\n\r\nignored\n", "ab|cdef|"},
      {"no blank after the colon: not chunked", "HTTP/1.1 200 OK\r\ntransfer-encoding:chunked\r\n\r\n3\r\nab\r\n",
       "3|ab|"},
      {"bad chunk size ends the body", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n"
                                       "2\r\nab\r\nzz\r\nmore\n", "ab|"},
      {"huge chunk size ends the body", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n"
                                        "FFFFFFFFF\r\nab\n", ""},
   };
   for (const auto& c : cases)
      for (size_t step : {size_t(1), size_t(3), size_t(1000)})
      {
         Collector<HTTPObject> h;
         h.object->onConnected();   // no socket: the request goes nowhere
         h.feed(c.bytes, step);
         // Closing the connection passes on an unfinished last line, such as "end" in the plain
         // case.
         h.object->onDisconnect();
         EXPECT_EQ(h.lines(), c.lines) << c.name << " step " << step;
      }
}

TEST(HTTPObject, RequestTargetsAndHostHeaders)
{
   std::string query = "a=1&b=x y";
   // The query keeps '=' and '&' as its separators, while in the path '&' becomes %26. Ten
   // thousand spaces would grow to 30,000 characters, so the result is capped.
   EXPECT_EQ(HTTPObject::escapeUrl("/my file.txt", &query), "/my%20file.txt?a=1&b=x%20y");
   EXPECT_EQ(HTTPObject::escapeUrl("/a-b_c~d&\xC3\xA9", nullptr), "/a%2Db%5Fc%7Ed%26%C3%A9");
   std::string huge(10000, ' ');
   EXPECT_LE(HTTPObject::escapeUrl(huge, nullptr).size(), 8192u);

   // The "IP:" prefix is dropped, port 80 is left out as the HTTP default, and an address without
   // a port gets 28000.
   EXPECT_EQ(HTTPObject::hostHeader("IP:127.0.0.1:8000"), "127.0.0.1:8000");
   EXPECT_EQ(HTTPObject::hostHeader("example.org:80"), "example.org");
   EXPECT_EQ(HTTPObject::hostHeader("example.org"), "example.org:28000");
}
