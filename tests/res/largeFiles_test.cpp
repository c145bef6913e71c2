// Sizes read from files and archives are hints, never allocations on trust: files and
// entries that claim (or have) more than a script may read whole are refused with a console
// error, and the process stays small while refusing them.
#include "resTestUtil.h"

#include "core/resManager.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

/// A size line of /proc/self/status ("VmHWM:" the peak resident size, "VmRSS:" the
/// current one) in MB.
long statusMB(const char *key)
{
   std::ifstream status("/proc/self/status");
   std::string line;
   while (std::getline(status, line))
      if (line.rfind(key, 0) == 0)
         return std::atol(line.c_str() + strlen(key)) / 1024;
   return 0;
}

/// Starts a new peak (what earlier tests in the same process held is not this test's);
/// returns the resident size now.
long resetPeakResident()
{
   std::ofstream("/proc/self/clear_refs") << "5";
   return statusMB("VmRSS:");
}

void makeSparse(const std::string &path, off_t size)
{
   int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
   ASSERT_GE(fd, 0);
   ASSERT_EQ(ftruncate(fd, size), 0);
   close(fd);
}

/// Archives made by python's zipfile: "bomb" holds 1 GiB of zeros (about 1 MB packed);
/// "huge" holds a short script whose sizes are patched to claim 0xFFFFFFFF bytes.
const char *makeArchive = R"(
import struct, sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    if kind == "bomb":
        with z.open("bomb.cs", "w") as f:
            zero = bytes(1 << 20)
            for _ in range(1024):
                f.write(zero)
    else:
        z.writestr("huge.cs", 'echo("small");')
if kind == "huge":
    data = bytearray(open(path, "rb").read())
    struct.pack_into("<I", data, 22, 0xFFFFFFFF)          # local header
    central = data.rfind(b"PK\x01\x02")
    struct.pack_into("<I", data, central + 24, 0xFFFFFFFF)  # central record
    open(path, "wb").write(data)
)";

/// Runs openForRead and exec on the file; both must fail with the "too large" error.
void expectRefused(const std::string &path, bool alsoExec)
{
   ConsoleCapture console;
   std::string script = "$f = new FileObject(); $opened = $f.openForRead(\"" + path + "\"); $f.delete();";
   Con::evaluateScript(script.c_str());
   EXPECT_FALSE(Con::getBoolVariable("$opened")) << path;
   EXPECT_TRUE(console.contains("FileObject::openForRead - '" + path + "' is too large")) << path << console.text();
   if (alsoExec)
   {
      Con::evaluateScript(("$ran = exec(\"" + path + "\");").c_str());
      EXPECT_FALSE(Con::getBoolVariable("$ran")) << path;
      EXPECT_TRUE(console.contains("exec - '" + path + "' is too large")) << path;
   }
}

TEST(LargeFiles, SparseFilesAndLyingArchivesAreRefused)
{
   const long residentBefore = resetPeakResident();
   ScratchDir dir;
   const std::string game = dir / "game";
   std::filesystem::create_directories(game + "/sub");
   makeSparse(game + "/max.cs", off_t(0xFFFFFFFFll));         // 4 GiB - 1
   makeSparse(game + "/two.txt", off_t(2) << 30);             // 2 GiB
   ASSERT_EQ(runTool({"python3", "-c", makeArchive, game + "/huge.vlpk", "huge"}).status, 0);
   ASSERT_EQ(runTool({"python3", "-c", makeArchive, game + "/bomb.vlpk", "bomb"}).status, 0);
   gResourceManager->addPath(game.c_str());

   expectRefused(game + "/max.cs", true);
   expectRefused(game + "/huge/huge.cs", true);
   expectRefused(game + "/two.txt", false);
   expectRefused(game + "/bomb/bomb.cs", true);
   EXPECT_LT(statusMB("VmHWM:") - residentBefore, 300);

   // Files of ordinary size still read.
   writeFile(game + "/small.cs", "$smallRan = 7;");
   gResourceManager->addPath(game.c_str());
   Con::evaluateScript(("exec(\"" + game + "/small.cs\");").c_str());
   EXPECT_EQ(Con::getIntVariable("$smallRan"), 7);
}

} // namespace
