// The audio core on 4 sources: the volume threshold, stealing, culling and revival on a
// test clock, the sweep, stored parameters and the loudness curve.
#include "audio/audio.h"
#include "audio/audioStreamSource.h"
#include "audioTestUtil.h"

using namespace OpenALBinding;

namespace
{
// Milliseconds handed to the audio code in place of real time. It is not reset between tests, so a
// test moves it forward from wherever the last one left it and reasons in differences.
U32 sNow = 100000;
// Only builds with ORVANE_TEST_SEAMS refer to this function, hence the attribute: without it the
// other builds would warn about an unused function.
[[maybe_unused]] U32 testClock() { return sNow; }

SoundDescription described(F32 volume, bool looping = false)
{
   // Fields not set here keep the defaults of SoundDescription; some tests depend on that, for
   // instance on the default channel.
   SoundDescription d;
   d.mVolume = volume;
   d.mIsLooping = looping;
   return d;
}

// A slot counts as busy by its handle alone, so a sound that was created but not yet played is
// included.
S32 busySlots()
{
   S32 n = 0;
   for (U32 i = 0; i < Audio::getSourceCount(); ++i)
      n += Audio::getSlotInfo(i).handle != 0;
   return n;
}
}

class CoreTest : public SoundTest
{
protected:
   std::string tone;

   void SetUp() override
   {
      // The base fixture goes first here and last in TearDown(), so the test clock is put in and
      // taken out while the base setup still stands.
      SoundTest::SetUp();
#ifdef ORVANE_TEST_SEAMS
      Audio::setClock(testClock);
#endif
      // Five seconds of tone outlast these short tests, so a sound that stops playing was stopped
      // or lost its source and did not simply end.
      tone = sine("tone.wav", 1, "5");
   }
   void TearDown() override
   {
#ifdef ORVANE_TEST_SEAMS
      Audio::setClock(nullptr);
#endif
      SoundTest::TearDown();
   }
   // Creates and plays in one step. A result of 0 means that a one-shot sound got no source; a
   // looping sound returns a handle even when it has none, so tests must ask alxIsPlaying() for
   // that case.
   AUDIOHANDLE play(F32 volume, bool looping = false)
   {
      SoundDescription d = described(volume, looping);
      return alxPlayHandle(alxCreateSource(&d, tone.c_str()));
   }
};

TEST(AudioCurve, LinearAndGain)
{
   // Inputs below 0 and above 1 are held to the ends of the curve. 127.5 / 128 gives 0.99, short
   // of the full gain that 1.0 gives, so the last half step does not round up.
   const struct { F32 linear, gain; } cases[] = {
      { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.5f, 0.123f }, { 1.0f, 1.0f }, { 3.0f, 1.0f }, { 127.5f / 128, 0.99f },
   };
   for (auto c : cases)
      EXPECT_FLOAT_EQ(Audio::linearToGain(c.linear), c.gain) << c.linear;
   // The inverse answers in steps of 1/128: a gain of 0.5 needs a linear volume of 117/128, about
   // 0.914, while 0.123 leads back to 64/128, the 0.5 of the table above.
   EXPECT_FLOAT_EQ(Audio::gainToLinear(0.5f), 117.0f / 128);
   EXPECT_FLOAT_EQ(Audio::gainToLinear(0.123f), 64.0f / 128);
   // Every entry the halving search reaches maps back to its own gain.
   for (S32 i = 1; i < 128; ++i)
   {
      // Gains are compared, not positions, so a search that ends on another step with the same
      // gain still passes.
      const F32 g = Audio::linearToGain(F32(i) / 128);
      EXPECT_FLOAT_EQ(Audio::linearToGain(Audio::gainToLinear(g)), g) << i;
   }
}

