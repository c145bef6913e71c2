#pragma once
// The audio core: a small pool of OpenAL sources (at most 16) and the sounds that compete
// for them. Every sound is named by a handle. Looping and streamed sounds may wait without a
// source (culled) and are revived when a source frees up or when they are loud enough to
// take one from a quieter sound. 32 channel volumes scale every gain through the engine's
// own loudness curve. alxUpdate, called by the time event, sweeps stopped sources, rescores,
// revives and refills streams. Main thread only.
#include <vector>

#include "audio/audioBuffer.h"
#include "audio/openALBinding.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class AudioStreamSource;

typedef U32 AUDIOHANDLE;
#define NULL_AUDIOHANDLE 0

enum AudioHandleBits : U32
{
   AUDIOHANDLE_LOOPING_BIT = 0x80000000,   ///< looping buffered sound (has a looping record)
   AUDIOHANDLE_STREAMING_BIT = 0x40000000, ///< streamed sound
   AUDIOHANDLE_INACTIVE_BIT = 0x20000000,  ///< culled: holds no playing source
   AUDIOHANDLE_LOADING_BIT = 0x10000000,   ///< a stream's slot before its first play
   AUDIOHANDLE_COMPARE_MASK = 0x4FFFFFFF,  ///< handles are compared under this mask
   AUDIOHANDLE_RETURN_MASK = 0xCFFFFFFF,   ///< handles given out never carry culled or loading
};

/// How a sound plays: the fields of an AudioDescription, in its order.
struct SoundDescription
{
   F32 mVolume = 1.0f;
   bool mIsLooping = false;
   bool mIsStreaming = false;
   bool mIs3D = false;
   F32 mReferenceDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   S32 mConeInsideAngle = 360;
   S32 mConeOutsideAngle = 360;
   F32 mConeOutsideVolume = 1.0f;
   Point3F mConeVector = Point3F(0, 0, 1);
   F32 mEnvironmentLevel = 0.0f;
   S32 mLoopCount = -1;
   S32 mMinLoopGap = 0;
   S32 mMaxLoopGap = 0;
   S32 mType = 0;  ///< the channel
};

/// A looping buffered sound, kept while it lives so it can be revived.
struct LoopingSoundRecord
{
   AUDIOHANDLE mHandle = NULL_AUDIOHANDLE;
   Resource<AudioBuffer> mBuffer;
   SoundDescription mDescription;
   AudioSampleEnvironment* mEnvironment = nullptr;
   Point3F mPosition;
   Point3F mDirection = Point3F(0, 1, 0);
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCullTime = 0;

   void reset();
};

namespace Audio
{
enum
{
   MaxSources = 16,
   NumAudioChannels = 32,
   RevivalDelayMs = 500,
};

/// Opens the default device with up to 16 sources (fewer when the library has fewer;
/// none fails). False without library, device or context.
bool initDriver();
/// Stops everything, frees the sources, context and device, and unloads the library.
void shutdownDriver();
bool isInitialized();

/// The loudness curve: a linear volume (0..1) to an OpenAL gain, and back by halving.
F32 linearToGain(F32 volume);
F32 gainToLinear(F32 gain);

U32 getSourceCount();
F32 getChannelVolume(U32 channel);
/// Stores the volume (clamped to 0..1); false for a channel outside 0..31.
bool setChannelVolume(U32 channel, F32 volume);
/// Gives every playing source of the channel its new gain.
void applyChannelVolume(U32 channel);
/// 1 near the listener, falling linearly to 0 at the description's maximum distance.
F32 distanceFactor(const Point3F& position, const SoundDescription& desc);

/// What a test can see of a source slot.
struct SlotInfo
{
   ALuint source;
   AUDIOHANDLE handle;
   F32 score;
   F32 volume;
   S32 channel;
};
SlotInfo getSlotInfo(U32 slot);
U32 getLoopingCount();
U32 getCulledLoopingCount();
U32 getInactiveLoopingCount();
U32 getStreamCount();

#ifdef ORVANE_TEST_SEAMS
/// Test seam: the millisecond clock that times culling and revival (null: the real one).
void setClock(U32 (*clock)());
#endif
}

AUDIOHANDLE alxCreateSource(const SoundDescription* desc, const char* fileName,
                            const Matrix44F* transform = nullptr, AudioSampleEnvironment* env = nullptr);
AUDIOHANDLE alxCreateSource(AudioDescription* desc, const char* fileName,
                            const Matrix44F* transform = nullptr, AudioSampleEnvironment* env = nullptr);
AUDIOHANDLE alxCreateSourceFromProfile(AudioProfile* profile, const Matrix44F* transform = nullptr);
/// Starts a created sound (a playing one is not restarted); 0 when nothing has the handle.
AUDIOHANDLE alxPlayHandle(AUDIOHANDLE handle);
AUDIOHANDLE alxPlay(AudioProfile* profile, const Matrix44F* transform = nullptr);
void alxStop(AUDIOHANDLE handle);
void alxStopAll();
bool alxIsPlaying(AUDIOHANDLE handle);
/// Play length of an OpenAL buffer in milliseconds.
U32 alxGetWaveLen(ALuint buffer);

void alxSourcef(AUDIOHANDLE handle, ALenum e, F32 value);
void alxSource3f(AUDIOHANDLE handle, ALenum e, F32 x, F32 y, F32 z);
void alxSourcei(AUDIOHANDLE handle, ALenum e, S32 value);
void alxGetSourcef(AUDIOHANDLE handle, ALenum e, F32* value);
void alxGetSource3f(AUDIOHANDLE handle, ALenum e, F32* x, F32* y, F32* z);
void alxGetSourcei(AUDIOHANDLE handle, ALenum e, S32* value);
void alxListenerf(ALenum e, F32 value);
void alxGetListenerf(ALenum e, F32* value);

AudioStreamSource* alxFindStream(AUDIOHANDLE handle);
/// Seconds played of a stream and its length; -1 when no stream has the handle.
F32 alxGetStreamPosition(AUDIOHANDLE handle);
F32 alxGetStreamDuration(AUDIOHANDLE handle);

/// The periodic update: 3D gains, the sweep, scores, revivals and stream refills.
void alxUpdate();
