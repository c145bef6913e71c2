/*
 * Three filter streams over an inner stream that they do not own: ZipSubRStream inflates,
 * ZipSubWStream deflates and ZipCryptRStream undoes traditional zip encryption. The readers take
 * their start from the inner stream's position when attached, so it must already stand at the
 * entry's data, and their sizes, password and check byte must be set before that. Neither reader
 * can jump: going back means starting over, and going forward means reading and discarding. The
 * writer completes its output only on detach. The inflate and deflate states share one block
 * cache, guarded by a mutex.
 */
#include "core/zip/zipSubStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// zlib's state blocks (several hundred KB for deflate) are kept for reuse: archives open
// and close thousands of entry streams in a row.
namespace
{
// Holds pairs of usable size and pointer to the block's header. What is still cached when the
// program ends is freed by the destructor.
struct BlockCache
{
   std::mutex lock;
   std::vector<std::pair<size_t, void*>> blocks;
   ~BlockCache()
   {
      for (auto& b : blocks)
         free(b.second);
   }
};
BlockCache& blockCache()
{
   static BlockCache cache;
   return cache;
}
// Sits in front of the memory given to zlib, so that zipFree can learn the size. The pad makes it
// two size_t long, 16 bytes on 64-bit platforms, which keeps the alignment malloc gave.
struct BlockHeader
{
   size_t size;
   size_t pad;
};

// Reuses a cached block only when its size matches exactly, which works because zlib asks for the
// same sizes for each stream with the same settings. A reused block still holds its old contents.
voidpf zipAlloc(voidpf, uInt items, uInt size)
{
   size_t bytes = size_t(items) * size;
   {
      BlockCache& c = blockCache();
      std::lock_guard<std::mutex> g(c.lock);
      for (size_t i = 0; i < c.blocks.size(); i++)
         if (c.blocks[i].first == bytes)
         {
            void* p = c.blocks[i].second;
            c.blocks.erase(c.blocks.begin() + i);
            return static_cast<BlockHeader*>(p) + 1;
         }
   }
   BlockHeader* h = static_cast<BlockHeader*>(malloc(sizeof(BlockHeader) + bytes));
   if (!h)
      return Z_NULL;
   h->size = bytes;
   return h + 1;
}

// Keeps up to 16 blocks and frees the rest. The address must come from zipAlloc, because the
// header in front of it is read.
void zipFree(voidpf, voidpf address)
{
   if (!address)
      return;
   BlockHeader* h = static_cast<BlockHeader*>(address) - 1;
   BlockCache& c = blockCache();
   std::lock_guard<std::mutex> g(c.lock);
   if (c.blocks.size() < 16)
      c.blocks.emplace_back(h->size, h);
   else
      free(h);
}
} // namespace

// === ZipSubRStream ===========================================================================

ZipSubRStream::ZipSubRStream()
{
   std::memset(&mZ, 0, sizeof(mZ));
}

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

// The inner stream's present position becomes the start that restart returns to. On failure
// everything is released again and the status ends as Closed.
bool ZipSubRStream::attachStream(Stream* inner)
{
   detachStream();
   if (!inner)
      return false;
   mStream = inner;
   mStartPos = inner->getPosition();
   mInBuffer = new U8[InputBufferSize];
   if (!restart())
   {
      detachStream();
      return false;
   }
   return true;
}

// May be called repeatedly, and on a stream that was never attached: mZOpen guards inflateEnd and
// the pointers are reset. The inner stream is left alone.
void ZipSubRStream::detachStream()
{
   if (mZOpen)
      inflateEnd(&mZ);
   mZOpen = false;
   delete[] mInBuffer;
   mInBuffer = nullptr;
   delete[] mOutBuffer;
   mOutBuffer = nullptr;
   mOutStart = mOutEnd = 0;
   mStream = nullptr;
   m_streamStatus = Closed;
}