TEST_F(CoreTest, FourSourcesAndTheQuietThreshold)
{
   EXPECT_EQ(Audio::getSourceCount(), 4u);
   // The threshold itself is refused: 0.05 yields no handle, and 0.0501 is just enough.
   SoundDescription quiet = described(0.05f), audible = described(0.0501f);
   EXPECT_EQ(alxCreateSource(&quiet, tone.c_str()), 0u);
   const AUDIOHANDLE h = alxCreateSource(&audible, tone.c_str());
   EXPECT_NE(h, 0u);
   EXPECT_EQ(h & (AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT), 0u);
   // A channel at 0 silences buffered sounds; a channel outside 0..31 gives nothing.
   ASSERT_TRUE(Audio::setChannelVolume(3, 0.0f));
   // The volume is still the 0.0501 that was accepted above, so the refusal comes from the channel
   // alone.
   audible.mType = 3;
   EXPECT_EQ(alxCreateSource(&audible, tone.c_str()), 0u);
   audible.mType = 32;
   EXPECT_EQ(alxCreateSource(&audible, tone.c_str()), 0u);
   EXPECT_FALSE(Audio::setChannelVolume(32, 1.0f));
}

TEST_F(CoreTest, OnlyALouderSoundSteals)
{
   // Four equal sounds take all four sources, so a further sound can only be heard by taking one
   // away.
   AUDIOHANDLE handles[4];
   for (AUDIOHANDLE &h : handles)
   {
      h = play(0.3f);
      ASSERT_NE(h, 0u);
   }
   EXPECT_EQ(busySlots(), 4);
   EXPECT_EQ(play(0.3f), 0u);  // equal is not enough
   const AUDIOHANDLE loud = play(0.31f);
   ASSERT_NE(loud, 0u);
   EXPECT_FALSE(alxIsPlaying(handles[0]));  // the first of the quietest lost its source
   // One steal costs exactly one sound: the other three at 0.3 keep their sources.
   for (S32 i = 1; i < 4; ++i)
      EXPECT_TRUE(alxIsPlaying(handles[i]));
   EXPECT_TRUE(alxIsPlaying(loud));
   // Playing a playing sound again changes nothing.
   EXPECT_EQ(alxPlayHandle(loud), loud);
   EXPECT_TRUE(alxIsPlaying(loud));
}

#ifdef ORVANE_TEST_SEAMS
TEST_F(CoreTest, CulledLoopingSoundComesBackAfterHalfASecond)
{
   // The looping sound is the quietest of the four at 0.3 against 0.4, which makes it the one that
   // the sound at 0.5 pushes out.
   const AUDIOHANDLE looping = play(0.3f, true);
   ASSERT_TRUE(looping & AUDIOHANDLE_LOOPING_BIT);
   AUDIOHANDLE others[3];
   for (AUDIOHANDLE &h : others)
      h = play(0.4f);
   const AUDIOHANDLE loud = play(0.5f);  // takes the looping sound's source
   ASSERT_NE(loud, 0u);
   EXPECT_FALSE(alxIsPlaying(looping));
   EXPECT_EQ(Audio::getCulledLoopingCount(), 1u);
   // This frees a source, so from here on only the delay can hold the looping sound back.
   alxStop(loud);

   // The clock has stood still since the sound was culled, so this is one millisecond short of the
   // delay. The next step reaches it exactly, and that is already enough.
   sNow += Audio::RevivalDelayMs - 1;
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(looping));
   sNow += 1;
   alxUpdate();
   EXPECT_TRUE(alxIsPlaying(looping));
   EXPECT_EQ(Audio::getCulledLoopingCount(), 0u);
   alxStop(looping);
   // Stopping takes the sound off the looping list altogether, where culling had kept it.
   EXPECT_EQ(Audio::getLoopingCount(), 0u);
}

