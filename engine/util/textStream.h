/*
 * Appends written bytes to a std::string, so code that writes to a Stream can produce text in
 * memory. Reads and seeks fail, and the position always equals the size.
 */
#pragma once
// A write-only stream that collects what is written into a growing text.
#include "core/stream.h"
#include <string>

class TextStream : public Stream
{
public:
   TextStream() { setStatus(Ok); }
   bool readBytes(U32, void *) override { return false; }
   bool writeBytes(U32 size, const void *src) override
   {
      if (size)
         mText.append(static_cast<const char *>(src), size);
      return true;
   }
   // True when no bit other than StreamWrite is asked for, so 0 passes too.
   bool supports(U32 capabilityBits) const override { return (capabilityBits & ~U32(StreamWrite)) == 0; }
   U32 getPosition() const override { return (U32)mText.size(); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return (U32)mText.size(); }

   const std::string &str() const { return mText; }

private:
   std::string mText;
};
