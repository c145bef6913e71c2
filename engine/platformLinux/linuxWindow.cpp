// The platform shell while the engine runs without a window: start-up and tear-down, the
// platform step, single-instance locks and the mouse lock flag.
#include "platform/platformWindow.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"
#include "platformLinux/linuxConsoleEcho.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
   bool gPlatformInitialized = false;
   bool gMouseLocked = false;
   std::vector<int> gInstanceLocks;

   // A folder we own and nobody else can write into (so nobody can plant the lock).
   bool isPrivateDirectory(const char* path)
   {
      struct stat st;
      if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode))
         return false;
      return st.st_uid == getuid() && (st.st_mode & 022) == 0;
   }
}

const char* Platform::getInstanceLockDirectory()
{
   static std::string dir;
   const char* runtime = std::getenv("XDG_RUNTIME_DIR");
   if (runtime && runtime[0] == '/' && isPrivateDirectory(runtime))
      dir = runtime;
   else
   {
      char buf[64];
      std::snprintf(buf, sizeof(buf), "/tmp/orvane-%u", unsigned(getuid()));
      dir = buf;
   }
   return dir.c_str();
}

bool Platform::claimSingleInstance(const char* name)
{
   if (!name || !name[0] || std::strchr(name, '/'))
      return false;

   std::string dir = getInstanceLockDirectory();
   if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
   {
      std::fprintf(stderr, "Unable to create the instance lock folder %s: %s\n", dir.c_str(), std::strerror(errno));
      return false;
   }
   if (!isPrivateDirectory(dir.c_str()))
   {
      std::fprintf(stderr, "The instance lock folder %s is not a private folder of this user.\n", dir.c_str());
      return false;
   }

   std::string path = dir + "/" + name + ".lock";
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
   {
      std::fprintf(stderr, "Unable to open the instance lock %s: %s\n", path.c_str(), std::strerror(errno));
      return false;
   }
   // The lock belongs to the open file: it goes away when this process ends, even when it
   // crashes, so a stale file never blocks the next start.
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      close(fd);
      return false;
   }
   gInstanceLocks.push_back(fd);
   return true;
}

void Platform::releaseSingleInstances()
{
   for (int fd : gInstanceLocks)
      close(fd);
   gInstanceLocks.clear();
}

void Platform::startUp()
{
   Con::setGlobalVariable("$platform", "windows");
   ConsoleEcho::create();
   gPlatformInitialized = true;
}

void Platform::tearDown()
{
   gPlatformInitialized = false;
   releaseSingleInstances();
   setMouseLockedToWindow(false);
   ConsoleEcho::destroy();
}

void Platform::runPlatformStep()
{
   ConsoleEcho::process();
   S32 exitCode = 0;
   if (takeQuitRequest(&exitCode) && gGame)
   {
      QuitEvent event;
      gGame->queueEvent(&event);
   }
}

void Platform::setMouseLockedToWindow(bool locked)
{
   gMouseLocked = locked;
}

bool Platform::isMouseLockedToWindow()
{
   return gMouseLocked;
}
