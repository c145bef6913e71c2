/*
 * Finds sound files through the resource manager and turns them into OpenAL buffers on demand.
 * AudioBuffer::find only registers a buffer object; nothing is decoded until getALBuffer is first
 * asked for the OpenAL name, which picks the WAV or Ogg Vorbis reader by file extension. Both
 * readers collect the whole sound in a byte vector, close the stream and upload into mALBuffer,
 * which getALBuffer must have set beforehand. The OggStream functions adapt an engine Stream to
 * the vorbisfile callbacks and deliver 16-bit mono or stereo, whatever the source's channel count.
 */
#include "audio/audioBuffer.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "core/stream.h"
#include "platform/platformString.h"

using namespace OpenALBinding;

namespace
{
// The length test comes first so that name + n - e cannot point before the start of the name:
// "a.c" against ".wav" fails on 3 >= 4.
bool endsWithNoCase(const char* name, const char* ext)
{
   const size_t n = strlen(name), e = strlen(ext);
   return n >= e && strcasecmp(name + n - e, ext) == 0;
}

/// A locked handle on the entry's AudioBuffer, or an empty one.
Resource<AudioBuffer> loadedBuffer(const char* name)
{
   Resource<AudioBuffer> ref;
   ResourceObject* e = gResourceManager->find(name);
   // An entry without an instance, or with one of another type, gives an empty handle, so find()
   // has to add its new buffer to the entry before calling here.
   if (!e || !dynamic_cast<AudioBuffer*>(e->mInstance))
      return ref;
   if (ResourceObject* locked = gResourceManager->load(name))
   {
      ref = locked;
      gResourceManager->unlock(locked);  // load() locked once; the handle holds its own
   }
   return ref;
}

/// Reads and drops n bytes; false when the stream ends first.
bool skipBytes(Stream& stream, U32 n)
{
   if (n == 0)
      return true;
   // A seekable stream jumps. The target is summed in 64 bits so that a huge chunk length cannot
   // wrap round to a position inside the file; past the end, the stream is left at its end and the
   // skip fails.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      const U64 target = U64(stream.getPosition()) + n;
      const U32 size = stream.getStreamSize();
      if (target > size)
      {
         stream.setPosition(size);
         return false;
      }
      return stream.setPosition(U32(target));
   }
   // A stream that cannot seek has to be read through: 2500 bytes go as 1024, 1024 and 452.
   U8 scratch[1024];
   while (n)
   {
      const U32 piece = n < sizeof(scratch) ? n : U32(sizeof(scratch));
      if (!stream.readBytes(piece, scratch))
         return false;
      n -= piece;
   }
   return true;
}
}

AudioBuffer::AudioBuffer(StringTableEntry fileName) : mFileName(fileName) {}

AudioBuffer::~AudioBuffer()
{
   if (mALBuffer)
   {
      // OpenAL keeps its error until it is read. Reading it after the delete keeps a failure here
      // from being taken for that of a later call.
      alGetError();
      alDeleteBuffers(1, &mALBuffer);
      alGetError();
   }
}

// Returns a handle on the one shared buffer for a file, or an empty handle. Buffers already loaded
// win over files not yet loaded: for "a.wav", a loaded "a.ogg" is returned even when "a.wav"
// exists but is not loaded. Only then are the paths tried, again the given name before its twin.
Resource<AudioBuffer> AudioBuffer::find(const char* fileName)
{
   Resource<AudioBuffer> ref;
   if (!gResourceManager || !fileName || !*fileName)
      return ref;
   ref = loadedBuffer(fileName);
   if (ref.isLoaded())
      return ref;

   std::string twin;
   if (endsWithNoCase(fileName, ".wav"))
   {
      twin.assign(fileName, strlen(fileName) - 4);
      twin += ".ogg";
      ref = loadedBuffer(twin.c_str());
      if (ref.isLoaded())
         return ref;
   }

   const char* name = nullptr;
   if (gResourceManager->getEntryPath(fileName))
      name = fileName;
   else if (!twin.empty() && gResourceManager->getEntryPath(twin.c_str()))
      name = twin.c_str();
   if (!name)
      return ref;
   ResourceObject* e = gResourceManager->find(name);
   if (e && e->mInstance)
      return ref;  // something else already lives under the name
   AudioBuffer* buffer = new AudioBuffer(StringTable->insert(name));
   // When the manager does not take the instance, it is still owned here and must be deleted. On
   // success the handle comes from loadedBuffer, which takes the lock.
   if (!gResourceManager->addInstance(name, buffer))
   {
      delete buffer;
      return ref;
   }
   return loadedBuffer(name);
}