// Puts inflation back to the entry's first byte, as a deflate stream cannot be run backwards. Used
// for the first attach and for backward seeks.
bool ZipSubRStream::restart()
{
   if (mZOpen)
      inflateEnd(&mZ);
   mZOpen = false;
   if (!mStream->setPosition(mStartPos))
   {
      m_streamStatus = IOError;
      return false;
   }
   std::memset(&mZ, 0, sizeof(mZ));
   mZ.zalloc = zipAlloc;
   mZ.zfree = zipFree;
   // Negative window bits select raw deflate data without zlib's header and checksum, which is how
   // zip stores it.
   if (inflateInit2(&mZ, -MAX_WBITS) != Z_OK)
   {
      m_streamStatus = IOError;
      return false;
   }
   mZOpen = true;
   mCompressedRead = 0;
   mSourcePos = mStartPos;
   mPosition = 0;
   mInflated = 0;
   mEnded = false;
   mFailed = false;
   mOutStart = mOutEnd = 0;
   mZ.next_in = mInBuffer;
   mZ.avail_in = 0;
   // The result is not needed here: if nothing could be loaded, inflateInto tries again and
   // reports the failure.
   fillInput();
   m_streamStatus = mUncompressedSize == 0 ? EOS : Ok;
   return true;
}

// Loads the next piece, limited by the entry's remaining compressed bytes, the rest of the inner
// stream and the buffer. False means that nothing is left or that the read failed.
bool ZipSubRStream::fillInput()
{
   U32 left = mCompressedSize - mCompressedRead;
   U32 innerLeft = 0;
   // The inner stream may have been moved since the last piece, so the position is restored from
   // mSourcePos.
   if (mStream->getPosition() != mSourcePos && !mStream->setPosition(mSourcePos))
      return false;
   U32 innerSize = mStream->getStreamSize(), innerPos = mSourcePos;
   if (innerSize > innerPos)
      innerLeft = innerSize - innerPos;
   if (left > innerLeft)
      left = innerLeft;
   U32 piece = left < U32(InputBufferSize) ? left : U32(InputBufferSize);
   if (piece == 0)
      return false;
   if (!mStream->read(piece, mInBuffer))
      return false;
   mCompressedRead += piece;
   mSourcePos += piece;
   mZ.next_in = mInBuffer;
   mZ.avail_in = piece;
   return true;
}

// Inflates up to size bytes, but not beyond the entry's uncompressed size, and returns the number
// produced. Fewer than that means bad data or an early end.
U32 ZipSubRStream::inflateInto(U8* dst, U32 size)
{
   const U32 left = mUncompressedSize - mInflated;
   const U32 want = size < left ? size : left;
   mZ.next_out = dst;
   mZ.avail_out = want;
   while (mZ.avail_out > 0 && !mEnded && !mFailed)
   {
      // Inflate first: it may hold output from input it already took.
      int r = inflate(&mZ, Z_SYNC_FLUSH);
      // Z_BUF_ERROR only says that no progress was possible, typically for lack of input, so it
      // goes on to the refill and is not treated as damage.
      if (r == Z_STREAM_END)
         mEnded = true;
      else if (r != Z_OK && r != Z_BUF_ERROR)
         mFailed = true;
      else if (mZ.avail_out > 0 && mZ.avail_in == 0 && !fillInput())
         mFailed = true;   // the compressed data ran out before the entry's size was produced
   }
   const U32 produced = want - mZ.avail_out;
   mInflated += produced;
   return produced;
}

