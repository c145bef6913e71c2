// Fuzz target: bytes from a peer cut into receive records of the sizes the input chooses,
// through a TCPObject's line splitting and an HTTPObject's response parser (plain and
// chunked bodies).
#include <cstdint>
#include <string>

#include "quietEngine.h"
#include "game/net/tcpObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine(true);
   Con::evaluateScript("function FuzzHttp::onLine(%this, %line) { $n++; }");
   return 0;
}

namespace
{
   /// The first byte picks the record size (1 to 256); the rest are the received bytes.
   void feed(TCPObject* object, const uint8_t* data, size_t size)
   {
      if (!size)
         return;
      const size_t step = size_t(data[0]) + 1;
      data++;
      size--;
      for (size_t at = 0; at < size; at += step)
      {
         const size_t n = size - at < step ? size - at : step;
         // Each record as the socket layer hands it on: a copy, with a 0 after it.
         std::string record(reinterpret_cast<const char*>(data + at), n);
         U8* bytes = reinterpret_cast<U8*>(record.data());
         size_t done = 0;
         while (done < n)
         {
            const U32 used = object->processReceived(bytes + done, U32(n - done));
            if (!used)
               std::abort();
            done += used;
         }
      }
   }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   TCPObject* tcp = new TCPObject;
   if (tcp->registerObject("FuzzHttp"))
   {
      feed(tcp, data, size);
      tcp->onDisconnect();
      tcp->deleteObject();
   }
   else
      delete tcp;

   HTTPObject* http = new HTTPObject;
   if (http->registerObject("FuzzHttp"))
   {
      http->onConnected();
      feed(http, data, size);
      http->onDisconnect();
      http->deleteObject();
   }
   else
      delete http;
   return 0;
}
