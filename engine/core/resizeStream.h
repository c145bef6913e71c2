#pragma once
// A read-only window [start, start + size) onto another stream, seen as a whole stream.
#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
public:
   ResizeFilterStream();
   ~ResizeFilterStream() override;

   bool    attachStream(Stream* inner) override;
   void    detachStream() override;
   Stream* getStream() override { return mStream; }

   /// False without an inner stream, when start >= its size or start + size passes its end.
   bool setStreamOffset(U32 start, U32 size);

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32  getPosition() const override;
   bool setPosition(U32 pos) override;
   U32  getStreamSize() override;

private:
   Stream* mStream;
   U32     mStartOffset;
   U32     mStreamLength;
   U32     mCurrOffset;
};
