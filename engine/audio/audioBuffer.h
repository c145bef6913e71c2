#pragma once
// Sound files loaded whole: one AudioBuffer resource per file name, holding one OpenAL
// buffer made the first time a source needs it. WAV (RIFF, PCM, mono or stereo, 8 or 16
// bits) and Ogg Vorbis (decoded completely; more than two channels are mixed down to
// stereo) are read. The WAV chunk walker and the Ogg callbacks over engine streams also
// serve the streamed sources.
#include <vector>

#include <vorbis/vorbisfile.h>

#include "audio/openALBinding.h"
#include "core/resManager.h"

class Stream;

/// What a WAV file's chunks say.
struct WavFormat
{
   ALenum format = 0;     ///< AL_FORMAT_*; 0 until a usable PCM "fmt " chunk is seen
   U32 frequency = 0;
   U16 channels = 0;
   U16 bits = 0;
   bool hasData = false;  ///< a "data" chunk after a usable "fmt " one
   U32 dataLength = 0;    ///< cut to what the stream holds
};

class AudioBuffer : public ResourceInstance
{
public:
   explicit AudioBuffer(StringTableEntry fileName);
   ~AudioBuffer() override;

   /// The buffer of a sound file; a ".wav" name whose file is missing finds its ".ogg"
   /// twin. Nothing is read here. Empty when neither file is known.
   static Resource<AudioBuffer> find(const char* fileName);

   /// The OpenAL buffer, made and filled from the file on first use; 0 without a current
   /// context or when the file cannot be read (nothing is left behind then).
   ALuint getALBuffer();

   StringTableEntry getFileName() const { return mFileName; }

   /// Walks a RIFF file's chunks. With pcm given, the first "data" chunk after a usable
   /// "fmt " one is read into it and the walk goes on to the end; without, the walk stops
   /// with the stream at that chunk's first byte. False (with a console error naming the
   /// file) for formats that cannot be played, or when no data chunk was found.
   static bool readWAVChunks(Stream& stream, WavFormat& fmt, std::vector<U8>* pcm, const char* name);

   /// Decodes a whole Ogg Vorbis stream to 16-bit PCM, mono or stereo. False when the
   /// stream is not Vorbis, decodes to nothing, or holds more seconds of sound than
   /// `$pref::Audio::maxBufferedSeconds` (default 60; such sounds are to be streamed: the
   /// console error names the file and says so).
   static bool decodeOggVorbis(Stream& stream, std::vector<U8>& pcm, ALenum& format, U32& rate,
                               const char* name = "");

private:
   bool readWAV(ResourceObject* entry);
   bool readOggVorbis(ResourceObject* entry);

   StringTableEntry mFileName;
   ALuint mALBuffer = 0;
};

/// vorbisfile over engine streams (read, seek and tell; never close).
namespace OggStream
{
/// The callbacks for a stream: seek and tell only when it supports positioning.
ov_callbacks callbacksFor(Stream& stream);
/// Opens the decoder on the stream; vorbisfile's result (negative on failure).
int open(Stream& stream, OggVorbis_File* vf);
/// Decodes up to `bytes` bytes of 16-bit little-endian PCM: one channel as mono, two or
/// more as stereo (mixed down). Hole results are skipped; returns the bytes written, 0 at
/// the end, negative on a decoder error. vorbisfile cannot go on after an error (a damaged
/// link of a chained file leaves it dividing by zero): the bytes decoded before the error
/// are returned and `failed` is set, and from then on every call returns OV_EFAULT at once.
long readPCM(OggVorbis_File* vf, U8* dst, U32 bytes, int* section, bool& failed);
/// AL_FORMAT_MONO16 or AL_FORMAT_STEREO16 for a channel count.
inline ALenum formatFor(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }
}
