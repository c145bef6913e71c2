// A stream over a caller's memory block.
#include "core/memStream.h"
#include <cstring>

// A null buffer counts as size 0, so reads and writes find no room and never touch the pointer.
MemStream::MemStream(U32 size, void* buffer, bool allowRead, bool allowWrite)
   : mBufferSize(buffer ? size : 0), mBuffer(buffer), mFlags(0), mPosition(0)
{
   if (allowRead) mFlags |= FlagRead;
   if (allowWrite) mFlags |= FlagWrite;
   m_streamStatus = Ok;
}

MemStream::~MemStream()
{
   mBuffer = nullptr;
   mPosition = 0;
   m_streamStatus = Closed;
}

bool MemStream::supports(U32 bits) const
{
   if (m_streamStatus == Closed) return false;
   return (bits & (mFlags | StreamPosition)) != 0;
}

bool MemStream::setPosition(U32 pos)
{
   // The position is stored before the check, so a refused seek still moves it; reads from there
   // deliver nothing until a valid seek.
   mPosition = pos;
   if (pos > mBufferSize)
   {
      m_streamStatus = UnknownError;
      return false;
   }
   // Seeking exactly to the end succeeds but reports EOS.
   m_streamStatus = pos == mBufferSize ? EOS : Ok;
   return true;
}

bool MemStream::readBytes(U32 size, void* dst)
{
   if (size == 0) return true;
   if (!(mFlags & FlagRead)) { m_streamStatus = IllegalCall; return false; }
   // A position at or past the end delivers nothing (never a negative count).
   U32 avail = mPosition < mBufferSize ? mBufferSize - mPosition : 0;
   if (size > avail)
   {
      // A short read hands over what is left and still fails: with 10 bytes and position 8, asking
      // for 4 copies 2, moves to 10 and returns false.
      if (avail) std::memcpy(dst, (const U8*)mBuffer + mPosition, avail);
      mPosition += avail;
      m_streamStatus = EOS;
      return false;
   }
   std::memcpy(dst, (const U8*)mBuffer + mPosition, size);
   mPosition += size;
   m_streamStatus = Ok;
   return true;
}

bool MemStream::writeBytes(U32 size, const void* src)
{
   if (size == 0) return true;
   if (!(mFlags & FlagWrite)) { m_streamStatus = IllegalCall; return false; }
   U32 avail = mPosition < mBufferSize ? mBufferSize - mPosition : 0;
   U32 n = size < avail ? size : avail;
   if (n) std::memcpy((U8*)mBuffer + mPosition, src, n);
   mPosition += n;
   // Filling the block to its last byte reports EOS at once, while a read ending there stays Ok
   // until the next one.
   m_streamStatus = mPosition >= mBufferSize ? EOS : Ok;
   return n == size;
}