// A request past the end delivers what is left and still returns false. With 10 bytes left and 16
// asked for, dst gets 10, the position advances by 10 and the status becomes EOS.
bool ZipSubRStream::readBytes(U32 size, void* dst)
{
   if (size == 0)
      return true;
   if (!mStream || !mZOpen || (m_streamStatus != Ok && m_streamStatus != EOS))
      return false;
   // mPosition counts bytes handed out and mInflated counts bytes produced; they differ by what
   // waits between mOutStart and mOutEnd.
   U32 left = mUncompressedSize - mPosition;
   U32 want = size < left ? size : left;
   if (want == 0)
   {
      m_streamStatus = EOS;
      return false;
   }
   U8* out = static_cast<U8*>(dst);
   U32 need = want;
   // What the buffer holds first; then a large rest straight into the caller's memory, a
   // small one through the buffer (filled only once it is empty).
   const U32 buffered = std::min(need, mOutEnd - mOutStart);
   if (buffered)
      std::memcpy(out, mOutBuffer + mOutStart, buffered);
   mOutStart += buffered;
   need -= buffered;
   // A nonzero need means the buffer has just been emptied, so inflating directly into the
   // caller's memory cannot put bytes out of order.
   if (need >= U32(OutputBufferSize))
      need -= inflateInto(out + buffered, need);
   else if (need > 0)
   {
      if (!mOutBuffer)
         mOutBuffer = new U8[OutputBufferSize];
      mOutStart = 0;
      mOutEnd = inflateInto(mOutBuffer, OutputBufferSize);
      const U32 taken = std::min(need, mOutEnd);
      std::memcpy(out + buffered, mOutBuffer, taken);
      mOutStart = taken;
      need -= taken;
   }
   // Also counts the bytes delivered before a failure, so the position matches what the caller
   // received.
   mPosition += want - need;
   if (need > 0)
   {
      // Corrupt data, or the deflate stream ended before the size the directory gave.
      m_streamStatus = IOError;
      return false;
   }
   if (want < size)
   {
      m_streamStatus = EOS;
      return false;
   }
   m_streamStatus = mPosition == mUncompressedSize ? EOS : Ok;
   return true;
}

bool ZipSubRStream::skip(U32 bytes)
{
   U8 scratch[SkipPiece];
   while (bytes > 0)
   {
      U32 piece = bytes < U32(SkipPiece) ? bytes : U32(SkipPiece);
      if (!readBytes(piece, scratch))
         return false;
      bytes -= piece;
   }
   return true;
}

// Moving from 500 to 200 restarts and inflates 200 bytes again; moving from 500 to 700 inflates
// only the 200 in between. The position just past the last byte is allowed, anything beyond it is
// refused.
bool ZipSubRStream::setPosition(U32 pos)
{
   if (!mStream)
      return false;
   if (pos > mUncompressedSize)
      return false;
   if (pos == mPosition)
      return true;
   if (pos < mPosition)
   {
      if (!restart())
         return false;
      if (pos == 0)
         return true;
   }
   if (m_streamStatus == EOS && mPosition < mUncompressedSize)
      m_streamStatus = Ok;
   return skip(pos - mPosition);
}

bool ZipSubRStream::writeBytes(U32, const void*)
{
   m_streamStatus = IllegalCall;
   return false;
}

// True only when no capability other than reading and positioning is asked for.
bool ZipSubRStream::supports(U32 bits) const
{
   return (bits & ~U32(StreamRead | StreamPosition)) == 0;
}

// === ZipSubWStream ===========================================================================

ZipSubWStream::~ZipSubWStream()
{
   // Detaching still writes to the inner stream, so that stream must outlive this one unless it
   // was detached earlier.
   detachStream();
}

