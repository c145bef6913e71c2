// Fuzz target: download traffic into both sides, in a scratch game folder. The first input
// byte picks the side: bit 0 set, a client that has asked for "data/want.png" and
// "data/other.png" receives the rest as the ordered events of a data packet (sizes, chunks,
// control messages); clear, a server with "data/have.png" receives it (requests).
#include "netFuzz.h"

#include "core/resManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_CONOBJECT(FuzzConnection);

namespace
{
   class DownloadFuzzConnection : public FuzzConnection
   {
   public:
      void askFor(const char* a, const char* b)
      {
         mMissingFiles = {a, b};
         mDownloadRequested = true;
      }
   };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   static char folder[] = "/tmp/orvane-fuzz-downloads-XXXXXX";
   if (!mkdtemp(folder) || chdir(folder) != 0)
      std::abort();
   std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
   });
   mkdir("data", 0700);
   if (FILE* f = std::fopen("data/have.png", "wb"))
   {
      for (int i = 0; i < 200; i++)
         std::fputc(i, f);
      std::fclose(f);
   }
   startNetFuzzing();
   ResourceManager::create();
   gResourceManager->setWriteablePath(folder);
   gResourceManager->addPath(folder);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1400)
      return 0;
   const bool client = (data[0] & 1) != 0;
   DownloadFuzzConnection* c = new DownloadFuzzConnection;
   c->registerObject();
   c->onHandshakeComplete(client);
   if (client)
      c->askFor("data/want.png", "data/other.png");
   U8 buffer[BitStream::PacketBufferSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   writeDataHeader(stream);
   for (size_t i = 1; i < size; i++)
      stream.writeUnsigned(data[i], 8);
   deliver(c, buffer, stream.getPosition());
   // Whatever a client saved goes, so that every input starts from the same folder.
   std::remove("data/want.png");
   std::remove("data/other.png");
   if (gResourceManager)
      gResourceManager->purge();
   return 0;
}
