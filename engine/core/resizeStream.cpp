// A read-only window onto part of another stream.
#include "core/resizeStream.h"

ResizeFilterStream::ResizeFilterStream() : mStream(nullptr), mStartOffset(0), mStreamLength(0), mCurrOffset(0) {}

ResizeFilterStream::~ResizeFilterStream() { detachStream(); }

// The window first covers the whole inner stream. The status stays EOS until setStreamOffset or a
// read changes it, so a loop that tests the status first needs setStreamOffset. The inner stream
// is borrowed: detachStream drops the pointer without deleting it.
bool ResizeFilterStream::attachStream(Stream* inner)
{
   if (!inner) return false;
   mStream = inner;
   mStartOffset = 0;
   mStreamLength = inner->getStreamSize();
   mCurrOffset = 0;
   m_streamStatus = EOS;
   return true;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   m_streamStatus = Closed;
}

// A refusal leaves the previous window as it was. With 100 inner bytes, start 90 accepts size 10
// but not 11, and start 100 fails even for size 0.
bool ResizeFilterStream::setStreamOffset(U32 start, U32 size)
{
   if (!mStream) return false;
   U32 innerSize = mStream->getStreamSize();
   // start + size is checked without U32 wrap-around.
   if (start >= innerSize || size > innerSize - start) return false;
   mCurrOffset = 0;
   mStartOffset = start;
   mStreamLength = size;
   m_streamStatus = size == 0 ? EOS : Ok;
   return true;
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mCurrOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 pos)
{
   if (!mStream) return false;
   if (pos < mStreamLength)
   {
      mCurrOffset = pos;
      return true;
   }
   mCurrOffset = mStreamLength;
   return false;
}

U32 ResizeFilterStream::getStreamSize()
{
   return mStreamLength;
}

bool ResizeFilterStream::readBytes(U32 size, void* dst)
{
   if (size == 0) return true;
   if (m_streamStatus == Closed || !mStream) return false;
   // The inner stream's own position is kept here and put back after the transfer, because the
   // window tracks its place in mCurrOffset alone.
   U32 saved = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset)) return false;
   U32 left = mCurrOffset < mStreamLength ? mStreamLength - mCurrOffset : 0;
   // A request that runs past the window is cut, not refused: in a window of 10 at offset 8,
   // asking for 5 reads 2.
   if (size > left) size = left;
   if (size == 0)
   {
      m_streamStatus = EOS;
      mStream->setPosition(saved);
      return false;
   }
   bool r = mStream->readBytes(size, dst);
   mCurrOffset += size;
   m_streamStatus = mStream->getStatus();
   mStream->setPosition(saved);
   return r;
}

bool ResizeFilterStream::writeBytes(U32, const void*)
{
   return false;
}

bool ResizeFilterStream::supports(U32 bits) const
{
   return mStream ? mStream->supports(bits) : false;
}
