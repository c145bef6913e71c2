#pragma once
// OpenAL, bound at run time. The engine never links the library: OpenALBinding::load opens
// it by name and looks up every entry point the engine uses. Until then, and after a failed
// load or an unload, every pointer leads to a silent stub (alGetError answers
// AL_INVALID_VALUE, alcGetCurrentContext null), so the audio code runs unchanged and quiet.
//
// Code that calls OpenAL says `using namespace OpenALBinding;` and calls alGetError() and
// the rest as usual. The pointers live in the namespace so their names never collide with
// the library's own exports.
#include "platform/types.h"

typedef char ALboolean;
typedef char ALchar;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;
struct ALCdevice;
struct ALCcontext;

// The enumerators the engine uses (values of the published API).
enum : ALenum
{
   AL_NONE = 0,
   AL_FALSE = 0,
   AL_TRUE = 1,
   AL_SOURCE_RELATIVE = 0x202,
   AL_CONE_INNER_ANGLE = 0x1001,
   AL_CONE_OUTER_ANGLE = 0x1002,
   AL_PITCH = 0x1003,
   AL_POSITION = 0x1004,
   AL_DIRECTION = 0x1005,
   AL_VELOCITY = 0x1006,
   AL_LOOPING = 0x1007,
   AL_BUFFER = 0x1009,
   AL_GAIN = 0x100A,
   AL_ORIENTATION = 0x100F,
   AL_SOURCE_STATE = 0x1010,
   AL_PLAYING = 0x1012,
   AL_STOPPED = 0x1014,
   AL_BUFFERS_QUEUED = 0x1015,
   AL_BUFFERS_PROCESSED = 0x1016,
   AL_REFERENCE_DISTANCE = 0x1020,
   AL_CONE_OUTER_GAIN = 0x1022,
   AL_MAX_DISTANCE = 0x1023,
   AL_SEC_OFFSET = 0x1024,
   AL_FORMAT_MONO8 = 0x1100,
   AL_FORMAT_MONO16 = 0x1101,
   AL_FORMAT_STEREO8 = 0x1102,
   AL_FORMAT_STEREO16 = 0x1103,
   AL_FREQUENCY = 0x2001,
   AL_BITS = 0x2002,
   AL_CHANNELS = 0x2003,
   AL_SIZE = 0x2004,
   AL_NO_ERROR = 0,
   AL_INVALID_NAME = 0xA001,
   AL_INVALID_ENUM = 0xA002,
   AL_INVALID_VALUE = 0xA003,
   AL_INVALID_OPERATION = 0xA004,
   AL_VENDOR = 0xB001,
   AL_VERSION = 0xB002,
   AL_RENDERER = 0xB003,
   AL_EXTENSIONS = 0xB004,
   AL_DISTANCE_MODEL = 0xD000,
   AL_INVERSE_DISTANCE = 0xD001,
   ALC_INVALID_DEVICE = 0xA001,
   /// The engine's own: a linear volume, turned into AL_GAIN through the loudness curve.
   /// It never reaches OpenAL.
   AL_GAIN_LINEAR = 0xFF01,
};

