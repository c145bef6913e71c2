/*
 * Plays a Vorbis file by decoding it one block at a time into a small set of OpenAL buffers that
 * circulate through the source's queue. initStream opens the file, fills the first buffers and
 * starts them; after that updateBuffers has to be called again and again to take back played
 * buffers and pass them to refill. mBytesLeft and bFinished carry the read position between those
 * calls, and rewind resets both for looping sounds. freeStream undoes whatever initStream got
 * done, so restarts, failed opens and the destructor share it.
 */
#include "audio/audioStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"

using namespace OpenALBinding;

namespace
{
/// Decoded data passes through one scratch block shared by every Vorbis stream.
U8 sScratch[AudioStreamSource::BlockSize];

const char* openErrorSuffix(int result)
{
   switch (result)
   {
      case OV_ENOTVORBIS: return "; not a Vorbis file";
      case OV_EBADHEADER: return "; bad header";
      case OV_EVERSION: return "; bad version";
      default: return "";
   }
}
}

VorbisStreamSource::VorbisStreamSource(const char* name) : AudioStreamSource(name) {}

VorbisStreamSource::~VorbisStreamSource()
{
   if (bIsValid && bReady)
      freeStream();
   else if (bVorbisFileInitialized || mStream || bBuffersAllocated)
      freeStream();  // a half-opened stream still gives everything back
}

// Leaves the PCM in sScratch, so the caller must hand it to alBufferData, which copies it, before
// any stream decodes again. No lock is taken here.
long VorbisStreamSource::readPCM(U32 bytes)
{
   return OggStream::readPCM(&mVorbisFile, sScratch, bytes, &mCurrentSection, mDecodeFailed);
}

bool VorbisStreamSource::initStream()
{
   bFinished = false;
   alSourceStop(mSource);
   // Detaching empties the source's queue, which OpenAL allows only once it is stopped; buffers
   // still attached could not be deleted by freeStream.
   alSourcei(mSource, AL_BUFFER, 0);
   freeStream();  // a revived stream starts again from the beginning
   mReleased = false;
   mDecodeFailed = false;

   mStream = gResourceManager ? gResourceManager->openStream(mFilename) : nullptr;
   if (!mStream)
      return false;
   const int result = OggStream::open(*mStream, &mVorbisFile);
   if (result < 0)
   {
      Con::printError("Could not open '%s' for streaming%s", mFilename, openErrorSuffix(result));
      gResourceManager->closeStream(mStream);
      mStream = nullptr;
      return false;
   }
   bVorbisFileInitialized = true;
   vorbis_info* info = ov_info(&mVorbisFile, -1);
   if (!info || info->channels <= 0 || info->rate <= 0)
   {
      freeStream();
      return false;
   }
   mFrequency = U32(info->rate);
   mFormat = OggStream::formatFor(info->channels);
   mSeekable = ov_seekable(&mVorbisFile) != 0;
   const ogg_int64_t samples = ov_pcm_total(&mVorbisFile, -1);
   // Counts 16-bit samples: one second of 44100 Hz stereo is 44100 * 4 = 176400 bytes. A negative
   // length means unknown, and then only a read that returns nothing ends the stream.
   mTotalBytes = samples < 0 ? -1 : S64(samples) * (info->channels == 1 ? 2 : 4);
   mBytesLeft = mTotalBytes;

   if (!genBuffers(mBufferList, NumBuffers))
   {
      freeStream();
      return false;
   }
   bBuffersAllocated = true;
   bIsValid = true;

   // Only filled buffers are queued: OpenAL refuses empty ones.
   S32 filled = 0;
   for (S32 i = 0; i < NumBuffers && !bFinished; ++i)
   {
      if (mTotalBytes >= 0 && mBytesLeft <= BlockSize)
         bFinished = true;
      const long n = readPCM(BlockSize);
      if (n <= 0)
      {
         bFinished = true;
         break;
      }
      mBytesLeft -= n;
      alBufferData(mBufferList[i], mFormat, sScratch, ALsizei(n), ALsizei(mFrequency));
      if (alGetError() != AL_NO_ERROR)
         return false;
      ++filled;
   }
   return startQueue(mBufferList, filled);
}

bool VorbisStreamSource::refill(ALuint buffer)
{
   // The last block is recognised before it is read. With 1.5 blocks left, a full read leaves 0.5;
   // the next call sees that 0.5 fits in one block, sets bFinished and reads the rest.
   if (mTotalBytes >= 0 && mBytesLeft <= BlockSize)
      bFinished = true;
   const long n = readPCM(BlockSize);
   if (n <= 0)
      bFinished = true;
   else
   {
      mBytesLeft -= n;
      alBufferData(buffer, mFormat, sScratch, ALsizei(n), ALsizei(mFrequency));
      if (alGetError() != AL_NO_ERROR)
         return false;
      alSourceQueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
   }
   // A looping sound reads on from its start at once, so no gap is heard.
   if (bFinished && loops())
      rewind();
   return true;
}

bool VorbisStreamSource::updateBuffers()
{
   if (!bReady || !bIsValid)
      return false;
   // Covers a short sound that already reached its end while initStream was filling buffers, where
   // nothing rewinds.
   if (bFinished && loops())
      rewind();
   // Clears any older error so the checks below report only this pass.
   alGetError();
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   for (ALint i = 0; i < processed; ++i)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      // Once a sound that doesn't loop is finished, its buffers are only taken off and the queue
      // drains.
      if (!bFinished && !refill(buffer))
         return false;
   }
   // A stream that fell behind starts again with what was just queued.
   ALint state = 0, queued = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
   if (state == AL_STOPPED && queued > 0)
      alSourcePlay(mSource);
   return true;
}

bool VorbisStreamSource::isStarved()
{
   // True while there is more to decode, whatever the queue holds.
   return bReady && bIsValid && (!bFinished || loops());
}

void VorbisStreamSource::rewind()
{
   ov_pcm_seek(&mVorbisFile, 0);
   mBytesLeft = mTotalBytes;
   bFinished = false;
}

void VorbisStreamSource::freeStream()
{
   bIsValid = false;
   bReady = false;
   if (bBuffersAllocated)
   {
      deleteBuffers(mBufferList, NumBuffers);
      bBuffersAllocated = false;
   }
   if (bVorbisFileInitialized)
   {
      // Must come before the stream is closed, since the decoder reads through it.
      ov_clear(&mVorbisFile);
      bVorbisFileInitialized = false;
   }
   if (mStream)
   {
      gResourceManager->closeStream(mStream);
      mStream = nullptr;
   }
}

F32 VorbisStreamSource::GetElapsedTime()
{
   // This is the decoder's position, which is ahead of what is heard by the audio still queued.
   return bVorbisFileInitialized ? F32(ov_time_tell(&mVorbisFile)) : 0.0f;
}

F32 VorbisStreamSource::GetTotalTime()
{
   return bVorbisFileInitialized ? F32(ov_time_total(&mVorbisFile, -1)) : 0.0f;
}
