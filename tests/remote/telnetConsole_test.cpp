// telnetSetParameters: the listener, the stored passwords and the bind address.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "console/console.h"
#include "console/telnetConsole.h"

namespace
{
   // Binds a TCP socket to loopback with port 0, which makes the kernel pick an unused port, and
   // reads the choice back with getsockname. The socket has to be closed before returning, or the
   // console's own bind to that port would fail.
   S32 freePort()
   {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a = {};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
      // getsockname reads the buffer's size from len before it writes the address.
      socklen_t len = sizeof(a);
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      close(fd);
      return ntohs(a.sin_port);
   }
}

// One console takes the rows in order, so each row starts from what the row before left. Ports 0
// and -1 both end the listening but still store the new passwords.
TEST(TelnetConsole, SetParameters)
{
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
   const S32 port = freePort();
   // Longer than a stored password can be, so the third row expects it cut short.
   const std::string longPassword(40, 'p');
   struct Case
   {
      S32 port;
      const char* consolePass;
      const char* listenPass;
      bool listening;
      const char* wantConsole;
      const char* wantListen;
   } cases[] = {
      { port, "a", "b", true, "a", "b" },
      // The same port again changes nothing, not even the passwords.
      { port, "c", "d", true, "a", "b" },
      { 0, longPassword.c_str(), "", false, "pppppppppppppppppppppppppppppppp", "" },
      { -1, "e", "f", false, "e", "f" },
      { port, "g", "h", true, "g", "h" },
      { 0, "i", "j", false, "i", "j" },
   };
   TelnetConsole console;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.port);
      console.setTelnetParameters(c.port, c.consolePass, c.listenPass, false);
      EXPECT_EQ(console.getPort(), c.port);
      EXPECT_EQ(console.isListening(), c.listening);
      EXPECT_STREQ(console.getTelnetPassword(), c.wantConsole);
      EXPECT_STREQ(console.getListenPassword(), c.wantListen);
   }
}

TEST(TelnetConsole, BindAddress)
{
   const S32 port = freePort();
   struct Case
   {
      const char* address;
      bool listening;
   } cases[] = {
      { "127.0.0.1", true },
      { "not an address", false },   // never falls back to every address
      { "", true },
   };
   // The console lives for one pass, so the last row can listen on the port the first one used.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.address);
      Con::setGlobalVariable("$Pref::Net::BindAddress", c.address);
      TelnetConsole console;
      console.setTelnetParameters(port, "", "", false);
      EXPECT_EQ(console.isListening(), c.listening);
   }
   // The variable is global and outlives the test, so it goes back to empty.
   Con::setGlobalVariable("$Pref::Net::BindAddress", "");
}
