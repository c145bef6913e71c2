#pragma once
// Byte streams: raw transfers through virtual operations plus typed little-endian values,
// short (one length byte) and long (U32 length) strings, lines and colours.
#include <type_traits>
#include <vector>
#include "platform/types.h"
#include "core/stringTable.h"
#include "core/color.h"

class Stream
{
public:
   enum Status
   {
      Ok = 0,           ///< the last operation succeeded
      IOError = 1,      ///< device error, or a long string longer than the caller's limit
      EOS = 2,          ///< end of stream reached
      IllegalCall = 3,  ///< the stream lacks the capability
      Closed = 4,       ///< not open (every new stream)
      UnknownError = 5
   };
   enum Capability
   {
      StreamWrite = 1,
      StreamRead = 2,
      StreamPosition = 4
   };

   Stream() : m_streamStatus(Closed) {}
   virtual ~Stream() {}

   virtual bool readBytes(U32 size, void* dst) = 0;
   virtual bool writeBytes(U32 size, const void* src) = 0;
   virtual bool supports(U32 capabilityBits) const = 0;
   virtual U32  getPosition() const = 0;
   virtual bool setPosition(U32 pos) = 0;
   virtual U32  getStreamSize() = 0;
   /// Shortens the stream to size bytes; false for streams that cannot be shortened.
   virtual bool truncate(U32 size) { (void)size; return false; }
   /// One length byte (0-255), that many bytes; buffer gets a terminator (256 bytes).
   virtual void readString(char buffer[256]);
   /// One length byte = min(strlen, maxLen) (null text: 0), then the bytes. maxLen is
   /// clamped to 0..255 so the length always fits its byte.
   virtual void writeString(const char* text, S32 maxLen = 255);

   Status getStatus() const { return m_streamStatus; }
   void   setStatus(Status s) { m_streamStatus = s; }
   static const char* getStatusString(Status s);
   bool   hasCapability(Capability c) const { return supports(U32(c)); }
   bool   isEOS() const { return m_streamStatus == EOS; }

   // --- raw transfer aliases -------------------------------------------------------------
   bool read(U32 size, void* dst) { return readBytes(size, dst); }
   bool write(U32 size, const void* src) { return writeBytes(size, src); }

   // --- typed values (host order is little-endian) -----------------------------------------
   template <class T> bool read(T* v)
   {
      static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "scalar values only");
      return readBytes(sizeof(T), v);
   }
   template <class T> bool write(T v)
   {
      static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "scalar values only");
      return writeBytes(sizeof(T), &v);
   }
   bool read(bool* v);   ///< one byte; non-zero is true; unchanged when the byte is missing
   bool write(bool v);   ///< one byte, 1 or 0

   bool readU8(U8* v) { return read(v); }
   bool readS8(S8* v) { return read(v); }
   bool readU16(U16* v) { return read(v); }
   bool readS16(S16* v) { return read(v); }
   bool readU32(U32* v) { return read(v); }
   bool readS32(S32* v) { return read(v); }
   bool readU64(U64* v) { return read(v); }
   bool readF32(F32* v) { return read(v); }
   bool readF64(F64* v) { return read(v); }
   bool readBool(bool* v) { return read(v); }
   bool writeU8(U8 v) { return write(v); }
   bool writeS8(S8 v) { return write(v); }
   bool writeU16(U16 v) { return write(v); }
   bool writeS16(S16 v) { return write(v); }
   bool writeU32(U32 v) { return write(v); }
   bool writeS32(S32 v) { return write(v); }
   bool writeU64(U64 v) { return write(v); }
   bool writeF32(F32 v) { return write(v); }
   bool writeF64(F64 v) { return write(v); }
   bool writeBool(bool v) { return write(v); }

   // --- strings and lines ----------------------------------------------------------------
   /// readString, then interned in the global string table.
   StringTableEntry readInternedString(bool caseSensitive = false);
   StringTableEntry readSTString(bool caseSensitive = false) { return readInternedString(caseSensitive); }
   /// U32 length = min(strlen, maxLen), then the bytes.
   void writeLongString(U32 maxLen, const char* text);
   /// U32 length; above maxLen: status IOError and nothing more read. Otherwise the bytes
   /// and a terminator (buffer holds maxLen + 1 bytes).
   void readLongString(U32 maxLen, char* buffer);
   /// The text, then "\r\n".
   void writeLine(const char* text);
   /// Reads to a line feed (consumed, not stored); carriage returns dropped; at most
   /// bufferSize - 1 characters stored; always terminated.
   void readLine(char* buffer, U32 bufferSize);

   // --- colours ----------------------------------------------------------------------------
   bool write(const ColorI& c);
   bool write(const ColorF& c);
   bool read(ColorI* c);
   bool read(ColorF* c);
   bool writeColorI(const ColorI& c) { return write(c); }
   bool writeColorF(const ColorF& c) { return write(c); }
   bool readColorI(ColorI* c) { return read(c); }
   bool readColorF(ColorF* c) { return read(c); }

   /// Copies everything from other's position to its end, in pieces of at most 1,024 bytes.
   bool copyFrom(Stream* other);

protected:
   Status m_streamStatus;
};

/// The largest whole file that scripts read into memory (script text, file objects,
/// documents): 256 MB.
static const U64 MaxWholeFileRead = U64(256) << 20;

/// Reads the rest of the stream into out, followed by one NUL byte (so out.size() is the
/// byte count + 1). The size the stream declares is only a hint: one
/// past limit is refused at once with the console error "<function> - '<name>' is too large
/// (<n> bytes)"; otherwise the buffer grows as bytes actually arrive, so a size claimed by a
/// header costs nothing until the data is there. False (out emptied) when refused or when
/// the data ends early or cannot be read.
bool readStreamToEnd(Stream* stream, std::vector<char>& out, const char* function, const char* name,
                     U64 limit = MaxWholeFileRead);