bool ZipSubWStream::attachStream(Stream* inner)
{
   detachStream();
   if (!inner)
      return false;
   std::memset(&mZ, 0, sizeof(mZ));
   mZ.zalloc = zipAlloc;
   mZ.zfree = zipFree;
   // Raw deflate again, matching what ZipSubRStream expects. The 9 is zlib's highest memory level,
   // not the compression level.
   if (deflateInit2(&mZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      return false;
   mZOpen = true;
   mStream = inner;
   // Taken from the block cache, so it must go back through zipFree and not through delete.
   mOutBuffer = static_cast<U8*>(zipAlloc(nullptr, BufferSize, 1));
   mZ.next_out = mOutBuffer;
   mZ.avail_out = BufferSize;
   mCompressed = 0;
   m_streamStatus = Ok;
   return true;
}

// Passes the buffer on only when it is full, or when finish asks for the partial rest, so the
// inner stream sees few, large writes.
bool ZipSubWStream::drain(bool finish)
{
   U32 have = BufferSize - mZ.avail_out;
   if (have && (finish || mZ.avail_out == 0))
   {
      if (!mStream->write(have, mOutBuffer))
      {
         m_streamStatus = IOError;
         return false;
      }
      mCompressed += have;
      mZ.next_out = mOutBuffer;
      mZ.avail_out = BufferSize;
   }
   return true;
}

void ZipSubWStream::detachStream()
{
   if (mZOpen && mStream)
   {
      if (m_streamStatus == Ok)
      {
         // Z_FINISH must be repeated until Z_STREAM_END, since the pending output may exceed one
         // buffer. Full buffers are written on the way and the partial one at the end. After an
         // earlier error this is skipped, because the output is already incomplete.
         for (;;)
         {
            int r = deflate(&mZ, Z_FINISH);
            if (!drain(r == Z_STREAM_END))
               break;
            if (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR))
               break;
         }
      }
      deflateEnd(&mZ);
   }
   mZOpen = false;
   zipFree(nullptr, mOutBuffer);
   mOutBuffer = nullptr;
   mStream = nullptr;
   m_streamStatus = Closed;
}

// Returns once zlib has taken all the input, though much of the output may still be held back.
// mCompressed is therefore final only after detachStream.
bool ZipSubWStream::writeBytes(U32 size, const void* src)
{
   if (size == 0)
      return true;
   if (m_streamStatus == Closed || !mZOpen)
      return false;
   if (m_streamStatus != Ok)
      return false;
   // The cast drops const for zlib's older interface; deflate only reads from this memory.
   mZ.next_in = (Bytef*)src;
   mZ.avail_in = size;
   while (mZ.avail_in > 0)
   {
      int r = deflate(&mZ, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_BUF_ERROR)
      {
         m_streamStatus = IOError;
         return false;
      }
      if (!drain(false))
         return false;
   }
   m_streamStatus = Ok;
   return true;
}

bool ZipSubWStream::readBytes(U32, void*)
{
   m_streamStatus = IllegalCall;
   return false;
}

bool ZipSubWStream::supports(U32 bits) const
{
   return (bits & ~U32(StreamWrite)) == 0;
}

bool ZipSubWStream::setPosition(U32)
{
   return false;
}

// === ZipCryptRStream =========================================================================

namespace
{
// The table for the reflected CRC-32 polynomial, built on first use. For i = 128, seven shifts
// leave 1 and the eighth yields the polynomial itself, so table[128] is 0xEDB88320.
const U32* cryptCrcTable()
{
   static U32 table[256];
   static bool built = false;
   if (!built)
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 c = i;
         for (int k = 0; k < 8; k++)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
         table[i] = c;
      }
      built = true;
   }
   return table;
}
// One CRC step without the inversions at start and end that a file checksum has, as the key
// schedule needs the bare step.
inline U32 crcByte(U32 crc, U8 b)
{
   return cryptCrcTable()[(crc ^ b) & 0xFF] ^ (crc >> 8);
}
} // namespace

// The constants are the cipher's fixed starting keys. They must be set anew before each pass over
// the data, because every decrypted byte changes them.
void ZipCryptRStream::initKeys()
{
   mKeys[0] = 0x12345678;
   mKeys[1] = 0x23456789;
   mKeys[2] = 0x34567890;
   for (char c : mPassword)
      updateKeys(U8(c));
}

// Takes the decrypted byte, not the encrypted one. The order matters: each key is computed from
// the new value of the one before it.
void ZipCryptRStream::updateKeys(U8 plain)
{
   mKeys[0] = crcByte(mKeys[0], plain);
   mKeys[1] = mKeys[1] + (mKeys[0] & 0xFF);
   mKeys[1] = mKeys[1] * 134775813 + 1;
   mKeys[2] = crcByte(mKeys[2], U8(mKeys[1] >> 24));
}

