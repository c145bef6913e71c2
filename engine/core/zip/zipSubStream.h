#pragma once
// The filter streams of zip entries: inflate, deflate and traditional decryption.
#include <string>
#include <zlib.h>

#include "core/filterStream.h"

/// Inflates a deflated entry of a known uncompressed size. The compressed input is bounded
/// by the entry's compressed size; truncated or corrupt data fails with IOError. Large reads
/// inflate straight into the caller's memory; small ones are served from a buffer inflated
/// a piece at a time, so a reader taking a few bytes at a time does not call inflate each time.
class ZipSubRStream : public FilterStream
{
public:
   ZipSubRStream();
   ~ZipSubRStream() override;

   bool attachStream(Stream* inner) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   void setCompressedSize(U32 size) { mCompressedSize = size; }

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return mUncompressedSize; }

private:
   enum { InputBufferSize = 65536, OutputBufferSize = 16384, SkipPiece = 2048 };
   bool restart();
   bool fillInput();
   bool skip(U32 bytes);
   /// Inflates up to size bytes into dst (never past the entry's size); the bytes produced.
   /// Sets mFailed when the data is corrupt or ends early.
   U32 inflateInto(U8* dst, U32 size);

   Stream* mStream = nullptr;
   U32 mStartPos = 0;
   U32 mUncompressedSize = 0;
   U32 mCompressedSize = 0xFFFFFFFF;
   U32 mCompressedRead = 0;
   U32 mSourcePos = 0;  ///< where this stream reads next in its source (sources may be shared)
   U32 mPosition = 0;   ///< bytes handed to the reader
   U32 mInflated = 0;   ///< bytes inflate produced (the reader's and the buffered ones)
   bool mEnded = false;
   bool mFailed = false;
   U8* mOutBuffer = nullptr;
   U32 mOutStart = 0, mOutEnd = 0;   ///< the buffered bytes not yet handed out
   bool mZOpen = false;
   z_stream mZ;
   U8* mInBuffer = nullptr;
};

/// Deflates what is written into the inner stream; the stream is finished on detach.
class ZipSubWStream : public FilterStream
{
public:
   ZipSubWStream() {}
   ~ZipSubWStream() override;

   bool attachStream(Stream* inner) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32 getPosition() const override { return mCompressed; }
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return 0; }

private:
   enum { BufferSize = 64 * 1024 };
   bool drain(bool finish);

   Stream* mStream = nullptr;
   bool mZOpen = false;
   z_stream mZ;
   U8* mOutBuffer = nullptr;
   U32 mCompressed = 0;
};

/// Decrypts a traditionally encrypted entry. The 12-byte header's check byte is verified:
/// a wrong password fails to attach (status IOError) instead of yielding garbage.
class ZipCryptRStream : public FilterStream
{
public:
   ZipCryptRStream() {}
   ~ZipCryptRStream() override { detachStream(); }

   void setPassword(const char* password) { mPassword = password ? password : ""; }
   /// The byte the decrypted header must end with (high byte of the CRC, or of the time
   /// when the entry has a data descriptor).
   void setCheckByte(U8 b) { mCheckByte = b; }
   void setEndPosition(U32 end) { mEndPos = end; }

   bool attachStream(Stream* inner) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   bool readBytes(U32 size, void* dst) override;
   bool writeBytes(U32 size, const void* src) override;
   bool supports(U32 capabilityBits) const override;
   U32 getPosition() const override;
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override;

private:
   void initKeys();
   void updateKeys(U8 plain);
   U8 decryptByte() const;

   Stream* mStream = nullptr;
   std::string mPassword;
   U32 mKeys[3] = {0, 0, 0};
   U32 mStartPos = 0;
   U32 mDataStart = 0;
   U32 mPos = 0;        ///< own position in the source (which may be shared)
   U32 mEndPos = 0;
   U8 mCheckByte = 0;
};
