// The executable's code on 2 MB pages. The engine's code fills hundreds of 4 KB pages, and how
// fast the interpreter runs on them depends on where the system happened to place them in
// memory: two copies of one executable file ran the same script 7-15% apart. At start-up, before
// any other thread exists, the code segment (which the link aligns to 2 MB) is copied to memory
// that asks for transparent huge pages and moved over the original mapping in one mremap: the
// same bytes at the same addresses, read-only and executable, never writable and executable at
// once. Any failure leaves the original mapping as it was. (CMake option ORVANE_LARGE_CODE_PAGES.)
#include "codePages.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
   constexpr uintptr_t LargePage = uintptr_t(2) << 20;

   struct CodeSegment
   {
      uintptr_t start = 0;
      uintptr_t end = 0;
   };

   // The executable is the first object dl_iterate_phdr reports.
   int findCode(dl_phdr_info* info, size_t, void* data)
   {
      CodeSegment* code = static_cast<CodeSegment*>(data);
      for (int i = 0; i < info->dlpi_phnum; i++)
      {
         const ElfW(Phdr)& ph = info->dlpi_phdr[i];
         if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X))
         {
            code->start = info->dlpi_addr + ph.p_vaddr;
            code->end = code->start + ph.p_memsz;
            break;
         }
      }
      return 1;
   }

   // Whether the system gives transparent huge pages to memory that asks ("always" or "madvise");
   // without them the move would only unshare the code.
   bool largePagesOffered()
   {
      char text[128] = {};
      const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
      if (fd < 0)
         return false;
      const ssize_t n = read(fd, text, sizeof(text) - 1);
      close(fd);
      return n > 0 && (strstr(text, "[always]") || strstr(text, "[madvise]"));
   }
}

void placeCodeOnLargePages()
{
   CodeSegment code;
   dl_iterate_phdr(findCode, &code);
   const uintptr_t pageSize = (uintptr_t)sysconf(_SC_PAGESIZE);
   const uintptr_t from = code.start;
   const uintptr_t used = (code.end + pageSize - 1) & ~(pageSize - 1);
   const uintptr_t to = (code.end + LargePage - 1) & ~(LargePage - 1);
   if (!code.start || (from & (LargePage - 1)) || !pageSize || !largePagesOffered())
      return;
   // The room from the segment's last page to the next 2 MB boundary is taken first, so the move
   // cannot cover anything else there (the link leaves it free; NOREPLACE makes sure).
   auto giveBackRoom = [&] {
      if (to > used)
         munmap((void*)used, to - used);
   };
   if (to > used)
   {
      void* held = mmap((void*)used, to - used, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      if (held != (void*)used)
      {
         if (held != MAP_FAILED)   // (a kernel without NOREPLACE placed it elsewhere)
            munmap(held, to - used);
         return;
      }
   }
   const size_t size = to - from;
   // An aligned copy; the slack on either side of it is given back.
   void* room = mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   if (room == MAP_FAILED)
      return giveBackRoom();
   const uintptr_t copy = ((uintptr_t)room + LargePage - 1) & ~(LargePage - 1);
   if (copy > (uintptr_t)room)
      munmap(room, copy - (uintptr_t)room);
   const uintptr_t roomEnd = (uintptr_t)room + size + LargePage;
   if (roomEnd > copy + size)
      munmap((void*)(copy + size), roomEnd - (copy + size));
   madvise((void*)copy, size, MADV_HUGEPAGE);
   memcpy((void*)copy, (const void*)from, used - from);
   if (mprotect((void*)copy, size, PROT_READ | PROT_EXEC) != 0 ||
       mremap((void*)copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, (void*)from) == MAP_FAILED)
   {
      munmap((void*)copy, size);
      giveBackRoom();
   }
}
