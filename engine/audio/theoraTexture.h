#pragma once
// Ogg Theora video into textures, with the file's Vorbis sound played through the audio core.
// A play thread decodes each due frame, converts it from YUV into the back one of two
// RGB bitmaps and swaps them at the frame's time; the sound goes into an OggMixedStreamSource
// whose play position is the video clock. The main thread draws the front texture.
#include <atomic>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "audio/audio.h"
#include "audio/theoraBinding.h"
#include "dgl/gTexManager.h"

class Mutex;
class OggMixedStreamSource;
class Semaphore;
class Stream;
class Thread;

/// One of the two frames: an RGB bitmap of the picture size in a clamped texture without
/// mipmaps (or the bare bitmap when decoding without textures).
struct TheoraFrameTexture
{
   bool changed = false;
   TextureRef texture;
   GBitmap* bitmap = nullptr;   ///< the texture's bitmap, or owned when there is no texture
   bool ownsBitmap = false;

   TheoraFrameTexture(U32 width, U32 height, bool withTexture);
   ~TheoraFrameTexture();
};

class TheoraTexture
{
public:
   TheoraTexture();
   ~TheoraTexture();

   /// Loads the file and, with play, starts it. keepTextures reuses the frames of the previous
   /// file; desc (a streaming description) plays the sound, none the default one.
   bool setFile(const char* path, bool play, bool keepTextures = false, const SoundDescription* desc = nullptr);
   bool play();
   void stop();
   /// Seconds of the video clock: the sound's play position while it plays, else the time
   /// since the play thread started.
   F32 getPlaybackTime();
   /// The front frame, sent again to its texture when it changed.
   TextureRef& getFrameTexture();

   bool isReady() const { return mReady; }
   bool isPlaying() const { return mPlaying.load(); }
   bool hasAudio() const { return mHasAudio; }
   AUDIOHANDLE getAudioHandle() const { return mAudioHandle; }
   F32 getFrameRate() const { return mFrameRate; }

   /// Decoding without thread, sound or textures: the headers of an open stream (the caller
   /// keeps it) and bitmap-only frames.
   bool openForDecoding(Stream* stream);
   /// Decodes the next frame and converts it into the back bitmap; false at the end.
   bool decodeNextFrame();
   GBitmap* getBackBitmap() { return mBack ? mBack->bitmap : nullptr; }
   GBitmap* getFrontBitmap() { return mFront ? mFront->bitmap : nullptr; }

   /// The YUV to RGB conversion of a decoded picture (4:2:0, 4:2:2 or 4:4:4) into an RGB
   /// bitmap; pixels outside either are left alone. Rows go 16 pixels at a time (two rows
   /// sharing their chroma in 4:2:0; SSE2, or SSSE3 where the processor has it, or 32 with
   /// AVX2) with the same integer result as the table path that finishes each row.
   static void convertYUV(const yuv_buffer& yuv, S32 offsetX, S32 offsetY, GBitmap* bitmap);

#ifdef ORVANE_TEST_SEAMS
   /// The next pass of any play thread stalls this long first (as a thread the system holds).
   static void holdPlayThreadOnce(U32 ms);
   /// Conversion uses no wider path than this (0 SSE2, 1 SSSE3, 2 AVX2, the default) even
   /// where the processor has it.
   static void limitConversionPath(S32 widest);
   /// Pictures converted so far by every player.
   static U32 framesConverted();
#endif

private:
   static void playThreadEntry(void* arg);
   void playThread();
   bool openForDecodingHeaders();
   bool parseHeaders();
   bool setupAudio(const SoundDescription* desc);
   bool createTextures(bool withTextures);
   bool decodeVideoFrame(F32& frameTime);
   bool feedAudio();
   void noteFrame(const ogg_packet& packet);
   /// Converts a newly decoded picture into the back frame; false when there was none.
   bool convertFrame();
   void release(bool keep);
   void clearStates();
   void clearAudioStates();

   S32 readBlock();
   void queuePage(ogg_page* page);
   bool readPage();

   Thread* mPlayThread = nullptr;
   std::atomic<bool> mPlaying{ false };
   bool mReady = false;
   bool mHasAudio = false;
   Stream* mFile = nullptr;
   bool mOwnsFile = false;

   ogg_sync_state mOggSync;
   ogg_page mOggPage;
   ogg_stream_state mTheoraStream;
   ogg_stream_state mVorbisStream;
   bool mSyncInit = false, mTheoraStreamInit = false, mVorbisStreamInit = false;
   theora_info mTheoraInfo;
   theora_comment mTheoraComment;
   theora_state mTheoraState;
   bool mTheoraHeadersInit = false, mTheoraDecoderInit = false;
   vorbis_info mVorbisInfo;
   vorbis_comment mVorbisComment;
   vorbis_dsp_state mVorbisDsp;
   vorbis_block mVorbisBlock;
   bool mVorbisHeadersInit = false, mVorbisSynthInit = false;
   S32 mTheoraHeaders = 0, mVorbisHeaders = 0;
   bool mFrameDecoded = false;   ///< a new picture waits for conversion

   OggMixedStreamSource* mAudioStream = nullptr;
   AUDIOHANDLE mAudioHandle = NULL_AUDIOHANDLE;
   SoundDescription mAudioDescription;
   F32 mFrameRate = 0.0f;
   std::atomic<U32> mStartTick{ 0 };
   Semaphore* mSemaphore = nullptr;
   Mutex* mMutex = nullptr;
   char* mPathCopy = nullptr;
   TheoraFrameTexture* mFront = nullptr;
   TheoraFrameTexture* mBack = nullptr;
};
