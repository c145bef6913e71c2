// shellExecute: starts an outside program (or opens a document with xdg-open) and reports
// its end to the scripts on the main thread through "onExecuteDone".
#include "platform/platformThread.h"
#include "platform/platformFile.h"
#include "platform/platformProcess.h"
#include "console/console.h"
#include "console/simBase.h"
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Passing it to the spawn calls gives the child this
// process's environment.
extern char **environ;

namespace
{
   // Waits for one started program. It must outlive its own run, because deleting it joins the
   // thread; that is why the deletion is left to ExecuteCleanupEvent.
   class ExecuteThread : public Thread
   {
   public:
      explicit ExecuteThread(pid_t pid) : Thread(nullptr, nullptr, false), mPid(pid) {}
      void run(void *arg) override;

   private:
      pid_t mPid;
   };

   class ExecuteCleanupEvent : public SimEvent
   {
   public:
      ExecuteCleanupEvent(ExecuteThread *thread, bool ok) : mThread(thread), mOk(ok) {}
      void fire(SimObject *) override
      {
         Con::executeFunctionArgs(2, "onExecuteDone", mOk ? "1" : "0");
         delete mThread; // its run has posted this event and is ending: the join is short
      }

   private:
      ExecuteThread *mThread;
      // True once the process has ended, whatever its exit code: a program that exits with 3 still
      // reports "1". False means the thread was told to stop first.
      bool mOk;
   };

   // True once the process has ended (and is reaped); waits at most timeoutMs.
   bool waitForExit(pid_t pid, int pidfd, int timeoutMs)
   {
      if (pidfd >= 0)
      {
         pollfd p = {pidfd, POLLIN, 0};
         int r = poll(&p, 1, timeoutMs);
         // A timeout or a signal returns to the caller, which can then look at shouldStop again.
         if (r == 0 || (r < 0 && errno == EINTR))
            return false;
      }
      else
      {
         // No process descriptor: look every 10 ms.
         for (int waited = 0; waited < timeoutMs; waited += 10)
         {
            int status;
            // WNOHANG gives 0 while the child runs. ECHILD means there is no such child left to
            // wait for, so it counts as ended.
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD))
               return true;
            timespec nap = {0, 10 * 1000000L};
            nanosleep(&nap, nullptr);
         }
         return false;
      }
      int status;
      // The process has already ended when the descriptor becomes readable, so this collects the
      // zombie without a real wait.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
         ;
      return true;
   }

   void ExecuteThread::run(void *)
   {
      // Gives -1 where the kernel lacks this call, and waitForExit then polls with waitpid
      // instead. The 200 ms slices below limit how long a stop request goes unnoticed.
      int pidfd = (int)syscall(SYS_pidfd_open, mPid, 0);
      bool ended = false;
      while (!shouldStop && !ended)
         ended = waitForExit(mPid, pidfd, 200);
      if (pidfd >= 0)
         close(pidfd);
      // Kept as the last step, since the event's delete joins this thread and further work here
      // would hold up the main thread.
      Sim::postEvent(Sim::getRootGroup(), new ExecuteCleanupEvent(this, ended), -1);
   }

   // Splits an argument line at blanks; double quotes group blanks into one argument.
   std::vector<std::string> splitArguments(const char *line)
   {
      std::vector<std::string> out;
      std::string cur;
      // inArg is kept apart from cur so that "" yields an empty argument. The line -a "b c" ""
      // gives three arguments: -a, b c and an empty one. A backslash is an ordinary character, and
      // an unclosed quote runs to the end of the line.
      bool inArg = false, quoted = false;
      for (const char *p = line; p && *p; p++)
      {
         char c = *p;
         if (c == '"')
         {
            quoted = !quoted;
            inArg = true;
         }
         else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
         {
            if (inArg)
               out.push_back(cur);
            cur.clear();
            inArg = false;
         }
         else
         {
            cur += c;
            inArg = true;
         }
      }
      if (inArg)
         out.push_back(cur);
      return out;
   }

   std::string slashes(const char *path)
   {
      std::string s = path ? path : "";
      for (char &c : s)
         if (c == '\\')
            c = '/';
      return s;
   }
}

