// The run-time OpenAL binding: the silent stubs, a good library, a missing one and one that
// lacks an entry point.
#include "audio/audio.h"
#include "audio/openALBinding.h"
#include "audioTestUtil.h"

using namespace OpenALBinding;

namespace
{
// Run after an unload as well as after a failed load, so it also proves that a load which stops
// halfway leaves no real entry points bound.
void expectStubs()
{
   EXPECT_FALSE(OpenALBinding::isLoaded());
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), AL_INVALID_ENUM);
   EXPECT_EQ(alcGetError(nullptr), ALC_INVALID_DEVICE);
   EXPECT_EQ(alcGetCurrentContext(), nullptr);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
   EXPECT_FALSE(alIsSource(1));
   ALint value = 7;
   alGetSourcei(1, AL_SOURCE_STATE, &value);
   EXPECT_EQ(value, 7);  // stubs write nothing
}
}

TEST(OpenALBinding, StubsAnswerSilentlyBeforeLoading)
{
   // Puts the binding into a known state, whatever tests ran earlier in the same process.
   OpenALBinding::unload();
   EXPECT_EQ(OpenALBinding::getFunctionCount(), 63u);
   expectStubs();
   // The audio layer runs unchanged on the stubs.
   SoundDescription desc;
   EXPECT_EQ(alxCreateSource(&desc, "missing.wav"), 0u);
   EXPECT_FALSE(alxIsPlaying(1));
   alxUpdate();
   alxStopAll();
}

#ifdef ORVANE_TEST_SEAMS
TEST(OpenALBinding, LoadOutcomes)
{
   struct Case
   {
      const char *library;
      bool loads;
      std::vector<std::string> lines;
   };
   const Case cases[] = {
      { "", true,
        { " Missing OpenAL Extension function 'EAXSet'", " Missing OpenAL Extension function 'EAXGet'" } },
      { "/nonexistent/libopenal.so.1", false, {} },
      { ORVANE_PARTIAL_OPENAL, false, { " Missing OpenAL function 'alDopplerVelocity'" } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.library);
      OpenALBinding::setLibraryPath(c.library);
      // Created afresh before each load, so the compared lines belong to this case alone.
      ConsoleCapture capture;
      EXPECT_EQ(OpenALBinding::load(), c.loads);
      EXPECT_EQ(capture.lines(), c.lines);
      if (!c.loads)
         expectStubs();
      else
         EXPECT_TRUE(OpenALBinding::isLoaded());
      // Runs after failed loads too, so each case starts from the stubs.
      OpenALBinding::unload();
   }
   // The path outlives the test, so the override is dropped here for those that follow.
   OpenALBinding::setLibraryPath(nullptr);
}

#endif

TEST(OpenALBinding, LoadingTwiceReleasesTheFirstLibrary)
{
   ASSERT_TRUE(OpenALBinding::load());
   // No unload in between: the single one below must still bring the stubs back, however many
   // loads came before it.
   ASSERT_TRUE(OpenALBinding::load());
   EXPECT_TRUE(OpenALBinding::isLoaded());
   OpenALBinding::unload();
   expectStubs();
}

#ifdef ORVANE_TEST_SEAMS
TEST(OpenALBinding, DriverFailsWithoutLibraryAndRecovers)
{
   OpenALBinding::setLibraryPath(ORVANE_PARTIAL_OPENAL);
   EXPECT_FALSE(Audio::initDriver());
   EXPECT_EQ(Audio::getSourceCount(), 0u);
   OpenALBinding::setLibraryPath(nullptr);
   // The same process must be able to start the driver after a failed attempt, without any cleanup
   // call in between.
   ASSERT_TRUE(Audio::initDriver());
   EXPECT_STREQ(alGetString(AL_RENDERER), "OpenAL Soft");
   Audio::shutdownDriver();
   // Shutting the driver down also unloads the binding, with no explicit unload here.
   expectStubs();
}
#endif