// Returns the OpenAL name, decoding the file on first use, or 0 on failure. A failure is not
// remembered, so the next call tries the file again.
ALuint AudioBuffer::getALBuffer()
{
   if (!alcGetCurrentContext())
      return 0;
   alGetError();
   // A stored name counts only while OpenAL still knows it; otherwise it is forgotten and the file
   // is decoded again into a new buffer.
   if (mALBuffer && alIsBuffer(mALBuffer))
      return mALBuffer;
   mALBuffer = 0;
   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return 0;
   // Set before the file is read because readWAV and readOggVorbis upload into mALBuffer; the
   // failure branch below takes it back.
   mALBuffer = buffer;
   bool ok = false;
   ResourceObject* entry = gResourceManager ? gResourceManager->find(mFileName) : nullptr;
   if (entry && strlen(mFileName) > 3)
   {
      if (endsWithNoCase(mFileName, ".wav"))
         ok = readWAV(entry);
      else if (endsWithNoCase(mFileName, ".ogg"))
         ok = readOggVorbis(entry);
   }
   if (!ok)
   {
      alDeleteBuffers(1, &buffer);
      alGetError();
      mALBuffer = 0;
   }
   return mALBuffer;
}

// --- WAV --------------------------------------------------------------------------------------

bool AudioBuffer::readWAVChunks(Stream& stream, WavFormat& fmt, std::vector<U8>* pcm, const char* name)
{
   // Walks the chunks and fills fmt, with the samples too when pcm is given. True only when a
   // playable format was followed by a data chunk that is not empty.
   fmt = WavFormat();
   char tag[4];
   U32 riffSize = 0;
   if (!stream.readBytes(4, tag) || !stream.readU32(&riffSize) || !stream.readBytes(4, tag))
      return false;
   // Counted as an unsigned word, as writers that cannot seek back leave odd sizes here:
   // the walk then simply runs to the end of the stream.
   U32 remaining = ((riffSize + 1) & ~1u) - 4;
   bool badFormat = false;
   // For a 16-byte "fmt " and a 100-byte "data" chunk the RIFF size is 136, so remaining starts at
   // 132, drops by 24 to 108 and then by 108 to 0.
   while (remaining != 0)
   {
      U32 length = 0;
      if (!stream.readBytes(4, tag) || !stream.readU32(&length))
         break;
      U32 consumed = 0;
      if (memcmp(tag, "fmt ", 4) == 0 && length >= 16)
      {
         U16 formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
         U32 rate = 0, byteRate = 0;
         if (!stream.readU16(&formatTag) || !stream.readU16(&channels) || !stream.readU32(&rate) ||
             !stream.readU32(&byteRate) || !stream.readU16(&blockAlign) || !stream.readU16(&bits))
            break;
         // Only the 16 common bytes are read; a longer format chunk has its rest skipped at the
         // bottom of the loop.
         consumed = 16;
         // Zero means no playable format. It stays so for any tag but 1 (plain PCM), and the data
         // branch then passes the samples over as it would an unknown chunk.
         fmt.format = 0;
         if (formatTag == 1)
         {
            if (channels == 0 || channels > 2 || (bits != 8 && bits != 16) || rate == 0)
            {
               Con::printError("AudioBuffer: '%s' has %u channels of %u bits; only mono and stereo "
                               "sounds of 8 or 16 bits can be played",
                               name ? name : "", U32(channels), U32(bits));
               badFormat = true;
            }
            else
            {
               fmt.channels = channels;
               fmt.bits = bits;
               fmt.frequency = rate;
               fmt.format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                          : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            }
         }
      }
      else if (memcmp(tag, "data", 4) == 0 && fmt.format && !fmt.hasData)
      {
         // A length past the end of the file is cut to what remains.
         const U32 size = stream.getStreamSize(), pos = stream.getPosition();
         const U32 avail = size > pos ? size - pos : 0;
         fmt.dataLength = length < avail ? length : avail;
         fmt.hasData = true;
         // Without a vector the caller wants only the format and length, so the samples are left
         // unread.
         if (!pcm)
            return true;
         pcm->resize(fmt.dataLength);
         if (fmt.dataLength && !stream.readBytes(fmt.dataLength, pcm->data()))
         {
            // A short read ends the data.
            const U32 got = stream.getPosition() - pos;
            pcm->resize(got < fmt.dataLength ? got : fmt.dataLength);
            fmt.dataLength = U32(pcm->size());
            break;
         }
         consumed = fmt.dataLength;
      }
      // RIFF chunks are padded to an even size which the length field leaves out: a length of 5
      // takes up 6 bytes.
      const U32 padded = length + (length & 1);
      if (padded < length)  // a length of 0xFFFFFFFF: nothing can follow
         break;
      // Skips what the branches above left unread. For a data chunk claiming 1000 bytes with 600
      // present, consumed is 600, the skip of 400 fails and the walk ends with those 600 bytes
      // kept.
      if (!skipBytes(stream, padded - (consumed < padded ? consumed : padded)))
         break;
      remaining -= padded + 8;
   }
   if (badFormat && !fmt.hasData)
      return false;
   return fmt.hasData && fmt.dataLength > 0;
}

