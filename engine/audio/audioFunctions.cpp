// The "Audio" script functions. Enumerators travel as their OpenAL names ("AL_GAIN", ...); a
// fixed table turns a name into its value and says where and how it may be used.
#include <cstdio>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "audio/audioStreamSource.h"
#include "console/console.h"
#include "core/resManager.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

using namespace OpenALBinding;

namespace
{
// The flags form three groups: the object an enumerator belongs to (Source, Listener, Context),
// the directions allowed (Get, Set) and the value types. A script function asks for one flag of
// each group it cares about, and a table row must have them all.
enum AudioEnumFlags : U32
{
   Source = 0x1,
   Listener = 0x2,
   Context = 0x4,
   Get = 0x10,
   Set = 0x20,
   Int = 0x40,
   Float = 0x80,
   Float3 = 0x100,
   Float6 = 0x200,
};

struct AudioEnum
{
   const char* name;
   ALenum value;
   U32 flags;
};

// The hex masks are sums of AudioEnumFlags. 0xB3 is Float + Set + Get + Listener + Source, and
// 0xB1 is the same without Listener. 0x133 and 0x131 have Float3 in place of Float, 0x71 is Int +
// Set + Get + Source, and 0x14 is Get + Context. A wrong bit here makes a script function refuse
// the name or pass OpenAL an enumerator of the wrong type.
const AudioEnum kAudioEnums[] = {
   { "AL_GAIN", AL_GAIN, 0xB3 },
   { "AL_GAIN_LINEAR", AL_GAIN_LINEAR, 0xB3 },
   { "AL_PITCH", AL_PITCH, 0xB1 },
   { "AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, 0xB1 },
   { "AL_MAX_DISTANCE", AL_MAX_DISTANCE, 0xB1 },
   { "AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, 0xB1 },
   { "AL_POSITION", AL_POSITION, 0x133 },
   { "AL_DIRECTION", AL_DIRECTION, 0x131 },
   { "AL_VELOCITY", AL_VELOCITY, 0x133 },
   { "AL_ORIENTATION", AL_ORIENTATION, 0x222 },
   { "AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, 0x71 },
   { "AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, 0x71 },
   { "AL_LOOPING", AL_LOOPING, 0x71 },
   { "AL_VENDOR", AL_VENDOR, 0x14 },
   { "AL_VERSION", AL_VERSION, 0x14 },
   { "AL_RENDERER", AL_RENDERER, 0x14 },
   { "AL_EXTENSIONS", AL_EXTENSIONS, 0x14 },
};

/// The value of the first row that has every required flag and the name; -1 when none.
ALenum lookupEnum(const char* name, U32 required)
{
   // Every required bit must be present, not just one of them. alxSourcef asks for 0xA1 (Source,
   // Set, Float); AL_LOOPING has 0x71, which shares only 0x21 with it, so it is refused there
   // although the name exists. Names compare without case.
   for (const AudioEnum& e : kAudioEnums)
      if ((e.flags & required) == required && dStricmp(e.name, name) == 0)
         return e.value;
   // An unknown name and a known name used with the wrong function end in the same -1, so the
   // callers' "invalid enum name" message covers both.
   return -1;
}

// Scripts hold a handle as the decimal text of the S32 that alxCreateSource or alxPlay returned,
// and this turns it back. Text that does not begin with a number becomes 0, the null handle.
AUDIOHANDLE handleArg(const char* text) { return AUDIOHANDLE(dAtoi(text)); }

const char* formatPoint(F32 x, F32 y, F32 z)
{
   // The text has to outlive this call because the script engine reads it after the return, so it
   // goes into a console return buffer, not a local array. Ordinary values take 23 characters, as
   // in "  1.000   2.000   3.500"; snprintf cuts longer ones off at the buffer's end.
   char* buffer = Con::allocReturnBuffer(64);
   snprintf(buffer, 64, "%7.3f %7.3f %7.3f", x, y, z);
   return buffer;
}

/// Three numbers from "x y z" in one argument, or from three arguments.
bool pointArgs(S32 argc, const char** argv, S32 textCount, S32 numberCount, S32 first, Point3F& p)
{
   // Both counts are whole argc values and so include the function name in argv[0]. alxSource3f
   // passes 4 and 6 with first = 3: handle, name and one text, or handle, name and three numbers.
   if (argc == textCount)
   {
      // dSscanf leaves the numbers it cannot read untouched, so they are zeroed beforehand: "1 2"
      // gives (1, 2, 0).
      p.set(0, 0, 0);
      dSscanf(argv[first], "%g %g %g", &p.x, &p.y, &p.z);
      return true;
   }
   if (argc == numberCount)
   {
      p.set(dAtof(argv[first]), dAtof(argv[first + 1]), dAtof(argv[first + 2]));
      return true;
   }
   // A count between the two forms leaves p as the caller set it; alxPlay relies on this for its
   // default position.
   return false;
}

ResourceInstance* constructNothing(Stream&) { return nullptr; }
// Stays set when the driver shuts down, so starting the driver again does not register the
// extensions a second time.
bool sExtensionsRegistered = false;
}

ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.");

ConsoleFunction(OpenALInitDriver, bool, 1, 1, "() Initializes the audio driver.")
{
   if (!Audio::initDriver())
      return false;
   // If the resource manager does not exist yet the flag stays false, and a later OpenALInitDriver
   // call gets another chance to register.
   if (!sExtensionsRegistered && gResourceManager)
   {
      // Sound files are read when a source needs them, never by the resource manager.
      gResourceManager->registerExtension(".wav", constructNothing);
      gResourceManager->registerExtension(".ogg", constructNothing);
      sExtensionsRegistered = true;
   }
   return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "() Shuts the audio driver down.")
{
   Audio::shutdownDriver();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1, "() Kept for older scripts; does nothing.") {}

ConsoleFunction(alGetString, const char*, 2, 2, "(ALenum) Returns a string of the audio library.")
{
   const ALenum e = lookupEnum(argv[1], Context | Get);
   if (e == -1)
   {
      Con::printError("alGetString: invalid enum name '%s'", argv[1]);
      return "";
   }
   const char* text = alGetString(e);
   // OpenAL returns null for a string it cannot supply; the script gets an empty text instead.
   return text ? text : "";
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2, "(string filename) Returns the play length of a sound file in ms.")
{
   // The resource handle stays in scope until the length is taken, and a file that does not load
   // reports 0 ms.
   Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
   if (!buffer.isLoaded())
      return 0;
   return S32(alxGetWaveLen(buffer->getALBuffer()));
}

ConsoleFunction(alxCreateSource, S32, 2, 6,
                "(profile, {x, y, z}) or (description, filename, {x, y, z}) Creates a sound without playing it.")
{
   // The type of the object named first decides how the remaining arguments are read. A name that
   // resolves to nothing gives null, both casts then fail, and control reaches the message at the
   // end.
   SimObject* obj = Sim::resolveObject(argv[1]);
   if (AudioProfile* profile = dynamic_cast<AudioProfile*>(obj))
   {
      // A profile without coordinates gets no transform at all, which differs from a transform at
      // the origin.
      if (argc == 2)
         return S32(alxCreateSourceFromProfile(profile, nullptr));
      Matrix44F transform(true);
      // Coordinates left out count as 0, so (profile, 5) places the sound at (5, 0, 0).
      transform.setPosition(Point3F(dAtof(argv[2]), argc > 3 ? dAtof(argv[3]) : 0.0f,
                                    argc > 4 ? dAtof(argv[4]) : 0.0f));
      return S32(alxCreateSourceFromProfile(profile, &transform));
   }
   if (AudioDescription* desc = dynamic_cast<AudioDescription*>(obj))
   {
      const char* fileName = argc > 2 ? argv[2] : nullptr;
      // Here the file name takes argv[2], so the position starts at argv[3], and only the full
      // count of 6 carries one. With fewer arguments the sound is created without a transform.
      if (argc == 6)
      {
         Matrix44F transform(true);
         transform.setPosition(Point3F(dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5])));
         return S32(alxCreateSource(desc, fileName, &transform, nullptr));
      }
      return S32(alxCreateSource(desc, fileName, nullptr, nullptr));
   }
   Con::printMessage("Unable to locate audio profile/description '%s'", argv[1]);
   // 0 is the null handle, so a script can test the result as a boolean.
   return 0;
}

ConsoleFunction(alxSourcef, void, 4, 4, "(handle, ALenum, value) Sets a float parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Set | Float);
   if (e == -1)
   {
      Con::printError("cAudio_alxSourcef: invalid enum name '%s'", argv[2]);
      return;
   }
   alxSourcef(handleArg(argv[1]), e, dAtof(argv[3]));
}

ConsoleFunction(alxSource3f, void, 3, 6, "(handle, ALenum, \"x y z\") or (handle, ALenum, x, y, z) Sets a vector parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Set | Float3);
   if (e == -1)
   {
      Con::printError("cAudio_alxSource3f: invalid enum name '%s'", argv[2]);
      return;
   }
   Point3F p;
   // The console lets 3 to 6 arguments through, but only 4 and 6 form a vector; 3 and 5 are turned
   // away here.
   if (!pointArgs(argc, argv, 4, 6, 3, p))
   {
      Con::printError("cAudio_alxSource3f: wrong number of args");
      return;
   }
   alxSource3f(handleArg(argv[1]), e, p.x, p.y, p.z);
}

ConsoleFunction(alxSourcei, void, 4, 4, "(handle, ALenum, value) Sets an integer parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Set | Int);
   if (e == -1)
   {
      Con::printError("cAudio_alxSourcei: invalid enum name '%s'", argv[2]);
      return;
   }
   alxSourcei(handleArg(argv[1]), e, dAtoi(argv[3]));
}

ConsoleFunction(alxGetSourcef, F32, 3, 3, "(handle, ALenum) Returns a float parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Get | Float);
   if (e == -1)
   {
      Con::printError("cAudio_alxGetSourcef: invalid enum name '%s'", argv[2]);
      return 0.0f;
   }
   // Starts at 0 so that the script gets a defined number even if the call writes nothing.
   F32 value = 0.0f;
   alxGetSourcef(handleArg(argv[1]), e, &value);
   return value;
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3, "(handle, ALenum) Returns a vector parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Get | Float3);
   if (e == -1)
   {
      Con::printError("cAudio_alxGetSource3f: invalid enum name '%s'", argv[2]);
      // Three words, like the result of formatPoint, so a script that splits the answer needs no
      // special case for errors.
      return "0 0 0";
   }
   F32 x, y, z;
   alxGetSource3f(handleArg(argv[1]), e, &x, &y, &z);
   return formatPoint(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3, "(handle, ALenum) Returns an integer parameter of a sound.")
{
   const ALenum e = lookupEnum(argv[2], Source | Get | Int);
   if (e == -1)
   {
      Con::printError("cAudio_alxGetSourcei: invalid enum name '%s'", argv[2]);
      return 0;
   }
   S32 value = 0;
   alxGetSourcei(handleArg(argv[1]), e, &value);
   return value;
}

ConsoleFunction(alxPlay, S32, 2, 5, "(handle) or (profile, {\"x y z\" | x, y, z}) Plays a sound.")
{
   // A lone argument with a nonzero number is a handle from alxCreateSource. A profile name
   // converts to 0 and goes on to the object lookup, as does any call that gives a position.
   if (argc == 2 && dAtoi(argv[1]) != 0)
      return S32(alxPlayHandle(handleArg(argv[1])));
   AudioProfile* profile = dynamic_cast<AudioProfile*>(Sim::resolveObject(argv[1]));
   if (!profile)
   {
      Con::printMessage("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   Point3F pos(0, 0, 0);
   // The result is ignored on purpose: when the arguments match neither form, as with a bare
   // profile, pos keeps the origin. A profile played from here therefore always gets a transform.
   pointArgs(argc, argv, 3, 5, 2, pos);
   Matrix44F transform(true);
   transform.setPosition(pos);
   return S32(alxPlay(profile, &transform));
}

ConsoleFunction(alxStop, void, 2, 2, "(handle) Stops a sound.")
{
   const AUDIOHANDLE handle = handleArg(argv[1]);
   // A script variable that was never set converts to handle 0, and stopping it does nothing.
   if (handle)
      alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "() Stops every sound.")
{
   alxStopAll();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5, "(handle) True while the sound plays.")
{
   const AUDIOHANDLE handle = handleArg(argv[1]);
   // Handle 0 answers false without asking the audio layer. Arguments after the first are accepted
   // and ignored.
   return handle ? alxIsPlaying(handle) : false;
}

ConsoleFunction(alxListenerf, void, 3, 3, "(ALenum, value) Sets a float parameter of the listener.")
{
   // Of the float rows only AL_GAIN and AL_GAIN_LINEAR have the Listener flag, so pitch, distance
   // and cone names are refused here.
   const ALenum e = lookupEnum(argv[1], Listener | Set | Float);
   if (e == -1)
   {
      Con::printError("alxListenerf: invalid enum name '%s'", argv[1]);
      return;
   }
   alxListenerf(e, dAtof(argv[2]));
}

ConsoleFunction(alListener3f, void, 3, 5, "(ALenum, \"x y z\") or (ALenum, x, y, z) Sets a vector parameter of the listener.")
{
   // AL_POSITION and AL_VELOCITY pass. AL_DIRECTION lacks Listener, and AL_ORIENTATION is a Float6
   // row that three numbers could not fill.
   const ALenum e = lookupEnum(argv[1], Listener | Set | Float3);
   if (e == -1)
   {
      Con::printError("alListener3f: invalid enum name '%s'", argv[1]);
      return;
   }
   Point3F p;
   if (!pointArgs(argc, argv, 3, 5, 2, p))
   {
      Con::printError("alListener3f: wrong number of arguments");
      return;
   }
   alListener3f(e, p.x, p.y, p.z);
}

ConsoleFunction(alxGetListenerf, F32, 2, 2, "(ALenum) Returns a float parameter of the listener.")
{
   const ALenum e = lookupEnum(argv[1], Listener | Get | Float);
   if (e == -1)
   {
      Con::printError("alxGetListenerf: invalid enum name '%s'", argv[1]);
      return 0.0f;
   }
   F32 value = 0.0f;
   alxGetListenerf(e, &value);
   return value;
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, "(ALenum) Returns a vector parameter of the listener.")
{
   const ALenum e = lookupEnum(argv[1], Listener | Get | Float3);
   if (e == -1)
   {
      Con::printError("alGetListener3f: invalid enum name '%s'", argv[1]);
      return "0 0 0";
   }
   // Zeroed so that the answer is "0 0 0" in value when the call writes nothing.
   F32 x = 0, y = 0, z = 0;
   alGetListener3f(e, &x, &y, &z);
   return formatPoint(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, "(ALenum) Returns an integer parameter of the listener.")
{
   const ALenum e = lookupEnum(argv[1], Listener | Get | Int);
   if (e == -1)
   {
      Con::printError("alGetListeneri: invalid enum name '%s'", argv[1]);
      return 0;
   }
   ALint value = 0;
   alGetListeneri(e, &value);
   return value;
}

ConsoleFunction(alxGetChannelVolume, F32, 2, 2, "(channel) Returns the volume of a channel.")
{
   const S32 channel = dAtoi(argv[1]);
   // The cast folds both range checks into one: -1 becomes 4294967295 and fails the same
   // comparison as a channel past the end.
   if (U32(channel) >= Audio::NumAudioChannels)
   {
      Con::printError("alxGetChannelVolume: invalid channel '%d'", channel);
      return 0.0f;
   }
   return Audio::getChannelVolume(U32(channel));
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3, "(channel, volume) Sets the volume of a channel (0 to 1).")
{
   const S32 channel = dAtoi(argv[1]);
   // Volumes outside the range are clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
   const F32 volume = mClampF32(dAtof(argv[2]), 0.0f, 1.0f);
   if (U32(channel) >= Audio::NumAudioChannels)
   {
      Con::printError("alxSetChannelVolume: channel '%d' out of range [0, %d]", channel, S32(Audio::NumAudioChannels));
      return false;
   }
   return Audio::setChannelVolume(U32(channel), volume);
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2, "(handle) Seconds played of a streamed sound.")
{
   const AUDIOHANDLE handle = handleArg(argv[1]);
   // -1 marks a null handle and cannot be confused with a stream that stands at 0 seconds.
   return handle ? alxGetStreamPosition(handle) : -1.0f;
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2, "(handle) Length of a streamed sound in seconds.")
{
   const AUDIOHANDLE handle = handleArg(argv[1]);
   // As with the position, -1 means there was no handle to ask.
   return handle ? alxGetStreamDuration(handle) : -1.0f;
}

ConsoleFunctionGroupEnd(Audio);
