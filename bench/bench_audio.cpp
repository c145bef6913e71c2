// Sound: decoding a 60 s stereo Ogg Vorbis file whole through the engine beside
// `oggdec -o /dev/null` of the same file, and alxUpdate with 32 looping sounds (16 on
// sources, 16 culled) on OpenAL Soft's null backend beside a loop making only the OpenAL
// queries such an update needs. Prints both ratios.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"

// main makes the test files with external tools in a scratch folder, starts the sounds, runs the
// four benchmarks and divides their times per iteration. The order matters: makeFiles fills
// gFolder and gOggBytes, which the decode benchmarks and startSounds use, and ALSOFT_CONF has to
// be set before startSounds opens the driver, or OpenAL Soft would not take the null backend from
// it. The sounds are started once, outside any timing, and the update and query benchmarks both
// work on those same sources.
extern char **environ;

using namespace OpenALBinding;

namespace
{
std::string gFolder;
std::vector<U8> gOggBytes;

int spawnWait(std::vector<std::string> args)
{
   posix_spawn_file_actions_t fa;
   posix_spawn_file_actions_init(&fa);
   // The child starts in gFolder, so callers can pass bare file names such as long.ogg.
   posix_spawn_file_actions_addchdir_np(&fa, gFolder.c_str());
   posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
   // The pointers refer into args, which is taken by value so that its strings are writable and
   // live until the spawn; the closing null entry marks the end of the vector.
   std::vector<char *> argv;
   for (auto &a : args)
      argv.push_back(a.data());
   argv.push_back(nullptr);
   pid_t pid;
   int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&fa);
   // posix_spawnp returns an error number itself, so a nonzero value means there is no child to
   // wait for.
   if (rc != 0)
      return -1;
   int st = 0;
   waitpid(pid, &st, 0);
   // A child ended by a signal has no exit status and gives -1, which callers count as failure
   // like any nonzero status.
   return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

/// 60 s of stereo tone and noise, encoded by oggenc at its default quality; a 1 s tone.
bool makeFiles()
{
   char tmpl[] = "/tmp/orvane-bench-audio-XXXXXX";
   if (!mkdtemp(tmpl))
      return false;
   gFolder = tmpl;
   if (spawnWait({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "long.wav", "synth", "60", "pinknoise",
                   "gain", "-12" }) != 0 ||
       spawnWait({ "oggenc", "-Q", "-o", "long.ogg", "long.wav" }) != 0 ||
       spawnWait({ "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", "tone.wav", "synth", "1", "sine", "440" }) != 0)
      return false;
   // The engine decodes from these bytes in memory, while each oggdec run also starts a process
   // and opens the file.
   std::ifstream f(gFolder + "/long.ogg", std::ios::binary);
   gOggBytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
   std::ofstream conf(gFolder + "/alsoft.conf");
   conf << "[general]\ndrivers = null\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n";
   return !gOggBytes.empty();
}

void BM_EngineDecodeOgg(benchmark::State &state)
{
   for (auto _ : state)
   {
      // A new stream each pass starts the decode at the first byte again, and pcm starts empty, so
      // growing it is part of the time.
      MemStream stream(U32(gOggBytes.size()), gOggBytes.data(), true, false);
      std::vector<U8> pcm;
      ALenum format = 0;
      U32 rate = 0;
      if (!AudioBuffer::decodeOggVorbis(stream, pcm, format, rate))
         state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(pcm.data());
   }
}

void BM_Oggdec(benchmark::State &state)
{
   for (auto _ : state)
      if (spawnWait({ "oggdec", "-Q", "-o", "/dev/null", "long.ogg" }) != 0)
         state.SkipWithError("oggdec failed");
}

/// 16 looping sounds on sources, 16 more culled (too quiet to take a source).
bool startSounds()
{
   // The split into 16 playing and 16 culled sounds holds only with exactly 16 sources.
   if (!Audio::initDriver() || Audio::getSourceCount() != 16)
      return false;
   const std::string tone = gFolder + "/tone.wav";
   SoundDescription loud, quiet;
   loud.mIsLooping = quiet.mIsLooping = true;
   loud.mVolume = 0.9f;
   quiet.mVolume = 0.5f;
   // The louder sounds go first and take all 16 sources, so the quieter ones that follow find none
   // free. The culled count at the end, not their handles, confirms this.
   for (int i = 0; i < 16; ++i)
      if (!alxPlayHandle(alxCreateSource(&loud, tone.c_str())))
         return false;
   for (int i = 0; i < 16; ++i)
      alxPlayHandle(alxCreateSource(&quiet, tone.c_str()));
   return Audio::getCulledLoopingCount() == 16;
}

void BM_AlxUpdate(benchmark::State &state)
{
   for (auto _ : state)
      alxUpdate();
}

/// What an update cannot do without: the listener's place, each source's state and
/// whether it is placed relative to the listener.
void BM_BareQueries(benchmark::State &state)
{
   for (auto _ : state)
   {
      F32 x, y, z;
      alGetListener3f(AL_POSITION, &x, &y, &z);
      for (U32 i = 0; i < Audio::getSourceCount(); ++i)
      {
         ALint playing = 0, relative = 0;
         alGetSourcei(Audio::getSlotInfo(i).source, AL_SOURCE_STATE, &playing);
         alGetSourcei(Audio::getSlotInfo(i).source, AL_SOURCE_RELATIVE, &relative);
         benchmark::DoNotOptimize(playing + relative);
      }
   }
}

// Real time is used because oggdec works in a child process, whose CPU time would not appear in
// this one's.
BENCHMARK(BM_EngineDecodeOgg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AlxUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
   std::map<std::string, double> times;
   void ReportRuns(const std::vector<Run> &runs) override
   {
      for (const Run &r : runs)
         times[r.benchmark_name()] = r.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
   }
   // Finds a time by the start of its name, since the library appends settings to it, as in
   // BM_Oggdec/iterations:5/real_time. Gives 0 when a filter left the benchmark out, and main then
   // skips that ratio.
   double time(const char *prefix) const
   {
      for (auto &[name, t] : times)
         if (name.find(prefix) == 0)
            return t;
      return 0;
   }
};
} // namespace

int main(int argc, char **argv)
{
   StringTable::create();
   Con::startUp();
   ResourceManager::create();
   if (!makeFiles())
   {
      fprintf(stderr, "could not make the sound files with sox and oggenc\n");
      return 1;
   }
   setenv("ALSOFT_CONF", (gFolder + "/alsoft.conf").c_str(), 1);
   gResourceManager->addPath(gFolder.c_str());
   if (!startSounds())
   {
      fprintf(stderr, "could not start 32 looping sounds on 16 sources\n");
      return 1;
   }
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   const double decode = reporter.time("BM_EngineDecodeOgg"), oggdec = reporter.time("BM_Oggdec");
   const double update = reporter.time("BM_AlxUpdate"), bare = reporter.time("BM_BareQueries");
   if (decode > 0 && oggdec > 0)
      printf("engine decode / oggdec time ratio: %.2f (goal <= 1.2)\n", decode / oggdec);
   if (update > 0 && bare > 0)
      printf("alxUpdate / bare queries time ratio: %.2f (goal <= 3)\n", update / bare);
   Audio::shutdownDriver();
   ResourceManager::destroy();
   std::filesystem::remove_all(gFolder);
   Con::shutDown();
   return 0;
}