bool AudioBuffer::readWAV(ResourceObject* entry)
{
   Stream* stream = gResourceManager->openStream(entry);
   if (!stream)
      return false;
   WavFormat fmt;
   std::vector<U8> pcm;
   const bool ok = readWAVChunks(*stream, fmt, &pcm, mFileName);
   gResourceManager->closeStream(stream);
   if (!ok || pcm.empty())
      return false;
   // OpenAL copies the samples, so pcm may go out of scope afterwards. getALBuffer read the error
   // flag after creating the buffer, so the error checked next belongs to this upload.
   alBufferData(mALBuffer, fmt.format, pcm.data(), ALsizei(pcm.size()), ALsizei(fmt.frequency));
   return alGetError() == AL_NO_ERROR;
}

// --- Ogg Vorbis -------------------------------------------------------------------------------

namespace OggStream
{
// Vorbisfile expects the number of items read. It is worked out from how far the stream position
// moved, so a short read at the end of the file still delivers its bytes.
static size_t readCallback(void* dst, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   if (size == 0 || count == 0)
      return 0;
   const U64 want = U64(size) * count;
   const U32 before = stream->getPosition();
   stream->readBytes(want > 0x7FFFFFFF ? 0x7FFFFFFFu : U32(want), dst);
   const U32 after = stream->getPosition();
   return after > before ? (after - before) / size : 0;
}

// Returns 0 on success and -1 on failure, as fseek does. Targets are computed in signed 64 bits so
// that those below 0 or beyond a 32-bit position are refused rather than wrapped.
static int seekCallback(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 target;
   switch (whence)
   {
      case SEEK_SET: target = offset; break;
      case SEEK_CUR: target = S64(stream->getPosition()) + offset; break;
      case SEEK_END: target = S64(stream->getStreamSize()) + offset; break;
      default: return -1;
   }
   if (target < 0 || target > S64(0xFFFFFFFFu))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

static long tellCallback(void* source)
{
   return long(static_cast<Stream*>(source)->getPosition());
}

ov_callbacks callbacksFor(Stream& stream)
{
   ov_callbacks cb;
   cb.read_func = readCallback;
   // With no close callback, ov_clear leaves the stream open; whoever opened it closes it.
   cb.close_func = nullptr;
   const bool seekable = stream.hasCapability(Stream::StreamPosition);
   // Null seek and tell callbacks make vorbisfile treat the source as unseekable, in which case it
   // has no total length to report.
   cb.seek_func = seekable ? seekCallback : nullptr;
   cb.tell_func = seekable ? tellCallback : nullptr;
   return cb;
}

// Returns 0, or a negative vorbisfile error. The stream is kept by pointer, so it must outlive vf.
int open(Stream& stream, OggVorbis_File* vf)
{
   return ov_open_callbacks(&stream, vf, nullptr, 0, callbacksFor(stream));
}

namespace
{
// Vorbis channel order for 3 to 8 channels, as (left, right) weights.
struct Weight { F32 left, right; };
const F32 kC = 0.7071f;
// Indexed by channel count minus 3. A channel weighted { 0, 0 }, such as the LFE, is left out of
// the mix.
const Weight kLayouts[6][8] = {
   { { 1, 0 }, { kC, kC }, { 0, 1 } },                                                        // L C R
   { { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 1 } },                                                // FL FR RL RR
   { { 1, 0 }, { kC, kC }, { 0, 1 }, { 1, 0 }, { 0, 1 } },                                    // FL C FR RL RR
   { { 1, 0 }, { kC, kC }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { 0, 0 } },                          // + LFE
   { { 1, 0 }, { kC, kC }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { kC, kC }, { 0, 0 } },              // 6.1
   { { 1, 0 }, { kC, kC }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 1 }, { 0, 0 } },      // 7.1
};

Weight weightOf(int channels, int c)
{
   if (channels >= 3 && channels <= 8)
      return kLayouts[channels - 3][c];
   // Any other count alternates: even channels go left, odd ones right.
   return (c & 1) ? Weight{ 0, 1 } : Weight{ 1, 0 };
}

/// Mixes frames of n interleaved 16-bit channels down to stereo.
void mixDown(const S16* in, int channels, U32 frames, S16* out)
{
   F32 sumL = 0, sumR = 0;
   for (int c = 0; c < channels; ++c)
   {
      sumL += weightOf(channels, c).left;
      sumR += weightOf(channels, c).right;
   }
   // Dividing by the summed weights makes each side a weighted average, which keeps loud input
   // within 16 bits. With five channels the left side sums 1 + 0.7071 + 1 = 2.7071, so three
   // full-scale inputs still give full scale.
   const F32 normL = sumL > 0 ? 1.0f / sumL : 0.0f, normR = sumR > 0 ? 1.0f / sumR : 0.0f;
   for (U32 f = 0; f < frames; ++f)
   {
      F32 l = 0, r = 0;
      for (int c = 0; c < channels; ++c)
      {
         const Weight w = weightOf(channels, c);
         l += w.left * in[c];
         r += w.right * in[c];
      }
      out[0] = S16(l * normL);
      out[1] = S16(r * normR);
      in += channels;
      out += 2;
   }
}
}

// Fills dst with up to the given number of bytes and returns the count stored, 0 at the end or a
// negative error. An error after some data returns that data and sets failed, which makes the next
// call return OV_EFAULT; the caller must therefore pass the same flag each time.
long readPCM(OggVorbis_File* vf, U8* dst, U32 bytes, int* section, bool& failed)
{
   if (failed)
      return OV_EFAULT;
   vorbis_info* info = ov_info(vf, -1);
   const int channels = info ? info->channels : 0;
   if (channels <= 0)
      return -1;
   long total = 0;
   if (channels <= 2)
   {
      while (U32(total) < bytes)
      {
         const U32 want = bytes - U32(total) < 4096 ? bytes - U32(total) : 4096;
         // One ov_read may return far less than asked, hence the loop. The arguments ask for
         // little-endian, 2-byte, signed samples.
         const long n = ov_read(vf, reinterpret_cast<char*>(dst + total), int(want), 0, 2, 1, section);
         // A hole is a gap in the data, not the end: decoding goes on behind it.
         if (n == OV_HOLE)
            continue;
         if (n <= 0)
         {
            failed = n < 0;
            return total ? total : n;
         }
         total += n;
      }
      return total;
   }
   // More channels: decode whole frames into scratch and mix them down to stereo.
   const U32 inFrame = U32(channels) * 2;
   std::vector<U8> scratch(inFrame * 1024);
   while (U32(total) + 4 <= bytes)
   {
      // Each output frame takes 4 bytes whatever the input. With six channels, 4000 bytes of room
      // mean 1000 frames, or 12000 bytes to decode, which fits the 12288 of scratch.
      const U32 framesWanted = (bytes - U32(total)) / 4;
      U32 want = framesWanted * inFrame;
      if (want > scratch.size())
         want = U32(scratch.size());
      const long n = ov_read(vf, reinterpret_cast<char*>(scratch.data()), int(want), 0, 2, 1, section);
      if (n == OV_HOLE)
         continue;
      if (n <= 0)
      {
         failed = n < 0;
         return total ? total : n;
      }
      const U32 frames = U32(n) / inFrame;
      mixDown(reinterpret_cast<const S16*>(scratch.data()), channels, frames,
              reinterpret_cast<S16*>(dst + total));
      total += long(frames * 4);
   }
   return total;
}
}

