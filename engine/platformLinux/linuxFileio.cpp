// Files, file queries and directory listings on POSIX.
#include "platform/platformFile.h"
#include "platform/platformString.h"
#include "core/stringTable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <dirent.h>
#include <unistd.h>
#include <utility>

namespace
{
   // Engine paths use '/'; a backslash from a script is a separator too.
   std::string posixPath(const char* path)
   {
      // Null becomes an empty string here, so callers can pass their argument straight through. A
      // file whose real name holds a backslash can't be reached by way of this conversion.
      std::string s(path ? path : "");
      for (char& c : s)
         if (c == '\\') c = '/';
      return s;
   }

   // Results are handed out as plain pointers, so the text goes into the string table, where it
   // outlives the local std::string it was built in.
   StringTableEntry internPath(const std::string& s)
   {
      return internString(s.c_str(), true);
   }

   std::string joinPath(const std::string& dir, const char* name)
   {
      // Avoids a doubled separator: "/" and "etc" give "/etc", while "base" and "art" give
      // "base/art".
      if (!dir.empty() && dir.back() == '/') return dir + name;
      return dir + "/" + name;
   }

   // --- excluded directories -----------------------------------------------------------
   Vector<std::string> sExcluded;
   // Kept apart from the list itself, because a list set to empty on purpose means "exclude
   // nothing" and must not bring the defaults back.
   bool                sExcludedSet = false;

   // The default names apply only when no list was set and no name added since the last listing
   // ended.
   void loadExcluded()
   {
      if (!sExcludedSet) Platform::setExcludedDirectories(".svn;CVS");
   }
   // A set of exclusions serves one listing: dumpPath and dumpDirectories drop it when they
   // finish, so it has to be set again before the next one.
   void finishListing() { Platform::clearExcludedDirectories(); }

