// Fuzz target: address texts parsed, printed and parsed again; a printed record must come
// back as the same record. Host names are never looked up.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/net/net.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   Net::gLookUpNames = false;
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   NetAddressRecord a;
   if (!Net::parseAddress(text.c_str(), &a))
      return 0;
   char printed[Net::MaxAddressText];
   Net::formatAddress(&a, printed);
   NetAddressRecord b;
   if (!Net::parseAddress(printed, &b) || !Net::sameAddress(&a, &b))
      std::abort();
   return 0;
}
