#pragma once
// Streamed sounds: a queue of OpenAL buffers refilled while the sound plays. Vorbis and WAV
// files are read block by block; the mixed stream is fed PCM by the video player.
#include <atomic>
#include <mutex>

#include "audio/audio.h"

class Stream;

class AudioStreamSource
{
public:
   enum { NumBuffers = 16, BlockSize = 32768 };

   explicit AudioStreamSource(const char* name);
   virtual ~AudioStreamSource() {}

   /// "oggMixedStream", a ".ogg" or a ".wav" name (endings without case); none otherwise.
   /// Nothing is opened here.
   static AudioStreamSource* create(const char* name);

   virtual bool initStream() = 0;
   virtual bool updateBuffers() = 0;
   virtual void freeStream() = 0;
   virtual F32 GetElapsedTime() = 0;
   virtual F32 GetTotalTime() = 0;
   /// True when the source stopped only because the stream fell behind, so the next update
   /// starts it again instead of the pool taking it back.
   virtual bool isStarved() { return false; }
   /// True while something outside the pool feeds the stream (a playing video): its source is
   /// neither swept when it stops nor taken by a louder sound.
   virtual bool isHeld() const { return false; }

   AUDIOHANDLE mHandle = NULL_AUDIOHANDLE;
   ALuint mSource = 0;
   SoundDescription mDescription;
   AudioSampleEnvironment* mEnvironment = nullptr;
   Point3F mPosition;
   Point3F mDirection = Point3F(0, 1, 0);
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCullTime = 0;
   bool bReady = false;
   /// The pool took the source back (it had stopped); the stream leaves it alone.
   bool mReleased = false;
   StringTableEntry mFilename;

protected:
   /// Makes count buffers; false on an OpenAL error.
   static bool genBuffers(ALuint* names, S32 count);
   /// Stops the source, empties its queue, deletes the buffers and clears their names.
   void deleteBuffers(ALuint* names, S32 count);
   /// Queues the first count buffers (none: nothing), turns looping off and marks the
   /// stream ready; false on an OpenAL error.
   bool startQueue(const ALuint* names, S32 count);
};

class VorbisStreamSource : public AudioStreamSource
{
public:
   explicit VorbisStreamSource(const char* name);
   ~VorbisStreamSource() override;

   bool initStream() override;
   bool updateBuffers() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;
   bool isStarved() override;

private:
   /// Decodes up to one block into the shared scratch buffer; the bytes decoded.
   long readPCM(U32 bytes);
   bool refill(ALuint buffer);
   void rewind();

   Stream* mStream = nullptr;
   bool bIsValid = false;
   bool bFinished = false;
   ALenum mFormat = 0;
   U32 mFrequency = 0;
   S64 mTotalBytes = 0;   ///< -1 when the stream cannot tell its length
   S64 mBytesLeft = 0;
   bool mSeekable = false;
   ALuint mBufferList[NumBuffers] = {};
   bool bBuffersAllocated = false;
   bool bVorbisFileInitialized = false;
   OggVorbis_File mVorbisFile;
   int mCurrentSection = 0;
   bool mDecodeFailed = false;  // the decoder met an error: the sound ends and does not loop
   /// A looping sound reads on from its start when it ends.
   bool loops() const { return mDescription.mIsLooping && mSeekable && !mDecodeFailed; }
};

class WavStreamSource : public AudioStreamSource
{
public:
   explicit WavStreamSource(const char* name);
   ~WavStreamSource() override;

   bool initStream() override;
   bool updateBuffers() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

private:
   /// Reads the next block into the buffer; false on an OpenAL error or a short read.
   bool fillBlock(ALuint buffer);
   void rewind();

   Stream* mStream = nullptr;
   bool bIsValid = false;
   bool bFinished = false;
   ALenum mFormat = 0;
   U32 mFrequency = 0;
   U32 mTotalBytes = 0;
   U32 mBytesLeft = 0;
   U32 mDataStart = 0;
   ALuint mBufferList[NumBuffers] = {};
   bool bBuffersAllocated = false;
   S32 mBuffersInFlight = 0;
};

/// The stream of a playing video: the video's thread fills and queues buffers, the main
/// thread plays and times it.
class OggMixedStreamSource : public AudioStreamSource
{
public:
   enum { NumMixedBuffers = 128 };

   explicit OggMixedStreamSource(const char* name);
   ~OggMixedStreamSource() override;

   bool initStream() override;
   bool updateBuffers() override { return true; }
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override { return 1.0f; }

   /// A buffer to fill: one never used yet, else one the source has played; 0 when none.
   ALuint getFreeBuffer();
   bool queueBuffer(ALuint buffer);
   /// A buffer from getFreeBuffer that was not filled after all.
   void giveBack(ALuint buffer);
   bool isPlaying();
   /// Plays the source again when it stopped with buffers queued.
   void restartIfStopped();
   void setHeld(bool held) { mHeld = held; }
   bool isHeld() const override { return mHeld.load(); }

private:
   static F32 bufferSeconds(ALuint buffer);

   std::mutex mMutex;
   ALuint mBufferList[NumMixedBuffers] = {};
   bool mBufferUsed[NumMixedBuffers] = {};
   bool bBuffersAllocated = false;
   F32 mUnqueuedSeconds = 0.0f;
   F32 mQueuedSeconds = 0.0f;
   /// Buffers queued while the source stood stopped (not yet heard).
   S32 mQueuedWhileStopped = 0;
   std::atomic<bool> mHeld{ false };
};