   bool isDots(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

   typedef std::set<std::pair<dev_t, ino_t>> VisitedSet;

   // Records a real folder; false when it was seen before (a link loop or a second link).
   bool visitOnce(VisitedSet& visited, const struct stat& st)
   {
      // An inode number is unique only within its device, so the key needs both.
      return visited.insert(std::make_pair(st.st_dev, st.st_ino)).second;
   }

   // The names in a folder (without "." and ".."), sorted without case and then exactly, so
   // listings come out in the same order everywhere. The folder is closed on return, so a
   // deep walk never holds many folders open.
   bool listNames(const std::string& path, Vector<std::string>& names)
   {
      DIR* dir = opendir(path.empty() ? "." : path.c_str());
      if (!dir) return false;
      // The next readdir may overwrite the entry, so the name is copied into a std::string at
      // once.
      while (struct dirent* e = readdir(dir))
         if (!isDots(e->d_name)) names.push_back(e->d_name);
      closedir(dir);
      names.sort([](const std::string& a, const std::string& b) {
         // Names that differ only in case, such as "Art" and "art", tie here and are settled by
         // the exact comparison.
         S32 c = Platform::stricmp(a.c_str(), b.c_str());
         return c != 0 ? c < 0 : a < b;
      });
      return true;
   }

   // A depth of -1 walks without limit, 0 takes only the files directly in path, and 1 adds those
   // of its direct subfolders. False means that path itself could not be read; a subfolder that
   // can't be read is skipped and the walk goes on.
   bool dumpPathRecurse(const std::string& path, Vector<Platform::FileInfo>& out, S32 depth, VisitedSet& visited)
   {
      Vector<std::string> names;
      if (!listNames(path, names)) return false;
      StringTableEntry dirEntry = nullptr;
      for (const std::string& name : names)
      {
         std::string full = joinPath(path, name.c_str());
         struct stat st;
         if (stat(full.c_str(), &st) != 0) continue; // broken link or vanished entry
         if (S_ISDIR(st.st_mode))
         {
            if (Platform::isExcludedDirectory(name.c_str())) continue;
            if (depth == -1 || depth > 0)
            {
               // Checked only for folders about to be entered, so one that the depth limit leaves
               // out is not marked as seen.
               if (!visitOnce(visited, st)) continue;
               dumpPathRecurse(full, out, depth == -1 ? -1 : depth - 1, visited);
            }
         }
         else if (S_ISREG(st.st_mode))
         {
            // Interned once per folder, at its first file; the folder's other entries share the
            // pointer.
            if (!dirEntry) dirEntry = internPath(path);
            Platform::FileInfo info;
            info.pFullPath = dirEntry;
            info.pFileName = internString(name.c_str(), true);
            info.fileSize = U32(U64(st.st_size) & 0xFFFFFFFFu);
            out.push_back(info);
         }
         // FIFOs, sockets and devices are not files of the game.
      }
      return true;
   }

   // Lists base + subPath and then its subfolders, parents before children. currentDepth is -1 at
   // the top, so a depth of 0 still lists the direct children (-1 < 0) but not theirs (0 < 0
   // fails); -1 lists the whole tree. With noBasePath the entries are sub-paths alone and the top
   // adds none.
   void dumpDirsRecurse(const std::string& base, const std::string& subPath, Vector<StringTableEntry>& out,
                        S32 depth, S32 currentDepth, bool noBasePath, VisitedSet& visited)
   {
      std::string dirPath = base + subPath;
      // The sub-path's own name decides exclusion (the top is never excluded).
      const char* lastName = nullptr;
      if (!subPath.empty())
      {
         size_t slash = subPath.find_last_of('/');
         lastName = subPath.c_str() + (slash == std::string::npos ? 0 : slash + 1);
      }
      if (!lastName || !Platform::isExcludedDirectory(lastName))
      {
         if (!noBasePath)
            out.push_back(internPath(dirPath));
         else if (!subPath.empty())
            out.push_back(internPath(subPath));
      }
      Vector<std::string> names, children;
      if (!listNames(dirPath.empty() ? "/" : dirPath, names)) return;
      for (const std::string& name : names)
      {
         if (Platform::isExcludedDirectory(name.c_str())) continue;
         struct stat st;
         if (stat(joinPath(dirPath, name.c_str()).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
         // All the children are marked before any is entered, so a link deeper down that points at
         // a sibling is dropped, not the sibling itself.
         if (!visitOnce(visited, st)) continue;
         children.push_back(name);
      }
      for (const std::string& name : children)
      {
         // base + childSub must join into a valid path. Base "/game" gives "/art", but base
         // "/game/" gives "art", since the separator is already there; both make "/game/art".
         std::string childSub;
         if (subPath.empty())
            childSub = (!base.empty() && base.back() == '/') ? name : "/" + name;
         else
            childSub = subPath + "/" + name;
         if (depth == -1 || currentDepth < depth)
            dumpDirsRecurse(base, childSub, out, depth, currentDepth + 1, noBasePath, visited);
      }
   }
}

// --- File ------------------------------------------------------------------------------------

#ifdef ORVANE_TEST_SEAMS
static File::TransferObserver sTransferObserver = nullptr;
// Null turns the notes off again.
void File::setTransferObserver(TransferObserver observer) { sTransferObserver = observer; }
#define NOTE_TRANSFER(kind, size) do { if (sTransferObserver) sTransferObserver(kind, size); } while (0)
#else
// The empty loop keeps the macro a single statement that needs its semicolon, as in the other
// build.
#define NOTE_TRANSFER(kind, size) do {} while (0)
#endif

File::File() : mHandle(-1), mStatus(Closed), mCapability(0) {}

// The object owns its descriptor. A failure of this last close is not reported, so call close()
// first where it matters.
File::~File() { close(); }

// Errors stick: read, write, setPosition and truncate return the stored status without touching
// the file until close() or a new open() resets it.
File::Status File::setStatusFromErrno(int err)
{
   switch (err)
   {
      case ENOENT: case ENOTDIR: case EMFILE: case ENFILE: case EBADF: case EACCES: case EPERM:
      case EROFS: case ETXTBSY: case EBUSY: case ENOSPC: case EDQUOT: case EISDIR:
         mStatus = IOError;
         break;
      default:
         mStatus = UnknownError;
         break;
   }
   return mStatus;
}

File::Status File::open(const char* path, AccessMode mode)
{
   // Also clears the error left by an earlier failed open, so one object can be used again.
   if (mStatus != Closed) close();
   if (!path || !*path) return mStatus = IOError;
   std::string p = posixPath(path);
   // Opening a FIFO for reading would otherwise wait for a writer. O_CLOEXEC keeps the descriptor
   // out of programs started by exec.
   int flags = O_CLOEXEC | O_NONBLOCK; // never block on a FIFO; cleared below
   U32 cap = 0;
   switch (mode)
   {
      case Read:        flags |= O_RDONLY; cap = FileRead; break;
      // O_TRUNC is left out on purpose: the contents go only after fstat has shown a plain file.
      case Write:       flags |= O_WRONLY | O_CREAT; cap = FileWrite; break;
      case ReadWrite:   flags |= O_RDWR | O_CREAT; cap = FileRead | FileWrite; break;
      case WriteAppend: flags |= O_WRONLY | O_CREAT; cap = FileWrite; break;
      default:          return mStatus = IOError;
   }
   int fd = ::open(p.c_str(), flags, 0666);
   if (fd < 0) return setStatusFromErrno(errno);
   struct stat st;
   // The check uses the open descriptor, not the path, so it describes the very file that will be
   // used even if the name is changed meanwhile.
   if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
   {
      // Only plain files: a directory, FIFO or device is refused.
      int err = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
      ::close(fd);
      return setStatusFromErrno(err);
   }
   if (mode == Write && ftruncate(fd, 0) != 0)
   {
      // Saved first, because the close below may overwrite errno.
      int err = errno;
      ::close(fd);
      return setStatusFromErrno(err);
   }
   fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
   // The members are set only after the last check, so a refused file leaves no handle and no
   // capability behind.
   mHandle = fd;
   mCapability = cap;
   return mStatus = Ok;
}

U32 File::getPosition() const
{
   if (mHandle < 0) return 0;
   off_t p = lseek(mHandle, 0, SEEK_CUR);
   return p < 0 ? 0 : U32(U64(p) & 0xFFFFFFFFu);
}

// Landing on or past the end gives EOS, not an error: in a 100-byte file, position 99 is Ok and
// 100 is EOS. In an empty file even position 0 is EOS. A seek that lands before the end clears an
// earlier EOS, which lets read work again.
File::Status File::setPosition(S64 position, bool absolutePos)
{
   if (mStatus != Ok && mStatus != EOS) return mStatus;
   off_t r = lseek(mHandle, off_t(position), absolutePos ? SEEK_SET : SEEK_CUR);
   if (r < 0) return setStatusFromErrno(errno);
   struct stat st;
   if (fstat(mHandle, &st) != 0) return setStatusFromErrno(errno);
   return mStatus = (r >= st.st_size) ? EOS : Ok;
}

U32 File::getSize() const
{
   // EOS still counts as open; a closed or failed file reports 0.
   if (mStatus != Ok && mStatus != EOS) return 0;
   struct stat st;
   if (fstat(mHandle, &st) != 0) return 0;
   return U32(U64(st.st_size) & 0xFFFFFFFFu);
}

// write hands its bytes straight to the system, so this class has no buffer of its own to empty.
File::Status File::flush()
{
   return mStatus;
}

File::Status File::truncate(U32 size)
{
   if (mStatus != Ok && mStatus != EOS) return mStatus;
   // A file opened with Read ends in IllegalCall here, which then sticks like any other error.
   if (!hasCapability(FileWrite)) return mStatus = IllegalCall;
   // The file position does not move, so after a cut it may lie beyond the new end.
   if (ftruncate(mHandle, off_t(size)) != 0) return setStatusFromErrno(errno);
   return mStatus;
}

File::Status File::close()
{
   if (mStatus == Closed && mHandle < 0) return mStatus;
   if (mHandle >= 0)
   {
      int r = ::close(mHandle);
      mHandle = -1;
      mCapability = 0;
      // Linux has released the descriptor even when close reports EINTR, so that counts as closed.
      // Closing again could hit a descriptor newly given to someone else.
      if (r != 0 && errno != EINTR) return setStatusFromErrno(errno);
   }
   return mStatus = Closed;
}

// Reads until size bytes are in or the file ends. Asking for 10 bytes with 4 left gives 4 and EOS;
// asking for exactly those 4 gives Ok, and the next read returns 0 and EOS. Once at EOS, reads
// return at once until setPosition or write restores Ok.
File::Status File::read(U32 size, void* dst, U32* bytesRead)
{
   if (bytesRead) *bytesRead = 0;
   if (mStatus != Ok) return mStatus;
   if (size == 0) return mStatus = Ok;
   // Noted once per call with the size asked for, however many system calls the loop takes.
   NOTE_TRANSFER('r', size);
   U32 total = 0;
   while (total < size)
   {
      ssize_t n = ::read(mHandle, (U8*)dst + total, size - total);
      if (n < 0)
      {
         // A signal interrupted the call before any byte moved, so the same piece is tried again.
         if (errno == EINTR) continue;
         if (bytesRead) *bytesRead = total;
         return setStatusFromErrno(errno);
      }
      if (n == 0) break;
      total += U32(n);
   }
   if (bytesRead) *bytesRead = total;
   return mStatus = (total < size) ? EOS : Ok;
}

// Allowed at EOS, since appending starts there, and success turns the status back to Ok. The
// system may take fewer bytes than offered, so the loop goes on from total; after an error
// bytesWritten tells how many went out.
File::Status File::write(U32 size, const void* src, U32* bytesWritten)
{
   if (bytesWritten) *bytesWritten = 0;
   if (mStatus != Ok && mStatus != EOS) return mStatus;
   if (size == 0) return mStatus;
   NOTE_TRANSFER('w', size);
   U32 total = 0;
   while (total < size)
   {
      ssize_t n = ::write(mHandle, (const U8*)src + total, size - total);
      if (n < 0)
      {
         if (errno == EINTR) continue;
         if (bytesWritten) *bytesWritten = total;
         return setStatusFromErrno(errno);
      }
      total += U32(n);
   }
   if (bytesWritten) *bytesWritten = total;
   return mStatus = Ok;
}

// --- queries and listings ------------------------------------------------------------------

namespace Platform
{
// Replaces the list. ".svn;CVS" splits into characters 0 to 3 and 5 to 7; empty pieces, as in
// "a;;b", are skipped. Null gives an empty list that still counts as set.
void setExcludedDirectories(const char* list)
{
   sExcluded.clear();
   sExcludedSet = true;
   if (!list) return;
   std::string s(list);
   size_t start = 0;
   while (start <= s.size())
   {
      size_t end = s.find(';', start);
      if (end == std::string::npos) end = s.size();
      if (end > start) sExcluded.push_back(s.substr(start, end - start));
      start = end + 1;
   }
}

// Counts as setting the list: when this is the only call, the listing uses the added names without
// the defaults.
void addExcludedDirectory(const char* name)
{
   sExcludedSet = true;
   if (name && *name) sExcluded.push_back(name);
}

void clearExcludedDirectories()
{
   sExcluded.clear();
   sExcludedSet = false;
}

// Compares the bare folder name exactly, case included; a path never matches unless it was entered
// as such.
bool isExcludedDirectory(const char* name)
{
   if (!name) return false;
   for (const std::string& e : sExcluded)
      if (e == name) return true;
   return false;
}

// Finds the real spelling of a path written in the wrong case, one component at a time:
// "Art/Tex.png" becomes "art/tex.png" if that is what the disk holds. Null when a component has no
// match at all.
StringTableEntry resolvePathCase(const char* path)
{
   if (!path || !*path) return nullptr;
   std::string p = posixPath(path);
   std::string out = p[0] == '/' ? "/" : "";
   size_t pos = 0;
   while (pos <= p.size())
   {
      size_t end = p.find('/', pos);
      if (end == std::string::npos) end = p.size();
      std::string comp = p.substr(pos, end - pos);
      pos = end + 1;
      if (comp.empty()) continue;
      std::string dirPath = out.empty() ? "." : out;
      std::string candidate = (out.empty() || out.back() == '/') ? out + comp : out + "/" + comp;
      struct stat st;
      // An exact name wins without a scan. lstat lets a link count by its own name, even when its
      // target is gone.
      if (comp == "." || comp == ".." || lstat(candidate.c_str(), &st) == 0)
      {
         out = candidate;
         continue;
      }
      DIR* dir = opendir(dirPath.c_str());
      if (!dir) return nullptr;
      std::string found;
      while (struct dirent* e = readdir(dir))
         if (Platform::stricmp(e->d_name, comp.c_str()) == 0) { found = e->d_name; break; }
      closedir(dir);
      if (found.empty()) return nullptr;
      out = (out.empty() || out.back() == '/') ? out + found : out + "/" + found;
   }
   return internPath(out);
}

bool isFile(const char* path)
{
   if (!path || !*path) return false;
   struct stat st;
   return stat(posixPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const char* path)
{
   if (!path || !*path) return false;
   struct stat st;
   return stat(posixPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

S32 getFileSize(const char* path)
{
   if (!path || !*path) return -1;
   struct stat st;
   if (stat(posixPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
   return S32(U32(U64(st.st_size) & 0xFFFFFFFFu));
}

// File times count 100 ns steps since 1601, like the engine's saved times expect.
static FileTime toFileTime(const struct timespec& ts)
{
   // The offset is added while the seconds are signed, so times between 1601 and 1970 come out
   // right too. Unix time 0 gives 116444736000000000.
   return (U64(S64(ts.tv_sec) + 11644473600LL)) * 10000000ULL + U64(ts.tv_nsec) / 100u;
}

bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
   if (!path || !*path) return false;
   struct stat st;
   if (stat(posixPath(path).c_str(), &st) != 0) return false;
   // st_ctim is the last change of the file's data or attributes, not its birth, which this stat
   // structure doesn't hold.
   if (createTime) *createTime = toFileTime(st.st_ctim);
   if (modifyTime) *modifyTime = toFileTime(st.st_mtim);
   return true;
}

// Comparing the high halves first and the low halves on a tie orders the two like whole 64-bit
// numbers.
S32 compareFileTimes(const FileTime& a, const FileTime& b)
{
   U32 ah = U32(a >> 32), bh = U32(b >> 32);
   if (ah != bh) return ah > bh ? 1 : -1;
   U32 al = U32(a), bl = U32(b);
   if (al != bl) return al > bl ? 1 : -1;
   return 0;
}

// Makes the folders that lead to the last '/': "a/b/c.txt" makes "a" and "a/b", while "a/b" makes
// only "a". Results of mkdir are ignored, so true doesn't prove that the folders exist.
bool createPath(const char* path)
{
   if (!path) return true;
   std::string p = posixPath(path);
   // Starts at 1 so that the leading '/' of an absolute path yields no empty prefix.
   for (size_t i = 1; i < p.size(); i++)
   {
      if (p[i] != '/') continue;
      std::string prefix = p.substr(0, i);
      mkdir(prefix.c_str(), 0777); // an existing folder is fine
   }
   return true;
}

bool fileDelete(const char* path)
{
   if (!path || !*path) return false;
   std::string p = posixPath(path);
   struct stat st;
   // lstat looks at a link itself, so a link to a folder is unlinked and the folder stays. A real
   // folder goes only when empty.
   if (lstat(p.c_str(), &st) != 0) return false;
   if (S_ISDIR(st.st_mode)) return rmdir(p.c_str()) == 0;
   return unlink(p.c_str()) == 0;
}

bool fileRename(const char* from, const char* to)
{
   if (!from || !*from || !to || !*to) return false;
   // An existing file at the target is replaced; a move to another file system fails.
   return rename(posixPath(from).c_str(), posixPath(to).c_str()) == 0;
}

bool isSubDirectory(const char* parent, const char* name)
{
   if (!parent || !name || !*name) return false;
   std::string p = posixPath(parent);
   DIR* dir = opendir(p.empty() ? "." : p.c_str());
   if (!dir) return false;
   bool found = false;
   while (struct dirent* e = readdir(dir))
   {
      if (std::strcmp(e->d_name, name) != 0) continue;
      struct stat st;
      found = stat(joinPath(p, e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      break;
   }
   closedir(dir);
   return found;
}

bool hasSubDirectory(const char* path)
{
   if (!path) return false;
   std::string p = posixPath(path);
   DIR* dir = opendir(p.empty() ? "." : p.c_str());
   if (!dir) return false;
   bool found = false;
   while (struct dirent* e = readdir(dir))
   {
      // Uses the exclusions as they stand; unlike the listings, this neither loads the defaults
      // nor clears the list.
      if (isDots(e->d_name) || isExcludedDirectory(e->d_name)) continue;
      struct stat st;
      if (stat(joinPath(p, e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) { found = true; break; }
   }
   closedir(dir);
   return found;
}

bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth)
{
   if (!path || !*path) return false;
   loadExcluded();
   std::string p = posixPath(path);
   VisitedSet visited;
   struct stat st;
   bool ok = stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
   if (ok)
   {
      // The top folder is marked too, so a link below that leads back to it isn't walked again.
      visitOnce(visited, st);
      ok = dumpPathRecurse(p, fileVector, depth, visited);
   }
   // Runs after a failure as well, so old exclusions can't leak into the next listing.
   finishListing();
   return ok;
}

bool dumpDirectories(const char* path, Vector<StringTableEntry>& directoryVector, S32 depth, bool noBasePath)
{
   if (!path || !*path) return false;
   loadExcluded();
   std::string p = posixPath(path);
   VisitedSet visited;
   struct stat st;
   bool ok = stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
   if (ok)
   {
      visitOnce(visited, st);
      // The top call passes an empty sub-path and depth -1, which exempts it from exclusion and
      // puts its children at depth 0.
      dumpDirsRecurse(p, std::string(), directoryVector, depth, -1, noBasePath, visited);
   }
   finishListing();
   return ok;
}
} // namespace Platform
