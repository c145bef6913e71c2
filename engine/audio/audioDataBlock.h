#pragma once
// The audio datablocks: AudioDescription (how a sound plays), AudioProfile (which file,
// played how), AudioSampleEnvironment (per-sound occlusion values) and AudioEnvironment (a
// reverb room). All four travel to network clients in bit-packed forms. The environment
// values are kept and sent; the audio core does not apply them.
#include "audio/audio.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"

class BitStream;

DefineConsoleType(TypeAudioEnvironmentPtr)
DefineConsoleType(TypeAudioSampleEnvironmentPtr)
DefineConsoleType(TypeAudioDescriptionPtr)
DefineConsoleType(TypeAudioProfilePtr)

class AudioEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioEnvironment();
   DECLARE_CONOBJECT(AudioEnvironment);
   static void initPersistFields();

   void writeToBitStream(BitStream* stream) override;
   void readFromBitStream(BitStream* stream) override;

   bool mUseRoom;
   S32 mRoom;
   S32 mRoomHF;
   S32 mReflections;
   S32 mReverb;
   F32 mRoomRolloffFactor;
   F32 mDecayTime;
   F32 mDecayHFRatio;
   F32 mReflectionsDelay;
   F32 mReverbDelay;
   S32 mRoomVolume;
   F32 mEffectVolume;
   F32 mDamping;
   F32 mEnvironmentSize;
   F32 mEnvironmentDiffusion;
   F32 mAirAbsorption;
   S32 mFlags;
};

class AudioSampleEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioSampleEnvironment();
   DECLARE_CONOBJECT(AudioSampleEnvironment);
   static void initPersistFields();

   void writeToBitStream(BitStream* stream) override;
   void readFromBitStream(BitStream* stream) override;

   S32 mDirect;
   S32 mDirectHF;
   S32 mRoom;
   S32 mUnnamed;  ///< no script field; stays 0 and travels with the rest
   F32 mObstruction;
   F32 mObstructionLFRatio;
   F32 mOcclusion;
   F32 mOcclusionLFRatio;
   F32 mOcclusionRoomRatio;
   F32 mRoomRolloff;
   F32 mAirAbsorption;
   S32 mOutsideVolumeHF;
   S32 mFlags;
};

class AudioDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioDescription();
   DECLARE_CONOBJECT(AudioDescription);
   static void initPersistFields();

   bool onAdd() override;
   void writeToBitStream(BitStream* stream) override;
   void readFromBitStream(BitStream* stream) override;

   const SoundDescription& getDescription() const { return mDescription; }
   SoundDescription& getDescription() { return mDescription; }

   SoundDescription mDescription;
};

class AudioProfile : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioProfile();
   DECLARE_CONOBJECT(AudioProfile);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool prepareForUse(bool server, char errorBuffer[256]) override;
   void writeToBitStream(BitStream* stream) override;
   void readFromBitStream(BitStream* stream) override;

   StringTableEntry getFilename() const { return mFilename; }
   AudioDescription* getDescriptionObject() const { return mDescriptionObject; }
   AudioSampleEnvironment* getSampleEnvironment() const { return mSampleEnvironment; }
   bool isPreloaded() const { return mBuffer.isLoaded(); }

   StringTableEntry mFilename;
   AudioDescription* mDescriptionObject;
   AudioSampleEnvironment* mSampleEnvironment;
   bool mPreload;
   Resource<AudioBuffer> mBuffer;

};

/// Ranged values of the network forms: a float over [min, max] in n bits, and an integer
/// over [min, max] in the bits its range needs (values outside are held to the range).
namespace AudioNet
{
void writeRangedF32(BitStream* stream, F32 value, F32 min, F32 max, S32 bits);
F32 readRangedF32(BitStream* stream, F32 min, F32 max, S32 bits);
void writeRangedS32(BitStream* stream, S32 value, S32 min, S32 max);
}
