// Fuzz target: random bytes from a telnet console client over a real socket pair: the
// console greets it, reads what it sent and closes it in one poll, whatever the bytes.
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

#include "quietEngine.h"
#include "game/net/net.h"
#include "console/telnetConsole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine(false);
   TelnetConsole::createGlobal();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   int ends[2];
   if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
      return 0;
   TelConsole->adoptClient(Net::adoptSystemSocket(ends[0]));
   if (size)
      send(ends[1], data, size, MSG_NOSIGNAL);
   TelConsole->process();
   Con::printMessage("a console line while clients come and go");
   char sink[4096];
   while (recv(ends[1], sink, sizeof(sink), 0) > 0)
   {
   }
   close(ends[1]);
   return 0;
}