// Decodes a whole stream to 16-bit samples. After a successful open, each way out has to run
// ov_clear on vf.
bool AudioBuffer::decodeOggVorbis(Stream& stream, std::vector<U8>& pcm, ALenum& format, U32& rate, const char* name)
{
   pcm.clear();
   OggVorbis_File vf;
   if (OggStream::open(stream, &vf) < 0)
      return false;
   vorbis_info* info = ov_info(&vf, -1);
   if (!info || info->channels <= 0 || info->rate <= 0)
   {
      ov_clear(&vf);
      return false;
   }
   format = OggStream::formatFor(info->channels);
   rate = U32(info->rate);
   // Counts output bytes: anything above mono leaves readPCM as stereo, 4 bytes a frame.
   const U32 frameBytes = info->channels == 1 ? 2 : 4;
   // A buffered sound is held whole, here and again in OpenAL: a long one is refused before
   // anything is decoded (its declared length) or as soon as its decoding passes the limit
   // (a stream that cannot seek has no declared length).
   const S32 maxSeconds = Con::getIntVariable("$pref::Audio::maxBufferedSeconds", 60);
   // At 60 seconds, 44100 Hz and stereo this is 60 * 44100 * 4 = 10,584,000 bytes. A setting of
   // zero or less gives 0, which refuses any sound that has samples.
   U64 maxBytes = U64(maxSeconds > 0 ? maxSeconds : 0) * rate * frameBytes;
   if (maxBytes > 0x7FFFFFFFu)
      maxBytes = 0x7FFFFFFFu;
   const auto refuse = [&]() {
      Con::printError("AudioBuffer: %s holds more than %d seconds of sound; play it as a streamed sound "
                      "(isStreaming) or raise $pref::Audio::maxBufferedSeconds.",
                      name && *name ? name : "an Ogg Vorbis file", maxSeconds);
      ov_clear(&vf);
      pcm.clear();
      pcm.shrink_to_fit();
      return false;
   };
   // The declared sample count may still be wrong: it sizes the buffer and bounds the decode,
   // but the buffer only fills with what really decodes.
   const ogg_int64_t samples = ov_pcm_total(&vf, -1);
   if (samples >= 0 && U64(samples) * frameBytes > maxBytes)
      return refuse();
   // With no declared length, one frame more than the maximum is allowed, so that a sound that is
   // too long ends with used above maxBytes and can be told from one that just fits.
   const U64 limit = samples >= 0 ? U64(samples) * frameBytes : maxBytes + frameBytes;
   // Sized once for any honest sound within the default limit; a rate far beyond any real one
   // (the limit grows with it) only reserves up to 64 MB and grows from there as it decodes.
   pcm.reserve(size_t(limit < (U64(64) << 20) ? limit : (U64(64) << 20)));
   int section = 0;
   bool failed = false;
   size_t used = 0;
   for (;;)
   {
      if (used >= limit)
         break;
      // Keeps at least 64 KB of room ahead of the decoder, growing from 65536 to 131072, 262144
      // and so on, but never past limit.
      if (pcm.size() - used < 65536 && pcm.size() < limit)
      {
         const U64 grown = pcm.size() + (pcm.size() < 65536 ? 65536 : pcm.size());
         pcm.resize(size_t(grown < limit ? grown : limit));
      }
      const long n = OggStream::readPCM(&vf, pcm.data() + used, U32(pcm.size() - used), &section, failed);
      // The end and an error both stop here, so what was decoded before an error is kept and
      // played.
      if (n <= 0)
         break;
      used += size_t(n);
   }
   if (used > maxBytes)
      return refuse();
   ov_clear(&vf);
   // Drops the unused room and any partial frame at the end.
   pcm.resize(used - used % frameBytes);
   return !pcm.empty();
}

bool AudioBuffer::readOggVorbis(ResourceObject* entry)
{
   Stream* stream = gResourceManager->openStream(entry);
   if (!stream)
      return false;
   std::vector<U8> pcm;
   ALenum format = 0;
   U32 rate = 0;
   // decodeOggVorbis has cleared its decoder by the time it returns, so nothing reads from the
   // stream once it is closed.
   const bool ok = decodeOggVorbis(*stream, pcm, format, rate, mFileName);
   gResourceManager->closeStream(stream);
   if (!ok)
      return false;
   alBufferData(mALBuffer, format, pcm.data(), ALsizei(pcm.size()), ALsizei(rate));
   return alGetError() == AL_NO_ERROR;
}
