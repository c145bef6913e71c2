#pragma once
// Files and platform paths. Engine paths are UTF-8 with '/' separators; a full path starts
// with '/'. Backslashes given by scripts are turned into '/' by the path functions.
#include "platform/types.h"
#include "core/tVector.h"

#include <string>

typedef const char* StringTableEntry;

/// A plain file: the device under FileStream. Errors are reported through the status only.
class File
{
public:
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5
   };
   enum AccessMode
   {
      Read = 0,        ///< open existing, read only
      Write = 1,       ///< create or truncate, write only
      ReadWrite = 2,   ///< open or create, read and write, position 0
      WriteAppend = 3  ///< open or create, write only, position 0 (the stream appends)
   };
   enum Capability
   {
      FileRead = 1,
      FileWrite = 2
   };

   File();
   virtual ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Closes an open file first. A null or empty path gives IOError.
   Status open(const char* path, AccessMode mode);
   U32    getPosition() const;
   /// Absolute from the start, else relative to the current position. Only when Ok or EOS;
   /// afterwards EOS when the position is not below the size, else Ok.
   Status setPosition(S64 position, bool absolutePos = true);
   /// Size (low 32 bits); 0 unless the status is Ok or EOS.
   U32    getSize() const;
   Status flush();
   /// Cuts the file to the given size (write access only); the position is kept.
   Status truncate(U32 size);
   Status close();
   Status getStatus() const { return mStatus; }
   /// Only when Ok; a short read gives EOS.
   Status read(U32 size, void* dst, U32* bytesRead = nullptr);
   /// Only when Ok or EOS; success gives Ok.
   Status write(U32 size, const void* src, U32* bytesWritten = nullptr);
   bool   hasCapability(Capability cap) const { return (mCapability & U32(cap)) != 0; }
   bool   isOpen() const { return mHandle >= 0; }

#ifdef ORVANE_TEST_SEAMS
   /// Test seam: called with every system transfer a File makes ('r' or 'w', byte count).
   typedef void (*TransferObserver)(char kind, U32 size);
   static void setTransferObserver(TransferObserver observer);
#endif

private:
   Status setStatusFromErrno(int err);

   int    mHandle;
   Status mStatus;
   U32    mCapability;
};

namespace Platform
{
   /// One listed file: interned directory (as given to dumpPath, or its sub-folder), interned
   /// name, size in bytes.
   struct FileInfo
   {
      const char* pFullPath;
      const char* pFileName;
      U32         fileSize;
   };
   typedef U64 FileTime;

   StringTableEntry getCurrentDirectory();
   bool             setCurrentDirectory(const char* path);
   /// The executable's directory, computed once.
   StringTableEntry getExecutablePath();
   /// The current directory when it holds "main.cs", else the executable's directory; cached.
   StringTableEntry getMainScriptDirectory();
   void             setMainScriptDirectory(const char* path);
   /// $XDG_DATA_HOME, else ~/.local/share (created when missing); "" when unknown.
   StringTableEntry getUserDataDirectory();
   /// $TMPDIR (when a directory), else /tmp, else the current directory.
   StringTableEntry getTempDirectory();
   /// Creates a new empty file with a unique name in the temporary directory (never
   /// tested-then-created) and returns its name; "" on failure.
   StringTableEntry getTemporaryFileName();

   bool        isFullPath(const char* path);
   /// Full form of path against base (or the current directory) in buffer; '.' and '..'
   /// resolved; never more than size - 1 characters; always terminated. Returns buffer.
   const char* makeFullPath(const char* path, char* buffer, U32 size, const char* base = nullptr);
   StringTableEntry makeRelativePath(const char* path, const char* base);
   StringTableEntry stripBasePath(const char* path);
   /// Backslashes to '/', in place.
   void        backslashToSlash(char* path);
   /// The spelling on disk of a path whose components may differ in case from the names in
   /// the folders (an exact match wins; otherwise the first entry equal without case).
   /// Interned with its case; null when some component matches nothing.
   StringTableEntry resolvePathCase(const char* path);
   /// Where a write, create or delete of path really lands: the real path of its deepest
   /// existing folder (symbolic links and ".." resolved by the system) followed by the parts
   /// that do not exist yet; an existing target that is a symbolic link is followed. "" when
   /// that cannot be known (a dangling link, a loop, ".." below a missing folder).
   std::string resolveRealPath(const char* path);

   bool isFile(const char* path);
   bool isDirectory(const char* path);
   /// Size in bytes (low 32 bits), -1 when missing or not a plain file.
   S32  getFileSize(const char* path);
   bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
   S32  compareFileTimes(const FileTime& a, const FileTime& b);
   /// Creates every directory named by a prefix of path ending before a '/'.
   bool createPath(const char* path);
   bool fileDelete(const char* path);
   bool fileRename(const char* from, const char* to);
   bool isSubDirectory(const char* parent, const char* name);
   bool hasSubDirectory(const char* path);
   /// Recursive file listing; depth 0 lists only path, -1 is unlimited. Excluded folders,
   /// special files and repeated real folders (symbolic-link loops) are skipped.
   bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth = -1);
   /// Recursive directory listing; depth 0 gives path and its immediate sub-directories.
   bool dumpDirectories(const char* path, Vector<StringTableEntry>& directoryVector, S32 depth = 0, bool noBasePath = false);

   /// The excluded-directory names (exact, case-sensitive). A listing loads them from
   /// $Pref::ResourceManager::excludedDirectories (';'-separated, ".svn;CVS" when unset)
   /// unless a list was set here, and empties the list afterwards.
   void setExcludedDirectories(const char* semicolonList);
   void addExcludedDirectory(const char* name);
   void clearExcludedDirectories();
   bool isExcludedDirectory(const char* name);
}

/// Per-user preferences path: "<user data>/<company>/<product>[/<file>]", interned. A file
/// name containing "..", "./" or "~/" is refused with a console error (null).
const char* getPrefsPath(const char* file = nullptr);