// Every entry point, in binding order: X(result, name, parameters, stub body).
#define ORV_OPENAL_FUNCTIONS(X)                                                                     \
   X(void, alEnable, (ALenum), {})                                                                  \
   X(void, alDisable, (ALenum), {})                                                                 \
   X(ALboolean, alIsEnabled, (ALenum), { return AL_FALSE; })                                        \
   X(ALboolean, alGetBoolean, (ALenum), { return AL_FALSE; })                                       \
   X(ALint, alGetInteger, (ALenum), { return 0; })                                                  \
   X(ALfloat, alGetFloat, (ALenum), { return 0.0f; })                                               \
   X(ALdouble, alGetDouble, (ALenum), { return 0.0; })                                              \
   X(void, alGetBooleanv, (ALenum, ALboolean*), {})                                                 \
   X(void, alGetIntegerv, (ALenum, ALint*), {})                                                     \
   X(void, alGetFloatv, (ALenum, ALfloat*), {})                                                     \
   X(void, alGetDoublev, (ALenum, ALdouble*), {})                                                   \
   X(const ALchar*, alGetString, (ALenum), { return nullptr; })                                     \
   X(ALenum, alGetError, (), { return AL_INVALID_VALUE; })                                          \
   X(ALboolean, alIsExtensionPresent, (const ALchar*), { return AL_FALSE; })                        \
   X(void*, alGetProcAddress, (const ALchar*), { return nullptr; })                                 \
   X(ALenum, alGetEnumValue, (const ALchar*), { return AL_INVALID_ENUM; })                          \
   X(void, alListeneri, (ALenum, ALint), {})                                                        \
   X(void, alListenerf, (ALenum, ALfloat), {})                                                      \
   X(void, alListener3f, (ALenum, ALfloat, ALfloat, ALfloat), {})                                   \
   X(void, alListenerfv, (ALenum, const ALfloat*), {})                                              \
   X(void, alGetListeneri, (ALenum, ALint*), {})                                                    \
   X(void, alGetListenerf, (ALenum, ALfloat*), {})                                                  \
   X(void, alGetListener3f, (ALenum, ALfloat*, ALfloat*, ALfloat*), {})                             \
   X(void, alGetListenerfv, (ALenum, ALfloat*), {})                                                 \
   X(void, alGenSources, (ALsizei, ALuint*), {})                                                    \
   X(void, alDeleteSources, (ALsizei, const ALuint*), {})                                           \
   X(ALboolean, alIsSource, (ALuint), { return AL_FALSE; })                                         \
   X(void, alSourcei, (ALuint, ALenum, ALint), {})                                                  \
   X(void, alSourcef, (ALuint, ALenum, ALfloat), {})                                                \
   X(void, alSource3f, (ALuint, ALenum, ALfloat, ALfloat, ALfloat), {})                             \
   X(void, alSourcefv, (ALuint, ALenum, const ALfloat*), {})                                        \
   X(void, alGetSourcei, (ALuint, ALenum, ALint*), {})                                              \
   X(void, alGetSourcef, (ALuint, ALenum, ALfloat*), {})                                            \
   X(void, alGetSourcefv, (ALuint, ALenum, ALfloat*), {})                                           \
   X(void, alSourcePlayv, (ALsizei, const ALuint*), {})                                             \
   X(void, alSourcePausev, (ALsizei, const ALuint*), {})                                            \
   X(void, alSourceStopv, (ALsizei, const ALuint*), {})                                             \
   X(void, alSourceRewindv, (ALsizei, const ALuint*), {})                                           \
   X(void, alSourcePlay, (ALuint), {})                                                              \
   X(void, alSourcePause, (ALuint), {})                                                             \
   X(void, alSourceStop, (ALuint), {})                                                              \
   X(void, alSourceRewind, (ALuint), {})                                                            \
   X(void, alGenBuffers, (ALsizei, ALuint*), {})                                                    \
   X(void, alDeleteBuffers, (ALsizei, const ALuint*), {})                                           \
   X(ALboolean, alIsBuffer, (ALuint), { return AL_FALSE; })                                         \
   X(void, alBufferData, (ALuint, ALenum, const ALvoid*, ALsizei, ALsizei), {})                     \
   X(void, alGetBufferi, (ALuint, ALenum, ALint*), {})                                              \
   X(void, alGetBufferf, (ALuint, ALenum, ALfloat*), {})                                            \
   X(void, alSourceQueueBuffers, (ALuint, ALsizei, const ALuint*), {})                              \
   X(void, alSourceUnqueueBuffers, (ALuint, ALsizei, ALuint*), {})                                  \
   X(void, alDistanceModel, (ALenum), {})                                                           \
   X(void, alDopplerFactor, (ALfloat), {})                                                          \
   X(void, alDopplerVelocity, (ALfloat), {})                                                        \
   X(ALCdevice*, alcOpenDevice, (const ALCchar*), { return nullptr; })                              \
   X(ALCboolean, alcCloseDevice, (ALCdevice*), { return AL_FALSE; })                                \
   X(ALCcontext*, alcCreateContext, (ALCdevice*, const ALCint*), { return nullptr; })               \
   X(ALCboolean, alcMakeContextCurrent, (ALCcontext*), { return AL_FALSE; })                        \
   X(void, alcProcessContext, (ALCcontext*), {})                                                    \
   X(ALCcontext*, alcGetCurrentContext, (), { return nullptr; })                                    \
   X(ALCdevice*, alcGetContextsDevice, (ALCcontext*), { return nullptr; })                          \
   X(void, alcSuspendContext, (ALCcontext*), {})                                                    \
   X(void, alcDestroyContext, (ALCcontext*), {})                                                    \
   X(ALCenum, alcGetError, (ALCdevice*), { return ALC_INVALID_DEVICE; })

// The two extension functions, looked up through alGetProcAddress and never called.
#define ORV_OPENAL_EXTENSIONS(X)                                                                    \
   X(ALenum, EAXSet, (const void*, ALuint, ALuint, ALvoid*, ALuint), { return 0; })                 \
   X(ALenum, EAXGet, (const void*, ALuint, ALuint, ALvoid*, ALuint), { return 0; })

namespace OpenALBinding
{
#define ORV_AL_DECLARE(ret, name, params, stub) \
   typedef ret (*name##Fn) params;              \
   extern name##Fn name;
ORV_OPENAL_FUNCTIONS(ORV_AL_DECLARE)
ORV_OPENAL_EXTENSIONS(ORV_AL_DECLARE)
#undef ORV_AL_DECLARE

/// Unloads first, then opens the library and binds every entry point; false (stubs in
/// place, library released) when the library is missing or lacks a name. The extension
/// functions are then looked up; their absence is reported but does not fail the load.
bool load();
/// Releases the library and puts the stubs back.
void unload();
/// Looks up every entry point; each one missing prints an error. True when all were found.
bool bindFunctions();
/// Looks up the extension functions through alGetProcAddress; each one missing prints an
/// error.
bool bindExtensions();
bool isLoaded();
/// The number of core entry points.
U32 getFunctionCount();

#ifdef ORVANE_TEST_SEAMS
/// Test seam: the library opened by load() (null: the system's). The environment variable
/// ORVANE_OPENAL_LIBRARY sets it too.
void setLibraryPath(const char* path);
#endif
}
