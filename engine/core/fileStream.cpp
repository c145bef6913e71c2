// The buffered file stream. One 8 KB buffer mirrors part of one aligned 8 KB block of the
// file. Transfers that would run past the end of the block go straight to the file; smaller
// ones go through the buffer, which is written back (flushed) before any direct transfer,
// any seek outside the buffered range, a read that runs past the buffer, and at close.
#include "core/fileStream.h"
#include <cstring>

FileStream::FileStream() : mStreamCaps(0)
{
   clearBuffer();
}

FileStream::~FileStream()
{
   close();
}

void FileStream::clearBuffer()
{
   mBuffHead = BUFFER_INVALID;
   mBuffPos = 0;
   mBuffTail = 0;
   mDirty = false;
   mEOF = false;
}

void FileStream::takeFileStatus()
{
   m_streamStatus = Status(mFile.getStatus());
}

static inline bool okOrEOS(Stream::Status s) { return s == Stream::Ok || s == Stream::EOS; }

bool FileStream::open(const char* path, AccessMode mode)
{
   close();
   clearBuffer();
   if (mFile.open(path, File::AccessMode(mode)) != File::Ok)
   {
      takeFileStatus();
      return false;
   }
   takeFileStatus();
   switch (mode)
   {
      case Read:        mStreamCaps = StreamRead | StreamPosition; break;
      case Write:       mStreamCaps = StreamWrite | StreamPosition; break;
      case ReadWrite:   mStreamCaps = StreamRead | StreamWrite | StreamPosition; break;
      case WriteAppend: mStreamCaps = StreamWrite | StreamPosition; break;
   }
   // Appending writes after what the file already holds.
   if (mode == WriteAppend) setPosition(getStreamSize());
   return true;
}

void FileStream::close()
{
   if (m_streamStatus == Closed) return;
   flush();
   mFile.close();
   mStreamCaps = 0;
   m_streamStatus = Closed;
   clearBuffer();
}

bool FileStream::supports(U32 bits) const
{
   return (mStreamCaps & bits) != 0;
}

U32 FileStream::getPosition() const
{
   return mBuffHead != BUFFER_INVALID ? mBuffPos : mFile.getPosition();
}

U32 FileStream::getStreamSize()
{
   U32 size = mFile.getSize();
   if (mDirty && mBuffHead != BUFFER_INVALID && mBuffTail + 1 > size) size = mBuffTail + 1;
   return size;
}

bool FileStream::setPosition(U32 pos)
{
   if (m_streamStatus == Closed) return false;
   if (mBuffHead != BUFFER_INVALID && U32(mBuffHead) <= pos && pos <= mBuffTail)
   {
      mBuffPos = pos;
      m_streamStatus = Ok; // the byte at pos is buffered, so it can be read
      return true;
   }
   if (mDirty) flush();
   clearBuffer();
   mFile.setPosition(S64(pos), true);
   takeFileStatus();
   if (m_streamStatus == EOS) mEOF = true;
   return okOrEOS(m_streamStatus);
}

bool FileStream::truncate(U32 size)
{
   if (m_streamStatus == Closed || !(mStreamCaps & StreamWrite)) return false;
   const U32 pos = getPosition();
   if (mDirty && !flush()) return false;
   clearBuffer();
   if (mFile.truncate(size) != File::Ok && mFile.getStatus() != File::EOS)
   {
      takeFileStatus();
      return false;
   }
   return setPosition(pos < size ? pos : size);
}

bool FileStream::flush()
{
   if (!mDirty) return true;
   if (mBuffHead == BUFFER_INVALID) { mDirty = false; return true; }
   U32 head = U32(mBuffHead);
   if (mFile.getPosition() != head)
   {
      mFile.setPosition(S64(head), true);
      takeFileStatus();
      if (!okOrEOS(m_streamStatus)) return false;
   }
   U32 count = mBuffTail - head + 1;
   mFile.write(count, mBuffer + (head - blockStart(head)), nullptr);
   takeFileStatus();
   if (m_streamStatus == EOS) mEOF = true;
   if (!okOrEOS(m_streamStatus)) return false;
   mDirty = false;
   return true;
}