TEST_F(CoreTest, CulledStreamStartsAgainOrEnds)
{
   sine("long.wav", 2, "4");
   const std::string path = ogg("long.wav", "long.ogg");
   SoundDescription d = described(0.3f);
   d.mIsStreaming = true;
   const AUDIOHANDLE stream = alxPlayHandle(alxCreateSource(&d, path.c_str()));
   ASSERT_TRUE(alxIsPlaying(stream));
   // Kept for comparison after the revival: an equal position then shows a restart, where a
   // resumed stream would be further on.
   const F32 fresh = alxGetStreamPosition(stream);  // what the first 16 blocks decoded
   AUDIOHANDLE others[3];
   for (AUDIOHANDLE &h : others)
      h = play(0.4f);
   const AUDIOHANDLE loud = play(0.5f);  // takes the stream's source
   ASSERT_NE(loud, 0u);
   EXPECT_FALSE(alxIsPlaying(stream));
   alxStop(loud);
   sNow += Audio::RevivalDelayMs;
   alxUpdate();
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_FLOAT_EQ(alxGetStreamPosition(stream), fresh);  // decoded again from its beginning

   // Culled again; no source is free and none is quieter: it waits.
   play(0.5f);
   EXPECT_FALSE(alxIsPlaying(stream));
   // The delay has passed again, but the sources now hold 0.4, 0.4, 0.4 and 0.5, all louder than
   // the stream's 0.3.
   sNow += Audio::RevivalDelayMs;
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(stream));
   EXPECT_EQ(Audio::getStreamCount(), 1u);
   // A quieter sound takes a source: the stream steals it and ends, leaving it free.
   alxStop(others[0]);
   // It must be played before the update, or the stream would find a free source. The sources then
   // hold 0.4, 0.4, 0.5 and 0.2, and only the last is below 0.3.
   const AUDIOHANDLE faint = play(0.2f);
   ASSERT_NE(faint, 0u);
   alxUpdate();
   EXPECT_EQ(Audio::getStreamCount(), 0u);
   EXPECT_FALSE(alxIsPlaying(faint));
   // The two sounds at 0.4 and the one at 0.5 remain.
   EXPECT_EQ(busySlots(), 3);
}
#endif

TEST_F(CoreTest, LoopingSoundWithoutASourceWaitsForItsPlay)
{
   for (S32 i = 0; i < 4; ++i)
      play(0.9f);
   // No source for it: a handle with the looping bit, no sound.
   SoundDescription d = described(0.3f, true);
   // At 0.3 it cannot push out any of the sounds at 0.9. A one-shot sound would get 0 here, but a
   // looping one is kept in the inactive list.
   const AUDIOHANDLE waiting = alxCreateSource(&d, tone.c_str());
   ASSERT_TRUE(waiting & AUDIOHANDLE_LOOPING_BIT);
   EXPECT_EQ(Audio::getInactiveLoopingCount(), 1u);
   EXPECT_FALSE(alxIsPlaying(waiting));
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(waiting));  // inactive sounds wait for their play
   // The handle comes back although nothing is heard: the play request is remembered, and a later
   // update can act on it.
   EXPECT_EQ(alxPlayHandle(waiting), waiting);
   EXPECT_FALSE(alxIsPlaying(waiting));  // no source could be freed
   // One source becomes free. The clock is not moved before the update, so the sound is expected
   // to start without waiting for a revival delay.
   alxStop(Audio::getSlotInfo(0).handle);
   alxUpdate();
   EXPECT_TRUE(alxIsPlaying(waiting));

   // At a score of exactly 0.1 a culled sound stays culled.
   SoundDescription faint = described(0.1f, true);
   // Fills whatever slot is empty, so that the faint sound below has to start without a source.
   for (U32 i = 0; i < 4; ++i)
      if (!Audio::getSlotInfo(i).handle)
         play(0.9f);
   const AUDIOHANDLE faintHandle = alxCreateSource(&faint, tone.c_str());
   alxPlayHandle(faintHandle);
   alxStop(Audio::getSlotInfo(1).handle);
   // With slot 1 free and the clock moved on, the score is what keeps the sound silent.
   sNow += 1000;
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(faintHandle));
}

