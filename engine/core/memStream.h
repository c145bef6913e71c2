#pragma once
// A stream over a caller's memory block (not owned). A position at or past the end reads
// and writes nothing and reports it.
#include "core/stream.h"

class MemStream : public Stream
{
public:
   MemStream(U32 size, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32  getPosition() const override { return mPosition; }
   bool setPosition(U32 pos) override;
   U32  getStreamSize() override { return mBufferSize; }

   void* getBuffer() const { return mBuffer; }

private:
   enum { FlagWrite = 1, FlagRead = 2 };
   U32   mBufferSize;
   void* mBuffer;
   U32   mFlags;
   U32   mPosition;
};
