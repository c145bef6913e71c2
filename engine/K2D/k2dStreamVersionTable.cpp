/*
 * Reads and writes the length-prefixed strings of the stream blocks and looks up the deprecation
 * preference.
 */
#include "K2D/k2dStreamVersionTable.h"

#include <cstring>

namespace k2dStream
{
bool warnDeprecated()
{
   return Con::getBoolVariable("$pref::K2D::warnFileDeprecated", false);
}

bool readString(Stream &stream, char buffer[256])
{
   U8 len = 0;
   if (!stream.read(&len))
   {
      buffer[0] = 0;
      return false;
   }
   // Clearing len + 1 bytes leaves a closing zero; a length of 255 uses the whole buffer.
   std::memset(buffer, 0, size_t(len) + 1);
   return len == 0 || stream.readBytes(len, buffer);
}

bool writeString(Stream &stream, const char *text)
{
   const U32 len = text ? U32(strnlen(text, 255)) : 0;
   return stream.write(U8(len)) && (len == 0 || stream.writeBytes(len, text));
}
} // namespace k2dStream
