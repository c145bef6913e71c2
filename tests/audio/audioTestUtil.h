#pragma once
// Helpers of the sound tests: the driver started on the null backend for a test, sound files
// made by sox, oggenc and make_wav.py in a scratch folder the resource manager knows.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio.h"
#include "core/resManager.h"
#include "res/resTestUtil.h"

inline std::string soundTool(const std::string &name)
{
   return std::string(ORVANE_SOURCE_DIR) + "/tests/audio/" + name;
}

/// A scratch folder of sound files with the driver running.
class SoundTest : public testing::Test
{
protected:
   ScratchDir dir;

   void SetUp() override { ASSERT_TRUE(Audio::initDriver()); }
   void TearDown() override
   {
      Audio::shutdownDriver();
      gResourceManager->purge();
   }

   /// Runs a tool; the test fails when it does.
   void run(const std::vector<std::string> &args)
   {
      ToolResult r = runTool(args, dir.path);
      ASSERT_EQ(r.status, 0) << args[0];
   }
   /// `sox -n -r RATE -c CH -b 16 NAME synth SECONDS sine 440`.
   std::string sine(const std::string &name, int channels = 1, const std::string &seconds = "1",
                    const std::string &rate = "44100")
   {
      run({ "sox", "-n", "-r", rate, "-c", std::to_string(channels), "-b", "16", name, "synth", seconds, "sine", "440" });
      return known(name);
   }
   /// `oggenc -Q -o NAME.ogg SOURCE`.
   std::string ogg(const std::string &source, const std::string &name)
   {
      run({ "oggenc", "-Q", "-o", name, source });
      return known(name);
   }
   /// `make_wav.py KIND NAME`.
   std::string madeWav(const std::string &kind, const std::string &name)
   {
      run({ "python3", soundTool("make_wav.py"), kind, name });
      return known(name);
   }
   /// The file's full name, after telling the resource manager about the folder.
   std::string known(const std::string &name)
   {
      gResourceManager->addPath(dir.path.c_str());
      return dir / name;
   }
};
