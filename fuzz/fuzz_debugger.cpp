// Fuzz target: random bytes from a telnet debugger client, through the debugger's line
// reader and command parser over a real socket pair. When the first byte is odd the client
// gives the password first, so the commands are reached. Lines starting with "EVAL" are
// left out: they run script text, which the script target covers.
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "quietEngine.h"
#include "game/net/net.h"
#include "console/telnetDebugger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine(true);
   TelnetDebugger::createGlobal();
   TelDebugger->setDebugParameters(0, "pw", false);   // no listener: the client is handed in
   return 0;
}

static std::string withoutEval(const uint8_t* data, size_t size)
{
   std::string out;
   size_t start = 0;
   while (start < size)
   {
      size_t end = start;
      while (end < size && data[end] != '\n' && data[end] != '\r')
         end++;
      if (end < size)
         end++;
      if (!(end - start >= 4 && std::memcmp(data + start, "EVAL", 4) == 0))
         out.append(reinterpret_cast<const char*>(data + start), end - start);
      start = end;
   }
   return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 16384)
      return 0;
   int ends[2];
   if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
      return 0;
   TelDebugger->adoptClient(Net::adoptSystemSocket(ends[0]), 0x7F000001);
   std::string input = (size && (data[0] & 1)) ? "pw\n" : "";
   input += withoutEval(size ? data + 1 : data, size ? size - 1 : 0);
   size_t sent = 0;
   char sink[65536];
   // Bounded: every round either sends or the debugger has read all it was sent.
   for (int round = 0; round < 64 && TelDebugger->getState() != TelnetDebugger::NotConnected; round++)
   {
      if (sent < input.size())
      {
         ssize_t n = send(ends[1], input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
         if (n > 0)
            sent += size_t(n);
      }
      TelDebugger->process();
      while (recv(ends[1], sink, sizeof(sink), 0) > 0)
      {
      }
      if (sent == input.size() && round > 2)
         break;
   }
   if (TelDebugger->getState() != TelnetDebugger::NotConnected)
      TelDebugger->disconnect();
   close(ends[1]);
   return 0;
}
