#pragma once
// A stream that forwards to an inner stream it does not own.
#include "core/stream.h"

class FilterStream : public Stream
{
public:
   ~FilterStream() override {}

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32  getPosition() const override;
   bool setPosition(U32 pos) override;
   U32  getStreamSize() override;

   virtual bool    attachStream(Stream* inner) = 0;
   virtual void    detachStream() = 0;
   virtual Stream* getStream() = 0;
};