bool FileStream::fillBuffer(U32 pos)
{
   if (mFile.getPosition() != pos)
   {
      mFile.setPosition(S64(pos), true);
      takeFileStatus();
      if (!okOrEOS(m_streamStatus)) return false;
      mBuffPos = pos;
   }
   if (m_streamStatus == EOS)
   {
      mBuffHead = BUFFER_INVALID;
      mEOF = true;
      return true;
   }
   U32 offset = pos - blockStart(pos);
   U32 count = 0;
   mFile.read(BUFFER_SIZE - offset, mBuffer + offset, &count);
   takeFileStatus();
   if (!okOrEOS(m_streamStatus))
   {
      mBuffHead = BUFFER_INVALID;
      return false;
   }
   if (count == 0)
   {
      // Nothing there: the buffer stays empty (never a tail before its head).
      mBuffHead = BUFFER_INVALID;
      mEOF = true;
      m_streamStatus = EOS;
      return true;
   }
   mBuffHead = pos;
   mBuffPos = pos;
   mBuffTail = pos + count - 1;
   if (m_streamStatus == EOS)
   {
      m_streamStatus = Ok;
      mEOF = true;
   }
   return true;
}

// A read delivers what it can; when fewer bytes than asked were there, the status becomes
// EOS and the result is false (the destination holds the bytes that were read).
bool FileStream::readBytes(U32 size, void* dst)
{
   if (!(mStreamCaps & StreamRead)) { m_streamStatus = IllegalCall; return false; }
   if (m_streamStatus != Ok) return false;
   if (size == 0) return true;

   U8* out = static_cast<U8*>(dst);
   U32 remaining = size;

   // (1) what the buffer holds
   if (mBuffHead != BUFFER_INVALID)
   {
      if (mBuffPos <= mBuffTail)
      {
         U32 avail = mBuffTail - mBuffPos + 1;
         U32 n = remaining < avail ? remaining : avail;
         std::memcpy(out, mBuffer + (mBuffPos - blockStart(U32(mBuffHead))), n);
         mBuffPos += n;
         out += n;
         remaining -= n;
      }
      if (remaining > 0)
      {
         if (!flush()) return false;
         mBuffHead = BUFFER_INVALID;
         if (mEOF) m_streamStatus = EOS;
      }
   }

   // (2) done, or the end of the file was already seen
   if (remaining == 0) return true;
   if (mEOF)
   {
      m_streamStatus = EOS;
      return false;
   }

   // (3) from the file: directly when the read passes the end of the position's block
   if (mDirty && !flush()) return false;
   U32 pos = mFile.getPosition();
   if (U64(pos) + remaining > U64(blockEnd(pos)) + 1)
   {
      clearBuffer();
      U32 count = 0;
      mFile.read(remaining, out, &count);
      takeFileStatus();
      if (!okOrEOS(m_streamStatus)) return false;
      if (count < remaining)
      {
         mEOF = true;
         m_streamStatus = EOS;
         return false;
      }
      return true;
   }
   if (!fillBuffer(pos)) return false;
   if (mBuffHead != BUFFER_INVALID)
   {
      U32 avail = mBuffTail - mBuffPos + 1;
      U32 n = remaining < avail ? remaining : avail;
      std::memcpy(out, mBuffer + (mBuffPos - blockStart(U32(mBuffHead))), n);
      mBuffPos += n;
      remaining -= n;
   }
   if (remaining > 0)
   {
      m_streamStatus = EOS;
      return false;
   }
   return true;
}

bool FileStream::writeBytes(U32 size, const void* src)
{
   if (!(mStreamCaps & StreamWrite)) { m_streamStatus = IllegalCall; return false; }
   if (!okOrEOS(m_streamStatus)) return false;
   if (size == 0) return true;

   const U8* in = static_cast<const U8*>(src);
   U32 remaining = size;

   // (1) into the buffered block, up to its end
   if (mBuffHead != BUFFER_INVALID)
   {
      U32 end = blockEnd(U32(mBuffHead));
      if (mBuffPos <= end)
      {
         U32 room = end - mBuffPos + 1;
         U32 n = remaining < room ? remaining : room;
         std::memcpy(mBuffer + (mBuffPos - blockStart(U32(mBuffHead))), in, n);
         mBuffPos += n;
         in += n;
         remaining -= n;
         if (mBuffPos - 1 > mBuffTail) mBuffTail = mBuffPos - 1;
         if (n) mDirty = true;
      }
   }
   if (remaining == 0) return true;

   // (2) the rest: directly when it passes the end of the position's block
   if (mDirty && !flush()) return false;
   U32 pos = mFile.getPosition();
   if (U64(pos) + remaining > U64(blockEnd(pos)) + 1)
   {
      clearBuffer();
      mFile.write(remaining, in, nullptr);
      takeFileStatus();
      return okOrEOS(m_streamStatus);
   }
   std::memcpy(mBuffer + (pos - blockStart(pos)), in, remaining);
   mBuffHead = pos;
   mBuffPos = pos + remaining;
   mBuffTail = mBuffPos - 1;
   mDirty = true;
   return true;
}
