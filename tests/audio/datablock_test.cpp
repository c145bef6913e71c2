// The audio datablocks' network forms: environments decoded by an independent reader
// (read_bits.py) field by field, descriptions and profiles read back by the engine.
#include <map>
#include <sstream>

#include "audio/audioDataBlock.h"
#include "audioTestUtil.h"
#include "core/bitStream.h"

namespace
{
// One field that the python reader should print. The name must match its output exactly, since it
// is the lookup key in checkDecoded().
struct Expected
{
   const char *name;
   F64 value;
   F64 step;  ///< one step of the field's encoding (0 for integers)
};

// A field of n bits has 2^n - 1 steps between its ends: step(0.1, 10, 8) is 9.9 / 255, about
// 0.039.
F64 step(F64 lo, F64 hi, S32 bits) { return (hi - lo) / F64((1u << bits) - 1); }

/// Writes the datablock's form, decodes it with the python reader and checks every field.
void checkDecoded(SimDataBlock &block, const char *kind, const std::vector<Expected> &expected)
{
   U8 bytes[256] = {};
   BitStream stream(bytes, sizeof(bytes));
   block.writeToBitStream(&stream);
   ScratchDir dir;
   // Writes just the bytes in use, so the zeroed rest of the buffer does not reach the reader.
   writeFile(dir / "form.bin", std::string((const char *)bytes, stream.getPosition()));
   ToolResult r = runTool({ "python3", soundTool("read_bits.py"), kind, dir / "form.bin" });
   // A failed ASSERT leaves this helper but not the test that called it, so a second
   // checkDecoded() in the same test still runs.
   ASSERT_EQ(r.status, 0);
   std::map<std::string, F64> decoded;
   std::istringstream lines(r.out);
   std::string name;
   F64 value;
   while (lines >> name >> value)
      decoded[name] = value;
   // Equal sizes, together with the lookup of every expected name below, mean that the form holds
   // these fields and no others. The room preset case relies on this.
   ASSERT_EQ(decoded.size(), expected.size()) << r.out;
   for (const Expected &e : expected)
   {
      // Checked before the value is read, because operator[] would quietly add a missing name with
      // the value 0.
      ASSERT_TRUE(decoded.count(e.name)) << e.name;
      // Allows one encoding step for quantised fields. Integers have step 0 and must match, apart
      // from the 1e-6 for float rounding.
      EXPECT_NEAR(decoded[e.name], e.value, e.step + 1e-6) << e.name;
   }
}
}

TEST(AudioDatablockForms, EnvironmentDecodesFieldByField)
{
   AudioEnvironment env;
   // Turns the preset off, so that the separate fields travel. The second environment below leaves
   // this flag at its default, which decodes as 1.
   env.mUseRoom = false;
   env.mRoomHF = -1234;
   env.mReflections = 5678;
   env.mReverb = -9000;
   env.mRoomRolloffFactor = 3.3f;
   env.mDecayTime = 12.5f;
   env.mDecayHFRatio = 0.75f;
   env.mReflectionsDelay = 0.123f;
   env.mReverbDelay = 0.05f;
   env.mRoomVolume = -42;
   env.mEffectVolume = 0.6f;
   env.mDamping = 1.25f;
   env.mEnvironmentSize = 57.0f;
   env.mEnvironmentDiffusion = 0.3f;
   env.mAirAbsorption = -12.0f;
   // 45 is 101101 in binary, a mix of set and clear bits that would show a shifted or reversed
   // field.
   env.mFlags = 45;
   checkDecoded(env, "environment",
                { { "useRoom", 0, 0 }, { "roomHF", -1234, 0 }, { "reflections", 5678, 0 }, { "reverb", -9000, 0 },
                  { "roomRolloffFactor", 3.3, step(0.1, 10, 8) }, { "decayTime", 12.5, step(0.1, 20, 8) },
                  { "decayHFRatio", 0.75, step(0.1, 20, 8) }, { "reflectionsDelay", 0.123, step(0, 0.3, 9) },
                  { "reverbDelay", 0.05, step(0, 0.1, 7) }, { "roomVolume", -42, 0 },
                  { "effectVolume", 0.6, step(0, 1, 8) }, { "damping", 1.25, step(0, 2, 9) },
                  { "environmentSize", 57, step(1, 100, 10) }, { "environmentDiffusion", 0.3, step(0, 1, 8) },
                  { "airAbsorption", -12, step(-100, 0, 10) }, { "flags", 45, 0 } });

   // With a room preset nothing else travels.
   AudioEnvironment room;
   room.mRoom = 8;
   checkDecoded(room, "environment", { { "useRoom", 1, 0 }, { "room", 8, 0 } });
}