TEST_F(CoreTest, CreatedSoundNotPlayedBeforeTheUpdateIsSwept)
{
   SoundDescription d = described(0.5f);
   const AUDIOHANDLE h = alxCreateSource(&d, tone.c_str());
   ASSERT_NE(h, 0u);
   // The update drops a one-shot sound that has not been played: its handle is dead and its slot
   // is free again. An inactive looping sound survives the same update, as the test above shows.
   alxUpdate();
   EXPECT_EQ(alxPlayHandle(h), 0u);
   EXPECT_EQ(busySlots(), 0);
}

TEST_F(CoreTest, ParametersKeptWithAndWithoutSource)
{
   const AUDIOHANDLE h = play(1.0f);
   // The gain is kept as a linear volume: 0.5 becomes 117/128, and reading AL_GAIN takes that back
   // through the curve to 0.5.
   alxSourcef(h, AL_GAIN, 0.5f);
   F32 v = 0;
   alxGetSourcef(h, AL_GAIN_LINEAR, &v);
   EXPECT_FLOAT_EQ(v, 117.0f / 128);
   alxGetSourcef(h, AL_GAIN, &v);
   EXPECT_FLOAT_EQ(v, 0.5f);

   // A looping sound without a source keeps what it is given.
   for (S32 i = 0; i < 3; ++i)
      play(0.9f);
   SoundDescription d = described(0.3f, true);
   const AUDIOHANDLE waiting = alxCreateSource(&d, tone.c_str());
   ASSERT_EQ(Audio::getInactiveLoopingCount(), 1u);
   alxSourcef(waiting, AL_PITCH, 1.5f);
   alxSourcef(waiting, AL_MAX_DISTANCE, 40.0f);
   alxSourcef(waiting, AL_CONE_OUTER_GAIN, 0.25f);
   alxSource3f(waiting, AL_POSITION, 1, 2, 3);
   alxSourcei(waiting, AL_CONE_INNER_ANGLE, 90);
   // The last two rows were not set above: they come from the description's volume of 0.3, read as
   // it is and through the curve.
   const struct { ALenum e; F32 value; } floats[] = {
      { AL_PITCH, 1.5f }, { AL_MAX_DISTANCE, 40.0f }, { AL_CONE_OUTER_GAIN, 0.25f },
      { AL_GAIN_LINEAR, 0.3f }, { AL_GAIN, Audio::linearToGain(0.3f) },
   };
   for (auto c : floats)
   {
      alxGetSourcef(waiting, c.e, &v);
      EXPECT_FLOAT_EQ(v, c.value) << c.e;
   }
   F32 x, y, z;
   alxGetSource3f(waiting, AL_POSITION, &x, &y, &z);
   EXPECT_EQ(Point3F(x, y, z), Point3F(1, 2, 3));
   S32 i = 0;
   alxGetSourcei(waiting, AL_CONE_INNER_ANGLE, &i);
   EXPECT_EQ(i, 90);
   // Looping was not set by a call either; it follows from the description.
   alxGetSourcei(waiting, AL_LOOPING, &i);
   EXPECT_EQ(i, 1);
}

