#pragma once
// A buffered file stream. It keeps one 8 KB buffer that always mirrors part of one aligned
// 8 KB block of the file; transfers that would cross the block's end go straight to the file.
#include "core/stream.h"
#include "platform/platformFile.h"

class FileStream : public Stream
{
public:
   enum AccessMode
   {
      Read = File::Read,
      Write = File::Write,
      ReadWrite = File::ReadWrite,
      WriteAppend = File::WriteAppend
   };
   enum { BUFFER_SIZE = 8 * 1024, BUFFER_INVALID = -1 };

   FileStream();
   ~FileStream() override;

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32  getPosition() const override;
   bool setPosition(U32 pos) override;
   U32  getStreamSize() override;
   bool truncate(U32 size) override;

   virtual bool open(const char* path, AccessMode mode);
   virtual void close();
   bool flush();

private:
   void clearBuffer();
   bool fillBuffer(U32 pos);
   static U32 blockStart(U32 pos) { return pos & ~U32(BUFFER_SIZE - 1); }
   static U32 blockEnd(U32 pos) { return blockStart(pos) + BUFFER_SIZE - 1; }
   void takeFileStatus();

   File mFile;
   U32  mStreamCaps;
   U8   mBuffer[BUFFER_SIZE];
   S64  mBuffHead;  ///< file position of the first valid byte, -1 when empty
   U32  mBuffPos;   ///< the stream's position while the buffer is valid
   U32  mBuffTail;  ///< file position of the last valid byte
   bool mDirty;
   bool mEOF;
};
