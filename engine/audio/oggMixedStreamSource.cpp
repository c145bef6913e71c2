/*
 * Circulates a fixed set of buffers between a producer of PCM and one OpenAL source. The producer
 * takes a buffer from getFreeBuffer, fills it and passes it to queueBuffer, or to giveBack if it
 * stayed empty; restartIfStopped revives a source that ran dry. The mutex covers the buffer flags,
 * counters and queue changes, because producer and player run on different threads. Playing time
 * is the source's offset plus the length of all buffers already taken off the queue.
 */
#include "audio/audioStreamSource.h"

#include <algorithm>

using namespace OpenALBinding;

OggMixedStreamSource::OggMixedStreamSource(const char* name) : AudioStreamSource(name) {}

OggMixedStreamSource::~OggMixedStreamSource()
{
   if (bReady)
      freeStream();
}

bool OggMixedStreamSource::initStream()
{
   std::lock_guard<std::mutex> lock(mMutex);
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   mQueuedWhileStopped = 0;
   if (!genBuffers(mBufferList, NumMixedBuffers))
      return false;
   bBuffersAllocated = true;
   // A count of 0 queues nothing: the stream is marked ready and its sound arrives later through
   // queueBuffer.
   return startQueue(mBufferList, 0);
}

void OggMixedStreamSource::freeStream()
{
   std::lock_guard<std::mutex> lock(mMutex);
   if (!bBuffersAllocated)
      return;
   deleteBuffers(mBufferList, NumMixedBuffers);
   for (bool& used : mBufferUsed)
      used = false;
   bBuffersAllocated = false;
   bReady = false;
}

F32 OggMixedStreamSource::bufferSeconds(ALuint buffer)
{
   ALint size = 0, bits = 0, channels = 0, frequency = 0;
   alGetBufferi(buffer, AL_SIZE, &size);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   // Bytes per second: 16-bit stereo at 44100 Hz gives 2 * 2 * 44100 = 176400, so 35280 bytes last
   // 0.2 s. A buffer without a format counts as 0 s instead of dividing by zero.
   const F64 perSecond = F64(bits / 8) * channels * frequency;
   return perSecond > 0 ? F32(size / perSecond) : 0.0f;
}

ALuint OggMixedStreamSource::getFreeBuffer()
{
   std::lock_guard<std::mutex> lock(mMutex);
   if (!bBuffersAllocated)
      return 0;
   for (S32 i = 0; i < NumMixedBuffers; ++i)
      if (!mBufferUsed[i])
      {
         mBufferUsed[i] = true;
         return mBufferList[i];
      }
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   // OpenAL only lets played buffers leave the queue, so the caller gets 0 and has to try again
   // later.
   if (processed <= 0)
      return 0;
   ALuint buffer = 0;
   alSourceUnqueueBuffers(mSource, 1, &buffer);
   // Measured now, before the caller overwrites the buffer with data of another length.
   mUnqueuedSeconds += bufferSeconds(buffer);
   return buffer;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer)
{
   std::lock_guard<std::mutex> lock(mMutex);
   ALint state = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   alSourceQueueBuffers(mSource, 1, &buffer);
   // Remembers how many buffers at the queue's tail are still unheard, which restartIfStopped
   // needs to tell them from played ones.
   if (state == AL_STOPPED)
      mQueuedWhileStopped++;
   mQueuedSeconds += bufferSeconds(buffer);
   return true;
}

void OggMixedStreamSource::giveBack(ALuint buffer)
{
   std::lock_guard<std::mutex> lock(mMutex);
   // Only for a buffer that is not queued; a queued one would be handed out again while the source
   // still uses it.
   for (S32 i = 0; i < NumMixedBuffers; ++i)
      if (mBufferList[i] == buffer)
         mBufferUsed[i] = false;
}

void OggMixedStreamSource::restartIfStopped()
{
   std::lock_guard<std::mutex> lock(mMutex);
   if (!bReady || mReleased)
      return;
   ALint state = 0, queued = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   if (state != AL_STOPPED)
   {
      if (state == AL_PLAYING)
         mQueuedWhileStopped = 0;
      return;
   }
   // A stopped source starts again from the head of its queue, and it had played every buffer
   // queued before it stopped: those leave the queue (back to the free list) so they are not
   // heard twice, and only the ones queued since play.
   alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
   // With 10 buffers queued, 3 of them since the stop, the first 7 were heard and are removed, and
   // playback resumes with the other 3.
   const S32 played = std::max<S32>(0, queued - mQueuedWhileStopped);
   for (S32 n = 0; n < played; ++n)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      mUnqueuedSeconds += bufferSeconds(buffer);
      for (S32 i = 0; i < NumMixedBuffers; ++i)
         if (mBufferList[i] == buffer)
            mBufferUsed[i] = false;
   }
   mQueuedWhileStopped = 0;
   // With nothing unheard left the source stays stopped until a later call finds new buffers.
   if (queued > played)
      alSourcePlay(mSource);
}

bool OggMixedStreamSource::isPlaying()
{
   ALint state = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

F32 OggMixedStreamSource::GetElapsedTime()
{
   std::lock_guard<std::mutex> lock(mMutex);
   F32 offset = 0.0f;
   alGetSourcef(mSource, AL_SEC_OFFSET, &offset);
   // The offset counts from the head of the queue and falls back when buffers leave it; the
   // seconds added for them keep the sum running on.
   return offset + mUnqueuedSeconds;
}