// Gives the next key byte without advancing, so updateKeys must follow for each byte. temp stays
// within 16 bits, so the product fits in 32.
U8 ZipCryptRStream::decryptByte() const
{
   U32 temp = (mKeys[2] | 2) & 0xFFFF;
   return U8((temp * (temp ^ 1)) >> 8);
}

// Expects the inner stream at the 12-byte encryption header, with mEndPos already set as a
// position in that same stream.
bool ZipCryptRStream::attachStream(Stream* inner)
{
   mStream = inner;
   if (!inner)
      return false;
   mStartPos = inner->getPosition();
   initKeys();
   U8 header[12];
   if (mEndPos < mStartPos + 12 || !inner->read(12, header))
   {
      m_streamStatus = IOError;
      return false;
   }
   // The header's contents are discarded, but it must be decrypted in full: the keys for the first
   // data byte depend on it.
   for (U8& b : header)
   {
      b ^= decryptByte();
      updateKeys(b);
   }
   // Only one byte is compared, so a match does not prove the password right.
   if (header[11] != mCheckByte)
   {
      // A wrong password (or damaged data).
      m_streamStatus = IOError;
      return false;
   }
   mDataStart = inner->getPosition();
   mPos = mDataStart;
   m_streamStatus = Ok;
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   mKeys[0] = mKeys[1] = mKeys[2] = 0;
   m_streamStatus = Closed;
}

// Reads encrypted bytes into the caller's memory and decrypts them there, strictly in order. Like
// ZipSubRStream, it delivers what is left and returns false when asked for more.
bool ZipCryptRStream::readBytes(U32 size, void* dst)
{
   if (!mStream || m_streamStatus == Closed || m_streamStatus == IOError)
      return false;
   U32 pos = mPos;
   if (mStream->getPosition() != pos && !mStream->setPosition(pos))
   {
      m_streamStatus = IOError;
      return false;
   }
   U32 left = mEndPos > pos ? mEndPos - pos : 0;
   U32 want = size < left ? size : left;
   bool ok = want ? mStream->read(want, dst) : true;
   if (!ok)
   {
      m_streamStatus = mStream->getStatus() == EOS ? EOS : IOError;
      return false;
   }
   mPos += want;
   U8* p = static_cast<U8*>(dst);
   for (U32 i = 0; i < want; i++)
   {
      p[i] ^= decryptByte();
      updateKeys(p[i]);
   }
   if (want < size)
   {
      m_streamStatus = EOS;
      return false;
   }
   m_streamStatus = mPos >= mEndPos ? EOS : Ok;
   return true;
}

bool ZipCryptRStream::writeBytes(U32, const void*)
{
   m_streamStatus = IllegalCall;
   return false;
}

bool ZipCryptRStream::supports(U32 bits) const
{
   return (bits & ~U32(StreamRead | StreamPosition)) == 0;
}

// Positions are those of the inner stream, not offsets into the entry. With the header at 100 and
// the end at 162, data starts at 112 and the size reads 162, so size minus position gives the 50
// bytes left, as fillInput computes it.
U32 ZipCryptRStream::getPosition() const
{
   return mStream ? mPos : 0;
}

U32 ZipCryptRStream::getStreamSize()
{
   return mEndPos;
}

// The keys depend on all earlier bytes, so going back re-attaches at the encryption header and
// going forward decrypts into a scratch buffer.
bool ZipCryptRStream::setPosition(U32 pos)
{
   if (!mStream || pos > mEndPos)
      return false;
   U32 cur = mPos;
   if (pos < cur)
   {
      if (!mStream->setPosition(mStartPos))
         return false;
      Stream* s = mStream;
      if (!attachStream(s))
         return false;
      cur = mPos;
      // The target lies inside the encryption header, before the first data byte, and cannot be
      // reached. The stream is then left at the start of the data.
      if (pos < cur)
         return false;
   }
   U8 scratch[1024];
   U32 skip = pos - cur;
   while (skip > 0)
   {
      U32 piece = skip < sizeof(scratch) ? skip : U32(sizeof(scratch));
      if (!readBytes(piece, scratch))
         return false;
      skip -= piece;
   }
   return true;
}
