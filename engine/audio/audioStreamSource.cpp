/*
 * Picks the stream class for a sound name and holds the OpenAL buffer steps that streams share. A
 * stream makes buffers with genBuffers, starts with startQueue, which marks it ready, and ends
 * with deleteBuffers. The last two act on mSource, which must be set by then.
 */
#include "audio/audioStreamSource.h"

#include <cstring>
#include <strings.h>

#include "core/stringTable.h"

using namespace OpenALBinding;

AudioStreamSource::AudioStreamSource(const char* name) : mFilename(StringTable->insert(name ? name : "")) {}

AudioStreamSource* AudioStreamSource::create(const char* name)
{
   if (!name)
      return nullptr;
   if (strcasecmp(name, "oggMixedStream") == 0)
      return new OggMixedStreamSource(name);
   const size_t n = strlen(name);
   if (n < 4)
      return nullptr;
   if (strcasecmp(name + n - 4, ".ogg") == 0)
      return new VorbisStreamSource(name);
   if (strcasecmp(name + n - 4, ".wav") == 0)
      return new WavStreamSource(name);
   return nullptr;
}

bool AudioStreamSource::genBuffers(ALuint* names, S32 count)
{
   // Drops any older error, so the check below speaks only for alGenBuffers.
   alGetError();
   alGenBuffers(count, names);
   return alGetError() == AL_NO_ERROR;
}

void AudioStreamSource::deleteBuffers(ALuint* names, S32 count)
{
   // OpenAL refuses to delete buffers still attached to a source, and detaches them only once it
   // is stopped.
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   alDeleteBuffers(count, names);
   alGetError();
   for (S32 i = 0; i < count; ++i)
      names[i] = 0;
}

bool AudioStreamSource::startQueue(const ALuint* names, S32 count)
{
   if (count > 0)
   {
      alSourceQueueBuffers(mSource, count, names);
      if (alGetError() != AL_NO_ERROR)
         return false;
   }
   // A looping source would repeat its whole queue and never report buffers as played.
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   bReady = true;
   return true;
}
