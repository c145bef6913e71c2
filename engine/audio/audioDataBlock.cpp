/*
 * Registers the audio datablocks with the console and packs them into bits for network clients.
 * Script values arrive through the persist fields, onAdd puts descriptions in order and can load a
 * profile's sound, and writeToBitStream sends the block to a client's readFromBitStream. The
 * stream carries no field names, so each write and read pair must agree on order, bounds and bit
 * counts. Numbers go through the AudioNet helpers, which hold them to a range and may lose
 * precision. Profiles refer to other datablocks by object id, so those ids must lie in the
 * networkable range.
 */
#include "audio/audioDataBlock.h"

#include <cmath>

#include "console/console.h"
#include "core/bitStream.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"

// --- pointer types ----------------------------------------------------------------------------

namespace
{
// Stores the object named by argv[0] in the field at dptr, which must really be a T*. More than
// one argument leaves the old value in place; an empty string clears the field, and so does a name
// that resolves to nothing or to another class, with a console message.
template <class T> void setDatablockPointer(void* dptr, S32 argc, const char** argv, const char* className)
{
   if (argc != 1)
   {
      Con::printMessage("Cannot set multiple args to a single pointer.");
      return;
   }
   // Clearing the slot before the lookup means no failure below can leave a stale pointer behind.
   T** slot = static_cast<T**>(dptr);
   *slot = nullptr;
   if (!argv[0] || !argv[0][0])
      return;
   T* obj = dynamic_cast<T*>(Sim::resolveObject(argv[0]));
   if (obj)
      *slot = obj;
   else
      Con::printMessage("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

// Gives the id of the object as text, or an empty string for a null field. The slot is read as a
// SimObject* although it was stored as a derived pointer, so SimObject has to sit at the very
// start of each class used here.
const char* getDatablockPointer(void* dptr)
{
   SimObject* obj = *static_cast<SimObject**>(dptr);
   if (!obj)
      return "";
   // Sixteen bytes hold the ten digits of the largest 32-bit id and the terminator.
   char* buffer = Con::allocReturnBuffer(16);
   snprintf(buffer, 16, "%u", U32(obj->getId()));
   return buffer;
}
}

// Each use defines the console type with its getter and setter, and the class name as text ends up
// in the setter's error message. The header needs a matching DefineConsoleType line.
#define ORV_AUDIO_POINTER_TYPE(className)                                                   \
   DatablockConsoleType(className##Ptr, Type##className##Ptr, sizeof(className*), className) \
   ConsoleGetType(Type##className##Ptr) { return getDatablockPointer(dptr); }               \
   ConsoleSetType(Type##className##Ptr) { setDatablockPointer<className>(dptr, argc, argv, #className); }

ORV_AUDIO_POINTER_TYPE(AudioEnvironment)
ORV_AUDIO_POINTER_TYPE(AudioSampleEnvironment)
ORV_AUDIO_POINTER_TYPE(AudioDescription)
ORV_AUDIO_POINTER_TYPE(AudioProfile)

// --- network helpers --------------------------------------------------------------------------

void AudioNet::writeRangedF32(BitStream* stream, F32 value, F32 min, F32 max, S32 bits)
{
   // The largest step number, 255 for 8 bits. Shifting a 64-bit one keeps this right even for 32
   // bits.
   const F64 top = F64((U64(1) << bits) - 1);
   const F32 v = mClampF32(value, min, max);
   // The fraction is cut, not rounded, so a value comes back up to one step low. With 0.1 to 10.0
   // in 8 bits, 5.05 scales to about 127.5, is sent as 127 and is read as about 5.03.
   F64 scaled = F64(v - min) / F64(max - min) * top;
   // Written as a negated test so that a NaN also becomes 0; scaled <= 0.0 would let it through to
   // the integer cast.
   if (!(scaled > 0.0))
      scaled = 0.0;
   if (scaled > top)
      scaled = top;
   stream->writeUnsigned(U32(scaled), bits);
}

// Inverse of writeRangedF32, valid only with the same min, max and bits. Step 0 gives min and the
// top step gives max, so both ends of a range survive the trip.
F32 AudioNet::readRangedF32(BitStream* stream, F32 min, F32 max, S32 bits)
{
   const F64 top = F64((U64(1) << bits) - 1);
   return F32(min + F64(stream->readUnsigned(bits)) / top * F64(max - min));
}

void AudioNet::writeRangedS32(BitStream* stream, S32 value, S32 min, S32 max)
{
   // The reading side calls readRangedInt with these same bounds, since they decide how many bits
   // are taken.
   stream->writeRangedInt(mClampS32(value, min, max), min, max);
}

using AudioNet::readRangedF32;
using AudioNet::writeRangedF32;
using AudioNet::writeRangedS32;

// --- AudioEnvironment -------------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);

static EnumTable::Enums gRoomEnums[] = {
   { 0, "GENERIC" },       { 1, "PADDEDCELL" },       { 2, "ROOM" },       { 3, "BATHROOM" },
   { 4, "LIVINGROOM" },    { 5, "STONEROOM" },        { 6, "AUDITORIUM" }, { 7, "CONCERTHALL" },
   { 8, "CAVE" },          { 9, "ARENA" },            { 10, "HANGAR" },    { 11, "CARPETEDHALLWAY" },
   { 12, "HALLWAY" },      { 13, "STONECORRIDOR" },   { 14, "ALLEY" },     { 15, "FOREST" },
   { 16, "CITY" },         { 17, "MOUNTAINS" },       { 18, "QUARRY" },    { 19, "PLAIN" },
   { 20, "PARKINGLOT" },   { 21, "SEWERPIPE" },       { 22, "UNDERWATER" }, { 23, "DRUGGED" },
   { 24, "DIZZY" },        { 25, "PSYCHOTIC" },
};
// The count must follow the number of rows in gRoomEnums.
static EnumTable gRoomEnumTable(26, gRoomEnums);

// A block that scripts leave alone uses preset 0, GENERIC. The three 0.1 defaults are the low ends
// of their network ranges, where 0 could not be sent.
AudioEnvironment::AudioEnvironment()
   : mUseRoom(true), mRoom(0), mRoomHF(0), mReflections(0), mReverb(0), mRoomRolloffFactor(0.1f),
     mDecayTime(0.1f), mDecayHFRatio(0.1f), mReflectionsDelay(0.0f), mReverbDelay(0.0f), mRoomVolume(0),
     mEffectVolume(0.0f), mDamping(0.0f), mEnvironmentSize(10.0f), mEnvironmentDiffusion(1.0f),
     mAirAbsorption(0.0f), mFlags(0)
{
}

// Nothing here limits what a script assigns. Values are held to their ranges only when sent, so
// the server's own copy may differ from what clients receive.
void AudioEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
   addField("room", TypeEnum, Offset(mRoom, AudioEnvironment), 1, &gRoomEnumTable);
   addField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
   addField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
   addField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
   addField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
   addField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
   addField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
   addField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
   addField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
   addField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
   addField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
   addField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
   addField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
   addField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

// Has two forms, chosen by the leading flag: a preset sends just its number, otherwise the
// separate reverb values follow. A change to order, bounds or widths must be made in
// readFromBitStream as well.
void AudioEnvironment::writeToBitStream(BitStream* stream)
{
   Parent::writeToBitStream(stream);
   if (stream->writeFlag(mUseRoom))
   {
      writeRangedS32(stream, mRoom, 0, 27);
      return;
   }
   writeRangedS32(stream, mRoomHF, -10000, 0);
   writeRangedS32(stream, mReflections, -10000, 10000);
   writeRangedS32(stream, mReverb, -10000, 2000);
   writeRangedF32(stream, mRoomRolloffFactor, 0.1f, 10.0f, 8);
   writeRangedF32(stream, mDecayTime, 0.1f, 20.0f, 8);
   writeRangedF32(stream, mDecayHFRatio, 0.1f, 20.0f, 8);
   // Nine bits over 0.3 give steps of about 0.0006; the bit count of each float sets its precision
   // in this way.
   writeRangedF32(stream, mReflectionsDelay, 0.0f, 0.3f, 9);
   writeRangedF32(stream, mReverbDelay, 0.0f, 0.1f, 7);
   writeRangedS32(stream, mRoomVolume, -10000, 0);
   writeRangedF32(stream, mEffectVolume, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mDamping, 0.0f, 2.0f, 9);
   writeRangedF32(stream, mEnvironmentSize, 1.0f, 100.0f, 10);
   writeRangedF32(stream, mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mAirAbsorption, -100.0f, 0.0f, 10);
   // Six bits carry flag values 0 to 63.
   stream->writeInt(mFlags, 6);
}

// With a preset, the method returns early and the separate values keep whatever they held before.
void AudioEnvironment::readFromBitStream(BitStream* stream)
{
   Parent::readFromBitStream(stream);
   mUseRoom = stream->readFlag();
   if (mUseRoom)
   {
      mRoom = stream->readRangedInt(0, 27);
      return;
   }
   mRoomHF = stream->readRangedInt(-10000, 0);
   mReflections = stream->readRangedInt(-10000, 10000);
   mReverb = stream->readRangedInt(-10000, 2000);
   mRoomRolloffFactor = readRangedF32(stream, 0.1f, 10.0f, 8);
   mDecayTime = readRangedF32(stream, 0.1f, 20.0f, 8);
   mDecayHFRatio = readRangedF32(stream, 0.1f, 20.0f, 8);
   mReflectionsDelay = readRangedF32(stream, 0.0f, 0.3f, 9);
   mReverbDelay = readRangedF32(stream, 0.0f, 0.1f, 7);
   mRoomVolume = stream->readRangedInt(-10000, 0);
   mEffectVolume = readRangedF32(stream, 0.0f, 1.0f, 8);
   mDamping = readRangedF32(stream, 0.0f, 2.0f, 9);
   mEnvironmentSize = readRangedF32(stream, 1.0f, 100.0f, 10);
   mEnvironmentDiffusion = readRangedF32(stream, 0.0f, 1.0f, 8);
   mAirAbsorption = readRangedF32(stream, -100.0f, 0.0f, 10);
   mFlags = stream->readInt(6);
}

// --- AudioSampleEnvironment -------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);

AudioSampleEnvironment::AudioSampleEnvironment()
   : mDirect(0), mDirectHF(0), mRoom(0), mUnnamed(0), mObstruction(0), mObstructionLFRatio(0), mOcclusion(0),
     mOcclusionLFRatio(0), mOcclusionRoomRatio(0), mRoomRolloff(0), mAirAbsorption(0), mOutsideVolumeHF(0),
     mFlags(0)
{
}

// Obstruction, occlusion, rolloff and absorption are floats, the levels are integers; the type
// given to addField must match the member, as the console writes through the raw offset.
void AudioSampleEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
   addField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
   addField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
   addField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
   addField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
   addField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
   addField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
   addField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
   addField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
   addField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}

// Unlike AudioEnvironment there is no short form: the whole set is sent each time.
void AudioSampleEnvironment::writeToBitStream(BitStream* stream)
{
   Parent::writeToBitStream(stream);
   writeRangedS32(stream, mDirect, -10000, 1000);
   writeRangedS32(stream, mDirectHF, -10000, 0);
   writeRangedS32(stream, mRoom, -10000, 1000);
   // Has to stay in the sequence, because the reader takes these bits before mObstruction.
   writeRangedS32(stream, mUnnamed, -10000, 0);
   writeRangedF32(stream, mObstruction, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mObstructionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusion, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mOcclusionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mRoomRolloff, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mAirAbsorption, 0.0f, 10.0f, 9);
   writeRangedS32(stream, mOutsideVolumeHF, -10000, 0);
   stream->writeInt(mFlags, 3);
}

// Takes the values in exactly the order written; one skipped or resized field would shift
// everything after it.
void AudioSampleEnvironment::readFromBitStream(BitStream* stream)
{
   Parent::readFromBitStream(stream);
   mDirect = stream->readRangedInt(-10000, 1000);
   mDirectHF = stream->readRangedInt(-10000, 0);
   mRoom = stream->readRangedInt(-10000, 1000);
   mUnnamed = stream->readRangedInt(-10000, 0);
   mObstruction = readRangedF32(stream, 0.0f, 1.0f, 9);
   mObstructionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusion = readRangedF32(stream, 0.0f, 1.0f, 9);
   mOcclusionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusionRoomRatio = readRangedF32(stream, 0.0f, 10.0f, 9);
   mRoomRolloff = readRangedF32(stream, 0.0f, 10.0f, 9);
   mAirAbsorption = readRangedF32(stream, 0.0f, 10.0f, 9);
   mOutsideVolumeHF = stream->readRangedInt(-10000, 0);
   mFlags = stream->readInt(3);
}

// --- AudioDescription -------------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);

AudioDescription::AudioDescription() {}

// The offsets reach into the nested mDescription, so scripts see its members as plain fields of
// the datablock.
void AudioDescription::initPersistFields()
{
   Parent::initPersistFields();
   addField("volume", TypeF32, Offset(mDescription.mVolume, AudioDescription));
   addField("isLooping", TypeBool, Offset(mDescription.mIsLooping, AudioDescription));
   addField("isStreaming", TypeBool, Offset(mDescription.mIsStreaming, AudioDescription));
   addField("is3D", TypeBool, Offset(mDescription.mIs3D, AudioDescription));
   addField("referenceDistance", TypeF32, Offset(mDescription.mReferenceDistance, AudioDescription));
   addField("maxDistance", TypeF32, Offset(mDescription.mMaxDistance, AudioDescription));
   addField("coneInsideAngle", TypeS32, Offset(mDescription.mConeInsideAngle, AudioDescription));
   addField("coneOutsideAngle", TypeS32, Offset(mDescription.mConeOutsideAngle, AudioDescription));
   addField("coneOutsideVolume", TypeF32, Offset(mDescription.mConeOutsideVolume, AudioDescription));
   addField("coneVector", TypePoint3F, Offset(mDescription.mConeVector, AudioDescription));
   addField("environmentLevel", TypeF32, Offset(mDescription.mEnvironmentLevel, AudioDescription));
   addField("loopCount", TypeS32, Offset(mDescription.mLoopCount, AudioDescription));
   addField("minLoopGap", TypeS32, Offset(mDescription.mMinLoopGap, AudioDescription));
   addField("maxLoopGap", TypeS32, Offset(mDescription.mMaxLoopGap, AudioDescription));
   addField("type", TypeS32, Offset(mDescription.mType, AudioDescription));
}

// Corrects script values in place instead of refusing the datablock; only the parent can make this
// fail.
bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SoundDescription& d = mDescription;
   d.mVolume = mClampF32(d.mVolume, 0.0f, 1.0f);
   // Every count below -1 becomes -1, leaving a single negative value.
   if (d.mLoopCount < -1)
      d.mLoopCount = -1;
   d.mMaxLoopGap = getMax(d.mMaxLoopGap, d.mMinLoopGap);
   d.mMinLoopGap = getMax(0, d.mMinLoopGap);
   // These fields are left unchecked for a sound that is not 3D, and writeToBitStream does not
   // send them either.
   if (d.mIs3D)
   {
      d.mReferenceDistance = mMaxF32(0.0f, d.mReferenceDistance);
      // Keeps the maximum beyond the reference distance: 20 and 20 become 20 and 20.01.
      if (d.mMaxDistance <= d.mReferenceDistance)
         d.mMaxDistance = d.mReferenceDistance + 0.01f;
      d.mConeInsideAngle = mClampS32(d.mConeInsideAngle, 0, 360);
      // The inside angle is clamped first because it is the lower limit here. Inside 90 with
      // outside 45 gives 90, and outside 400 gives 360.
      d.mConeOutsideAngle = getMax(d.mConeInsideAngle, getMin(d.mConeOutsideAngle, 360));
      d.mConeOutsideVolume = mClampF32(d.mConeOutsideVolume, 0.0f, 1.0f);
      d.mConeVector.normalize();
      d.mEnvironmentLevel = mClampF32(d.mEnvironmentLevel, 0.0f, 1.0f);
   }
   // A type past the last channel falls back to 0.
   if (d.mType >= Audio::NumAudioChannels)
      d.mType = 0;
   return true;
}

// Loop values and 3D values are sent only behind their flags, so a plain 2D sound stays small.
void AudioDescription::writeToBitStream(BitStream* stream)
{
   Parent::writeToBitStream(stream);
   const SoundDescription& d = mDescription;
   // Clamped again, since the description can be changed through getDescription after onAdd has
   // run.
   stream->writeUnitFloat(mClampF32(d.mVolume, 0.0f, 1.0f), 6);
   if (stream->writeFlag(d.mIsLooping))
   {
      // The full 32 bits are needed for a count of -1 to come back as -1.
      stream->writeInt(d.mLoopCount, 32);
      stream->writeInt(d.mMinLoopGap, 32);
      stream->writeInt(d.mMaxLoopGap, 32);
   }
   stream->writeFlag(d.mIsStreaming);
   if (stream->writeFlag(d.mIs3D))
   {
      stream->write(d.mReferenceDistance);
      stream->write(d.mMaxDistance);
      // Angles go up to 360, which needs nine bits; eight would stop at 255.
      stream->writeInt(d.mConeInsideAngle, 9);
      stream->writeInt(d.mConeOutsideAngle, 9);
      stream->writeUnitFloat(mClampF32(d.mConeOutsideVolume, 0.0f, 1.0f), 6);
      stream->writeDirection(d.mConeVector, 8);
      stream->write(d.mEnvironmentLevel);
   }
   stream->writeInt(d.mType, 3);
}

// The assignments inside the conditions are intended: each stores the flag and decides whether its
// group follows. When a flag is off, the group's members keep their earlier values.
void AudioDescription::readFromBitStream(BitStream* stream)
{
   Parent::readFromBitStream(stream);
   SoundDescription& d = mDescription;
   d.mVolume = stream->readUnitFloat(6);
   if ((d.mIsLooping = stream->readFlag()))
   {
      d.mLoopCount = stream->readInt(32);
      d.mMinLoopGap = stream->readInt(32);
      d.mMaxLoopGap = stream->readInt(32);
   }
   d.mIsStreaming = stream->readFlag();
   if ((d.mIs3D = stream->readFlag()))
   {
      stream->read(&d.mReferenceDistance);
      stream->read(&d.mMaxDistance);
      d.mConeInsideAngle = stream->readInt(9);
      d.mConeOutsideAngle = stream->readInt(9);
      d.mConeOutsideVolume = stream->readUnitFloat(6);
      stream->readDirection(&d.mConeVector, 8);
      stream->read(&d.mEnvironmentLevel);
   }
   d.mType = stream->readInt(3);
}

// --- AudioProfile -----------------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);

AudioProfile::AudioProfile()
   : mFilename(nullptr), mDescriptionObject(nullptr), mSampleEnvironment(nullptr), mPreload(false)
{
}

void AudioProfile::initPersistFields()
{
   Parent::initPersistFields();
   addField("filename", TypeFilename, Offset(mFilename, AudioProfile));
   addField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
   addField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
   addField("preload", TypeBool, Offset(mPreload, AudioProfile));
}

// Both ends of the range count as networkable. It is the same range writeToBitStream uses for ids.
static bool isNetworkableId(SimObjectId id)
{
   return id >= SimObjectId(DataBlockObjectIdFirst) && id <= SimObjectId(DataBlockObjectIdLast);
}

bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A networkable profile needs a networkable description, because an id outside the range would
   // be clamped when sent and name a different object. A profile with a local id may use any
   // description.
   if (mDescriptionObject && isNetworkableId(getId()) && !isNetworkableId(mDescriptionObject->getId()))
   {
      Con::printError("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   // Without a current OpenAL context nothing is preloaded and the profile still registers.
   if (mPreload && mFilename && mFilename[0] && OpenALBinding::alcGetCurrentContext())
   {
      mBuffer = AudioBuffer::find(mFilename);
      // The result is ignored, so a file that cannot be read does not stop registration.
      if (mBuffer.isLoaded())
         mBuffer->getALBuffer();
   }
   return true;
}

// The buffer is let go before the parent's removal; a profile that never preloaded has nothing to
// purge.
void AudioProfile::onRemove()
{
   if (mBuffer.isLoaded())
      mBuffer.purge();
   Parent::onRemove();
}

bool AudioProfile::prepareForUse(bool server, char errorBuffer[256])
{
   if (!Parent::prepareForUse(server, errorBuffer))
      return false;
   // A client that registers a datablock after downloading files checks its sound is here.
   if (server || !NetConnection::filesDownloadedFlag())
      return true;
   // Only looks the name up, without reading the file, so a true result does not prove that the
   // sound can be decoded.
   return AudioBuffer::find(mFilename).isLoaded();
}

void AudioProfile::writeToBitStream(BitStream* stream)
{
   Parent::writeToBitStream(stream);
   // The flag records whether the pointer is set, and the id follows only if it is.
   if (stream->writeFlag(mDescriptionObject))
      writeRangedS32(stream, S32(mDescriptionObject->getId()), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   if (stream->writeFlag(mSampleEnvironment))
      writeRangedS32(stream, S32(mSampleEnvironment->getId()), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   // A null name travels as an empty string. The limit of 255 characters fits the reader's
   // 256-byte buffer with its terminator.
   stream->writeString(mFilename ? mFilename : "", 255);
}

void AudioProfile::readFromBitStream(BitStream* stream)
{
   Parent::readFromBitStream(stream);
   // Cleared first so that a reference whose flag is off ends as null and not as an earlier
   // object.
   mDescriptionObject = nullptr;
   mSampleEnvironment = nullptr;
   if (stream->readFlag())
   {
      const S32 id = stream->readRangedInt(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      // The id is resolved right here, so the description must already be registered on the
      // client.
      Sim::findObject(SimObjectId(id), mDescriptionObject);
   }
   if (stream->readFlag())
   {
      const S32 id = stream->readRangedInt(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      Sim::findObject(SimObjectId(id), mSampleEnvironment);
   }
   char buffer[256];
   stream->readString(buffer);
   // The string table's copy outlives the local buffer.
   mFilename = StringTable->insert(buffer);
   // The preload setting is not sent. A received profile always has it on, so an onAdd that
   // follows loads the sound at once if there is a context.
   mPreload = true;
}