namespace Platform
{
   // Returns the child's pid, which the caller has to wait for, or -1 when nothing was started.
   pid_t spawnProcess(const char *executable, const char *args, const char *directory)
   {
      std::string exe = slashes(executable);
      if (exe.empty())
         return -1;
      char full[1024];
      // Made absolute before the child changes folder; a relative path would otherwise be looked
      // up in the new one.
      Platform::makeFullPath(exe.c_str(), full, sizeof(full));
      struct stat st;
      // Folders usually carry the execute bit too, so they must be turned away before the access
      // test.
      if (stat(full, &st) != 0 || !S_ISREG(st.st_mode))
         return -1;

      std::vector<std::string> argStore;
      const char *program;
      bool searchPath = false;
      if (access(full, X_OK) == 0)
      {
         program = full;
         argStore.push_back(full);
         for (const std::string &a : splitArguments(args))
            argStore.push_back(a);
      }
      else
      {
         // Not a program: open it with the desktop's handler for its type.
         program = "xdg-open";
         // "xdg-open" has no folder, so it needs the PATH search. args is not used in this case.
         searchPath = true;
         argStore.push_back("xdg-open");
         argStore.push_back(full);
      }
      std::vector<char *> argv;
      // argv points into the strings of argStore, so argStore must be complete by now and stay
      // alive until the spawn returns.
      for (std::string &a : argStore)
         argv.push_back(a.data());
      argv.push_back(nullptr);

      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      std::string dir = slashes(directory);
      if (!dir.empty())
         posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
      pid_t pid = -1;
      // The spawn functions return the error code instead of setting errno.
      int err = searchPath ? posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      return err == 0 ? pid : -1;
   }
}

// argc counts the function name, so a call with a program and "-v" has argc 3 and an empty
// directory. True means the program was started; its end arrives later through onExecuteDone.
ConsoleFunction(shellExecute, bool, 2, 4, "(executable, [args], [directory]) Executes a process")
{
   const char *args = argc > 2 ? argv[2] : "";
   const char *directory = argc > 3 ? argv[3] : "";
   pid_t pid = Platform::spawnProcess(argv[1], args, directory);
   if (pid < 0)
      return false;
   ExecuteThread *thread = new ExecuteThread(pid);
   thread->start();
   // Once started, the thread owns itself: its cleanup event deletes it, even when the
   // program has already ended by now.
   if (thread->isStarted())
      return true;
   delete thread;
   return false;
}

// Blocks until the program ends. Returns its exit code, or -1 if it could not be run or was ended
// by a signal. Only standard output is captured.
int Platform::runAndCapture(const std::vector<std::string> &args, std::string &output)
{
   output.clear();
   if (args.empty())
      return -1;
   int fds[2];
   // Close-on-exec keeps both pipe ends out of started programs. The copy that adddup2 makes on
   // descriptor 1 does not inherit the flag and stays open.
   if (pipe2(fds, O_CLOEXEC) != 0)
      return -1;
   std::vector<char *> argv;
   for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // A program that reads its input sees the end at once instead of waiting on ours.
   posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
   pid_t pid = -1;
   const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   // While this process held a write end, read would never report the end of the output.
   close(fds[1]);
   if (err != 0)
   {
      close(fds[0]);
      return -1;
   }
   char buf[4096];
   for (;;)
   {
      // Reading comes before waitpid because a child facing a full pipe blocks and would never
      // exit.
      const ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n > 0)
         output.append(buf, size_t(n));
      else if (n == 0 || errno != EINTR)
         break;
   }
   close(fds[0]);
   int status = 0;
   while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR)
         return -1;
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