TEST(AudioDatablockForms, SampleEnvironmentDecodesFieldByField)
{
   AudioSampleEnvironment env;
   env.mDirect = 700;
   env.mDirectHF = -300;
   env.mRoom = -10000;
   env.mObstruction = 0.5f;
   env.mObstructionLFRatio = 0.25f;
   env.mOcclusion = 1.0f;
   env.mOcclusionLFRatio = 0.1f;
   env.mOcclusionRoomRatio = 7.5f;
   env.mRoomRolloff = 2.0f;
   env.mAirAbsorption = 9.9f;
   env.mOutsideVolumeHF = -5000;
   env.mFlags = 5;
   // The field called unnamed has no member set above and is expected to decode as 0.
   checkDecoded(env, "sample_environment",
                { { "direct", 700, 0 }, { "directHF", -300, 0 }, { "room", -10000, 0 }, { "unnamed", 0, 0 },
                  { "obstruction", 0.5, step(0, 1, 9) }, { "obstructionLFRatio", 0.25, step(0, 1, 8) },
                  { "occlusion", 1.0, step(0, 1, 9) }, { "occlusionLFRatio", 0.1, step(0, 1, 8) },
                  { "occlusionRoomRatio", 7.5, step(0, 10, 9) }, { "roomRolloff", 2.0, step(0, 10, 9) },
                  { "airAbsorption", 9.9, step(0, 10, 9) }, { "outsideVolumeHF", -5000, 0 }, { "flags", 5, 0 } });
}

TEST(AudioDatablockForms, OutOfRangeValuesAreHeldToTheirRange)
{
   AudioSampleEnvironment env;
   // Beyond the upper limit in each case: 5000 is held to 1000, 20 to 0 and 3.0 to 1.0. Without
   // the limit, a value too large for its field could arrive as some unrelated number.
   env.mDirect = 5000;
   env.mDirectHF = 20;
   env.mObstruction = 3.0f;
   // The step is 0 even for the fractional fields, since the ends of a range are encoded without
   // rounding error.
   checkDecoded(env, "sample_environment",
                { { "direct", 1000, 0 }, { "directHF", 0, 0 }, { "room", 0, 0 }, { "unnamed", 0, 0 },
                  { "obstruction", 1.0, 0 }, { "obstructionLFRatio", 0, 0 }, { "occlusion", 0, 0 },
                  { "occlusionLFRatio", 0, 0 }, { "occlusionRoomRatio", 0, 0 }, { "roomRolloff", 0, 0 },
                  { "airAbsorption", 0, 0 }, { "outsideVolumeHF", 0, 0 }, { "flags", 0, 0 } });
}

TEST(AudioDatablockForms, DescriptionAndProfileReadBack)
{
   AudioDescription desc;
   SoundDescription &d = desc.getDescription();
   d.mVolume = 0.5f;
   d.mIsLooping = true;
   d.mLoopCount = 3;
   d.mMaxLoopGap = 250;
   d.mIs3D = true;
   d.mReferenceDistance = 2.5f;
   d.mMaxDistance = 80.0f;
   d.mConeInsideAngle = 90;
   d.mConeOutsideAngle = 270;
   d.mConeVector.set(0, 1, 0);
   d.mType = 12;
   U8 bytes[64] = {};
   BitStream out(bytes, sizeof(bytes));
   desc.writeToBitStream(&out);
   AudioDescription client;
   // A second stream over the same bytes begins at the first bit, so the client reads exactly what
   // was written.
   BitStream in(bytes, sizeof(bytes));
   client.readFromBitStream(&in);
   const SoundDescription &c = client.getDescription();
   // The tolerance equals step(0, 1, 6), while the distances below are compared exactly and so
   // must travel unrounded.
   EXPECT_NEAR(c.mVolume, 0.5f, 1.0f / 63);
   EXPECT_TRUE(c.mIsLooping);
   EXPECT_EQ(c.mLoopCount, 3);
   EXPECT_EQ(c.mMaxLoopGap, 250);
   EXPECT_TRUE(c.mIs3D);
   EXPECT_EQ(c.mReferenceDistance, 2.5f);
   EXPECT_EQ(c.mMaxDistance, 80.0f);
   EXPECT_EQ(c.mConeOutsideAngle, 270);
   EXPECT_NEAR(c.mConeVector.y, 1.0f, 0.01f);
   // 12 is 1100 in binary, and its low three bits give 4.
   EXPECT_EQ(c.mType, 4);  // only channels 0..7 survive
   // Reader and writer must use the same number of bits, or whatever follows in a shared stream
   // would be read from the wrong place.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());

   // A profile names its description by id; the client resolves it.
   AudioDescription *known = new AudioDescription();
   // Registered under a fixed id so that the receiving profile can find it. Both ends share one
   // process here, so the id must lead back to this very object.
   ASSERT_TRUE(known->registerObject(40));
   AudioProfile profile;
   profile.mDescriptionObject = known;
   profile.mFilename = StringTable->insert("sounds/shot.wav");
   U8 pbytes[128] = {};
   BitStream pout(pbytes, sizeof(pbytes));
   profile.writeToBitStream(&pout);
   AudioProfile received;
   BitStream pin(pbytes, sizeof(pbytes));
   received.readFromBitStream(&pin);
   EXPECT_EQ(received.getDescriptionObject(), known);
   // No sample environment was set on the sender, and its absence has to arrive as a null pointer.
   EXPECT_EQ(received.getSampleEnvironment(), nullptr);
   EXPECT_STREQ(received.getFilename(), "sounds/shot.wav");
   EXPECT_TRUE(received.mPreload);
   // A registered object goes through deleteObject(), which also takes it out of the id lookup.
   known->deleteObject();
}
