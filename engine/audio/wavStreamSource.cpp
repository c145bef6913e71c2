/*
 * Plays a WAV file piece by piece through a fixed set of OpenAL buffers. initStream opens the
 * file, reads its header and fills and queues the first buffers; after that, repeated calls to
 * updateBuffers refill the buffers the source has played. mBytesLeft tracks the sample data still
 * to be read, and bFinished is set once the last block has been taken, which makes updateBuffers
 * retire buffers until none are in flight or, when looping, start again at mDataStart.
 */
#include "audio/audioStreamSource.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"

using namespace OpenALBinding;

namespace
{
// Shared by all sources of this class. alBufferData copies the block before it returns, so the
// array can be reused at once, but two fills must not overlap.
U8 sWavScratch[AudioStreamSource::BlockSize];
}

WavStreamSource::WavStreamSource(const char* name) : AudioStreamSource(name) {}

WavStreamSource::~WavStreamSource()
{
   if (bIsValid || mStream || bBuffersAllocated)
      freeStream();
}

bool WavStreamSource::initStream()
{
   bFinished = false;
   // The source has to let go of its buffers before freeStream deletes them, since OpenAL refuses
   // to delete a buffer that is still attached.
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   freeStream();  // a revived stream starts again from the beginning
   mReleased = false;
   mStream = gResourceManager ? gResourceManager->openStream(mFilename) : nullptr;
   if (!mStream)
      return false;
   WavFormat fmt;
   if (!AudioBuffer::readWAVChunks(*mStream, fmt, nullptr, mFilename))
   {
      freeStream();
      return false;
   }
   const U32 frame = U32(fmt.channels) * (fmt.bits / 8);
   mFormat = fmt.format;
   mFrequency = fmt.frequency;
   // Rounded down to whole frames: 1003 bytes of 16-bit stereo, at 4 bytes a frame, count as 1000.
   mTotalBytes = mBytesLeft = fmt.dataLength - fmt.dataLength % frame;
   mDataStart = mStream->getPosition();

   if (!genBuffers(mBufferList, NumBuffers))
   {
      freeStream();
      return false;
   }
   bBuffersAllocated = true;
   bIsValid = true;
   S32 count = 0;
   // A short file can finish before every buffer is used, so only the filled ones are counted and
   // queued.
   for (S32 i = 0; i < NumBuffers && !bFinished; ++i)
   {
      if (!fillBlock(mBufferList[i]))
         return false;
      ++count;
   }
   mBuffersInFlight = count;
   return startQueue(mBufferList, count);
}

bool WavStreamSource::fillBlock(ALuint buffer)
{
   U32 chunk = mBytesLeft < U32(BlockSize) ? mBytesLeft : U32(BlockSize);
   // With exactly BlockSize bytes left this block is already the last, so no empty block follows
   // it.
   bFinished = mBytesLeft <= U32(BlockSize);
   const U32 before = mStream->getPosition();
   if (chunk && !mStream->readBytes(chunk, sWavScratch))
   {
      // A short read ends the data.
      const U32 got = mStream->getPosition() - before;
      chunk = got < chunk ? got : chunk;
      // The 2-byte default serves both 16-bit mono and 8-bit stereo.
      const U32 frame = mFormat == AL_FORMAT_STEREO16 ? 4 : (mFormat == AL_FORMAT_MONO8 ? 1 : 2);
      chunk -= chunk % frame;
      bFinished = true;
   }
   mBytesLeft = bFinished ? 0 : mBytesLeft - chunk;
   alBufferData(buffer, mFormat, sWavScratch, ALsizei(chunk), ALsizei(mFrequency));
   return alGetError() == AL_NO_ERROR;
}

void WavStreamSource::rewind()
{
   // If the seek fails, bFinished stays set and the stream simply plays out.
   if (!mStream->setPosition(mDataStart))
      return;
   mBytesLeft = mTotalBytes;
   bFinished = false;
}

bool WavStreamSource::updateBuffers()
{
   if (!bReady || !bIsValid)
      return false;
   // Catches looping that was switched on after the data ran out, while buffers are still queued.
   if (bFinished && mDescription.mIsLooping)
      rewind();
   // Drops any older error so that the checks below see only errors raised from here on.
   alGetError();
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   for (ALint i = 0; i < processed; ++i)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      if (bFinished)
      {
         if (--mBuffersInFlight <= 0)
            return false;  // played out
         continue;
      }
      if (!fillBlock(buffer))
         return false;
      alSourceQueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      // Rewinding now lets the next played buffer in this same pass receive the start of the data.
      if (bFinished && mDescription.mIsLooping)
         rewind();
   }
   return true;
}

void WavStreamSource::freeStream()
{
   bIsValid = false;
   bReady = false;
   if (mStream)
   {
      gResourceManager->closeStream(mStream);
      mStream = nullptr;
   }
   if (bBuffersAllocated)
   {
      deleteBuffers(mBufferList, NumBuffers);
      bBuffersAllocated = false;
   }
   mBuffersInFlight = 0;
}

F32 WavStreamSource::GetElapsedTime()
{
   Con::printWarning("GetElapsedTime not implemented in WaveStreams yet");
   return -1.0f;
}

F32 WavStreamSource::GetTotalTime()
{
   Con::printWarning("GetTotalTime not implemented in WaveStreams yet");
   return -1.0f;
}