TEST_F(CoreTest, ChannelVolumeReachesPlayingSources)
{
   const AUDIOHANDLE h = play(1.0f);
   ASSERT_TRUE(Audio::setChannelVolume(0, 0.5f));
   F32 gain = 0;
   // Asks OpenAL itself, because alxGetSourcef() reports the sound's own volume. Here 1.0 x 0.5 =
   // 0.5 on the curve, a gain of 0.123.
   alGetSourcef(Audio::getSlotInfo(0).source, AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(gain, 0.123f);
   alxSourcef(h, AL_GAIN_LINEAR, 0.5f);  // 0.5 x 0.5 = 0.25 on the curve
   alGetSourcef(Audio::getSlotInfo(0).source, AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(gain, Audio::linearToGain(0.25f));
}

TEST_F(CoreTest, WaveLengthCountsInSixtyFourBits)
{
   // Ten seconds of 16-bit stereo: size x 8000 passes 32 bits.
   std::vector<U8> silence(44100 * 4 * 10);
   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   alBufferData(buffer, AL_FORMAT_STEREO16, silence.data(), ALsizei(silence.size()), 44100);
   // 1,764,000 bytes x 8000 = 14,112,000,000, beyond the 4,294,967,295 that 32 bits hold. Divided
   // by 32 bits per frame x 44100 it gives 10000 ms.
   EXPECT_EQ(alxGetWaveLen(buffer), 10000u);
   alDeleteBuffers(1, &buffer);
   EXPECT_EQ(alxGetWaveLen(ALuint(-1)), 0u);
   // Capturing starts after the call above, so the message must come from buffer 0.
   ConsoleCapture capture;
   EXPECT_EQ(alxGetWaveLen(0), 0u);
   EXPECT_TRUE(capture.contains("alxGetWaveLen: invalid buffer"));
}

TEST_F(CoreTest, StreamsFindTheirKind)
{
   // The extension is matched without regard to case. The last two names are shorter than a full
   // extension, so a check of the final four characters must not reach before their start.
   const struct { const char *name; const char *kind; } cases[] = {
      { "oggMixedStream", "OggMixedStreamSource" }, { "OGGMIXEDSTREAM", "OggMixedStreamSource" },
      { "a.ogg", "VorbisStreamSource" }, { "A.OGG", "VorbisStreamSource" }, { "b.Wav", "WavStreamSource" },
      { "c.mp3", nullptr }, { "ogg", nullptr }, { ".og", nullptr },
   };
   for (auto c : cases)
   {
      AudioStreamSource *s = AudioStreamSource::create(c.name);
      if (!c.kind)
         EXPECT_EQ(s, nullptr) << c.name;
      else
      {
         ASSERT_NE(s, nullptr) << c.name;
         // The wave kind is found by elimination: whatever is neither of the other two is reported
         // as WavStreamSource.
         const char *kind = dynamic_cast<OggMixedStreamSource *>(s) ? "OggMixedStreamSource"
                          : dynamic_cast<VorbisStreamSource *>(s) ? "VorbisStreamSource" : "WavStreamSource";
         EXPECT_STREQ(kind, c.kind) << c.name;
      }
      delete s;
   }
}

TEST_F(CoreTest, StreamedSoundsPlayAndStop)
{
   sine("long.wav", 2, "3");
   const std::string oggPath = ogg("long.wav", "long.ogg");
   // The comma operator runs sine() first, so that short.wav exists when ogg() encodes it; the
   // value kept is the path from ogg().
   const std::string shortOgg = (sine("short.wav", 1, "0.2"), ogg("short.wav", "short.ogg"));
   SoundDescription d = described(0.8f);
   d.mIsStreaming = true;
   for (const std::string &path : { oggPath, dir / "long.wav", shortOgg })
   {
      SCOPED_TRACE(path);
      const AUDIOHANDLE h = alxCreateSource(&d, path.c_str());
      ASSERT_TRUE(h & AUDIOHANDLE_STREAMING_BIT);
      ASSERT_EQ(alxPlayHandle(h), h);
      EXPECT_TRUE(alxIsPlaying(h));
      alxUpdate();
      EXPECT_TRUE(alxIsPlaying(h));
      alxStop(h);
      EXPECT_FALSE(alxIsPlaying(h));
      // Each round must leave no stream behind, or the next path would start with a source already
      // taken.
      EXPECT_EQ(Audio::getStreamCount(), 0u);
   }
   const AUDIOHANDLE h = alxCreateSource(&d, oggPath.c_str());
   // The length is known from creation on, before any play.
   EXPECT_NEAR(alxGetStreamDuration(h), 3.0f, 0.01f);
   EXPECT_FLOAT_EQ(alxGetStreamPosition(0), -1.0f);
   // A missing file still makes a stream that plays nothing.
   const AUDIOHANDLE missing = alxCreateSource(&d, (dir / "none.ogg").c_str());
   EXPECT_NE(missing, 0u);
   alxPlayHandle(missing);
   alxUpdate();
   EXPECT_FALSE(alxIsPlaying(missing));
}
